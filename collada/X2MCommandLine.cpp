// X2MHub: applying the command line to the export options, and the help text.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "X2MHub.h"
#include "X2MStr.h"
#include "YOLTCommandLine.h"
#include "YOLTFormat.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace
{
    bool Named(const char *pszOption, const char *pszName, const char *pszAltName)
    {
        return pszOption && ((pszName && X2MStr::icmp(pszOption, pszName) == 0) ||
                             (pszAltName && X2MStr::icmp(pszOption, pszAltName) == 0));
    }

    // The first row of a null-terminated option table that the name or alternate matches.
    template<typename TRow>
    const TRow *FindRow(const TRow *pTable, const char *pszOption)
    {
        for (const TRow *p = pTable; p->pszName; ++p)
            if (Named(pszOption, p->pszName, p->pszAltName))
                return p;
        return nullptr;
    }

    // A value row as the help shows it: the alternate, else the name.
    const char *Shown(const SCLValue &sValue)
    {
        return sValue.pszAltName ? sValue.pszAltName : sValue.pszName;
    }

    // What applying a name=value option to a table did.
    enum EApplied
    {
        APPLY_UNKNOWN,   // no row of the table has the name
        APPLY_DONE,      // the value was stored
        APPLY_BAD_VALUE, // a row matched, but the value could not be read or lies out of range: nothing stored
    };

    // The outcome, and for a value not applied why, as "is not 0 or 1".
    struct SApplied
    {
        EApplied eApplied;
        std::string sWhy;
    };

    // Values are read by the value reader every entry of an option's value uses.
    SApplied ApplyBool(const char *pszName, const char *pszValue)
    {
        const SBoolCLOption *p = FindRow(g_psBoolCLOptions, pszName);
        if (!p)
            return {APPLY_UNKNOWN, ""};
        double f = 0.0;
        std::string sWhy;
        if (!YOLExportReadValue(pszValue, COptions::FlagRange(), f, sWhy))
            return {APPLY_BAD_VALUE, sWhy};
        *p->pbValue = f != 0.0;
        return {APPLY_DONE, ""};
    }

    SApplied ApplyInt(const char *pszName, const char *pszValue)
    {
        const SIntCLOption *p = FindRow(g_psIntCLOptions, pszName);
        if (!p)
            return {APPLY_UNKNOWN, ""};
        double f = 0.0;
        std::string sWhy;
        if (p->psValues)
        {
            for (int i = 0; i < p->nValues; ++i)
            {
                if (Named(pszValue, p->psValues[i].pszName, p->psValues[i].pszAltName))
                {
                    *p->pnValue = p->psValues[i].nValue;
                    return {APPLY_DONE, ""};
                }
            }
            // Otherwise the number is a row index.
            if (!YOLExportReadValue(pszValue, SOptionRange::Whole(0, p->nValues - 1), f, sWhy))
                return {APPLY_BAD_VALUE, CYOLTFormat("names none of its values nor a row 0 to %d (Collada2MEK --help "
                                                     "lists them)",
                                                     p->nValues - 1)
                                             .c_str()};
            *p->pnValue = p->psValues[int(f)].nValue;
            return {APPLY_DONE, ""};
        }
        // The one number without a table of values is the bone limit.
        if (!YOLExportReadValue(pszValue, COptions::BoneLimitRange(), f, sWhy))
            return {APPLY_BAD_VALUE, sWhy};
        *p->pnValue = int32_t(f);
        return {APPLY_DONE, ""};
    }

    SApplied ApplyFloat(const char *pszName, const char *pszValue)
    {
        const SFloatCLOption *p = FindRow(g_psFloatCLOptions, pszName);
        if (!p)
            return {APPLY_UNKNOWN, ""};
        double f = 0.0;
        std::string sWhy;
        // The one float option is the vertex-splitting threshold, a cosine.
        if (!YOLExportReadValue(pszValue, COptions::VtxSplitRange(), f, sWhy))
            return {APPLY_BAD_VALUE, sWhy};
        *p->pfValue = float(f);
        return {APPLY_DONE, ""};
    }

    // The option in the first table that names it.
    SApplied ApplyOption(const char *pszName, const char *pszValue)
    {
        SApplied r = ApplyBool(pszName, pszValue);
        if (r.eApplied == APPLY_UNKNOWN)
            r = ApplyInt(pszName, pszValue);
        if (r.eApplied == APPLY_UNKNOWN)
            r = ApplyFloat(pszName, pszValue);
        return r;
    }
} // namespace

