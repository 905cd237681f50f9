// SYOLTFileIdentity: what makes a file this file and no other one of its file system.
#pragma once

#include <sys/types.h>

// How a file read another time (its disk perhaps mounted again, under another device number) relates to a file.
enum class EYOLTSameFile
{
    Same,    // the same inode, and a birth time or generation both know agrees
    Other,   // another inode, or a birth time or generation both know differs: another file
    Unknown, // the same inode, and neither birth time nor generation is known to both: nothing tells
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
    // Whether o is this file, by inode, birth time and generation; the device number is not asked.
    EYOLTSameFile Compare(const SYOLTFileIdentity &o) const;
};
