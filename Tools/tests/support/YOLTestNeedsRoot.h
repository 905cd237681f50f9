// The reason a test gives when it skips a part that only root can set up, as the test command lists it.
#pragma once

#include <unistd.h>

#include <ostream>

#include <gtest/gtest.h>

namespace yol_test
{
    // A part of a test that needs root. Streamed into GTEST_SKIP() in a run that is not root, it writes the reason
    // "needs root: <what>", which the test command lists without failing the run. Streamed in a run as root, where
    // the part must run, it records a failure as well, so that the skip fails the test.
    struct SNeedsRoot
    {
        const char *pszWhat;
    };

    inline std::ostream &operator<<(std::ostream &os, const SNeedsRoot &part)
    {
        if (geteuid() == 0)
            ADD_FAILURE() << "the run is root, yet the part that needs root was skipped: " << part.pszWhat;
        return os << "needs root: " << part.pszWhat;
    }
} // namespace yol_test
