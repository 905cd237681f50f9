// Model file reader against small hand-made files: every malformed form fails
// with nothing left behind; the tolerated forms read as the format says.
#include "YOLTModelMEK.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

    // Builds the bytes of a model file in memory. A block is a marker, its payload and an end
    // marker; a container has length 0 and holds further blocks before its end marker. Methods
    // append at the end and return the object, so the order of the chained calls is the order in
    // the file. Nothing is checked, which lets tests write broken files.
    class CMekBytes
    {
    public:
        // Writes the lowest byte first by shifting, so the result does not depend on the machine.
        // The tag 9003 is 0x232B and comes out as 2B 23 00 00.
        CMekBytes &Raw32(uint32_t n)
        {
            for (int i = 0; i < 4; ++i)
                m_v.push_back(static_cast<unsigned char>(n >> (8 * i)));
            return *this;
        }
        // A marker is 8 bytes, tag then length. The length counts only the payload, neither this
        // marker nor the end marker.
        CMekBytes &Marker(uint32_t nTag, uint32_t nLength) { return Raw32(nTag).Raw32(nLength); }
        CMekBytes &Begin(uint32_t nTag) { return Marker(nTag, 0); }
        // The end marker repeats the tag with the MEK_END bit set and carries no payload.
        CMekBytes &End(uint32_t nTag) { return Marker(nTag | MEK_END, 0); }
        // Adds no padding, so a payload of odd length leaves the markers after it unaligned.
        CMekBytes &Data(uint32_t nTag, const void *p, uint32_t nBytes)
        {
            Marker(nTag, nBytes);
            m_v.insert(m_v.end(), static_cast<const unsigned char *>(p),
                       static_cast<const unsigned char *>(p) + nBytes);
            return End(nTag);
        }
        // The length includes the terminating zero. Text without one has to be written through
        // Data.
        CMekBytes &Text(uint32_t nTag, const char *psz) { return Data(nTag, psz, uint32_t(strlen(psz) + 1)); }
        CMekBytes &U32(uint32_t nTag, uint32_t n) { return Marker(nTag, 4).Raw32(n).End(nTag); }
        CMekBytes &U32s(uint32_t nTag, std::vector<uint32_t> v)
        {
            Marker(nTag, uint32_t(v.size() * 4));
            for (uint32_t n : v)
                Raw32(n);
            return End(nTag);
        }
        // Copies the bit patterns into integers so that floats take the same byte order as other
        // words.
        CMekBytes &Floats(uint32_t nTag, std::vector<float> v)
        {
            std::vector<uint32_t> vBits(v.size());
            memcpy(vBits.data(), v.data(), v.size() * 4);
            return U32s(nTag, vBits);
        }
        // Type, component count and stride come before the data. With no bytes given the data
        // block is left out altogether. The stride is written as passed, even where it disagrees
        // with the type or the data, so callers can describe impossible channels.
        CMekBytes &Channel(uint32_t nTag, EYOLTDataType eType, uint32_t nComponents, uint32_t nStride,
                           const std::vector<unsigned char> &vData)
        {
            Begin(nTag).U32(MEK_DATA_TYPE, eType).U32(MEK_DATA_COMPONENTS, nComponents).U32(MEK_DATA_STRIDE, nStride);
            if (!vData.empty())
                Data(MEK_DATA_DATA, vData.data(), uint32_t(vData.size()));
            return End(nTag);
        }
        // The reference points into the builder and is valid only as long as the builder lives and
        // is not appended to.
        const std::vector<unsigned char> &Bytes() const { return m_v; }

    private:
        std::vector<unsigned char> m_v;
    };

    using Hook = std::function<void(CMekBytes &)>;

    // One mesh of one triangle on one node; the hooks add or replace blocks.
    struct SMini
    {
        // The length 11 is ten characters and the terminator; the explicit count keeps the zero in
        // the string. An empty string makes Build leave out the version block.
        std::string sVersion = std::string("AB.MEK.2.0", 11);
        uint32_t nFrames = 0;
        // This is only the number announced in the scene header. Build writes one mesh container
        // whatever it says.
        uint32_t nMeshes = 1;
        // Also just the announced number. The node containers actually written follow vParents, so
        // the two can be made to disagree.
        uint32_t nNodes = 1;
        uint32_t nMaterials = 0;
        uint32_t nVertices = 3;
        uint32_t nFaces = 1;
        std::vector<uint16_t> vIndices = {0, 1, 2};
        // Three vertices of three floats take 3 * 12 = 36 bytes. Both 24 and 48 are refused: the
        // data must fit the vertex count exactly, not merely be long enough.
        uint32_t nPositionBytes = 36;
        // One node is written per entry, and a negative entry marks a root.
        std::vector<int32_t> vParents = {-1};
        // Applies to node 0 alone; further nodes are written with -1 and so name no mesh.
        int32_t nObject = 0;
        // Written to each node, where -1 means that it has no material.
        int32_t nMaterial = -1;
        // In file order: top runs between the version and the scene, scene after the counts and
        // materials, meshHead before the index channel, meshTail after the position channel, node
        // inside node 0, and tail after the scene's end. The choice of hook matters because the
        // reader is sensitive to order.
        Hook top, scene, meshHead, meshTail, node, tail;
    };

    // Writes the file in the order the hooks rely on: version, counts, materials, mesh, nodes.
    // Values from SMini are copied as they are, so a contradiction set up by a test reaches the
    // reader unchanged.
    std::vector<unsigned char> Build(const SMini &s)
    {
        CMekBytes b;
        if (!s.sVersion.empty())
            b.Data(MEK_VERSION, s.sVersion.data(), uint32_t(s.sVersion.size()));
        if (s.top)
            s.top(b);
        b.Begin(MEK_SCENE)
            .U32(MEK_SCENE_CAMERA_COUNT, 0)
            .U32(MEK_SCENE_LIGHT_COUNT, 0)
            .U32(MEK_SCENE_MESH_COUNT, s.nMeshes)
            .U32(MEK_SCENE_NODE_COUNT, s.nNodes)
            .U32(MEK_SCENE_MESH_NODE_COUNT, 1)
            .U32(MEK_SCENE_TEXTURE_COUNT, 0)
            .U32(MEK_SCENE_MATERIAL_COUNT, s.nMaterials)
            .U32(MEK_SCENE_FRAMES, s.nFrames);
        // The number of material containers matches the announced count, so a test that raises
        // nMaterials still gets a sound file.
        for (uint32_t i = 0; i < s.nMaterials; ++i)
            b.Begin(MEK_MATERIAL).Text(MEK_MAT_NAME, "m").End(MEK_MATERIAL);
        if (s.scene)
            s.scene(b);
        b.Begin(MEK_MESH).U32(MEK_MESH_VERTICES, s.nVertices).U32(MEK_MESH_FACES, s.nFaces);
        if (s.meshHead)
            s.meshHead(b);
        // Indices are split into bytes by hand, low byte first, to match Raw32 on any machine.
        std::vector<unsigned char> vIdx(s.vIndices.size() * 2);
        for (size_t i = 0; i < s.vIndices.size(); ++i)
        {
            vIdx[2 * i] = static_cast<unsigned char>(s.vIndices[i]);
            vIdx[2 * i + 1] = static_cast<unsigned char>(s.vIndices[i] >> 8);
        }
        b.Channel(MEK_MESH_INDICES, EYOLTDataTypeUnsignedShort, 1, 2, vIdx);
        // All vertices lie at the origin, since the tests look at lengths and counts rather than
        // positions.
        b.Channel(MEK_MESH_POSITION, EYOLTDataTypeFloat, 3, 12, std::vector<unsigned char>(s.nPositionBytes, 0));
        if (s.meshTail)
            s.meshTail(b);
        b.End(MEK_MESH);
        for (size_t i = 0; i < s.vParents.size(); ++i)
        {
            // The -1 becomes 0xFFFFFFFF in the file, the same 32 bits as the signed value.
            b.Begin(MEK_NODE).U32(MEK_NODE_OBJECT, uint32_t(i == 0 ? s.nObject : -1));
            b.U32(MEK_NODE_MATERIAL, uint32_t(s.nMaterial)).U32(MEK_NODE_PARENT, uint32_t(s.vParents[i]));
            if (i == 0 && s.node)
                s.node(b);
            b.End(MEK_NODE);
        }
        b.End(MEK_SCENE);
        if (s.tail)
            s.tail(b);
        return b.Bytes();
    }

    // Returns the reader's result, 0 for success and 1 for failure. The bytes are gone when this
    // returns, so the tests that look into m afterwards also rely on the model holding its own
    // data.
    int Read(const SMini &s, CYOLTModelMEK &m)
    {
        const std::vector<unsigned char> v = Build(s);
        return m.ReadFromMemory(v.data(), v.size());
    }

    // A row describes how to change a sound file and what the reader must then return.
    struct SCase
    {
        const char *pszName;
        std::function<void(SMini &)> modify;
        int nExpected;
    };

    // Rows come in contrasting pairs where possible, a refused form next to a similar accepted
    // one, so that a reader which refuses too much fails as surely as one which accepts too much.
    TEST(ModelMEKReader, malformed_files_fail_and_tolerated_forms_read)
    {
        const SCase aCases[] = {
            {"valid baseline", [](SMini &) {}, 0},
            {"version block of length 12", [](SMini &s) { s.sVersion.push_back('\0'); }, 1},
            {"other version text", [](SMini &s) { s.sVersion = std::string("AB.MEK.1.0", 11); }, 1},
            {"no version block", [](SMini &s) { s.sVersion.clear(); }, 1},
            {"block length past the end", [](SMini &s) { s.meshTail = [](CMekBytes &b) { b.Marker(7777, 100000); }; },
             1},
            {"index beyond the vertices",
             [](SMini &s) {
                 // With three vertices the highest valid index is 2.
                 s.vIndices = {0, 1, 3};
             },
             1},
            {"index list shorter than the faces",
             [](SMini &s) {
                 // One face needs three indices.
                 s.vIndices = {0, 1};
             },
             1},
            {"position data shorter than the vertices", [](SMini &s) { s.nPositionBytes = 24; }, 1},
            {"position data longer than the vertices", [](SMini &s) { s.nPositionBytes = 48; }, 1},
            {"node count beyond the remaining bytes", [](SMini &s) { s.nNodes = 100000; }, 1},
            {"fewer node containers than the count", [](SMini &s) { s.nNodes = 2; }, 1},
            {"more mesh containers than the count",
             [](SMini &s) { s.scene = [](CMekBytes &b) { b.Begin(MEK_MESH).End(MEK_MESH); }; }, 1},
            {"repeated count block", [](SMini &s) { s.scene = [](CMekBytes &b) { b.U32(MEK_SCENE_FRAMES, 0); }; }, 1},
            {"repeated vertex count", [](SMini &s) { s.meshHead = [](CMekBytes &b) { b.U32(MEK_MESH_VERTICES, 3); }; },
             1},
            {"second interleaved block",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b)
                 {
                     // The 36 bytes match three vertices of 12 bytes each, so the size gives no
                     // cause for refusal; the repetition does.
                     const unsigned char ab[36] = {};
                     b.Data(MEK_MESH_INTERLEAVED, ab, 36).Data(MEK_MESH_INTERLEAVED, ab, 36);
                 };
             },
             1},
            {"interleaved block after a vertex channel",
             [](SMini &s)
             {
                 // Using meshTail puts the block after the position channel, which has by then
                 // brought its own data.
                 s.meshTail = [](CMekBytes &b)
                 {
                     const unsigned char ab[36] = {};
                     b.Data(MEK_MESH_INTERLEAVED, ab, 36);
                 };
             },
             1},
            {"two texture sets for a count of three",
             [](SMini &s)
             {
                 // Announces three sets while only two channels follow, so the missing one must be
                 // noticed when the mesh ends.
                 s.meshHead = [](CMekBytes &b) { b.U32(MEK_MESH_UVW_SETS, 3); };
                 s.meshTail = [](CMekBytes &b)
                 {
                     // The 24 bytes are three vertices of two floats, so each set is sound in
                     // itself.
                     b.Channel(MEK_MESH_TEXCOORDS, EYOLTDataTypeFloat, 2, 8, std::vector<unsigned char>(24));
                     b.Channel(MEK_MESH_TEXCOORDS, EYOLTDataTypeFloat, 2, 8, std::vector<unsigned char>(24));
                 };
             },
             1},
            {"two texture sets for a count of two",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b) { b.U32(MEK_MESH_UVW_SETS, 2); };
                 s.meshTail = [](CMekBytes &b)
                 {
                     b.Channel(MEK_MESH_TEXCOORDS, EYOLTDataTypeFloat, 2, 8, std::vector<unsigned char>(24));
                     // Sets of one mesh may differ in type. Two shorts per vertex give a stride of
                     // 4 and 12 bytes in total.
                     b.Channel(MEK_MESH_TEXCOORDS, EYOLTDataTypeShort, 2, 4, std::vector<unsigned char>(12));
                 };
             },
             0},
            {"texture set before its count",
             [](SMini &s)
             {
                 // No set count is written in this file, so the channel arrives without having
                 // been announced.
                 s.meshTail = [](CMekBytes &b)
                 { b.Channel(MEK_MESH_TEXCOORDS, EYOLTDataTypeFloat, 2, 8, std::vector<unsigned char>(24)); };
             },
             1},
            {"packed colour with four components",
             [](SMini &s)
             {
                 // The 48 bytes agree with three vertices of stride 16, which leaves the component
                 // count as the fault. A packed colour is one component, as its four values share
                 // a word.
                 s.meshTail = [](CMekBytes &b)
                 { b.Channel(MEK_MESH_COLOUR, EYOLTDataTypeRGBA, 4, 16, std::vector<unsigned char>(48)); };
             },
             1},
            {"channel of an unknown data type",
             [](SMini &s)
             {
                 // Type 15 is one past the last known type. Stride and length agree with each
                 // other, so only the type can cause the refusal.
                 s.meshTail = [](CMekBytes &b)
                 { b.Channel(MEK_MESH_COLOUR, EYOLTDataType(15), 1, 4, std::vector<unsigned char>(12)); };
             },
             1},
            {"strips that do not cover the faces",
             [](SMini &s)
             {
                 // Four indices are right for a strip of two triangles, but the mesh has one face.
                 // The strip lengths must add up to the face count.
                 s.vIndices = {0, 1, 2, 1};
                 s.meshHead = [](CMekBytes &b) { b.U32s(MEK_MESH_STRIP_LENGTHS, {2}).U32(MEK_MESH_STRIP_COUNT, 1); };
             },
             1},
            {"one strip of one triangle",
             [](SMini &s)
             { s.meshHead = [](CMekBytes &b) { b.U32s(MEK_MESH_STRIP_LENGTHS, {1}).U32(MEK_MESH_STRIP_COUNT, 1); }; },
             0},
            {"bone batch tables shorter than the count",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b)
                 {
                     b.U32(MEK_MESH_BATCH_BONE_MAX, 2).U32(MEK_MESH_BATCH_COUNT, 2);
                     // Two batches with room for two bones each need a bone table of 2 * 2 = 4
                     // entries, and this one has two. The counts and offsets do have one entry per
                     // batch.
                     b.U32s(MEK_MESH_BATCH_BONES, {0, 0}).U32s(MEK_MESH_BATCH_BONE_COUNTS, {1, 1});
                     b.U32s(MEK_MESH_BATCH_OFFSETS, {0, 1});
                 };
             },
             1},
            {"bone batch naming a node that does not exist",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b)
                 {
                     b.U32(MEK_MESH_BATCH_BONE_MAX, 2).U32(MEK_MESH_BATCH_COUNT, 1);
                     // The batch uses both of its bones, and the file has only node 0, so bone 9
                     // points nowhere.
                     b.U32s(MEK_MESH_BATCH_BONES, {0, 9}).U32s(MEK_MESH_BATCH_BONE_COUNTS, {2});
                     b.U32s(MEK_MESH_BATCH_OFFSETS, {0});
                 };
             },
             1},
            {"consistent bone batch",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b)
                 {
                     b.U32(MEK_MESH_BATCH_BONE_MAX, 2).U32(MEK_MESH_BATCH_COUNT, 1);
                     // The table is filled up to the maximum of two bones although the batch uses
                     // one. Its length follows the maximum, not the number in use.
                     b.U32s(MEK_MESH_BATCH_BONES, {0, 0}).U32s(MEK_MESH_BATCH_BONE_COUNTS, {1});
                     b.U32s(MEK_MESH_BATCH_OFFSETS, {0});
                 };
             },
             0},
            {"static key array of two keys",
             [](SMini &s) { s.node = [](CMekBytes &b) {
                                // Without an animation flag a node has a single position of three
                                // floats, so six are refused even though they would make two whole
                                // keys.
                                b.Floats(MEK_NODE_POSITION_KEYS, {1, 2, 3, 4, 5, 6});
                            }; }, 1},
            {"animated keys fewer than the frames",
             [](SMini &s)
             {
                 // Three frames need 3 * 3 = 9 floats, and there are six.
                 s.nFrames = 3;
                 s.node = [](CMekBytes &b) {
                     b.U32(MEK_NODE_ANIM_FLAGS, MEK_ANIM_POSITION).Floats(MEK_NODE_POSITION_KEYS, {1, 2, 3, 4, 5, 6});
                 };
             },
             1},
            {"animated keys for every frame",
             [](SMini &s)
             {
                 // With two frames the same six floats are exactly enough.
                 s.nFrames = 2;
                 s.node = [](CMekBytes &b) {
                     b.U32(MEK_NODE_ANIM_FLAGS, MEK_ANIM_POSITION).Floats(MEK_NODE_POSITION_KEYS, {1, 2, 3, 4, 5, 6});
                 };
             },
             0},
            {"mesh node naming a missing mesh", [](SMini &s) { s.nObject = 1; }, 1},
            {"material index out of range", [](SMini &s) { s.nMaterial = 0; }, 1},
            {"material index in range",
             [](SMini &s)
             {
                 // The index that the previous row refuses becomes valid once there is a material
                 // to name.
                 s.nMaterial = 0;
                 s.nMaterials = 1;
             },
             0},
            {"unknown block in a node", [](SMini &s) { s.node = [](CMekBytes &b) { b.U32(5010, 7); }; }, 0},
            {"unknown blocks at every level",
             [](SMini &s)
             {
                 // Unknown tags are skipped outside the scene, inside it and within a mesh. The
                 // one in the mesh is a container with a block of its own, so its contents must be
                 // passed over too.
                 s.top = [](CMekBytes &b) { b.U32(4242, 1); };
                 s.scene = [](CMekBytes &b) { b.Floats(2999, {1, 2}); };
                 s.meshTail = [](CMekBytes &b) { b.Begin(6999).U32(1, 2).End(6999); };
             },
             0},
            {"fixed-size block longer than its value",
             [](SMini &s) { s.meshHead = [](CMekBytes &b) {
                                // The block has 8 bytes for a 4-byte value. The first word is the
                                // value, 0 strips, and the remaining bytes are skipped so that the
                                // next marker is found in the right place.
                                b.U32s(MEK_MESH_STRIP_COUNT, {0, 99});
                            }; }, 0},
            {"fixed-size block shorter than its value",
             [](SMini &s)
             {
                 s.meshHead = [](CMekBytes &b)
                 {
                     // Two bytes cannot fill the 4-byte count, so unlike the longer block this one
                     // is refused.
                     const unsigned char ab[2] = {};
                     b.Data(MEK_MESH_STRIP_COUNT, ab, 2);
                 };
             },
             1},
            {"key array whose length is not a multiple of four",
             [](SMini &s)
             {
                 s.node = [](CMekBytes &b)
                 {
                     // Twelve of the 13 bytes make the three floats of a static position. The odd
                     // byte is tolerated, but has to be skipped for the next marker to be found.
                     const unsigned char ab[13] = {};
                     b.Data(MEK_NODE_POSITION_KEYS, ab, 13);
                 };
             },
             0},
            {"second scene end marker ends the read",
             [](SMini &s) { s.tail = [](CMekBytes &b) { b.End(MEK_SCENE).Marker(1, 99999); }; }, 0},
            {"invalid scene ended by a second scene end marker",
             [](SMini &s)
             {
                 s.vIndices = {0, 1, 3};
                 // The extra end marker stops the read, as in the row above, where an oversized
                 // block behind it is never reached. Stopping there must not bypass the checks, so
                 // the bad index still makes the read fail.
                 s.tail = [](CMekBytes &b) { b.End(MEK_SCENE); };
             },
             1},
            {"second scene", [](SMini &s) { s.tail = [](CMekBytes &b) { b.Begin(MEK_SCENE).End(MEK_SCENE); }; }, 1},
            {"scene end marker before the scene", [](SMini &s) { s.top = [](CMekBytes &b) { b.End(MEK_SCENE); }; }, 1},
        };
        for (const SCase &c : aCases)
        {
            // Each row starts from a fresh description, so its change is the only difference from
            // the sound file.
            SMini s;
            c.modify(s);
            CYOLTModelMEK m;
            EXPECT_EQ(Read(s, m), c.nExpected) << c.pszName;
            if (c.nExpected != 0)
            {
                // Some failures show up only after nodes or meshes have been read, and those must
                // be gone again. A caller can therefore tell an unusable model by its null
                // pointers.
                EXPECT_EQ(m.psNodes, nullptr) << c.pszName;
                EXPECT_EQ(m.psMeshes, nullptr) << c.pszName;
                EXPECT_EQ(m.psFrameCache, nullptr) << c.pszName;
            }
            else
            {
                // The frame cache exists after a successful read even when the scene has no
                // frames, as in most of these rows.
                EXPECT_NE(m.psFrameCache, nullptr) << c.pszName;
            }
        }
    }

    // Parents, node by node, counted from node 0 (the mesh node).
    std::vector<int32_t> Chain(int32_t nLevels)
    {
        std::vector<int32_t> v(static_cast<size_t>(nLevels));
        // The root falls out of the same formula, as node 0 gets -1. Chain(3) is -1, 0, 1.
        for (int32_t i = 0; i < nLevels; ++i)
            v[size_t(i)] = i - 1;
        return v;
    }

    // Nodes may be listed in any order, before or after their parents, as long as following the
    // parents upward ends at a root. A cycle must be found wherever it lies, including next to a
    // sound tree or above an otherwise sound chain.
    TEST(ModelMEKReader, parents_read_when_they_form_a_forest)
    {
        // One string serves as the verdict for success and for failure, so a row fails not only
        // when a file is wrongly accepted but also when it is refused for another reason.
        const std::string sRead = "read", sRefused = "Its counts, indexes or lengths do not agree.";
        const int32_t kDeep = 1000;
        std::vector<int32_t> vLoopedChain = Chain(kDeep);
        vLoopedChain[0] = kDeep - 1; // the root's parent is the deepest node
        std::vector<int32_t> vUpsideDown(static_cast<size_t>(kDeep));
        for (int32_t i = 0; i < kDeep; ++i)
            vUpsideDown[size_t(i)] = i + 1 < kDeep ? i + 1 : -1; // each node below the next one
        const struct
        {
            const char *pszName;
            // Parents must be below the node count: with two nodes, 1 is the highest index and 2
            // is refused. In the row -1, 2, 1, 2, 3, 4, nodes 1 and 2 name each other and nodes 3
            // to 5 hang below them, so none of these five reaches a root.
            std::vector<int32_t> vParents;
            std::string sVerdict;
        } aCases[] = {
            {"one root", {-1}, sRead},
            {"any negative parent is a root", {INT32_MIN, -7, 1}, sRead},
            {"chain", {-1, 0, 1, 2, 3}, sRead},
            {"chain listed from the deepest node up", {1, 2, 3, 4, -1}, sRead},
            {"chain of 1,000 levels", Chain(kDeep), sRead},
            {"chain of 1,000 levels, deepest node first", vUpsideDown, sRead},
            {"forest of two trees", {-1, 0, 0, -1, 3, 3, 5}, sRead},
            {"parent of itself", {0}, sRefused},
            {"node below itself in a tree", {-1, 0, 2}, sRefused},
            {"cycle of two", {-1, 2, 1}, sRefused},
            {"cycle of five", {-1, 2, 3, 4, 5, 1}, sRefused},
            {"chain below a cycle", {-1, 2, 1, 2, 3, 4}, sRefused},
            {"cycle after a sound tree", {-1, 0, 1, 4, 3}, sRefused},
            {"chain of 1,000 levels closed to a cycle", vLoopedChain, sRefused},
            {"parent past the nodes", {5}, sRefused},
            {"parent equal to the node count", {-1, 2}, sRefused},
            {"largest parent", {-1, INT32_MAX}, sRefused},
        };
        for (const auto &c : aCases)
        {
            SMini s;
            s.vParents = c.vParents;
            // The announced count follows the list, which leaves the parents as the only possible
            // cause of a refusal.
            s.nNodes = uint32_t(c.vParents.size());
            const std::vector<unsigned char> v = Build(s);
            CYOLTModelMEK m;
            SMEKReadFailure failure;
            // The null pointers and zeros stand for the two text buffers, which are not wanted
            // here, so the whole scene is read.
            const int nResult = m.ReadFromMemory(v.data(), v.size(), nullptr, 0, nullptr, 0, &failure);
            // The failure text is asked for only when the read has failed.
            EXPECT_EQ(nResult == 0 ? sRead : YOLTModelMEKReadFailureText(failure), c.sVerdict) << c.pszName;
            if (nResult != 0)
            {
                EXPECT_EQ(m.psNodes, nullptr) << c.pszName;
                EXPECT_EQ(m.psFrameCache, nullptr) << c.pszName;
            }
            else
            {
                EXPECT_EQ(m.nNodes, c.vParents.size()) << c.pszName;
            }
        }
    }

    TEST(ModelMEKReader, byte_order_mismatch_prints_its_message_and_fails)
    {
        CMekBytes b;
        // The usual version length 11 is 0x0000000B, which reads as 0x0B000000 with its bytes
        // reversed. The file ends after this one marker, so the reader has to decide from the
        // marker alone.
        b.Marker(MEK_VERSION_SWAPPED, 0x0B000000);
        // Capturing has to start before the read, as the message is printed during it.
        testing::internal::CaptureStderr();
        CYOLTModelMEK m;
        EXPECT_EQ(m.ReadFromMemory(b.Bytes().data(), b.Bytes().size()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error: Endianness mismatch between the .mek file and the platform.\n");
    }

    TEST(ModelMEKReader, each_failure_names_its_reason)
    {
        const std::vector<unsigned char> vWhole = Build(SMini());
        // Reads the bytes into a throwaway model and returns either "read" or the text of the
        // failure, so sound and broken files can share one table.
        const auto failureOf = [](const std::vector<unsigned char> &v)
        {
            CYOLTModelMEK m;
            SMEKReadFailure failure;
            failure.eKind = SMEKReadFailure::eInconsistent; // overwritten by every read
            // Keeps the byte-order message out of the test output. GoogleTest allows one capture
            // of a stream at a time, so it has to be ended before the next call starts another.
            testing::internal::CaptureStderr();
            const int nResult = m.ReadFromMemory(v.data(), v.size(), nullptr, 0, nullptr, 0, &failure);
            testing::internal::GetCapturedStderr();
            return nResult == 0 ? std::string("read") : YOLTModelMEKReadFailureText(failure);
        };
        SMini newer, older, longer, counts;
        newer.sVersion = std::string("AB.MEK.3.0", 11);
        older.sVersion = std::string("AB.MEK.1.5", 11);
        // The major version has two digits, which makes the block 12 bytes long. The reader must
        // still name it as version 10.0 instead of rejecting it as an unknown file.
        longer.sVersion = std::string("AB.MEK.10.0", 12);
        counts.nNodes = 2; // one node container for a count of two
        CMekBytes swapped;
        swapped.Marker(MEK_VERSION_SWAPPED, 0x0B000000);
        const std::string sText = "This is no model file but a letter.";
        // The whole file cut inside the index channel's data: 8 bytes of marker, then 6 of the 6 index bytes.
        const size_t nIndexData = [&]
        {
            const unsigned char aMarker[8] = {0x2B, 0x23, 0, 0, 6, 0, 0, 0}; // 9003, 6 bytes
            // Looks for the marker's bytes instead of adding up block sizes, so changes to Build
            // do not shift the result. The bound keeps the 8-byte comparison inside the file, and
            // the result is the position of the first payload byte.
            for (size_t i = 0; i + 8 <= vWhole.size(); ++i)
                if (memcmp(vWhole.data() + i, aMarker, 8) == 0)
                    return i + 8;
            return size_t(0);
        }();
        // A real match gives at least 8, so 0 can only mean that the marker was not found. The cut
        // computed from it would then be in the wrong place.
        ASSERT_NE(nIndexData, 0u);
        // A cut file reports where it ends and how far the reader needed to go. After 5 bytes the
        // first marker still needs 8. With two of the six index bytes left, the need is the
        // payload's start plus 6. Without the last 8 bytes, the scene's end marker is missing and
        // the need is the full size.
        const struct
        {
            const char *pszName;
            std::vector<unsigned char> vFile;
            std::string sText;
        } cases[] = {
            {"sound", vWhole, "read"},
            {"text", std::vector<unsigned char>(sText.begin(), sText.end()), "Not a MEK file."},
            {"empty", {}, "Not a MEK file."},
            {"six bytes of text", {'h', 'e', 'l', 'l', 'o', '\n'}, "Not a MEK file."},
            {"newer", Build(newer), "MEK version 3.0 is newer than this viewer reads."},
            {"longer version text", Build(longer), "MEK version 10.0 is newer than this viewer reads."},
            {"older", Build(older), "MEK version 1.5 is not read by this viewer."},
            {"byte order", swapped.Bytes(), "The file was written with the other byte order."},
            {"counts", Build(counts), "Its counts, indexes or lengths do not agree."},
            {"cut in a marker", std::vector<unsigned char>(vWhole.begin(), vWhole.begin() + 5),
             "The file ends at byte 5 where 8 were needed."},
            {"cut in a payload", std::vector<unsigned char>(vWhole.begin(), vWhole.begin() + long(nIndexData) + 2),
             "The file ends at byte " + std::to_string(nIndexData + 2) + " where " + std::to_string(nIndexData + 6) +
                 " were needed."},
            {"cut before the scene's end", std::vector<unsigned char>(vWhole.begin(), vWhole.end() - 8),
             "The file ends at byte " + std::to_string(vWhole.size() - 8) + " where " + std::to_string(vWhole.size()) +
                 " were needed."},
        };
        for (const auto &c : cases)
            EXPECT_EQ(failureOf(c.vFile), c.sText) << c.pszName;
    }

    TEST(ModelMEKReader, text_without_terminator_is_terminated)
    {
        SMini s;
        // Length 3 leaves out the terminator that Text would add, so the reader has to supply it.
        s.node = [](CMekBytes &b) { b.Data(MEK_NODE_NAME, "abc", 3); };
        CYOLTModelMEK m;
        ASSERT_EQ(Read(s, m), 0);
        EXPECT_STREQ(m.psNodes[0].pszNodeName, "abc");
    }

    // The older form gives fixed values and keys in separate blocks and has no animation flags.
    // The reader must turn both into the key arrays and flags of the current form.
    TEST(ModelMEKReader, older_node_form_becomes_key_arrays)
    {
        SMini s;
        s.nFrames = 2;
        s.node = [](CMekBytes &b)
        {
            b.Floats(MEK_NODE_STATIC_POSITION, {1, 2, 3});
            b.Floats(MEK_NODE_STATIC_ROTATION, {0, 0, 0, 1});
            // Two frames of four floats each. The node also has a static rotation, and the keys
            // take precedence over it.
            b.Floats(MEK_NODE_ROTATION_KEYS, {0, 0, 0, 1, 0, 1, 0, 0});
        };
        CYOLTModelMEK m;
        ASSERT_EQ(Read(s, m), 0);
        const SMEKNode &n = m.psNodes[0];
        // No flags were written, so this one is derived from the rotation keys. Position has only
        // a fixed value and stays unflagged.
        EXPECT_EQ(n.dwAnimFlags, MEK_ANIM_ROTATION);
        ASSERT_NE(n.pfPositionKeys, nullptr);
        EXPECT_EQ(n.pfPositionKeys[2], 3.0f);
        ASSERT_NE(n.pfScaleKeys, nullptr);
        // The node has no scale block, yet it gets one default key of seven floats: a scale of 1
        // on each axis and four zeros.
        const float afScale[7] = {1, 1, 1, 0, 0, 0, 0};
        EXPECT_EQ(memcmp(n.pfScaleKeys, afScale, sizeof(afScale)), 0);
        // Index 5 is the second component of the second key, 0, 1, 0, 0, which shows that the
        // animated keys were kept and not the static rotation.
        EXPECT_EQ(n.pfRotationKeys[5], 1.0f);
        EXPECT_EQ(n.pfMatrixKeys, nullptr);
    }

    // The material container holds nothing but a name, so the other values checked here are
    // defaults set by the reader.
    TEST(ModelMEKReader, material_gets_defaults_before_its_blocks)
    {
        SMini s;
        s.nMaterials = 1;
        CYOLTModelMEK m;
        ASSERT_EQ(Read(s, m), 0);
        const SMEKMaterial &mat = m.psMaterials[0];
        // The default is -1 because 0 would be a valid index, naming the first texture.
        for (int32_t n : mat.anTextures)
            EXPECT_EQ(n, -1);
        // Source times one plus target times zero leaves the source as it is, so a material
        // without blend settings simply overwrites.
        EXPECT_EQ(mat.eSrcColourBlend, EMEKBlendFuncOne);
        EXPECT_EQ(mat.eSrcAlphaBlend, EMEKBlendFuncOne);
        EXPECT_EQ(mat.eDstColourBlend, EMEKBlendFuncZero);
        EXPECT_EQ(mat.eDstAlphaBlend, EMEKBlendFuncZero);
        EXPECT_EQ(mat.eColourBlendOp, EMEKBlendOpAdd);
        EXPECT_EQ(mat.eAlphaBlendOp, EMEKBlendOpAdd);
        EXPECT_STREQ(mat.pszMaterialName, "m");
    }

    TEST(ModelMEKReader, missing_file_fails)
    {
        CYOLTModelMEK m;
        EXPECT_EQ(m.ReadFromFile("/nonexistent/none.mek"), 1);
        // The failure comes before any bytes are read, and the model must still look empty.
        EXPECT_EQ(m.psFrameCache, nullptr);
    }

} // namespace

namespace
{

    // The file has the history first and the options second, the reverse of the parameters, so the
    // reader must sort them by tag and not by position.
    TEST(ModelMEKReader, both_texts_end_the_read_in_either_order)
    {
        SMini s;
        s.top = [](CMekBytes &b) { b.Text(MEK_HISTORY, "made today").Text(MEK_OPTIONS, "a=1"); };
        s.scene = [](CMekBytes &b) { b.Marker(1, 100000); }; // never reached
        const std::vector<unsigned char> v = Build(s);
        // Sixteen bytes hold the longer text, "made today", with its terminator in 11.
        char abOptions[16] = {}, abHistory[16] = {};
        CYOLTModelMEK m;
        // Success here depends on stopping as soon as both texts are found. Reading on would run
        // into the oversized block in the scene, which is what makes the second read fail.
        ASSERT_EQ(m.ReadFromMemory(v.data(), v.size(), abOptions, sizeof(abOptions), abHistory, sizeof(abHistory)), 0);
        EXPECT_STREQ(abOptions, "a=1");
        EXPECT_STREQ(abHistory, "made today");
        // The scene itself cannot be read.
        CYOLTModelMEK sScene;
        EXPECT_EQ(sScene.ReadFromMemory(v.data(), v.size()), 1);
    }

} // namespace
