// Vertex elements: conversion between every EYOLTDataType and four floats, and
// per-vertex tangent frames for normal mapping.
#pragma once

#include <cstdint>

#include "YOLTMaths.h"
#include "YOLTModelMEK.h"

// Decodes one element of nValues values (at most 4; packed types ignore it).
// Components not stored read as (0, 0, 0, 1).
void YOLTVertexRead(YOLTVECTOR4f &vOut, const void *pElement, EYOLTDataType eType, uint32_t nValues);
// Encodes the first nValues of vIn into one element; integers truncate toward zero (or, with
// EYOLTRoundingNearest, take the nearest) and saturate to the type's range (NaN gives 0).
void YOLTVertexWrite(void *pElement, EYOLTDataType eType, uint32_t nValues, const YOLTVECTOR4f &vIn,
                     EYOLTRounding eRounding = EYOLTRoundingTruncate);

// Whether one value written as eType keeps its value up to the truncation toward zero of the integer
// types: false for a value beyond the type's range (after its scale: 255 for the colours, 511 for
// DEC3N, 32767 and 127 for the normalised types, 65536 for fixed 16.16), which is saturated, and for NaN.
// Float, and a type that writes nothing, hold every value.
bool YOLTVertexHolds(EYOLTDataType eType, float f);

// How far the value a type reads back may lie from one written to the nearest within its range: half a step of
// a type whose reader scales its integers (the colours, DEC3N, fixed 16.16 and the normalised types); 0 for
// float and for the integer types, which hold whole numbers only.
float YOLTVertexPrecision(EYOLTDataType eType);

// Index forms: only type 3 (unsigned short) is read or written.
void YOLTVertexRead(uint32_t &nOut, const void *pElement, EYOLTDataType eType);
void YOLTVertexWrite(void *pElement, EYOLTDataType eType, uint32_t nValue);

// Tangent frame of triangle corner A, with B and C following it in triangle order.
void YOLTVertexTangentBitangent(YOLTVECTOR3f &vTangent, YOLTVECTOR3f &vBinormal, const YOLTVECTOR3f &vNormal,
                                const float *pfPosA, const float *pfPosB, const float *pfPosC, const float *pfUVA,
                                const float *pfUVB, const float *pfUVC);

// Adds tangents and binormals to an indexed triangle list, splitting vertices whose
// corner frames disagree by more than the threshold (a cosine). 0 success (the index
// list is rewritten), 1 failure, 2 more than 65535 output vertices. The output block
// is allocated with the C allocator and belongs to the caller in every case.
int YOLTVertexGenerateTangentSpace(int *pnVertexCountOut, unsigned char **ppVertexOut, uint16_t *pwIndices,
                                   int nVertexCountIn, const unsigned char *pVertexIn, int nStride, int nPositionOffset,
                                   EYOLTDataType ePositionType, int nNormalOffset, EYOLTDataType eNormalType,
                                   int nUVOffset, EYOLTDataType eUVType, int nTangentOffset, EYOLTDataType eTangentType,
                                   int nBinormalOffset, EYOLTDataType eBinormalType, int nTriangles,
                                   float fSplitThreshold);
