// The host side of the Maya stand-in.
#include "YOLMayaHost.h"

#include <algorithm>
#include <cstdio>

#include <maya/MArgList.h>
#include <maya/MFileObject.h>

#include "YOLMelReader.h"
#include "YOLWin32Host.h"

namespace
{
    bool Contains(const std::vector<std::string> &v, const std::string &s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    // Returns the first match; the Add methods refuse a name already in the list, so there is at
    // most one.
    template<typename T>
    typename std::vector<T>::const_iterator FindNamed(const std::vector<T> &v, const std::string &sName)
    {
        return std::find_if(v.begin(), v.end(), [&](const T &s) { return s.sName == sName; });
    }

    // An unknown name and a foreign owner give the same failure, and the entry stays in place.
    template<typename T>
    MStatus RemoveNamed(std::vector<T> &v, const SMayaPluginRecord *pOwner, const std::string &sName)
    {
        const auto it = FindNamed(v, sName);
        if (it == v.end() || it->pOwner != pOwner)
            return MS::kFailure;
        v.erase(it);
        return MS::kSuccess;
    }

    // A quoted word is data and never a flag, even if its text reads like one.
    bool IsWord(const SMelWord &s, const char *pszLong, const char *pszShort)
    {
        return !s.bString && (s.sText == pszLong || s.sText == pszShort);
    }

    // Applies an option-variable statement; false for any other statement.
    bool ApplyOptionVar(const SMelStatement &s, std::map<std::string, std::string> &OptionVars)
    {
        if (s.empty() || s[0].bString || s[0].sText != "optionVar")
            return false;
        // The count includes the command itself: optionVar -sv "a" "b" has four words and sets a
        // to b. Statements with more flags or values do not match.
        if (s.size() == 4 && IsWord(s[1], "-stringValue", "-sv"))
        {
            OptionVars[s[2].sText] = s[3].sText;
            return true;
        }
        if (s.size() == 3 && IsWord(s[1], "-remove", "-rm"))
        {
            // Removing a variable that is not set still counts as handled.
            OptionVars.erase(s[2].sText);
            return true;
        }
        return false;
    }

    // Tries the statement on a throwaway map, so that the test and the real run share the same
    // rules while the host's variables stay untouched.
    bool IsOptionVarStatement(const SMelStatement &s)
    {
        std::map<std::string, std::string> scratch;
        return ApplyOptionVar(s, scratch);
    }
} // namespace

// Null is written without quotes, which sets it apart from an empty string. Quotes inside the text
// are not escaped.
std::string MayaQuoted(const char *psz)
{
    return psz ? "\"" + std::string(psz) + "\"" : "null";
}

CMayaHost &CMayaHost::Get()
{
    static CMayaHost s_Host;
    return s_Host;
}

// Plug-in records are kept, because handles given out by NewPlugin point straight at them.
void CMayaHost::Reset()
{
    m_vTranslators.clear();
    m_vCommands.clear();
    m_vReservedTranslators.clear();
    m_vReservedCommands.clear();
    m_OptionVars.clear();
    m_Scene.Clear();
    ClearRecords();
}

void CMayaHost::RecordCall(const std::string &sLine)
{
    yolwin32::BreakBoxRow();
    m_vCalls.push_back(sLine);
}

void CMayaHost::ClearRecords()
{
    m_vCalls.clear();
    m_vMel.clear();
    m_vErrors.clear();
}

MObject CMayaHost::NewPlugin(const std::string &sName)
{
    // Each record is allocated on its own, so its address holds when the vector grows; handles and
    // the pOwner pointers depend on that.
    m_vPlugins.push_back(std::make_unique<SMayaPluginRecord>());
    m_vPlugins.back()->sName = sName;
    return MObject(m_vPlugins.back().get());
}

// Gives null for a handle that refers to some other kind of record, so callers must check.
SMayaPluginRecord *CMayaHost::Plugin(const MObject &sPlugin)
{
    return dynamic_cast<SMayaPluginRecord *>(sPlugin.record());
}

// Makes a later AddTranslator fail for this name although FindTranslator finds nothing under it; a
// translator already registered is not affected.
void CMayaHost::ReserveTranslatorName(const std::string &sName)
{
    m_vReservedTranslators.push_back(sName);
}

void CMayaHost::ReserveCommandName(const std::string &sName)
{
    m_vReservedCommands.push_back(sName);
}

// The pointer leads into the vector, so it must not be kept across a registration, a removal or a
// Reset.
const SMayaTranslator *CMayaHost::FindTranslator(const std::string &sName) const
{
    const auto it = FindNamed(m_vTranslators, sName);
    return it == m_vTranslators.end() ? nullptr : &*it;
}

const SMayaCommand *CMayaHost::FindCommand(const std::string &sName) const
{
    const auto it = FindNamed(m_vCommands, sName);
    return it == m_vCommands.end() ? nullptr : &*it;
}

// The owner, the creator and the name are required, and the name must be neither registered nor
// reserved. Nothing is changed on failure.
MStatus CMayaHost::AddTranslator(const SMayaTranslator &sTranslator)
{
    if (!sTranslator.pOwner || !sTranslator.pfnCreator || sTranslator.sName.empty() ||
        FindTranslator(sTranslator.sName) || Contains(m_vReservedTranslators, sTranslator.sName))
        return MS::kFailure;
    m_vTranslators.push_back(sTranslator);
    return MS::kSuccess;
}

MStatus CMayaHost::RemoveTranslator(const SMayaPluginRecord *pOwner, const std::string &sName)
{
    return RemoveNamed(m_vTranslators, pOwner, sName);
}

MStatus CMayaHost::AddCommand(const SMayaCommand &sCommand)
{
    if (!sCommand.pOwner || !sCommand.pfnCreator || sCommand.sName.empty() || FindCommand(sCommand.sName) ||
        Contains(m_vReservedCommands, sCommand.sName))
        return MS::kFailure;
    m_vCommands.push_back(sCommand);
    return MS::kSuccess;
}

MStatus CMayaHost::RemoveCommand(const SMayaPluginRecord *pOwner, const std::string &sName)
{
    return RemoveNamed(m_vCommands, pOwner, sName);
}

// The cast is unchecked, so the registered creator must really return an MPxFileTranslator. The
// caller owns the new object; an unknown name gives null.
std::unique_ptr<MPxFileTranslator> CMayaHost::CreateTranslator(const std::string &sName)
{
    const SMayaTranslator *p = FindTranslator(sName);
    return std::unique_ptr<MPxFileTranslator>(p ? static_cast<MPxFileTranslator *>(p->pfnCreator()) : nullptr);
}

// Each run gets its own translator, which is destroyed on return, so no state passes from one
// export to the next through the object.
MStatus CMayaHost::RunWriter(const std::string &sTranslator, const std::string &sFile,
                             MPxFileTranslator::FileAccessMode eMode, const std::string &sOptions)
{
    std::unique_ptr<MPxFileTranslator> p = CreateTranslator(sTranslator);
    if (!p || !p->haveWriteMethod())
        return MS::kFailure;
    MFileObject sFileObject;
    sFileObject.setRawFullName(sFile);
    return p->writer(sFileObject, sOptions, eMode);
}

// Builds a fresh command, calls doIt on it and destroys it; undoIt and redoIt play no part here.
MStatus CMayaHost::RunCommand(const std::string &sName, const std::vector<std::string> &vArgs)
{
    const SMayaCommand *p = FindCommand(sName);
    if (!p)
        return MS::kFailure;
    std::unique_ptr<MPxCommand> pCommand(static_cast<MPxCommand *>(p->pfnCreator()));
    if (!pCommand)
        return MS::kFailure;
    MArgList sArgs;
    for (const std::string &s : vArgs)
        sArgs.addArg(s);
    return pCommand->doIt(sArgs);
}

// Returns success for any text; whether it was run is told only by bRun in the stored entry and by
// the end of the call line.
MStatus CMayaHost::ExecuteMel(const std::string &sText, bool bDisplay, bool bUndo)
{
    SMayaMel sMel;
    sMel.sText = sText;
    sMel.bDisplay = bDisplay;
    sMel.bUndo = bUndo;

    // Option-variable statements are run; a text of anything else is a script the stand-in cannot run.
    std::vector<SMelStatement> vStatements;
    std::string sError;
    const bool bFlat = ReadMelStatements(sText, vStatements, sError);
    // All or nothing: one statement of another kind keeps the whole text from running, so
    // variables are never set halfway. The test for empty is needed because all_of is true for an
    // empty list.
    sMel.bRun =
        bFlat && !vStatements.empty() && std::all_of(vStatements.begin(), vStatements.end(), IsOptionVarStatement);
    if (sMel.bRun)
        for (const SMelStatement &s : vStatements)
            ApplyOptionVar(s, m_OptionVars);
    // The full text is kept here, while the call line below gives only its size in bytes.
    m_vMel.push_back(sMel);
    RecordCall(std::string("executeCommand(") + std::to_string(sText.size()) + " bytes, " +
               (bDisplay ? "true" : "false") + ", " + (bUndo ? "true" : "false") + ")" +
               (sMel.bRun ? " run" : " recorded"));
    return MS::kSuccess;
}

void CMayaHost::ReportError(const std::string &sLine)
{
    m_vErrors.push_back(sLine);
    fprintf(stderr, "%s\n", sLine.c_str());
    // Flushed at once so that the line is out even if the process ends abruptly afterwards.
    fflush(stderr);
}
