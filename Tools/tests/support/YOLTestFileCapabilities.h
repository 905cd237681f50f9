// Holding root to the modes of files and folders, as an owner who is no administrator is held, for a piece of a
// test that needs a folder nobody may write: the calling thread's effective capabilities that pass over modes
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) are dropped while the object lives and given back after.
// Nothing changes for a user who is not root. Programs the thread starts get their capabilities as before.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace yol_test
{
    class CWithoutFileCapabilities
    {
    public:
        CWithoutFileCapabilities()
        {
            if (geteuid() != 0)
                return;
            __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
            if (syscall(SYS_capget, &header, m_aSaved) != 0)
            {
                ADD_FAILURE() << "cannot read the capabilities";
                return;
            }
            __user_cap_data_struct aLess[2] = {m_aSaved[0], m_aSaved[1]};
            aLess[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            m_bDropped = syscall(SYS_capset, &header, aLess) == 0;
            EXPECT_TRUE(m_bDropped) << "cannot drop the file capabilities";
        }
        ~CWithoutFileCapabilities()
        {
            __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
            if (m_bDropped)
            {
                EXPECT_EQ(0, syscall(SYS_capset, &header, m_aSaved));
            }
        }
        CWithoutFileCapabilities(const CWithoutFileCapabilities &) = delete;
        CWithoutFileCapabilities &operator=(const CWithoutFileCapabilities &) = delete;

    private:
        __user_cap_data_struct m_aSaved[2] = {};
        bool m_bDropped = false;
    };
} // namespace yol_test
