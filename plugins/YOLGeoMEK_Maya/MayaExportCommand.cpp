// MayaExportCommand: the MEL command YOLGeoMEK_Execute.
#include "MayaExportCommand.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <maya/MArgList.h>
#include <maya/MStringArray.h>

#include "YOLExportConsole.h"
#include "YOLGeoMEK.h"
#include "YOLPluginContentCheck.h"
#include "YOLPluginCoordinates.h"
#include "YOLPluginMemory.h"
#include "YOLPluginPostExport.h"
#include "YOLTModelMEK.h"
#include "YOLTPrintable.h"
#include "YOLWin32Crt.h"
#include "YOLWin32Process.h"

namespace
{
    // doIt needs the output path, the option string and the mode.
    const unsigned kRequiredArguments = 3;
    // The post-export command is argument 3; its arguments and directory follow.
    const unsigned kCommandArgument = 3;
    const unsigned kCommandArgsArgument = 4;
    const unsigned kCommandDirArgument = 5;
    const size_t kHistorySize = 512;

    // The back end's ranges of the integer options.
    const int32_t kMaxCoordinateSystem = kYOLTCoordSystemOpenGL;
    const int32_t kMaxPrimType = 1;
    const int32_t kMaxTriSort = 3;

    struct SBoolKey
    {
        const char *pszKey;
        bool COptions::*pField;
    };

    const SBoolKey kBoolKeys[] = {
        {"bFixedPoint", &COptions::bFixedPoint},
        {"bFlipTextureV", &COptions::bFlipTextureV},
        {"bIndexed", &COptions::bIndexed},
        {"bInterleaved", &COptions::bInterleaved},
        {"bSortVtx", &COptions::bSortVtx},
        {"bTangentSpace", &COptions::bTangentSpace},
        {"exportBoneGeometry", &COptions::exportBoneGeometry},
        {"exportControllers", &COptions::exportControllers},
        {"exportGeom", &COptions::exportGeom},
        {"exportMappingChannel", &COptions::exportMappingChannel},
        {"exportMaterials", &COptions::exportMaterials},
        {"exportNormals", &COptions::exportNormals},
        {"exportMatrices", &COptions::exportMatrices},
        {"exportSkin", &COptions::exportSkin},
        {"exportVertexColor", &COptions::exportVertexColor},
    };

    struct SIntKey
    {
        const char *pszKey;
        int32_t COptions::*pField;
        SOptionRange sRange;
        int32_t nDefault; // taken for a value the range refuses
    };

    const SIntKey kIntKeys[] = {
        {"cS", &COptions::cS, SOptionRange::Whole(kYOLTCoordSystemMax, kMaxCoordinateSystem), kYOLTCoordSystemOpenGL},
        {"ePrimType", &COptions::ePrimType, SOptionRange::Whole(0, kMaxPrimType), 0},
        {"eTriSort", &COptions::eTriSort, SOptionRange::Whole(0, kMaxTriSort), 0},
        {"staticFrame", &COptions::staticFrame, SOptionRange::Whole(INT32_MIN, INT32_MAX), 0},
    };

    struct SChannelKey
    {
        const char *pszName;
        SVcOpt COptions::*pField;
    };

    const SChannelKey kChannels[] = {
        {"sVcOptPos", &COptions::sVcOptPos},       {"sVcOptNor", &COptions::sVcOptNor},
        {"sVcOptTan", &COptions::sVcOptTan},       {"sVcOptBin", &COptions::sVcOptBin},
        {"sVcOptCol", &COptions::sVcOptCol},       {"sVcOptBoneInd", &COptions::sVcOptBoneInd},
        {"sVcOptBoneWt", &COptions::sVcOptBoneWt},
    };

    const char kUVWPrefix[] = "psVcOptUVW";

    // The vertex channel a key names ("sVcOptPos.eType", "psVcOptUVW3.nEnable"), with the field after
    // the dot; null for any other key.
    template<typename Options>
    auto Channel(Options &o, const std::string &sKey, std::string &sField) -> decltype(&o.sVcOptPos)
    {
        const size_t nDot = sKey.find('.');
        if (nDot == std::string::npos)
            return nullptr;
        const std::string sName = sKey.substr(0, nDot);
        sField = sKey.substr(nDot + 1);
        for (const SChannelKey &c : kChannels)
            if (sName == c.pszName)
                return &(o.*c.pField);
        const size_t nPrefix = sizeof(kUVWPrefix) - 1;
        if (sName.size() == nPrefix + 1 && sName.compare(0, nPrefix, kUVWPrefix) == 0 && sName[nPrefix] >= '0' &&
            sName[nPrefix] < '0' + YOLEXPORT_MAX_UVW_SETS)
            return &o.psVcOptUVW[sName[nPrefix] - '0'];
        return nullptr;
    }

