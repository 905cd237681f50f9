// Opening and saving a 100,000-line shader file in the shader editor's file layer, with LF and with CR LF line
// ends: the read with its CR LF to LF pass (ReadUnixText) and the save with its LF to CR LF pass (WriteText,
// through the safe replace of the file), as built, against the line-end conversions done the former way (one
// FXString::substitute per kind of line end, which moves the rest of the text at every line: quadratic in the
// lines). Prints the median of 5 runs of each in milliseconds. Run from a release build on one core
// (taskset -c 0 bench/shader_file_bench); the file goes to a scratch folder under TMPDIR or /tmp.
#include "ShaderFileIO.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fstream>
#include <iterator>

#include "YOLTestTempFolder.h"

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int kLines = 100000;
    constexpr int kRuns = 5;

    double MedianMs(const std::function<void()> &fnRun)
    {
        std::vector<double> v;
        for (int i = 0; i < kRuns; ++i)
        {
            const Clock::time_point t0 = Clock::now();
            fnRun();
            v.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::string Lines(const std::string &sEnd)
    {
        std::string s;
        for (int i = 0; i < kLines; ++i)
            s += "    colour" + std::to_string(i) + " = mix(base, tint, 0.5);" + sEnd;
        return s;
    }

    void WriteBytes(const std::string &sPath, const std::string &sBytes)
    {
        std::ofstream(sPath, std::ios::binary) << sBytes;
    }
    std::string ReadBytes(const std::string &sPath)
    {
        std::ifstream in(sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The former conversions, kept here for comparison.
    FXString FormerUnixText(const std::string &sBytes)
    {
        FXString s(sBytes.data(), FXint(sBytes.size()));
        s.substitute("\r\n", "\n");
        return s;
    }
    FXString FormerDosText(const FXString &sText)
    {
        FXString s = sText;
        s.substitute("\r\n", "\n");
        s.substitute("\n", "\r\n");
        return s;
    }
}

int main()
{
    const yol_test::CTempFolder dir(yol_test::TempRoot() + "/shader_file_bench_");
    if (dir.Path().empty())
    {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const std::string sPath = dir.Path() + "/large.frag";
    for (const char *pszEnd : {"\n", "\r\n"})
    {
        const std::string sFile = Lines(pszEnd);
        const char *pszName = pszEnd[0] == '\r' ? "CR LF" : "LF   ";
        WriteBytes(sPath, sFile);
        FXString sText;
        const double dOpen = MedianMs([&] { sText = ReadUnixText(sPath.c_str()); });
        const double dSave = MedianMs([&] { WriteText(sPath.c_str(), sText, ELineEnds::Dos); });
        if (ReadBytes(sPath) != Lines("\r\n"))
        {
            std::fprintf(stderr, "the saved file is not the text with CR LF line ends\n");
            return 1;
        }
        FXString sFormer;
        const double dFormerOpen = MedianMs([&] { sFormer = FormerUnixText(sFile); });
        const double dFormerSave = MedianMs([&] { sFormer = FormerDosText(sText); });
        std::printf("%d lines, %s (%zu bytes): open %7.1f ms, save %7.1f ms;  former conversions alone: "
                    "open %8.1f ms, save %8.1f ms\n",
                    kLines, pszName, sFile.size(), dOpen, dSave, dFormerOpen, dFormerSave);
    }
    return 0;
}
