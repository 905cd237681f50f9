// CPluginOutputFile: a file a plug-in writes as the Windows C runtime would (the path as CrtPath makes it; text
// mode writes "\n" as "\r\n"), but whole or not at all, through CYOLTOutputFile.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "YOLTOutputFile.h"

class CPluginOutputFile
{
public:
    CPluginOutputFile() = default;
    // Closes the stream and removes the temporary file when it was not committed: the target stays as it was.
    ~CPluginOutputFile();
    CPluginOutputFile(const CPluginOutputFile &) = delete;
    CPluginOutputFile &operator=(const CPluginOutputFile &) = delete;

    // Opens a temporary file beside the file the path names (a symbolic link is followed, a device or FIFO is
    // written in place). bText: text mode, every "\n" written becomes "\r\n". False, with Error() set, when the
    // file cannot be made.
    bool Open(const std::string &sPath, bool bText);
    // The stream to write while open, else null.
    FILE *File() const { return m_pText ? m_pText : m_File.File(); }
    // Flushes and closes the stream, keeping the temporary file until Commit, so that several files are written
    // whole before any of them replaces its target; false when any write, the flush or the close failed.
    bool Finish();
    // Finishes when still open and puts the file in place; false, the target as it was, when any write, the
    // flush, the close or the rename failed.
    bool Commit();
    // Puts several files in place together, all or none (CYOLTOutputFile::CommitTogether): false, every target
    // as it was, when any of them fails; Error() is then set on the file that failed.
    static bool CommitTogether(CPluginOutputFile *const *apFiles, size_t nFiles);
    // The errno value of the first failure, 0 while there was none.
    int Error() const { return m_nError ? m_nError : m_File.Error(); }
    // "<path>: <reason>": the file as CrtPath names it and the system's text of Error().
    std::string Failure() const;

private:
    bool CloseText();

    CYOLTOutputFile m_File;
    FILE *m_pText = nullptr; // the text-mode stream over m_File's, in text mode
    std::string m_sPath;
    int m_nError = 0; // a failure of the text layer
};
