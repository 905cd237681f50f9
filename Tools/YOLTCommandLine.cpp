// CYOLTCommandLine: splits a program's arguments into name=value options.
#include "YOLTCommandLine.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
    // An argument that already holds a '"' is left as it is: Parse toggles on each quote, so an
    // added pair would close at the inner one.
    bool needsQuotes(const char *pszArg)
    {
        return strpbrk(pszArg, " \t") != nullptr && strchr(pszArg, '"') == nullptr;
    }
} // namespace

bool SCommandLineOption::IsNamed(const char *pszOther) const
{
    return pszName && *pszName && pszOther && strcmp(pszName, pszOther) == 0;
}

CYOLTCommandLine::CYOLTCommandLine(int argc, char *argv[])
    : CYOLTCommandLine(argc, const_cast<const char *const *>(argv))
{
}

CYOLTCommandLine::CYOLTCommandLine(int argc, const char *const argv[])
    : m_pszSplit(nullptr), m_psOptions(nullptr), m_nOptions(0), m_nCapacity(0)
{
    // The shell has removed the quotes around an argument like -i="my scene.dae";
    // quoting it again keeps it one option.
    std::string joined;
    for (int i = 0; argv && i < argc; ++i)
    {
        const char *pszArg = argv[i] ? argv[i] : "";
        if (i > 0)
            joined += ' ';
        if (needsQuotes(pszArg))
        {
            // Name and value are quoted apart so that the first '=' still splits them.
            const char *pszEquals = strchr(pszArg, '=');
            // Parse must meet the '=' outside quotes to split there: -i=my scene.dae is joined as
            // "-i"="my scene.dae", which gives the name -i and the value my scene.dae.
            if (pszEquals)
            {
                joined += '"';
                joined.append(pszArg, pszEquals);
                joined += "\"=\"";
                joined += pszEquals + 1;
                joined += '"';
            }
            else
            {
                joined += '"';
                joined += pszArg;
                joined += '"';
            }
        }
        else
        {
            joined += pszArg;
        }
    }
    Parse(joined.c_str());
}

CYOLTCommandLine::~CYOLTCommandLine()
{
    free(m_pszSplit);
    free(m_psOptions);
}

// Stores only the two pointers; the text stays in m_pszSplit, so both are valid as long as this
// object. The capacity grows 0, 1, 3, 7 and so on.
bool CYOLTCommandLine::Append(char *pszName, char *pszValue)
{
    if (m_nOptions == m_nCapacity)
    {
        const int32_t nNewCapacity = 2 * m_nCapacity + 1;
        // Kept apart from m_psOptions because a failed realloc leaves the old array allocated, and
        // the destructor must still free it.
        void *pNew = realloc(m_psOptions, sizeof(SCommandLineOption) * size_t(nNewCapacity));
        if (!pNew)
            return false;
        m_psOptions = static_cast<SCommandLineOption *>(pNew);
        m_nCapacity = nNewCapacity;
    }
    m_psOptions[m_nOptions].pszName = pszName;
    m_psOptions[m_nOptions].pszValue = pszValue;
    ++m_nOptions;
    return true;
}

void CYOLTCommandLine::Parse(const char *pszText)
{
    const size_t nLength = strlen(pszText);
    // Each input character writes at most one byte and a quote writes none, so this size is enough
    // and the buffer never moves under the stored pointers.
    m_pszSplit = static_cast<char *>(malloc(nLength + 1));
    if (!m_pszSplit)
        throw std::bad_alloc();

    bool bQuoting = false;
    size_t i = 0;
    char *pszName = nullptr;
    char *pszValue = nullptr;
    // The terminating zero is visited too, so the last token ends like the others, even inside an
    // unclosed quote.
    for (size_t n = 0; n <= nLength; ++n)
    {
        const char c = pszText[n];
        if (c == '"')
        {
            bQuoting = !bQuoting;
        }
        else if (c == '\0' || (!bQuoting && (c == ' ' || c == '\t')))
        {
            m_pszSplit[i++] = 0;
            // Runs of blanks store no option.
            if (pszName || pszValue)
            {
                if (!Append(pszName, pszValue))
                    return;
                pszName = nullptr;
                pszValue = nullptr;
            }
        }
        else if (!bQuoting && c == '=' && !pszValue)
        {
            // The first '=' ends the name; later ones belong to the value.
            m_pszSplit[i++] = 0;
            // Points at the byte written next: a=b becomes a, 0, b, 0 with the value at offset 2,
            // and for a= that byte is the closing zero.
            pszValue = m_pszSplit + i;
        }
        else
        {
            if (!pszName && !pszValue)
                pszName = m_pszSplit + i;
            m_pszSplit[i++] = c;
        }
    }
}
