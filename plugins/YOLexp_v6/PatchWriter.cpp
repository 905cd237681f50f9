// The older 3ds Max exporter's patch data: a patch mesh node's Bezier patches as control points, 16 a
// patch (4 x 4) when any patch is a quadrilateral or triangles are forced to rectangles, else 10 (a
// cubic triangle), and their texture coordinates interpolated by thirds from the patch corners.
#include "ConvertedObject.h"
#include "HeaderExporter.h"
#include "max/PatchMesh.h"

namespace
{
    // The writer picks one of these counts for the whole mesh. ControlPoints and UVPoints must
    // return exactly that many points, since patch k starts at index k * count in the shared
    // arrays.
    const int kRectPoints = 16;
    const int kTriPoints = 10;
    // The single-precision third the UV points are built with.
    const float kThird = 0.33333334f;

    // k counts thirds of the way from p to q; k = 3 is calculated like the others, so it may
    // differ from q in the last digits.
    Point3 Lerp(const Point3 &p, const Point3 &q, int k)
    {
        return p + ((q - p) * kThird) * float(k);
    }

    // The points of a patch, by index, checked against the patch mesh (a missing one is the origin).
    class CPatchPoints
    {
    public:
        // Keeps references only, so the mesh and the patch must outlive it. The number read from
        // the patch is range-checked, the slot i passed by the caller is not.
        CPatchPoints(const PatchMesh &m, const Patch &p) : m_m(m), m_p(p) {}
        Point3 Corner(int i) const { return Vert(m_p.v[i]); }
        Point3 Vec(int i) const { return VecPoint(m_p.vec[i]); }
        Point3 Interior(int i) const { return VecPoint(m_p.interior[i]); }

    private:
        Point3 Vert(int n) const { return n >= 0 && n < m_m.getNumVerts() ? m_m.verts[size_t(n)].p : Point3(); }
        Point3 VecPoint(int n) const { return n >= 0 && n < m_m.getNumVecs() ? m_m.vecs[size_t(n)].p : Point3(); }
        const PatchMesh &m_m;
        const Patch &m_p;
    };

    // The control points of patch p in layout nLayout (4 or 3), in output order.
    std::vector<Point3> ControlPoints(const PatchMesh &m, const Patch &p, int nLayout)
    {
        const CPatchPoints c(m, p);
        // Four rows of four. The patch stores its points around a ring, so the last row runs
        // backwards, from corner 3 through vectors 5 and 4 to corner 2, and interior 3 comes
        // before interior 2.
        if (p.type == PATCH_QUAD)
            return {c.Corner(0),   c.Vec(0), c.Vec(1), c.Corner(1),   c.Vec(7),      c.Interior(0),
                    c.Interior(1), c.Vec(2), c.Vec(6), c.Interior(3), c.Interior(2), c.Vec(3),
                    c.Corner(3),   c.Vec(5), c.Vec(4), c.Corner(2)};
        // A triangle stretched over the 4 x 4 grid: corner 2 fills the whole first column, so that
        // side collapses to a point, while the last column is the edge from corner 0 to corner 1.
        if (nLayout == 4)
            return {c.Corner(2),   c.Vec(4), c.Vec(5),    c.Corner(0), c.Corner(2),   c.Vec(3),
                    c.Interior(0), c.Vec(0), c.Corner(2), c.Vec(4),    c.Interior(0), c.Vec(1),
                    c.Corner(2),   c.Vec(3), c.Vec(2),    c.Corner(1)};
        // Rows of one, two, three and four points, from corner 2 down to the edge between corners
        // 0 and 1.
        return {c.Corner(2), c.Vec(4),    c.Vec(3), c.Vec(5), c.Interior(2),
                c.Vec(2),    c.Corner(0), c.Vec(0), c.Vec(1), c.Corner(1)};
    }