    // The value text of a key through the value reader every entry of a value uses; a value the range refuses is
    // named with nKept, which the caller keeps.
    bool Read(const std::string &sKey, const std::string &sValue, const SOptionRange &r, long long nKept, double &f)
    {
        std::string sWhy;
        if (YOLExportReadValue(sValue.c_str(), r, f, sWhy))
            return true;
        ProgressUpdate(0, "Warning: %s",
                       YOLExportRefusedValue(sKey.c_str(), sValue.c_str(), sWhy, std::to_string(nKept)).c_str());
        return false;
    }

    // Applies one key and its value text; unknown keys change nothing. A value the option does not take is named,
    // and the option keeps the record's default (cS the options window's OpenGL). True when the key is an option's
    // and its value was taken.
    bool ApplyOption(COptions &o, const std::string &sKey, const std::string &sValue)
    {
        static const COptions s_Defaults;
        double f = 0.0;
        const auto read = [&](const SOptionRange &r, long long nKept) { return Read(sKey, sValue, r, nKept, f); };
        for (const SBoolKey &k : kBoolKeys)
            if (sKey == k.pszKey)
            {
                const bool bTaken = read(COptions::FlagRange(), s_Defaults.*k.pField);
                o.*k.pField = bTaken ? f != 0.0 : s_Defaults.*k.pField;
                return bTaken;
            }
        for (const SIntKey &k : kIntKeys)
            if (sKey == k.pszKey)
            {
                const bool bTaken = read(k.sRange, k.nDefault);
                o.*k.pField = bTaken ? int32_t(f) : k.nDefault;
                return bTaken;
            }
        if (sKey == "exportObjectSpace")
            o.exportObjectSpace = true;
        else if (sKey == "exportSplines")
            o.exportSplines = false;
        if (sKey == "exportObjectSpace" || sKey == "exportSplines")
            return true;
        if (sKey == "dwBoneLimit")
        {
            // 0 would write skins without the bone batches the viewer draws them by.
            const bool bTaken = read(COptions::BoneLimitRange(), s_Defaults.dwBoneLimit);
            o.dwBoneLimit = bTaken ? uint32_t(f) : s_Defaults.dwBoneLimit;
            return bTaken;
        }

        std::string sField;
        SVcOpt *pChannel = Channel(o, sKey, sField);
        if (!pChannel)
            return false;
        const SVcOpt &sDefault = *Channel(s_Defaults, sKey, sField);
        int32_t *pn = sField == "eType" ? &pChannel->eType : sField == "nEnable" ? &pChannel->nEnable : nullptr;
        if (!pn)
            return false;
        const bool bType = pn == &pChannel->eType;
        const int32_t nDefault = bType ? sDefault.eType : sDefault.nEnable;
        const bool bTaken = read(bType ? COptions::DataTypeRange() : COptions::ChannelMaskRange(), nDefault);
        *pn = bTaken ? int32_t(f) : nDefault;
        return bTaken;
    }
} // namespace

