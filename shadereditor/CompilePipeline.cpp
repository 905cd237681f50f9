// The offline compile of one source and of every shader of an effect file: temporary source files, the
// compiler's argument vector, the run, the profile and the clean-up.
#include "CompilePipeline.h"

#include "PathUtils.h"
#include "ShaderFileIO.h"
#include "YOLTGOBOParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
    const char *const kCheckCompiler = "Please check compiler paths in Preferences\n";
    const char *const kTempStem = "yolkompil";

    bool Cancelled(const std::atomic<bool> *pCancel)
    {
        return pCancel && *pCancel;
    }

    void Remove(const FXString &sPath)
    {
        ::unlink(sPath.text());
    }

    // The number of lines of a file (line feeds + 1); kMaxProfileLine when it cannot be read.
    int CountLines(const FXString &sPath)
    {
        const int fd = ::open(sPath.text(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return kMaxProfileLine;
        long nLines = 1;
        char aBuffer[65536];
        ssize_t n;
        while ((n = ::read(fd, aBuffer, sizeof(aBuffer))) > 0)
            nLines += std::count(aBuffer, aBuffer + n, '\n');
        ::close(fd);
        return n < 0 ? kMaxProfileLine : int(std::min<long>(nLines, kMaxProfileLine));
    }

    // The output path without its last extension, + ".prof".
    FXString ProfilePath(const FXString &sOutput)
    {
        return FXPath::stripExtension(sOutput) + ".prof";
    }
}

FXString GetTempFilePath(const FXString &sFolder, yol_process::CScratchFiles &files)
{
    const std::string sBase = files.Make(sFolder.text(), kTempStem, {".tmp", ".tmp.out", ".tmp.prof"});
    return sBase.empty() ? FXString() : FXString(sBase.c_str()) + ".tmp";
}

bool WriteSrcFile(const FXString &sPath, int nBlankLines, const char *pszText)
{
    const int fd = ::open(sPath.text(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string sBlank(std::size_t(std::max(nBlankLines, 0)), '\n');
    errno = 0;
    const bool bWritten = WriteAll(fd, sBlank.data(), sBlank.size()) && WriteAll(fd, pszText, std::strlen(pszText));
    const int nError = bWritten ? 0 : (errno ? errno : ENOSPC);
    if (::close(fd) != 0)
        return false;
    errno = nError;
    return bWritten;
}

FXString CannotWriteTempText(const FXString &sPath, int nError)
{
    return "ERROR: Could not write temp file " + sPath + " (" + std::strerror(nError) +
           "). Please check temp dir in Preferences.\n";
}

FXString CannotMakeTempText(const FXString &sFolder, int nError)
{
    return CannotWriteTempText(sFolder + "/" + kTempStem + "-*.tmp", nError);
}

std::vector<std::string> KompilArgs(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput,
                                    int nFlags)
{
    // Relative to the program's folder: "../../YOLKompil/..." from .../Utilities/YOLTovan/Linux is
    // .../Utilities/YOLKompil/...
    const FXString sProgramDir = FXPath::directory(GetExePath());
    std::vector<std::string> vArgs = {FXPath::absolute(sProgramDir, sCompiler).text(), sSource.text(), sOutput.text(),
                                      (nFlags & SCompile::FRAGMENT) ? "-f" : "-v"};
    if (nFlags & SCompile::NOWARN)
        vArgs.push_back("-nowarn");
    if (nFlags & SCompile::PROFILE)
        vArgs.push_back("-profile");
    return vArgs;
}

FXString KompilCmdLine(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput, int nFlags)
{
    const std::vector<std::string> vArgs = KompilArgs(sCompiler, sSource, sOutput, nFlags);
    FXString s;
    for (std::size_t i = 0; i < vArgs.size(); ++i)
    {
        const bool bPath = i < 3;
        s += FXString(i ? " " : "") + (bPath ? "\"" : "") + vArgs[i].c_str() + (bPath ? "\"" : "");
    }
    return s;
}

void CompileGlsl(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput, int nFlags,
                 SCompile &result, const std::atomic<bool> *pCancel, int nCancelFd)
{
    // Run the compiler from its argument vector, in a process group of its own that ends with it or with a cancel;
    // the log decides between success and compile errors.
    result.Clear();
    result.SetError(RunArgs(KompilArgs(sCompiler, sSource, sOutput, nFlags), result.log, pCancel, nCancelFd, true));
    if (result.state == SCompile::CRITICAL_ERROR)
        result.log += kCheckCompiler;
    if (result.log.find("Success.\n") < 0)
        result.SetError(SCompile::COMPILE_FAILED);

    // The profile, read only after a success; the compiler's files go unless the caller keeps them.
    if (nFlags & SCompile::PROFILE)
    {
        const FXString sProfile = ProfilePath(sOutput);
        if (result.state == SCompile::SUCCESS)
            ParseKompilProfile(sProfile, result, CountLines(sSource));
        if (nFlags & SCompile::DEL_OUTFILES)
            Remove(sProfile);
    }
    if (nFlags & SCompile::DEL_OUTFILES)
        Remove(sOutput);
    if (Cancelled(pCancel))
        result.SetError(SCompile::CANCELLED);
}

void CompileGobo(const FXString &sCompiler, const FXString &sEffectText, const FXString &sFolder, int nFlags,
                 SCompile &result, const std::atomic<bool> *pCancel, int nCancelFd)
{
    result.Clear();
    CYOLTGOBOParser parser;
    CYOLTString sError;
    if (parser.ParseFromMemory(sEffectText.text(), &sError) != 0)
    {
        result.log += FXString("Error while parsing GOBO: ") + sError.c_str() + "\n";
        result.SetError(SCompile::COMPILE_FAILED);
        return;
    }
    // Each shader through scratch files of its own, gone before the next is written.
    const auto compile = [&](const SYOLTGOBOParserShader &shader, bool bFragment)
    {
        result.log += FXString(bFragment ? "- Fragment shader: " : "- Vertex shader: ") + shader.sName.c_str() + "\n";
        yol_process::CScratchFiles files;
        const FXString sSource = GetTempFilePath(sFolder, files);
        if (sSource.empty())
        {
            result.log += CannotMakeTempText(sFolder, errno);
            result.SetError(SCompile::CRITICAL_ERROR);
            return false;
        }
        const int nShaderFlags = bFragment ? (nFlags | SCompile::FRAGMENT) : (nFlags & ~SCompile::FRAGMENT);
        return CompileShader(sCompiler, sSource, sSource + ".out", shader, nShaderFlags, result, pCancel, nCancelFd);
    };
    for (const SYOLTGOBOParserShader &shader : parser.vVertexShaders)
        if (!compile(shader, false))
            return;
    for (const SYOLTGOBOParserShader &shader : parser.vFragmentShaders)
        if (!compile(shader, true))
            return;
}

bool CompileShader(const FXString &sCompiler, const FXString &sTempSource, const FXString &sOutput,
                   const SYOLTGOBOParserShader &shader, int nFlags, SCompile &result, const std::atomic<bool> *pCancel,
                   int nCancelFd)
{
    // The code keeps its effect-file line numbers: as many blank lines go before it as precede its code tag.
    const int nLine = shader.bFromFile ? 0 : int(shader.i32FirstCodeLine);
    if (!WriteSrcFile(sTempSource, nLine, shader.sCode.c_str()))
    {
        result.log += CannotWriteTempText(sTempSource, errno);
        result.SetError(SCompile::CRITICAL_ERROR);
    }
    else
    {
        SCompile s;
        CompileGlsl(sCompiler, sTempSource, sOutput, nFlags, s, pCancel, nCancelFd);
        result.log += s.log;
        result.SetError(s.state);
        if (s.state == SCompile::SUCCESS)
        {
            ++result.shaderCount;
            if (nFlags & SCompile::PROFILE)
            {
                result.totalCycles += s.totalCycles;
                result.generatedCycles += s.generatedCycles;
                // A shader from a FILE has no lines in the effect file: its totals only.
                if (nLine > 0)
                {
                    const std::size_t nSize = std::max(s.counts.size(), std::size_t(nLine));
                    if (result.counts.size() < nSize)
                        result.counts.resize(nSize, -1);
                    result.counts[std::size_t(nLine - 1)] = s.totalCycles;
                    for (std::size_t i = std::size_t(nLine); i < s.counts.size(); ++i)
                        result.counts[i] = s.counts[i];
                }
            }
        }
    }
    Remove(sTempSource);
    if (Cancelled(pCancel))
        result.SetError(SCompile::CANCELLED);
    return result.state < SCompile::CANCELLED;
}
