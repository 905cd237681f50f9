// A model file read back as the viewer reads it.
#include "YOLTestViewedModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>

#include "PolyGrabber.h"
#include "Scene.h"
#include "YOLTFormat.h"
#include "YOLTModelConventions.h"
#include "YOLTVertex.h"
#include "YOLTestExportedModel.h"

namespace yol_test
{
    namespace
    {
        // Points are rows and the translation sits in elements 12 to 14, so an identity with f[12]
        // = 10 takes (1, 2, 3) to (11, 2, 3). The translation is always added, so this is for
        // points, not directions.
        YOLTVECTOR3f Through(const YOLTVECTOR3f &p, const YOLTMATRIXf &m)
        {
            return YOLTVECTOR3f{p.x * m.f[0] + p.y * m.f[4] + p.z * m.f[8] + m.f[12],
                                p.x * m.f[1] + p.y * m.f[5] + p.z * m.f[9] + m.f[13],
                                p.x * m.f[2] + p.y * m.f[6] + p.z * m.f[10] + m.f[14]};
        }

        YOLTVECTOR3f Vector(const YOLTVec3 &v)
        {
            return YOLTVECTOR3f{v.x, v.y, v.z};
        }

        // Element n of a separate channel, of any data type, through the model's vertex reader.
        YOLTVECTOR3f Element(const CMEKData &s, uint32_t n)
        {
            YOLTVECTOR4f v;
            // n must be below the number of elements in the channel; nothing is checked here.
            YOLTVertexRead(v, s.pData + size_t(n) * YOLTModelMEKDataStride(s), s.eDataType, s.nComponents);
            return YOLTVECTOR3f{v.x, v.y, v.z};
        }

    } // namespace

    YOLTVECTOR3f Minus(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b)
    {
        return YOLTVECTOR3f{a.x - b.x, a.y - b.y, a.z - b.z};
    }