std::string MayaOutputName(const std::string &sPath)
{
    std::string s = sPath;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string PostExportCommandLine(const std::string &sCommand, const std::string &sArgs, const std::string &sDir)
{
    if (sDir.empty())
        return sCommand + " " + sArgs;
    const char cLast = sDir.back();
    const std::string sSeparator = cLast == '/' || cLast == '\\' ? "" : "/";
    return "\"" + sDir + sSeparator + sCommand + "\" " + sArgs;
}

MayaExportCommand::MayaExportCommand()
    : m_anCornerOrder{0, 1, 2}, m_bSelectionOnly(false), m_pMEK(nullptr), m_pContent(nullptr)
{
}

MayaExportCommand::~MayaExportCommand()
{
    delete m_pMEK;
    delete m_pContent;
}

void *MayaExportCommand::creator()
{
    return new (std::nothrow) MayaExportCommand;
}

MStatus MayaExportCommand::ParseCommandOptions(const MString &sPath, const MString &sOptions, int nMode)
{
    m_bSelectionOnly = nMode == yolgeomek::kExportSelectionMode;
    m_sOptions.exportSplines = false;

    // Each pair is its key up to the first '=' and its value, the rest; a token without '=' is skipped.
    // An option set more than once is named once, in the order of the string; the last value taken applies.
    MStringArray aPairs;
    sOptions.split(' ', aPairs);
    std::vector<std::string> vSet;
    for (unsigned i = 0; i < aPairs.length(); ++i)
    {
        const std::string sPair = aPairs[i].asChar();
        const size_t nEquals = sPair.find('=');
        if (nEquals != std::string::npos &&
            ApplyOption(m_sOptions, sPair.substr(0, nEquals), sPair.substr(nEquals + 1)))
            vSet.push_back(sPair.substr(0, nEquals));
    }
    for (const auto &given : YOLExportRepeatedKeys(vSet))
        ProgressUpdate(0, "Warning: The option %s is set %u times; this last one applies.",
                       YOLTPrintableText(given.first).c_str(), given.second);

    const MString sLower = sPath.toLowerCase();
    const int nDot = sLower.rindex('.');
    if (nDot > 0)
    {
        const MString sExtension = sLower.substring(nDot, int(sLower.length()) - 1);
        m_sOptions.nExportFormat = sExtension == ".cpp" ? 2 : sExtension == ".h" ? 1 : 0;
    }

    memcpy(m_anCornerOrder, YOLTModelCornerOrder(m_sOptions.cS), sizeof(m_anCornerOrder));
    return MS::kSuccess;
}

bool MayaExportCommand::Initialise()
{
    delete m_pMEK;
    delete m_pContent;
    m_pContent = nullptr;
    m_pMEK = new (std::nothrow) CMEK;
    if (m_pMEK)
        m_pContent = new (std::nothrow) SContent;
    if (!m_pContent)
    {
        delete m_pMEK;
        m_pMEK = nullptr;
        ProgressUpdate(0, "Failed to initialise.\n");
        return false;
    }
    m_pMEK->SetPlatform(&m_sPlatform);
    for (float &f : m_pContent->fAmbient)
        f = 1.0f;
    m_SingularWarned.clear();
    m_ShearWarned.clear();
    m_NonUniformWarned.clear();
    m_SkinVertices.clear();
    m_nNodesMet = 0;
    return true;
}

bool MayaExportCommand::Write(const std::string &sOutput)
{
    m_sOptions.WriteConfig(nullptr);
    char szHistory[kHistorySize];
    snprintf(szHistory, sizeof(szHistory), "YOLGeoMEK v1.12 | Maya API v%i | 2.05.25.0755", YOL_MAYA_API_VERSION);
    const std::string sPath = yolwin32::CrtPath(sOutput);
    if (!m_pMEK->Write(sPath.c_str(), m_sOptions, szHistory))
    {
        ProgressUpdate(0, "Failed to write to %s.\n", YOLTPrintableText(sPath).c_str());
        return false;
    }
    return true;
}

void MayaExportCommand::RunPostExportCommand(const MArgList &sArgs, bool bExported)
{
    if (sArgs.length() <= kCommandArgsArgument)
        return;
    const MString sCommand = sArgs.asString(kCommandArgument);
    if (sCommand.length() == 0)
        return;
    if (!bExported)
    {
        ProgressUpdate(0, "%s\n", YOLPluginPostExportNotStarted(sCommand.asChar()).c_str());
        return;
    }
    const std::string sLine = PostExportCommandLine(sCommand.asChar(), sArgs.asString(kCommandArgsArgument).asChar(),
                                                    sArgs.asString(kCommandDirArgument).asChar());
    // Started from its argument vector, never through a shell; its own result is not examined.
    const yolwin32::SProgramStart s = yolwin32::StartProgram(yolwin32::SplitCommandLine(sLine), "", true);
    if (!s.bStarted)
        ProgressUpdate(0, "Warning: the post-export command did not start: %s", s.sError.c_str());
}

bool MayaExportCommand::Export(const std::string &sOutput)
{
    if (!Initialise() || !WalkScene())
        return false;
    // Skin warnings count mesh vertices, not the triangle corners the influence lists follow.
    YOLPluginCheckContent(
        *m_pContent, m_sOptions, [](const CNode &s) { return std::string(s.sName.c_str()); },
        [](const std::string &s) { ProgressUpdate(0, "%s", s.c_str()); },
        [this](const CNode &s, size_t nList)
        {
            const auto it = m_SkinVertices.find(s.nId);
            return it != m_SkinVertices.end() && nList < it->second.size() ? int64_t(it->second[nList])
                                                                           : int64_t(nList);
        });
    if (!m_pMEK->Process(*m_pContent, m_sOptions))
        return false;
    if (sOutput.empty())
    {
        ProgressUpdate(0, "Error: No output file given.\n");
        return false;
    }
    return Write(sOutput);
}

MStatus MayaExportCommand::doIt(const MArgList &sArgs)
{
    m_bSelectionOnly = false;
    if (sArgs.length() < kRequiredArguments)
    {
        ProgressUpdate(0, "Error: Insufficient arguments to complete export.\n");
        return MS::kFailure;
    }
    const MString sPath = sArgs.asString(0);
    ParseCommandOptions(sPath, sArgs.asString(1), sArgs.asString(2).asInt());

    bool bExported = false;
    try
    {
        bExported = Export(MayaOutputName(sPath.asChar()));
    }
    catch (const std::bad_alloc &)
    {
        // Maya goes on: what the export holds goes with this command object, and the model is written whole or
        // not at all.
        // The node being read counts with those read.
        const size_t nNodes = m_pContent ? std::max(m_pContent->vNodes.size(), m_nNodesMet) : 0;
        ProgressUpdate(0, "%s", YOLPluginOutOfMemoryMessage(m_pContent, m_sOptions, nNodes).c_str());
    }
    RunPostExportCommand(sArgs, bExported);
    return bExported ? MS::kSuccess : MS::kFailure;
}
