// Skins of the Maya scene walk: a skin cluster's weights into a "Skin" modifier of each exported
// instance of its mesh, one influence list of at most four bones per triangle corner.
#include <vector>

#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>

#include "MayaExportCommand.h"
#include "MayaSceneDetail.h"
#include "YOLPluginContentCheck.h"

namespace
{
    // The smallest-weight search starts above every weight.
    const double kNoWeight = 999.9;

    // The influences of one mesh vertex and whether some were dropped.
    struct SInfluences
    {
        bool bRead = false;
        bool bLost = false;
        SBonedVtx sBoned;
    };

    // The positive weights, at most kPluginMaxInfluences of them: a heavier weight replaces the lightest
    // kept one (the first of equal ones). When some were dropped, the rest are renormalised unless they
    // already sum to about 1; the content check renormalises the others, with a word. Negative weights follow
    // them, for the content check to leave out and name as the 3ds Max exporter's.
    SInfluences InfluenceList(const MDoubleArray &aWeights, const std::vector<int32_t> &vBones)
    {
        SInfluences s;
        std::vector<double> vWeights;
        std::vector<CBoneWeight> vNegative;
        double fSum = 0.0;
        for (unsigned i = 0; i < aWeights.length() && i < vBones.size(); ++i)
        {
            const double w = aWeights[i];
            if (w < 0.0)
                vNegative.push_back(CBoneWeight{vBones[i], float(w)});
            if (!(w > 0.0))
                continue;
            if (vWeights.size() < kPluginMaxInfluences)
            {
                s.sBoned.vWeights.push_back(CBoneWeight{vBones[i], 0.0f});
                vWeights.push_back(w);
                fSum += w;
                continue;
            }
            s.bLost = true;
            double fSmallest = kNoWeight;
            size_t nSmallest = 0;
            for (size_t k = 0; k < vWeights.size(); ++k)
                if (vWeights[k] < fSmallest)
                {
                    fSmallest = vWeights[k];
                    nSmallest = k;
                }
            if (w > fSmallest)
            {
                s.sBoned.vWeights[nSmallest].nBone = vBones[i];
                vWeights[nSmallest] = w;
                fSum = fSum - fSmallest + w;
            }
        }
        const double fScale = s.bLost && (fSum < kPluginMinWeightSum || fSum > kPluginMaxWeightSum) ? 1.0 / fSum : 1.0;
        for (size_t k = 0; k < vWeights.size(); ++k)
            s.sBoned.vWeights[k].fWeight = float(vWeights[k] * fScale);
        s.sBoned.vWeights.insert(s.sBoned.vWeights.end(), vNegative.begin(), vNegative.end());
        s.bRead = true;
        return s;
    }
} // namespace

bool MayaExportCommand::MayaSkinReader(const MObject &sCluster)
{
    if (!m_sOptions.exportSkin)
        return true;
    const MFnSkinCluster sSkin(sCluster);

    for (unsigned nOutput = 0; nOutput < sSkin.numOutputConnections(); ++nOutput)
    {
        MDagPath sOutput;
        sSkin.getPathAtIndex(sSkin.indexForOutputConnection(nOutput), sOutput);
        MDagPathArray aInfluences;
        sSkin.influenceObjects(aInfluences);
        const MFnDagNode sOutputDag(sOutput);
        const int nVertices = MFnMesh(sOutput).numVertices();

        for (unsigned nInstance = 0; nInstance < sOutputDag.parentCount(); ++nInstance)
        {
            // The mesh node of this instance, else (a shape that is not exported as a mesh) its transform's node.
            const MObject sInstance = sOutputDag.parent(nInstance);
            int32_t nMesh = NodeOfPath(mayascene::MeshPathName(sInstance, sOutput.node()));
            if (nMesh < 0)
                nMesh = NodeOfPath(MFnDagNode(sInstance).fullPathName());
            if (nMesh < 0)
            {
                if (!m_bSelectionOnly)
                    ProgressUpdate(0, "Error: %s could not be found for skinning.",
                                   MFnDagNode(sInstance).fullPathName().asChar());
                return false;
            }
            // Without geometry the mesh is a plain node with nothing to skin.
            if (!m_sOptions.exportGeom)
                continue;
            // A joint that is not exported costs this instance its skin, with a word; the mesh stays.
            std::vector<int32_t> vBones;
            MString sMissing;
            for (unsigned i = 0; i < aInfluences.length() && sMissing.length() == 0; ++i)
            {
                const MString sBonePath = aInfluences[i].fullPathName();
                vBones.push_back(NodeOfPath(sBonePath));
                if (vBones.back() < 0)
                    sMissing = sBonePath;
            }
            if (sMissing.length() != 0)
            {
                ProgressUpdate(0, "Warning (%s): Discarding skin info as its joint %s is not exported.",
                               m_pContent->vNodes[size_t(nMesh)].sName.c_str(), sMissing.asChar());
                continue;
            }

            // One influence list per corner, in the order the mesh reader appends positions; a vertex's
            // weights are read once.
            SModifier sModifier;
            sModifier.sName = "Skin";
            sModifier.nReserved = 0;
            sModifier.bEnabled = true;
            std::vector<SInfluences> vByVertex(size_t(nVertices > 0 ? nVertices : 0));
            std::vector<int> vCornerVertices;
            bool bLost = false;
            mayascene::WalkTriangles(sOutput,
                                     [&](MItMeshPolygon &, const MPointArray &, const MIntArray &aVertices)
                                     {
                                         for (unsigned nCorner = 0; nCorner < 3; ++nCorner)
                                         {
                                             const int nVertex = aVertices[nCorner];
                                             SInfluences sRead;
                                             SInfluences &s = nVertex >= 0 && size_t(nVertex) < vByVertex.size()
                                                                  ? vByVertex[size_t(nVertex)]
                                                                  : sRead;
                                             if (!s.bRead)
                                             {
                                                 MFnSingleIndexedComponent sComponent;
                                                 const MObject sVertex = sComponent.create(MFn::kMeshVertComponent);
                                                 sComponent.addElement(nVertex);
                                                 MDoubleArray aWeights;
                                                 unsigned nInfluences = 0;
                                                 sSkin.getWeights(sOutput, sVertex, aWeights, nInfluences);
                                                 s = InfluenceList(aWeights, vBones);
                                             }
                                             bLost = bLost || s.bLost;
                                             sModifier.vBoned.push_back(s.sBoned);
                                             vCornerVertices.push_back(nVertex);
                                         }
                                     });

            CNode &sNode = m_pContent->vNodes[size_t(nMesh)];
            if (sModifier.vBoned.size() != sNode.sGeom.vPositions.size())
            {
                ProgressUpdate(0,
                               "Warning (%s): Discarding skin info due to mismatch in the number of vertices in the "
                               "skin and the mesh.",
                               sNode.sName.c_str());
                continue;
            }
            if (bLost)
                ProgressUpdate(0,
                               "Warning (%s): Ignoring some bone influences. \nThe maximum number of bone "
                               "influences a vertex may have is %i.",
                               sNode.sName.c_str(), int(kPluginMaxInfluences));
            sNode.vModifiers.push_back(sModifier);
            m_SkinVertices[nMesh] = std::move(vCornerVertices);
        }
    }
    return true;
}
