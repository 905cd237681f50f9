// VgTriangle's set-up (matrix, path, paint, clear colour), frame (clear, then fill the path) and teardown.
#include "VgTriangle.h"

#include "SampleColours.h"

namespace yol_embedded
{
    namespace
    {
        // Red, green and alpha are 255 and blue is 170, about 0.67, which is close to kPaleYellow.
        constexpr VGuint kTrianglePaint = 0xFFFFAAFF; // packed red, green, blue, alpha
        // These are only capacity hints; a path may grow beyond them.
        constexpr VGint kSegmentHint = 4, kCoordHint = 3;
        // The move and both lines take two coordinates each and the close none, matching the six
        // values in kPoints.
        constexpr VGubyte kSegments[] = {VG_MOVE_TO_ABS, VG_LINE_TO_ABS, VG_LINE_TO_ABS, VG_CLOSE_PATH};
        constexpr VGfloat kPoints[] = {0.3f, 0.3f, 0.7f, 0.3f, 0.5f, 0.7f};
    } // namespace

    const SSampleTraits &CVgTriangle::Traits() const
    {
        static const SSampleTraits traits = {"VgTriangle", EClientApi::OpenVG, 1000,
                                             "draws a filled triangle with OpenVG"};
        return traits;
    }

    void CVgTriangle::SetUpScene(VGint nWidth, VGint nHeight)
    {
        // The base class stores the size, which DrawFrame needs for its clear.
        CVgSample::SetUpScene(nWidth, nHeight);
        // Path coordinates become fractions of the surface.
        vgSeti(VG_MATRIX_MODE, VG_MATRIX_PATH_USER_TO_SURFACE);
        vgLoadIdentity();
        // On a 240 x 320 surface the top point (0.5, 0.7) lands at (120, 224).
        vgScale(VGfloat(nWidth), VGfloat(nHeight));

        m_path = vgCreatePath(VG_PATH_FORMAT_STANDARD, VG_PATH_DATATYPE_F, 1.0f, 0.0f, kSegmentHint, kCoordHint,
                              VG_PATH_CAPABILITY_APPEND_TO);
        // sizeof gives the number of segments because a VGubyte is one byte.
        vgAppendPathData(m_path, VGint(sizeof(kSegments)), kSegments, kPoints);
        // Must follow the append, which needs this capability; from here on the path's data stays
        // fixed.
        vgRemovePathCapabilities(m_path, VG_PATH_CAPABILITY_APPEND_TO);

        m_paint = vgCreatePaint();
        vgSetColor(m_paint, kTrianglePaint);
        vgSetfv(VG_CLEAR_COLOR, 4, kSkyBlue);
    }

    bool CVgTriangle::DrawFrame(int)
    {
        // vgClear works in surface pixels and ignores the path matrix, so it takes the full size
        // and not fractions.
        vgClear(0, 0, m_nWidth, m_nHeight);
        vgSetPaint(m_paint, VG_FILL_PATH);
        vgDrawPath(m_path, VG_FILL_PATH);
        return true;
    }

    void CVgTriangle::TearDown()
    {
        // Teardown can run without set-up, in which case both handles are still invalid and there
        // is nothing to destroy.
        if (m_path != VG_INVALID_HANDLE)
            vgDestroyPath(m_path);
        if (m_paint != VG_INVALID_HANDLE)
            vgDestroyPaint(m_paint);
        // Resetting the handles keeps a second call from destroying the same objects again.
        m_path = VG_INVALID_HANDLE;
        m_paint = VG_INVALID_HANDLE;
    }
} // namespace yol_embedded
