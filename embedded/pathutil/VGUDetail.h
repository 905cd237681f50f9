// Internal functions of libPathUtil shared by its shape and warp files: alignment, error mapping, matrix
// transposition and the conversion of coordinates into a path's own data type.
#pragma once

#include <VG/openvg.h>
#include <VG/vgu.h>

#include <cstddef>
#include <memory>

// Non-zero when the pointer is NOT a multiple of nAlignment (the name keeps the library's historic sense).
int vguIsAligned(const void *p, size_t nAlignment);

// The VGU code of an OpenVG error: 0x1000..0x1003 become 0xF000..0xF003, any other non-zero error 0xF004.
VGUErrorCode vguMapError(VGErrorCode eError);

// Transposes a 3x3 float matrix in place.
void vguTransposeMatrix(VGfloat *pMatrix);

// Converts nCount coordinates into the data type of path, with its scale and bias, into a new buffer
// (pOut). Integer types round halves up and saturate to their range. Returns VG_NO_ERROR, the OpenVG
// error pending after reading the path's parameters (an invalid handle, or an error left from before),
// VG_ILLEGAL_ARGUMENT_ERROR for a data type outside the four, a scale of 0 or any non-finite result, or
// VG_OUT_OF_MEMORY_ERROR; pOut is empty on failure.
VGErrorCode vguConvertCoordinates(VGPath path, size_t nCount, const VGfloat *pCoords, std::unique_ptr<VGubyte[]> &pOut);

// Converts nCoords coordinates and appends them with nSegments segment commands to path; returns the VGU
// code of the conversion's error, else of the error that vgGetError reports after the append. Nothing is
// appended when the conversion fails.
VGUErrorCode vguAppendShape(VGPath path, VGint nSegments, const VGubyte *pSegments, size_t nCoords,
                            const VGfloat *pCoords);
