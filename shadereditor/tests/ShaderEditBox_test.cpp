// The shader edit box: styles follow the parser through random edits, commenting and uncommenting, the gutter
// with cycle counts, and the demo program on real files.
#include "ShaderEditBox.h"
#include "ShaderEditStyles.h"

#include "FOXTestApp.h"
#include "FOXTestPixels.h"
#include "FOXTestX11.h"
#include "ShaderCorpus.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
    class ShaderEditBoxTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            FillDefaultHiliteStyles(m_pApp, m_aStyles);
            m_pWindow = new FXMainWindow(m_pApp, "Box", nullptr, nullptr, DECOR_ALL, 0, 0, 500, 400);
            m_pBox = new CShaderEditBox(m_pWindow, nullptr, m_aStyles, nullptr, 0, LAYOUT_FILL);
            m_pBox->SetUndoList(&m_undo);
            m_pWindow->create();
            m_pWindow->show(PLACEMENT_SCREEN);
        }
        void TearDown() override
        {
            delete m_pWindow;
            m_undo.clear();
        }

        void Load(const std::string &sText, CShaderParser::ELanguage eLanguage,
                  CShaderParser::EGoboMode eMode = CShaderParser::eShader)
        {
            m_pBox->setText(sText.c_str(), int(sText.size()), TRUE);
            m_pBox->SetParseMode(eLanguage, eMode);
            m_undo.clear();
        }
        std::string Text() const { return m_pBox->getText().text(); }
        // The gutter's width in pixels, as the text computes it from its columns.
        int BarWidth() const { return m_pBox->getBarColumns() * m_pBox->getFont()->getTextWidth("8", 1); }
        void Command(FXSelector id) { m_pBox->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }

        // The style at every position is its span's type + 1.
        ::testing::AssertionResult StylesFollowSpans() const
        {
            int nPos = 0;
            for (const CShaderParser::SSpan &span : m_pBox->GetParser().GetSpans())
                for (int i = 0; i < span.length; ++i, ++nPos)
                    if (m_pBox->getStyle(nPos) != int(span.type) + 1)
                        return ::testing::AssertionFailure() << "position " << nPos << " has style "
                                                             << m_pBox->getStyle(nPos) << ", span type " << span.type;
            if (nPos != m_pBox->getLength())
                return ::testing::AssertionFailure() << "spans cover " << nPos << " of " << m_pBox->getLength();
            return ::testing::AssertionSuccess();
        }

        FXHiliteStyle m_aStyles[Strings::ShaderEditComponent::Key::kNumStyles];
        FXUndoList m_undo;
        FXMainWindow *m_pWindow = nullptr;
        CShaderEditBox *m_pBox = nullptr;
    };

    // A pixel of the gutter that is not its background: a digit was drawn there.
    bool HasInk(const fox_test::SPixels &pixels, FXColor background)
    {
        for (FXColor c : pixels.vPixels)
            if ((c & 0xFFFFFF) != (background & 0xFFFFFF))
                return true;
        return false;
    }
}

TEST_F(ShaderEditBoxTest, StylesFollowRandomEdits)
{
    std::vector<shader_test::SSource> vSources = shader_test::EffectAndHlslFiles();
    const std::vector<shader_test::SSource> vGlmark = shader_test::Glmark2Shaders();
    if (!vGlmark.empty())
        vSources.push_back(vGlmark[vGlmark.size() / 2]);
    std::mt19937 rng(38);
    const char *const aszPieces[] = {"\n", "\r\n", "/*", "*/", "//", "[GLSL_CODE]\n", "\n[/GLSL_CODE]\n", "#", " "};
    for (const shader_test::SSource &source : vSources)
    {
        Load(source.sText, source.eLanguage, source.eMode);
        ASSERT_TRUE(StylesFollowSpans()) << source.sName;
        for (int i = 0; i < 150; ++i)
        {
            const int nLength = m_pBox->getLength();
            const int nPos = int(rng() % std::uint32_t(nLength + 1));
            const int nDelete = int(rng() % std::uint32_t(std::min(nLength - nPos, 8) + 1));
            const std::string sInsert = (rng() % 2) ? aszPieces[rng() % std::size(aszPieces)]
                                                    : source.sText.substr(rng() % source.sText.size(), rng() % 30);
            m_pBox->replaceText(nPos, nDelete, sInsert.c_str(), int(sInsert.size()), TRUE);
            ASSERT_EQ(Text(), m_pBox->GetParser().GetText());
            ASSERT_TRUE(StylesFollowSpans()) << source.sName << " edit " << i;
        }
        // Undo everything: the parser follows the undo records too.
        while (m_undo.canUndo())
            m_undo.undo();
        EXPECT_EQ(source.sText, Text());
        EXPECT_TRUE(StylesFollowSpans()) << source.sName;
    }
}