    // The UV points of patch k in layout nLayout from its corners' texture vertices.
    std::vector<Point3> UVPoints(const PatchMesh &m, int k, const Patch &p, int nLayout)
    {
        const Point3 *pVerts = m.mapVerts(1);
        const TVPatch *pPatches = m.mapPatches(1);
        const auto TV = [&](int i)
        {
            if (!pVerts || !pPatches)
                return Point3();
            // The index is unsigned, so a negative one turns into a huge value and fails the
            // single upper-bound test.
            const DWORD n = pPatches[k].tv[i];
            return n < DWORD(m.getNumMapVerts(1)) ? pVerts[n] : Point3();
        };
        if (nLayout == 4)
        {
            const bool bQuad = p.type == PATCH_QUAD;
            // The corners match ControlPoints: A and B end the first row, D and C the last. A
            // triangle uses texture vertex 2 for both A and D, which collapses the first column as
            // corner 2 does there.
            const Point3 A = bQuad ? TV(0) : TV(2), B = bQuad ? TV(1) : TV(0), C = bQuad ? TV(2) : TV(1),
                         D = bQuad ? TV(3) : TV(2);
            // The four inner points lie on the diagonals AC and BD. On the unit square A(0,0),
            // B(1,0), C(1,1), D(0,1) they are (1/3,1/3), (2/3,1/3), (1/3,2/3) and (2/3,2/3), an
            // even grid.
            return {A,
                    Lerp(A, B, 1),
                    Lerp(A, B, 2),
                    Lerp(A, B, 3),
                    Lerp(A, D, 1),
                    Lerp(A, C, 1),
                    Lerp(B, D, 1),
                    Lerp(B, C, 1),
                    Lerp(A, D, 2),
                    Lerp(B, D, 2),
                    Lerp(A, C, 2),
                    Lerp(B, C, 2),
                    D,
                    Lerp(D, C, 1),
                    Lerp(D, C, 2),
                    Lerp(D, C, 3)};
        }
        const Point3 A = TV(0), B = TV(1), C = TV(2);
        const Point3 AC = Lerp(A, C, 1), BC = Lerp(B, C, 1);
        // The middle point is the centroid: half of (2A + C) / 3 + (2B + C) / 3 is (A + B + C) /
        // 3.
        return {A, Lerp(A, B, 1), Lerp(A, B, 2), B, AC, (AC + BC) * 0.5f, BC, Lerp(A, C, 2), Lerp(B, C, 2), C};
    }
} // namespace

