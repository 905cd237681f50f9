// The viewer's process-wide log.
#include "AppLog.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

const std::string g_filename = "YOLTovan";
const std::string g_fileext = ".log";

namespace
{
    // The working folder is read into a buffer of this size; a longer path counts as none.
    constexpr size_t kMaxWorkingFolder = 1024;
}

std::string GetFilename(unsigned nIndex)
{
    char szFolder[kMaxWorkingFolder];
    std::string sPrefix;
    if (getcwd(szFolder, sizeof(szFolder)))
        sPrefix = std::string(szFolder) + "/" + g_filename;
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%04u", nIndex);
    return sPrefix + szNumber + g_fileext;
}

bool FileExists(std::string sPath)
{
    std::ifstream file(sPath);
    return file.is_open();
}

AppLog::AppLog() : m_sFilename(g_filename + g_fileext)
{
    unsigned nIndex = 0;
    while (FileExists(GetFilename(nIndex)))
        ++nIndex;
    m_sFilename = GetFilename(nIndex);
}

AppLog &AppLog::Inst()
{
    static AppLog s_Log;
    return s_Log;
}

void AppLog::Append(std::string sLine)
{
    std::cout << sLine << '\n';
    std::cout.flush();
}
