// CTextureFileOutput: one texture file written whole through CYOLTOutputFile, its failures thrown as
// YOLWriteException with the writer's own messages.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "YOLTOutputFile.h"

namespace yoltexlib
{

    // The messages of the YOL texture file's two writers, SaveYOL and writeToIncludeFile.
    extern const char *const kYOLCannotOpenToWrite;
    extern const char *const kYOLCannotWrite;

    // Opens a temporary file beside the path (a device or FIFO is written in place, a symbolic link is
    // followed); commit() puts it in place when every byte was written, flushed and closed. Every failure
    // throws YOLWriteException: pszCannotOpen when the file cannot be made, pszCannotWrite for a write, the
    // close or the rename. A file not committed is removed, so the target is never left half-written.
    class CTextureFileOutput
    {
    public:
        CTextureFileOutput(const char *pszPath, const char *pszCannotOpen, const char *pszCannotWrite);
        CTextureFileOutput(const CTextureFileOutput &) = delete;
        CTextureFileOutput &operator=(const CTextureFileOutput &) = delete;

        // The stream, for writers that format text; its errors are found by commit().
        FILE *file() const { return m_File.File(); }
        void write(const void *pData, std::size_t uBytes);
        void commit();

    private:
        [[noreturn]] void fail(const char *pszMessage) const;

        CYOLTOutputFile m_File;
        std::string m_sPath;
        const char *m_pszCannotWrite;
    };

} // namespace yoltexlib
