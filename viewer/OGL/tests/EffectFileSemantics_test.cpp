// The values of the 64 semantics, recorded by a uniform sink without GL: every matrix semantic against an
// independent double-precision 4x4 inverse, and the material, light, camera, time, mouse, bounding and attribute
// values of the scene fixture.
#include <cmath>
#include <map>

#include "OGLEffectGOBOSemantics.h"
#include "Scene.h"
#include "ViewerTestSupport.h"

namespace
{
    // One sink call, keyed by location.
    struct SCall
    {
        // Names the sink method that made the call: "mat4", "mat3", "float", "int" or "attribute".
        // The fields that this kind of call does not carry keep their defaults.
        std::string sKind;
        int nCount = 0; // matrices: the count; floats: the components
        std::vector<float> vValues;
        GLint nInt = 0;
        GLenum eType = 0;
        GLsizei nStride = 0;
        const void *pData = nullptr;
    };

    // Stands in for the GL sink and keeps the arguments of each call, so the semantic code can be
    // checked without a context.
    class CRecordingSink : public CSemanticUniformSink
    {
    public:
        void Matrix4(GLint l, GLsizei n, const float *pf) override { Add(l, "mat4", n, pf, size_t(n) * 16); }
        void Matrix3(GLint l, GLsizei n, const float *pf) override { Add(l, "mat3", n, pf, size_t(n) * 9); }
        void Floats(GLint l, int n, const float *pf) override { Add(l, "float", n, pf, size_t(n)); }
        void Int(GLint l, GLint n) override
        {
            // Add must run first: it makes the record and checks that the location is new.
            // Touching m_mCalls[l] before it would make the count 1 and fail that check.
            Add(l, "int", 1, nullptr, 0);
            m_mCalls[l].nInt = n;
        }
        // The normalised flag has no name here and is not recorded, so no test can check it.
        void Attribute(GLint l, GLint nComponents, GLenum eType, GLboolean, GLsizei nStride, const void *p) override
        {
            Add(l, "attribute", nComponents, nullptr, 0);
            m_mCalls[l].eType = eType;
            m_mCalls[l].nStride = nStride;
            m_mCalls[l].pData = p;
        }
        std::map<GLint, SCall> m_mCalls;

    private:
        void Add(GLint l, const char *pszKind, int n, const float *pf, size_t nValues)
        {
            // Counted before operator[] below, which would itself insert the location. A second
            // call for a location fails the test, and its values then replace the first ones.
            EXPECT_EQ(m_mCalls.count(l), 0u) << "location " << l << " set twice";
            SCall &c = m_mCalls[l];
            c.sKind = pszKind;
            c.nCount = n;
            // Int and Attribute pass null, which leaves vValues empty. For the others the floats
            // are copied, since the caller's buffer need not outlive the call.
            if (pf)
                c.vValues.assign(pf, pf + nValues);
        }
    };

