// SYOLTFileIdentity: a file's device, inode, birth time and generation.
#include "YOLTFileIdentity.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "YOLTOutputFileDetail.h"

namespace
{
    YOLTIdentityFilter s_pfnFilter = nullptr;
} // namespace

// Null switches the filter off; otherwise it is called with the identity at the end of each
// successful Read.
void YOLTSetIdentityFilter(YOLTIdentityFilter pfnFilter)
{
    s_pfnFilter = pfnFilter;
}

bool SYOLTFileIdentity::Read(int fd)
{
    struct statx stx;
    // With AT_EMPTY_PATH and an empty path, statx describes fd itself.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    nDevice = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    nInode = ino_t(stx.stx_ino);
    // The mask tells which fields were really filled in, so an absent birth time is not taken for
    // a time of zero.
    bBirth = (stx.stx_mask & STATX_BTIME) != 0;
    nBirthSeconds = bBirth ? stx.stx_btime.tv_sec : 0;
    nBirthNanoseconds = bBirth ? stx.stx_btime.tv_nsec : 0;
    int nVersion = 0;
    // A file system without generations refuses this request, which does not fail Read.
    bGeneration = ioctl(fd, FS_IOC_GETVERSION, &nVersion) == 0;
    nGeneration = bGeneration ? unsigned(nVersion) : 0;
    if (s_pfnFilter)
        s_pfnFilter(*this);
    return true;
}

EYOLTSameFile SYOLTFileIdentity::Compare(const SYOLTFileIdentity &o) const
{
    // A value known to one side only is ignored, so it can neither match nor differ.
    const bool bBirths = bBirth && o.bBirth, bGenerations = bGeneration && o.bGeneration;
    if (nInode != o.nInode ||
        (bBirths && (nBirthSeconds != o.nBirthSeconds || nBirthNanoseconds != o.nBirthNanoseconds)) ||
        (bGenerations && nGeneration != o.nGeneration))
        return EYOLTSameFile::Other;
    if (nDevice != o.nDevice)
        return bBirths || bGenerations ? EYOLTSameFile::Elsewhere : EYOLTSameFile::Other;
    return bBirths || bGenerations ? EYOLTSameFile::Same : EYOLTSameFile::Unknown;
}
