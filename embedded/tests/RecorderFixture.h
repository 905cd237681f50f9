// Test fixture over the recording OpenVG stand-in: a fresh recorder per test, paths made for appending and
// read back as segment commands and numbers.
#pragma once

#include <VG/openvg.h>
#include <VGRecorder.h>

#include <gtest/gtest.h>

#include <vector>

class CRecorderTest : public testing::Test
{
protected:
    void SetUp() override { vg_recorder::Reset(); }
    void TearDown() override { vg_recorder::Reset(); }

    // A standard path that accepts appends.
    static VGPath MakePath(VGPathDatatype eType, VGfloat fScale = 1.0f, VGfloat fBias = 0.0f)
    {
        const VGPath path =
            vgCreatePath(VG_PATH_FORMAT_STANDARD, eType, fScale, fBias, 0, 0, VG_PATH_CAPABILITY_APPEND_TO);
        EXPECT_NE(path, VG_INVALID_HANDLE);
        EXPECT_EQ(vgGetError(), VG_NO_ERROR);
        return path;
    }

    static std::vector<VGubyte> Segments(VGPath path)
    {
        const vg_recorder::SPath *p = vg_recorder::FindPath(path);
        return p ? p->vSegments : std::vector<VGubyte>();
    }

    static std::vector<double> Coords(VGPath path)
    {
        const vg_recorder::SPath *p = vg_recorder::FindPath(path);
        return p ? vg_recorder::DecodeCoordinates(*p) : std::vector<double>();
    }

    // True when nothing was ever appended to the path.
    static bool Untouched(VGPath path) { return Segments(path).empty() && Coords(path).empty(); }
};

inline std::vector<VGubyte> SegmentList(std::initializer_list<int> l)
{
    return std::vector<VGubyte>(l.begin(), l.end());
}
