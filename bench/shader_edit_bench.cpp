// Keystroke latency of the shader edit box in a 10,000-line GLSL file and a 10,000-line effect file: open time
// (full tokenise and style), one typed and one deleted character in the middle (edit, incremental re-tokenise,
// span rebuild, restyle of the changed range) and, for comparison, the same keystroke followed by a restyle of
// the whole text. Needs an X display (run under xvfb-run); medians of 200 keystrokes.
#include "ShaderEditBox.h"
#include "ShaderEditStyles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int kLines = 10000;
    constexpr int kKeystrokes = 200;

    // A file that cannot be opened gives an empty string, not an error; main tests for that to
    // choose its fallback text.
    std::string ReadText(const std::string &sPath)
    {
        std::ifstream in(sPath, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Repeats sUnit until the text has kLines lines.
    std::string Repeat(const std::string &sUnit)
    {
        std::string s;
        int nLines = 0;
        const int nUnitLines = int(std::count(sUnit.begin(), sUnit.end(), '\n'));
        // Whole units are appended, so the text can run past kLines: a unit of 300 lines is added
        // 34 times and gives 10,200 lines. Counting at least one line per unit makes the loop end
        // even when sUnit has no line break.
        while (nLines < kLines)
        {
            s += sUnit;
            nLines += std::max(1, nUnitLines);
        }
        return s;
    }

    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        // v must not be empty. For an even count this is the upper of the two middle values:
        // element 100 of the 200 sorted times.
        return v[v.size() / 2];
    }

    void Run(FXApp &app, FXComposite *pParent, FXHiliteStyle *pStyles, const char *pszName, const std::string &sText,
             CShaderParser::ELanguage eLanguage, CShaderParser::EGoboMode eMode)
    {
        // The parent window is already created when main calls Run, so the new child needs its own
        // create() call before use. Both steps stay outside the open time.
        CShaderEditBox *pBox = new CShaderEditBox(pParent, nullptr, pStyles, nullptr, 0, LAYOUT_FILL);
        pBox->create();

        const Clock::time_point t0 = Clock::now();
        pBox->setText(sText.c_str(), int(sText.size()), TRUE);
        pBox->SetParseMode(eLanguage, eMode);
        const double dOpen = Ms(Clock::now() - t0);

        // The edit position is four characters into the line that holds the middle byte. It is
        // worked out once and stays valid because each pass of the loop takes out what it typed.
        const int nMiddle = pBox->lineStart(int(sText.size()) / 2) + 4;
        std::vector<double> vType, vDelete, vTypeFull;
        for (int i = 0; i < kKeystrokes; ++i)
        {
            Clock::time_point t = Clock::now();
            pBox->replaceText(nMiddle, 0, "a", 1, TRUE);
            vType.push_back(Ms(Clock::now() - t));
            t = Clock::now();
            pBox->replaceText(nMiddle, 1, "", 0, TRUE);
            vDelete.push_back(Ms(Clock::now() - t));
            t = Clock::now();
            // The third figure adds ApplySpanStyles() to a one-character insert. The delete after
            // it is not timed; it only puts the text back, so that each pass starts from the same
            // text.
            pBox->replaceText(nMiddle, 0, "(", 1, TRUE);
            pBox->ApplySpanStyles();
            vTypeFull.push_back(Ms(Clock::now() - t));
            pBox->replaceText(nMiddle, 1, "", 0, TRUE);
        }
        // Events queued during the keystrokes are handled only now, so the figures hold the direct
        // calls and not the event loop.
        app.runWhileEvents();
        std::printf("%-28s %6zu KB  open %8.2f ms  type %6.3f ms  delete %6.3f ms  type + whole restyle %7.3f ms\n",
                    pszName, sText.size() / 1024, dOpen, Median(vType), Median(vDelete), Median(vTypeFull));
        delete pBox;
    }
}

int main(int argc, char *argv[])
{
    FXApp app("ShaderEditBench", "Tessaline Technologies");
    app.init(argc, argv);
    FXMainWindow *pWindow = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 600);
    FXHiliteStyle aStyles[Strings::ShaderEditComponent::Key::kNumStyles];
    FillDefaultHiliteStyles(&app, aStyles);
    app.create();
    pWindow->show();

    // One of the two glmark2 files is enough; the shader from the source tree is read only when
    // both give no text.
    std::string sGlsl = ReadText("/usr/share/glmark2/shaders/light-phong.frag") +
                        ReadText("/usr/share/glmark2/shaders/bump-height.vert");
    if (sGlsl.empty())
        sGlsl = ReadText(std::string(YOL_SOURCE_DIR) + "/shadereditor/tests/data/Texturing.hlsl");
    const std::string sEffect = ReadText(std::string(YOL_SOURCE_DIR) + "/shadereditor/tests/data/Lighting.gobo");

    std::printf("per keystroke in the middle of %d lines (median of %d)\n", kLines, kKeystrokes);
    Run(app, pWindow, aStyles, "GLSL ES shader", Repeat(sGlsl), CShaderParser::eGLSLES, CShaderParser::eShader);
    Run(app, pWindow, aStyles, "effect file (GLSL ES)", Repeat(sEffect), CShaderParser::eGLSLES,
        CShaderParser::eGoboFile);
    return 0;
}
