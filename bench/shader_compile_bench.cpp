// Background compile in a document tab with the stand-in compiler: keystroke to counts (a typed character to the
// counts in the gutter, with the event loop running and no other events) and the GUI thread's stall per keystroke
// (cancel, join and restart of the worker) in a burst of typing at 50 characters a second. Both with the scripted
// stand-in (the pipeline's own cost: process start, files, profile, hand-over) and with its Mesa compile. Needs an
// X display (run under xvfb-run); medians.
#include "FOXTestLoop.h"
#include "ShaderEditor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBurstKeys = 30;
    constexpr int kBurstGapMs = 20;

    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    // Runs the loop until the tab shows counts or nMs pass; true when the counts came.
    bool WaitForCounts(FXApp &app, CShaderTabPage *pTab, FXuint nMs)
    {
        return fox_test::RunUntil(
            &app, [pTab] { return pTab->AreCountsShown(); }, nMs);
    }

    // One keystroke at the end of the text: a blank typed, or the last one deleted.
    void Keystroke(CShaderTabPage *pTab, int i)
    {
        CShaderEditBox *pBox = pTab->GetTextBox();
        if (i % 2 == 0)
            pBox->replaceText(pBox->getLength(), 0, " ", 1, TRUE);
        else
            pBox->replaceText(pBox->getLength() - 1, 1, "", 0, TRUE);
    }

    void Run(FXApp &app, CShaderTabPage *pTab, const char *pszMode, int nKeystrokes)
    {
        pTab->EnableBgCompile(true);
        WaitForCounts(app, pTab, 10000);

        std::vector<double> vToCounts;
        for (int i = 0; i < nKeystrokes; ++i)
        {
            const Clock::time_point t0 = Clock::now();
            Keystroke(pTab, i);
            if (WaitForCounts(app, pTab, 10000))
                vToCounts.push_back(Ms(Clock::now() - t0));
        }

        std::vector<double> vStall;
        for (int i = 0; i < kBurstKeys; ++i)
        {
            const Clock::time_point t0 = Clock::now();
            Keystroke(pTab, i);
            vStall.push_back(Ms(Clock::now() - t0));
            fox_test::RunUntil(
                &app, [] { return false; }, kBurstGapMs);
        }
        WaitForCounts(app, pTab, 10000);
        pTab->EnableBgCompile(false);
        std::printf("%-22s keystroke to counts %8.1f ms (median of %zu)   GUI stall per keystroke %6.2f ms median, "
                    "%6.2f ms max\n",
                    pszMode, vToCounts.empty() ? -1.0 : Median(vToCounts), vToCounts.size(), Median(vStall),
                    *std::max_element(vStall.begin(), vStall.end()));
    }
}

int main(int argc, char *argv[])
{
    FXApp app("ShaderCompileBench", "Tessaline Technologies");
    app.init(argc, argv);
    FXMainWindow *pWindow = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 600);
    CShaderEditor *pEditor = new CShaderEditor(pWindow, nullptr, 0, LAYOUT_FILL);
    app.create();
    pWindow->show();

    std::string sTemp = (std::filesystem::temp_directory_path() / "shader_compile_bench_XXXXXX").string();
    if (!mkdtemp(sTemp.data()))
        return 1;
    const FXString sOldCompiler = pEditor->GetEsCompilerPath(), sOldTemp = pEditor->GetTempDir();
    pEditor->SetEsCompilerPath(KOMPIL_STANDIN);
    pEditor->SetTempDir(sTemp.c_str());

    std::ifstream in("/usr/share/glmark2/shaders/light-basic.frag");
    std::ostringstream shader;
    shader << "precision mediump float;\n" << in.rdbuf();
    CShaderTabPage *pTab = pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
    pTab->GetTextBox()->setText(FXString(shader.str().c_str()));

    const std::string sScript = sTemp + "/script";
    std::ofstream(sScript) << "[log]\nSuccess.\n";
    setenv("KOMPIL_SCRIPT", sScript.c_str(), 1);
    Run(app, pTab, "scripted stand-in", 50);
    unsetenv("KOMPIL_SCRIPT");
    Run(app, pTab, "Mesa stand-in", 15);

    pEditor->SetEsCompilerPath(sOldCompiler);
    pEditor->SetTempDir(sOldTemp);
    delete pWindow;
    std::filesystem::remove_all(sTemp);
    return 0;
}
