// The material table of the older 3ds Max exporter: the host materials of the mesh nodes in order of
// entry, a multi/sub-object material entered as its sub-materials under one group number.
#pragma once

#include <cstddef>
#include <vector>

#include "max/Mtl.h"

namespace yolexp
{
    class MaterialTable
    {
    public:
        // Enters a mesh node's material: nothing for none or one already in the table; a material of
        // another class than multi/sub-object is appended under the current group, which then grows by
        // one; a multi/sub-object material appends its sub-materials (empty slots skipped) under the
        // current group, which then grows by one, unless one of them was in the table before the call:
        // the call then ends there, the group unchanged.
        void AddMaterial(Mtl *pMaterial);
        void Clear();

        int Count() const { return int(m_vEntries.size()); }
        Mtl *Material(int i) const { return m_vEntries[size_t(i)].pMaterial; }
        int Group(int i) const { return m_vEntries[size_t(i)].nGroup; }
        // The entry of a material (compared by identity), -1 for none.
        int Find(const Mtl *pMaterial) const;

    private:
        struct SEntry
        {
            Mtl *pMaterial;
            int nGroup;
        };
        std::vector<SEntry> m_vEntries;
        int m_nGroups = 0;
    };

    // Whether the material is of the class.
    bool IsStandardMaterial(Mtl *p);
    bool IsMultiMaterial(Mtl *p);
} // namespace yolexp