TEST_F(ShaderEditBoxTest, CommentRoundTrips)
{
    struct SCase
    {
        const char *pszText;
        int nSelBegin, nSelEnd;
        CShaderParser::EGoboMode eMode;
        const char *pszCommented;
        bool bRoundTrip; // uncommenting the whole text gives the original back
    } aCases[] = {
        // part of one line: a block comment around exactly the selection
        {"float a = b + c;\n", 10, 15, CShaderParser::eShader, "float a = /*b + c*/;\n", true},
        // three lines ending at column 0 of the fourth: "//" at the start and at two line starts
        {"a;\nb;\nc;\nd;\n", 1, 9, CShaderParser::eShader, "a//;\n//b;\n//c;\nd;\n", true},
        // inside a block comment: line comments even within one line
        {"/* abc */ x;\n", 3, 5, CShaderParser::eShader, "/* //abc */ x;\n", false},
        // inside GOBO text of an effect file
        {"[EFFECT]\n\tNAME e\n[/EFFECT]\n", 11, 15, CShaderParser::eGoboFile, "[EFFECT]\n\tN//AME e\n[/EFFECT]\n",
         true},
    };
    for (const SCase &c : aCases)
    {
        Load(c.pszText, CShaderParser::eGLSLES, c.eMode);
        m_pBox->setCursorPos(c.nSelBegin);
        m_pBox->setSelection(c.nSelBegin, c.nSelEnd - c.nSelBegin);
        const int nCursor = m_pBox->getCursorPos();
        Command(CShaderEditBox::ID_COMMENT_SELECTION);
        EXPECT_EQ(c.pszCommented, Text()) << c.pszText;
        EXPECT_EQ(1, m_undo.undoCount()) << c.pszText;
        if (!c.bRoundTrip)
            continue;

        // Uncomment the same lines: the text comes back byte for byte, in one more undo step.
        m_pBox->setSelection(0, m_pBox->getLength());
        Command(CShaderEditBox::ID_UNCOMMENT_SELECTION);
        EXPECT_EQ(c.pszText, Text()) << c.pszText;
        EXPECT_EQ(2, m_undo.undoCount()) << c.pszText;
        m_undo.undo();
        EXPECT_EQ(c.pszCommented, Text());
        m_undo.undo();
        EXPECT_EQ(c.pszText, Text());
        EXPECT_EQ(nCursor, m_pBox->getCursorPos()) << "undo leaves the cursor alone: " << c.pszText;
        EXPECT_TRUE(StylesFollowSpans());
    }
}

TEST_F(ShaderEditBoxTest, UncommentRemovesOnlyCommentMarkers)
{
    struct SCase
    {
        const char *pszText;
        CShaderParser::EGoboMode eMode;
        int nSelBegin; // to the end of the text
        const char *pszExpected;
    } aCases[] = {
        // a directive's span holds the closing of its block comment: only the opening goes
        {"#define X /* c */ 1\n", CShaderParser::eShader, 0, "#define X  c */ 1\n"},
        // a line comment keeps everything behind its slashes; a closed block comment loses both markers
        {"a; // b\n/* c */ d;\n", CShaderParser::eShader, 0, "a;  b\n c  d;\n"},
        // a block comment left open in one code section carries on into the next: that section's text is code
        {"[GLSL_CODE]\nx; /* open\n[/GLSL_CODE]\n[GLSL_CODE]\ny = 1;\n[/GLSL_CODE]\n", CShaderParser::eGoboFile, 40,
         "[GLSL_CODE]\nx; /* open\n[/GLSL_CODE]\n[GLSL_CODE]\ny = 1;\n[/GLSL_CODE]\n"},
        // "/*/" at the end: its only asterisk is no closing
        {"x; /*/", CShaderParser::eShader, 3, "x; /"},
        // a one-character comment span at the end of an effect file
        {"[GLSL_CODE]\n/*\n[/GLSL_CODE]\n[GLSL_CODE]\nx", CShaderParser::eGoboFile, 40,
         "[GLSL_CODE]\n/*\n[/GLSL_CODE]\n[GLSL_CODE]\nx"},
    };
    for (const SCase &c : aCases)
    {
        Load(c.pszText, CShaderParser::eGLSL, c.eMode);
        m_pBox->setSelection(c.nSelBegin, m_pBox->getLength() - c.nSelBegin);
        Command(CShaderEditBox::ID_UNCOMMENT_SELECTION);
        EXPECT_EQ(c.pszExpected, Text()) << c.pszText;
        EXPECT_TRUE(StylesFollowSpans());
    }
}

