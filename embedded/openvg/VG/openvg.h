/* OpenVG 1.1 types, enumerants and calls used by the path utility library and the samples, served by the
   recording stand-in (VGRecorder.h); values are the published OpenVG 1.1 ones. */
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
/* Default visibility keeps these entry points exported even when a library is built with its
   symbols hidden. */
#define VG_API_CALL __attribute__((visibility("default")))
#else
#define VG_API_CALL
#endif

#ifdef __cplusplus
/* C linkage keeps the names unmangled, so C and C++ callers link to the same symbols as the
   definitions in VGRecorder.cpp. */
extern "C"
{
#endif

    typedef float VGfloat;
    typedef int8_t VGbyte;
    typedef uint8_t VGubyte;
    typedef int16_t VGshort;
    typedef int32_t VGint;
    typedef uint32_t VGuint;
    /* Holds ORed flags such as paint modes and path capabilities; being unsigned, it can be
       complemented to clear bits without sign trouble. */
    typedef uint32_t VGbitfield;

/* Every enumeration spans the whole 32-bit range, so that any value a caller passes is representable. */
#define VG_MAX_ENUM 0x7FFFFFFF

    typedef enum
    {
        VG_FALSE = 0,
        VG_TRUE = 1,
        VG_BOOLEAN_FORCE_SIZE = VG_MAX_ENUM
    } VGboolean;

    /* Paths and paints share this integer type, so the compiler cannot catch one passed for the
       other. The mix-up surfaces at run time, when the lookup fails and VG_BAD_HANDLE_ERROR is
       raised. */
    typedef VGuint VGHandle;
    typedef VGHandle VGPath;
    typedef VGHandle VGPaint;
/* vgCreatePath returns this value on failure. vgSetPaint accepts it and then leaves the chosen
   paint slots empty. */
#define VG_INVALID_HANDLE ((VGHandle)0)

    typedef enum
    {
        VG_NO_ERROR = 0,
        VG_BAD_HANDLE_ERROR = 0x1000,
        VG_ILLEGAL_ARGUMENT_ERROR = 0x1001,
        VG_OUT_OF_MEMORY_ERROR = 0x1002,
        VG_PATH_CAPABILITY_ERROR = 0x1003,
        VG_UNSUPPORTED_IMAGE_FORMAT_ERROR = 0x1004,
        VG_UNSUPPORTED_PATH_FORMAT_ERROR = 0x1005,
        VG_IMAGE_IN_USE_ERROR = 0x1006,
        VG_NO_CONTEXT_ERROR = 0x1007,
        VG_ERROR_CODE_FORCE_SIZE = VG_MAX_ENUM
    } VGErrorCode;

    /* Context parameters (vgSeti, vgSetfv). */
    typedef enum
    {
        VG_MATRIX_MODE = 0x1100,
        VG_CLEAR_COLOR = 0x1121,
        VG_PARAM_TYPE_FORCE_SIZE = VG_MAX_ENUM
    } VGParamType;

    typedef enum
    {
        /* The five modes must stay consecutive, because the recorder indexes its matrices by mode
           minus this first value: 0x1402 selects entry 2. */
        VG_MATRIX_PATH_USER_TO_SURFACE = 0x1400,
        VG_MATRIX_IMAGE_USER_TO_SURFACE = 0x1401,
        VG_MATRIX_FILL_PAINT_TO_USER = 0x1402,
        VG_MATRIX_STROKE_PAINT_TO_USER = 0x1403,
        VG_MATRIX_GLYPH_USER_TO_SURFACE = 0x1404,
        VG_MATRIX_MODE_FORCE_SIZE = VG_MAX_ENUM
    } VGMatrixMode;

#define VG_PATH_FORMAT_STANDARD 0

    typedef enum
    {
        /* The data type fixes the bytes per coordinate (1, 2, 4 and 4 in this order) and with them
           the alignment vgAppendPathData demands of its data. */
        VG_PATH_DATATYPE_S_8 = 0,
        VG_PATH_DATATYPE_S_16 = 1,
        VG_PATH_DATATYPE_S_32 = 2,
        VG_PATH_DATATYPE_F = 3,
        VG_PATH_DATATYPE_FORCE_SIZE = VG_MAX_ENUM
    } VGPathDatatype;

    /* Path parameters (vgGetParameteri, vgGetParameterf on a path). */
    typedef enum
    {
        VG_PATH_FORMAT = 0x1600,
        VG_PATH_DATATYPE = 0x1601,
        /* A stored coordinate c stands for c * scale + bias. With scale 0.5 and bias 10, the user
           value 12 is stored as 4. */
        VG_PATH_SCALE = 0x1602,
        VG_PATH_BIAS = 0x1603,
        VG_PATH_NUM_SEGMENTS = 0x1604,
        VG_PATH_NUM_COORDS = 0x1605,
        VG_PATH_PARAM_TYPE_FORCE_SIZE = VG_MAX_ENUM
    } VGPathParamType;

    typedef enum
    {
        VG_PATH_CAPABILITY_APPEND_FROM = (1 << 0),
        /* Without this bit vgAppendPathData raises VG_PATH_CAPABILITY_ERROR and leaves the path as
           it was. */
        VG_PATH_CAPABILITY_APPEND_TO = (1 << 1),
        /* The twelve low bits, 0xFFF, also used as the mask that drops undefined capability bits. */
        VG_PATH_CAPABILITY_ALL = (1 << 12) - 1,
        VG_PATH_CAPABILITIES_FORCE_SIZE = VG_MAX_ENUM
    } VGPathCapabilities;

    typedef enum
    {
        /* Absolute or relative takes the lowest bit of a command and the segment kind the bits
           above it, hence the shifts below. Command 19 is kind 9 (19 >> 1), VG_SCCWARC_TO, in
           relative form. */
        VG_ABSOLUTE = 0,
        VG_RELATIVE = 1,
        VG_PATH_ABS_REL_FORCE_SIZE = VG_MAX_ENUM
    } VGPathAbsRel;

    typedef enum
    {
        VG_CLOSE_PATH = (0 << 1),
        VG_MOVE_TO = (1 << 1),
        VG_LINE_TO = (2 << 1),
        VG_HLINE_TO = (3 << 1),
        VG_VLINE_TO = (4 << 1),
        VG_QUAD_TO = (5 << 1),
        VG_CUBIC_TO = (6 << 1),
        VG_SQUAD_TO = (7 << 1),
        VG_SCUBIC_TO = (8 << 1),
        VG_SCCWARC_TO = (9 << 1),
        VG_SCWARC_TO = (10 << 1),
        VG_LCCWARC_TO = (11 << 1),
        VG_LCWARC_TO = (12 << 1),
        VG_PATH_SEGMENT_FORCE_SIZE = VG_MAX_ENUM
    } VGPathSegment;

    /* The segment commands the library and the samples append: a segment ORed with VG_ABSOLUTE or VG_RELATIVE. */
    typedef enum
    {
        VG_MOVE_TO_ABS = VG_MOVE_TO | VG_ABSOLUTE,
        VG_LINE_TO_ABS = VG_LINE_TO | VG_ABSOLUTE,
        VG_HLINE_TO_REL = VG_HLINE_TO | VG_RELATIVE,
        VG_VLINE_TO_REL = VG_VLINE_TO | VG_RELATIVE,
        VG_SCCWARC_TO_ABS = VG_SCCWARC_TO | VG_ABSOLUTE,
        VG_SCCWARC_TO_REL = VG_SCCWARC_TO | VG_RELATIVE,
        VG_SCWARC_TO_ABS = VG_SCWARC_TO | VG_ABSOLUTE,
        VG_PATH_COMMAND_FORCE_SIZE = VG_MAX_ENUM
    } VGPathCommand;

    typedef enum
    {
        VG_STROKE_PATH = (1 << 0),
        VG_FILL_PATH = (1 << 1),
        VG_PAINT_MODE_FORCE_SIZE = VG_MAX_ENUM
    } VGPaintMode;

    /* Reading the error also clears it, so a second call in a row returns VG_NO_ERROR. */
    VG_API_CALL VGErrorCode vgGetError(void);

    VG_API_CALL void vgSeti(VGParamType type, VGint value);
    VG_API_CALL void vgSetfv(VGParamType type, VGint count, const VGfloat *values);
    /* Both parameter queries serve path handles only; a paint handle raises VG_BAD_HANDLE_ERROR
       and yields 0. */
    VG_API_CALL VGint vgGetParameteri(VGHandle object, VGint paramType);
    VG_API_CALL VGfloat vgGetParameterf(VGHandle object, VGint paramType);

    VG_API_CALL void vgLoadIdentity(void);
    VG_API_CALL void vgScale(VGfloat sx, VGfloat sy);

    VG_API_CALL VGPath vgCreatePath(VGint pathFormat, VGPathDatatype datatype, VGfloat scale, VGfloat bias,
                                    VGint segmentCapacityHint, VGint coordCapacityHint, VGbitfield capabilities);
    VG_API_CALL void vgDestroyPath(VGPath path);
    VG_API_CALL void vgRemovePathCapabilities(VGPath path, VGbitfield capabilities);
    /* No coordinate count is passed: the number read from pathData follows from the segment
       commands, so the buffer must hold at least that many values of the path's data type. */
    VG_API_CALL void vgAppendPathData(VGPath dstPath, VGint numSegments, const VGubyte *pathSegments,
                                      const void *pathData);
    VG_API_CALL void vgDrawPath(VGPath path, VGbitfield paintModes);

    VG_API_CALL VGPaint vgCreatePaint(void);
    VG_API_CALL void vgDestroyPaint(VGPaint paint);
    VG_API_CALL void vgSetPaint(VGPaint paint, VGbitfield paintModes);
    VG_API_CALL void vgSetColor(VGPaint paint, VGuint rgba);

    VG_API_CALL void vgClear(VGint x, VGint y, VGint width, VGint height);

#ifdef __cplusplus
}
#endif
