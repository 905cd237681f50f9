// The XVUCompiler program: command line, source file and the run framed by the compiler log banners.
#include "compiler_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "YOLTInputFile.h"
#include "YOLTPrintable.h"
#include "arbvp_grammar.h"
#include "arbvp_tarnel.h"
#include "compiler_log.h"
#include "output_code_detail.h"
#include "parser.h"
#include "YOLTOutputFile.h"

// Turns a command line into a compile run and an exit status. The arguments are gathered into one
// SCompilerCommandLine, which decides between help, a lone version banner, a usage error and a
// compile. For a compile, the output names are compared with the source before anything is read,
// then the file is loaded and checked as one NUL-terminated text, and that text goes through lexer
// rules, syntax table and parse context to the code generator. Failures are reported through
// DebugMessage where they arise and travel upward as 0 or null.
const uint32_t guCompilerVersion = 0x00010001;

namespace
{
    // True when a code file of the run would be the source itself (the same file, as the converter decides it).
    bool OutputIsSource(const SCompilerCommandLine &cl)
    {
        // The names come from the output name and the optimise bit, so this test has to see the
        // same options as the compile that follows.
        const code_file_names names = derive_code_file_names(cl.sOutput, (cl.uOptions & kXVUOptionOptimise) != 0);
        // The log name counts only with -t; without it a source that happens to bear that name is
        // accepted.
        const bool bLog = (cl.uOptions & kXVUOptionTiming) != 0;
        return YOLTSameFile(cl.sSource.c_str(), names.binary.c_str()) ||
               YOLTSameFile(cl.sSource.c_str(), names.c_array.c_str()) ||
               (bLog && YOLTSameFile(cl.sSource.c_str(), names.log.c_str()));
    }

    // A bare prefix matches too, so callers may be left with an empty remainder.
    bool StartsWith(const char *pszArg, const char *pszPrefix)
    {
        return strncmp(pszArg, pszPrefix, strlen(pszPrefix)) == 0;
    }

    // The usage text; asked for as help, without the error that opens it otherwise.
    void PrintUsage(bool bAsked = false)
    {
        DebugMessage(bAsked ? "\nSyntax is compiler -i<source file> -o<output name> <options>\n\n"
                            : "\nError: Syntax is compiler -i<source file> -o<output name> <options>\n\n");
        DebugMessage("       Options:\n");
        DebugMessage("       -do                  -  Disable optimisations\n");
        DebugMessage("       -t                   -  Generate timing information\n");
        DebugMessage("       -xvulite             -  Target HW is XVU Lite\n");
        DebugMessage("       -target=<targetname> -  Name of target platform (default is 'generic')\n");
        DebugMessage("       -debug               -  Generates a debug binary\n");
        DebugMessage("       -version             -  Displays compiler version number\n\n");
        DebugMessage("i.e. compiler -imytest.vp -omytestbin -do -t -xvulite -target=generic -debug\n\n");
    }
} // namespace

// Scans all arguments even after a wrong one, so a single run reports every unknown option and
// target. Nothing is rejected here: the flags are left for XVUCompilerMain to weigh.
SCompilerCommandLine ParseCompilerCommandLine(int argc, const char *const *argv)
{
    SCompilerCommandLine cl;
    for (int i = 1; i < argc; ++i)
    {
        const char *pszArg = argv[i];
        if (StartsWith(pszArg, "-i"))
        {
            // The value is glued to the option: "-imytest.vp" gives "mytest.vp". A bare "-i" gives
            // an empty name but still sets bHaveSource.
            cl.sSource = pszArg + 2;
            cl.bHaveSource = true;
        }
        else if (StartsWith(pszArg, "-o"))
        {
            cl.sOutput = pszArg + 2;
            cl.bHaveOutput = true;
        }
        else if (strcmp(pszArg, "-do") == 0)
            cl.uOptions &= ~kXVUOptionOptimise;
        else if (strcmp(pszArg, "-t") == 0)
            cl.uOptions |= kXVUOptionTiming;
        else if (strcmp(pszArg, "-xvulite") == 0)
            cl.uOptions |= kXVUOptionXVULite;
        else if (StartsWith(pszArg, "-target="))
        {
            // An unknown name leaves nTarget as it was and sets bWrong, which keeps the run from
            // compiling.
            const char *pszTarget = pszArg + strlen("-target=");
            if (strcmp(pszTarget, "armvp") == 0)
                cl.nTarget = kXVUTargetARMVP;
            else if (strcmp(pszTarget, "generic") == 0)
                cl.nTarget = kXVUTargetGeneric;
            else
            {
                DebugMessage("Unrecognised target platform '%s'\n\n", YOLTPrintableText(pszTarget).c_str());
                DebugMessage("Valid platforms are 'armvp' and 'generic' (default)\n\n");
                cl.bWrong = true;
            }
        }
        else if (strcmp(pszArg, "-debug") == 0)
            cl.bDebug = true;
        else if (strcmp(pszArg, "-version") == 0)
        {
            cl.bVersion = true;
            DebugMessage("\n******************************************\n");
            // The high half is the major number and the low half the minor: 0x00010001 prints as
            // 1.1.
            DebugMessage("* XVUCompiler.exe version %u.%u\n", guCompilerVersion >> 16, guCompilerVersion & 0xffff);
            DebugMessage("******************************************\n");
        }
        else if (strcmp(pszArg, "-h") == 0 || strcmp(pszArg, "--help") == 0)
            cl.bHelp = true;
        else
        {
            DebugMessage("\nDid not recognise option %s\n", YOLTPrintableText(pszArg).c_str());
            cl.bWrong = true;
        }
    }
    return cl;
}

