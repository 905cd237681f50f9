// Export options: defaults, the key=value text and option files.
#include "YOLExportOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "YOLExportTextLines.h"
#include "YOLTDescriptor.h"
#include "YOLTFormat.h"
#include "YOLTInputFile.h"
#include "YOLTModelMEK.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"
#include "YOLTResourceFile.h"

namespace
{
    const int32_t kDefaultMask = 135;    // x, y, z, w and the dialog bit
    const int32_t kDefaultUVWMask = 131; // x, y and the dialog bit

    const SOptionRange kAnyInt = SOptionRange::Whole(INT32_MIN, INT32_MAX);

    // One option in the text: its key and where its value lives.
    struct SKeyWriter
    {
        CYOLTString &sText;

        void Line(const char *pszKey, const char *pszValue)
        {
            sText.append(pszKey);
            sText.append("=");
            sText.append(pszValue);
            sText.append("\n");
        }
        void operator()(const char *pszKey, const bool &b) { Line(pszKey, b ? "1" : "0"); }
        template<typename T>
        void operator()(const char *pszKey, const T &n, const SOptionRange &)
        {
            char ac[32];
            snprintf(ac, sizeof(ac), "%lld", static_cast<long long>(n));
            Line(pszKey, ac);
        }
        void operator()(const char *pszKey, const float &f, const SOptionRange &)
        {
            char ac[64];
            snprintf(ac, sizeof(ac), "%e", double(f));
            Line(pszKey, ac);
        }
        void operator()(const char *pszKey, const CYOLTString &s)
        {
            if (s.size() == 0)
                return;
            // A line break inside a value would start another key on reading.
            std::string sValue(s.c_str(), s.size());
            for (char &c : sValue)
                if (c == '\n' || c == '\r')
                    c = ' ';
            Line(pszKey, sValue.c_str());
        }
    };

    // Applies one key=value line to the option it names, through the value reader; bKnown tells whether one did,
    // and a value left out is described in sRejected. An empty text changes nothing (the writer leaves empty texts
    // out).
    struct SKeyReader
    {
        const char *pszKey;
        const char *pszValue;
        bool &bKnown;
        std::string &sRejected;

        bool Matches(const char *psz)
        {
            if (strcmp(psz, pszKey) != 0)
                return false;
            bKnown = true;
            return true;
        }
        // The value as the range takes it, or false with sRejected naming it and what the option keeps.
        bool Read(const char *psz, const SOptionRange &r, const std::string &sKept, double &fValue)
        {
            std::string sWhy;
            if (YOLExportReadValue(pszValue, r, fValue, sWhy))
                return true;
            sRejected = YOLExportRefusedValue(psz, pszValue, sWhy, sKept);
            return false;
        }
        void operator()(const char *psz, bool &b)
        {
            double f = 0.0;
            if (Matches(psz) && Read(psz, COptions::FlagRange(), b ? "1" : "0", f))
                b = f != 0.0;
        }
        template<typename T>
        void operator()(const char *psz, T &n, const SOptionRange &r)
        {
            double f = 0.0;
            if (Matches(psz) && Read(psz, r, std::to_string(static_cast<long long>(n)), f))
                n = static_cast<T>(f);
        }
        void operator()(const char *psz, float &f, const SOptionRange &r)
        {
            double fValue = 0.0;
            if (Matches(psz) && Read(psz, r, YOLExportFloatText(f), fValue))
                f = float(fValue);
        }
        void operator()(const char *psz, CYOLTString &s)
        {
            if (Matches(psz) && *pszValue)
                s = pszValue;
        }
    };

    void NormaliseMask(SVcOpt &s, bool bDialogBit)
    {
        s.nEnable = (s.nEnable & 15) | (bDialogBit ? 128 : 0);
    }

} // namespace

namespace
{
    // The text without the blanks around it.
    std::string Trimmed(const char *psz)
    {
        const char *pEnd = psz + strlen(psz);
        while (psz < pEnd && isspace(static_cast<unsigned char>(*psz)))
            ++psz;
        while (pEnd > psz && isspace(static_cast<unsigned char>(pEnd[-1])))
            --pEnd;
        return std::string(psz, pEnd);
    }

    // The digits from n on; n moves past them.
    size_t Digits(const std::string &s, size_t &n)
    {
        const size_t nStart = n;
        while (n < s.size() && isdigit(static_cast<unsigned char>(s[n])))
            ++n;
        return n - nStart;
    }

    size_t AfterSign(const std::string &s)
    {
        return !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    }

    // A sign and decimal digits, nothing else.
    bool IsWholeText(const std::string &s)
    {
        size_t n = AfterSign(s);
        return Digits(s, n) > 0 && n == s.size();
    }

