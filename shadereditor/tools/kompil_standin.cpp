// kompil_standin: a stand-in offline GLSL ES compiler for tests and demos. It keeps the offline compilers'
// contract and compiles with Mesa through EGL's surfaceless platform (no display needed).
//
//     kompil_standin SOURCE OUTPUT -v|-f [-nowarn] [-profile]
//
// The log goes to standard output: Mesa's "0:L(C): error: m" lines become "ERROR: 0:L: m" (warnings "WARNING:
// 0:L: m", left out with -nowarn), and a successful compile ends with "Success.". OUTPUT is written (a short
// text); with -profile, after a success, OUTPUT with its last extension replaced by ".prof" holds the profile.
// Its counts are invented: a source line that holds code (not blank, not only a // comment) costs 1 cycle plus 1
// per operator character (+ - * / < > = !) and per opening parenthesis; "Total consumed cycles" is their sum and
// "JXQ generated instructions" the number of such lines. Exit status 1: the compiler could not work (bad
// arguments, with the usage on standard error; an unreadable source; no EGL); 2: compile errors; 0: success.
//
// With KOMPIL_SCRIPT=FILE nothing is compiled: the sections of FILE give the behaviour, each a line "[name]"
// followed by its text up to the next section line: [log] (printed as it stands; default "Success.\n"),
// [profile] (written with -profile; default the invented profile of the source), [sleep] (seconds, after
// printing; default 0) and [exit] (status; default 0). Every call appends its working folder and arguments to
// FILE.calls: "cwd <folder>", one "arg <text>" line per argument, then "end"; and a copy of its source to
// FILE.inputs: a line "input <byte count>", the source's bytes, then a line feed. A call with [sleep] appends
// the line "slept" to FILE.calls when its sleep is over (a call killed in its sleep leaves none).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "YOLTStandardStreams.h"

namespace
{
    constexpr int kExitCannotRun = 1;
    constexpr int kExitCompileErrors = 2;

    struct SOptions
    {
        std::string sSource, sOutput;
        bool bFragment = false, bNoWarn = false, bProfile = false;
    };

    bool ReadFile(const std::string &sPath, std::string &sText)
    {
        std::ifstream in(sPath, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream s;
        s << in.rdbuf();
        sText = s.str();
        return true;
    }

    bool WriteFile(const std::string &sPath, const std::string &sText)
    {
        std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
        out << sText;
        return bool(out.flush());
    }

    std::string ProfilePath(const std::string &sOutput)
    {
        const std::size_t nSlash = sOutput.rfind('/');
        const std::size_t nDot = sOutput.rfind('.');
        const bool bExtension = nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash + 1);
        return (bExtension ? sOutput.substr(0, nDot) : sOutput) + ".prof";
    }

    // The invented cycle counts of the source (see the top of the file).
    std::string InventedProfile(const std::string &sSource)
    {
        std::ostringstream lines;
        long nTotal = 0, nCodeLines = 0;
        std::istringstream in(sSource);
        std::string sLine;
        for (int nLine = 1; std::getline(in, sLine); ++nLine)
        {
            const std::size_t nFirst = sLine.find_first_not_of(" \t\r");
            if (nFirst == std::string::npos || sLine.compare(nFirst, 2, "//") == 0)
                continue;
            int nCount = 1;
            for (char c : sLine)
                nCount += std::strchr("+-*/<>=!(", c) != nullptr && c != 0;
            lines << "line: " << nLine << ", count: " << nCount << "\n";
            nTotal += nCount;
            ++nCodeLines;
        }
        std::ostringstream profile;
        profile << "Kompil stand-in profile\nTotal consumed cycles = " << nTotal
                << "\nJXQ generated instructions = " << nCodeLines << "\n"
                << lines.str();
        return profile.str();
    }

    // Mesa's info log in the offline compilers' form.
    std::string RewriteLog(const std::string &sInfoLog, bool bNoWarn)
    {
        std::ostringstream out;
        std::istringstream in(sInfoLog);
        std::string sLine;
        while (std::getline(in, sLine))
        {
            unsigned nFile = 0, nLine = 0, nColumn = 0;
            int nUsed = 0;
            if (std::sscanf(sLine.c_str(), "%u:%u(%u): %n", &nFile, &nLine, &nColumn, &nUsed) == 3 && nUsed > 0)
            {
                const std::string sRest = sLine.substr(std::size_t(nUsed));
                const bool bWarning = sRest.compare(0, 9, "warning: ") == 0;
                const bool bError = sRest.compare(0, 7, "error: ") == 0;
                if (bWarning && bNoWarn)
                    continue;
                if (bWarning || bError)
                {
                    out << (bError ? "ERROR: " : "WARNING: ") << nFile << ":" << nLine << ": "
                        << sRest.substr(bError ? 7 : 9) << "\n";
                    continue;
                }
            }
            if (!sLine.empty())
                out << sLine << "\n";
        }
        return out.str();
    }

