// The scratch files of one compile: the temporary source, and the output and profile the compiler writes beside it.
#pragma once

#include <fx.h>

#include <vector>

// Each path is named before the file is made and removed when the object goes; while it lives, a terminating signal
// (SIGINT, SIGTERM, SIGHUP, see YOLTHandleSignals) removes it too. A relative path counts from the working folder
// at Add. A path the signal list has no room for is still removed by the destructor. Not copyable; one thread.
class CScratchFiles
{
public:
    CScratchFiles() = default;
    ~CScratchFiles();
    CScratchFiles(const CScratchFiles &) = delete;
    CScratchFiles &operator=(const CScratchFiles &) = delete;

    void Add(const FXString &sPath);

private:
    struct SEntry
    {
        FXString sPath;
        int nSlot; // in the signal list, -1 for none
    };
    std::vector<SEntry> m_vEntries;
};
