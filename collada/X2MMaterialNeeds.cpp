// X2MMaterialNeeds: the meshes' normals and texture-coordinate sets against what their materials need.
#include "X2MMaterialNeeds.h"

#include <strings.h>

#include <set>
#include <string>

#include "X2MEffectFiles.h"
#include "YOLExportConsole.h"
#include "YOLTGOBOParser.h"
#include "YOLTGOBOSemanticsInfo.h"
#include "YOLTPrintable.h"

namespace
{
    // Compares the geometry of each mesh node that has faces and a valid material with the data
    // that material asks for. WarnUnmet walks the nodes and gets the needs from NeedsOf, which
    // uses fixed rules for a material without an effect file and otherwise parses the effect's
    // text. Empty needs mean that nothing is warned about, which is also the result when the
    // effect cannot be read or found.
    const uint32_t kNormal = 1; // the semantics' ids, as the renderer numbers them
    const uint32_t kUV = 4;

    // What a material needs: normals, and the texture-coordinate sets by number.
    struct SNeeds
    {
        bool bNormals = false;
        std::set<uint32_t> sUVSets;
        std::string sWhy; // for the warning: what asks for them
    };

    // Ignores letter case. An unknown name gives UINT32_MAX, which equals neither kNormal nor kUV,
    // so it adds no need.
    uint32_t SemanticId(const CYOLTString &sName)
    {
        for (const SYOLTSemanticInfo &info : c_psSemanticsInfo)
            if (strcasecmp(info.pszName, sName.c_str()) == 0)
                return info.nSemantic;
        return UINT32_MAX;
    }

    SNeeds NeedsOf(const SMaterial &sMaterial)
    {
        SNeeds needs;
        if (sMaterial.sEffectFile.length() == 0)
        {
            // The effect of materials without an effect file lights by the normals and maps its texture by set 0.
            needs.bNormals = true;
            // sWhy stays empty on this path, and WarnUnmet then words the missing set as needed
            // "for its texture".
            if (sMaterial.sTexture[0].length() > 0)
                needs.sUVSets.insert(0);
            return needs;
        }
        const std::string sText = X2MEffectFiles::TextNamed(sMaterial.sEffectFile.c_str());
        CYOLTGOBOParser parser;
        if (sText.empty() || parser.ParseFromMemory(sText.c_str(), nullptr) != 0)
            return needs; // an effect file this conversion does not write: its needs are not known here
        const SYOLTGOBOParserEffect *pEffect = nullptr;
        // Takes the first effect when the material names none, otherwise the first of that name;
        // the !pEffect test keeps a later match from replacing it.
        for (const SYOLTGOBOParserEffect &effect : parser.vEffects)
            if (!pEffect && (sMaterial.sEffectName.length() == 0 || effect.sName == sMaterial.sEffectName))
                pEffect = &effect;
        if (!pEffect)
            return needs;
        needs.sWhy = " (its effect file " + std::string(sMaterial.sEffectFile.c_str()) + " binds them)";
        // A semantic may stand in either list. The needs are a flag and a set, so UV 0 bound in
        // both still gives one warning per mesh.
        for (const auto *pList : {&pEffect->vAttributes, &pEffect->vUniforms})
            for (const SYOLTGOBOParserSemantic &semantic : *pList)
            {
                const uint32_t nId = SemanticId(semantic.sSemanticName);
                if (nId == kNormal)
                    needs.bNormals = true;
                else if (nId == kUV)
                    needs.sUVSets.insert(semantic.nSemanticIndex);
            }
        return needs;
    }

    bool HasUVSet(const SGeomData &sGeom, uint32_t nSet)
    {
        // A channel that exists but is empty counts as missing. With two channels, set 2 fails the
        // first test (2 < 2) and nothing is read past the end.
        return nSet < sGeom.vChannels.size() && !sGeom.vChannels[nSet].vCoords.empty();
    }
} // namespace

unsigned X2MMaterialNeeds::WarnUnmet(const SContent &content)
{
    unsigned nWarnings = 0;
    for (const CNode &sNode : content.vNodes)
    {
        // These tests come before the lookup below: a negative or too large material index must
        // not reach vMaterials.
        if (sNode.eKind != YOLEXPORT_NODE_MESH || sNode.sGeom.vFaces.empty() || sNode.nMaterial < 0 ||
            size_t(sNode.nMaterial) >= content.vMaterials.size())
            continue;
        const SMaterial &sMaterial = content.vMaterials[size_t(sNode.nMaterial)];
        const SNeeds needs = NeedsOf(sMaterial);
        // Printable copies serve the messages only; the checks use the content itself.
        const std::string sMesh = YOLTPrintableText(sNode.sName.c_str());
        const std::string sName = YOLTPrintableText(sMaterial.sName.c_str());
        if (needs.bNormals && sNode.sGeom.vNormals.empty())
        {
            ProgressUpdate(0,
                           "Warning: Mesh '%s' has no normals, which material '%s' needs%s: the viewer and "
                           "render_scene report the material as failed and draw the mesh with their default effect.",
                           sMesh.c_str(), sName.c_str(), needs.sWhy.c_str());
            ++nWarnings;
        }
        // Each missing set is warned about and counted on its own: needs of sets 0 and 1 on a mesh
        // with neither give two warnings.
        for (uint32_t nSet : needs.sUVSets)
            if (!HasUVSet(sNode.sGeom, nSet))
            {
                ProgressUpdate(0,
                               "Warning: Mesh '%s' has no texture coordinates of set %u, which material '%s' needs%s.",
                               sMesh.c_str(), unsigned(nSet), sName.c_str(),
                               needs.sWhy.empty() ? " for its texture" : needs.sWhy.c_str());
                ++nWarnings;
            }
    }
    return nWarnings;
}