namespace yolexp
{
    // Needs the state and name entries of index a, so NameObjects has to run first. The points are
    // gathered before the first define is written, so a cancel in the loop leaves no half-written
    // patch section.
    void HeaderExporter::WritePatchData(int a, INode *pNode)
    {
        SMeshState &state = m_vMeshStates[size_t(a)];
        // Cleared before the early returns, so a node that cannot become a patch object keeps no
        // flags from an earlier run.
        state.bPatchData = state.bPatchUVs = false;
        if (!pNode || Failed())
            return;
        const HeaderExportOptions &o = m_Options;
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();
        StartProgress(Format("Patch %d...", a));
        Mtl *pMulti = nullptr;
        int nSubMaterials = 0;
        // As the mesh data's: the first sub-material of a multi/sub-object material, -1 for none.
        const int nMaterial = MeshMaterial(pNode, &pMulti, &nSubMaterials);
        Matrix3 tm = pNode->GetObjTMAfterWSM(0);
        // The points of such an object are already in world space, and the node's matrix would
        // transform them a second time.
        if (pNode->TestAFlag(A_WORLD_SPACE_OBJECT))
            tm.IdentityMatrix();

        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        // The mesh reference below points into the object held here, so converted has to live
        // until the last use of the patch data.
        const CConvertedObject converted(os.obj, patchObjectClassID);
        if (!converted.Get<PatchObject>())
            return;
        const PatchMesh &mesh = converted.Get<PatchObject>()->patch;
        state.bPatchData = true;
        const int nSubdivisions = mesh.GetMeshSteps();
        const bool bUVs = mesh.getNumMapVerts(1) > 0 && o.bPatchUVs;
        state.bPatchUVs = bUVs;

        const int n = mesh.getNumPatches();
        // One quadrilateral switches the whole mesh to 16 points, triangles included, because the
        // arrays have a single stride and the header a single PatchType.
        bool bQuad = false;
        for (const Patch &p : mesh.patches)
            bQuad = bQuad || p.type == PATCH_QUAD;
        const int nLayout = bQuad || o.bForceTriToRect ? 4 : 3;
        const int nPoints = nLayout == 4 ? kRectPoints : kTriPoints;

        std::vector<Point3> vPoints, vUVs;
        if (!Allocate(vPoints, size_t(nPoints) * size_t(n), "patch") ||
            (bUVs && !Allocate(vUVs, size_t(nPoints) * size_t(n), "patch")))
        {
            // Without the arrays the header would name what it lacks: the export stops here.
            Out("/* DumpPatches ERROR: Not enough memory. */\n\t");
            Fail(EFailure::OutOfMemory);
            return;
        }
        for (int k = 0; k < n; ++k)
        {
            // 64-bit arithmetic keeps the product from overflowing, and dividing by n + 1 holds
            // the bar below 100: three patches show 25, 50 and 75.
            m_pInterface->ProgressUpdate(int(int64_t(k + 1) * 100 / (n + 1)), TRUE, nullptr);
            if (CancelRequested())
                return;
            const Patch &p = mesh.patches[size_t(k)];
            const std::vector<Point3> vControl = ControlPoints(mesh, p, nLayout);
            for (size_t i = 0; i < vControl.size(); ++i)
                vPoints[size_t(k) * size_t(nPoints) + i] = vControl[i] * tm;
            if (bUVs)
            {
                const std::vector<Point3> vPatchUVs = UVPoints(mesh, k, p, nLayout);
                std::copy(vPatchUVs.begin(), vPatchUVs.end(), vUVs.begin() + ptrdiff_t(k) * nPoints);
            }
        }

        Out("/* PATCHES DATA */\n");
        Out("#define %sPatchType  %d\n", pszPrefix, nLayout == 4 ? 1 : 2);
        Out("#define %sNumPatches  %d\n", pszPrefix, n);
        Out("#define %sNumPatchVertices   %d\n", pszPrefix, nPoints * n);
        Out("#define %sNumPatchSubdivisions  %d\n\n", pszPrefix, nSubdivisions);
        if (!o.bPatchMeshData)
            Out("#define %sMaterial   %d\n\n", pszPrefix, nMaterial);
        // Rows of four points (layout 4) or five (layout 3).
        const int nPerRow = nLayout == 4 ? 4 : 5;
        const char *pszType = o.bFixedPoint ? "const fixed_16" : "const float";
        CNumberText &num = *m_pNumbers;
        Out("%s %sPatchControlPoints[] = {\n", pszType, pszPrefix);
        for (int k = 0; k < n; ++k)
        {
            Out("/* Patch %d */  \n", k);
            for (int i = 0; i < nPoints; ++i)
            {
                Out("%s,    ", num.Vector(vPoints[size_t(k) * size_t(nPoints) + size_t(i)]).c_str());
                if ((i + 1) % nPerRow == 0)
                    Out("\n");
            }
        }
        Out("_NULL_ }; /* End of %sPatchControlPoints */\n\n", pszPrefix);
        if (bUVs)
        {
            Out("%s %sPatchUVs[] = {\n", pszType, pszPrefix);
            for (int k = 0; k < n; ++k)
            {
                Out("/* Patch %d */  \n", k);
                for (int i = 0; i < nPoints; ++i)
                {
                    const Point3 &uv = vUVs[size_t(k) * size_t(nPoints) + size_t(i)];
                    // v is flipped, so 0.25 is written as 0.75, and the third texture coordinate
                    // is dropped.
                    Out("%s%s  ", num.Element(uv.x).c_str(), num.Element(1.0f - uv.y).c_str());
                    if ((i + 1) % nPerRow == 0)
                        Out("\n");
                }
            }
            Out("_NULL_ }; /* End of %sPatchUVs */\n\n", pszPrefix);
        }
    }
} // namespace yolexp
