// Texts of the 3ds Max stand-in's classic interface in the host's ANSI code page (Windows-1252), as the
// host of that interface gives names and paths; scene files hold them in UTF-8.
#include <cstdint>

#include "YOLMaxClassicDetail.h"

namespace
{
    // Windows-1252's characters at 0x80 to 0x9F (0: none there).
    const uint16_t kHighCodes[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

    char AnsiOf(uint32_t nCode)
    {
        if (nCode < 0x80 || (nCode >= 0xA0 && nCode <= 0xFF))
            return char(nCode);
        for (int i = 0; i < 32; ++i)
            if (kHighCodes[i] == nCode)
                return char(0x80 + i);
        return '?';
    }
} // namespace

namespace yolmaxhost
{
    std::string AnsiText(const std::string &sUtf8)
    {
        std::string r;
        for (size_t i = 0; i < sUtf8.size();)
        {
            const unsigned char c = static_cast<unsigned char>(sUtf8[i]);
            const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            bool bValid = n > 0 && i + n <= sUtf8.size();
            uint32_t nCode = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
            for (size_t k = 1; bValid && k < n; ++k)
            {
                const unsigned char d = static_cast<unsigned char>(sUtf8[i + k]);
                bValid = (d >> 6) == 0x2;
                nCode = nCode << 6 | (d & 0x3F);
            }
            // A byte that starts no valid sequence passes as it is.
            r += bValid ? AnsiOf(nCode) : char(c);
            i += bValid ? n : 1;
        }
        return r;
    }
} // namespace yolmaxhost