    // Gauss-Jordan with partial pivoting in double; column-major like YOLTMat4.
    std::vector<double> Inverse(const YOLTMat4 &m)
    {
        // The left half holds the matrix and the right half the identity. The row steps that turn
        // the left half into the identity turn the right half into the inverse. The matrix must be
        // invertible, or a pivot becomes zero.
        double a[4][8];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                a[r][c] = c < 4 ? double(m.f[4 * c + r]) : (c - 4 == r ? 1.0 : 0.0);
        for (int c = 0; c < 4; ++c)
        {
            // Takes the row with the largest absolute value in column c, from the diagonal down.
            // This avoids dividing by a zero or tiny diagonal element; the rows above are already
            // done and must not be swapped back in.
            int nPivot = c;
            for (int r = c + 1; r < 4; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[nPivot][c]))
                    nPivot = r;
            // Swaps whole rows of eight, so both halves stay in step.
            std::swap(a[c], a[nPivot]);
            // A copy is needed, because the loop also divides a[c][c] itself. With a reference the
            // elements after the diagonal would be divided by 1.
            const double d = a[c][c];
            for (double &x : a[c])
                x /= d;
            for (int r = 0; r < 4; ++r)
                if (r != c)
                {
                    // Copied for the same reason: at k == c the inner loop sets a[r][c] to zero,
                    // and the later columns still need the old factor.
                    const double f = a[r][c];
                    for (int k = 0; k < 8; ++k)
                        a[r][k] -= f * a[c][k];
                }
        }
        // The right half, columns 4 to 7, is now the inverse. It goes back to column-major order,
        // so row r, column c lands at 4 * c + r.
        std::vector<double> v(16);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                v[size_t(4 * c + r)] = a[r][c + 4];
        return v;
    }

    // The 3x3 upper-left part of the transpose of the inverse, column-major.
    std::vector<double> InverseTransposed3(const YOLTMat4 &m)
    {
        // The transpose comes from swapping row and column on reading. For r = 1, c = 0, v[1]
        // takes inv[4], which is row 0, column 1 of the inverse.
        const std::vector<double> inv = Inverse(m);
        std::vector<double> v(9);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                v[size_t(3 * c + r)] = inv[size_t(4 * r + c)];
        return v;
    }

    // A location that was never set shows up here: operator[] on the map gives an empty record,
    // and the size check fails. ASSERT_EQ leaves just this function, before the loop could read
    // past the end, and the calling test goes on.
    void ExpectValues(const SCall &call, const std::vector<double> &vExpected, double fTolerance, const char *pszName)
    {
        ASSERT_EQ(call.vValues.size(), vExpected.size()) << pszName;
        for (size_t i = 0; i < vExpected.size(); ++i)
            EXPECT_NEAR(call.vValues[i], vExpected[i], fTolerance) << pszName << " element " << i;
    }

    std::vector<double> Doubles(const float *pf, size_t n)
    {
        return std::vector<double>(pf, pf + n);
    }

    // Holds the scene and the frame data that the tests share. m_Data points at m_Camera and
    // m_Mouse, so a test can change these members in place and the next Run sees the change.
    class EffectFileSemantics : public viewer_test::CSceneTest
    {
    protected:
        void SetUp() override
        {
            const std::string sPath = m_Dir / "scene.mek";
            viewer_test::WriteSceneFixture(sPath, 2); // Box (material 0), Box2, a point light; 10 frames
            m_pScene = Open(sPath);
            m_pScene->SetMaterialDiffuse(0, YOLTVec3(0.2f, 0.4f, 0.6f));
            // Frame 2.5 of the 10 gives the 0.25 that the ANIMATION check expects. It is set
            // before the world matrix is read below, so that the matrix and the scene belong to
            // the same frame.
            m_pScene->SetCurrentFrame(2.5f);

            m_Camera.fFOV = 0.8f;
            m_Camera.fNear = 0.5f;
            m_Camera.fFar = 300.0f;
            m_Camera.vFrom = YOLTVec3(3.0f, 4.0f, 20.0f);
            m_Data.mWorld = m_pScene->GetObjectWorldMatrix(0);
            m_Data.mView = YOLTMat4::LookAt(m_Camera.vFrom, YOLTVec3(0, 0, 0), YOLTVec3(0, 1, 0), true);
            m_Data.mProjection = CRendererProjection();
            // Vectors stand on the right of the matrices, so the right factor acts first: world,
            // then view, then projection.
            m_Data.mWorldView = m_Data.mView * m_Data.mWorld;
            m_Data.mViewProjection = m_Data.mProjection * m_Data.mView;
            m_Data.nObject = 0;
            m_Data.pCamera = &m_Camera;
            // A 2:1 viewport, which matches the division of f by 2 in CRendererProjection.
            m_Data.nWidth = 200;
            m_Data.nHeight = 100;
            m_Data.pMouse = &m_Mouse;
            m_Data.fRandom = 0.375f;
        }

        // A perspective projection (not affine), as the renderer makes for OpenGL coordinates.
        static YOLTMat4 CRendererProjection()
        {
            YOLTMat4 p;
            // The angle 0.4 is half of the camera's fFOV of 0.8, and n and fa repeat fNear and
            // fFar. Change them together with SetUp.
            const float f = 1.0f / std::tan(0.4f), n = 0.5f, fa = 300.0f;
            p.f[0] = f / 2.0f;
            p.f[5] = f;
            p.f[10] = (fa + n) / (n - fa);
            // This element puts -z into w, and with f[15] = 0 the matrix is not affine. At z =
            // -0.5 the depth is (0.5017 - 1.0017) / 0.5 = -1, and at z = -300 it is +1.
            p.f[11] = -1.0f;
            p.f[14] = 2.0f * fa * n / (n - fa);
            p.f[15] = 0.0f;
            return p;
        }

        // Every semantic once, at its id as location, with the given semantic index.
        std::map<GLint, SCall> Run(int nMaterial, unsigned nIndex = 0)
        {
            // Location and id are the same number, so calls[31] in a test is the call made for
            // semantic 31.
            std::vector<SYOLTGOBOUniform> vTable;
            for (uint32_t id = 0; id < 64; ++id)
                vTable.push_back({int32_t(id), id, nIndex});
            vTable.push_back({100, 64, 0}); // an id past the table: ignored
            CRecordingSink sink;
            SetSemanticValues(sink, *m_pScene, nMaterial, m_Data, vTable.data(), unsigned(vTable.size()), m_vZero);
            return sink.m_mCalls;
        }

        std::unique_ptr<CScene> m_pScene;
        SCamera m_Camera{};
        SMouseData m_Mouse{};
        SMatrixData m_Data{};
        // A member and not a local of Run, because the recorded attribute pointer is compared with
        // its data after Run has returned.
        std::vector<uint8_t> m_vZero;
    };

    TEST_F(EffectFileSemantics, MatricesAgainstAnIndependentInverse)
    {
        std::map<GLint, SCall> calls = Run(0);
        const YOLTMat4 &W = m_Data.mWorld, &V = m_Data.mView, &P = m_Data.mProjection, WV = m_Data.mWorldView;
        const YOLTMat4 WVP = P * WV, VP = P * V, O = m_pScene->GetObjectObjectMatrix(0);
        // One row covers three consecutive ids. bInverseIsGeneral marks the matrices that are not
        // to be taken as affine; the loop uses it to choose whether the inverse transpose is
        // compared.
        struct SMatrix
        {
            const char *pszName;
            int nBase; // ids nBase (M), nBase + 1 (inverse), nBase + 2 (IT)
            YOLTMat4 m;
            bool bInverseIsGeneral;
        };
        const std::vector<SMatrix> vMatrices = {{"WORLD", 7, W, false},
                                                {"VIEW", 10, V, false},
                                                {"PROJECTION", 13, P, true},
                                                {"WORLDVIEW", 16, WV, false},
                                                {"WORLDVIEWPROJECTION", 19, WVP, true},
                                                {"VIEWPROJECTION", 22, VP, true},
                                                {"OBJECT", 25, O, true}};
        for (const SMatrix &m : vMatrices)
        {
            ExpectValues(calls[m.nBase], Doubles(m.m.f, 16), 1e-5, m.pszName);
            // The error of an inverse grows with its translation, so the tolerance follows element
            // 14, the z translation. For VIEW that is the eye's z of 20, which gives 1e-3 * 21 =
            // 0.021.
            const double fTolerance = 1e-3 * (1.0 + std::fabs(Inverse(m.m)[14]));
            ExpectValues(calls[m.nBase + 1], Inverse(m.m), fTolerance, m.pszName);
            EXPECT_EQ(calls[m.nBase + 2].sKind, "mat3") << m.pszName;
            // Skips ids 15, 21 and 24, the inverse transposes of the three matrices that contain
            // the projection. OBJECT, at base 25, is marked general too but is still compared.
            if (m.bInverseIsGeneral && m.nBase != 25)
                continue; // the IT of a projection is taken from the affine inverse
            ExpectValues(calls[m.nBase + 2], InverseTransposed3(m.m), 1e-4, m.pszName);
        }
        // The bone arrays are set per batch, not here.
        EXPECT_EQ(calls.count(29), 0u);
        EXPECT_EQ(calls.count(30), 0u);
        EXPECT_EQ(calls.count(100), 0u);
    }

    TEST_F(EffectFileSemantics, MaterialLightCameraAndSceneValues)
    {
        std::map<GLint, SCall> calls = Run(0);
        ExpectValues(calls[31], {1.0}, 1e-6, "MATERIALOPACITY");
        ExpectValues(calls[32], {0.25}, 1e-6, "MATERIALSHININESS");
        // The colour that SetUp gave the material through SetMaterialDiffuse.
        ExpectValues(calls[34], {0.2, 0.4, 0.6}, 1e-6, "MATERIALCOLORDIFFUSE");
        ExpectValues(calls[36], {1.0, 1.0, 1.0}, 1e-6, "LIGHTCOLOR0");
        ExpectValues(calls[43], {1.0, 0.0, 0.0}, 1e-6, "LIGHTATTENUATION0");
        const YOLTVec4 vLight = m_pScene->GetLightPosition(0, 0);
        ExpectValues(calls[38], {vLight.x, vLight.y, vLight.z}, 1e-4, "LIGHTPOSWORLD0");
        // The light goes through the view matrix as a four-component vector, so its w decides
        // whether the view's translation counts. The tolerance is wider than for the world
        // position because of the extra product.
        const YOLTVec4 vEye = m_Data.mView * vLight;
        ExpectValues(calls[39], {vEye.x, vEye.y, vEye.z}, 1e-3, "LIGHTPOSEYE0");
        // The eye in model space is the inverse world matrix times the camera position. The w of 1
        // in afEye brings in the translation column; inv[4 * c + r] is row r, column c.
        const std::vector<double> inv = Inverse(m_Data.mWorld);
        const double afEye[4] = {3.0, 4.0, 20.0, 1.0};
        std::vector<double> vEyeModel(3, 0.0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                vEyeModel[size_t(r)] += inv[size_t(4 * c + r)] * afEye[c];
        ExpectValues(calls[45], vEyeModel, 1e-3, "EYEPOSMODEL");
        ExpectValues(calls[46], {3.0, 4.0, 20.0}, 1e-6, "EYEPOSWORLD");
        EXPECT_EQ(calls[47].nInt, 0);
        ExpectValues(calls[48], {2.5 / 10.0}, 1e-6, "ANIMATION");
        EXPECT_EQ(calls[49].nInt, 0);
        ExpectValues(calls[50], {200.0, 100.0}, 0.0, "VIEWPORTPIXELSIZE");
        ExpectValues(calls[51], {0.5, 300.0, 0.8, 0.4}, 1e-6, "VIEWPORTCLIPPING");
        ExpectValues(calls[60], {0.375}, 0.0, "RANDOM");
        EXPECT_EQ(calls[28].nInt, 0); // BONECOUNT without bone data

        // The bounding values of the box moved by the world matrix (the cube has side 2 about the origin).
        const YOLTVec4 vCentre = m_Data.mWorld * YOLTVec4(0, 0, 0, 1);
        // The box is centred on the origin, so the expected centre is simply the translation of
        // the world matrix.
        ExpectValues(calls[55], {vCentre.x, vCentre.y, vCentre.z}, 1e-4, "BOUNDINGCENTER");
        const SBoundingBoxData box = m_pScene->GetBoundingBoxData(0);
        ExpectValues(calls[56], {box.fSphereRadius}, 1e-6, "BOUNDINGSPHERERADIUS");
        ExpectValues(calls[57], Doubles(box.vBoxSize, 3), 1e-6, "BOUNDINGBOXSIZE");

        // Attributes: the position channel as it is, zero bone data, no UV set.
        const SMEKMesh mesh = m_pScene->GetObjectMesh(0);
        EXPECT_EQ(calls[0].sKind, "attribute");
        EXPECT_EQ(calls[0].nCount, 3);
        EXPECT_EQ(calls[0].eType, GLenum(GL_FLOAT));
        // Uses count and not calls[1], since operator[] would insert the missing location.
        EXPECT_EQ(calls.count(1), 0u); // no normals
        EXPECT_EQ(calls.count(4), 0u); // no UV set 0
        EXPECT_EQ(calls[5].eType, GLenum(GL_BYTE));
        EXPECT_EQ(calls[6].eType, GLenum(GL_FLOAT));
        EXPECT_EQ(calls[6].nCount, 4);
        EXPECT_EQ(calls[6].nStride, 0);
        EXPECT_EQ(calls[6].pData, m_vZero.data());
        // Each vertex needs four float weights of 4 bytes, so 16 bytes. A stride of 0 means
        // tightly packed in GL, and a shorter buffer would be read past its end when drawing.
        ASSERT_GE(m_vZero.size(), size_t(mesh.nVertices) * 16);
        EXPECT_EQ(m_vZero, std::vector<uint8_t>(m_vZero.size(), 0));
    }

    TEST_F(EffectFileSemantics, DefaultsWithoutMaterialOrLight)
    {
        // Material -1 stands for none, and index 3 asks for a fourth light where the fixture has
        // one. Colours, attenuation, falloff and shininess then fall back to zero, but opacity to
        // 1.
        std::map<GLint, SCall> calls = Run(-1, 3);
        ExpectValues(calls[31], {1.0}, 0.0, "MATERIALOPACITY");
        ExpectValues(calls[32], {0.0}, 0.0, "MATERIALSHININESS");
        ExpectValues(calls[33], {0.0, 0.0, 0.0}, 0.0, "MATERIALCOLORAMBIENT");
        ExpectValues(calls[36], {0.0, 0.0, 0.0}, 0.0, "LIGHTCOLOR3");
        ExpectValues(calls[43], {0.0, 0.0, 0.0}, 0.0, "LIGHTATTENUATION3");
        ExpectValues(calls[44], {0.0, 0.0}, 0.0, "LIGHTFALLOFF3");
        EXPECT_EQ(calls[47].nInt, 3); // TEXTURE3: unit 3
    }

    TEST_F(EffectFileSemantics, TimesAcrossAClockWrapAndTheMouse)
    {
        // The clock wrapped between the start and now, and between the last frame and this one.
        const uint32_t nStart = 0xFFFFFF00u, nLast = 0xFFFFFFF0u, nNow = 0x00000100u;
        // Unsigned subtraction wraps modulo 2^32, so 0x100 - 0xFFFFFF00 is 0x200 = 512, and the
        // last frame is at 0xF0 = 240. The elapsed time is 512 - 240 = 272.
        m_Data.nTime = nNow - nStart;
        m_Data.nLastTime = nLast - nStart;
        // The right button goes down at 522, 10 after the current time of 512. The held time
        // expected below is 0, not -10.
        m_Mouse = SMouseData{false, true, 12, 34, 0, int(m_Data.nTime + 10)};
        std::map<GLint, SCall> calls = Run(0);
        ExpectValues(calls[52], {512.0}, 0.0, "TIME");
        ExpectValues(calls[53], {240.0}, 0.0, "LASTTIME");
        ExpectValues(calls[54], {272.0}, 0.0, "ELAPSEDTIME");
        ExpectValues(calls[61], {12.0, 34.0, 512.0}, 0.0, "MOUSEPOSITION");
        ExpectValues(calls[62], {12.0, 34.0, 0.0, 0.0}, 0.0, "LEFTMOUSEDOWN up");
        ExpectValues(calls[63], {12.0, 34.0, 1.0, 0.0}, 0.0, "RIGHTMOUSEDOWN pressed after now");

        m_Mouse.bLeftDown = true;
        m_Mouse.nLeftDownTime = 200;
        // The earlier map is a snapshot, so the values must be produced again. The left button has
        // been down for 512 - 200 = 312.
        calls = Run(0);
        ExpectValues(calls[62], {12.0, 34.0, 1.0, 312.0}, 0.0, "LEFTMOUSEDOWN held");
    }

    TEST_F(EffectFileSemantics, BoneMatrixArraysPerBatch)
    {
        CYOLTModelMEK model;
        viewer_test::BuildSceneFixture(model);
        // Batch 0 uses Box2 and Box, batch 1 Box2 only.
        viewer_test::SetSkin(model.psMeshes[0], std::vector<std::array<uint8_t, 4>>(8, {0, 1, 0, 0}),
                             std::vector<std::array<float, 4>>(8, {0.5f, 0.5f, 0.0f, 0.0f}), {{1, 0}, {1}}, {0, 6});
        const std::string sPath = m_Dir / "skinned.mek";
        ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
        // The scene is read back from the file, so the model in memory can be freed as soon as it
        // is written.
        YOLTModelMEKFreeScene(model);
        // Replaces the scene that SetUp opened. The matrices in m_Data still come from that one,
        // but SetBoneMatrixArray is not given m_Data.
        m_pScene = Open(sPath);

        CRecordingSink sink;
        SetBoneMatrixArray(sink, *m_pScene, 0, 0, 7, false);
        SetBoneMatrixArray(sink, *m_pScene, 0, 1, 8, true);
        SetBoneMatrixArray(sink, *m_pScene, 0, 2, 9, false); // no such batch
        // Location -1 is what GL reports for a uniform that is not active. Neither this call nor
        // the one for batch 2 may reach the sink, hence the two records.
        SetBoneMatrixArray(sink, *m_pScene, 0, 0, -1, false);
        ASSERT_EQ(sink.m_mCalls.size(), 2u);
        std::vector<double> vExpected;
        for (unsigned i = 0; i < 2; ++i)
        {
            // The bone index runs through the batches in order: 0 and 1 are the two bones of batch
            // 0, and 2 is the first bone of batch 1, used below.
            const YOLTMat4 m = m_pScene->GetObjectBoneWorldMatrix(0, i);
            vExpected.insert(vExpected.end(), m.f, m.f + 16);
        }
        EXPECT_EQ(sink.m_mCalls[7].nCount, 2);
        ExpectValues(sink.m_mCalls[7], vExpected, 1e-6, "BONEMATRIXARRAY");
        EXPECT_EQ(sink.m_mCalls[8].nCount, 1);
        // Going through YOLTMat3 drops the translation, so the expected value is built from the
        // upper-left 3x3 part alone.
        ExpectValues(sink.m_mCalls[8], InverseTransposed3(YOLTMat4(YOLTMat3(m_pScene->GetObjectBoneWorldMatrix(0, 2)))),
                     1e-4, "BONEMATRIXARRAYIT");
    }
}