// The size is tested first, so the scan for a NUL never covers more than kMaxSourceBytes.
int CheckSourceText(const char *pcText, size_t nBytes, const char *pszName)
{
    const std::string sShown = YOLTPrintableText(pszName); // the name as the messages show it
    if (nBytes > kMaxSourceBytes)
    {
        DebugMessage("File %s is larger than %zu bytes\n", sShown.c_str(), kMaxSourceBytes);
        return 0;
    }
    // The text is later handed on as a bare pointer without a length, so a NUL inside it would
    // pass for its end and hide the rest of the program.
    const void *pNul = memchr(pcText, 0, nBytes);
    if (pNul)
    {
        DebugMessage("File %s contains a NUL byte at offset %ld\n", sShown.c_str(),
                     long(static_cast<const char *>(pNul) - pcText));
        return 0;
    }
    // Editors that save UTF-8 with a signature put it before the header, where it shows as nothing.
    if (nBytes >= 3 && memcmp(pcText, "\xef\xbb\xbf", 3) == 0)
    {
        DebugMessage("File %s has a UTF-8 byte-order mark before the program header\n", sShown.c_str());
        return 0;
    }
    return 1;
}

// The caller owns the returned block. Every refusal returns before the block is allocated, so no
// failure path has anything to release.
char *ConvertFileToString(const char *pszPath, size_t *pnCount)
{
    // Only a regular file, opened without blocking; one byte past the limit tells a file that grew meanwhile.
    std::vector<unsigned char> vBytes;
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    const EYOLTInputFile eKind = YOLTReadInputFile(pszPath, vBytes, kMaxSourceBytes + 1);
    // Taken before any further call can change errno. When the read left it at 0, a missing file
    // is reported as ENOENT and everything else as EIO.
    const int nError = errno ? errno : eKind == EYOLTInputFile::Missing ? ENOENT : EIO;
    const std::string sShown = YOLTPrintableText(pszPath);
    switch (eKind)
    {
        case EYOLTInputFile::Regular: break;
        case EYOLTInputFile::Missing:
        case EYOLTInputFile::Unreadable:
            DebugMessage("Failed to open file %s: %s\n", sShown.c_str(), strerror(nError));
            return nullptr;
        case EYOLTInputFile::Folder:
        case EYOLTInputFile::NotRegular: DebugMessage("%s is not a regular file\n", sShown.c_str()); return nullptr;
        case EYOLTInputFile::TooLarge:
            DebugMessage("File %s is larger than %zu bytes\n", sShown.c_str(), kMaxSourceBytes);
            return nullptr;
    }
    // The size is checked again here on the bytes actually read: the read limit is 1048577, one
    // more than CheckSourceText accepts.
    if (!CheckSourceText(reinterpret_cast<const char *>(vBytes.data()), vBytes.size(), pszPath))
        return nullptr;
    // The extra byte holds the terminator, so an empty file yields a one-byte block with an empty
    // text and not null, which would mean failure.
    char *pcText = static_cast<char *>(XVU_ALLOC(vBytes.size() + 1));
    if (!pcText)
    {
        DebugMessage("Failed to create buffer for file %s\n", sShown.c_str());
        return nullptr;
    }
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!vBytes.empty())
        memcpy(pcText, vBytes.data(), vBytes.size());
    pcText[vBytes.size()] = 0;
    // The count leaves out the terminator.
    if (pnCount)
        *pnCount = vBytes.size();
    return pcText;
}

