// The plug-ins' platform object: back-end failures in an error box, and the face and vertex orders.
#include <gtest/gtest.h>

#include <cstdarg>

#include "YOLExportMEK.h"
#include "YOLPluginPlatform.h"
#include "YOLWin32Host.h"

// Progress and log text are dropped; the tests below look at message boxes and the built scene
// instead.
void ProgressUpdate(int, const char *, ...)
{
}
void Log(const char *)
{
}

namespace
{
    // A strip of quads along x, its triangles stored in a scrambled order; each vertex is bound to the
    // bones of its column and the next one.
    SContent SkinnedStrip(int nQuads)
    {
        // Vertices go in column by column, so the one at column x and height y has index 2 * x +
        // y; the faces below count on that.
        SContent c;
        CNode n;
        n.nId = 0;
        n.sName = "strip";
        n.eKind = YOLEXPORT_NODE_MESH;
        SModifier skin;
        skin.sName = "Skin";
        skin.bEnabled = true;
        for (int x = 0; x <= nQuads; ++x)
            for (int y = 0; y < 2; ++y)
            {
                n.sGeom.vPositions.push_back({float(x), float(y), 0.0f});
                SBonedVtx b;
                // Neighbouring columns share one bone, so a triangle, which spans columns x and x
                // + 1, needs the three bones 100 + x to 102 + x.
                b.vWeights.push_back(CBoneWeight{100 + x, 0.5f});
                b.vWeights.push_back(CBoneWeight{101 + x, 0.5f});
                skin.vBoned.push_back(b);
            }
        n.sGeom.vNormals.push_back({0.0f, 0.0f, 1.0f});
        for (int x = 0; x < nQuads; ++x)
        {
            const int a = 2 * x, b = a + 1, c2 = a + 2, d = a + 3;
            n.sGeom.vFaces.push_back(SFace{{a, c2, b}, 0, {0, 0, 0}, {-1, -1, -1}});
            n.sGeom.vFaces.push_back(SFace{{b, c2, d}, 0, {0, 0, 0}, {-1, -1, -1}});
        }
        std::vector<SFace> vScrambled;
        const size_t nFaces = n.sGeom.vFaces.size();
        // 37 is prime, so the step visits each face once unless nFaces is a multiple of 37. With
        // 80 faces the order starts 0, 37, 74, 31; with 6 faces it stays as it was.
        for (size_t i = 0; i < nFaces; ++i)
            vScrambled.push_back(n.sGeom.vFaces[i * 37 % nFaces]);
        n.sGeom.vFaces = vScrambled;
        n.vModifiers.push_back(skin);
        c.vNodes.push_back(n);
        // One bone more than there are columns: the last column, nQuads, is also bound to bone 101
        // + nQuads.
        for (int x = 0; x <= nQuads + 1; ++x)
        {
            CNode bone;
            bone.nId = 100 + x;
            bone.sName = ("bone" + std::to_string(x)).c_str();
            bone.eKind = YOLEXPORT_NODE_BONE;
            c.vNodes.push_back(bone);
        }
        return c;
    }
} // namespace

TEST(PluginPlatform, back_end_failures_show_an_error_box)
{
    COptions o;
    o.exportSkin = true;
    o.dwBoneLimit = 1; // every triangle needs at least two bones
    CPluginPlatform platform;
    CMEK mek;
    mek.SetPlatform(&platform);
    // The list of boxes is shared by the tests of this program, so it is emptied before the run
    // that is counted.
    yolwin32::ClearMessageBoxes();
    EXPECT_FALSE(mek.Process(SkinnedStrip(3), o));
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    EXPECT_EQ(yolwin32::MessageBoxes()[0].sCaption, "Error");
    EXPECT_EQ(yolwin32::MessageBoxes()[0].sText, "Bone batch generation failed! A triangle of the mesh of 'strip' "
                                                 "needs 3 bones, more than the bone limit of 1 (dwBoneLimit).");
    EXPECT_EQ(yolwin32::MessageBoxes()[0].uType, UINT(MB_OK | MB_ICONERROR));
    // The next test expects an empty list and does not clear it itself.
    yolwin32::ClearMessageBoxes();
}

TEST(PluginPlatform, sorted_vertices_appear_in_order_of_first_use)
{
    COptions o;
    o.eTriSort = 2;
    o.bSortVtx = true;
    CPluginPlatform platform;
    CMEK mek;
    mek.SetPlatform(&platform);
    ASSERT_TRUE(mek.Process(SkinnedStrip(40), o));
    const SMEKMesh &m = mek.GetScene()->psMeshes[0];
    ASSERT_EQ(m.nFaces, 80u);
    // The indices are read as 16-bit values, three per face.
    const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
    uint32_t nNext = 0;
    for (uint32_t i = 0; i < 3 * m.nFaces; ++i)
    {
        // An index is either one seen before (below nNext) or the next new one (equal to it): 0,
        // 1, 2, 2, 1, 3 passes, while 0, 2 fails at the second index.
        ASSERT_LE(pw[i], nNext) << "index " << i;
        if (pw[i] == nNext)
            ++nNext;
    }
    // Fails if the mesh holds a vertex that no face uses.
    EXPECT_EQ(nNext, m.nVertices);
    EXPECT_TRUE(yolwin32::MessageBoxes().empty());
}
