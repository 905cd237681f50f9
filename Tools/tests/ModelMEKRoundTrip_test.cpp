// Model file writer and reader end to end: round trips, written byte layouts,
// options extraction and robustness against truncated and corrupted files.
#include "ModelMEKFixture.h"
#include "YOLTestModelMEK.h"
#include "YOLTMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

    // Saves the fixture scene under TempPath and returns the file's bytes as read back from disk.
    // EXPECT_EQ is used because the fatal ASSERT macros need a function returning void, so a
    // failed save is recorded and the read still runs.
    std::vector<unsigned char> SaveFixture(const std::string &sName, const char *pszOptions = "bIndexed=1\n",
                                           const char *pszHistory = "made by a test")
    {
        CYOLTModelMEK m;
        BuildFixtureScene(m);
        const std::string sPath = TempPath(sName);
        EXPECT_EQ(m.SaveMEK(sPath.c_str(), pszOptions, pszHistory), 0);
        return ReadBytes(sPath);
    }

    // Lists the start tags inside the block at nStart, in file order. Nested blocks are flattened,
    // so a channel's inner tags follow the channel's own tag. nStart must be a valid index. The
    // scan ends at the first end marker with the same tag, or at the end of the list.
    std::vector<uint32_t> TagsBetween(const std::vector<SFlatBlock> &v, size_t nStart)
    {
        std::vector<uint32_t> vTags;
        const uint32_t nTag = v[nStart].nTag;
        for (size_t i = nStart + 1; i < v.size() && v[i].nTag != (nTag | MEK_END); ++i)
            if (!(v[i].nTag & MEK_END))
                vTags.push_back(v[i].nTag);
        return vTags;
    }

    // Replaces the file's content with the text; false when it cannot be written.
    bool WriteText(const std::string &sPath, const char *pszText)
    {
        std::ofstream out(sPath, std::ios::binary);
        // The flush comes before the conversion to bool, so a write that fails only when the
        // buffer is emptied is reported too.
        return bool(out << pszText << std::flush);
    }

    // No temporary file of a save to sPath ("<name>.~...") may be left in its folder.
    void ExpectNoTemporaryLeft(const std::string &sPath)
    {
        // The path must contain a slash, since the part before it is the folder to list. For a
        // path ending in "/keep.mek" the prefix searched for is "keep.mek.~".
        const size_t nSlash = sPath.rfind('/');
        const std::string sPrefix = sPath.substr(nSlash + 1) + ".~";
        for (const auto &entry : std::filesystem::directory_iterator(sPath.substr(0, nSlash)))
            EXPECT_EQ(entry.path().filename().string().find(sPrefix), std::string::npos);
    }

    // Payload of the first block with the tag at or after nFrom.
    const SFlatBlock *Find(const std::vector<SFlatBlock> &v, uint32_t nTag, size_t nFrom = 0)
    {
        // The tag is compared whole, so an end marker, which carries the MEK_END bit, does not
        // match a start tag. The result points into v and is valid only while v lives unchanged;
        // it is null when the tag is absent.
        for (size_t i = nFrom; i < v.size(); ++i)
            if (v[i].nTag == nTag)
                return &v[i];
        return nullptr;
    }

    TEST(ModelMEKRoundTrip, fixture_reads_back_equal_and_rewrites_identical_bytes)
    {
        CYOLTModelMEK sWritten;
        BuildFixtureScene(sWritten);
        const std::string sPath = TempPath("roundtrip.mek");
        ASSERT_EQ(sWritten.SaveMEK(sPath.c_str(), "key=value\n", "history"), 0);

        CYOLTModelMEK sRead;
        ASSERT_EQ(sRead.ReadFromFile(sPath.c_str()), 0);
        // This checks the values; the second save below checks the bytes, which also catches a
        // change in block order or in data that the comparison does not look at.
        ExpectScenesEqual(sWritten, sRead);
        ASSERT_NE(sRead.psFrameCache, nullptr);
        EXPECT_EQ(sRead.psFrameCache->fCurrentFrame, 0.0f);

        const std::string sPath2 = TempPath("roundtrip2.mek");
        // The options and history must be the same texts as in the first save, because they are
        // stored in the file and would otherwise make the bytes differ.
        ASSERT_EQ(sRead.SaveMEK(sPath2.c_str(), "key=value\n", "history"), 0);
        const std::vector<unsigned char> v1 = ReadBytes(sPath), v2 = ReadBytes(sPath2);
        // Two empty vectors compare equal, so without this check two unreadable files would pass.
        ASSERT_FALSE(v1.empty());
        EXPECT_EQ(v1, v2);
    }

    TEST(ModelMEKRoundTrip, file_registered_in_memory_reads_like_the_disk_file)
    {
        const std::vector<unsigned char> vBytes = SaveFixture("memory.mek");
        // The registered name has no folder and is then opened through ReadFromFile, the same call
        // that reads from disk. The three reads thus start from the same bytes and differ only in
        // where the bytes come from.
        CYOLTMemoryFileSystem::RegisterMemoryFile("mek_test_registered.mek", vBytes.data(), uint32_t(vBytes.size()),
                                                  true);
        CYOLTModelMEK sDisk, sMemory, sBuffer;
        ASSERT_EQ(sDisk.ReadFromFile(TempPath("memory.mek").c_str()), 0);
        ASSERT_EQ(sMemory.ReadFromFile("mek_test_registered.mek"), 0);
        ASSERT_EQ(sBuffer.ReadFromMemory(vBytes.data(), vBytes.size()), 0);
        ExpectScenesEqual(sDisk, sMemory);
        ExpectScenesEqual(sDisk, sBuffer);
    }

    TEST(ModelMEKWriter, file_starts_with_version_then_scene_when_texts_are_empty)
    {
        // Empty options and null history both lead to no block at all, so the scene follows the
        // version directly.
        const std::vector<unsigned char> v = SaveFixture("golden.mek", "", nullptr);
        // Each block starts with a 4-byte tag and a 4-byte length, low byte first. E8 03 00 00 is
        // tag 1000, and length 0B is 11: the ten characters of the version text plus its 0. The
        // end marker repeats the tag with the top bit set and length 0. Tag 1001 then opens the
        // scene, also with length 0, which makes 35 bytes in all.
        const unsigned char abHead[] = {0xE8, 0x03, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 'A',  'B',  '.',  'M',
                                        'E',  'K',  '.',  '2',  '.',  '0',  0x00, 0xE8, 0x03, 0x00, 0x80, 0x00,
                                        0x00, 0x00, 0x00, 0xE9, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        ASSERT_GE(v.size(), sizeof(abHead));
        EXPECT_TRUE(std::equal(abHead, abHead + sizeof(abHead), v.begin()));
        // The scene's end marker, tag 1001 with the top bit set and length 0, must be the last
        // eight bytes: nothing may follow the scene.
        const unsigned char abTail[] = {0xE9, 0x03, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
        EXPECT_TRUE(std::equal(abTail, abTail + 8, v.end() - 8));
    }

    TEST(ModelMEKWriter, options_and_history_blocks_carry_their_terminator)
    {
        const std::vector<unsigned char> v = SaveFixture("texts.mek", "a=1", "hist");
        const std::vector<SFlatBlock> vBlocks = FlattenBlocks(v);
        ASSERT_GE(vBlocks.size(), 6u);
        // Start and end markers are separate entries in the flat list. The version takes 0 and 1,
        // so options start at 2, history at 4 and the scene at 6.
        EXPECT_EQ(vBlocks[2].nTag, MEK_OPTIONS);
        EXPECT_EQ(vBlocks[2].nLength, 4u);
        // Four bytes are compared, so the literal's terminating 0 is checked together with "a=1".
        // The lengths follow the same rule: 3 + 1 = 4 here and 4 + 1 = 5 for "hist".
        EXPECT_EQ(memcmp(&v[vBlocks[2].nPayload], "a=1", 4), 0);
        EXPECT_EQ(vBlocks[4].nTag, MEK_HISTORY);
        EXPECT_EQ(vBlocks[4].nLength, 5u);
        EXPECT_EQ(vBlocks[6].nTag, MEK_SCENE);
    }

    TEST(ModelMEKWriter, containers_hold_the_blocks_of_their_kind)
    {
        const std::vector<SFlatBlock> v = FlattenBlocks(SaveFixture("layout.mek"));
        std::vector<std::vector<uint32_t>> vLights, vMaterials, vMeshes, vCameras;
        // One pass in file order, so index 0 of each list is the first block of that kind in the
        // file. The exact comparison skips end markers.
        for (size_t i = 0; i < v.size(); ++i)
        {
            if (v[i].nTag == MEK_LIGHT)
                vLights.push_back(TagsBetween(v, i));
            if (v[i].nTag == MEK_MATERIAL)
                vMaterials.push_back(TagsBetween(v, i));
            if (v[i].nTag == MEK_CAMERA)
                vCameras.push_back(TagsBetween(v, i));
            if (v[i].nTag == MEK_MESH)
                vMeshes.push_back(TagsBetween(v, i));
        }
        using V = std::vector<uint32_t>;
        ASSERT_EQ(vLights.size(), 3u);
        // The parentheses around V{...} are needed: without them the preprocessor would split the
        // macro's arguments at the commas in the braces.
        EXPECT_EQ(vLights[0], (V{7000, 7001, 7002, 7003, 7004, 7005}));             // point
        EXPECT_EQ(vLights[1], (V{7000, 7001, 7002}));                               // directional
        EXPECT_EQ(vLights[2], (V{7000, 7001, 7002, 7003, 7004, 7005, 7006, 7007})); // spot

        ASSERT_EQ(vCameras.size(), 2u);
        EXPECT_EQ(vCameras[0], (V{8000, 8001, 8002, 8003, 8004}));
        // The second camera has no 8004 block, so that block is written only when a camera needs
        // it, unlike the four before it.
        EXPECT_EQ(vCameras[1], (V{8000, 8001, 8002, 8003}));

        ASSERT_EQ(vMaterials.size(), 2u);
        // The lists pin the order of writing, which is not numeric: 3026 comes first and 3009 to
        // 3017 come before 3002. The second material lacks 3000, 3007 and 3008. Moving a block in
        // the writer fails this test even if the reader accepts any order.
        EXPECT_EQ(vMaterials[0], (V{3026, 3000, 3001, 3009, 3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3002, 3003,
                                    3004, 3005, 3006, 3007, 3008, 3018, 3019, 3020, 3021, 3022, 3023, 3024, 3025}));
        // No name and no effect texts: their blocks are left out.
        EXPECT_EQ(vMaterials[1], (V{3026, 3001, 3009, 3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3002,
                                    3003, 3004, 3005, 3006, 3018, 3019, 3020, 3021, 3022, 3023, 3024, 3025}));

        ASSERT_EQ(vMeshes.size(), 2u);
        const V vChannel = {9000, 9001, 9002, 9003};
        // Builds the expected flat list: the mesh's own tags, five channels, one 6010 channel per
        // set, then three more channels. Each channel adds its tag and the four of vChannel. The
        // first mesh gives 10 + (5 + 2 + 3) * 5 = 60 tags, the second 7 + (5 + 1 + 3) * 5 = 52.
        auto meshTags = [&](const V &vHead, size_t nSets)
        {
            V vTags = vHead;
            for (uint32_t nTag : {6003u, 6006u, 6007u, 6008u, 6009u})
            {
                vTags.push_back(nTag);
                vTags.insert(vTags.end(), vChannel.begin(), vChannel.end());
            }
            for (size_t i = 0; i < nSets; ++i)
            {
                vTags.push_back(6010);
                vTags.insert(vTags.end(), vChannel.begin(), vChannel.end());
            }
            for (uint32_t nTag : {6011u, 6012u, 6013u})
            {
                vTags.push_back(nTag);
                vTags.insert(vTags.end(), vChannel.begin(), vChannel.end());
            }
            return vTags;
        };
        EXPECT_EQ(vMeshes[0], meshTags({6000, 6001, 6002, 6004, 6005, 6018, 6019, 6015, 6016, 6017}, 2));
        // Unskinned and interleaved: 6018 and 6019 only; every channel holds its offset, absent ones too.
        EXPECT_EQ(vMeshes[1], meshTags({6000, 6001, 6002, 6005, 6014, 6018, 6019}, 1));
    }

    // With ten vertices the expected length is ten times the stride: 4 bytes * 1 * 4 components
    // gives 40, but floats give 4 * 3 * 10 = 120, and shorts 2 * 2 * 10 = 40.
    TEST(ModelMEKWriter, separate_channel_data_size_follows_type_and_stride)
    {
        struct
        {
            EYOLTDataType eType;
            uint32_t nComponents;
            uint32_t nExpectedBytes;
        } aCases[] = {
            {EYOLTDataTypeUnsignedByte, 4, 40},
            {EYOLTDataTypeFloat, 3, 120},
            {EYOLTDataTypeShort, 2, 40},
        };
        for (const auto &c : aCases)
        {
            CYOLTModelMEK m;
            m.nMeshes = 1;
            SafeAlloc(m.psMeshes, 1);
            SMEKMesh &s = m.psMeshes[0];
            s.nVertices = 10;
            s.sPosition.eDataType = c.eType;
            s.sPosition.nComponents = c.nComponents;
            // The stride is derived from the type and component count, so both must be set first,
            // and the allocation below depends on it.
            s.sPosition.nByteStride = YOLTModelMEKDataStride(s.sPosition);
            SafeAlloc(s.sPosition.pData, size_t(s.sPosition.nByteStride) * 10);
            // The scenes built by hand in these tests are filled completely before InitImpl, and
            // InitImpl must succeed before the save.
            ASSERT_EQ(m.InitImpl(), 0);
            const std::string sPath = TempPath("sizes.mek");
            ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
            const std::vector<SFlatBlock> v = FlattenBlocks(ReadBytes(sPath));
            const SFlatBlock *pPos = Find(v, MEK_MESH_POSITION);
            ASSERT_NE(pPos, nullptr);
            // Other channels hold data blocks with the same tag, so the search starts at the
            // position block. The pointer difference turns pPos back into an index into v.
            const SFlatBlock *pData = Find(v, MEK_DATA_DATA, size_t(pPos - v.data()));
            ASSERT_NE(pData, nullptr);
            EXPECT_EQ(pData->nLength, c.nExpectedBytes) << YOLTModelMEKDataTypeName(c.eType);
        }
    }

    TEST(ModelMEKWriter, values_are_little_endian_in_channels_and_interleaved_block)
    {
        CYOLTModelMEK m;
        m.nMeshes = 1;
        SafeAlloc(m.psMeshes, 1);
        SMEKMesh &s = m.psMeshes[0];
        s.nVertices = 1;
        s.sPosition = {EYOLTDataTypeInt, 1, 4, nullptr};
        s.sNormal = {EYOLTDataTypeShort, 1, 2, nullptr};
        SafeAlloc(s.sPosition.pData, 4);
        SafeAlloc(s.sNormal.pData, 2);
        // The bytes within each number all differ, so any swap shows. The values are copied in the
        // machine's own byte order, while the file must hold them low byte first.
        const uint32_t n = 0x11223344;
        const uint16_t w = 0x5566;
        memcpy(s.sPosition.pData, &n, 4);
        memcpy(s.sNormal.pData, &w, 2);
        // Merges the two channels into one block. With one vertex it is 4 + 2 = 6 bytes: the
        // normal follows the position directly, with no padding.
        YOLTModelMEKToggleInterleaved(s);
        ASSERT_EQ(m.InitImpl(), 0);
        const std::string sPath = TempPath("le.mek");
        ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
        const std::vector<unsigned char> vBytes = ReadBytes(sPath);
        const std::vector<SFlatBlock> v = FlattenBlocks(vBytes);
        const SFlatBlock *p = Find(v, MEK_MESH_INTERLEAVED);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->nLength, 6u);
        const unsigned char abExpected[] = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55};
        // nPayload is an offset into the file's bytes, not into the block list, which is why
        // vBytes is kept in a variable here.
        EXPECT_TRUE(std::equal(abExpected, abExpected + 6, vBytes.begin() + long(p->nPayload)));
    }

    TEST(ModelMEKWriter, interleaved_block_length_counts_every_channel_without_positions)
    {
        CYOLTModelMEK m;
        m.nMeshes = 1;
        SafeAlloc(m.psMeshes, 1);
        SMEKMesh &s = m.psMeshes[0];
        s.nVertices = 3;
        // Only the normals have data. The interleaved length must come out as 3 vertices * 12
        // bytes = 36, which a length based on the positions would miss.
        s.sNormal = {EYOLTDataTypeFloat, 3, 12, nullptr};
        SafeAlloc(s.sNormal.pData, 36);
        YOLTModelMEKToggleInterleaved(s);
        ASSERT_EQ(m.InitImpl(), 0);
        const std::string sPath = TempPath("nopos.mek");
        ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
        const std::vector<SFlatBlock> v = FlattenBlocks(ReadBytes(sPath));
        const SFlatBlock *p = Find(v, MEK_MESH_INTERLEAVED);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nLength, 36u);
        CYOLTModelMEK sRead;
        EXPECT_EQ(sRead.ReadFromFile(sPath.c_str()), 0);
    }

    TEST(ModelMEKWriter, failed_save_leaves_no_file_behind)
    {
        CYOLTModelMEK m;
        BuildFixtureScene(m);
        // The folder does not exist, so this save cannot create any file there.
        EXPECT_EQ(m.SaveMEK("/nonexistent-dir/x.mek", nullptr, nullptr), 1);
        // The target is a directory: the rename fails and the temporary file is removed.
        const std::string sDir = TempPath("target_is_dir");
        // mkdir fails when the name is already taken, so the test needs a name that is still
        // unused under TempPath.
        ASSERT_EQ(mkdir(sDir.c_str(), 0777), 0);
        EXPECT_EQ(m.SaveMEK(sDir.c_str(), nullptr, nullptr), 1);
        // The temporary file would lie beside the target, not inside it, so the check lists the
        // parent folder.
        ExpectNoTemporaryLeft(sDir);
    }

    TEST(ModelMEKWriter, failed_write_keeps_the_existing_file)
    {
        const std::string sPath = TempPath("keep.mek");
        ASSERT_TRUE(WriteText(sPath, "original"));

        CYOLTModelMEK m;
        BuildFixtureScene(m);
        // Files may grow to 1000 bytes only: the write of the 6.7 KB model fails.
        rlimit sOld;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &sOld), 0);
        rlimit sSmall = sOld;
        // Only the soft limit is lowered. A process may raise it again up to the hard limit,
        // whereas lowering the hard limit could not be undone without privileges.
        sSmall.rlim_cur = 1000;
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
        // error that SaveMEK can report.
        void (*pOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &sSmall), 0);
        const int nResult = m.SaveMEK(sPath.c_str(), nullptr, nullptr);
        // The limit holds for the whole process, so it is lifted before any check runs, and
        // nResult carries the outcome past this point.
        setrlimit(RLIMIT_FSIZE, &sOld);
        signal(SIGXFSZ, pOldHandler);

        EXPECT_EQ(nResult, 1);
        const std::vector<unsigned char> v = ReadBytes(sPath);
        // The old text must still be complete: a save that wrote straight into the target would
        // have cut it off before failing.
        EXPECT_EQ(std::string(v.begin(), v.end()), "original");
        ExpectNoTemporaryLeft(sPath);
    }

    TEST(ModelMEKWriter, save_replaces_an_existing_file)
    {
        const std::string sPath = TempPath("replace.mek");
        ASSERT_TRUE(WriteText(sPath, "old content that is longer than nothing"));
        CYOLTModelMEK m;
        BuildFixtureScene(m);
        ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
        CYOLTModelMEK sRead;
        ASSERT_EQ(sRead.ReadFromFile(sPath.c_str()), 0);
        ExpectScenesEqual(m, sRead);
    }

    TEST(ModelMEKReader, options_and_history_extraction)
    {
        const std::string sOptions = "exportNormals=1\nexportTangents=0\nx=12345"; // 40 bytes with its 0
        const std::vector<unsigned char> v = SaveFixture("options.mek", sOptions.c_str(), "the history");
        {
            // The buffer is shorter than the options, so exactly five bytes, "expor", are expected
            // with no terminating 0. The string below is therefore built with an explicit length.
            char ab[5] = {'x', 'x', 'x', 'x', 'x'};
            CYOLTModelMEK m;
            ASSERT_EQ(m.ReadFromMemory(v.data(), v.size(), ab, sizeof(ab)), 0);
            EXPECT_EQ(std::string(ab, 5), sOptions.substr(0, 5));
            // When a text buffer is passed, the read extracts the texts and leaves the scene
            // empty, yet it returns 0 and psFrameCache is set.
            EXPECT_EQ(m.nNodes, 0u);
            EXPECT_NE(m.psFrameCache, nullptr);
        }
        {
            char abOptions[100] = {}, abHistory[100] = {};
            CYOLTModelMEK m;
            ASSERT_EQ(m.ReadFromMemory(v.data(), v.size(), abOptions, sizeof(abOptions), abHistory, sizeof(abHistory)),
                      0);
            // The buffer is larger than the text, so here the terminator fits and the string can
            // be built without a length.
            EXPECT_EQ(std::string(abOptions), sOptions);
            EXPECT_EQ(std::string(abHistory), "the history");
        }
        {
            // No options block: the read fails at the scene's end marker.
            const std::vector<unsigned char> vNone = SaveFixture("nooptions.mek", nullptr, nullptr);
            char ab[16] = {};
            CYOLTModelMEK m;
            EXPECT_EQ(m.ReadFromMemory(vNone.data(), vNone.size(), ab, sizeof(ab)), 1);
        }
    }

    TEST(ModelMEKReader, fixed_point_scene_reads_back_as_float_with_flag_cleared)
    {
        CYOLTModelMEK m;
        BuildFixtureScene(m);
        CYOLTModelMEK sFloat;
        // A second, untouched scene is needed for comparison because the toggle below converts m
        // in place.
        BuildFixtureScene(sFloat);
        YOLTModelMEKToggleFixedPoint(m);
        ASSERT_EQ(m.dwSceneFlags, MEK_SCENE_FIXED_POINT);
        const std::string sPath = TempPath("fixed.mek");
        ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
        CYOLTModelMEK sRead;
        ASSERT_EQ(sRead.ReadFromFile(sPath.c_str()), 0);
        // The reader converts the values to float, so the flag has to be cleared as well; left
        // set, it would describe float data as fixed point.
        EXPECT_EQ(sRead.dwSceneFlags, 0u);
        EXPECT_NEAR(sRead.psCameras[0].fFarPlane, 1000.0f, 1.0f / 65536);
        // The tolerance is one step of 1/65536. A value such as 0.8 lies between two steps, since
        // 0.8 * 65536 = 52428.8, so it comes back rounded to a neighbour rather than exact.
        EXPECT_NEAR(sRead.psCameras[0].pfFovKeys[3], 0.8f, 1.0f / 65536);
        EXPECT_NEAR(sRead.psNodes[0].pfPositionKeys[5], sFloat.psNodes[0].pfPositionKeys[5], 1.0f / 65536);
        EXPECT_NEAR(sRead.psMaterials[0].fShininess, 32.0f, 1.0f / 65536);
        EXPECT_NEAR(sRead.afAmbientColour[2], 0.6f, 1.0f / 65536);
    }

    TEST(ModelMEKReader, every_truncation_of_the_fixture_fails_cleanly)
    {
        const std::vector<unsigned char> v = SaveFixture("truncate.mek");
        // Tries each proper prefix, from no bytes to one byte short. The full length is left out
        // because that file is valid.
        for (size_t n = 0; n < v.size(); ++n)
        {
            CYOLTModelMEK m;
            ASSERT_EQ(m.ReadFromMemory(v.data(), n), 1) << "length " << n;
            // A failed read must leave no partly filled scene behind, even when the cut comes
            // after nodes or meshes were already read.
            EXPECT_EQ(m.psFrameCache, nullptr);
            EXPECT_EQ(m.psNodes, nullptr);
            EXPECT_EQ(m.psMeshes, nullptr);
        }
    }

    // Exercises a model that the reader accepted: every query and a write and re-read.
    void UseModel(CYOLTModelMEK &m)
    {
        yol_test::QueryEveryFrame(m);
        const std::string sPath = TempPath("reused.mek");
        // An ASSERT in this helper leaves only the helper; the failure is recorded and the calling
        // loop goes on with its next round.
        ASSERT_EQ(m.SaveMEK(sPath.c_str(), nullptr, nullptr), 0);
        CYOLTModelMEK sAgain;
        ASSERT_EQ(sAgain.ReadFromFile(sPath.c_str()), 0);
        // The toggles change mesh data in place, so they run on the re-read copy. Interleaving is
        // toggled twice, to go through both directions of the conversion, whatever layout the mesh
        // had.
        for (uint32_t i = 0; i < sAgain.nMeshes; ++i)
        {
            YOLTModelMEKToggleInterleaved(sAgain.psMeshes[i]);
            YOLTModelMEKToggleInterleaved(sAgain.psMeshes[i]);
            YOLTModelMEKToggleStrips(sAgain.psMeshes[i]);
        }
    }

    TEST(ModelMEKReader, seeded_random_corruptions_are_rejected_or_read_soundly)
    {
        const std::vector<unsigned char> vGood = SaveFixture("corrupt.mek");
        // The seed is fixed and the C++ standard defines the sequence of mt19937, so a failing
        // round can be repeated. Plain remainders are used below because the standard
        // distributions may give different results between libraries.
        std::mt19937 rng(12345);
        int nAccepted = 0;
        for (int nRound = 0; nRound < 3000; ++nRound)
        {
            std::vector<unsigned char> v = vGood;
            const int nEdits = 1 + int(rng() % 4);
            for (int e = 0; e < nEdits; ++e)
            {
                // The size is read again for each edit, since an earlier edit may have removed
                // bytes.
                const size_t nPos = rng() % v.size();
                switch (rng() % 4)
                {
                    case 0: v[nPos] ^= static_cast<unsigned char>(1u << (rng() % 8)); break;
                    case 1: v[nPos] = static_cast<unsigned char>(rng()); break;
                    // Rounds the position down to a multiple of 4, for example 27 to 24, which
                    // stays in range, and stores a value from 0 to 7 there.
                    case 2: v[nPos & ~size_t(3)] = static_cast<unsigned char>(rng() % 8); break; // small numbers
                    default:
                        // Removes one to eight bytes, cut off at the end of the data: with 100
                        // bytes, position 98 and a remainder of 5, the end is min(100, 104) = 100
                        // and two bytes go. All later bytes move forward, so the lengths before
                        // them no longer fit.
                        v.erase(v.begin() + long(nPos), v.begin() + long(std::min(v.size(), nPos + 1 + rng() % 8)));
                }
                // Keeps at least one byte, because the next edit takes a remainder by v.size(),
                // which must not be 0.
                if (v.empty())
                    v.push_back(0);
            }
            CYOLTModelMEK m;
            // Both outcomes are allowed. An accepted model must survive full use and a save, and a
            // rejected one must be left without a frame cache.
            if (m.ReadFromMemory(v.data(), v.size()) == 0)
            {
                ++nAccepted;
                UseModel(m);
            }
            else
            {
                EXPECT_EQ(m.psFrameCache, nullptr);
            }
        }
        // Flips inside float payloads keep the file valid, so some are accepted.
        EXPECT_GT(nAccepted, 0);
    }

} // namespace
