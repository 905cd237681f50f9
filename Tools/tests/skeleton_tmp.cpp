/*
 * Shows only that a GoogleTest program builds, links and runs.
 */
#include <gtest/gtest.h>
TEST(Skeleton, builds) { EXPECT_TRUE(true); }
