// One system call made to fail in this process, as a file system or a full disk would make it fail: a seccomp
// filter answers the call with an errno value instead of running it. For tests that need a file system without
// fallocate, or a disk that fills up at one step, where no such file system is at hand. Meant for a forked child:
// a filter cannot be taken off again.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>

namespace yol_test
{
#if defined(__x86_64__)
    constexpr unsigned kSeccompArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kSeccompArch = AUDIT_ARCH_AARCH64;
#endif

    // From now on the system call nCall (a SYS_... number) fails with nError in this process and the children it
    // starts; every other call runs. False where the system refuses the filter.
    inline bool FailSystemCall(long nCall, int nError)
    {
        sock_filter aFilter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSeccompArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(nCall), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(nError) & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program = {static_cast<unsigned short>(sizeof(aFilter) / sizeof(aFilter[0])), aFilter};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }

    // From now on the system call nCall fails with nError in this process and its children where its argument
    // number nArg (from 0) is nValue (a fcntl command: locks that fail as on a file system without them); every
    // other call runs. False where the system refuses the filter.
    inline bool FailSystemCallWith(long nCall, unsigned nArg, unsigned nValue, int nError)
    {
        sock_filter aFilter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSeccompArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(nCall), 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, unsigned(offsetof(seccomp_data, args) + 8 * nArg)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nValue, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(nError) & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program = {static_cast<unsigned short>(sizeof(aFilter) / sizeof(aFilter[0])), aFilter};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }
} // namespace yol_test
