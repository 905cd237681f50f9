// The options window script mirrored in C++.
#include "OptionsWindowMirror.h"

#include "YOLExportOptions.h"
#include "YOLTPrintable.h"

namespace
{
    // Check boxes written before the menus, and after them, in the option string's order.
    const char *const kFirstChecks[] = {"bFixedPoint",  "bFlipTextureV", "bIndexed",
                                        "bInterleaved", "bSortVtx",      "bTangentSpace"};
    const char *const kExportChecks[] = {"exportControllers", "exportGeom",        "exportMappingChannel",
                                         "exportMaterials",   "exportNormals",     "exportSkin",
                                         "exportSplines",     "exportVertexColor", "exportMatrices"};
    // The check boxes' initial values, apart from those of the table above that start on.
    const char *const kChecksInitiallyOff[] = {"bFlipTextureV", "exportControllers", "exportMatrices", "exportSkin"};

    // These item counts bound what a restore accepts. An option string holds cS and a row's eType
    // as the 1-based item itself, so they take 1 up to the count. It holds ePrimType and eTriSort
    // as the item minus one, so they take 0 up to one less than the count: 0 to 3 for eTriSort.
    const int kCoordinateItems = 2;
    const int kPrimTypeItems = 2;
    const int kTriSortItems = 4;
    const int kTypeItems = 14;
    const int kAxes = 4;
    // Added to the enable bits of the rows that carry the dialog bit.
    const int kDialogBit = 128;

    // The three rows named here write their axis bits alone. With the initial controls sVcOptCol
    // gives 1+2+4+8 = 15, while sVcOptPos, whose a3 is off, gives 128+7 = 135.
    bool CarriesDialogBit(const std::string &sRow)
    {
        return sRow != "sVcOptCol" && sRow != "sVcOptBoneInd" && sRow != "sVcOptBoneWt";
    }

    // MEL's tokenize: the pieces between separators, empty ones dropped.
    std::vector<std::string> Tokenize(const std::string &s, char cSeparator)
    {
        std::vector<std::string> v;
        std::string sPiece;
        // The separator added at the end closes the last piece, which would otherwise stay in
        // sPiece and be lost. Two separators in a row find sPiece empty the second time and add
        // nothing.
        for (char c : s + cSeparator)
        {
            if (c != cSeparator)
                sPiece += c;
            else if (!sPiece.empty())
            {
                v.push_back(sPiece);
                sPiece.clear();
            }
        }
        return v;
    }

    // Whether a saved value is a whole number from nMin to nMax, read as every entry of a value reads one; a value
    // the window cannot take is named in vWarnings and not restored.
    bool Restorable(const std::string &sKey, const std::string &sValue, long long nMin, long long nMax, int &nValue,
                    std::vector<std::string> &vWarnings)
    {
        double f = 0.0;
        std::string sWhy;
        if (!YOLExportReadValue(sValue.c_str(), SOptionRange::Whole(nMin, nMax), f, sWhy))
        {
            vWarnings.push_back("The saved option " + sKey + "=" + YOLTPrintableText(sValue) + " " + sWhy +
                                "; it is not restored.");
            return false;
        }
        // The value has passed as whole and in range, so the cast drops no fraction. On failure
        // nValue keeps its old content, so callers read it only after a true result.
        nValue = int(f);
        return true;
    }
} // namespace

SOptionsWindow OptionsWindowDefaults()
{
    // The struct gives its numbers no initial values, so each must be set before w is returned.
    SOptionsWindow w;
    for (const char *psz : kFirstChecks)
        w.Checks[psz] = true;
    for (const char *psz : kExportChecks)
        w.Checks[psz] = true;
    // This has to follow the two loops above, which turn the same keys on. The loops also leave an
    // entry for each key of both tables, and OptionsWindowOkString depends on that: it reads them
    // with at(), which throws for an absent key.
    for (const char *psz : kChecksInitiallyOff)
        w.Checks[psz] = false;
    w.nCoordinateItem = 2;
    w.nPrimTypeItem = 1;
    w.nTriSortItem = 1;
    w.nBoneLimit = 8;
    // The order of these rows becomes their order in the option string. bA3 is used twice, for
    // whether a3 is shown and for whether it starts on; a0 to a2 start on in each row.
    const struct
    {
        const char *pszName;
        int nType;
        bool bA3;
    } aRows[] = {{"psVcOptUVW0", 1, false},  {"psVcOptUVW1", 1, false}, {"psVcOptUVW2", 1, false},
                 {"psVcOptUVW3", 1, false},  {"psVcOptUVW4", 1, false}, {"psVcOptUVW5", 1, false},
                 {"psVcOptUVW6", 1, false},  {"psVcOptUVW7", 1, false}, {"sVcOptBin", 1, false},
                 {"sVcOptBoneInd", 2, true}, {"sVcOptBoneWt", 1, true}, {"sVcOptCol", 5, true},
                 {"sVcOptNor", 1, false},    {"sVcOptPos", 1, false},   {"sVcOptTan", 1, false}};
    for (const auto &r : aRows)
        w.vRows.push_back(SVectorRowControls{r.pszName, r.nType, {true, true, true, r.bA3}, r.bA3});
    return w;
}