    // A decimal: sign, digits with a point among or after them (or digits after a point), an exponent.
    bool IsDecimalText(const std::string &s)
    {
        size_t n = AfterSign(s);
        size_t nDigits = Digits(s, n);
        if (n < s.size() && s[n] == '.')
            nDigits += Digits(s, ++n);
        if (nDigits == 0)
            return false;
        if (n < s.size() && (s[n] == 'e' || s[n] == 'E'))
        {
            ++n;
            n += n < s.size() && (s[n] == '+' || s[n] == '-') ? 1 : 0;
            if (Digits(s, n) == 0)
                return false;
        }
        return n == s.size();
    }

    // "nan", "inf", "infinity" in any case, with a sign: the C library's words for values a float holds but that no
    // option takes.
    bool IsNonFiniteWord(const std::string &s)
    {
        std::string sWord = s.substr(AfterSign(s));
        for (char &c : sWord)
            c = char(tolower(static_cast<unsigned char>(c)));
        return sWord == "nan" || sWord == "inf" || sWord == "infinity";
    }
} // namespace

SOptionRange SOptionRange::Finite()
{
    return Between(-double(FLT_MAX), double(FLT_MAX));
}

std::string SOptionRange::Text() const
{
    if (!bWhole)
        return fMin == -double(FLT_MAX) && fMax == double(FLT_MAX)
                   ? "a finite number"
                   : CYOLTFormat("a number from %g to %g", fMin, fMax).c_str();
    if (nMax == nMin + 1)
        return CYOLTFormat("%lld or %lld", nMin, nMax).c_str();
    return CYOLTFormat("a whole number from %lld to %lld", nMin, nMax).c_str();
}

bool YOLExportReadValue(const char *pszValue, const SOptionRange &r, double &fValue, std::string &sWhy)
{
    const std::string s = Trimmed(pszValue ? pszValue : "");
    const std::string sRange = r.Text();
    if (s.empty())
    {
        sWhy = "is empty, not " + sRange;
        return false;
    }
    if (r.bWhole)
    {
        // A two-value range (a flag) is named by its values alone.
        const bool bPair = r.nMax == r.nMin + 1;
        if (!IsWholeText(s))
        {
            sWhy = "is not " + sRange;
            return false;
        }
        errno = 0;
        const long long n = strtoll(s.c_str(), nullptr, 10);
        if (errno == ERANGE || n < r.nMin || n > r.nMax)
        {
            sWhy = bPair ? "is not " + sRange : CYOLTFormat("is outside %lld to %lld", r.nMin, r.nMax).c_str();
            return false;
        }
        fValue = double(n);
        return true;
    }
    if (IsNonFiniteWord(s))
    {
        sWhy = "is not a finite number";
        return false;
    }
    if (!IsDecimalText(s))
    {
        sWhy = "is not a number";
        return false;
    }
    const double f = strtod(s.c_str(), nullptr);
    if (!(f >= r.fMin && f <= r.fMax))
    {
        sWhy = CYOLTFormat("is outside %g to %g", r.fMin, r.fMax).c_str();
        return false;
    }
    fValue = f;
    return true;
}

std::string YOLExportFloatText(float f)
{
    // A float needs at most 9 significant digits; the loop stops at the first that reads back.
    const int kMaxFloatDigits = 9;
    for (int nDigits = 1;; ++nDigits)
    {
        char ac[64];
        snprintf(ac, sizeof(ac), "%.*g", nDigits, double(f));
        if (float(strtod(ac, nullptr)) == f || nDigits == kMaxFloatDigits)
            return ac;
    }
}

std::string YOLExportRefusedValue(const char *pszKey, const char *pszValue, const std::string &sWhy,
                                  const std::string &sKept)
{
    return CYOLTFormat("The option %s=%.40s %s; %s is kept instead.", pszKey, YOLTPrintableText(pszValue).c_str(),
                       sWhy.c_str(), sKept.c_str())
        .c_str();
}

std::vector<std::pair<std::string, unsigned>> YOLExportRepeatedKeys(const std::vector<std::string> &vKeys)
{
    std::vector<std::pair<std::string, unsigned>> vCounted;
    std::map<std::string, size_t> mAt;
    for (const std::string &sKey : vKeys)
    {
        const auto at = mAt.emplace(sKey, vCounted.size());
        if (at.second)
            vCounted.emplace_back(sKey, 0u);
        ++vCounted[at.first->second].second;
    }
    vCounted.erase(std::remove_if(vCounted.begin(), vCounted.end(), [](const auto &k) { return k.second < 2; }),
                   vCounted.end());
    return vCounted;
}

SOptionRange COptions::DataTypeRange()
{
    return SOptionRange::Whole(EYOLTDataTypeFloat, EYOLTDataTypeByteNorm);
}

