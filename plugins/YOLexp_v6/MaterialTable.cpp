// The material table of the older 3ds Max exporter.
#include "MaterialTable.h"

namespace yolexp
{
    // The null test comes first, so an empty slot or a node without material gives false instead
    // of a call through a null pointer. Both halves of the class ID must match.
    bool IsStandardMaterial(Mtl *p)
    {
        return p && p->ClassID() == Class_ID(DMTL_CLASS_ID, 0);
    }

    bool IsMultiMaterial(Mtl *p)
    {
        return p && p->ClassID() == Class_ID(MULTI_CLASS_ID, 0);
    }

    // The group counter restarts together with the entries, so a refilled table numbers its groups
    // from 0 again.
    void MaterialTable::Clear()
    {
        m_vEntries.clear();
        m_nGroups = 0;
    }

    int MaterialTable::Find(const Mtl *pMaterial) const
    {
        for (size_t i = 0; i < m_vEntries.size(); ++i)
            if (m_vEntries[i].pMaterial == pMaterial)
                return int(i);
        return -1;
    }

    void MaterialTable::AddMaterial(Mtl *pMaterial)
    {
        if (!pMaterial || Find(pMaterial) >= 0)
            return;
        if (!IsMultiMaterial(pMaterial))
        {
            m_vEntries.push_back(SEntry{pMaterial, m_nGroups++});
            return;
        }
        // Fixed before the loop appends anything: with 2 entries here, each sub-material is
        // compared with entries 0 and 1 only, never with its own siblings.
        const size_t nBefore = m_vEntries.size();
        for (int i = 0; i < pMaterial->NumSubMtls(); ++i)
        {
            Mtl *pSub = pMaterial->GetSubMtl(i);
            if (!pSub)
                continue;
            for (size_t k = 0; k < nBefore; ++k)
                if (m_vEntries[k].pMaterial == pSub)
                    return;
            m_vEntries.push_back(SEntry{pSub, m_nGroups});
        }
        ++m_nGroups;
    }
} // namespace yolexp
