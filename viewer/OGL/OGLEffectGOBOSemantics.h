// The values of the viewer's 64 semantics for one object of one frame, handed to a uniform sink: the GL one sets
// uniforms and vertex attributes of the current program; tests record what they are given.
#pragma once

#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "RendererRecords.h"
#include "YOLTGOBOEffect.h"
#include "YOLTMathClasses.h"

class CScene;

// Where semantic values go. Matrices are column-major, not transposed.
class CSemanticUniformSink
{
public:
    virtual ~CSemanticUniformSink() = default;
    virtual void Matrix4(GLint nLocation, GLsizei nCount, const float *pfValues) = 0;
    virtual void Matrix3(GLint nLocation, GLsizei nCount, const float *pfValues) = 0;
    // One vector of nComponents (1 to 4) floats.
    virtual void Floats(GLint nLocation, int nComponents, const float *pfValues) = 0;
    virtual void Int(GLint nLocation, GLint nValue) = 0;
    // A vertex attribute array, enabled.
    virtual void Attribute(GLint nLocation, GLint nComponents, GLenum eType, GLboolean bNormalised, GLsizei nStride,
                           const void *pData) = 0;
};

// Sets uniforms and attribute arrays through the context's entry points.
class COGLSemanticUniformSink : public CSemanticUniformSink
{
public:
    explicit COGLSemanticUniformSink(const CYOLTglExt &ext) : m_Ext(ext) {}
    void Matrix4(GLint nLocation, GLsizei nCount, const float *pfValues) override;
    void Matrix3(GLint nLocation, GLsizei nCount, const float *pfValues) override;
    void Floats(GLint nLocation, int nComponents, const float *pfValues) override;
    void Int(GLint nLocation, GLint nValue) override;
    void Attribute(GLint nLocation, GLint nComponents, GLenum eType, GLboolean bNormalised, GLsizei nStride,
                   const void *pData) override;

private:
    const CYOLTglExt &m_Ext;
};

// The semantic ids with a meaning here (rows of c_psSemanticsInfo).
enum ESemanticId : uint32_t
{
    eSemanticBoneWeight = 6, // ids 0 to 6 are vertex attributes
    eSemanticBoneMatrixArray = 29,
    eSemanticBoneMatrixArrayIT = 30,
    eSemanticLightPosModel = 37, // 37 to 39 light positions, 40 to 42 light directions
    eSemanticLightPosEye = 39,
    eSemanticLightDirEye = 42
};

// The full inverse of a 4x4 matrix, column by column through the linear-equation solver.
YOLTMat4 GeneralInverse(const YOLTMat4 &m);
// The upper-left 3x3 part of the transpose of the inverse.
YOLTMat3 InverseTranspose3(const YOLTMat4 &mInverse);

// Gives every entry of the table its value for the object pData->nObject drawn with material nMaterial (-1: none)
// and sends it to the sink. Ids above 63 and the bone arrays (29, 30: per bone batch) are skipped. vZeroAttributes
// stands in for missing bone channels; it grows to 16 bytes per vertex of the largest mesh seen.
void SetSemanticValues(CSemanticUniformSink &sink, CScene &scene, int nMaterial, const SMatrixData &data,
                       const SYOLTGOBOUniform *pTable, unsigned nCount, std::vector<uint8_t> &vZeroAttributes);

// The bone world matrices of the batch (entry id 29) or their 3x3 inverse transposes (id 30), all in one call.
// Nothing for location -1 or a mesh without bone batches.
void SetBoneMatrixArray(CSemanticUniformSink &sink, CScene &scene, unsigned nObject, unsigned nBatch, GLint nLocation,
                        bool bInverseTranspose);