CYOLTString X2MHub::DefaultOutputName(const CYOLTString &sInput)
{
    const uint32_t nSlash = sInput.find_last_of('/');
    const uint32_t nNameStart = nSlash == CYOLTString::npos ? 0 : nSlash + 1;
    const uint32_t nDot = sInput.find_last_of('.');
    // Only a '.' inside the file name counts, and not as its first character.
    if (nDot != CYOLTString::npos && nDot > nNameStart)
        return sInput.substr(0, nDot) + ".mek";
    return sInput + ".mek";
}

namespace
{
    // The options that take no value: the help words, and the word the viewer passes, which carries nothing.
    bool IsWord(const char *pszName)
    {
        return X2MStr::cmp(pszName, "/?") == 0 || X2MStr::cmp(pszName, "-h") == 0 ||
               X2MStr::cmp(pszName, "--help") == 0 || X2MStr::cmp(pszName, "--version") == 0 ||
               X2MStr::icmp(pszName, "-ignore-tovan") == 0;
    }

    // The options written name=value.
    bool TakesValue(const char *pszName)
    {
        for (const char *psz : {"-i", "-o", "-LoadOptions", "-SaveOptions"})
            if (X2MStr::icmp(pszName, psz) == 0)
                return true;
        return FindRow(g_psBoolCLOptions, pszName) || FindRow(g_psIntCLOptions, pszName) ||
               FindRow(g_psFloatCLOptions, pszName);
    }

    // Why the program does not take the argument, or empty when it does.
    std::string ArgumentFault(const SCommandLineOption &o)
    {
        const std::string sName = YOLTPrintableText(o.pszName);
        if (!o.pszName || !*o.pszName)
            return "The argument \"=" + YOLTPrintableText(o.pszValue) + "\" names no option";
        if (IsWord(o.pszName))
            return std::string();
        if (TakesValue(o.pszName))
            return o.pszValue ? std::string()
                              : "The option " + sName + " needs a value, written " + sName + "=<value> without blanks";
        if (o.pszName[0] != '-' && o.pszName[0] != '/')
            return "The argument \"" + sName + "\" is not an option; the input document is given as -i=" + sName;
        return "Unknown option " + sName;
    }

    // The option a setting's argument sets, by its first name (another case or the alternate name sets the same).
    std::string OptionKey(const char *pszName)
    {
        if (const SBoolCLOption *p = FindRow(g_psBoolCLOptions, pszName))
            return p->pszName;
        if (const SIntCLOption *p = FindRow(g_psIntCLOptions, pszName))
            return p->pszName;
        if (const SFloatCLOption *p = FindRow(g_psFloatCLOptions, pszName))
            return p->pszName;
        return std::string();
    }

    // Names each option set more than once (keys in the order of the command line, once each), once: the first
    // -LoadOptions is read, of every other option the last value taken applies.
    void NameRepeatedOptions(const std::vector<std::string> &vSet)
    {
        for (const auto &counted : YOLExportRepeatedKeys(vSet))
            MyPrintf("Warning: The option %s is set %u times; %s.\n", counted.first.c_str(), counted.second,
                     counted.first == "-LoadOptions" ? "the first one is read" : "the last one applies");
    }

    // Why an options file gave no options, for its warning.
    std::string OptionsFileReason(const char *pszPath)
    {
        if (!g_ExportOptions.sConfigProblem.empty())
            return "it " + g_ExportOptions.sConfigProblem;
        EYOLTInputFile eKind = EYOLTInputFile::Regular;
        const int fd = YOLTOpenInputFile(pszPath, &eKind);
        if (fd < 0)
            return std::string("it ") + YOLTInputFileReason(eKind);
        close(fd);
        if (!strrchr(pszPath, '.'))
            return "its name has no extension, so it is not read";
        return "it holds no block of options that can be read";
    }
} // namespace

bool X2MHub::LoadCommandLineOptions(const char *pszPath)
{
    const std::string sShown = YOLTPrintableText(pszPath);
    if (!LoadOptionsFromFile(pszPath))
    {
        MyPrintf("Warning: Could not read options file %s: %s; the defaults are kept.\n", sShown.c_str(),
                 OptionsFileReason(pszPath).c_str());
        return true;
    }
    // A file that sets no option and holds lines that name none is not an options file (a document given by
    // mistake): nothing of it applies.
    const COptions &o = g_ExportOptions;
    const auto foreign = std::find_if(o.vLineFaults.begin(), o.vLineFaults.end(),
                                      [](const COptions::SLineFault &f) { return !f.bOption; });
    if (o.nOptionLines == 0 && foreign != o.vLineFaults.end())
    {
        ReportError("%s is not an options file: %s: %s", sShown.c_str(), o.LineName(foreign->nLine).c_str(),
                    foreign->sText.c_str());
        return false;
    }
    // What the file could not apply and the forced settings it turns off, in the order of its lines.
    if (o.nOptionLines == 0 && o.vLineFaults.empty() && !o.sConfigProblem.empty())
    {
        MyPrintf("Warning: Could not read options file %s: %s; the defaults are kept.\n", sShown.c_str(),
                 OptionsFileReason(pszPath).c_str());
        return true;
    }
    std::vector<COptions::SLineFault> vWarnings = o.vLineFaults;
    for (const X2MOptions::SForcedOffLine &f : g_ExportOptions.ForcedOffLines())
        vWarnings.push_back({f.nLine, ForcedOffText(std::string(f.pSetting->pszKey) + "=0", f.pSetting->pszKey), true});
    std::stable_sort(vWarnings.begin(), vWarnings.end(),
                     [](const COptions::SLineFault &a, const COptions::SLineFault &b) { return a.nLine < b.nLine; });
    for (const std::string &sWarning : o.FaultMessages(sShown, vWarnings))
        MyPrintf("Warning: %s\n", sWarning.c_str());
    return true;
}