// Changes w in place, so a control whose key is not in sSaved keeps what the caller put there.
// Pairs apply from left to right, and of a repeated key the last acceptable value stays. An
// unknown key is passed over without a warning.
std::vector<std::string> RestoreOptionsWindow(SOptionsWindow &w, const std::string &sSaved,
                                              const std::string *psCommand, const std::string *psArgs,
                                              const std::string *psDirectory)
{
    std::vector<std::string> vWarnings;
    for (const std::string &sPair : Tokenize(sSaved, ' '))
    {
        const std::vector<std::string> vKeyValue = Tokenize(sPair, '=');
        // Both "cS=" and "=1" yield one piece and end here. "cS=1=2" yields three, of which the
        // third is ignored.
        if (vKeyValue.size() < 2)
            continue;
        const std::string &sKey = vKeyValue[0];
        const std::string &sValue = vKeyValue[1];
        int nValue = 0;
        const auto restorable = [&](long long nMin, long long nMax)
        { return Restorable(sKey, sValue, nMin, nMax, nValue, vWarnings); };
        // count() looks the key up without adding it; indexing Checks with an unknown key would
        // create a check box.
        if (w.Checks.count(sKey))
        {
            if (restorable(0, 1))
                w.Checks[sKey] = nValue != 0;
        }
        else if (sKey == "eTriSort")
        {
            // The saved number is the item minus one: eTriSort=2 selects item 3, and eTriSort=4 is
            // refused with a warning.
            if (restorable(0, kTriSortItems - 1))
                w.nTriSortItem = nValue + 1;
        }
        else if (sKey == "ePrimType")
        {
            if (restorable(0, kPrimTypeItems - 1))
                w.nPrimTypeItem = nValue + 1;
        }
        else if (sKey == "cS")
        {
            // Unlike the two menus above, cS is saved as the item itself, so nothing is added.
            if (restorable(1, kCoordinateItems))
                w.nCoordinateItem = nValue;
        }
        else if (sKey == "dwBoneLimit")
        {
            // The field holds the values every writer takes; another keeps the field's 8.
            if (restorable(COptions::BoneLimitRange().nMin, COptions::BoneLimitRange().nMax))
                w.nBoneLimit = nValue;
        }
        else
        {
            const std::vector<std::string> vParts = Tokenize(sKey, '.');
            if (vParts.size() != 2)
                continue;
            for (SVectorRowControls &r : w.vRows)
            {
                if (r.sName != vParts[0])
                    continue;
                // The option name is compared before the value is tested, because the test itself
                // adds a warning and must not run for another option. For nEnable the four low
                // bits become a0 to a3 and higher bits are dropped: 135 is 128+7, which turns a0
                // to a2 on and a3 off.
                if (vParts[1] == "eType" && restorable(1, kTypeItems))
                    r.nType = nValue;
                else if (vParts[1] == "nEnable" &&
                         restorable(COptions::ChannelMaskRange().nMin, COptions::ChannelMaskRange().nMax))
                    for (int a = 0; a < kAxes; ++a)
                        r.abAxis[a] = (nValue >> a) & 1;
            }
        }
    }
    // A null pointer leaves the field alone, while a pointer to an empty string clears it.
    if (psCommand)
        w.sCommand = *psCommand;
    if (psArgs)
        w.sArgs = *psArgs;
    if (psDirectory)
        w.sDirectory = *psDirectory;
    return vWarnings;
}

std::string OptionsWindowOkString(const SOptionsWindow &w)
{
    std::string s;
    // The blank goes before each pair except the first, so the string neither starts nor ends with
    // one. Check box values arrive as bool and are written as 0 or 1.
    auto add = [&s](const std::string &sKey, int nValue)
    { s += (s.empty() ? "" : " ") + sKey + "=" + std::to_string(nValue); };
    for (const char *psz : kFirstChecks)
        add(psz, w.Checks.at(psz));
    add("cS", w.nCoordinateItem);
    add("dwBoneLimit", w.nBoneLimit);
    // This undoes the shift that RestoreOptionsWindow applies, so that a string built here
    // restores to the same menu items.
    add("ePrimType", w.nPrimTypeItem - 1);
    add("eTriSort", w.nTriSortItem - 1);
    for (const char *psz : kExportChecks)
        add(psz, w.Checks.at(psz));
    for (const SVectorRowControls &r : w.vRows)
    {
        // The dialog bit lies above the four axis bits, so adding it cannot disturb them.
        int nEnable = CarriesDialogBit(r.sName) ? kDialogBit : 0;
        for (int a = 0; a < kAxes; ++a)
            nEnable += r.abAxis[a] << a;
        add(r.sName + ".eType", r.nType);
        add(r.sName + ".nEnable", nEnable);
    }
    return s;
}