// Every option of the text, in the order of the text.
template<typename Self, typename F>
void COptions::VisitKeys(Self &self, F &&f)
{
    f("sClPostTarget", self.sClPostTarget);
    f("sClPostArgs", self.sClPostArgs);
    f("sClPostCWD", self.sClPostCWD);
    f("bFixedPoint", self.bFixedPoint);
    f("bFlipTextureV", self.bFlipTextureV);
    f("bIndexed", self.bIndexed);
    f("bInterleaved", self.bInterleaved);
    f("bSortVtx", self.bSortVtx);
    f("bTangentSpace", self.bTangentSpace);
    f("cS", self.cS, SOptionRange::Whole(0, 2));
    // The text takes no bone limit 0: skins without bone batches are not drawn by the viewer.
    f("dwBoneLimit", self.dwBoneLimit, BoneLimitRange());
    f("ePrimType", self.ePrimType, SOptionRange::Whole(0, 1));
    f("eTriSort", self.eTriSort, SOptionRange::Whole(0, 3));
    f("exportBoneGeometry", self.exportBoneGeometry);
    f("exportControllers", self.exportControllers);
    f("exportGeom", self.exportGeom);
    f("exportMatrices", self.exportMatrices);
    f("exportMappingChannel", self.exportMappingChannel);
    f("exportMaterials", self.exportMaterials);
    f("exportNormals", self.exportNormals);
    f("exportObjectSpace", self.exportObjectSpace);
    f("exportSkin", self.exportSkin);
    f("exportSplines", self.exportSplines);
    f("exportVertexColor", self.exportVertexColor);
    f("fTangentSpaceVtxSplit", self.fTangentSpaceVtxSplit, VtxSplitRange());
    for (int n = 0; n < YOLEXPORT_MAX_UVW_SETS; ++n)
    {
        char acKey[40];
        snprintf(acKey, sizeof(acKey), "psVcOptUVW[%d].eType", n);
        f(acKey, self.psVcOptUVW[n].eType, DataTypeRange());
        snprintf(acKey, sizeof(acKey), "psVcOptUVW[%d].nEnable", n);
        f(acKey, self.psVcOptUVW[n].nEnable, ChannelMaskRange());
    }
    f("staticFrame", self.staticFrame, kAnyInt);
    f("sVcOptBin.eType", self.sVcOptBin.eType, DataTypeRange());
    f("sVcOptBin.nEnable", self.sVcOptBin.nEnable, ChannelMaskRange());
    f("sVcOptBoneInd.eType", self.sVcOptBoneInd.eType, DataTypeRange());
    f("sVcOptBoneInd.nEnable", self.sVcOptBoneInd.nEnable, ChannelMaskRange());
    f("sVcOptBoneWt.eType", self.sVcOptBoneWt.eType, DataTypeRange());
    f("sVcOptBoneWt.nEnable", self.sVcOptBoneWt.nEnable, ChannelMaskRange());
    f("sVcOptCol.eType", self.sVcOptCol.eType, DataTypeRange());
    f("sVcOptCol.nEnable", self.sVcOptCol.nEnable, ChannelMaskRange());
    f("sVcOptNor.eType", self.sVcOptNor.eType, DataTypeRange());
    f("sVcOptNor.nEnable", self.sVcOptNor.nEnable, ChannelMaskRange());
    f("sVcOptPos.eType", self.sVcOptPos.eType, DataTypeRange());
    f("sVcOptPos.nEnable", self.sVcOptPos.nEnable, ChannelMaskRange());
    f("sVcOptTan.eType", self.sVcOptTan.eType, DataTypeRange());
    f("sVcOptTan.nEnable", self.sVcOptTan.nEnable, ChannelMaskRange());
}

COptions::COptions()
{
    for (SVcOpt *p : {&sVcOptPos, &sVcOptNor, &sVcOptTan, &sVcOptBin, &sVcOptCol, &sVcOptBoneInd, &sVcOptBoneWt})
        *p = SVcOpt{EYOLTDataTypeFloat, kDefaultMask};
    for (SVcOpt &s : psVcOptUVW)
        s = SVcOpt{EYOLTDataTypeFloat, kDefaultMask};
    ConfigDefault();
}

void COptions::ConfigDefault()
{
    nExportFormat = 0;
    staticFrame = 0;
    exportGeom = true;
    exportNormals = true;
    exportVertexColor = false;
    exportControllers = false;
    exportMappingChannel = true;
    exportMaterials = true;
    exportSplines = false;
    exportSkin = false;
    exportObjectSpace = true;
    exportBoneGeometry = false;
    exportMatrices = false;
    cS = 0;
    dwBoneLimit = 8;
    eTriSort = 0;
    bSortVtx = false;
    ePrimType = 0;
    bIndexed = true;
    bInterleaved = false;
    bTangentSpace = false;
    bFixedPoint = false;
    bFlipTextureV = false;
    fTangentSpaceVtxSplit = 0.0f;
    sVcOptCol.eType = EYOLTDataTypeARGB;
    sVcOptBoneInd.eType = EYOLTDataTypeUnsignedByte;
    sVcOptCol.nEnable = 15;
    sVcOptBoneInd.nEnable = 15;
    sVcOptBoneWt.nEnable = 15;
    for (SVcOpt &s : psVcOptUVW)
        s.nEnable &= ~4;
    sClPostTarget.clear();
    sClPostArgs.clear();
    sClPostCWD.clear();
}

void COptions::WriteTo(CYOLTString &sText) const
{
    VisitKeys(*this, SKeyWriter{sText});
}

