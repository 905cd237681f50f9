// Semantic values: matrices and their inverses, material, light, camera, time, mouse and bounding values, and the
// vertex channels as attribute arrays.
#include "OGLEffectGOBOSemantics.h"

#include <algorithm>

#include "OGLUtils.h"
#include "Scene.h"
#include "YOLTGeometry.h"
#include "YOLTMaths.h"

// The values are nCount matrices of 16 floats in column order, hence no transposition by GL.
void COGLSemanticUniformSink::Matrix4(GLint nLocation, GLsizei nCount, const float *pfValues)
{
    m_Ext.glUniformMatrix4fvARB(nLocation, nCount, GL_FALSE, pfValues);
}

void COGLSemanticUniformSink::Matrix3(GLint nLocation, GLsizei nCount, const float *pfValues)
{
    m_Ext.glUniformMatrix3fvARB(nLocation, nCount, GL_FALSE, pfValues);
}

// The array must hold as many floats as are sent; a count other than 1, 2 or 3 reads four.
void COGLSemanticUniformSink::Floats(GLint nLocation, int nComponents, const float *pf)
{
    switch (nComponents)
    {
        case 1: m_Ext.glUniform1fARB(nLocation, pf[0]); break;
        case 2: m_Ext.glUniform2fARB(nLocation, pf[0], pf[1]); break;
        case 3: m_Ext.glUniform3fARB(nLocation, pf[0], pf[1], pf[2]); break;
        default: m_Ext.glUniform4fARB(nLocation, pf[0], pf[1], pf[2], pf[3]); break;
    }
}

void COGLSemanticUniformSink::Int(GLint nLocation, GLint nValue)
{
    m_Ext.glUniform1iARB(nLocation, nValue);
}

// For client memory GL keeps the pointer and reads the data when drawing, so the vertex data must
// stay in place until then.
void COGLSemanticUniformSink::Attribute(GLint nLocation, GLint nComponents, GLenum eType, GLboolean bNormalised,
                                        GLsizei nStride, const void *pData)
{
    m_Ext.glVertexAttribPointerARB(GLuint(nLocation), nComponents, eType, bNormalised, nStride, pData);
    m_Ext.glEnableVertexAttribArrayARB(GLuint(nLocation));
}

// Solves M x = e_c for the four unit vectors; each solution is one column of the inverse. Unlike
// an affine inverse it makes no assumption about the bottom row, which projections need. For c = 1
// the right-hand sides are 0, 1, 0, 0 and the result fills elements 4 to 7.
YOLTMat4 GeneralInverse(const YOLTMat4 &m)
{
    YOLTMat4 result;
    for (int c = 0; c < 4; ++c)
    {
        // Row r of M x = e_c: {e_c[r], M[r][0..3]}; M[r][j] is element 4j + r.
        float aafRows[4][5];
        float *apRows[4];
        for (int r = 0; r < 4; ++r)
        {
            // The solver takes the right-hand side in front of the coefficients. The rows are
            // rebuilt for every column, so nothing it does to them carries over to the next one.
            aafRows[r][0] = r == c ? 1.0f : 0.0f;
            for (int j = 0; j < 4; ++j)
                aafRows[r][j + 1] = m.f[4 * j + r];
            apRows[r] = aafRows[r];
        }
        float afX[4];
        YOLTLinearEqSolve(afX, apRows, 4);
        for (int r = 0; r < 4; ++r)
            result.f[4 * c + r] = afX[r];
    }
    return result;
}

// Expects a matrix that is already inverted and only transposes it and keeps the 3x3 part; passing
// the matrix itself would give its plain transpose. The result keeps normals perpendicular under
// uneven scaling: a scale of 2 along x becomes 0.5.
YOLTMat3 InverseTranspose3(const YOLTMat4 &mInverse)
{
    return YOLTMat3(mInverse.transpose());
}

namespace
{
    const unsigned char *ChannelStart(const SMEKMesh &mesh, const CMEKData &channel)
    {
        // In an interleaved mesh the channel contributes just an offset into the common block;
        // otherwise its own pointer is the start.
        return mesh.pInterleavedData ? mesh.pInterleavedData + YOLTModelMEKDataOffset(channel) : channel.pData;
    }

