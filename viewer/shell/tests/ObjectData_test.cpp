// The object data viewer's texts (column padding, value formats, bounded counts, a golden text) and its
// window, opened directly and through the controller.
#include "ObjectDataText.h"
#include "ObjectDataViewer.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
    using namespace ObjectDataText;
    using namespace viewer_test;

    // A mesh record whose arrays are freed with it.
    struct SMesh
    {
        // Zeroing makes the pointers null and the counts 0, so a test can fill in just the parts
        // it needs and the destructor can still free the record.
        SMesh() { std::memset(&m, 0, sizeof m); }
        ~SMesh() { YOLTModelMEKFreeMesh(m); }
        SMEKMesh m;
    };

    // A triangle with normals, RGBA colours, one UV set and an index list.
    void BuildTriangle(SMEKMesh &m)
    {
        // The coordinates are picked for their printed forms: a fraction, a negative whole number,
        // and one that needs an exponent at six digits.
        SetMesh(m, {0.0f, 0.0f, 0.0f, 1.5f, 0.0f, -2.0f, 0.0f, 123456789.0f, 0.25f}, {0, 1, 2});
        const float afNormals[9] = {0, 0, 1, 0, 0, 1, 0, 0, -1};
        SetChannel(m.sNormal, EYOLTDataTypeFloat, 3, afNormals, sizeof afNormals);
        // Each colour is one packed word, read from the top byte down: 0xFF804020 shows as 255,
        // 128, 64, 32. That is why one component gives four columns.
        const uint32_t aColours[3] = {0xFF804020u, 0x00000000u, 0x01020304u};
        SetChannel(m.sColour, EYOLTDataTypeRGBA, 1, aColours, sizeof aColours);
        m.nUVWSets = 1;
        // The single UV set starts zeroed, and SetChannel then fills it like the other channels.
        m.psTexCoords = static_cast<CMEKData *>(calloc(1, sizeof(CMEKData)));
        const float afUV[6] = {0, 0, 1, 0, 0.5f, 1};
        SetChannel(m.psTexCoords[0], EYOLTDataTypeFloat, 2, afUV, sizeof afUV);
    }

    // The last column is kept as a separator. Thirteen characters still get their blank, while
    // fourteen, though they would fit, are cut to thirteen and end in a dash that marks the cut.
    TEST(ObjectDataText, PadStringKeepsFourteenColumns)
    {
        const struct
        {
            const char *pszIn, *pszOut;
        } cases[] = {
            {"0.5", "0.5           "},
            {"", "              "},
            {"1234567890123", "1234567890123 "},
            {"12345678901234", "1234567890123-"},
            {"1234567890123456", "1234567890123-"},
        };
        for (const auto &c : cases)
            EXPECT_STREQ(c.pszOut, PadString(c.pszIn).text()) << c.pszIn;
    }

    TEST(ObjectDataText, ValuesByType)
    {
        const uint32_t nWord = 0xFF804020u;
        EXPECT_STREQ(
            "255           128           64            32            ",
            GetValueAsString(reinterpret_cast<const unsigned char *>(&nWord), EYOLTDataTypeRGBA, 4, 0, 0).text());
        const float f = 1e-7f;
        EXPECT_STREQ("1E-07         ",
                     GetValueAsString(reinterpret_cast<const unsigned char *>(&f), EYOLTDataTypeFloat, 4, 0, 0).text());
        // Floats read as printf "%.*G" with precision 6 writes them.
        for (float fValue : {0.1f, -0.0f, 1e-5f, 1e-4f, 123456.5f, 1234567.0f, 3.4e38f, 1e-45f, 0.000123456f,
                             std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        {
            // The C library's own output serves as the reference. The values straddle the switch
            // to exponents: 1e-4 prints as 0.0001 but 1e-5 as 1E-05, and 1234567 becomes
            // 1.23457E+06.
            char ac[64];
            std::snprintf(ac, sizeof ac, "%.*G", 6, double(fValue));
            EXPECT_EQ(PadString(ac),
                      GetValueAsString(reinterpret_cast<const unsigned char *>(&fValue), EYOLTDataTypeFloat, 4, 0, 0))
                << ac;
        }
        // Misaligned 16-bit values two bytes apart, signed and unsigned.
        const unsigned char ab[5] = {0, 0xFE, 0xFF, 0x02, 0x00};
        // The bytes FE FF read as 0xFFFE in little-endian order, which is -2 when signed. On the
        // next line, index 1 with a stride of 2 reaches the bytes 02 00.
        EXPECT_STREQ("-2            ", GetValueAsString(ab + 1, EYOLTDataTypeShort, 2, 0, 0).text());
        EXPECT_STREQ("2             ", GetValueAsString(ab + 1, EYOLTDataTypeUnsignedShort, 2, 1, 0).text());
        // The single byte FF must come out as -1, so this type is signed.
        EXPECT_STREQ("-1            ", GetValueAsString(ab + 2, EYOLTDataTypeByte, 1, 0, 0).text());
        // A type with no text form gives an empty string, not a cell of fourteen blanks.
        for (EYOLTDataType e : {EYOLTDataTypeNone, EYOLTDataTypeDEC3N, EYOLTDataTypeFixed16_16})
            EXPECT_STREQ("", GetValueAsString(ab, e, 4, 0, 0).text()) << e;

        EXPECT_STREQ("Vertices: 24 x 3 Float", GetDataTitle("Vertices", 24, 3, EYOLTDataTypeFloat).text());
        // With no components the title stops after the count. A count of 0 gives "none" even when
        // components and a type are announced, as in the line below.
        EXPECT_STREQ("Strip Lengths: 2", GetDataTitle("Strip Lengths", 2, 0, EYOLTDataTypeNone).text());
        EXPECT_STREQ("Normals: none", GetDataTitle("Normals", 0, 3, EYOLTDataTypeFloat).text());
    }

    TEST(ObjectDataText, GoldenTextOfATriangle)
    {
        SMesh mesh;
        BuildTriangle(mesh.m);
        // Each row is one element and each cell keeps its padding, so the blanks before the line
        // ends are part of the comparison. The UV title counts sets by vertices, and each set
        // brings its own size line and closes with an empty line.
        const std::string sExpected = "== Vertices: 3 x 3 Float\n"
                                      "0             0             0             \n"
                                      "1.5           0             -2            \n"
                                      "0             1.23457E+08   0.25          \n"
                                      "== Normals: 3 x 3 Float\n"
                                      "0             0             1             \n"
                                      "0             0             1             \n"
                                      "0             0             -1            \n"
                                      "== UVs: 1 x 3\n"
                                      "3 x 2 Float\n"
                                      "0             0             \n"
                                      "1             0             \n"
                                      "0.5           1             \n"
                                      "\n"
                                      "== Tangents: none\n"
                                      "== Binormals: none\n"
                                      "== sBoneIdx: none\n"
                                      "== sBoneWeight: none\n"
                                      "== Vertex Colours: 3 x 1 RGBA\n"
                                      "255           128           64            32            \n"
                                      "0             0             0             0             \n"
                                      "1             2             3             4             \n"
                                      "== Indices: 3 x 1 UnsignedShort\n"
                                      "0             \n"
                                      "1             \n"
                                      "2             \n"
                                      "== Strip Lengths: none\n"
                                      "== Bone indices: none\n"
                                      "== Num bone indices: none\n"
                                      "== Triangle offset: none\n";
        EXPECT_EQ(sExpected, DumpObjectData(BuildObjectData(mesh.m)));
    }

    TEST(ObjectDataText, InterleavedMeshShowsTheSameValues)
    {
        SMesh mesh;
        BuildTriangle(mesh.m);
        // This text has to be taken first, because the toggle rearranges the same mesh in place.
        const std::string sSeparate = DumpObjectData(BuildObjectData(mesh.m));
        YOLTModelMEKToggleInterleaved(mesh.m);
        // Without this check a toggle that did nothing would pass, since the mesh would be
        // compared with itself.
        ASSERT_NE(nullptr, mesh.m.pInterleavedData);
        EXPECT_EQ(sSeparate, DumpObjectData(BuildObjectData(mesh.m)));
    }

    TEST(ObjectDataText, CountsStayInsideTheRecord)
    {
        // Two strips of 2 and 1 triangles hold 7 indices, not 3 x 3: the pane reads the 7 (ASan checks).
        SMesh strips;
        // A strip of n triangles takes n + 2 indices, so lengths 2 and 1 need 4 + 3 = 7. Counting
        // three for each of the three triangles would read two past the end.
        SetMesh(strips.m, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 3, 0, 1, 2}, {2, 1});
        const SObjectData d = BuildObjectData(strips.m);
        EXPECT_STREQ("Indices: 7 x 1 UnsignedShort", d.indices.sTitle.text());
        EXPECT_STREQ("Strip Lengths: 2", d.strips.sTitle.text());
        EXPECT_STREQ("2             \n1             \n", d.strips.sText.text());

        // Channels that announce components without data, and batch tables without arrays, show nothing.
        SMesh hollow;
        // The counts, types and strides are set while the data pointers stay null from SMesh's
        // constructor, so a pane that trusted the counts alone would read through null.
        hollow.m.nVertices = 5;
        hollow.m.nFaces = 2;
        hollow.m.sPosition.eDataType = hollow.m.sNormal.eDataType = EYOLTDataTypeFloat;
        hollow.m.sPosition.nComponents = hollow.m.sNormal.nComponents = 3;
        hollow.m.sPosition.nByteStride = hollow.m.sNormal.nByteStride = 12;
        hollow.m.nUVWSets = 1;
        hollow.m.psTexCoords = static_cast<CMEKData *>(calloc(1, sizeof(CMEKData)));
        hollow.m.psTexCoords[0].eDataType = EYOLTDataTypeFloat;
        hollow.m.psTexCoords[0].nComponents = 2;
        hollow.m.sBatches.nBatchBoneMax = 4;
        hollow.m.sBatches.nBatchCnt = 2;
        hollow.m.nStrips = 3;
        const SObjectData h = BuildObjectData(hollow.m);
        EXPECT_STREQ("Vertices: none", h.vertices.sTitle.text());
        EXPECT_STREQ("Normals: none", h.normals.sTitle.text());
        // A UV set without data still shows its size line and the closing empty line, but no rows,
        // unlike the vertices and normals, whose titles turn to "none".
        EXPECT_STREQ("5 x 2 Float\n\n", h.uvs.sText.text());
        EXPECT_STREQ("Indices: none", h.indices.sTitle.text());
        EXPECT_STREQ("Strip Lengths: none", h.strips.sTitle.text());
        for (const SPane *p : {&h.boneIndices, &h.numBoneIndices, &h.triangleOffset})
        {
            EXPECT_TRUE(p->sText.empty());
            // find returns -1 when the text is absent, so this asks that the title contains ":
            // none".
            EXPECT_NE(-1, p->sTitle.find(": none")) << p->sTitle.text();
        }
    }

    // The empty class only gives these tests a suite name of their own. The application, the
    // scratch directory and Open come from the base.
    class ObjectDataWindow : public tree_test::CTreeTest
    {
    };

    TEST_F(ObjectDataWindow, ShowsTheMeshAndRefusesNoObject)
    {
        WriteSceneFixture(m_Dir / "scene.mek", 2);
        CScene *pScene = Open(m_Dir / "scene.mek");
        FXObject target;
        // 4294967295 is what -1 becomes as an unsigned 32-bit number. The next two calls try the
        // first index past the last object and a missing scene, and all three must give no window.
        EXPECT_EQ(nullptr, CObjectDataViewer::Create(m_pApp, &target, 6, pScene, 4294967295u));
        EXPECT_EQ(nullptr, CObjectDataViewer::Create(m_pApp, &target, 6, pScene, pScene->NumberOfObjects()));
        EXPECT_EQ(nullptr, CObjectDataViewer::Create(m_pApp, &target, 6, nullptr, 0));

        CObjectDataViewer *pViewer = CObjectDataViewer::Create(m_pApp, &target, 6, pScene, 1);
        ASSERT_NE(nullptr, pViewer);
        fox_test::Settle(m_pApp);
        EXPECT_STREQ("Object Data Viewer - Box2", pViewer->getTitle().text());
        // The expected texts come from the same builder the other tests check, so this test is
        // about each text reaching the right field and not about its format.
        const SObjectData d = BuildObjectData(pScene->GetObjectMesh(1));
        // Thirteen is the number of sections in the golden text. The check must stop the test on
        // failure, because the lines below index into the list.
        ASSERT_EQ(13u, pViewer->GetTexts().size());
        EXPECT_EQ(d.vertices.sText, pViewer->GetTexts()[0]->getText());
        EXPECT_EQ(d.vertices.sTitle, pViewer->GetLabels()[0]->getText());
        // The fields follow the order of the golden text, where the indices are the ninth section
        // and so number 8.
        EXPECT_EQ(d.indices.sText, pViewer->GetTexts()[8]->getText());

        // A second viewer beside the first; each closes alone.
        CObjectDataViewer *pOther = CObjectDataViewer::Create(m_pApp, &target, 6, pScene, 0);
        ASSERT_NE(nullptr, pOther);
        EXPECT_STREQ("Object Data Viewer - Box", pOther->getTitle().text());
        // The first window is closed by a direct call without notifying its target, the second by
        // the close message a window manager's request leads to. Closing a FOX top window deletes
        // it, so what the test reads from them is read before.
        pViewer->close(false);
        pOther->handle(nullptr, FXSEL(SEL_CLOSE, 0), nullptr);
        fox_test::Settle(m_pApp);
    }
}
