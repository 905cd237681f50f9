// SYOLTFileIdentity: what makes a file this file and no other one of its file system.
#pragma once

#include <sys/types.h>

// Its device and inode, and where the file system keeps them its birth time and generation, which an inode given to
// a new file gets anew.
struct SYOLTFileIdentity
{
    dev_t nDevice = 0;
    ino_t nInode = 0;
    bool bBirth = false;
    long long nBirthSeconds = 0;
    unsigned nBirthNanoseconds = 0;
    bool bGeneration = false;
    unsigned nGeneration = 0;

    // Read from the open file; false with errno set.
    bool Read(int fd);
    // Whether a file with this inode is the same file as o: birth time and generation agree where both know them.
    bool SameBirth(const SYOLTFileIdentity &o) const;
};