void COptions::ReadFrom(const char *pszText)
{
    vRejectedValues.clear();
    vLineFaults.clear();
    vRepeatedOptions.clear();
    nOptionLines = 0;
    if (!pszText)
        return;
    // How often each option was set, and its last line.
    std::map<std::string, std::pair<uint32_t, uint32_t>> mSet;
    for (CYOLExportTextLines lines(pszText, strlen(pszText)); lines.Next();)
    {
        const uint32_t nLine = lines.Number();
        const char *p = lines.Line();
        const char *pEnd = p + lines.Length();
        const char *pEquals = static_cast<const char *>(memchr(p, '=', size_t(pEnd - p)));
        bool bBlank = true;
        for (const char *q = p; q < pEnd && bBlank; ++q)
            bBlank = isspace(static_cast<unsigned char>(*q)) != 0;
        if (pEquals && pEquals > p)
        {
            const CYOLTString sKey(p, uint32_t(pEquals - p));
            const CYOLTString sValue(pEquals + 1, uint32_t(pEnd - pEquals - 1));
            bool bKnown = false;
            std::string sRejected;
            VisitKeys(*this, SKeyReader{sKey.c_str(), sValue.c_str(), bKnown, sRejected});
            nOptionLines += bKnown && sRejected.empty() ? 1 : 0;
            if (bKnown && sRejected.empty() && pEquals + 1 < pEnd)
            {
                std::pair<uint32_t, uint32_t> &set = mSet[sKey.c_str()];
                ++set.first;
                set.second = nLine;
            }
            if (!sRejected.empty())
            {
                vRejectedValues.push_back(sRejected);
                vLineFaults.push_back({nLine, sRejected, true});
            }
            else if (!bKnown)
                vLineFaults.push_back(
                    {nLine, CYOLTFormat("Unknown option \"%.40s\".", YOLTPrintableText(sKey.c_str()).c_str()).c_str(),
                     false});
        }
        else if (!bBlank)
        {
            const std::string sLine(p, size_t(pEnd - p));
            vLineFaults.push_back(
                {nLine,
                 CYOLTFormat("\"%.40s\" is not an option (key=value).", YOLTPrintableText(sLine).c_str()).c_str(),
                 false});
        }
    }
    // An option set on several lines is named once, at the line that sets it: the last.
    for (const auto &set : mSet)
        if (set.second.first > 1)
            vRepeatedOptions.push_back({set.second.second,
                                        CYOLTFormat("The option %s is set %u times; this last one applies.",
                                                    set.first.c_str(), set.second.first)
                                            .c_str(),
                                        true});
    const auto byLine = [](const SLineFault &a, const SLineFault &b) { return a.nLine < b.nLine; };
    std::sort(vRepeatedOptions.begin(), vRepeatedOptions.end(), byLine);
    vLineFaults.insert(vLineFaults.end(), vRepeatedOptions.begin(), vRepeatedOptions.end());
    std::stable_sort(vLineFaults.begin(), vLineFaults.end(), byLine);
    for (SVcOpt *ps : {&sVcOptPos, &sVcOptNor, &sVcOptTan, &sVcOptBin})
        NormaliseMask(*ps, true);
    for (SVcOpt &s : psVcOptUVW)
        NormaliseMask(s, true);
    for (SVcOpt *ps : {&sVcOptCol, &sVcOptBoneInd, &sVcOptBoneWt})
        NormaliseMask(*ps, false);
}

std::string COptions::TextTooLong(size_t nBytes)
{
    if (nBytes <= s_nMaxConfigFileBytes)
        return std::string();
    return CYOLTFormat("%llu bytes, more than the %u bytes an options text may hold", (unsigned long long)nBytes,
                       unsigned(s_nMaxConfigFileBytes))
        .c_str();
}

std::string COptions::LineName(uint32_t nLine) const
{
    return (nConfigFirstLine > 0 ? CYOLTFormat("line %u", nConfigFirstLine + nLine - 1)
                                 : CYOLTFormat("options block line %u", nLine))
        .c_str();
}

std::vector<std::string> COptions::FaultMessages(const std::string &sShownFile,
                                                 const std::vector<SLineFault> &vFaults) const
{
    std::vector<std::string> v;
    for (size_t i = 0; i < vFaults.size() && i < s_nMaxFaultMessages; ++i)
        v.push_back(sShownFile + ", " + LineName(vFaults[i].nLine) + ": " + vFaults[i].sText);
    if (vFaults.size() > s_nMaxFaultMessages)
        v.push_back(CYOLTFormat("%s: %llu more lines that could not be applied are not listed.", sShownFile.c_str(),
                                static_cast<unsigned long long>(vFaults.size() - s_nMaxFaultMessages))
                        .c_str());
    return v;
}

