// CYOLTString: growable byte string that always keeps a terminating NUL, and path helpers.
#pragma once

#include <cstdint>

class CYOLTString
{
public:
    // As a count: to the end of the text; as a search result: not found.
    static const uint32_t npos = 0xFFFFFFFFu;

    CYOLTString();
    // With npos the text's strlen is copied, otherwise exactly count bytes.
    CYOLTString(const char *pszText, uint32_t count = npos);
    // Copies count bytes of the source from pos; positions and counts past the end are clamped.
    CYOLTString(const CYOLTString &s, uint32_t pos = 0, uint32_t count = npos);
    virtual ~CYOLTString();

    CYOLTString &assign(const char *pText, uint32_t count);
    CYOLTString &assign(const char *pszText);
    CYOLTString &assign(const CYOLTString &s);
    CYOLTString &assign(const CYOLTString &s, uint32_t pos, uint32_t count);
    CYOLTString &operator=(const char *pszText);
    CYOLTString &operator=(const CYOLTString &s);

    CYOLTString &append(const char *pText, uint32_t count);
    CYOLTString &append(const char *pszText);
    CYOLTString &append(const CYOLTString &s);
    CYOLTString &operator+=(const char *pszText);
    CYOLTString &operator+=(const CYOLTString &s);

    void clear();
    void toLower();

    const char *c_str() const { return m_pString; }
    uint32_t size() const { return m_Size; }
    uint32_t length() const { return m_Size; }
    // Bytes in the buffer, terminator included.
    uint32_t capacity() const { return m_Capacity; }

    int compare(const CYOLTString &s) const;
    bool operator==(const char *pszText) const;
    bool operator==(const CYOLTString &s) const;
    bool operator!=(const char *pszText) const { return !(*this == pszText); }
    bool operator!=(const CYOLTString &s) const { return !(*this == s); }

    CYOLTString substr(uint32_t pos = 0, uint32_t count = npos) const;
    // Last occurrence of ch, searching backwards from index size() - 1 - pos.
    uint32_t find_last_of(char ch, uint32_t pos = 0) const;

private:
    char *m_pString;
    uint32_t m_Size;
    uint32_t m_Capacity;
};

CYOLTString operator+(const CYOLTString &lhs, const CYOLTString &rhs);
CYOLTString operator+(const CYOLTString &lhs, const char *rhs);
CYOLTString operator+(const char *lhs, const CYOLTString &rhs);

// The text from the last '.' of the path to its end ('.' included); empty when there is none.
CYOLTString YOLTStringGetFileExtension(const CYOLTString &path);