    // Lengths are divided out, so (0, 0, 2) matches (0, 0, 5), while opposite vectors do not
    // match. A zero vector has no direction and matches nothing; the length tests come first so
    // that no division by zero takes place. The tolerance applies to each component of the unit
    // vectors.
    bool SameDirection(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b, float fTolerance)
    {
        const float fa = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z),
                    fb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
        return fa > 0.0f && fb > 0.0f && std::fabs(a.x / fa - b.x / fb) <= fTolerance &&
               std::fabs(a.y / fa - b.y / fb) <= fTolerance && std::fabs(a.z / fa - b.z / fb) <= fTolerance;
    }

    // The cross product of two edges must lie on the same side as all three normals: corners (0,
    // 0, 0), (1, 0, 0), (0, 1, 0) need normals with a positive z. It takes avNormal as stored in
    // the mesh, without the corner's matrix, unlike DrawnFromOutside. A face without normals or
    // without area gives false.
    bool SViewedFace::TurnsAboutItsNormals() const
    {
        const YOLTVECTOR3f a = Minus(avCorner[1], avCorner[0]), b = Minus(avCorner[2], avCorner[0]);
        const YOLTVECTOR3f n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        bool bTurns = bNormals;
        for (const YOLTVECTOR3f &v : avNormal)
            bTurns = bTurns && n.x * v.x + n.y * v.y + n.z * v.z > 0.0f;
        return bTurns;
    }

    // A missing channel fails even when bNamed is set; otherwise bNamed excuses any difference.
    bool ColoursReadBack(const SMEKMesh &m, const YOLTVECTOR4f &vColour, bool bNamed)
    {
        const CMEKData &s = m.sColour;
        if (!s.pData)
            return false;
        const float fPrecision = YOLTVertexPrecision(s.eDataType);
        // Floats must come back exactly. Other types may be off by one step, twice the precision,
        // or by 1 where no precision is known.
        const float fStep = s.eDataType == EYOLTDataTypeFloat ? 0.0f : fPrecision > 0.0f ? 2.0f * fPrecision : 1.0f;
        const float afScene[4] = {vColour.x, vColour.y, vColour.z, vColour.w};
        bool bWithin = true;
        for (uint32_t i = 0; i < m.nVertices; ++i)
        {
            YOLTVECTOR4f v;
            YOLTVertexRead(v, s.pData + size_t(i) * YOLTModelMEKDataStride(s), s.eDataType, s.nComponents);
            const float afRead[4] = {v.x, v.y, v.z, v.w};
            // The small factor allows for rounding in the subtraction. For floats the step is 0,
            // so the comparison stays exact.
            for (int k = 0; k < 4; ++k)
                bWithin = bWithin && std::fabs(afRead[k] - afScene[k]) <= fStep * (1.0f + 1e-4f);
        }
        return bWithin || bNamed;
    }

    // Floats must come back as given and never be named. Packed types hold 0 to 1, so they must
    // come back clamped, and be named exactly when clamping changed something: 1.5 in a packed
    // colour is expected as 1 with bNamed set. For the remaining types naming is not checked
    // itself, but it excuses a difference.
    bool ColoursFollowTheirType(const SMEKMesh &m, const YOLTVECTOR4f &vColour, bool bNamed, std::string &sWhy)
    {
        const EYOLTDataType eType = m.sColour.eDataType;
        const bool bPacked = eType == EYOLTDataTypeRGBA || eType == EYOLTDataTypeARGB || eType == EYOLTDataTypeD3DCOLOR;
        const auto clamped = [](float f) { return std::min(1.0f, std::max(0.0f, f)); };
        const float afScene[4] = {vColour.x, vColour.y, vColour.z, vColour.w};
        bool bOutside = false;
        // Not-a-number counts as outside too: it clamps to 0 and differs from itself.
        for (const float f : afScene)
            bOutside = bOutside || clamped(f) != f;
        if (eType == EYOLTDataTypeFloat || bPacked)
        {
            const bool bExpectNamed = bPacked && bOutside;
            if (bNamed != bExpectNamed)
            {
                sWhy = bNamed ? "the colours are named" : "the colours are not named";
                return false;
            }
        }
        const YOLTVECTOR4f vExpected =
            bPacked ? YOLTVECTOR4f{clamped(vColour.x), clamped(vColour.y), clamped(vColour.z), clamped(vColour.w)}
                    : vColour;
        // Naming is passed on only for types that are neither float nor packed; for those two a
        // named colour must still match.
        if (!ColoursReadBack(m, vExpected, eType != EYOLTDataTypeFloat && !bPacked && bNamed))
        {
            sWhy = "a colour reads back beyond a step of the one expected";
            return false;
        }
        return true;
    }

    // The result is not of unit length: a scale of 2 along x turns (1, 1, 0) into (0.5, 1, 0).
    // Dividing by the signed determinant keeps the direction right under mirroring. On failure
    // vOut is left untouched.
    bool SViewedFace::PlacedNormal(int k, YOLTVECTOR3f &vOut) const
    {
        // n' = n (A^-1)^T for the 3x3 part A of the corner's matrix (points are rows, p A): n'_j is n times row j
        // of the adjugate's transpose, over the determinant.
        const float *m = amPlace[k].f;
        const auto e = [m](int r, int c) { return double(m[4 * r + c]); };
        double adj[3][3]; // adj[j][i]: the cofactor of element (i, j)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                // Taking the next two rows and columns in a cycle gives each cofactor its sign
                // without a separate factor of -1.
                const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
                adj[j][i] = e(r0, c0) * e(r1, c1) - e(r0, c1) * e(r1, c0);
            }
        const double fDet = e(0, 0) * adj[0][0] + e(0, 1) * adj[1][0] + e(0, 2) * adj[2][0];
        // Written as a negation so that a determinant that is not a number also fails. The limit
        // is absolute: a uniform scale of 0.001 gives 1e-9 and still passes.
        if (!(std::fabs(fDet) > 1e-12))
            return false;
        const double n[3] = {avNormal[k].x, avNormal[k].y, avNormal[k].z};
        double af[3];
        for (int j = 0; j < 3; ++j)
            af[j] = (n[0] * adj[j][0] + n[1] * adj[j][1] + n[2] * adj[j][2]) / fDet;
        vOut = YOLTVECTOR3f{float(af[0]), float(af[1]), float(af[2])};
        return true;
    }

    bool SViewedFace::DrawnFromOutside(int nCoordSystem) const
    {
        if (!bNormals)
            return false;
        // The side the front shows on: the right hand's in a right-handed view, turned for a clockwise front and
        // for the left-handed view of a mirrored space.
        const YOLTVECTOR3f a = Minus(avCorner[1], avCorner[0]), b = Minus(avCorner[2], avCorner[0]);
        // The two turns cancel: a clockwise front in a mirrored space gives -1 times -1, the plain
        // cross product.
        const float fSide = (YOLTModelTriangleFrontIsClockwise(amPlace, nCoordSystem) ? -1.0f : 1.0f) *
                            (YOLTModelSpaceMirrors(nCoordSystem) ? -1.0f : 1.0f);
        const YOLTVECTOR3f vFront = {fSide * (a.y * b.z - a.z * b.y), fSide * (a.z * b.x - a.x * b.z),
                                     fSide * (a.x * b.y - a.y * b.x)};
        for (int k = 0; k < 3; ++k)
        {
            YOLTVECTOR3f n;
            // Only the sign counts, so the placed normals need no normalising. A triangle without
            // area has a zero vFront and fails here.
            if (!PlacedNormal(k, n) || !(vFront.x * n.x + vFront.y * n.y + vFront.z * n.z > 0.0f))
                return false;
        }
        return true;
    }

    void CViewedModel::SetFrame(float fFrame)
    {
        // A still of the frame, as render_scene --frame shows it; a frame past the last shows the last, and one
        // the scene cannot show (negative, not a number) frame 0.
        const float fLast = m_pScene->GetTotalFrames() - 1.0f;
        // The argument order matters: with fFrame first, std::min hands a not-a-number frame on to
        // ShowFrame instead of replacing it with the last frame. With 10 frames, 20 becomes 9.
        // Callers make sure there is a scene.
        if (!m_pScene->ShowFrame(std::min(fFrame, fLast)))
            m_pScene->SetCurrentFrame(0.0f);
    }

    // Defined here, where CScene is a complete type, as deleting the scene requires.
    CViewedModel::CViewedModel() = default;
    CViewedModel::~CViewedModel() = default;

    // The file is read twice, as a scene for placement and cameras and as a model for the mesh
    // channels, and both must succeed. A failure leaves no scene, so the name lookups find nothing
    // afterwards. sError is written only on failure.
    bool CViewedModel::Read(const std::string &sPath, std::string &sError)
    {
        m_pScene.reset();
        try
        {
            m_pScene.reset(new CScene(nullptr, sPath.c_str()));
        }
        catch (const std::exception &e)
        {
            sError = e.what();
            return false;
        }
        if (!yol_test::ReadExportedModel(sPath, m_Model))
        {
            m_pScene.reset();
            sError = "the model reader refuses " + sPath;
            return false;
        }
        return true;
    }

    int CViewedModel::CoordSystem() const
    {
        return m_pScene ? m_pScene->GetCoordSystem() : -1;
    }

    // Case matters, and the first of several equal names wins. The index also serves for m_Model's
    // nodes, so both readings must number nodes alike.
    int CViewedModel::NodeNamed(const char *pszName) const
    {
        if (!m_pScene)
            return -1;
        for (unsigned i = 0; i < m_pScene->InternalData_GetTotalNumberOfNodes(); ++i)
            if (strcmp(m_pScene->GetNodeName(i).text(), pszName) == 0)
                return int(i);
        return -1;
    }

    // Moves the scene to the frame before reading the matrix, and the scene stays there
    // afterwards. Without a scene or for a negative node the result is the identity; nNode is not
    // checked against the node count.
    YOLTMATRIXf CViewedModel::World(int nNode, float fFrame)
    {
        YOLTMATRIXf m;
        YOLTMatrixIdentityF(m);
        if (!m_pScene || nNode < 0)
            return m;
        SetFrame(fFrame);
        const YOLTMat4 w = m_pScene->GetNodeWorldMatrix(unsigned(nNode));
        memcpy(m.f, w.f, sizeof(m.f));
        return m;
    }

    // An unknown node gives not-a-number coordinates, which fail any tolerance check, rather than
    // an origin that could pass for a real place.
    YOLTVECTOR3f CViewedModel::Place(const char *pszNode, float fFrame)
    {
        const int n = NodeNamed(pszNode);
        if (n < 0)
            return YOLTVECTOR3f{NAN, NAN, NAN};
        const YOLTMATRIXf m = World(n, fFrame);
        return YOLTVECTOR3f{m.f[12], m.f[13], m.f[14]};
    }

    const SMEKMesh *CViewedModel::MeshOf(int nNode) const
    {
        if (nNode < 0 || uint32_t(nNode) >= m_Model.nNodes)
            return nullptr;
        // Qualified because the member of the same name hides the free function.
        const SMEKMesh *p = yol_test::MeshOf(m_Model, &m_Model.psNodes[nNode]);
        return p && p->sPosition.pData && p->sPosition.nComponents >= 3 ? p : nullptr;
    }

    // Three positions per triangle in the order of the walk, so shared vertices repeat: a cube of
    // 12 triangles gives 36 positions, not 8.
    std::vector<YOLTVECTOR3f> CViewedModel::WorldPositions(const char *pszNode, float fFrame)
    {
        std::vector<YOLTVECTOR3f> v;
        for (const SViewedFace &f : Faces(pszNode, fFrame))
            v.insert(v.end(), std::begin(f.avCorner), std::end(f.avCorner));
        return v;
    }

    std::vector<SViewedFace> CViewedModel::Faces(const char *pszNode, float fFrame)
    {
        return Faces(NodeNamed(pszNode), fFrame);
    }

    std::vector<SViewedFace> CViewedModel::Faces(int nNode, float fFrame)
    {
        std::vector<SViewedFace> v;
        const SMEKMesh *p = MeshOf(nNode);
        if (!p)
            return v;
        // The viewer's walk of the object's triangles gives each corner in the object's space, skinned corners
        // blended through their bones at the frame; the world matrix places them.
        const YOLTMATRIXf m = World(nNode, fFrame);
        // Created after World, which has moved the scene to the frame the walk should see.
        PolyGrabber walk(m_pScene.get(), unsigned(nNode));
        YOLTVec4 avCorner[3];
        uint32_t anVertex[3];
        YOLTMATRIXf amBlend[3];
        while (walk.NextPoly(avCorner, anVertex, amBlend))
        {
            SViewedFace s;
            s.bNormals = p->sNormal.pData && p->sNormal.nComponents >= 3;
            for (uint32_t k = 0; k < 3; ++k)
            {
                s.anVertex[k] = anVertex[k];
                s.avCorner[k] = Through(YOLTVECTOR3f{avCorner[k].x, avCorner[k].y, avCorner[k].z}, m);
                // Points are rows, so the blend acts first and the world matrix second. The corner
                // above is already blended and takes the world matrix alone.
                YOLTMatrixMultiplyF(s.amPlace[k], amBlend[k], m);
                // A vertex number out of range gets a zero normal, which fails the strict tests of
                // both facing checks.
                s.avNormal[k] = s.bNormals && anVertex[k] < p->nVertices ? Element(p->sNormal, anVertex[k])
                                                                         : YOLTVECTOR3f{0.0f, 0.0f, 0.0f};
            }
            v.push_back(s);
        }
        return v;
    }

    // With bAsNew the two fields of view must agree within a millionth of the new one; without it
    // the first must be strictly wider. sWhy is filled on each failing path.
    bool CameraSeesAsNew(const std::string &sPath, const char *pszCamera, const char *pszNew, bool bAsNew,
                         std::string &sWhy)
    {
        CViewedModel m;
        if (!m.Read(sPath, sWhy))
            return false;
        const SViewedCamera c = m.Camera(pszCamera), n = m.Camera(pszNew);
        if (!c.bFound || !n.bFound || !(n.fFOV > 0.0f))
            sWhy = "the viewer reads no camera of both nodes, or none with a field of view";
        else if (bAsNew ? std::fabs(c.fFOV - n.fFOV) > 1e-6f * n.fFOV : !(c.fFOV > n.fFOV))
            sWhy = CYOLTFormat("the viewer reads fields of view of %g and %g", double(c.fFOV), double(n.fFOV)).c_str();
        else
            return true;
        return false;
    }

    // Nodes run objects, lights, cameras, then the rest. With two objects, one light and one
    // camera, node 3 is camera 0; node 2 gives -1 and is refused here, and node 4 gives 1, which
    // the overload refuses. The counts are cast to int so the difference can go negative.
    SViewedCamera CViewedModel::Camera(const char *pszNode, float fFrame)
    {
        const int n = NodeNamed(pszNode);
        const int nCamera = n - int(m_pScene ? m_pScene->NumberOfObjects() + m_pScene->NumberOfLights() : 0);
        return n < 0 || nCamera < 0 ? SViewedCamera() : Camera(unsigned(nCamera), fFrame);
    }

    SViewedCamera CViewedModel::Camera(unsigned nCamera, float fFrame)
    {
        SViewedCamera s;
        if (!m_pScene || nCamera >= m_pScene->NumberOfCameras())
            return s;
        SetFrame(fFrame);
        const SCamera c = m_pScene->GetCamera(nCamera);
        s.bFound = true;
        s.vFrom = Vector(c.vFrom);
        s.vTo = Vector(c.vTo);
        s.vUp = Vector(c.vUp);
        s.fFOV = c.fFOV;
        return s;
    }

    // Only the objects come before the lights, so a camera's node gives a number past the last
    // light, and the overload returns an empty result.
    SViewedLight CViewedModel::Light(const char *pszNode, float fFrame)
    {
        const int n = NodeNamed(pszNode);
        const int nLight = n - int(m_pScene ? m_pScene->NumberOfObjects() : 0);
        return n < 0 || nLight < 0 ? SViewedLight() : Light(unsigned(nLight), fFrame);
    }

    SViewedLight CViewedModel::Light(unsigned nLight, float fFrame)
    {
        SViewedLight s;
        if (!m_pScene || nLight >= m_pScene->NumberOfLights())
            return s;
        // The frame is set before the light is fetched, since its position and direction are
        // copied as they stand then.
        SetFrame(fFrame);
        const SLight l = m_pScene->GetLight(nLight);
        s.bFound = true;
        s.vPosition = YOLTVECTOR3f{l.vPosition.x, l.vPosition.y, l.vPosition.z};
        s.vDirection = YOLTVECTOR3f{l.vDirection.x, l.vDirection.y, l.vDirection.z};
        return s;
    }
} // namespace yol_test
