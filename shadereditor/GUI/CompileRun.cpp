// The foreground compile: single commands with their profile, and effect files shader by shader through a
// temporary file, each shader's profile merged into the tab's table.
#include "CompileRun.h"

#include "CompilePipeline.h"
#include "ShaderTabPage.h"
#include "YOLTGOBOParser.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

// Runs a compile command as child processes and turns their output and profile files into one log
// and per-line cycle counts. RunCompile picks the path by type: an effect file is parsed and its
// shaders, vertex shaders first, run one by one through temporary files, while everything else
// runs once as given. Both paths append to the same result, so a failure or a cancel, thrown as a
// private type and caught in RunCompile, keeps the log written so far.
FXString MakeEffectTempFiles(const FXString &sFolder, yol_process::CScratchFiles &files)
{
    const std::string sBase = files.Make(sFolder.text(), "gobotemp", {".tmp", ".prof"});
    return sBase.empty() ? FXString() : FXString(sBase.c_str()) + ".tmp";
}

const char *const kCompileCancelled = "-- Compile cancelled\n";

namespace
{
    const char *const kSuccess = "Success.\n";

    // A failure that ends the compile; its text goes into the log after "Error: ".
    struct SCompileError
    {
        FXString sText;
    };
    // The user cancelled: the run ends here.
    struct SCompileCancelled
    {
    };

    bool IsCancelled(const SCompileRunRequest &request)
    {
        return request.pCancel && *request.pCancel;
    }

    // The command in a process group of its own, so that a cancel ends whatever it started.
    int RunCommand(const SCompileRunRequest &request, const std::vector<std::string> &vArgs, FXString &sOutput)
    {
        return RunArgs(vArgs, sOutput, request.pCancel, request.nCancelFd, true);
    }

    bool IsOfflineShaderType(int nType)
    {
        // Relies on the four GLSL types having consecutive values, eGLSLESVertex lowest and
        // eGLSLFragment highest.
        return nType >= CShaderTabPage::eGLSLESVertex && nType <= CShaderTabPage::eGLSLFragment;
    }

    // Line feeds + 1 of a text, at most kMaxProfileLine.
    int CountLines(const char *pszText, std::size_t nLength)
    {
        // A last line without a line feed counts too: "a\nb" gives 2. The cap is applied to the
        // long, before it is narrowed to int.
        const long nLines = long(std::count(pszText, pszText + nLength, '\n')) + 1;
        return int(std::min<long>(nLines, kMaxProfileLine));
    }

    int CountFileLines(const FXString &sPath)
    {
        // A file that cannot be opened reads as empty and counts as one line.
        std::ifstream in(sPath.text(), std::ios::binary);
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return CountLines(s.data(), s.size());
    }

    void RunSingle(const SCompileRunRequest &request, SCompileRunResult &result)
    {
        result.sLog += "-- Command Line: " + request.command.sText + "\n";
        FXString sOutput;
        const int nResult = RunCommand(request, request.command.vArgs, sOutput);
        result.sLog += sOutput;
        // This comes first, because the next test takes anything but SUCCESS as a failed run.
        if (nResult == SCompile::CANCELLED)
            throw SCompileCancelled{};
        if (nResult != SCompile::SUCCESS)
            throw SCompileError{request.nType == CShaderTabPage::eText
                                    ? "Execution failed. Please make sure the command line provided is correct"
                                    : "Compiler execution failed. Please check compiler paths in preferences"};
        // find gives -1 when the text is absent. A run that ends well without printing kSuccess
        // leaves the tab without counts, and that is no error.
        if (!IsOfflineShaderType(request.nType) || !request.bProfile || sOutput.find(kSuccess) < 0)
            return;
        // The profile is looked for in the output folder: source "/s/a.vert" with no output
        // directory gives "./a.prof".
        const FXString sProfile = OutputFolder(request.sOutDir) + "/" + FileStem(request.sSource) + ".prof";
        if (!ReadKompilProfile(sProfile, CountFileLines(request.sSource), result.vCounts, result.nTotalCycles,
                               result.nGeneratedCycles))
            throw SCompileError{"Failed to parse profile file " + sProfile};
        result.bShowCounts = true;
    }

