// Shared by the 3ds Max stand-in's tests: points compared within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "max/Matrix3.h"

inline void ExpectNear(const Point3 &a, const Point3 &b, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}