    // Compiles with an OpenGL ES 2 context on EGL's surfaceless platform. False (with sLog saying why) when no
    // context can be had; otherwise true, with bCompiled and Mesa's info log.
    bool CompileWithMesa(const std::string &sSource, bool bFragment, bool &bCompiled, std::string &sLog)
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = getPlatformDisplay
                                 ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                 : EGL_NO_DISPLAY;
        EGLint nMajor = 0, nMinor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &nMajor, &nMinor))
        {
            sLog = "ERROR: no surfaceless EGL display\n";
            return false;
        }
        const EGLint aContext[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = EGL_NO_CONTEXT;
        if (eglBindAPI(EGL_OPENGL_ES_API))
            context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, aContext);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        {
            sLog = "ERROR: no OpenGL ES 2 context\n";
            eglTerminate(display);
            return false;
        }
        const GLuint shader = glCreateShader(bFragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        const char *pszSource = sSource.c_str();
        glShaderSource(shader, 1, &pszSource, nullptr);
        glCompileShader(shader);
        GLint nStatus = 0, nLength = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &nStatus);
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &nLength);
        std::vector<char> vLog(std::size_t(nLength) + 1, 0);
        if (nLength > 0)
            glGetShaderInfoLog(shader, nLength, nullptr, vLog.data());
        glDeleteShader(shader);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        eglTerminate(display);
        bCompiled = nStatus == GL_TRUE;
        sLog = vLog.data();
        return true;
    }

    // The sections of a script file.
    std::map<std::string, std::string> ReadScript(const std::string &sText)
    {
        std::map<std::string, std::string> sections;
        std::string *pCurrent = nullptr;
        std::istringstream in(sText);
        std::string sLine;
        while (std::getline(in, sLine))
        {
            if (sLine.size() > 2 && sLine.front() == '[' && sLine.back() == ']')
                pCurrent = &sections[sLine.substr(1, sLine.size() - 2)];
            else if (pCurrent)
                *pCurrent += sLine + "\n";
        }
        return sections;
    }

    void RecordCall(const std::string &sScript, int argc, char **argv)
    {
        std::ofstream out(sScript + ".calls", std::ios::app);
        char aCwd[4096] = "";
        out << "cwd " << (getcwd(aCwd, sizeof(aCwd)) ? aCwd : "?") << "\n";
        for (int i = 0; i < argc; ++i)
            out << "arg " << argv[i] << "\n";
        out << "end\n";
    }

    void KeepInput(const std::string &sScript, const std::string &sSource)
    {
        std::ofstream out(sScript + ".inputs", std::ios::app | std::ios::binary);
        out << "input " << sSource.size() << "\n" << sSource << "\n";
    }

    int RunScript(const std::string &sScript, const SOptions &options, const std::string &sSource)
    {
        std::string sText;
        if (!ReadFile(sScript, sText))
        {
            std::printf("ERROR: cannot read script %s\n", sScript.c_str());
            return kExitCannotRun;
        }
        std::map<std::string, std::string> sections = ReadScript(sText);
        WriteFile(options.sOutput, "kompil stand-in output\n");
        if (options.bProfile)
            WriteFile(ProfilePath(options.sOutput),
                      sections.count("profile") ? sections["profile"] : InventedProfile(sSource));
        const std::string sLog = sections.count("log") ? sections["log"] : "Success.\n";
        std::fwrite(sLog.data(), 1, sLog.size(), stdout);
        std::fflush(stdout);
        if (sections.count("sleep"))
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(sections["sleep"].c_str())));
            std::ofstream(sScript + ".calls", std::ios::app) << "slept\n";
        }
        return sections.count("exit") ? std::atoi(sections["exit"].c_str()) : 0;
    }
}

// The run itself; main checks its output afterwards.
static int Run(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
    {
        std::printf("usage: kompil_standin SOURCE OUTPUT -v|-f [-nowarn] [-profile]\n"
                    "A stand-in offline GLSL ES compiler (Mesa through EGL, no display needed) for tests and demos:\n"
                    "compiles SOURCE as a vertex (-v) or fragment (-f) shader, prints the log and writes OUTPUT;\n"
                    "-nowarn leaves warnings out, -profile also writes OUTPUT's .prof profile (invented counts).\n"
                    "Exit status: 0 success, 2 compile errors, 1 when it could not compile at all.\n");
        return 0;
    }
    SOptions options;
    std::vector<std::string> vFlags(argv + std::min(argc, 3), argv + argc);
    bool bKind = false, bArgsOk = argc >= 4;
    for (const std::string &sFlag : vFlags)
    {
        if (sFlag == "-v" || sFlag == "-f")
        {
            options.bFragment = sFlag == "-f";
            bKind = true;
        }
        else if (sFlag == "-nowarn")
            options.bNoWarn = true;
        else if (sFlag == "-profile")
            options.bProfile = true;
        else
            bArgsOk = false;
    }
    if (!bArgsOk || !bKind)
    {
        std::fprintf(stderr, "usage: kompil_standin SOURCE OUTPUT -v|-f [-nowarn] [-profile]\n");
        return kExitCannotRun;
    }
    options.sSource = argv[1];
    options.sOutput = argv[2];
    std::string sSource;
    if (!ReadFile(options.sSource, sSource))
    {
        std::printf("ERROR: cannot read %s\n", options.sSource.c_str());
        return kExitCannotRun;
    }

    if (const char *pszScript = std::getenv("KOMPIL_SCRIPT"))
    {
        RecordCall(pszScript, argc, argv);
        KeepInput(pszScript, sSource);
        return RunScript(pszScript, options, sSource);
    }

    bool bCompiled = false;
    std::string sInfoLog;
    if (!CompileWithMesa(sSource, options.bFragment, bCompiled, sInfoLog))
    {
        std::printf("%s", sInfoLog.c_str());
        return kExitCannotRun;
    }
    std::printf("%s", RewriteLog(sInfoLog, options.bNoWarn).c_str());
    WriteFile(options.sOutput, "kompil stand-in output\n");
    if (!bCompiled)
        return kExitCompileErrors;
    if (options.bProfile)
        WriteFile(ProfilePath(options.sOutput), InventedProfile(sSource));
    std::printf("Success.\n");
    return 0;
}

int main(int argc, char **argv)
{
    return YOLTFinishStandardStreams("kompil_standin", Run(argc, argv));
}
