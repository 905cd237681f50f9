// Output of a built scene: the model file, or the same bytes wrapped as C header or C++ source.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "YOLExportConsole.h"
#include "YOLExportMEK.h"
#include "YOLTBytes.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace
{
    const int kWordsPerLine = 64;

    // A text inside the comment block: "*/" would end the comment early.
    std::string CommentSafe(const char *psz)
    {
        std::string s;
        for (; *psz; ++psz)
        {
            s += *psz;
            if (*psz == '*' && psz[1] == '/')
                s += ' ';
        }
        return s;
    }

    // The embedded file's name: the output's base name with its extension made ".mek".
    std::string ModelFileName(const char *pszPath)
    {
        std::string sName = BaseName(pszPath);
        const size_t nDot = sName.rfind('.');
        if (nDot != std::string::npos)
            sName.erase(nDot);
        return sName + ".mek";
    }
} // namespace

uint32_t SwapBytes(uint32_t n)
{
    return (n >> 24) | ((n >> 8) & 0xFF00u) | ((n << 8) & 0xFF0000u) | (n << 24);
}

std::string BaseName(const std::string &sPath)
{
    const size_t n = sPath.find_last_of("\\/");
    return n == std::string::npos ? sPath : sPath.substr(n + 1);
}

std::string FileToVarName(const std::string &sFileName)
{
    std::string s = "_";
    for (char c : sFileName)
        s += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

void WriteHeader(std::string &sOut, uint32_t dwFlags)
{
    sOut += "// This file was created by Tucklet 1.1\n";
    sOut += (dwFlags & TUCKLET_BIG_ENDIAN) ? "// Big endian mode\n" : "// Little endian mode\n";
    sOut += "// DO NOT EDIT\n\n";
    if (!(dwFlags & TUCKLET_HEADER))
        sOut += "#include \"../YOLTMemoryFileSystem.h\"\n\n";
    sOut += "// using 32 bit to guarantee alignment.\n";
    sOut += "#ifndef A32BIT\n";
    sOut += " #define A32BIT static const unsigned int\n";
    sOut += "#endif\n\n";
}

void WriteBinary(std::string &sOut, const std::vector<unsigned char> &vFile, const std::string &,
                 const std::string &sVarName, uint32_t dwFlags)
{
    const size_t nBytes = vFile.size();
    size_t nWords = (dwFlags & TUCKLET_EXTRA_WORD) ? nBytes / 4 + 1 : (nBytes + 3) / 4;
    if (nWords == 0)
        nWords = 1;
    sOut += "A32BIT " + sVarName + "[] = {";
    char ac[16];
    for (size_t i = 0; i < nWords; ++i)
    {
        // The last word is filled up with zero bytes.
        const size_t nHave = 4 * i < nBytes ? std::min<size_t>(4, nBytes - 4 * i) : 0;
        uint32_t n = nHave ? uint32_t(YOLTLoadLE(vFile.data() + 4 * i, int(nHave))) : 0u;
        if (dwFlags & TUCKLET_BIG_ENDIAN)
            n = SwapBytes(n);
        if (i % kWordsPerLine == 0)
            sOut += "\n";
        snprintf(ac, sizeof(ac), "0x%x,", n);
        sOut += ac;
    }
    sOut += "\n};\n\n";
}

void WriteDataFooter(std::string &sOut, size_t nByteSize, const std::string &sFileName, const std::string &sVarName,
                     uint32_t dwFlags)
{
    const std::string sSize = std::to_string(nByteSize);
    if (dwFlags & TUCKLET_HEADER)
    {
        sOut += "static int " + sVarName + "_size = " + sSize + ";\n\n";
    }
    else
    {
        sOut += "// Register " + sFileName + " in memory file system at application startup time\n";
        sOut += "static CYOLTMemoryFileSystem RegisterFile" + sVarName + "(\"" + sFileName + "\", " + sVarName + ", " +
                sSize + ");\n\n";
    }
    sOut += "// ******** End: " + sFileName + " ********\n\n";
}

int WriteWithTucklet(const char *pszPath, const COptions &sOptions, const char *pszHistory, const CYOLTModelMEK &sScene)
{
    const char *pszHistoryText = pszHistory ? pszHistory : "";
    // The model's bytes are made in memory, so the output path only ever receives the finished text.
    std::vector<unsigned char> vFile;
    if (!pszPath || sScene.SaveMEKToMemory(vFile, sOptions.sConfigText.c_str(), pszHistoryText) != 0)
        return 1;

    const uint32_t dwFlags = sOptions.nExportFormat == 1 ? uint32_t(TUCKLET_HEADER) : 0u;
    std::string sOut = "/*\n\tExpOpt{\n";
    sOut += CommentSafe(sOptions.sConfigText.c_str());
    sOut += "\t}ExpOpt\n\n\tHistory{\n";
    sOut += CommentSafe(pszHistoryText);
    sOut += "\n\t}History\n*/\n";
    WriteHeader(sOut, dwFlags);
    const std::string sFileName = ModelFileName(pszPath);
    const std::string sVarName = FileToVarName(sFileName);
    sOut += "// ******** Start: " + sFileName + " ********\n\n";
    sOut += "// File data\n";
    WriteBinary(sOut, vFile, sFileName, sVarName, dwFlags);
    WriteDataFooter(sOut, vFile.size(), sFileName, sVarName, dwFlags);

    return YOLTWriteFile(pszPath, sOut.data(), sOut.size()) ? 0 : 1;
}

bool CMEK::Write(const char *pszPath, const COptions &sOptions, const char *pszHistory)
{
    ProgressUpdate(75, "Save");
    bool bOk = false;
    std::string sReason;
    const std::string sTooLong = COptions::TextTooLong(sOptions.sConfigText.size());
    // Only a scene that was built completely is written, and only with options text its readers take.
    if (!m_pScene || !m_bBuilt)
        sReason = "no model was built";
    else if (sOptions.nExportFormat < 0 || sOptions.nExportFormat > 2)
        sReason = "unknown export format";
    else if (!sTooLong.empty())
    {
        sReason = "the export options text is " + sTooLong;
        errno = EFBIG;
    }
    else if (pszPath)
    {
        errno = 0;
        if (sOptions.nExportFormat == 0)
            bOk = m_pScene->SaveMEK(pszPath, sOptions.sConfigText.c_str(), pszHistory ? pszHistory : "") == 0;
        else
            bOk = WriteWithTucklet(pszPath, sOptions, pszHistory, *m_pScene) == 0;
        sReason = YOLTSaveFailureText(errno ? errno : EIO);
    }
    if (!bOk)
    {
        ProgressUpdate(99, "File write failed!");
        if (pszPath)
            ProgressUpdate(99, "Error: %s: %s", YOLTPrintableText(pszPath).c_str(), sReason.c_str());
        return false;
    }
    ProgressUpdate(99, "Complete.");
    return true;
}
