// The output log leads back to the source under Xvfb: a double click on a message of the vertex-program
// compiler selects the line the message names in the compiled file, for a file with CR LF line ends.
#include "KompilEditorTestSupport.h"

#include "EnhancedText.h"
#include "ShaderEditBox.h"
#include "ShaderTabPage.h"

#include "FOXTestModal.h"

using namespace kompil_test;

namespace
{
    class KompilEditorLogTest : public CWindowTest
    {
    protected:
        // A double click (or a single one) released on the log with its cursor at the start of the row.
        long ReleaseOnLogRow(FXint nRow, FXint nClicks = 2)
        {
            CEnhancedText *pLog = m_pWindow->GetLog();
            pLog->setCursorPos(pLog->nextLine(0, nRow));
            FXEvent event;
            event.click_count = nClicks;
            return m_pWindow->handle(pLog, FXSEL(SEL_LEFTBUTTONRELEASE, CYOLKompilEditorWindow::ID_LOG), &event);
        }
        // The row of the log that holds the text, or -1.
        FXint LogRow(const char *pszText) const
        {
            const FXString sLog = m_pWindow->GetLog()->getText();
            const FXint nPos = sLog.find(pszText);
            return nPos < 0 ? -1 : m_pWindow->GetLog()->countLines(0, nPos);
        }
    };

    // 23 lines with CR LF line ends; line 22 misspells MOV.
    const char *const kProgram = "!!TSLvp1.0\r\n"
                                 "# Transform and light one vertex.\r\n"
                                 "ATTRIB iPos = vertex.position;\r\n"
                                 "ATTRIB iNormal = vertex.normal;\r\n"
                                 "PARAM mvp[4] = { state.matrix.mvp };\r\n"
                                 "PARAM light = state.light[0].position;\r\n"
                                 "TEMP r0, r1;\r\n"
                                 "OUTPUT oPos = result.position;\r\n"
                                 "\r\n"
                                 "DP4 r0.x, mvp[0], iPos;\r\n"
                                 "DP4 r0.y, mvp[1], iPos;\r\n"
                                 "DP4 r0.z, mvp[2], iPos;\r\n"
                                 "DP4 r0.w, mvp[3], iPos;\r\n"
                                 "MOV oPos, r0;\r\n"
                                 "\r\n"
                                 "# Diffuse term.\r\n"
                                 "DP3 r1.x, iNormal, light;\r\n"
                                 "MAX r1.x, r1.x, 0.0;\r\n"
                                 "MUL result.color, r1.x, vertex.color;\r\n"
                                 "\r\n"
                                 "# Pass the texture coordinates on.\r\n"
                                 "MOVE result.texcoord[0], vertex.texcoord[0];\r\n"
                                 "END\r\n";
    const char *const kLine22 = "MOVE result.texcoord[0], vertex.texcoord[0];";
}

TEST_F(KompilEditorLogTest, DoubleClickOnACompilerMessageSelectsTheLineItNames)
{
    MakeWindow();
    Editor()->SetXvuCompilerPath(XVU_COMPILER);
    const std::string sSource = File("lit.vp", kProgram);
    Editor()->Open(sSource.c_str(), -1);
    {
        fox_test::CModalScript script(m_pApp);
        script.Accept();
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
        EXPECT_EQ(1, script.Ended());
    }
    const std::string sLog = m_pWindow->GetLog()->getText().text();
    EXPECT_NE(std::string::npos, sLog.find("Found TOK_IDENTIFIER, Expected ARL? (token = 122)\nunknown instruction "
                                           "'MOVE'\nLine 22:\n" +
                                           std::string(kLine22) + "\n^\n"))
        << sLog;

    // From each row of the message, with another tab current.
    for (const char *pszRow : {"Found TOK_IDENTIFIER", "unknown instruction", "Line 22:", "MOVE result", "^\n"})
    {
        Editor()->AddNew(CShaderTabPage::eText);
        const FXint nRow = LogRow(pszRow);
        ASSERT_GE(nRow, 0) << pszRow;
        EXPECT_EQ(0, ReleaseOnLogRow(nRow)) << pszRow;
        CShaderTabPage *pTab = Editor()->GetCurrentTab();
        ASSERT_STREQ(sSource.c_str(), pTab->GetPath().text()) << pszRow;
        CShaderEditBox *pBox = pTab->GetTextBox();
        EXPECT_EQ(21, pBox->countLines(0, pBox->getCursorPos())) << pszRow;
        FXString sSelected;
        pBox->extractText(sSelected, pBox->getSelStartPos(), pBox->getSelEndPos() - pBox->getSelStartPos());
        EXPECT_STREQ(kLine22, sSelected.text()) << pszRow;
        pBox->setCursorPos(0);
        pBox->killSelection();
    }

    // A single click, and a double click on a row that names no line, go nowhere.
    Editor()->AddNew(CShaderTabPage::eText);
    CShaderTabPage *pNew = Editor()->GetCurrentTab();
    ReleaseOnLogRow(LogRow("Line 22:"), 1);
    ReleaseOnLogRow(LogRow("-- Command Line"));
    ReleaseOnLogRow(LogRow("End Compiler Log"));
    EXPECT_EQ(pNew, Editor()->GetCurrentTab());
}
