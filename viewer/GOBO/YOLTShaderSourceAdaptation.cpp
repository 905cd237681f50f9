// Adaptation of OpenGL ES 2.0 shader text for the desktop OpenGL compiler: comments blanked, then a
// token scan that blanks modifier words and precision statements in place.
#include "YOLTShaderSourceAdaptation.h"

#include <cstring>
#include <string_view>

#include "YOLTGOBOParser.h"

namespace
{
    bool IsSeparator(char c)
    {
        return c == '{' || c == '}' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')';
    }

    bool IsPrecisionQualifier(std::string_view s)
    {
        return s == "lowp" || s == "mediump" || s == "highp";
    }

    bool IsModifier(std::string_view s)
    {
        return IsPrecisionQualifier(s) || s == "invariant";
    }

    // Walks the tokens of a text in place; a token is compared where it stands, whatever its length.
    class CTokenScanner
    {
    public:
        explicit CTokenScanner(std::string &sText) : m_sText(sText) {}

        // The next token after the previous one; false at the end of the text.
        bool Next(size_t &nBegin, size_t &nEnd)
        {
            while (m_nPos < m_sText.size() && IsSeparator(m_sText[m_nPos]))
                ++m_nPos;
            if (m_nPos == m_sText.size())
                return false;
            nBegin = m_nPos;
            while (m_nPos < m_sText.size() && !IsSeparator(m_sText[m_nPos]))
                ++m_nPos;
            nEnd = m_nPos;
            return true;
        }

        std::string_view View(size_t nBegin, size_t nEnd) const
        {
            return std::string_view(m_sText).substr(nBegin, nEnd - nBegin);
        }

        void Blank(size_t nBegin, size_t nEnd) { m_sText.replace(nBegin, nEnd - nBegin, nEnd - nBegin, ' '); }

        // Blanks a ';' that follows the position after blanks, tabs and line feeds.
        void BlankSemicolonAfter(size_t nPos)
        {
            while (nPos < m_sText.size() && (m_sText[nPos] == ' ' || m_sText[nPos] == '\t' || m_sText[nPos] == '\n'))
                ++nPos;
            if (nPos < m_sText.size() && m_sText[nPos] == ';')
                m_sText[nPos] = ' ';
        }

    private:
        std::string &m_sText;
        size_t m_nPos = 0;
    };

    void BlankModifiers(std::string &sText)
    {
        CTokenScanner scan(sText);
        size_t b1, e1;
        while (scan.Next(b1, e1))
        {
            const std::string_view sToken = scan.View(b1, e1);
            if (IsModifier(sToken))
            {
                scan.Blank(b1, e1);
                continue;
            }
            if (sToken != "precision")
                continue;

            // A statement cut short by the end of the text stays as it is.
            size_t b2, e2;
            if (!scan.Next(b2, e2))
                break;
            const std::string_view sQualifier = scan.View(b2, e2);
            if (sQualifier == "invariant")
            {
                scan.Blank(b2, e2);
                continue;
            }
            if (!IsPrecisionQualifier(sQualifier))
                continue;

            size_t b3, e3;
            if (!scan.Next(b3, e3))
                break;
            const std::string_view sType = scan.View(b3, e3);
            if (sType == "int" || sType == "float")
            {
                scan.Blank(b1, e3);
                scan.BlankSemicolonAfter(e3);
            }
            else if (IsModifier(sType))
            {
                scan.Blank(b3, e3);
            }
            // A precision statement for any other type, a sampler type for one, keeps its qualifier.
        }
    }
} // namespace

void BlankComments(char *pszText)
{
    if (!pszText)
        return;
    for (char *p = pszText; *p;)
    {
        if (p[0] == '/' && p[1] == '/')
        {
            for (p += 2; *p && *p != '\n'; ++p)
                *p = ' ';
        }
        else if (p[0] == '/' && p[1] == '*')
        {
            // Line feeds stay, so that every later line keeps its number.
            for (p += 2; *p && !(p[0] == '*' && p[1] == '/'); ++p)
                if (*p != '\n')
                    *p = ' ';
            if (*p)
                p += 2;
        }
        else
        {
            ++p;
        }
    }
}

std::string RemoveOGLESModifiersForOGL(const char *pszSource)
{
    std::string sText = pszSource ? pszSource : "";
    BlankComments(sText.data());
    BlankModifiers(sText);
    return sText;
}

bool StripGLSLES2Modifiers(CYOLTGOBOParser &parser)
{
    for (std::vector<SYOLTGOBOParserShader> *pList : {&parser.vVertexShaders, &parser.vFragmentShaders})
        for (SYOLTGOBOParserShader &sShader : *pList)
            if (sShader.sCode.size())
                sShader.sCode = RemoveOGLESModifiersForOGL(sShader.sCode.c_str()).c_str();
    return true;
}