// Every path runs through the same cleanup at the end; whatever could not be created is still null
// there, and nResult is still 0.
int CompileSourceText(const char *pszSource, uint32_t uOptions, int nTarget, const char *pszOutput)
{
    SLexRulesDatabase *pDatabase = CreateLexRulesListDatabase(ArbVPLexGrammar);
    SSyntaxTable *pSyntax =
        CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol);
    int nResult = 0;
    SParseContext *pContext = nullptr;
    if (pDatabase && pSyntax)
        pContext = CreateParseContext(pDatabase, pSyntax, pszSource, kArbVPStartSymbol, ArbVPRemovedTokens,
                                      kArbVPRemovedTokenCount);
    if (pContext)
    {
        // Three outcomes come back: positive for success, 0 for a program that did not compile,
        // negative for code files that were not written.
        nResult = ArbVPGenerateTarnelProgram(pContext, uOptions, nTarget, pszOutput);
        if (nResult < 0)
            DebugMessage("The program compiled, but its code files were not written.\n");
        else
            DebugMessage(nResult ? "Compiled OK.\n" : "Failed to compile.\n");
        // Folds the negative outcome into 0 once its message is out, because callers test the
        // result as true or false and -1 would count as success.
        nResult = nResult > 0 ? 1 : 0;
    }
    // Released in reverse order of creation: the context was built on the syntax table and the
    // rules database, so it goes first.
    DestroyParseContext(pContext);
    DestroySyntaxTable(pSyntax);
    DestroyLexRulesDataBase(pDatabase);
    return nResult;
}

namespace
{
    // The log's body for a command line with a source and an output: 1 when it compiled and its code files were
    // written, 0 after the reason was reported.
    int CompileCommandLineSource(const SCompilerCommandLine &cl)
    {
        // Has to come before the compile, whose code files would otherwise replace the source.
        if (OutputIsSource(cl))
        {
            DebugMessage("Error: The output file is the input file %s\n", YOLTPrintableText(cl.sSource).c_str());
            return 0;
        }
        char *pszSource = ConvertFileToString(cl.sSource.c_str(), nullptr);
        if (!pszSource)
        {
            DebugMessage("Error: Could not process source file %s, exiting\n", YOLTPrintableText(cl.sSource).c_str());
            return 0;
        }
        const int nCompiled = CompileSourceText(pszSource, cl.uOptions, cl.nTarget, cl.sOutput.c_str());
        // The parse context made from this text was destroyed inside CompileSourceText, so the
        // text can go now.
        XVU_FREE(pszSource);
        return nCompiled;
    }
} // namespace

// The tests run in order of precedence: help wins over everything, even a wrong option, then a
// lone -version, then the usage errors.
int XVUCompilerMain(int argc, const char *const *argv)
{
    const SCompilerCommandLine cl = ParseCompilerCommandLine(argc, argv);
    if (cl.bHelp)
    {
        PrintUsage(true);
        return kXVUExitCompiled;
    }
    // The banner was already printed during parsing. With a source and an output given as well,
    // the run goes on to compile.
    if (cl.bVersion && !cl.bWrong && !cl.bHaveSource && !cl.bHaveOutput)
        return kXVUExitCompiled;
    // An empty output name would name the hidden files .bin and .h.
    if (cl.bWrong || !cl.bHaveSource || !cl.bHaveOutput || cl.sOutput.empty())
    {
        PrintUsage();
        return kXVUExitUsage;
    }

    // Once opened, the log closes with its banner whatever the outcome, a refused source included.
    DebugMessage("\n\n*************** Compiler Log ***************\n\n");
    const int nCompiled = CompileCommandLineSource(cl);
    DebugMessage("\n************* End Compiler Log *************\n");
    return nCompiled ? kXVUExitCompiled : kXVUExitNotCompiled;
}
