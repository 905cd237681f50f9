// Fixture scene and helpers shared by the model file tests.
#include "ModelMEKFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace
{

    // EXPECT_TRUE records a failed allocation but does not stop the test. No helper here frees the
    // result; BuildFixtureScene stores it in the model.
    template<typename T>
    T *Alloc(size_t n)
    {
        T *p = nullptr;
        EXPECT_TRUE(SafeAlloc(p, n));
        return p;
    }

    // The values must be copied, because the storage behind an initializer list ends with the
    // statement that made it.
    template<typename T>
    T *Array(std::initializer_list<T> values)
    {
        T *p = Alloc<T>(values.size());
        std::copy(values.begin(), values.end(), p);
        return p;
    }

    // The extra byte is the terminating zero: "a.yol" takes 6 bytes.
    char *Text(const char *psz)
    {
        char *p = Alloc<char>(strlen(psz) + 1);
        memcpy(p, psz, strlen(psz) + 1);
        return p;
    }

    // A separate channel of nVertices elements with a byte pattern.
    void Channel(CMEKData &s, EYOLTDataType eType, uint32_t nComponents, uint32_t nVertices, unsigned nSeed)
    {
        // The stride is worked out from the type and component count, so both must be set before
        // it is asked for.
        s.eDataType = eType;
        s.nComponents = nComponents;
        s.nByteStride = YOLTModelMEKDataStride(s);
        s.pData = Alloc<unsigned char>(size_t(s.nByteStride) * nVertices);
        // Seed 1 gives the bytes 12, 49, 86 and so on, modulo 256. Different seeds shift the
        // pattern, so two exchanged channels would not compare equal. As floats the bytes have no
        // useful meaning.
        for (size_t i = 0; i < size_t(s.nByteStride) * nVertices; ++i)
            s.pData[i] = static_cast<unsigned char>(i * 37 + nSeed * 11 + 1);
    }

    // Always 16-bit indices, hence the stride of 2. The number of indices is not stored here; it
    // follows from the mesh's faces and strips.
    void Indices(CMEKData &s, std::initializer_list<uint16_t> values)
    {
        s.eDataType = EYOLTDataTypeUnsignedShort;
        s.nComponents = 1;
        s.nByteStride = 2;
        s.pData = reinterpret_cast<unsigned char *>(Array<uint16_t>(values));
    }

    // Steps of 0.25 are exact in float at these sizes: Keys(3, 2.0f) gives 2, 2.25 and 2.5, with a
    // different value for each place.
    float *Keys(size_t nFloats, float fBase)
    {
        float *p = Alloc<float>(nFloats);
        for (size_t i = 0; i < nFloats; ++i)
            p[i] = fBase + 0.25f * float(i);
        return p;
    }

} // namespace

