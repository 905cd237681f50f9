// CYOLTCommandLine: splits a program's arguments into name=value options.
#pragma once

#include <cstdint>

struct SCommandLineOption
{
    // Null when the token began with '='.
    char *pszName;
    // Null when the token has no '='; empty for a token "name=".
    char *pszValue;

    // True when the option has a name equal to pszName; never true for a null or empty name.
    bool IsNamed(const char *pszName) const;
};

class CYOLTCommandLine
{
public:
    // Joins all arguments, argv[0] included, with single blanks and splits the text. An
    // argument holding a blank or a tab and no '"' is quoted while joining, so it stays one
    // token. Outside quotes a blank, a tab or the end ends a token; the first '=' ends the
    // name and the rest of the token is the value; quotes group text and are dropped.
    CYOLTCommandLine(int argc, const char *const argv[]);
    CYOLTCommandLine(int argc, char *argv[]);
    ~CYOLTCommandLine();

    int32_t GetOptionsNo() const { return m_nOptions; }
    const SCommandLineOption *GetOptions() const { return m_psOptions; }
    int32_t GetCapacity() const { return m_nCapacity; }

    CYOLTCommandLine(const CYOLTCommandLine &) = delete;
    CYOLTCommandLine &operator=(const CYOLTCommandLine &) = delete;

protected:
    void Parse(const char *pszText);
    bool Append(char *pszName, char *pszValue);

    char *m_pszSplit;
    SCommandLineOption *m_psOptions;
    int32_t m_nOptions;
    int32_t m_nCapacity;
};