    void ChannelAttribute(CSemanticUniformSink &sink, GLint nLocation, const SMEKMesh &mesh, const CMEKData &channel)
    {
        sink.Attribute(nLocation, GLint(channel.nComponents), OGLUtils::GetGLenumTypeFromMEKDataType(channel.eDataType),
                       OGLUtils::GetGLenumNormFromMEKDataType(channel.eDataType), GLsizei(channel.nByteStride),
                       ChannelStart(mesh, channel));
    }

    // Zero-filled data of 16 bytes per vertex for at least the mesh's vertices.
    const void *ZeroAttributes(std::vector<uint8_t> &vZero, const SMEKMesh &mesh)
    {
        // Sixteen bytes hold four floats, the larger of the two layouts that use this buffer, so
        // 100 vertices need 1600 bytes. A mesh without vertices still gets one entry.
        const size_t nBytes = size_t(std::max(mesh.nVertices, 1u)) * 16;
        // The buffer grows but does not shrink. Bone indices and weights of one mesh ask for the
        // same size, so the second request does not move the memory whose address the first has
        // handed to GL.
        if (vZero.size() < nBytes)
            vZero.assign(nBytes, 0);
        return vZero.data();
    }

    void Vec3(CSemanticUniformSink &sink, GLint nLocation, const YOLTVec3 &v)
    {
        const float af[3] = {v.x, v.y, v.z};
        sink.Floats(nLocation, 3, af);
    }

    // Drops w without dividing by it, which suits points and directions that went through affine
    // matrices.
    void Vec3(CSemanticUniformSink &sink, GLint nLocation, const YOLTVec4 &v)
    {
        Vec3(sink, nLocation, YOLTVec3(v.x, v.y, v.z));
    }

    void Float(CSemanticUniformSink &sink, GLint nLocation, float f)
    {
        sink.Floats(nLocation, 1, &f);
    }

    YOLTVec3 Corner(const YOLTBOUNDINGBOX_TAG &box, int i)
    {
        return YOLTVec3(box.Point[i].x, box.Point[i].y, box.Point[i].z);
    }

    // The press time of a button held down: now minus the press, 0 when that is negative.
    float HeldTime(bool bDown, uint32_t nNow, int nDownTime)
    {
        if (!bDown)
            return 0.0f;
        // Unsigned subtraction survives a wrap of the millisecond counter: a press stored as -10
        // and a current time of 5 give 15. A press later than now, such as 120 against 100, gives
        // -20 and so ends up as 0.
        const int32_t nHeld = int32_t(nNow - uint32_t(nDownTime));
        return nHeld > 0 ? float(nHeld) : 0.0f;
    }
}