void X2MHub::SetCommandLine(const CYOLTCommandLine &cl)
{
    const int nOptions = cl.GetOptionsNo();
    const SCommandLineOption *psOptions = cl.GetOptions();
    m_bHelpAsked = false;
    if (nOptions <= 0)
    {
        ShowCommandLineHelpText(false);
        return;
    }

    // An argument the program does not take ends the run before anything is read or written.
    bool bRefused = false;
    for (int i = 0; i < nOptions; ++i)
    {
        const std::string sFault = ArgumentFault(psOptions[i]);
        if (!sFault.empty())
        {
            ReportError("%s (Collada2MEK --help lists the options).", sFault.c_str());
            bRefused = true;
        }
    }
    if (bRefused)
        return;

    // An option file is applied before every other option, wherever it stands.
    for (int i = 0; i < nOptions; ++i)
    {
        if (psOptions[i].pszName && X2MStr::icmp(psOptions[i].pszName, "-LoadOptions") == 0)
        {
            if (!LoadCommandLineOptions(psOptions[i].pszValue))
                return;
            break;
        }
    }

    CYOLTString sSavePath;
    bool bSave = false;
    // The options each value was taken for, by their first names.
    std::vector<std::string> vSet;
    for (int i = 0; i < nOptions; ++i)
    {
        const char *pszName = psOptions[i].pszName;
        const char *pszValue = psOptions[i].pszValue;
        if (X2MStr::cmp(pszName, "/?") == 0)
        {
            m_bHelpAsked = true;
            ShowCommandLineHelpText(true);
            return;
        }
        if (X2MStr::cmp(pszName, "-h") == 0 || X2MStr::cmp(pszName, "--help") == 0 ||
            X2MStr::cmp(pszName, "--version") == 0)
        {
            // Asked for by name: the text alone, and nothing converted.
            m_bHelpAsked = true;
            if (X2MStr::cmp(pszName, "--version") == 0)
                ShowVersionText();
            else
                ShowCommandLineHelpText(true, true);
            m_sInputFileName = m_sOutputFileName = "";
            return;
        }
        if (!pszValue)
            continue;
        // The file options count as set whatever their value; the others once a value is taken.
        for (const char *pszFileOption : {"-i", "-o", "-LoadOptions", "-SaveOptions"})
            if (X2MStr::icmp(pszName, pszFileOption) == 0)
                vSet.push_back(pszFileOption);
        if (X2MStr::icmp(pszName, "-i") == 0)
            m_sInputFileName = pszValue;
        else if (X2MStr::icmp(pszName, "-o") == 0)
            m_sOutputFileName = pszValue;
        else if (X2MStr::icmp(pszName, "-SaveOptions") == 0)
        {
            sSavePath = pszValue;
            bSave = true;
        }
        else if (X2MStr::icmp(pszName, "-LoadOptions") != 0)
        {
            const SApplied r = ApplyOption(pszName, pszValue);
            if (r.eApplied == APPLY_DONE)
                vSet.push_back(OptionKey(pszName));
            const SBoolCLOption *pFlag = FindRow(g_psBoolCLOptions, pszName);
            if (r.eApplied == APPLY_BAD_VALUE)
                MyPrintf("Warning: The value of %s=%s %s; it is not applied.\n", YOLTPrintableText(pszName).c_str(),
                         YOLTPrintableText(pszValue).c_str(), r.sWhy.c_str());
            else if (r.eApplied == APPLY_DONE && pFlag && !*pFlag->pbValue &&
                     g_ExportOptions.IsForcedSetting(pFlag->pbValue))
                MyPrintf("Warning: %s\n",
                         ForcedOffText(YOLTPrintableText(pszName) + "=" + YOLTPrintableText(pszValue), pFlag->pszName)
                             .c_str());
        }
    }

    NameRepeatedOptions(vSet);

    // The options file states the settings the conversion uses.
    g_ExportOptions.ForceConverterSettings();
    if (bSave)
    {
        // The options file follows the output rules: never written over the input document.
        if (m_sInputFileName.length() > 0 && YOLTSameFile(m_sInputFileName.c_str(), sSavePath.c_str()))
            ReportError("The output file is the input file %s", YOLTPrintableText(m_sInputFileName.c_str()).c_str());
        else
        {
            errno = 0;
            if (!SaveOptionsToFile(sSavePath.c_str()))
            {
                // A text longer than readers take is named by its size.
                const int nError = errno ? errno : EIO;
                const std::string &sProblem = g_ExportOptions.sConfigProblem;
                ReportError("Could not write options file %s: %s", YOLTPrintableText(sSavePath.c_str()).c_str(),
                            sProblem.empty() ? strerror(nError) : ("it " + sProblem).c_str());
            }
        }
    }

    if (m_sInputFileName.length() == 0 || m_sInputFileName == ".")
    {
        ReportError("No input document: it is given as -i=<file>.");
        ShowCommandLineHelpText(false);
        return;
    }
    if (m_sOutputFileName.length() == 0)
        m_sOutputFileName = DefaultOutputName(m_sInputFileName);
}