bool COptions::WriteConfig(const char *pszPath)
{
    sConfigText.clear();
    WriteTo(sConfigText);
    sConfigProblem.clear();
    if (!pszPath)
        return false;
    const std::string sTooLong = TextTooLong(sConfigText.size());
    if (!sTooLong.empty())
    {
        // Readers would not take it.
        sConfigProblem = "would be " + sTooLong;
        errno = EFBIG;
        return false;
    }
    return YOLTWriteFile(pszPath, sConfigText.c_str(), sConfigText.size());
}

namespace
{
    struct SFileCloser
    {
        void operator()(FILE *p) const { fclose(p); }
    };
    using CFile = std::unique_ptr<FILE, SFileCloser>;

    bool ExtensionIs(const char *pszExt, const char *pszWanted)
    {
        for (; *pszExt && *pszWanted; ++pszExt, ++pszWanted)
        {
            if (tolower(static_cast<unsigned char>(*pszExt)) != *pszWanted)
                return false;
        }
        return *pszExt == *pszWanted;
    }

    // A UTF-8 byte-order mark, as some editors put before the first line.
    size_t ByteOrderMarkLength(const std::string &sText)
    {
        return sText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    }

    const char kUTF16[] = "is UTF-16 text; an options file is read as UTF-8 (or ASCII) text";
    const char kNoBlock[] = "holds no block of options that can be read";

    // UTF-16 text, judged as its bytes come: its byte-order mark, or every second byte zero and no other (ASCII
    // characters in UTF-16 without a mark).
    class CUTF16Check
    {
    public:
        void Add(const unsigned char *p, size_t nBytes)
        {
            for (size_t i = 0; i < nBytes; ++i, ++m_nBytes)
            {
                if (m_nBytes < 2)
                    m_abFirst[m_nBytes] = p[i];
                for (size_t nZero = 0; nZero < 2; ++nZero)
                    m_abPattern[nZero] = m_abPattern[nZero] && (p[i] == 0) == (m_nBytes % 2 == nZero);
            }
        }
        bool Is() const
        {
            if (m_nBytes >= 2 &&
                ((m_abFirst[0] == 0xFF && m_abFirst[1] == 0xFE) || (m_abFirst[0] == 0xFE && m_abFirst[1] == 0xFF)))
                return true;
            return m_nBytes >= 2 && m_nBytes % 2 == 0 && (m_abPattern[0] || m_abPattern[1]);
        }

    private:
        size_t m_nBytes = 0;
        unsigned char m_abFirst[2] = {};
        bool m_abPattern[2] = {true, true};
    };

    bool IsUTF16(const std::string &sText)
    {
        CUTF16Check check;
        check.Add(reinterpret_cast<const unsigned char *>(sText.data()), sText.size());
        return check.Is();
    }

    // Opens an option file along the walk a save of it makes (another user's link in a shared sticky folder is not
    // followed, as the save would not follow it). The descriptor, or -1 with eKind and sProblem saying why, as the
    // end of a sentence about the file.
    int OpenOptionFile(const char *pszPath, EYOLTInputFile &eKind, std::string &sProblem)
    {
        eKind = EYOLTInputFile::Regular;
        const int fd = YOLTOpenFollowingLinks(pszPath);
        if (fd >= 0)
            return fd;
        const int nError = errno;
        eKind = nError == ENOENT   ? EYOLTInputFile::Missing
                : nError == EISDIR ? EYOLTInputFile::Folder
                : nError == EINVAL ? EYOLTInputFile::NotRegular
                                   : EYOLTInputFile::Unreadable;
        sProblem = YOLTInputFileReason(eKind);
        if (eKind == EYOLTInputFile::Unreadable)
            sProblem += std::string(": ") + strerror(nError);
        return -1;
    }

    // Reads the open file whole, at most nMaxBytes of it, into sText. Returns Regular, or the reason with sProblem
    // saying it.
    EYOLTInputFile ReadOpenOptionFile(int fd, uint64_t nMaxBytes, std::string &sText, std::string &sProblem)
    {
        std::vector<unsigned char> vBytes;
        const EYOLTInputFile eKind = YOLTReadOpenInputFile(fd, vBytes, nMaxBytes);
        const int nError = errno;
        sText.assign(vBytes.begin(), vBytes.end());
        if (eKind == EYOLTInputFile::TooLarge)
            sProblem = CYOLTFormat("is larger than the %llu bytes an options file may hold",
                                   static_cast<unsigned long long>(nMaxBytes))
                           .c_str();
        else if (eKind == EYOLTInputFile::Unreadable)
            sProblem = std::string(YOLTInputFileReason(eKind)) + ": " + strerror(nError);
        else if (eKind != EYOLTInputFile::Regular)
            sProblem = YOLTInputFileReason(eKind);
        return eKind;
    }

    // Reads a plain option file whole into sText, opened along the walk a save of it makes. Returns Regular, or
    // the kind of the path with sProblem saying why it was not read.
    EYOLTInputFile ReadOptionFile(const char *pszPath, std::string &sText, std::string &sProblem)
    {
        sText.clear();
        EYOLTInputFile eKind;
        const int fd = OpenOptionFile(pszPath, eKind, sProblem);
        if (fd < 0)
            return eKind;
        eKind = ReadOpenOptionFile(fd, COptions::s_nMaxConfigFileBytes, sText, sProblem);
        close(fd);
        return eKind;
    }