// Walks the table once and sends each entry's value to its location through the sink. The case
// numbers are the semantic ids, so they must stay in step with the enumerators that the drawing
// code compares against. The program has to be in use already, and the zero buffer must outlive
// the draw call.
void SetSemanticValues(CSemanticUniformSink &sink, CScene &scene, int nMaterial, const SMatrixData &data,
                       const SYOLTGOBOUniform *pTable, unsigned nCount, std::vector<uint8_t> &vZeroAttributes)
{
    const unsigned nObject = data.nObject;
    const SMEKMesh mesh = scene.GetObjectMesh(nObject);
    // Without a valid material number the material cases send fixed values: opacity 1, shininess 0
    // and black colours.
    const bool bMaterial = nMaterial >= 0 && unsigned(nMaterial) < scene.NumberOfMaterials();
    const YOLTMat4 &W = data.mWorld, &V = data.mView, &P = data.mProjection, &WV = data.mWorldView;
    const unsigned nLights = scene.NumberOfLights();

    for (unsigned e = 0; e < nCount; ++e)
    {
        const GLint l = pTable[e].nLocation;
        // The meaning of the index depends on the semantic: a texture coordinate set, a light
        // number, or the value itself in case 47.
        const unsigned n = pTable[e].nIndex;
        switch (pTable[e].nSemantic)
        {
            // Vertex channels.
            case 0:
            case 1:
            case 2:
            case 3:
            {
                // The order of this array must match semantics 0 to 3, since the id is used
                // directly as its index.
                const CMEKData *apChannels[4] = {&mesh.sPosition, &mesh.sNormal, &mesh.sTangent, &mesh.sBinormal};
                const CMEKData &channel = *apChannels[pTable[e].nSemantic];
                // Zero components mean that the mesh lacks the channel; the attribute is then left
                // alone, because there is no data to point at.
                if (channel.nComponents != 0)
                    ChannelAttribute(sink, l, mesh, channel);
                break;
            }
            case 4:
                // The set number comes from the effect and may exceed what this mesh has, so it is
                // checked before the array is indexed.
                if (n < mesh.nUVWSets && mesh.psTexCoords && mesh.psTexCoords[n].nComponents != 0)
                    ChannelAttribute(sink, l, mesh, mesh.psTexCoords[n]);
                break;
            case 5:
                // A mesh without bones gets zeros here and for the weights, so that a skinning
                // shader can still draw it. Stride 0 means tightly packed, here four bytes per
                // vertex; case 28 tells the shader that there are 0 bones per vertex.
                if (mesh.sBoneIdx.nComponents != 0)
                    ChannelAttribute(sink, l, mesh, mesh.sBoneIdx);
                else
                    sink.Attribute(l, 4, GL_BYTE, GL_FALSE, 0, ZeroAttributes(vZeroAttributes, mesh));
                break;
            case 6:
                if (mesh.sBoneWeight.nComponents != 0)
                    ChannelAttribute(sink, l, mesh, mesh.sBoneWeight);
                else
                    sink.Attribute(l, 4, GL_FLOAT, GL_FALSE, 0, ZeroAttributes(vZeroAttributes, mesh));
                break;

            // Matrices: affine inverses except for projections and the object matrix.
            case 7: sink.Matrix4(l, 1, W.f); break;
            case 8: sink.Matrix4(l, 1, W.inverse().f); break;
            case 9: sink.Matrix3(l, 1, InverseTranspose3(W.inverse()).f); break;
            case 10: sink.Matrix4(l, 1, V.f); break;
            case 11: sink.Matrix4(l, 1, V.inverse().f); break;
            case 12: sink.Matrix3(l, 1, InverseTranspose3(V.inverse()).f); break;
            case 13: sink.Matrix4(l, 1, P.f); break;
            // A perspective projection does not end in the row 0, 0, 0, 1, so the affine inverse
            // would be wrong here; the same holds for the products with P below.
            case 14: sink.Matrix4(l, 1, GeneralInverse(P).f); break;
            case 15: sink.Matrix3(l, 1, InverseTranspose3(P.inverse()).f); break;
            case 16: sink.Matrix4(l, 1, WV.f); break;
            case 17: sink.Matrix4(l, 1, WV.inverse().f); break;
            case 18: sink.Matrix3(l, 1, InverseTranspose3(WV.inverse()).f); break;
            // Matrices act on column vectors, so the right-hand factor applies first: model to
            // view, then view to clip space.
            case 19: sink.Matrix4(l, 1, (P * WV).f); break;
            case 20: sink.Matrix4(l, 1, GeneralInverse(P * WV).f); break;
            case 21: sink.Matrix3(l, 1, InverseTranspose3((P * WV).inverse()).f); break;
            case 22: sink.Matrix4(l, 1, (P * V).f); break;
            case 23: sink.Matrix4(l, 1, GeneralInverse(P * V).f); break;
            case 24: sink.Matrix3(l, 1, InverseTranspose3((P * V).inverse()).f); break;
            case 25: sink.Matrix4(l, 1, scene.GetObjectObjectMatrix(nObject).f); break;
            case 26: sink.Matrix4(l, 1, GeneralInverse(scene.GetObjectObjectMatrix(nObject)).f); break;
            case 27:
                sink.Matrix3(l, 1, InverseTranspose3(GeneralInverse(scene.GetObjectObjectMatrix(nObject))).f);
                break;
            // The number of bone indices per vertex, 0 for a mesh without bones.
            case 28: sink.Int(l, GLint(mesh.sBoneIdx.nComponents)); break;

            // Material.
            case 31: Float(sink, l, bMaterial ? scene.GetMaterialOpacity(unsigned(nMaterial)) : 1.0f); break;
            case 32: Float(sink, l, bMaterial ? scene.GetMaterialShininess(unsigned(nMaterial)) : 0.0f); break;
            case 33: Vec3(sink, l, bMaterial ? scene.GetMaterialAmbient(unsigned(nMaterial)) : YOLTVec3()); break;
            case 34: Vec3(sink, l, bMaterial ? scene.GetMaterialDiffuse(unsigned(nMaterial)) : YOLTVec3()); break;
            case 35: Vec3(sink, l, bMaterial ? scene.GetMaterialSpecular(unsigned(nMaterial)) : YOLTVec3()); break;

            // Lights: the scene supplies positions and directions also for missing lights.
            case 36: Vec3(sink, l, n < nLights ? scene.GetLight(n).vColour : YOLTVec3()); break;
            // Light positions and directions are sent in three spaces: the inverse world matrix
            // takes them to the object's space, no matrix leaves them in world space, and V takes
            // them to view space.
            case 37: Vec3(sink, l, W.inverse() * scene.GetLightPosition(n, int(nObject))); break;
            case 38: Vec3(sink, l, scene.GetLightPosition(n, int(nObject))); break;
            case 39: Vec3(sink, l, V * scene.GetLightPosition(n, int(nObject))); break;
            case 40: Vec3(sink, l, W.inverse() * scene.GetLightDirection(n, int(nObject))); break;
            case 41: Vec3(sink, l, scene.GetLightDirection(n, int(nObject))); break;
            case 42: Vec3(sink, l, V * scene.GetLightDirection(n, int(nObject))); break;
            case 43:
            {
                // Stays zero for a light number the scene does not have; the falloff pair below
                // does the same.
                YOLTVec3 v;
                if (n < nLights)
                {
                    const SLight light = scene.GetLight(n);
                    v = YOLTVec3(light.fConstantAttenuation, light.fLinearAttenuation, light.fQuadraticAttenuation);
                }
                Vec3(sink, l, v);
                break;
            }
            case 44:
            {
                float af[2] = {0.0f, 0.0f};
                if (n < nLights)
                {
                    const SLight light = scene.GetLight(n);
                    af[0] = light.fFalloffAngle;
                    af[1] = light.fFalloffExponent;
                }
                sink.Floats(l, 2, af);
                break;
            }

            // Camera.
            case 45:
            case 46:
            {
                // Without a camera the eye is taken to be at the origin.
                const YOLTVec3 vEye = data.pCamera ? data.pCamera->vFrom : YOLTVec3();
                if (pTable[e].nSemantic == 45)
                    Vec3(sink, l, W.inverse() * YOLTVec4(vEye.x, vEye.y, vEye.z, 1.0f));
                else
                    Vec3(sink, l, vEye);
                break;
            }
            case 47: sink.Int(l, GLint(n)); break;
            case 48:
            {
                const float fTotal = scene.GetTotalFrames();
                // Progress through the animation as a fraction, frame 15 of 60 giving 0.25; a
                // scene without frames gives 0 instead of a division by zero.
                Float(sink, l, fTotal != 0.0f ? scene.GetCurrentFrame() / fTotal : 0.0f);
                break;
            }
            case 49: sink.Int(l, GLint(nObject)); break;
            case 50:
            {
                const float af[2] = {float(data.nWidth), float(data.nHeight)};
                sink.Floats(l, 2, af);
                break;
            }
            case 51:
            {
                float af[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (data.pCamera)
                {
                    af[0] = data.pCamera->fNear;
                    af[1] = data.pCamera->fFar;
                    af[2] = data.pCamera->fFOV;
                    // The second angle is the first one scaled by height over width: 1.0 at 800 by
                    // 600 gives 0.75. A zero width gives 0.
                    af[3] = data.nWidth ? data.pCamera->fFOV * float(data.nHeight) / float(data.nWidth) : 0.0f;
                }
                sink.Floats(l, 4, af);
                break;
            }

            // Times: unsigned millisecond counts, differences taken before the conversion.
            case 52: Float(sink, l, float(data.nTime)); break;
            case 53: Float(sink, l, float(data.nLastTime)); break;
            // Subtracting as integers keeps the step exact, whereas floats above 16777216 can no
            // longer hold every millisecond. It also survives a wrap: 10 after 4294967290 gives
            // 16.
            case 54: Float(sink, l, float(uint32_t(data.nTime - data.nLastTime))); break;

            // Bounding values of the object's box in world space.
            case 55:
            case 58:
            case 59:
            {
                YOLTBOUNDINGBOX_TAG box;
                // The box is transformed afresh for each of these entries, since the world matrix
                // belongs to the object being drawn.
                BoundingBoxTransform(box, scene.GetObjectBoundingBox(nObject), W);
                if (pTable[e].nSemantic == 55)
                {
                    YOLTVec3 vSum;
                    for (int i = 0; i < 8; ++i)
                        vSum = vSum + Corner(box, i);
                    // The mean of the eight corners, hence the factor 0.125.
                    const YOLTVec3 vCentre = vSum * 0.125f;
                    const float af[3] = {vCentre.x, vCentre.y, vCentre.z};
                    sink.Floats(l, 3, af);
                }
                else
                    Vec3(sink, l, Corner(box, pTable[e].nSemantic == 58 ? 0 : 7));
                break;
            }
            // The radius and the box size are passed on as the scene stores them; no matrix is
            // applied here.
            case 56: Float(sink, l, scene.GetBoundingBoxData(nObject).fSphereRadius); break;
            case 57: sink.Floats(l, 3, scene.GetBoundingBoxData(nObject).vBoxSize); break;
            case 60: Float(sink, l, data.fRandom); break;

            // Mouse.
            case 61:
            case 62:
            case 63:
            {
                // A missing mouse counts as a default one, so the entries still receive a value.
                const SMouseData mouse = data.pMouse ? *data.pMouse : SMouseData{};
                const float fX = float(mouse.nX), fY = float(mouse.nY);
                if (pTable[e].nSemantic == 61)
                {
                    const float af[3] = {fX, fY, float(data.nTime)};
                    sink.Floats(l, 3, af);
                    // Leaves the switch for the plain mouse position, whose third component is the
                    // current time; the button semantics below send four components.
                    break;
                }
                const bool bLeft = pTable[e].nSemantic == 62;
                const bool bDown = bLeft ? mouse.bLeftDown : mouse.bRightDown;
                // Position, a flag of 1 while the button is down, and the time it has been held in
                // milliseconds.
                const float af[4] = {fX, fY, bDown ? 1.0f : 0.0f,
                                     HeldTime(bDown, data.nTime, bLeft ? mouse.nLeftDownTime : mouse.nRightDownTime)};
                sink.Floats(l, 4, af);
                break;
            }
            default: break; // the bone arrays (per batch) and unknown ids
        }
    }
}

// Collects the matrices of one batch and uploads them in a single call, so element i of the
// shader's array is bone i of that batch. The shader's array must have room for the batch's bones.
void SetBoneMatrixArray(CSemanticUniformSink &sink, CScene &scene, unsigned nObject, unsigned nBatch, GLint nLocation,
                        bool bInverseTranspose)
{
    const SMEKMesh mesh = scene.GetObjectMesh(nObject);
    const CYOLTBoneBatches &batches = mesh.sBatches;
    // The signed count is tested for zero or less before it is converted, since a negative one
    // would turn into a huge unsigned limit.
    if (nLocation == -1 || batches.nBatchCnt <= 0 || nBatch >= unsigned(batches.nBatchCnt) || !batches.pnBatchBoneCnt)
        return;
    const int nBones = batches.pnBatchBoneCnt[nBatch];
    if (nBones <= 0)
        return;
    std::vector<float> vValues;
    // Room for the larger layout; the 3x3 form uses 9 of the 16 floats per bone.
    vValues.reserve(size_t(nBones) * 16);
    for (int i = 0; i < nBones; ++i)
    {
        // Every batch occupies nBatchBoneMax slots however many bones it uses: with a maximum of
        // 8, bone 3 of batch 2 is slot 19.
        const YOLTMat4 m =
            scene.GetObjectBoneWorldMatrix(nObject, nBatch * unsigned(batches.nBatchBoneMax) + unsigned(i));
        if (bInverseTranspose)
        {
            // Cutting the matrix to 3x3 and widening it again removes the translation before the
            // inversion, as normals must not be moved.
            const YOLTMat3 mIT = InverseTranspose3(GeneralInverse(YOLTMat4(YOLTMat3(m))));
            vValues.insert(vValues.end(), mIT.f, mIT.f + 9);
        }
        else
            vValues.insert(vValues.end(), m.f, m.f + 16);
    }
    // The values are packed without gaps, as the GL calls expect: three bones make 27 floats here
    // or 48 in the 4x4 form.
    if (bInverseTranspose)
        sink.Matrix3(nLocation, nBones, vValues.data());
    else
        sink.Matrix4(nLocation, nBones, vValues.data());
}
