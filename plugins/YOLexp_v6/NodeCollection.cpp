// The older 3ds Max exporter's node collection: the scene's nodes sorted into meshes, bones, lights,
// cameras and paths, the mesh materials entered in the material table, and the identifiers every
// object gets in the header.
#include <algorithm>
#include <cstring>

#include "HeaderExporter.h"
#include "max/Object.h"

namespace
{
    bool StartsWith(const char *psz, const char *pszPrefix)
    {
        return strncmp(psz, pszPrefix, strlen(pszPrefix)) == 0;
    }

    // A geometry node named "Bone..." or "Bip" and a digit is a bone (case-sensitive).
    bool IsBoneName(const char *psz)
    {
        return StartsWith(psz, "Bone") || (StartsWith(psz, "Bip") && psz[3] >= '0' && psz[3] <= '9');
    }

    std::string NameOf(INode *p)
    {
        const TCHAR *psz = p->GetName();
        return psz ? psz : "";
    }
} // namespace

namespace yolexp
{
    void HeaderExporter::CollectNodes(INode *pRoot)
    {
        // Depth first, a node before its children, children in order; a stack of (node, next child).
        std::vector<std::pair<INode *, int>> vStack;
        if (pRoot)
        {
            ClassifyNode(pRoot);
            vStack.emplace_back(pRoot, 0);
        }
        while (!vStack.empty())
        {
            INode *pNode = vStack.back().first;
            const int nChild = vStack.back().second++;
            if (nChild >= pNode->NumberOfChildren())
            {
                vStack.pop_back();
                continue;
            }
            if (INode *pChild = pNode->GetChildNode(nChild))
            {
                ClassifyNode(pChild);
                vStack.emplace_back(pChild, 0);
            }
        }
    }

    void HeaderExporter::ClassifyNode(INode *pNode)
    {
        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        m_nFrames = 0;
        if (m_Options.bMeshAnim || m_Options.bBones || m_Options.bCameraAnim)
        {
            const Interval r = m_pInterface->GetAnimRange();
            const int nTicks = GetTicksPerFrame();
            m_nFrames = nTicks > 0 && r.End() > r.Start() ? (r.End() - r.Start()) / nTicks : 0;
        }
        if (!os.obj)
            return;
        const TCHAR *pszName = pNode->GetName();
        switch (os.obj->SuperClassID())
        {
            case GEOMOBJECT_CLASS_ID:
                if (pNode->IsTarget() || !pszName || !*pszName)
                    return;
                if (IsBoneName(pszName))
                    m_vBones.push_back(pNode);
                else
                {
                    m_vMeshes.push_back(pNode);
                    m_Materials.AddMaterial(pNode->GetMtl());
                }
                return;
            case CAMERA_CLASS_ID: m_vCameras.push_back(pNode); return;
            case LIGHT_CLASS_ID: m_vLights.push_back(pNode); return;
            case SHAPE_CLASS_ID: m_vPaths.push_back(pNode); return;
            case HELPER_CLASS_ID:
                if (pszName && StartsWith(pszName, "Bone"))
                    m_vBones.push_back(pNode);
                return;
            default: return;
        }
    }

    void HeaderExporter::NameObjects()
    {
        m_Identifiers = CIdentifierSet();
        m_vRenamed.clear();
        const std::string &T = m_sIdTag;
        // A name that identifiers cannot keep (letter case aside) is noted once, where it is first changed.
        const auto note = [&](const std::string &sName)
        {
            if (IdentifierChanges(sName) && std::find(m_vRenamed.begin(), m_vRenamed.end(), sName) == m_vRenamed.end())
                m_vRenamed.push_back(sName);
        };
        // Index names: the unique form, or the indexed one when the generated name is taken.
        const auto IndexNames = [&](const std::vector<std::string> &vNames, const char *pszHead)
        {
            std::vector<SNames> v(vNames.size());
            for (size_t i = 0; i < vNames.size(); ++i)
            {
                note(vNames[i]);
                const std::string sUpper = pszHead + UpperIdentifier(vNames[i]);
                v[i].sIndexName = m_Identifiers.Claim(sUpper + T, sUpper + std::to_string(i) + T, "");
            }
            return v;
        };
        // Array prefixes, and where row labels start: the first object of the list with the name.
        const auto Prefixes = [&](const std::vector<std::string> &vNames, std::vector<SNames> &v)
        {
            v.resize(vNames.size());
            for (size_t i = 0; i < vNames.size(); ++i)
            {
                note(vNames[i]);
                const std::string sLower = LowerIdentifier(vNames[i]) + T;
                v[i].sPrefix = m_Identifiers.Claim(sLower, sLower + Format("_%02d", int(i)), "_");
                size_t nFirst = 0;
                while (vNames[nFirst] != vNames[i])
                    ++nFirst;
                v[i].nLabel = int(nFirst);
            }
        };
        const auto NodeNames = [](const std::vector<INode *> &vNodes)
        {
            std::vector<std::string> v;
            for (INode *p : vNodes)
                v.push_back(NameOf(p));
            return v;
        };
        std::vector<std::string> vMaterialNames;
        for (int i = 0; i < m_Materials.Count(); ++i)
        {
            const TCHAR *psz = m_Materials.Material(i) ? m_Materials.Material(i)->GetName() : nullptr;
            vMaterialNames.push_back(psz ? psz : "");
        }
        const std::vector<std::string> vMeshes = NodeNames(m_vMeshes), vLights = NodeNames(m_vLights),
                                       vCameras = NodeNames(m_vCameras), vPaths = NodeNames(m_vPaths),
                                       vBones = NodeNames(m_vBones);
        m_vMeshNames = IndexNames(vMeshes, "M_");
        m_vMaterialNames = IndexNames(vMaterialNames, "Mt_");
        m_vLightNames = IndexNames(vLights, "L_");
        m_vCameraNames = IndexNames(vCameras, "C_");
        m_vPathNames = IndexNames(vPaths, "P_");
        Prefixes(vMeshes, m_vMeshNames);
        Prefixes(vBones, m_vBoneNames);
        Prefixes(vCameras, m_vCameraNames);
        Prefixes(vPaths, m_vPathNames);
    }
} // namespace yolexp
