/* OpenVG 1.1 utility functions (VGU): shapes appended to paths and projective warps; implemented by
   libPathUtil. Values are the published OpenVG 1.1 ones. */
#pragma once

#include "openvg.h"

#if defined(__GNUC__)
#define VGU_API_CALL __attribute__((visibility("default")))
#else
#define VGU_API_CALL
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    typedef enum
    {
        /* These codes have a range of their own from 0xF000, so a VGU failure cannot be confused
           with a VGErrorCode value; only the success value 0 is common to both. */
        VGU_NO_ERROR = 0,
        VGU_BAD_HANDLE_ERROR = 0xF000,
        VGU_ILLEGAL_ARGUMENT_ERROR = 0xF001,
        VGU_OUT_OF_MEMORY_ERROR = 0xF002,
        VGU_PATH_CAPABILITY_ERROR = 0xF003,
        VGU_BAD_WARP_ERROR = 0xF004,
        VGU_ERROR_CODE_FORCE_SIZE = VG_MAX_ENUM
    } VGUErrorCode;

    typedef enum
    {
        /* vguArc accepts the range from VGU_ARC_OPEN to VGU_ARC_PIE, so the three values must stay
           consecutive and in this order. A chord adds a close command, a pie adds a line to the
           centre and then the close. */
        VGU_ARC_OPEN = 0xF100,
        VGU_ARC_CHORD = 0xF101,
        VGU_ARC_PIE = 0xF102,
        VGU_ARC_TYPE_FORCE_SIZE = VG_MAX_ENUM
    } VGUArcType;

    VGU_API_CALL VGUErrorCode vguLine(VGPath path, VGfloat x0, VGfloat y0, VGfloat x1, VGfloat y1);
    VGU_API_CALL VGUErrorCode vguPolygon(VGPath path, const VGfloat *points, VGint count, VGboolean closed);
    VGU_API_CALL VGUErrorCode vguRect(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height);
    VGU_API_CALL VGUErrorCode vguRoundRect(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height,
                                           VGfloat arcWidth, VGfloat arcHeight);
    VGU_API_CALL VGUErrorCode vguEllipse(VGPath path, VGfloat cx, VGfloat cy, VGfloat width, VGfloat height);
    /* Here x and y are the centre, width and height the full axes, and the angles are in degrees,
       with a positive extent running counterclockwise. An extent of 450 gives three arc pieces,
       since 450 / 180 rounds up to 3; an extent of 0 still gives one. */
    VGU_API_CALL VGUErrorCode vguArc(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height,
                                     VGfloat startAngle, VGfloat angleExtent, VGUArcType arcType);

    VGU_API_CALL VGUErrorCode vguComputeWarpQuadToSquare(VGfloat sx0, VGfloat sy0, VGfloat sx1, VGfloat sy1,
                                                         VGfloat sx2, VGfloat sy2, VGfloat sx3, VGfloat sy3,
                                                         VGfloat *matrix);
    VGU_API_CALL VGUErrorCode vguComputeWarpSquareToQuad(VGfloat dx0, VGfloat dy0, VGfloat dx1, VGfloat dy1,
                                                         VGfloat dx2, VGfloat dy2, VGfloat dx3, VGfloat dy3,
                                                         VGfloat *matrix);
    /* The destination corners come before the source corners. All sixteen are plain floats, so the
       compiler will not notice the two groups being exchanged. */
    VGU_API_CALL VGUErrorCode vguComputeWarpQuadToQuad(VGfloat dx0, VGfloat dy0, VGfloat dx1, VGfloat dy1, VGfloat dx2,
                                                       VGfloat dy2, VGfloat dx3, VGfloat dy3, VGfloat sx0, VGfloat sy0,
                                                       VGfloat sx1, VGfloat sy1, VGfloat sx2, VGfloat sy2, VGfloat sx3,
                                                       VGfloat sy3, VGfloat *matrix);

#ifdef __cplusplus
}
#endif