    // The lines of a stream one at a time, each without its end (LF, CR LF or CR), read in blocks.
    class CStreamLines
    {
    public:
        explicit CStreamLines(FILE *pFile) : m_pFile(pFile) {}

        // Whether the bytes read so far are UTF-16 text.
        bool IsUTF16() const { return m_utf16.Is(); }

        // The next line into sLine, at most nKeep of its bytes (bLonger tells of more); false at the end.
        bool Next(std::string &sLine, size_t nKeep, bool &bLonger)
        {
            sLine.clear();
            bLonger = false;
            bool bAny = false;
            for (;;)
            {
                if (m_nPos == m_nEnd && !Fill())
                    return bAny;
                bAny = true;
                size_t nEnd = m_nPos;
                while (nEnd < m_nEnd && m_acBlock[nEnd] != '\n' && m_acBlock[nEnd] != '\r')
                    ++nEnd;
                const size_t nTake = std::min(nEnd - m_nPos, nKeep - std::min(nKeep, sLine.size()));
                bLonger = bLonger || nTake < nEnd - m_nPos;
                sLine.append(m_acBlock + m_nPos, nTake);
                m_nPos = nEnd;
                if (nEnd == m_nEnd)
                    continue;
                const char cEnd = m_acBlock[m_nPos++];
                if (cEnd == '\r' && (m_nPos < m_nEnd || Fill()) && m_acBlock[m_nPos] == '\n')
                    ++m_nPos;
                return true;
            }
        }

    private:
        bool Fill()
        {
            m_nPos = 0;
            m_nEnd = fread(m_acBlock, 1, sizeof(m_acBlock), m_pFile);
            m_utf16.Add(reinterpret_cast<const unsigned char *>(m_acBlock), m_nEnd);
            return m_nEnd > 0;
        }

        FILE *m_pFile;
        CUTF16Check m_utf16;
        char m_acBlock[65536];
        size_t m_nPos = 0;
        size_t m_nEnd = 0;
    };

    // The lines that open and close the options block of a C header or C++ source that wraps a model file.
    const std::string kBlockStart = "\tExpOpt{";
    const std::string kBlockEnd = "\t}ExpOpt";
} // namespace

bool COptions::ReadFileText(const std::string &sText, size_t nStart)
{
    // Each line with a LF; a line holding a zero byte is left empty, so that the lines keep their numbers.
    std::string sApplied;
    bool bOtherBytes = false;
    for (CYOLExportTextLines lines(sText.data() + nStart, sText.size() - nStart); lines.Next();)
    {
        const char *p = lines.Line();
        const size_t nLength = lines.Length();
        if (memchr(p, '\0', nLength))
            vZeroByteLines.push_back(lines.Number());
        else
            sApplied.append(p, nLength);
        for (const char *q = p; q < p + nLength && !bOtherBytes; ++q)
            bOtherBytes = *q != '\0' && !isspace(static_cast<unsigned char>(*q));
        if (lines.BreakLength())
            sApplied += '\n';
    }
    if (!bOtherBytes && !vZeroByteLines.empty())
        vZeroByteLines.clear();
    sConfigText = CYOLTString(sApplied.c_str(), uint32_t(sApplied.size()));
    ReadFrom(sConfigText.c_str());
    for (uint32_t nLine : vZeroByteLines)
        vLineFaults.push_back(
            {nLine, "The line holds a zero byte, which no option text has; it is not applied.", false});
    std::stable_sort(vLineFaults.begin(), vLineFaults.end(),
                     [](const SLineFault &a, const SLineFault &b) { return a.nLine < b.nLine; });
    return bOtherBytes;
}

bool COptions::ReadConfig(const char *pszPath)
{
    return ReadText(pszPath, false);
}

bool COptions::ReadModelOptions(const void *pData, size_t nBytes)
{
    // The block whole, as long as the file says it is, from bytes the model's reading accepts whole.
    sConfigProblem.clear();
    vZeroByteLines.clear();
    nConfigFirstLine = 0;
    SMEKTextBlock block;
    SMEKReadFailure failure;
    if (YOLTModelMEKReadTextBlock(pData, nBytes, MEK_OPTIONS, s_nMaxConfigFileBytes + 1, block, &failure) != 0)
    {
        // "The file ends at ..." as the end of a sentence: "... the file ends at ...".
        std::string sWhy = YOLTModelMEKReadFailureText(failure);
        if (sWhy.size() > 1 && islower(static_cast<unsigned char>(sWhy[1])))
            sWhy[0] = char(tolower(static_cast<unsigned char>(sWhy[0])));
        if (!sWhy.empty() && sWhy.back() == '.')
            sWhy.pop_back();
        sConfigProblem = "cannot be read as a model file" + (sWhy.empty() ? std::string() : ": " + sWhy);
        return false;
    }
    if (!block.bFound)
    {
        sConfigProblem = "is a model file without an options block";
        return false;
    }
    if (block.sBytes.size() != block.nLength)
    {
        sConfigProblem = "has an options block of " + TextTooLong(block.nLength);
        return false;
    }
    std::string &sText = block.sBytes;
    sText.erase(sText.find_last_not_of('\0') + 1);
    ReadFileText(sText, 0);
    return true;
}