void X2MHub::ShowCommandLineHelpText(bool bFull, bool bAsked)
{
    if (!bAsked)
        MyPrintf("Please supply a parameter\n\n");
    MyPrintf("Usage\n");
    MyPrintf("-----\n");
    MyPrintf("Collada2MEK -i=<input file (.dae)> -o=<output file (.mek, .h)>\n");
    MyPrintf("\nExample\n");
    MyPrintf("-------\n");
    MyPrintf("Collada2MEK -i=duck.dae -o=duck.mek\n");
    MyPrintf("\nOptions\n");
    MyPrintf("-------\n");

    if (!bFull)
    {
        MyPrintf("For a full list of supported command-line options type Collada2MEK /?\n\n");
    }
    else
    {
        MyPrintf("-LoadOptions\n");
        MyPrintf("\tLoad export options.\n");
        MyPrintf("\te.g.-LoadOptions=c:\\options.cfg\n\n");
        MyPrintf("-SaveOptions\n");
        MyPrintf("\tSave the export options.\n");
        MyPrintf("\te.g.-SaveOptions=c:\\options.cfg\n\n");

        auto header = [](const char *pszName, const char *pszAltName, const char *pszDescription)
        {
            MyPrintf("%s", pszName);
            if (pszAltName)
                MyPrintf(", %s\n", pszAltName);
            else
                MyPrintf("\n");
            if (pszDescription)
                MyPrintf("\t%s\n", pszDescription);
        };
        for (const SBoolCLOption *p = g_psBoolCLOptions; p->pszName; ++p)
        {
            header(p->pszName, p->pszAltName, p->pszDescription);
            if (g_ExportOptions.IsForcedSetting(p->pbValue))
                MyPrintf("\t%s; %s cannot be turned off.\n\n", kForcedSettingsText, p->pszName);
            else
                MyPrintf("\te.g. %s=1 to enable\n\n", p->pszName);
        }
        for (const SFloatCLOption *p = g_psFloatCLOptions; p->pszName; ++p)
        {
            header(p->pszName, p->pszAltName, p->pszDescription);
            MyPrintf("\te.g. %s=0.000\n\n", p->pszName);
        }
        for (const SIntCLOption *p = g_psIntCLOptions; p->pszName; ++p)
        {
            header(p->pszName, p->pszAltName, p->pszDescription);
            // A number without a table of values shows the one it holds, which is within its range.
            if (p->psValues && p->nValues > 0)
                MyPrintf("\te.g. %s=%s\n", p->pszName, Shown(p->psValues[0]));
            else
                MyPrintf("\te.g. %s=%d\n", p->pszName, int(*p->pnValue));
            if (p->psValues)
            {
                MyPrintf("\tValid values:\n");
                for (int i = 0; i < p->nValues; ++i)
                    MyPrintf("%s%s", i == 0 ? "\t\t" : ", ", Shown(p->psValues[i]));
            }
            MyPrintf("\n\n");
        }
    }

    MyPrintf("About\n");
    MyPrintf("-----\n");
    ShowVersionText();
    MyPrintf("Support: %s\n", g_App::szSupportEmail);
    MyPrintf("%s\n\n", g_App::szWebsite);
}

void X2MHub::ShowVersionText()
{
    MyPrintf("Collada2MEK Version: \t%s\n", g_App::szVersion);
    MyPrintf("SDK Build: \t\t%s\n", g_App::szSDKVersion);
}
