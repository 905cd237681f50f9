// CYOLTString: growable byte string that always keeps a terminating NUL, and path helpers.
#include "YOLTString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
    // The byte count is 64-bit so that a caller's length plus the terminator is tested before it
    // is narrowed: 0xFFFFFFFF + 1 is refused here instead of wrapping to 0. The memory is
    // uninitialised malloc storage; the caller writes the terminator and releases it with free.
    char *allocateBuffer(uint64_t bytes)
    {
        if (bytes > 0xFFFFFFFFu)
            throw std::bad_alloc();
        char *p = static_cast<char *>(malloc(static_cast<size_t>(bytes)));
        if (!p)
            throw std::bad_alloc();
        return p;
    }

    uint32_t textLength(const char *pszText)
    {
        return pszText ? static_cast<uint32_t>(strlen(pszText)) : 0;
    }

    // Clamps pos to size and count to what remains after pos.
    void clampRange(uint32_t size, uint32_t &pos, uint32_t &count)
    {
        if (pos > size)
            pos = size;
        // With pos clamped first, size - pos cannot go below zero, and comparing against it avoids
        // pos + count, which would wrap for npos. Size 5, pos 3, count npos gives count 2.
        if (count > size - pos)
            count = size - pos;
    }
} // namespace

const uint32_t CYOLTString::npos;

CYOLTString::CYOLTString() : m_pString(allocateBuffer(1)), m_Size(0), m_Capacity(1)
{
    m_pString[0] = 0;
}

// Starting from a null buffer of capacity 0 makes assign allocate even for an empty text, so
// m_pString is never null once construction succeeds.
CYOLTString::CYOLTString(const char *pszText, uint32_t count) : m_pString(nullptr), m_Size(0), m_Capacity(0)
{
    if (count == npos)
        count = textLength(pszText);
    assign(pszText, count);
}

CYOLTString::CYOLTString(const CYOLTString &s, uint32_t pos, uint32_t count)
    : m_pString(nullptr), m_Size(0), m_Capacity(0)
{
    assign(s, pos, count);
}

CYOLTString::~CYOLTString()
{
    free(m_pString);
}

CYOLTString &CYOLTString::assign(const char *pText, uint32_t count)
{
    if (!pText)
        count = 0;
    char *pTarget = m_pString;
    // Equality needs a new buffer too, as the terminator takes a byte: capacity 6 holds 5
    // characters. If the allocation throws, no member has changed yet.
    if (count >= m_Capacity)
        pTarget = allocateBuffer(uint64_t(count) + 1);
    // memmove, because a part of this same string may be assigned to it within the reused buffer.
    if (count)
        memmove(pTarget, pText, count);
    pTarget[count] = 0;
    m_Size = count;
    // The old buffer goes last: the source may lie inside it.
    if (pTarget != m_pString)
    {
        free(m_pString);
        m_pString = pTarget;
        m_Capacity = count + 1;
    }
    return *this;
}

CYOLTString &CYOLTString::assign(const char *pszText)
{
    return assign(pszText, textLength(pszText));
}

CYOLTString &CYOLTString::assign(const CYOLTString &s)
{
    return assign(s.m_pString, s.m_Size);
}

CYOLTString &CYOLTString::assign(const CYOLTString &s, uint32_t pos, uint32_t count)
{
    // A pos past the end becomes the size, so the source pointer rests on the terminator and the
    // result is empty.
    clampRange(s.m_Size, pos, count);
    return assign(s.m_pString + pos, count);
}

CYOLTString &CYOLTString::operator=(const char *pszText)
{
    return assign(pszText);
}

CYOLTString &CYOLTString::operator=(const CYOLTString &s)
{
    return assign(s);
}

CYOLTString &CYOLTString::append(const char *pText, uint32_t count)
{
    if (!pText || count == 0)
        return *this;
    // Grows by exactly the appended length; always a fresh buffer.
    char *pTarget = allocateBuffer(uint64_t(m_Capacity) + count);
    memcpy(pTarget, m_pString, m_Size);
    memcpy(pTarget + m_Size, pText, count);
    m_Size += count;
    pTarget[m_Size] = 0;
    // After a shorter assign the buffer has spare room, which append carries along: size 2,
    // capacity 6, plus 3 bytes gives size 5, capacity 9, with NULs at 5 and 8. Without spare room
    // both writes hit the same byte.
    pTarget[m_Capacity + count - 1] = 0;
    // The old buffer goes last: a string may be appended to itself.
    free(m_pString);
    m_pString = pTarget;
    m_Capacity += count;
    return *this;
}

CYOLTString &CYOLTString::append(const char *pszText)
{
    return append(pszText, textLength(pszText));
}

CYOLTString &CYOLTString::append(const CYOLTString &s)
{
    return append(s.m_pString, s.m_Size);
}

CYOLTString &CYOLTString::operator+=(const char *pszText)
{
    return append(pszText);
}

CYOLTString &CYOLTString::operator+=(const CYOLTString &s)
{
    return append(s);
}

void CYOLTString::clear()
{
    // Allocated before the old buffer is freed, so a throw leaves the text intact.
    char *pFresh = allocateBuffer(1);
    pFresh[0] = 0;
    free(m_pString);
    m_pString = pFresh;
    m_Size = 0;
    m_Capacity = 1;
}

void CYOLTString::toLower()
{
    // Stops at the first NUL, so bytes after an embedded one keep their case.
    for (char *p = m_pString; *p; ++p)
    {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p + 32);
    }
}

int CYOLTString::compare(const CYOLTString &s) const
{
    // Like both operator==, this ignores m_Size: texts that differ only after an embedded NUL
    // compare equal.
    return strcmp(m_pString, s.m_pString);
}

bool CYOLTString::operator==(const char *pszText) const
{
    return strcmp(m_pString, pszText ? pszText : "") == 0;
}

bool CYOLTString::operator==(const CYOLTString &s) const
{
    return strcmp(m_pString, s.m_pString) == 0;
}

CYOLTString CYOLTString::substr(uint32_t pos, uint32_t count) const
{
    return CYOLTString(*this, pos, count);
}

uint32_t CYOLTString::find_last_of(char ch, uint32_t pos) const
{
    // Widened so that pos npos does not wrap to 0; an empty string also ends here.
    if (uint64_t(pos) + 1 > m_Size)
        return npos;
    // The condition decrements i before the body uses it, so the scan starts at size - 1 - pos and
    // still reaches index 0 with an unsigned counter. Size 9, pos 0 visits 8 down to 0.
    for (uint32_t i = m_Size - 1 - pos + 1; i-- > 0;)
    {
        if (m_pString[i] == ch)
            return i;
    }
    return npos;
}

CYOLTString operator+(const CYOLTString &lhs, const CYOLTString &rhs)
{
    CYOLTString result(lhs);
    result.append(rhs);
    return CYOLTString(result);
}

CYOLTString operator+(const CYOLTString &lhs, const char *rhs)
{
    CYOLTString result(lhs);
    result.append(rhs);
    return CYOLTString(result);
}

CYOLTString operator+(const char *lhs, const CYOLTString &rhs)
{
    CYOLTString result(lhs);
    result.append(rhs);
    return CYOLTString(result);
}

CYOLTString YOLTStringGetFileExtension(const CYOLTString &path)
{
    const uint32_t dot = path.find_last_of('.', 0);
    if (dot == CYOLTString::npos)
        return CYOLTString();
    // For "model.tar.gz" dot is 9, and substr clamps npos to the 3 bytes left: ".gz".
    return path.substr(dot, CYOLTString::npos);
}
