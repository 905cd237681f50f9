// The viewer's process-wide log: each appended line goes to standard output; on first use it picks a numbered
// log-file name in the working folder that is not taken yet (it never writes that file).
#pragma once

#include <string>

// "YOLTovan" and ".log": the parts of every log-file name.
extern const std::string g_filename;
extern const std::string g_fileext;

// The log-file name of an index: "<working folder>/YOLTovan" + the index with at least 4 digits + ".log"; without
// a working folder (getcwd failed) only "<index>.log".
std::string GetFilename(unsigned nIndex);
// True when the file can be opened for reading.
bool FileExists(std::string sPath);

class AppLog
{
public:
    // The one log, made at the first call.
    static AppLog &Inst();

    // Writes the line and a newline to standard output and flushes it.
    void Append(std::string sLine);

    // The chosen name: GetFilename of the first index whose file does not exist.
    const std::string &GetLogFilename() const { return m_sFilename; }

    // Makes a log choosing its name now (Inst makes the shared one).
    AppLog();

private:
    std::string m_sFilename;
};