bool COptions::ReadExported(const char *pszPath)
{
    return ReadText(pszPath, true);
}

bool COptions::ReadText(const char *pszPath, bool bExported)
{
    eConfigFile = EYOLTInputFile::Regular;
    sConfigProblem.clear();
    vZeroByteLines.clear();
    // A name without a '.' is not read.
    if (!pszPath || !strrchr(pszPath, '.'))
        return false;
    CYOLTDescriptor file(OpenOptionFile(pszPath, eConfigFile, sConfigProblem));
    if (file.Get() < 0)
        return false;

    // A model file is known by its first bytes, whatever its name.
    unsigned char abHead[8];
    ssize_t nHead = 0;
    do
        nHead = pread(file.Get(), abHead, sizeof(abHead), 0);
    while (nHead < 0 && errno == EINTR);
    if (nHead < 0)
    {
        eConfigFile = EYOLTInputFile::Unreadable;
        sConfigProblem = std::string(YOLTInputFileReason(eConfigFile)) + ": " + strerror(errno);
        return false;
    }
    if (YOLTModelMEKBegins(abHead, size_t(nHead)))
    {
        std::string sFile;
        eConfigFile = ReadOpenOptionFile(file.Get(), UINT32_MAX, sFile, sConfigProblem);
        return eConfigFile == EYOLTInputFile::Regular && ReadModelOptions(sFile.data(), sFile.size());
    }

    const char *pszDot = strrchr(pszPath, '.');
    if (ExtensionIs(pszDot + 1, "h") || ExtensionIs(pszDot + 1, "cpp"))
    {
        // The block's lines, found by the line that opens it: the lines before it are looked at only as far as
        // that line goes.
        CFile stream(fdopen(file.Get(), "rb"));
        if (!stream)
            return false;
        file.Release();
        CStreamLines lines(stream.get());
        std::string sLine, sBlock;
        bool bInBlock = false, bLonger = false;
        uint32_t nLine = 0;
        const auto keep = [&]
        { return bInBlock ? std::max(s_nMaxConfigFileBytes - sBlock.size(), kBlockEnd.size()) : kBlockStart.size(); };
        while (lines.Next(sLine, keep(), bLonger))
        {
            ++nLine;
            if (!bInBlock)
            {
                bInBlock = !bLonger && sLine == kBlockStart;
                nConfigFirstLine = nLine + 1;
                continue;
            }
            if (!bLonger && sLine == kBlockEnd)
            {
                stream.reset();
                ReadFileText(sBlock, 0);
                return true;
            }
            if (bLonger || sBlock.size() + sLine.size() + 1 > s_nMaxConfigFileBytes)
            {
                sConfigProblem = CYOLTFormat("has an options block longer than the %u bytes an options text may hold",
                                             unsigned(s_nMaxConfigFileBytes))
                                     .c_str();
                return false;
            }
            sBlock += sLine;
            sBlock += '\n';
        }
        sConfigProblem = ferror(stream.get()) ? std::string("cannot be read: ") + strerror(errno)
                         : lines.IsUTF16()    ? std::string(kUTF16)
                                              : std::string(kNoBlock);
        return false;
    }
    if (bExported)
    {
        // The export writes a model file under any other name: what is there is not one.
        sConfigProblem = "is not a model file";
        return false;
    }

    // A plain option file: its lines without the byte-order mark, a line holding a zero byte left out and named.
    std::string sText;
    eConfigFile = ReadOpenOptionFile(file.Get(), s_nMaxConfigFileBytes, sText, sConfigProblem);
    if (eConfigFile != EYOLTInputFile::Regular)
        return false;
    nConfigFirstLine = 1;
    if (IsUTF16(sText))
    {
        // Read byte by byte, every line would hold a zero byte: nothing of it applies.
        sConfigText.clear();
        vRejectedValues.clear();
        vLineFaults.clear();
        vRepeatedOptions.clear();
        nOptionLines = 0;
        sConfigProblem = kUTF16;
        return true;
    }
    const bool bOtherBytes = ReadFileText(sText, ByteOrderMarkLength(sText));
    if (nOptionLines == 0 && vLineFaults.empty())
        sConfigProblem = sText.size() == ByteOrderMarkLength(sText)                 ? "is empty"
                         : !bOtherBytes && memchr(sText.data(), '\0', sText.size()) ? "holds only zero bytes"
                                                                                    : "holds only blank lines";
    return true;
}

