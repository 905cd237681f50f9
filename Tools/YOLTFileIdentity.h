// SYOLTFileIdentity: what makes a file this file and no other one of its file system.
#pragma once

#include <sys/types.h>

// How a file read another time relates to a file.
enum class EYOLTSameFile
{
    Same,      // the same device and inode, and a birth time or generation both know agrees
    Elsewhere, // the same inode and birth time or generation on another device: a copy of its disk (a dd copy, a
               // snapshot) or the disk mounted again, which nothing tells apart
    Other,     // another inode, or a birth time or generation both know differs, or on another device and neither
               // known to both: another file
    Unknown,   // the same device and inode, and neither birth time nor generation is known to both: nothing tells
};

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

    // Read from the open file (statx); false with errno set where it cannot be (statx refused), nothing read.
    bool Read(int fd);
    // Whether o is this file, by device, inode, birth time and generation.
    EYOLTSameFile Compare(const SYOLTFileIdentity &o) const;
};