TEST_F(ShaderEditBoxTest, CommandsNeedALanguageAndAnEditableSelection)
{
    Load("a b\n", CShaderParser::eLanguageNone);
    m_pBox->setSelection(0, 3);
    auto enabled = [&](FXSelector id)
    {
        struct CAnswer : FXObject
        {
            long onDefault(FXObject *, FXSelector sel, void *) override
            {
                bEnabled = FXSELID(sel) == FXWindow::ID_ENABLE;
                return 1;
            }
            bool bEnabled = false;
        } answer;
        m_pBox->handle(&answer, FXSEL(SEL_UPDATE, id), nullptr);
        return answer.bEnabled;
    };
    EXPECT_FALSE(enabled(CShaderEditBox::ID_COMMENT_SELECTION));
    EXPECT_FALSE(enabled(CShaderEditBox::ID_UNCOMMENT_SELECTION));
    m_pBox->SetParseMode(CShaderParser::eHLSL, CShaderParser::eShader);
    EXPECT_TRUE(enabled(CShaderEditBox::ID_COMMENT_SELECTION));
    m_pBox->setEditable(FALSE);
    EXPECT_FALSE(enabled(CShaderEditBox::ID_UNCOMMENT_SELECTION));
    Command(CShaderEditBox::ID_COMMENT_SELECTION);
    EXPECT_EQ("a b\n", Text()) << "a read-only text is not commented";
}

TEST_F(ShaderEditBoxTest, GutterShowsCountsInItsRightHalf)
{
    std::string sText;
    for (int i = 1; i <= 20; ++i)
        sText += "x = " + std::to_string(i) + ";\n";
    Load(sText, CShaderParser::eGLSL);
    std::vector<int> vCounts(10, 7);
    vCounts[2] = -1;
    vCounts[3] = 0;
    m_pBox->SetCyclesVector(&vCounts);
    m_pBox->setBarColumns(8);
    fox_test::Settle(m_pApp);

    const FXint nLine = m_pBox->getFont()->getFontHeight();
    const FXint nBar = BarWidth();
    const FXint nHalf = nBar / 2;
    const FXColor kCountBack = FXRGB(191, 215, 215);
    const fox_test::SPixels shot = fox_test::ReadPixels(m_pBox);
    ASSERT_GT(shot.nHeight, 20 * nLine) << "all 20 rows are visible";
    auto countCell = [&](int nRow) { return shot.Crop(nHalf, 2 + nRow * nLine, nBar - nHalf, nLine); };
    auto numberCell = [&](int nRow) { return shot.Crop(0, 2 + nRow * nLine, nHalf, nLine); };

    EXPECT_EQ(kCountBack & 0xFFFFFF, countCell(0).At(0, 0) & 0xFFFFFF) << "the count part has its own colour";
    EXPECT_TRUE(HasInk(countCell(0), kCountBack)) << "row 1 shows 7";
    EXPECT_FALSE(HasInk(countCell(2), kCountBack)) << "-1 leaves the cell empty";
    EXPECT_TRUE(HasInk(countCell(3), kCountBack)) << "0 is drawn";
    for (int nRow = 10; nRow < 20; ++nRow)
    {
        EXPECT_FALSE(HasInk(countCell(nRow), kCountBack)) << "row " << nRow + 1 << " has no count";
        EXPECT_TRUE(HasInk(numberCell(nRow), FXRGB(200, 200, 200))) << "row " << nRow + 1 << " has its number";
    }

    // A 4-column gutter holds line numbers only, whatever the counts.
    m_pBox->setBarColumns(4);
    fox_test::Settle(m_pApp);
    const fox_test::SPixels narrow = fox_test::ReadPixels(m_pBox);
    const fox_test::SPixels gutter = narrow.Crop(0, 0, BarWidth(), 20 * nLine);
    for (FXColor c : gutter.vPixels)
        ASSERT_NE(kCountBack & 0xFFFFFF, c & 0xFFFFFF);
    // The last number of the text stands right against the gutter's edge.
    const fox_test::SPixels lastRow = narrow.Crop(BarWidth() - 2, 2 + 19 * nLine, 2, nLine);
    EXPECT_TRUE(HasInk(lastRow, FXRGB(200, 200, 200)));
}

// The demo program on real files under its own X server: a glmark2 shader and an effect file.
TEST(ShaderEditDemo, ShowsRealFiles)
{
    std::vector<std::pair<std::string, std::string>> vFiles = {
        {std::string(YOL_SOURCE_DIR) + "/shadereditor/tests/data/Fog.gobo", "shader_edit_demo_Fog"}};
    const std::filesystem::path glmark = shader_test::Glmark2ShaderDir();
    if (!glmark.empty())
        vFiles.push_back({(glmark / "light-phong.frag").string(), "shader_edit_demo_glmark2"});
    else
        std::cout << "glmark2-data is not installed: the effect file only\n";
    for (const auto &[sFile, sShot] : vFiles)
    {
        yol_test::CScratchDir home;
        yol_test::SRunOptions opt;
        opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
        fox_test::CProgramOnOwnDisplay program(SHADER_EDIT_DEMO, {sFile}, opt, 1024, 768);
        if (!program.Started())
            GTEST_SKIP() << "no Xvfb";
        const std::string sWindow = program.WaitForWindow("ShaderEditDemo", 20000);
        ASSERT_FALSE(sWindow.empty()) << program.Stderr();
        const std::string sPath = program.Screenshot(sShot);
        ASSERT_FALSE(sPath.empty());
        std::cout << "screenshot: " << sPath << "\n";
    }
}
