// Test helpers of the whole compiler: a source compiled in process into a scratch folder, with what the
// compile printed and the code files read back (native listing from the C array, words of the binary).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "YOLTestScratch.h"
#include "back_half_output.h"
#include "compiler_driver.h"
#include "compiler_log.h"

namespace xvu_test
{
    constexpr uint32_t kInOrder = 0; // options word without optimisation: the listing keeps program order
    const std::string kFailed = "Failed to compile.\n";

    struct SCompiled
    {
        bool bOk = false;
        std::string sOutput; // everything printed, front and back half in order; the folder shown as <dir>
        std::string sBinary;
        std::string sHeader;
        std::vector<std::string> vListing; // "S01 mov r0,c6" per instruction of the C array
        std::vector<uint32_t> vSectionKinds;
        std::vector<std::string> vFiles; // the names the compile left in the folder
    };

    // The words of a binary program (the file is whole words).
    inline std::vector<uint32_t> Words(const std::string &sBytes)
    {
        std::vector<uint32_t> v(sBytes.size() / 4);
        if (!v.empty())
            memcpy(v.data(), sBytes.data(), v.size() * 4);
        return v;
    }

    // The kinds of the sections present, from the binary program's section flag words.
    inline std::vector<uint32_t> SectionKinds(const std::string &sBytes)
    {
        const std::vector<uint32_t> w = Words(sBytes);
        std::vector<uint32_t> v;
        if (w.size() < 39 || w.size() < 39 + 2 * size_t(w[2]))
            return v;
        for (size_t s = 0, at = 22 + 2 * size_t(w[2]); s < 16; ++s)
            if (w[at + s] != 0)
                v.push_back(w[at + s]);
        return v;
    }

    // The instruction comments of the C array: "(S01)  mov r0,c6" becomes "S01 mov r0,c6".
    inline std::vector<std::string> NativeListing(const std::string &sHeader)
    {
        std::vector<std::string> v;
        std::istringstream in(sHeader);
        std::string sLine;
        while (std::getline(in, sLine))
        {
            const size_t n = sLine.find("// (S");
            if (n == std::string::npos)
                continue;
            std::string sText = sLine.substr(n + 4, 3) + " " + sLine.substr(n + 10);
            while (!sText.empty() && sText.back() == ' ')
                sText.pop_back();
            v.push_back(sText);
        }
        return v;
    }

    class CCompileCapture
    {
    public:
        CCompileCapture()
        {
            SetDebugMessageSink(&Append, &m_text);
            set_back_half_output(&m_text);
        }
        ~CCompileCapture()
        {
            set_back_half_output(nullptr);
            SetDebugMessageSink(nullptr, nullptr);
        }
        CCompileCapture(const CCompileCapture &) = delete;
        CCompileCapture &operator=(const CCompileCapture &) = delete;
        std::string Text() const { return m_text.str(); }

    private:
        static void Append(void *pUser, const char *pcText, size_t nLength)
        {
            static_cast<std::ostringstream *>(pUser)->write(pcText, std::streamsize(nLength));
        }
        std::ostringstream m_text;
    };

    // The native listing joined by "|", as a table of cases writes it.
    inline std::string JoinedListing(const SCompiled &compiled)
    {
        std::string s;
        for (const std::string &sLine : compiled.vListing)
            s += (s.empty() ? "" : "|") + sLine;
        return s;
    }

    // Compiles the source with the options word and target into <scratch>/p.h and reads the files back.
    inline SCompiled CompileInProcess(const std::string &sSource, uint32_t uOptions = kXVUOptionOptimise,
                                      int nTarget = kXVUTargetGeneric)
    {
        yol_test::CScratchDir dir;
        SCompiled result;
        {
            CCompileCapture capture;
            result.bOk = CompileSourceText(sSource.c_str(), uOptions, nTarget, (dir / "p.h").c_str()) != 0;
            result.sOutput = capture.Text();
        }
        for (size_t n; (n = result.sOutput.find(dir.Path())) != std::string::npos;)
            result.sOutput.replace(n, dir.Path().size(), "<dir>");
        for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
            result.vFiles.push_back(entry.path().filename().string());
        result.sBinary = yol_test::ReadFileBytes(dir / "p.bin");
        result.sHeader = yol_test::ReadFileBytes(dir / "p.h");
        result.vListing = NativeListing(result.sHeader);
        result.vSectionKinds = SectionKinds(result.sBinary);
        return result;
    }
} // namespace xvu_test