    // One effect shader: its code at its own line numbers in the temporary file, the run, its profile merged.
    void RunEffectShader(const SCompileRunRequest &request, const SYOLTGOBOParserShader &shader, bool bFragment,
                         SCompileRunResult &result)
    {
        // Tested before each shader, as the loops in RunEffect do not look at the flag themselves.
        if (IsCancelled(request))
            throw SCompileCancelled{};
        result.sLog += FXString(bFragment ? "- Fragment shader: " : "- Vertex shader: ") + shader.sName.c_str() + "\n";
        // Both go when this shader is done, however it ends, or with a terminating signal while it compiles.
        yol_process::CScratchFiles scratch;
        const FXString sTemp = MakeEffectTempFiles(OutputFolder(request.sOutDir), scratch);
        const FXString sProfile = FXPath::stripExtension(sTemp) + ".prof";
        const int nStart = std::max(shader.i32FirstCodeLine, 0);
        // An empty path means no temporary file was made, and the test order keeps WriteSrcFile
        // from being called with it. The throw also skips the shaders still to come.
        if (sTemp.empty() || !WriteSrcFile(sTemp, nStart, shader.sCode.c_str()))
            throw SCompileError{"Could not open temporary file for writing"};
        FXString sOutput;
        const int nResult = RunCommand(request, EffectShaderArgs(request.command.vArgs, sTemp, bFragment), sOutput);
        result.sLog += sOutput;
        if (nResult == SCompile::CANCELLED)
            throw SCompileCancelled{};
        // Unlike in RunSingle, a failed command ends nothing here: its output is in the log and
        // the next shader is still compiled.
        if (nResult == SCompile::SUCCESS && request.bProfile && sOutput.find(kSuccess) >= 0)
        {
            std::vector<int> vCounts;
            int nTotal = 0, nGenerated = 0;
            // The limit counts the lines above the code as well: start 12 and three lines of code
            // give 15.
            const int nLines = nStart + CountLines(shader.sCode.c_str(), std::strlen(shader.sCode.c_str()));
            if (ReadKompilProfile(sProfile, nLines, vCounts, nTotal, nGenerated))
            {
                result.nTotalCycles += nTotal;
                result.nGeneratedCycles += nGenerated;
                ++result.nShaderCount;
                // Lines that another shader counted keep their counts.
                if (result.vCounts.size() < vCounts.size())
                    result.vCounts.resize(vCounts.size(), -1);
                // Counts {5, -1} merged with {7, 3} become {5, 3}.
                for (std::size_t i = 0; i < vCounts.size(); ++i)
                    if (result.vCounts[i] == -1)
                        result.vCounts[i] = vCounts[i];
                if (nStart >= 1 && std::size_t(nStart) <= result.vCounts.size())
                    result.vCounts[std::size_t(nStart - 1)] = nTotal;
            }
            else
                result.sLog += "Error: Failed to parse profile file";
        }
        result.sLog += "\n";
    }

    void RunEffect(const SCompileRunRequest &request, SCompileRunResult &result)
    {
        CYOLTGOBOParser parser;
        CYOLTString sError;
        if (parser.ParseFromFile(request.sSource.text(), &sError) != 0)
            throw SCompileError{FXString("While parsing GOBO:\n") + sError.c_str()};
        for (const SYOLTGOBOParserShader &shader : parser.vVertexShaders)
            RunEffectShader(request, shader, false, result);
        for (const SYOLTGOBOParserShader &shader : parser.vFragmentShaders)
            RunEffectShader(request, shader, true, result);
        // Reached only when no shader threw; one profiled shader is enough to show the counts.
        result.bShowCounts = result.nShaderCount > 0;
    }
}

SCompileRunResult RunCompile(const SCompileRunRequest &request)
{
    SCompileRunResult result;
    result.sLog = "-- Compiling " + request.sSource + "\n";
    try
    {
        if (request.nType == CShaderTabPage::eGOBOGLES || request.nType == CShaderTabPage::eGOBOGL)
            RunEffect(request, result);
        else
            RunSingle(request, result);
    }
    catch (const SCompileError &error)
    {
        result.sLog += "Error: " + error.sText;
        // Counts of shaders profiled before the failure stay in the result, but with the flag
        // false they are not to be shown.
        result.bShowCounts = false;
    }
    catch (const SCompileCancelled &)
    {
        result.sLog += kCompileCancelled;
        result.bShowCounts = false;
        result.bCancelled = true;
    }
    return result;
}

bool ReadKompilProfile(const FXString &sPath, int nMaxLine, std::vector<int> &vCounts, int &nTotalCycles,
                       int &nGeneratedCycles)
{
    SCompile profile;
    ParseKompilProfile(sPath, profile, nMaxLine);
    vCounts.clear();
    // On failure vCounts is already empty and the two totals keep the caller's values.
    if (profile.state != SCompile::SUCCESS)
        return false;
    vCounts = std::move(profile.counts);
    nTotalCycles = profile.totalCycles;
    nGeneratedCycles = profile.generatedCycles;
    return true;
}
