// The scene walk's mesh and skin readers: positions, normals, colours, faces and map channels as the
// host gives them, and the bone influences of each skinned vertex.
#include <algorithm>
#include <cstdio>

#include "IGameSceneWalker.h"
#include "YOLExportConsole.h"
#include "YOLPluginCoordinates.h"
#include "YOLTFormat.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        YOLTVECTOR3f Vector(const Point3 &p)
        {
            return YOLTVECTOR3f{p.x, p.y, p.z};
        }
    } // namespace

    bool CSceneWalker::ReadMesh(IGameMesh &sMesh, SGeomData &sGeom, const Matrix3 &mNodeWorld, bool bRelative) const
    {
        const Matrix3 *const pNodeWorld = bRelative ? &mNodeWorld : nullptr;
        if (!sMesh.InitializeData())
            return false;

        // The host gives world space. Relative to the node, the object's offset from its node (a moved pivot)
        // stays in the vertices: positions through the inverse of the node's world matrix, normals through
        // that matrix's transpose (the inverse's inverse transpose), then made unit again.
        Matrix3 mToNode;
        if (pNodeWorld)
            mToNode = Inverse(*pNodeWorld);
        const auto normal = [pNodeWorld](const Point3 &n)
        {
            if (!pNodeWorld)
                return n;
            return Point3(DotProd(n, pNodeWorld->GetRow(0)), DotProd(n, pNodeWorld->GetRow(1)),
                          DotProd(n, pNodeWorld->GetRow(2)))
                .Normalize();
        };

        // Positions, normals and colours as the host delivers them.
        for (int i = 0; i < sMesh.GetNumberOfVerts(); ++i)
            sGeom.vPositions.push_back(Vector(sMesh.GetVertex(i) * mToNode));
        if (m_sOptions.exportNormals)
            for (int i = 0; i < sMesh.GetNumberOfNormals(); ++i)
                sGeom.vNormals.push_back(Vector(normal(sMesh.GetNormal(i))));
        if (m_sOptions.exportVertexColor)
        {
            const int nColours = std::max(sMesh.GetNumberOfColorVerts(), sMesh.GetNumberOfAlphaVerts());
            for (int i = 0; i < nColours; ++i)
            {
                Point3 vColour(1.0f, 1.0f, 1.0f);
                float fAlpha = 1.0f;
                const bool bColour = sMesh.GetColorVertex(i, vColour);
                const bool bAlpha = sMesh.GetAlphaVertex(i, fAlpha);
                if (bColour || bAlpha)
                    sGeom.vColours.push_back(YOLTVECTOR4f{vColour.x, vColour.y, vColour.z, fAlpha});
            }
        }

        // Faces: vertex indices, the material ID as the face's tag, normal and colour indices. The host's faces
        // turn about their normals in the object's own space; the vertices hold a matrix of their own (the
        // object's offset in its node, or in world space its whole object matrix) and the model's space may be a
        // mirror (DirectX): where these turn a face, its first two corners trade places, by the model's one rule.
        const bool bNormals = !sGeom.vNormals.empty();
        const bool bColours = !sGeom.vColours.empty();
        Matrix3 mBaked = sMesh.GetIGameObjectTM().ExtractMatrix3();
        if (pNodeWorld)
            mBaked = mBaked * mToNode;
        YOLTMATRIXf mVertices;
        YOLTMatrixIdentityF(mVertices);
        for (int r = 0; r < 3; ++r)
        {
            const Point3 v = mBaked.GetRow(r);
            mVertices.f[4 * r] = v.x;
            mVertices.f[4 * r + 1] = v.y;
            mVertices.f[4 * r + 2] = v.z;
        }
        const int32_t *const anCorner = YOLTModelCornerOrder(m_sOptions.cS, mVertices);
        for (int f = 0; f < sMesh.GetNumberOfFaces(); ++f)
        {
            const FaceEx *p = sMesh.GetFace(f);
            SFace s = {{-1, -1, -1}, -1, {-1, -1, -1}, {-1, -1, -1}};
            if (p)
            {
                for (int k = 0; k < 3; ++k)
                {
                    const int n = anCorner[k];
                    s.nPos[k] = p->vert[n];
                    if (bNormals)
                        s.nNormal[k] = p->norm[n];
                    if (bColours)
                        s.nColour[k] = p->color[n];
                }
                s.nFaceTag = p->matID;
            }
            sGeom.vFaces.push_back(s);
        }

        // Map channels; the first active one holds the colours when the mesh has colour vertices.
        if (m_sOptions.exportMappingChannel)
        {
            const std::vector<int> vChannels = sMesh.GetActiveMapChannelNum();
            const size_t nFirst = sMesh.GetNumberOfColorVerts() > 0 ? 1 : 0;
            for (size_t c = nFirst; c < vChannels.size(); ++c)
            {
                const int nChannel = vChannels[c];
                SMappingChannel sChannel;
                for (int i = 0; i < sMesh.GetNumberOfMapVerts(nChannel); ++i)
                    sChannel.vCoords.push_back(Vector(sMesh.GetMapVertex(nChannel, i)));
                for (int f = 0; f < sMesh.GetNumberOfFaces(); ++f)
                {
                    int an[3] = {-1, -1, -1};
                    if (!sMesh.GetMapFaceIndex(nChannel, f, an))
                        an[0] = an[1] = an[2] = -1;
                    sChannel.vFaceIdx.push_back(CTriIdx{{an[anCorner[0]], an[anCorner[1]], an[anCorner[2]]}});
                }
                sGeom.vChannels.push_back(sChannel);
            }
        }
        return true;
    }

    void CSceneWalker::ReadSkin(IGameSkin &sSkin, SModifier &sModifier) const
    {
        // The back end knows a skin by this name, whatever the host calls the modifier.
        sModifier.sName = "Skin";
        sModifier.nReserved = sSkin.GetSkinType() == IGameSkin::IGAME_SKIN ? 0 : 1;
        const int nVertices = sSkin.GetNumOfSkinnedVerts();
        for (int v = 0; v < nVertices; ++v)
        {
            SBonedVtx sBoned;
            if (sSkin.GetVertexType(v) == IGameSkin::IGAME_RIGID_BLENDED)
            {
                for (int b = 0; b < sSkin.GetNumberOfBones(v); ++b)
                    if (sSkin.GetBoneID(v, b) != -1)
                        sBoned.vWeights.push_back(CBoneWeight{sSkin.GetBoneID(v, b), sSkin.GetWeight(v, b)});
            }
            else if (sSkin.GetBoneID(v, 0) != -1)
                sBoned.vWeights.push_back(CBoneWeight{sSkin.GetBoneID(v, 0), 1.0f});
            // A vertex without a bone keeps no influence rather than one on an arbitrary node; the content check
            // counts it, with the vertices whose weights are all 0.
            sModifier.vBoned.push_back(sBoned);
        }
    }
} // namespace YOLGEOMEK_NAMESPACE
