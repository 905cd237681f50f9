// Scratch files removed at the end of a compile, or by a terminating signal while it runs.
#include "ScratchFiles.h"

#include "YOLTSignals.h"

#include <unistd.h>

CScratchFiles::~CScratchFiles()
{
    // Removed before the signal list lets go of it, so that no moment leaves a file nobody removes.
    for (const SEntry &entry : m_vEntries)
    {
        ::unlink(entry.sPath.text());
        if (entry.nSlot >= 0)
            YOLTForgetTemporary(entry.nSlot);
    }
}

void CScratchFiles::Add(const FXString &sPath)
{
    // Room first: once the signal list holds the path, keeping it here cannot fail.
    m_vEntries.reserve(m_vEntries.size() + 1);
    const FXString sAbsolute = FXPath::absolute(sPath);
    m_vEntries.push_back({sAbsolute, YOLTRememberTemporary(sAbsolute.text())});
}