namespace
{
    // An option's line as the text writes it; an empty text, which the text leaves out, as "key=".
    template<typename T, typename... Range>
    std::string OptionLine(const char *pszKey, const T &value, Range... range)
    {
        CYOLTString sLine;
        SKeyWriter{sLine}(pszKey, value, range...);
        return sLine.size() > 0 ? std::string(sLine.c_str(), sLine.size() - 1) : std::string(pszKey) + "=";
    }
} // namespace

bool COptions::UpdateConfig(const char *pszPath)
{
    sConfigText.clear();
    WriteTo(sConfigText);
    sConfigProblem.clear();
    if (!pszPath)
        return false;
    std::string sOld, sProblem;
    const EYOLTInputFile eKind = ReadOptionFile(pszPath, sOld, sProblem);
    const auto refuse = [&](const std::string &sWhy)
    {
        sConfigProblem = sWhy;
        errno = 0;
        return false;
    };
    // Written without the lines it could not read, the file would lose them; UTF-8 lines would break UTF-16 text.
    if (eKind == EYOLTInputFile::Unreadable || eKind == EYOLTInputFile::TooLarge)
        return refuse(sProblem);
    if (eKind == EYOLTInputFile::Regular && IsUTF16(sOld))
        return refuse(kUTF16);
    if (eKind != EYOLTInputFile::Regular)
    {
        const std::string sTooLong = TextTooLong(sConfigText.size());
        return sTooLong.empty() ? YOLTWriteFile(pszPath, sConfigText.c_str(), sConfigText.size())
                                : refuse("would be " + sTooLong);
    }

    std::vector<std::pair<std::string, std::string>> vValues;
    VisitKeys(*this, [&](const char *psz, const auto &value, auto... range)
              { vValues.emplace_back(psz, OptionLine(psz, value, range...)); });
    // Whether a line naming option i reads as its value: it is then kept as the user wrote it.
    const auto readsAsValue = [&](const std::string &sLine, size_t i)
    {
        const std::string &sWritten = vValues[i].second;
        if (sLine.size() == vValues[i].first.size() + 1)
            return sWritten == sLine;
        COptions probe;
        probe.ReadFrom(sLine.c_str());
        if (!probe.vLineFaults.empty())
            return false;
        std::string sRead;
        VisitKeys(probe,
                  [&](const char *psz, const auto &value, auto... range)
                  {
                      if (psz == vValues[i].first)
                          sRead = OptionLine(psz, value, range...);
                  });
        return sRead == sWritten;
    };

    // The option a line names, or vValues.size(); a line with a zero byte names none.
    const auto optionOf = [&](const char *p, size_t nLength)
    {
        const char *pEquals = static_cast<const char *>(memchr(p, '=', nLength));
        if (!pEquals || memchr(p, '\0', nLength))
            return vValues.size();
        for (size_t i = 0; i < vValues.size(); ++i)
            if (vValues[i].first.compare(0, std::string::npos, p, size_t(pEquals - p)) == 0)
                return i;
        return vValues.size();
    };
    const size_t nMark = ByteOrderMarkLength(sOld);
    const char *pLines = sOld.data() + nMark;
    const size_t nLines = sOld.size() - nMark;
    // The line that sets each option is the last one naming it; the lines before it stay as they are.
    std::vector<uint32_t> vLastLine(vValues.size(), 0);
    for (CYOLExportTextLines lines(pLines, nLines); lines.Next();)
    {
        const size_t i = optionOf(lines.Line(), lines.Length());
        if (i < vValues.size())
            vLastLine[i] = lines.Number();
    }

    // The file's lines in their order, each with its own line end: the line setting an option that does not read
    // as its value gets the value, every other line stays as it is.
    std::string sNew = sOld.substr(0, nMark), sFileEnd;
    size_t nLastBreak = 0;
    for (CYOLExportTextLines lines(pLines, nLines); lines.Next();)
    {
        const std::string sLine(lines.Line(), lines.Length());
        const std::string sBreak(lines.Line() + lines.Length(), lines.BreakLength());
        const size_t i = optionOf(sLine.data(), sLine.size());
        if (i < vValues.size() && vLastLine[i] == lines.Number() && !readsAsValue(sLine, i))
            sNew += vValues[i].second;
        else
            sNew += sLine;
        sNew += sBreak;
        if (sFileEnd.empty())
            sFileEnd = sBreak;
        nLastBreak = sBreak.size();
    }
    // The options no line names, after the last line, in the line end the file has.
    if (sFileEnd.empty())
        sFileEnd = "\n";
    for (size_t i = 0; i < vValues.size(); ++i)
    {
        if (vLastLine[i] != 0 || vValues[i].second.size() == vValues[i].first.size() + 1)
            continue;
        if (sNew.size() > nMark && nLastBreak == 0)
            sNew += sFileEnd;
        sNew += vValues[i].second + sFileEnd;
        nLastBreak = sFileEnd.size();
    }
    // The reader would not take it whole: the file stays as it is.
    const std::string sTooLong = TextTooLong(sNew.size());
    if (!sTooLong.empty())
        return refuse("would grow to " + sTooLong);
    return YOLTWriteFile(pszPath, sNew.data(), sNew.size());
}
