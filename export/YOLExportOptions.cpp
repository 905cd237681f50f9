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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "YOLTFormat.h"
#include "YOLTInputFile.h"
#include "YOLTModelMEK.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace
{
    // Longest header line and model-file options block read back.
    const size_t kReadLimit = 10239;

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
        void operator()(const char *pszKey, const float &f)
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
        void operator()(const char *psz, float &f)
        {
            double fValue = 0.0;
            if (Matches(psz) && Read(psz, SOptionRange::Finite(), CYOLTFormat("%g", double(f)).c_str(), fValue))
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

std::string SOptionRange::Text() const
{
    if (!bWhole)
        return "a finite number";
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
    if (!(std::fabs(f) <= double(FLT_MAX)))
    {
        sWhy = CYOLTFormat("is outside %g to %g", -double(FLT_MAX), double(FLT_MAX)).c_str();
        return false;
    }
    fValue = f;
    return true;
}

std::string YOLExportRefusedValue(const char *pszKey, const char *pszValue, const std::string &sWhy,
                                  const std::string &sKept)
{
    return CYOLTFormat("The option %s=%.40s %s; %s is kept instead.", pszKey, YOLTPrintableText(pszValue).c_str(),
                       sWhy.c_str(), sKept.c_str())
        .c_str();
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
    f("fTangentSpaceVtxSplit", self.fTangentSpaceVtxSplit);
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
    nOptionLines = 0;
    if (!pszText)
        return;
    uint32_t nLine = 1;
    for (const char *p = pszText; *p; ++nLine)
    {
        const char *pEnd = strchr(p, '\n');
        if (!pEnd)
            pEnd = p + strlen(p);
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
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    for (SVcOpt *ps : {&sVcOptPos, &sVcOptNor, &sVcOptTan, &sVcOptBin})
        NormaliseMask(*ps, true);
    for (SVcOpt &s : psVcOptUVW)
        NormaliseMask(s, true);
    for (SVcOpt *ps : {&sVcOptCol, &sVcOptBoneInd, &sVcOptBoneWt})
        NormaliseMask(*ps, false);
}

bool COptions::WriteConfig(const char *pszPath)
{
    sConfigText.clear();
    WriteTo(sConfigText);
    if (!pszPath)
        return false;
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

    // Calls f(line number, first byte, length without the line break, whether a break follows) for each line of
    // sText from nStart.
    template<typename F>
    void ForEachLine(const std::string &sText, size_t nStart, F &&f)
    {
        uint32_t nLine = 1;
        for (size_t n = nStart; n < sText.size(); ++nLine)
        {
            const size_t nEnd = std::min(sText.find('\n', n), sText.size());
            f(nLine, sText.data() + n, nEnd - n, nEnd < sText.size());
            n = nEnd + 1;
        }
    }

    // Reads a plain option file whole into sText. Returns Regular, or the kind of the path with sProblem saying why
    // it was not read, as the end of a sentence about the file.
    EYOLTInputFile ReadOptionFile(const char *pszPath, std::string &sText, std::string &sProblem)
    {
        std::vector<unsigned char> vBytes;
        const EYOLTInputFile eKind = YOLTReadInputFile(pszPath, vBytes, COptions::s_nMaxConfigFileBytes);
        sText.assign(vBytes.begin(), vBytes.end());
        if (eKind == EYOLTInputFile::TooLarge)
            sProblem = CYOLTFormat("is larger than the %u bytes an options file may hold",
                                   unsigned(COptions::s_nMaxConfigFileBytes))
                           .c_str();
        else if (eKind != EYOLTInputFile::Regular)
            sProblem = YOLTInputFileReason(eKind);
        return eKind;
    }
} // namespace

bool COptions::ReadConfig(const char *pszPath)
{
    eConfigFile = EYOLTInputFile::Regular;
    sConfigProblem.clear();
    vZeroByteLines.clear();
    if (!pszPath)
        return false;
    const char *pszDot = strrchr(pszPath, '.');
    if (!pszDot)
        return false;
    const char *pszExt = pszDot + 1;

    if (ExtensionIs(pszExt, "h") || ExtensionIs(pszExt, "cpp"))
    {
        CFile file(YOLTOpenInputStream(pszPath)); // a regular file, opened without waiting
        if (!file)
            return false;
        sConfigText.clear();
        std::unique_ptr<char[]> acLine(new char[kReadLimit + 1]);
        bool bInBlock = false;
        uint32_t nLine = 0;
        while (fgets(acLine.get(), int(kReadLimit + 1), file.get()))
        {
            ++nLine;
            size_t n = strlen(acLine.get());
            if (n >= 2 && acLine[n - 2] == '\r' && acLine[n - 1] == '\n')
            {
                acLine[n - 2] = '\n';
                acLine[n - 1] = '\0';
            }
            if (!bInBlock)
            {
                bInBlock = strcmp(acLine.get(), "\tExpOpt{\n") == 0;
                nConfigFirstLine = nLine + 1;
                continue;
            }
            if (strcmp(acLine.get(), "\t}ExpOpt\n") == 0)
            {
                file.reset();
                ReadFrom(sConfigText.c_str());
                return true;
            }
            sConfigText.append(acLine.get());
        }
        return false;
    }

    if (ExtensionIs(pszExt, "mek"))
    {
        std::unique_ptr<char[]> acOptions(new char[kReadLimit + 1]());
        CYOLTModelMEK model;
        if (model.ReadFromFile(pszPath, acOptions.get(), kReadLimit) != 0)
            return false;
        nConfigFirstLine = 0;
        sConfigText = acOptions.get();
        ReadFrom(sConfigText.c_str());
        return true;
    }

    // A plain option file: its lines without the byte-order mark, a line holding a zero byte left out and named.
    std::string sText;
    eConfigFile = ReadOptionFile(pszPath, sText, sConfigProblem);
    if (eConfigFile != EYOLTInputFile::Regular)
        return false;
    nConfigFirstLine = 1;
    std::string sApplied;
    bool bOtherBytes = false;
    ForEachLine(sText, ByteOrderMarkLength(sText),
                [&](uint32_t nLine, const char *p, size_t nLength, bool bBreak)
                {
                    if (memchr(p, '\0', nLength))
                        vZeroByteLines.push_back(nLine);
                    else
                        sApplied.append(p, nLength);
                    for (const char *q = p; q < p + nLength && !bOtherBytes; ++q)
                        bOtherBytes = *q != '\0' && !isspace(static_cast<unsigned char>(*q));
                    if (bBreak)
                        sApplied += '\n';
                });
    if (!bOtherBytes && !vZeroByteLines.empty())
        vZeroByteLines.clear();
    sConfigText = CYOLTString(sApplied.c_str(), uint32_t(sApplied.size()));
    ReadFrom(sConfigText.c_str());
    for (uint32_t nLine : vZeroByteLines)
        vLineFaults.push_back(
            {nLine, "The line holds a zero byte, which no option text has; it is not applied.", false});
    std::stable_sort(vLineFaults.begin(), vLineFaults.end(),
                     [](const SLineFault &a, const SLineFault &b) { return a.nLine < b.nLine; });
    if (nOptionLines == 0 && vLineFaults.empty())
        sConfigProblem = sText.size() == ByteOrderMarkLength(sText)                 ? "is empty"
                         : !bOtherBytes && memchr(sText.data(), '\0', sText.size()) ? "holds only zero bytes"
                                                                                    : "holds only blank lines";
    return true;
}

bool COptions::UpdateConfig(const char *pszPath)
{
    sConfigText.clear();
    WriteTo(sConfigText);
    if (!pszPath)
        return false;
    std::string sOld, sProblem;
    const EYOLTInputFile eKind = ReadOptionFile(pszPath, sOld, sProblem);
    if (eKind == EYOLTInputFile::Unreadable || eKind == EYOLTInputFile::TooLarge)
    {
        // Written without the lines it could not read, the file would lose them.
        sConfigProblem = sProblem;
        errno = 0;
        return false;
    }
    if (eKind != EYOLTInputFile::Regular)
        return YOLTWriteFile(pszPath, sConfigText.c_str(), sConfigText.size());

    // Each option's line as the text writes it; an empty text, which the text leaves out, as "key=".
    std::vector<std::pair<std::string, std::string>> vValues;
    VisitKeys(*this,
              [&](const char *psz, const auto &value, auto... range)
              {
                  CYOLTString sLine;
                  SKeyWriter{sLine}(psz, value, range...);
                  const std::string sValue =
                      sLine.size() > 0 ? std::string(sLine.c_str(), sLine.size() - 1) : std::string(psz) + "=";
                  vValues.emplace_back(psz, sValue);
              });
    std::vector<bool> vNamed(vValues.size(), false);

    // The file's lines in their order, those naming an option with its value; a line with a zero byte as it is.
    const size_t nMark = ByteOrderMarkLength(sOld);
    std::string sNew = sOld.substr(0, nMark);
    ForEachLine(sOld, nMark,
                [&](uint32_t, const char *p, size_t nLength, bool bBreak)
                {
                    const char *pEquals = static_cast<const char *>(memchr(p, '=', nLength));
                    size_t nValue = vValues.size();
                    if (pEquals && !memchr(p, '\0', nLength))
                        for (size_t i = 0; i < vValues.size() && nValue == vValues.size(); ++i)
                            if (vValues[i].first.compare(0, std::string::npos, p, size_t(pEquals - p)) == 0)
                                nValue = i;
                    if (nValue == vValues.size())
                        sNew.append(p, nLength);
                    else
                    {
                        vNamed[nValue] = true;
                        sNew += vValues[nValue].second;
                        if (nLength > 0 && p[nLength - 1] == '\r')
                            sNew += '\r';
                    }
                    if (bBreak)
                        sNew += '\n';
                });
    // The options no line names, after the last line.
    for (size_t i = 0; i < vValues.size(); ++i)
    {
        if (vNamed[i] || vValues[i].second.size() == vValues[i].first.size() + 1)
            continue;
        if (!sNew.empty() && sNew.back() != '\n')
            sNew += '\n';
        sNew += vValues[i].second + "\n";
    }
    return YOLTWriteFile(pszPath, sNew.data(), sNew.size());
}
