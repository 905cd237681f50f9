// Scene queries against hand-worked transforms of small animated hierarchies.
#include "YOLTModelMEK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{

    // Copies the list into a SafeAlloc array whose length is exactly the list's, so the caller
    // must give whole keys: 3 floats for each position, 4 for each rotation, 7 for each scale. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    float *Floats(std::initializer_list<float> v)
    {
        float *p = nullptr;
        EXPECT_TRUE(SafeAlloc(p, v.size()));
        std::copy(v.begin(), v.end(), p);
        return p;
    }

    // Lays one 4x4 translation matrix after another, 16 floats each, so the key of frame k begins
    // at float 16 * k. A node with MEK_ANIM_MATRIX needs as many vectors here as the model has
    // frames.
    float *Translations(std::initializer_list<YOLTVECTOR3f> v)
    {
        float *p = nullptr;
        EXPECT_TRUE(SafeAlloc(p, v.size() * 16));
        float *pm = p;
        for (const YOLTVECTOR3f &t : v)
        {
            YOLTMATRIXf m;
            YOLTMatrixTranslationF(m, t.x, t.y, t.z);
            memcpy(pm, m.f, sizeof(m.f));
            pm += 16;
        }
        return p;
    }

    void ExpectMatrixNear(const YOLTMATRIXf &a, const YOLTMATRIXf &b, const char *pszWhat)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a[i], b[i], 1e-5f) << pszWhat << " element " << i;
    }

    // Taking the array by reference keeps its length in the type: sizeof(af) is the full 64 bytes,
    // where a pointer parameter would give only the pointer's size.
    YOLTMATRIXf Expected(const float (&af)[16])
    {
        YOLTMATRIXf m;
        memcpy(m.f, af, sizeof(af));
        return m;
    }

    // Root A moves along x; B is turned a quarter about z and lifted by y under A;
    // C has per-frame matrices that move it along z under B.
    class ModelMEKHierarchy : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m.nFrames = 3;
            m.nNodes = 3;
            SafeAlloc(m.psNodes, 3);
            // sin 45° = cos 45° = sqrt(0.5), and a quaternion holds the half angle, so (0, 0, s,
            // s) with w last is a turn of 90° about z.
            const float s = std::sqrt(0.5f);
            // One position key for each of the 3 frames: x = 0, 2, 4. The fourth member is the
            // parent's index, -1 for a root.
            m.psNodes[0] = {-1,      nullptr, -1,     -1, MEK_ANIM_POSITION, Floats({0, 0, 0, 2, 0, 0, 4, 0, 0}),
                            nullptr, nullptr, nullptr};
            // With no animation flags the node has a single key of each kind, which holds at every
            // frame.
            m.psNodes[1] = {
                -1, nullptr, -1, 0, 0, Floats({0, 1, 0}), Floats({0, 0, s, s}), Floats({1, 1, 1, 0, 0, 0, 0}), nullptr};
            // The position (9, 9, 9) is a decoy: if it were applied, it would show at once in the
            // coordinates expected below.
            m.psNodes[2] = {-1,      nullptr,         -1,
                            1,       MEK_ANIM_MATRIX, Floats({9, 9, 9}),
                            nullptr, nullptr,         Translations({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}})};
            // InitImpl has to come after the nodes and their keys are filled in, since the
            // frame-zero table is computed from them here. A failed ASSERT in SetUp keeps the test
            // body from running on a half-built model.
            ASSERT_EQ(m.InitImpl(), 0);
        }

        // The translation lies in elements 12 to 14 of a matrix. The answer is for the frame last
        // set, so SetFrame comes first.
        YOLTVECTOR3f Origin(uint32_t nNode)
        {
            const YOLTMATRIXf w = m.GetWorldMatrix(m.psNodes[nNode]);
            return {w[12], w[13], w[14]};
        }

        CYOLTModelMEK m;
    };

    TEST_F(ModelMEKHierarchy, world_matrices_follow_the_frame_up_to_the_last)
    {
        // Position keys are interpolated, matrix keys are not. At frame 1.5, A is halfway between
        // x = 2 and x = 4, so at 3; B adds y = 1; C takes matrix key 1 as it is, z = 1 and not
        // 1.5. B's turn about z leaves C's move along z unchanged.
        struct
        {
            float fFrame;
            YOLTVECTOR3f vB, vC;
        } aCases[] = {
            {0.0f, {0, 1, 0}, {0, 1, 0}},  {0.5f, {1, 1, 0}, {1, 1, 0}},
            {1.5f, {3, 1, 0}, {3, 1, 1}},  {2.0f, {4, 1, 0}, {4, 1, 2}}, // last frame: its keys alone
            {7.0f, {4, 1, 0}, {4, 1, 2}},                                // clamped to the last frame
            {-1.0f, {0, 1, 0}, {0, 1, 0}},                               // clamped to frame 0
        };
        for (const auto &c : aCases)
        {
            m.SetFrame(c.fFrame);
            const YOLTVECTOR3f vB = Origin(1), vC = Origin(2);
            EXPECT_NEAR(vB.x, c.vB.x, 1e-5f) << "frame " << c.fFrame;
            EXPECT_NEAR(vB.y, c.vB.y, 1e-5f) << "frame " << c.fFrame;
            EXPECT_NEAR(vB.z, c.vB.z, 1e-5f) << "frame " << c.fFrame;
            EXPECT_NEAR(vC.x, c.vC.x, 1e-5f) << "frame " << c.fFrame;
            EXPECT_NEAR(vC.y, c.vC.y, 1e-5f) << "frame " << c.fFrame;
            EXPECT_NEAR(vC.z, c.vC.z, 1e-5f) << "frame " << c.fFrame;
        }

        // The whole matrix of B at frame 1.5: the quarter turn, then the lift, then A's move.
        m.SetFrame(1.5f);
        // The first three rows are the turned axes (x goes to -y, y goes to x), and the last row
        // is the translation: 3 from A at frame 1.5, 1 from B's own lift.
        const float afB[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 3, 1, 0, 1};
        ExpectMatrixNear(m.GetWorldMatrix(m.psNodes[1]), Expected(afB), "B at 1.5");
        YOLTMATRIXf mNoCache;
        m.GetWorldMatrixNoCache(mNoCache, m.psNodes[1]);
        ExpectMatrixNear(mNoCache, Expected(afB), "B at 1.5 from scratch");
    }

    TEST_F(ModelMEKHierarchy, frame_zero_table_equals_the_computation_from_scratch)
    {
        // No SetFrame is needed: after InitImpl the model stands at frame 0, the frame for which
        // the table is made.
        for (uint32_t i = 0; i < m.nNodes; ++i)
        {
            YOLTMATRIXf mScratch;
            m.GetWorldMatrixNoCache(mScratch, m.psNodes[i]);
            // Compared byte for byte, so the table and the direct computation must do the same
            // arithmetic in the same order; a mere rounding difference fails.
            EXPECT_EQ(memcmp(mScratch.f, m.psFrameCache->psWorldAtZero[i].f, sizeof(mScratch.f)), 0) << "node " << i;
        }
    }

    TEST_F(ModelMEKHierarchy, node_with_matrix_keys_ignores_its_other_keys)
    {
        m.SetFrame(1.0f);
        YOLTMATRIXf mLocal;
        m.GetTransformationMatrix(mLocal, m.psNodes[2]);
        const float afKey1[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
        ExpectMatrixNear(mLocal, Expected(afKey1), "matrix key 1");
        // A stands at x = 2 at frame 1. Had the position key been used, B's quarter turn would
        // have carried its y = 9 into x and given 11.
        EXPECT_NEAR(Origin(2).x, 2.0f, 1e-5f); // the position key (9, 9, 9) plays no part
    }

    TEST_F(ModelMEKHierarchy, frame_zero_comes_from_the_table_until_flushed)
    {
        // Changes a key behind the model's back, after InitImpl has already computed the
        // frame-zero matrices from the old value.
        m.psNodes[0].pfPositionKeys[0] = 10.0f;
        m.SetFrame(0.0f);
        EXPECT_NEAR(Origin(0).x, 0.0f, 1e-6f);
        m.FlushCache();
        // The new key shows without another SetFrame, so FlushCache must also renew what is served
        // for frame 0.
        EXPECT_NEAR(Origin(0).x, 10.0f, 1e-6f);
    }

    TEST(ModelMEKScene, set_frame_splits_index_and_fraction)
    {
        CYOLTModelMEK m;
        m.nFrames = 10;
        m.nNodes = 1;
        SafeAlloc(m.psNodes, 1);
        float *pfKeys = nullptr;
        SafeAlloc(pfKeys, 30);
        // Key k is (3k, 3k + 1, 3k + 2), so a wrong index or a mixed-up component gives a
        // different number.
        for (int i = 0; i < 30; ++i)
            pfKeys[i] = float(i);
        m.psNodes[0] = {-1, nullptr, -1, -1, MEK_ANIM_POSITION, pfKeys, nullptr, nullptr, nullptr};
        ASSERT_EQ(m.InitImpl(), 0);
        m.SetFrame(2.5f);
        // 2.5 is exact in binary, so index and fraction can be compared for equality.
        EXPECT_EQ(m.psFrameCache->nFrameIndex, 2);
        EXPECT_EQ(m.psFrameCache->fFrameFraction, 0.5f);
        const YOLTMATRIXf t = m.GetTranslationMatrix(m.psNodes[0]);
        EXPECT_FLOAT_EQ(t[12], 7.5f); // halfway between (6, 7, 8) and (9, 10, 11)
        EXPECT_FLOAT_EQ(t[13], 8.5f);
        EXPECT_FLOAT_EQ(t[14], 9.5f);
    }

    // nFrames is left unset here. Whatever frame is asked for, the index and fraction stay 0, but
    // the cache is still stamped with the frame as given, 3.7, and that stamp decides whether a
    // stored matrix is served again.
    TEST(ModelMEKScene, still_scene_stamps_the_frame_and_serves_the_cache)
    {
        CYOLTModelMEK m;
        m.nNodes = 1;
        SafeAlloc(m.psNodes, 1);
        m.psNodes[0] = {-1, nullptr, -1, -1, 0, Floats({1, 2, 3}), nullptr, nullptr, nullptr};
        ASSERT_EQ(m.InitImpl(), 0);
        m.SetFrame(3.7f);
        EXPECT_EQ(m.psFrameCache->nFrameIndex, 0);
        EXPECT_EQ(m.psFrameCache->fFrameFraction, 0.0f);
        EXPECT_FLOAT_EQ(m.GetWorldMatrix(m.psNodes[0])[12], 1.0f);
        EXPECT_EQ(m.psFrameCache->pfStampFrames[0], 3.7f);
        m.psFrameCache->psWorldCache[0][12] = 42.0f; // a second ask is served from the cache
        EXPECT_EQ(m.GetWorldMatrix(m.psNodes[0])[12], 42.0f);
        // Any other frame number makes the stamp 3.7 stale, so the planted 42 is dropped and the
        // matrix computed anew, although nothing in the scene moves.
        m.SetFrame(3.75f);
        EXPECT_FLOAT_EQ(m.GetWorldMatrix(m.psNodes[0])[12], 1.0f);
    }

    TEST(ModelMEKScene, root_without_keys_is_identity_at_every_frame)
    {
        CYOLTModelMEK m;
        m.nFrames = 5;
        m.nNodes = 1;
        SafeAlloc(m.psNodes, 1);
        // The parent must be set explicitly: index 0 would make the node its own parent.
        m.psNodes[0].nParent = -1;
        ASSERT_EQ(m.InitImpl(), 0);
        YOLTMATRIXf mIdentity;
        YOLTMatrixIdentityF(mIdentity);
        for (float f : {0.0f, 1.5f, 4.0f})
        {
            m.SetFrame(f);
            ExpectMatrixNear(m.GetWorldMatrix(m.psNodes[0]), mIdentity, "root");
        }
    }

    TEST(ModelMEKScene, cameras_and_lights_look_along_their_node_negative_y)
    {
        CYOLTModelMEK m;
        m.nFrames = 3;
        m.nLights = 1;
        m.nCameras = 1;
        m.nNodes = 2;
        SafeAlloc(m.psLights, 1);
        SafeAlloc(m.psCameras, 1);
        SafeAlloc(m.psNodes, 2);
        // The last member holds one field of view per frame, and it wins over the fixed 0.5 in the
        // second: frame 0 gives 0.25, frame 1.5 gives 0.5 + 0.5 * (1.0 - 0.5) = 0.75.
        m.psCameras[0] = {-1, 0.5f, 100.0f, 1.0f, Floats({0.25f, 0.5f, 1.0f})};
        // Light 0 is looked up at node 0 and camera 0 at node 1: the nodes of lights stand before
        // those of cameras, and nObject is the index within each kind.
        m.psNodes[0] = {0, nullptr, -1, -1, 0, Floats({1, 2, 3}), nullptr, nullptr, nullptr}; // the light
        m.psNodes[1] = {0, nullptr, -1, -1, 0, nullptr, nullptr, nullptr, nullptr};           // the camera
        ASSERT_EQ(m.InitImpl(), 0);

        YOLTVECTOR3f vFrom, vTo, vUp;
        EXPECT_FLOAT_EQ(m.GetCamera(vFrom, vTo, vUp, 0), 0.25f);
        EXPECT_EQ(vFrom.x, 0.0f);
        EXPECT_EQ(vFrom.y, 0.0f);
        EXPECT_EQ(vFrom.z, 0.0f);
        // The camera stands at the origin, so the target point is itself the viewing direction,
        // one unit along negative y.
        EXPECT_EQ(vTo.y, -1.0f);
        EXPECT_EQ(vUp.z, -1.0f);
        m.SetFrame(1.5f);
        EXPECT_FLOAT_EQ(m.GetCamera(vFrom, vTo, vUp, 0), 0.75f);
        m.SetFrame(2.0f);
        EXPECT_FLOAT_EQ(m.GetCamera(vFrom, vTo, vUp, 0), 1.0f);

        const YOLTVECTOR4f vPos = m.GetLightPosition(0), vDir = m.GetLightDirection(0);
        EXPECT_EQ(vPos.x, 1.0f);
        EXPECT_EQ(vPos.z, 3.0f);
        // w tells a point from a direction: 1 lets a translation move the position, 0 keeps it
        // from moving the direction.
        EXPECT_EQ(vPos.w, 1.0f);
        EXPECT_EQ(vDir.y, -1.0f);
        EXPECT_EQ(vDir.w, 0.0f);
    }

    // The mesh's frame-0 matrix is taken out of the bone's frame-0 space and into the bone's
    // current one. In x that is 0 - 1 + 1 = 0 at frame 0 and 0 - 1 + 3 = 2 at frame 1, while the
    // mesh's own z = 5 stays.
    TEST(ModelMEKScene, bone_matrix_carries_the_mesh_from_frame_zero_with_its_bone)
    {
        CYOLTModelMEK m;
        m.nFrames = 2;
        m.nNodes = 2;
        SafeAlloc(m.psNodes, 2);
        m.psNodes[0] = {0, nullptr, -1, -1, 0, Floats({0, 0, 5}), nullptr, nullptr, nullptr}; // mesh
        m.psNodes[1] = {-1, nullptr, -1, -1, MEK_ANIM_POSITION, Floats({1, 0, 0, 3, 0, 0}), nullptr, nullptr, nullptr};
        ASSERT_EQ(m.InitImpl(), 0);

        // At frame 0 the bone has not moved: the mesh node's own frame-0 matrix.
        YOLTMATRIXf mBone = m.GetBoneWorldMatrix(m.psNodes[0], m.psNodes[1]);
        EXPECT_NEAR(mBone[12], 0.0f, 1e-6f);
        EXPECT_NEAR(mBone[14], 5.0f, 1e-6f);

        m.SetFrame(1.0f);
        mBone = m.GetBoneWorldMatrix(m.psNodes[0], m.psNodes[1]);
        EXPECT_NEAR(mBone[12], 2.0f, 1e-6f); // the bone moved from x = 1 to x = 3
        EXPECT_NEAR(mBone[14], 5.0f, 1e-6f);
        // The call needs matrices of frame 0 as well as of the current frame, and must leave the
        // current frame as it was.
        EXPECT_EQ(m.psFrameCache->fCurrentFrame, 1.0f);
    }

    // A chain of kChain animated nodes (positions, rotations and scales that change every frame), with branches of
    // still nodes and nodes with matrix keys hanging from it; listed tip first, so that every parent comes after
    // its children.
    class ModelMEKDeepHierarchy : public testing::Test
    {
    protected:
        static constexpr uint32_t kChain = 120, kBranches = 40, kFrames = 4;

        void SetUp() override
        {
            m.nFrames = kFrames;
            m.nNodes = kChain + kBranches;
            ASSERT_TRUE(SafeAlloc(m.psNodes, m.nNodes));
            for (uint32_t i = 0; i < kChain; ++i)
            {
                SMEKNode &n = m.psNodes[i];
                n.nObject = n.nMaterial = -1;
                // Node 0 is the tip and node 119 the root, so one pass in index order would meet
                // each chain node before its parent.
                n.nParent = i + 1 < kChain ? int32_t(i + 1) : -1;
                n.dwAnimFlags = MEK_ANIM_POSITION | MEK_ANIM_ROTATION | MEK_ANIM_SCALE;
                ASSERT_TRUE(SafeAlloc(n.pfPositionKeys, 3 * kFrames) && SafeAlloc(n.pfRotationKeys, 4 * kFrames) &&
                            SafeAlloc(n.pfScaleKeys, 7 * kFrames));
                for (uint32_t k = 0; k < kFrames; ++k)
                {
                    // The axis (0.6, 0.8, 0) has length 1, so with sn and c the quaternion has
                    // length 1 too, and turns by 2a.
                    const float a = 0.01f * float(i) + 0.3f * float(k), c = std::cos(a), sn = std::sin(a);
                    const float afPosition[3] = {0.37f + 0.1f * float(k), 0.011f * float(i % 7), -0.29f};
                    const float afRotation[4] = {0.6f * sn, 0.8f * sn, 0.0f, c};
                    // A scale key has 7 floats; the four not listed are set to zero. The factors
                    // stay near 1 so that their product over 120 nodes remains moderate.
                    const float afScale[7] = {1.001f + 0.01f * float(k), 0.999f, 1.0f + 0.003f * float(i % 3)};
                    memcpy(n.pfPositionKeys + 3 * k, afPosition, sizeof(afPosition));
                    memcpy(n.pfRotationKeys + 4 * k, afRotation, sizeof(afRotation));
                    memcpy(n.pfScaleKeys + 7 * k, afScale, sizeof(afScale));
                }
            }
            for (uint32_t i = kChain; i < m.nNodes; ++i)
            {
                SMEKNode &n = m.psNodes[i];
                n.nObject = n.nMaterial = -1;
                // Spreads the branches over the chain: 7919 leaves 119 when divided by 120, so
                // node 120 hangs from 0, 121 from 119, 122 from 118, and no two share a parent.
                n.nParent = int32_t((i * 7919u) % kChain);
                if (i % 2)
                {
                    n.pfPositionKeys = Floats({1.5f, -2.0f, 0.25f});
                }
                else
                {
                    const float f = 0.1f * float(i % 10);
                    n.dwAnimFlags = MEK_ANIM_MATRIX;
                    n.pfMatrixKeys = Translations({{f, 0, 0}, {0, f, 0}, {0, 0, f}, {f, f, f}});
                }
            }
            ASSERT_EQ(m.InitImpl(), 0);
        }

        CYOLTModelMEK m;
    };

    TEST_F(ModelMEKDeepHierarchy, world_matrices_through_the_cache_are_those_from_scratch_in_any_order)
    {
        // Frame 0.5 comes back at the end, after other frames have overwritten the cache, so its
        // matrices must be computed again and not taken for current.
        for (const float fFrame : {0.0f, 0.5f, 1.25f, 2.0f, 2.75f, 0.5f})
        {
            m.SetFrame(fFrame);
            // Twice in an order that jumps about the hierarchy: the second round is served from the cache.
            for (int nRound = 0; nRound < 2; ++nRound)
                for (uint32_t j = 0; j < m.nNodes; ++j)
                {
                    // 211 and 160 have no common factor, so each round visits every node exactly
                    // once, in the order 17, 68, 119, 10 and so on.
                    const SMEKNode &n = m.psNodes[(j * 211u + 17u) % m.nNodes];
                    YOLTMATRIXf mCached, mScratch;
                    m.GetWorldMatrix(mCached, n);
                    m.GetWorldMatrixNoCache(mScratch, n);
                    ASSERT_EQ(memcmp(mCached.f, mScratch.f, sizeof(mCached.f)), 0)
                        << "node " << &n - m.psNodes << " at frame " << fFrame << ", round " << nRound;
                }
        }
    }

    TEST_F(ModelMEKDeepHierarchy, asking_for_the_tip_computes_the_chain_once_for_the_frame)
    {
        m.SetFrame(1.5f);
        // The matrix itself is not needed; the call is made for the stamps it leaves on the
        // ancestors.
        m.GetWorldMatrix(m.psNodes[0]);
        for (uint32_t i = 0; i < kChain; ++i)
            ASSERT_EQ(m.psFrameCache->pfStampFrames[i], 1.5f) << "chain node " << i;
        // Branch nodes are no ancestors of the tip, so they keep the stamp 0 from InitImpl: a
        // query computes only what it depends on.
        for (uint32_t i = kChain; i < m.nNodes; ++i)
            ASSERT_EQ(m.psFrameCache->pfStampFrames[i], 0.0f) << "branch node " << i;
    }

    TEST(ModelMEKScene, a_cycle_of_a_hand_built_hierarchy_ends_every_query)
    {
        CYOLTModelMEK m;
        m.nFrames = 2;
        m.nNodes = 3;
        SafeAlloc(m.psNodes, 3);
        // Nodes 0 and 1 name each other as parent, and node 2 hangs from the loop without being
        // part of it. InitImpl must get through this as well, as it computes every node for frame
        // 0.
        m.psNodes[0] = {-1, nullptr, -1, 1, MEK_ANIM_POSITION, Floats({1, 0, 0, 2, 0, 0}), nullptr, nullptr, nullptr};
        m.psNodes[1] = {-1, nullptr, -1, 0, 0, Floats({0, 1, 0}), nullptr, nullptr, nullptr};
        m.psNodes[2] = {-1, nullptr, -1, 1, 0, Floats({0, 0, 1}), nullptr, nullptr, nullptr};
        ASSERT_EQ(m.InitImpl(), 0);
        // A frame other than 0, so that the queries walk the hierarchy and are not answered from
        // the frame-zero table.
        m.SetFrame(0.5f);
        // Enters the loop from outside first, then at each of its members, then from outside again
        // with matrices already cached. Only an end and a finite result are asked for, as a cycle
        // has no right answer.
        for (uint32_t i : {2u, 0u, 1u, 2u})
        {
            YOLTMATRIXf mCached, mScratch;
            m.GetWorldMatrix(mCached, m.psNodes[i]);
            m.GetWorldMatrixNoCache(mScratch, m.psNodes[i]);
            EXPECT_TRUE(std::isfinite(mCached[12])) << "node " << i;
            EXPECT_TRUE(std::isfinite(mScratch[12])) << "node " << i;
        }
    }

    TEST(ModelMEKScene, destroy_without_cache_only_clears_the_record)
    {
        CYOLTModelMEK m;
        m.nNodes = 1;
        SafeAlloc(m.psNodes, 1);
        // Destroy sets the member to null, so the pointer is kept here to free the nodes
        // afterwards. InitImpl is not called, which leaves the model without a frame cache.
        SMEKNode *pNodes = m.psNodes;
        m.Destroy();
        EXPECT_EQ(m.psNodes, nullptr);
        EXPECT_EQ(m.nNodes, 0u);
        free(pNodes); // still allocated: the model never owned it
    }

} // namespace