void BuildFixtureScene(CYOLTModelMEK &m)
{
    // Empties the model first, so that what it held before does not mix with the fixture.
    m.Destroy();
    const uint32_t nFrames = 4;
    m.nFrames = nFrames;
    m.afBackgroundColour[0] = 0.1f;
    m.afBackgroundColour[1] = 0.2f;
    m.afBackgroundColour[2] = 0.3f;
    m.afAmbientColour[0] = 0.4f;
    m.afAmbientColour[1] = 0.5f;
    m.afAmbientColour[2] = 0.6f;

    m.nCameras = 2;
    m.psCameras = Alloc<SMEKCamera>(2);
    // The field-of-view keys come one per frame, so their number must match nFrames, 4. The second
    // camera has none and names node 7, Bone1, as its target.
    m.psCameras[0] = {-1, 0.9f, 1000.0f, 0.5f, Array<float>({0.5f, 0.6f, 0.7f, 0.8f})};
    m.psCameras[1] = {7, 1.1f, 500.0f, 1.0f, nullptr};

    m.nLights = 3;
    m.psLights = Alloc<SMEKLight>(3);
    // One light of each of the three types used here. The spot light names node 8, Bone2; -1 in
    // the other two names no node.
    m.psLights[0] = {-1, {1.0f, 0.5f, 0.25f}, EMEKLightPoint, 1.0f, 0.1f, 0.01f, 0.0f, 0.0f};
    m.psLights[1] = {-1, {0.2f, 0.3f, 0.4f}, EMEKLightDirectional, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    m.psLights[2] = {8, {0.7f, 0.8f, 0.9f}, EMEKLightSpot, 0.5f, 0.2f, 0.05f, 0.6f, 2.0f};

    m.nTextures = 2;
    m.psTextures = Alloc<SMEKTexture>(2);
    m.psTextures[0].pszFile = Text("a.yol");
    m.psTextures[1].pszFile = Text("textures/b.yol");

    m.nMaterials = 2;
    m.psMaterials = Alloc<SMEKMaterial>(2);
    {
        SMEKMaterial &s = m.psMaterials[0];
        s.pszMaterialName = Text("Mat0");
        // Mixes both texture indices, 0 and 1, with -1, which is no index into the texture array.
        const int32_t anSlots[] = {0, 1, -1, 0, 1, -1, 0, 1, -1, 1};
        memcpy(s.anTextures, anSlots, sizeof(anSlots));
        s.fOpacity = 0.75f;
        // Each colour sets a different component, so exchanged colours or components would show in
        // a comparison.
        s.afMatAmbient[0] = 0.1f;
        s.afMatDiffuse[1] = 0.8f;
        s.afMatSpecular[2] = 0.3f;
        s.fShininess = 32.0f;
        s.pszEffectFileName = Text("fx/mat.gobo");
        s.pszEffectEntryName = Text("Main");
        // The four blend factors and the two operations all differ, so a reader that mixed up two
        // fields would be noticed.
        s.eSrcColourBlend = EMEKBlendFuncSrcAlpha;
        s.eSrcAlphaBlend = EMEKBlendFuncConstantAlpha;
        s.eDstColourBlend = EMEKBlendFuncOneMinusSrcAlpha;
        s.eDstAlphaBlend = EMEKBlendFuncBlendFactor;
        s.eColourBlendOp = EMEKBlendOpSubtract;
        s.eAlphaBlendOp = EMEKBlendOpMax;
        s.afBlendColour[0] = 0.25f;
        s.afBlendFactor[3] = 0.5f;
        s.dwMaterialFlags = MEK_MATERIAL_BLEND_ENABLED;
    }
    {
        // No name and no effect: their blocks are left out.
        SMEKMaterial &s = m.psMaterials[1];
        for (int32_t &n : s.anTextures)
            n = -1;
        s.fOpacity = 1.0f;
        // One for the source and zero for the destination with an add: the source simply replaces
        // what was there.
        s.eSrcColourBlend = s.eSrcAlphaBlend = EMEKBlendFuncOne;
        s.eDstColourBlend = s.eDstAlphaBlend = EMEKBlendFuncZero;
        s.eColourBlendOp = s.eAlphaBlendOp = EMEKBlendOpAdd;
    }

    m.nMeshes = 2;
    m.psMeshes = Alloc<SMEKMesh>(2);
    {
        // Separate channels, one strip, two bone batches.
        SMEKMesh &s = m.psMeshes[0];
        s.nVertices = 4;
        s.nFaces = 2;
        s.nStrips = 1;
        // The strip length counts triangles, not indices: a strip of 2 triangles needs 2 + 2 = 4
        // indices.
        s.pnStripLengths = Array<uint32_t>({2});
        Indices(s.sFaceIndices, {0, 1, 2, 3});
        // Each channel of the two meshes has its own element type and seed, so the many data types
        // of the format pass through one scene.
        Channel(s.sPosition, EYOLTDataTypeFloat, 3, 4, 1);
        Channel(s.sNormal, EYOLTDataTypeShortNorm, 3, 4, 2);
        Channel(s.sTangent, EYOLTDataTypeDEC3N, 1, 4, 3);
        Channel(s.sBinormal, EYOLTDataTypeByteNorm, 3, 4, 4);
        s.nUVWSets = 2;
        s.psTexCoords = Alloc<CMEKData>(2);
        Channel(s.psTexCoords[0], EYOLTDataTypeFloat, 2, 4, 5);
        Channel(s.psTexCoords[1], EYOLTDataTypeFixed16_16, 2, 4, 6);
        Channel(s.sColour, EYOLTDataTypeRGBA, 1, 4, 7);
        Channel(s.sBoneIdx, EYOLTDataTypeUnsignedByte, 4, 4, 8);
        Channel(s.sBoneWeight, EYOLTDataTypeUnsignedShort, 2, 4, 9);
        s.sBatches.nBatchBoneMax = 3;
        s.sBatches.nBatchCnt = 2;
        // Two batches with room for nBatchBoneMax = 3 bones each, stored one after the other. Each
        // uses 2 places, as the counts below say, and the third is filled with 0. The numbers 7
        // and 8 are the bone nodes.
        s.sBatches.pnBatches = Array<int32_t>({7, 8, 0, 8, 7, 0});
        s.sBatches.pnBatchBoneCnt = Array<int32_t>({2, 2});
        s.sBatches.pnBatchOffset = Array<int32_t>({0, 1});
    }
    {
        // Interleaved, triangle list, no binormals.
        SMEKMesh &s = m.psMeshes[1];
        s.nVertices = 4;
        s.nFaces = 2;
        // A triangle list needs three indices per face, 2 * 3 = 6, and no strip lengths.
        Indices(s.sFaceIndices, {0, 1, 2, 2, 1, 3});
        Channel(s.sPosition, EYOLTDataTypeInt, 3, 4, 10);
        Channel(s.sNormal, EYOLTDataTypeShort, 3, 4, 11);
        Channel(s.sTangent, EYOLTDataTypeByte, 3, 4, 12);
        s.nUVWSets = 1;
        s.psTexCoords = Alloc<CMEKData>(1);
        Channel(s.psTexCoords[0], EYOLTDataTypeD3DCOLOR, 1, 4, 13);
        Channel(s.sColour, EYOLTDataTypeARGB, 1, 4, 14);
        Channel(s.sBoneIdx, EYOLTDataTypeUBYTE4, 1, 4, 15);
        Channel(s.sBoneWeight, EYOLTDataTypeFloat, 4, 4, 16);
        // Must come after the channels are filled, as it packs them into one vertex block. From
        // then on the channels are compared by their offsets in ExpectScenesEqual.
        YOLTModelMEKToggleInterleaved(s);
        EXPECT_NE(s.pInterleavedData, nullptr);
    }

    // The nodes are 2 for meshes, 3 for lights, 2 for cameras and 2 bones, in that order. nObject
    // counts from 0 again within each kind, and the bones have -1.
    m.nNodes = 9;
    m.nMeshNodes = 2;
    m.psNodes = Alloc<SMEKNode>(9);
    SMEKNode *n = m.psNodes;
    // A channel whose flag is set has a key for every frame, so the position takes 3 * 4 = 12
    // floats. Without the flag, as in the next node, there is a single key of 3.
    n[0] = {0,
            Text("Body"),
            0,
            -1,
            MEK_ANIM_POSITION | MEK_ANIM_ROTATION | MEK_ANIM_SCALE,
            Keys(3 * nFrames, 1.0f),
            Keys(4 * nFrames, 0.0f),
            Keys(7 * nFrames, 1.0f),
            nullptr};
    // No name, and a parent: node 0. Its keys do not change over time.
    n[1] = {1, nullptr, 1, 0, 0, Keys(3, 2.0f), Array<float>({0, 0, 0, 1}), Keys(7, 1.0f), nullptr};
    n[2] = {0, Text("Lamp"), -1, -1, 0, Keys(3, 5.0f), nullptr, nullptr, nullptr};
    n[3] = {1, Text("Sun"), -1, 0, 0, nullptr, Array<float>({0.5f, 0.5f, 0.5f, 0.5f}), nullptr, nullptr};
    n[4] = {2, Text("Spot"), -1, -1, 0, Keys(3, -1.0f), nullptr, nullptr, nullptr};
    // Animated by whole matrices, 16 floats for each of the 4 frames, in place of separate
    // position, rotation and scale.
    n[5] = {0, Text("Cam"), -1, -1, MEK_ANIM_MATRIX, nullptr, nullptr, nullptr, Keys(16 * nFrames, 0.0f)};
    n[6] = {1, Text("Cam2"), -1, -1, 0, nullptr, nullptr, nullptr, nullptr};
    n[7] = {-1, Text("Bone1"), -1, 0, MEK_ANIM_ROTATION, nullptr, Keys(4 * nFrames, 0.5f), nullptr, nullptr};
    // A child of node 7 with one fixed matrix, so both the animated and the still form of a matrix
    // key occur.
    n[8] = {-1, Text("Bone2"), -1, 7, 0, nullptr, nullptr, nullptr, Keys(16, 1.0f)};

    // Comes last because it builds the model's cache from the arrays filled above; 0 means
    // success.
    EXPECT_EQ(m.InitImpl(), 0);
}

void ExpectScenesEqual(const SMEKScene &a, const SMEKScene &b)
{
    // Compares bytes, so patterns that are NaN as floats still match themselves. Zero bytes are
    // equal whatever the pointers are; otherwise a null matches only another null.
    auto same = [](const void *pa, const void *pb, size_t nBytes)
    {
        if (nBytes == 0)
            return true;
        if (!pa || !pb)
            return pa == pb;
        return memcmp(pa, pb, nBytes) == 0;
    };
    // Tells a missing text from an empty one: null equals only null.
    auto text = [](const char *pa, const char *pb)
    {
        if (!pa || !pb)
            return pa == pb;
        return strcmp(pa, pb) == 0;
    };
    // A failed ASSERT returns from this function. The counts are checked this way because the
    // loops below index both scenes by the counts of a.
    ASSERT_TRUE(same(a.afBackgroundColour, b.afBackgroundColour, 12));
    ASSERT_TRUE(same(a.afAmbientColour, b.afAmbientColour, 12));
    ASSERT_EQ(a.nCameras, b.nCameras);
    ASSERT_EQ(a.nLights, b.nLights);
    ASSERT_EQ(a.nMeshes, b.nMeshes);
    ASSERT_EQ(a.nNodes, b.nNodes);
    ASSERT_EQ(a.nMeshNodes, b.nMeshNodes);
    ASSERT_EQ(a.nTextures, b.nTextures);
    ASSERT_EQ(a.nMaterials, b.nMaterials);
    ASSERT_EQ(a.nFrames, b.nFrames);
    ASSERT_EQ(a.dwSceneFlags, b.dwSceneFlags);

    for (uint32_t i = 0; i < a.nCameras; ++i)
    {
        const SMEKCamera &ca = a.psCameras[i], &cb = b.psCameras[i];
        EXPECT_EQ(ca.nTarget, cb.nTarget) << "camera " << i;
        EXPECT_EQ(ca.fFov, cb.fFov);
        EXPECT_EQ(ca.fFarPlane, cb.fFarPlane);
        EXPECT_EQ(ca.fNearPlane, cb.fNearPlane);
        // Whether the keys exist is checked on its own, since the byte comparison accepts any
        // pointers when there are no frames.
        EXPECT_EQ(ca.pfFovKeys == nullptr, cb.pfFovKeys == nullptr);
        EXPECT_TRUE(same(ca.pfFovKeys, cb.pfFovKeys, a.nFrames * 4));
    }
    for (uint32_t i = 0; i < a.nLights; ++i)
        EXPECT_TRUE(same(&a.psLights[i], &b.psLights[i], sizeof(SMEKLight))) << "light " << i;
    for (uint32_t i = 0; i < a.nTextures; ++i)
        EXPECT_TRUE(text(a.psTextures[i].pszFile, b.psTextures[i].pszFile)) << "texture " << i;
    for (uint32_t i = 0; i < a.nMaterials; ++i)
    {
        const SMEKMaterial &ma = a.psMaterials[i], &mb = b.psMaterials[i];
        EXPECT_TRUE(text(ma.pszMaterialName, mb.pszMaterialName)) << "material " << i;
        EXPECT_TRUE(text(ma.pszEffectFileName, mb.pszEffectFileName));
        EXPECT_TRUE(text(ma.pszEffectEntryName, mb.pszEffectEntryName));
        EXPECT_TRUE(same(ma.anTextures, mb.anTextures, sizeof(ma.anTextures))) << "material " << i;
        EXPECT_EQ(ma.fOpacity, mb.fOpacity);
        EXPECT_TRUE(same(ma.afMatAmbient, mb.afMatAmbient, 12));
        EXPECT_TRUE(same(ma.afMatDiffuse, mb.afMatDiffuse, 12));
        EXPECT_TRUE(same(ma.afMatSpecular, mb.afMatSpecular, 12));
        EXPECT_EQ(ma.fShininess, mb.fShininess);
        EXPECT_EQ(ma.eSrcColourBlend, mb.eSrcColourBlend);
        EXPECT_EQ(ma.eSrcAlphaBlend, mb.eSrcAlphaBlend);
        EXPECT_EQ(ma.eDstColourBlend, mb.eDstColourBlend);
        EXPECT_EQ(ma.eDstAlphaBlend, mb.eDstAlphaBlend);
        EXPECT_EQ(ma.eColourBlendOp, mb.eColourBlendOp);
        EXPECT_EQ(ma.eAlphaBlendOp, mb.eAlphaBlendOp);
        EXPECT_TRUE(same(ma.afBlendColour, mb.afBlendColour, 16));
        EXPECT_TRUE(same(ma.afBlendFactor, mb.afBlendFactor, 16));
        EXPECT_EQ(ma.dwMaterialFlags, mb.dwMaterialFlags);
    }
    for (uint32_t i = 0; i < a.nNodes; ++i)
    {
        const SMEKNode &na = a.psNodes[i], &nb = b.psNodes[i];
        EXPECT_EQ(na.nObject, nb.nObject) << "node " << i;
        EXPECT_TRUE(text(na.pszNodeName, nb.pszNodeName)) << "node " << i;
        EXPECT_EQ(na.nMaterial, nb.nMaterial);
        EXPECT_EQ(na.nParent, nb.nParent);
        EXPECT_EQ(na.dwAnimFlags, nb.dwAnimFlags);
        // Pairs each key array with its floats per key and the flag that decides how many keys
        // there are.
        const struct
        {
            const float *pa, *pb;
            uint32_t nFloats, dwBit;
        } keys[] = {{na.pfPositionKeys, nb.pfPositionKeys, 3, MEK_ANIM_POSITION},
                    {na.pfRotationKeys, nb.pfRotationKeys, 4, MEK_ANIM_ROTATION},
                    {na.pfScaleKeys, nb.pfScaleKeys, 7, MEK_ANIM_SCALE},
                    {na.pfMatrixKeys, nb.pfMatrixKeys, 16, MEK_ANIM_MATRIX}};
        // With 4 frames, an animated position compares 4 * 3 * 4 = 48 bytes and a still one 12. A
        // count too large for the array would read past its end.
        for (const auto &k : keys)
        {
            EXPECT_EQ(k.pa == nullptr, k.pb == nullptr) << "node " << i;
            EXPECT_TRUE(same(k.pa, k.pb, 4 * k.nFloats * YOLTModelMEKKeyCount(a, na, k.dwBit))) << "node " << i;
        }
    }
    for (uint32_t i = 0; i < a.nMeshes; ++i)
    {
        const SMEKMesh &ma = a.psMeshes[i], &mb = b.psMeshes[i];
        ASSERT_EQ(ma.nVertices, mb.nVertices) << "mesh " << i;
        ASSERT_EQ(ma.nFaces, mb.nFaces);
        ASSERT_EQ(ma.nUVWSets, mb.nUVWSets);
        ASSERT_EQ(ma.nStrips, mb.nStrips);
        EXPECT_TRUE(same(ma.pnStripLengths, mb.pnStripLengths, 4 * ma.nStrips));
        const bool bInterleaved = ma.pInterleavedData != nullptr;
        ASSERT_EQ(bInterleaved, mb.pInterleavedData != nullptr);
        // Type, component count and stride are always compared. The data is compared as bytes for
        // a separate channel, but as an offset for an interleaved one, whose bytes are covered
        // once by the comparison of pInterleavedData.
        auto channel = [&](const CMEKData &ca, const CMEKData &cb, size_t nElements, bool bSeparate)
        {
            EXPECT_EQ(ca.eDataType, cb.eDataType);
            EXPECT_EQ(ca.nComponents, cb.nComponents);
            EXPECT_EQ(ca.nByteStride, cb.nByteStride);
            if (bSeparate)
            {
                EXPECT_TRUE(same(ca.pData, cb.pData, nElements * ca.nByteStride));
            }
            else
            {
                EXPECT_EQ(YOLTModelMEKDataOffset(ca), YOLTModelMEKDataOffset(cb));
            }
        };
        // Indices stay in their own array even when the vertices are interleaved, hence the fixed
        // true.
        channel(ma.sFaceIndices, mb.sFaceIndices, YOLTModelMEKCountIndices(ma), true);
        const CMEKData *apa[] = {&ma.sPosition, &ma.sNormal,  &ma.sTangent,   &ma.sBinormal,
                                 &ma.sColour,   &ma.sBoneIdx, &ma.sBoneWeight};
        // Must list the channels in the same order as apa, because the loop pairs them by
        // position.
        const CMEKData *apb[] = {&mb.sPosition, &mb.sNormal,  &mb.sTangent,   &mb.sBinormal,
                                 &mb.sColour,   &mb.sBoneIdx, &mb.sBoneWeight};
        for (size_t c = 0; c < 7; ++c)
            channel(*apa[c], *apb[c], ma.nVertices, !bInterleaved);
        for (uint32_t t = 0; t < ma.nUVWSets; ++t)
            channel(ma.psTexCoords[t], mb.psTexCoords[t], ma.nVertices, !bInterleaved);
        // The whole vertex block at once: the number of vertices times the size of one packed
        // vertex.
        if (bInterleaved)
        {
            EXPECT_TRUE(same(ma.pInterleavedData, mb.pInterleavedData,
                             size_t(ma.nVertices) * YOLTModelMEKInterleavedVertexSize(ma)));
        }
        const CYOLTBoneBatches &ba = ma.sBatches, &bb = mb.sBatches;
        ASSERT_EQ(ba.nBatchCnt, bb.nBatchCnt);
        ASSERT_EQ(ba.nBatchBoneMax, bb.nBatchBoneMax);
        // A count of zero or less becomes 0 here; cast directly, a negative one would turn into a
        // huge size. With 0 batches the comparisons below cover no bytes.
        const size_t nBatches = ba.nBatchCnt > 0 ? size_t(ba.nBatchCnt) : 0;
        EXPECT_TRUE(same(ba.pnBatches, bb.pnBatches, 4 * nBatches * size_t(ba.nBatchBoneMax)));
        EXPECT_TRUE(same(ba.pnBatchBoneCnt, bb.pnBatchBoneCnt, 4 * nBatches));
        EXPECT_TRUE(same(ba.pnBatchOffset, bb.pnBatchOffset, 4 * nBatches));
    }
}

// Walks the file from marker to marker. A header is 8 bytes, the tag and then the length, so a
// block of length 12 at offset 0 has its data at 8 and the next marker at 20.
std::vector<SFlatBlock> FlattenBlocks(const std::vector<unsigned char> &v)
{
    std::vector<SFlatBlock> vBlocks;
    // Puts the number together byte by byte, lowest first, so the result does not depend on the
    // machine's byte order: 01 02 00 00 gives 513. The caller makes sure that four bytes remain.
    auto le32 = [&](size_t i)
    { return uint32_t(v[i]) | uint32_t(v[i + 1]) << 8 | uint32_t(v[i + 2]) << 16 | uint32_t(v[i + 3]) << 24; };
    size_t nPos = 0;
    // Both header fields are read only when all 8 bytes are there.
    while (nPos + 8 <= v.size())
    {
        const SFlatBlock s = {le32(nPos), le32(nPos + 4), nPos + 8};
        vBlocks.push_back(s);
        // A container's length is 0, so the walk steps into it and its first child is the next
        // marker.
        nPos += 8 + size_t(s.nLength);
    }
    // Fails if a length points past the end or if fewer than 8 bytes are left over; the list is
    // returned in either case.
    EXPECT_EQ(nPos, v.size());
    return vBlocks;
}

// Reads raw bytes through the stream buffer, so white space is kept. A file that cannot be opened
// gives an empty vector.
std::vector<unsigned char> ReadBytes(const std::string &sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace
{

    // The tests' temporary folder, removed with everything in it at exit.
    class CTempDir
    {
    public:
        ~CTempDir()
        {
            // Empty when no test has asked for a path; then there is no folder to remove.
            if (!m_sDir.empty())
            {
                // With an error code, remove_all reports a failure to delete without throwing,
                // which in a destructor would end the program.
                std::error_code ec;
                std::filesystem::remove_all(m_sDir, ec);
            }
        }
        // Makes the folder at the first call and returns the same one from then on, so a run that
        // needs no files creates nothing.
        const std::string &Get()
        {
            if (m_sDir.empty())
            {
                // An array and not a pointer to the literal, because mkdtemp writes the folder's
                // final name over the six X characters.
                char templ[] = "/tmp/yolt_mek_XXXXXX";
                const char *psz = mkdtemp(templ);
                EXPECT_NE(psz, nullptr);
                m_sDir = psz ? psz : "/tmp";
            }
            return m_sDir;
        }

    private:
        std::string m_sDir;
    };

    // One object for the whole process, destroyed after main returns, so files stay available to
    // every test of the run.
    CTempDir g_TempDir;

} // namespace

// Only builds the name and creates no file. The same name gives the same path again, so tests that
// must not share a file need different names.
std::string TempPath(const std::string &sName)
{
    return g_TempDir.Get() + "/" + sName;
}
