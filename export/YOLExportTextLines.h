// The lines of an option text as every editor writes them: a line ends at LF, CR LF or CR.
#pragma once

#include <cstddef>
#include <cstdint>

// Walks the lines of nBytes at p; no line holds its line end.
class CYOLExportTextLines
{
public:
    CYOLExportTextLines(const char *p, size_t nBytes) : m_pNext(p), m_pEnd(p + nBytes) {}

    // Steps to the next line; false after the last.
    bool Next()
    {
        if (m_pNext == m_pEnd)
            return false;
        m_pLine = m_pNext;
        const char *q = m_pLine;
        while (q < m_pEnd && *q != '\n' && *q != '\r')
            ++q;
        m_nLength = size_t(q - m_pLine);
        m_nBreak = q == m_pEnd ? 0 : *q == '\r' && q + 1 < m_pEnd && q[1] == '\n' ? 2 : 1;
        m_pNext = q + m_nBreak;
        ++m_nNumber;
        return true;
    }
    // The line: its first byte, its length, the length of its line end (0 for a last line without one, 1 for LF
    // or CR, 2 for CR LF) and its number from 1.
    const char *Line() const { return m_pLine; }
    size_t Length() const { return m_nLength; }
    size_t BreakLength() const { return m_nBreak; }
    uint32_t Number() const { return m_nNumber; }

private:
    const char *m_pNext;
    const char *m_pEnd;
    const char *m_pLine = nullptr;
    size_t m_nLength = 0;
    size_t m_nBreak = 0;
    uint32_t m_nNumber = 0;
};
