// Replace all in a GLSL ES tab of N lines with one match a line, background compile on: replace all, its undo and
// its redo, each as one change of the text (as built), against one replaceText per match inside an undo group (the
// former way: a search of the whole text, an incremental re-highlight and a compile restart per match, quadratic in
// the matches). Prints the times and the compile restarts for N = 2,500, 5,000 and 10,000; the new way grows with
// N, the former way with N squared. Needs an X display (run under xvfb-run); run from a release build.
#include "ShaderEditor.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
    using Clock = std::chrono::steady_clock;

    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    // A background compile that only counts its starts: the bench times the editor, not a compiler.
    int g_nCompiles = 0;
    class CCountingCompiler : public CBackgroundCompiler
    {
    public:
        bool Compile(CShaderTabPage *) override
        {
            ++g_nCompiles;
            return true;
        }
        void Cancel() override {}
    };

    std::string Text(int nLines)
    {
        std::string s;
        for (int i = 0; i < nLines; ++i)
            s += "    colour" + std::to_string(i) + " = mix(base, tint, 0.5);\n";
        return s;
    }

    // The former way: one change of the text per match.
    int ReplaceEachMatch(CShaderTabPage *pTab, const FXRex &rex, const FXString &sReplacement)
    {
        CShaderEditBox *pBox = pTab->GetTextBox();
        pTab->GetUndoList()->begin(new CReplaceAllCommandGroup);
        pBox->SetUndoMoveCursor(false);
        int nCount = 0, nBegin = 0, nEnd = 0;
        FXString sReplaced;
        for (int nPos = 0; pBox->FindTxt(rex, 0, nBegin, nEnd, nPos, sReplacement, &sReplaced); ++nCount)
        {
            pBox->replaceText(nBegin, nEnd - nBegin, sReplaced, TRUE);
            nPos = nBegin + sReplaced.length();
        }
        pTab->GetUndoList()->end();
        pBox->SetUndoMoveCursor(true);
        return nCount;
    }

    void Run(CShaderEditor *pEditor, int nLines, bool bFormer)
    {
        CShaderTabPage *pTab = pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
        pTab->GetTextBox()->setText(FXString(Text(nLines).c_str()), TRUE);
        pTab->EnableBgCompile(true);
        const FXRex rex("tint", REX_VERBATIM);
        g_nCompiles = 0;
        Clock::time_point t0 = Clock::now();
        const int nCount =
            bFormer ? ReplaceEachMatch(pTab, rex, "tint_colour") : pTab->ReplaceAll(rex, 0, "tint_colour");
        const double dReplace = Ms(Clock::now() - t0);
        const int nReplaceCompiles = g_nCompiles;
        t0 = Clock::now();
        pTab->GetUndoList()->undo();
        const double dUndo = Ms(Clock::now() - t0);
        t0 = Clock::now();
        pTab->GetUndoList()->redo();
        const double dRedo = Ms(Clock::now() - t0);
        std::printf("%s, %5d lines, %5d matches: replace all %9.1f ms, undo %9.1f ms, redo %9.1f ms; compile "
                    "restarts %d (replace), %d (all three)\n",
                    bFormer ? "former way " : "as built   ", nLines, nCount, dReplace, dUndo, dRedo, nReplaceCompiles,
                    g_nCompiles);
        pEditor->CloseCurrent();
    }
}

int main(int argc, char *argv[])
{
    FXApp app("ShaderReplaceBench", "Tessaline Technologies");
    app.init(argc, argv);
    CShaderTabPage::SetCompilerFactory([] { return std::make_unique<CCountingCompiler>(); });
    auto *pWindow = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_ALL, 0, 0, 1000, 700);
    auto *pEditor = new CShaderEditor(pWindow, nullptr, 0, LAYOUT_FILL);
    app.create();
    pWindow->show();
    for (const bool bFormer : {false, true})
        for (const int nLines : {2500, 5000, 10000})
            Run(pEditor, nLines, bFormer);
    delete pWindow;
    CShaderTabPage::SetCompilerFactory(nullptr);
    return 0;
}
