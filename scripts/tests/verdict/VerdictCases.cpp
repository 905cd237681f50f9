// The cases the verdict judges: a pass, skips for a privilege and for a package, and failures that a skip hides
// from CTest (which marks a test skipped whenever its output holds "[  SKIPPED ]", whatever its exit status).
// The privilege skips are written as the suite's tests write them in a run that is not root, whoever runs these.
#include <cstdlib>

#include <gtest/gtest.h>

namespace
{
    // Where the leaked block's address is dropped: not on the stack, where the leak check would still find it.
    void *volatile g_pBlock = nullptr;

    __attribute__((noinline)) void Leak()
    {
        g_pBlock = std::malloc(56);
        g_pBlock = nullptr;
    }

    // Ends the process with status 3 once the tests are done, as a failing clean-up at exit would.
    struct SFailsAtExit
    {
        bool bArmed = false;
        ~SFailsAtExit()
        {
            if (bArmed)
                std::_Exit(3);
        }
    } g_failsAtExit;
} // namespace

TEST(Cases, clean_pass)
{
    EXPECT_EQ(2 + 2, 4);
}

TEST(Cases, privilege_skip)
{
    GTEST_SKIP() << "needs root: mounting a small tmpfs";
}

TEST(Cases, missing_package)
{
    GTEST_SKIP() << "python3-collada is not installed\n(apt-get install python3-collada)";
}

TEST(Cases, failure_before_skip)
{
    ADD_FAILURE() << "a wrong result";
    GTEST_SKIP() << "needs root: mounting a small tmpfs";
}

TEST(Cases, leak_after_privilege_skip)
{
    Leak();
    GTEST_SKIP() << "needs root: mounting a small tmpfs";
}

TEST(Cases, exit_status_after_privilege_skip)
{
    g_failsAtExit.bArmed = true;
    GTEST_SKIP() << "needs root: mounting a small tmpfs";
}
