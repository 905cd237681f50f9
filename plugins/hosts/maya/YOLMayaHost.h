// The host side of the Maya stand-in: what a Maya session keeps for its plug-ins (their translators
// and commands, the option variables, the scene), the record of every call plug-ins make into it, and
// the operations a host performs on plug-ins (create a translator and run its writer, run a command).
// One per process; harnesses and tests drive it, the stand-in's API classes report to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MPxFileTranslator.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "YOLMayaObjectRecord.h"
#include "YOLMayaScene.h"

// A loaded plug-in, as the host sees it.
struct SMayaPluginRecord : SMayaObjectRecord
{
    std::string sName;
    // The texts of the last MFnPlugin made on it.
    std::string sVendor;
    std::string sVersion;
    std::string sRequiredApiVersion;
};

struct SMayaTranslator
{
    std::string sName;
    const SMayaPluginRecord *pOwner = nullptr;
    MCreatorFunction pfnCreator = nullptr;
    std::string sPixmapName;
    std::string sOptionsScript;  // empty: none
    std::string sDefaultOptions; // empty: none
    bool bRequiresFullMel = false;
};

struct SMayaCommand
{
    std::string sName;
    const SMayaPluginRecord *pOwner = nullptr;
    MCreatorFunction pfnCreator = nullptr;
    MCreateSyntaxFunction pfnSyntax = nullptr;
};

// One text handed to MGlobal::executeCommand.
struct SMayaMel
{
    std::string sText;
    bool bDisplay = false;
    bool bUndo = false;
    bool bRun = false; // the stand-in ran it (option-variable statements only)
};

class CMayaHost
{
public:
    static CMayaHost &Get();

    // Forgets registrations, option variables, reserved names, records and the scene. Plug-in records
    // stay, so that handles given out remain valid.
    void Reset();

    // A handle for a plug-in about to be initialised; the host owns the record.
    MObject NewPlugin(const std::string &sName);
    // The plug-in record of a handle, or null.
    static SMayaPluginRecord *Plugin(const MObject &sPlugin);

    // Names the session already uses: a plug-in registering one fails, as with another plug-in's.
    void ReserveTranslatorName(const std::string &sName);
    void ReserveCommandName(const std::string &sName);

    const std::vector<SMayaTranslator> &Translators() const { return m_vTranslators; }
    const std::vector<SMayaCommand> &Commands() const { return m_vCommands; }
    const SMayaTranslator *FindTranslator(const std::string &sName) const;
    const SMayaCommand *FindCommand(const std::string &sName) const;

    // A new translator from its creator, or null (no such translator, or the creator gave none).
    std::unique_ptr<MPxFileTranslator> CreateTranslator(const std::string &sName);
    // What Maya does when the user exports through a translator: a fresh translator, its writer with
    // the file and mode, then the translator is deleted. Fails when the translator cannot be created
    // or has no write method.
    MStatus RunWriter(const std::string &sTranslator, const std::string &sFile, MPxFileTranslator::FileAccessMode eMode,
                      const std::string &sOptions = "");
    // What Maya does for a MEL call of a command: a fresh command object, doIt with the arguments,
    // then the object is deleted (commands of the stand-in are never kept for undo).
    MStatus RunCommand(const std::string &sName, const std::vector<std::string> &vArgs);

    // Option variables as MEL's optionVar keeps them (string values).
    std::map<std::string, std::string> &OptionVars() { return m_OptionVars; }
    const std::map<std::string, std::string> &OptionVars() const { return m_OptionVars; }
    CMayaScene &Scene() { return m_Scene; }

    // Records: calls plug-ins made (one line each), MEL texts, error lines (MStatus::perror).
    const std::vector<std::string> &Calls() const { return m_vCalls; }
    const std::vector<SMayaMel> &Mel() const { return m_vMel; }
    const std::vector<std::string> &Errors() const { return m_vErrors; }
    void ClearRecords();

    // For the stand-in's API classes.
    MStatus AddTranslator(const SMayaTranslator &sTranslator);
    MStatus RemoveTranslator(const SMayaPluginRecord *pOwner, const std::string &sName);
    MStatus AddCommand(const SMayaCommand &sCommand);
    MStatus RemoveCommand(const SMayaPluginRecord *pOwner, const std::string &sName);
    MStatus ExecuteMel(const std::string &sText, bool bDisplay, bool bUndo);
    // A recorded call is work of the plug-in: the next message box is a new one (yolwin32::BreakBoxRow).
    void RecordCall(const std::string &sLine);
    // Writes the line to standard error and records it.
    void ReportError(const std::string &sLine);

    CMayaHost(const CMayaHost &) = delete;
    CMayaHost &operator=(const CMayaHost &) = delete;

private:
    CMayaHost() = default;

    std::vector<std::unique_ptr<SMayaPluginRecord>> m_vPlugins;
    std::vector<SMayaTranslator> m_vTranslators;
    std::vector<SMayaCommand> m_vCommands;
    std::vector<std::string> m_vReservedTranslators;
    std::vector<std::string> m_vReservedCommands;
    std::map<std::string, std::string> m_OptionVars;
    CMayaScene m_Scene;
    std::vector<std::string> m_vCalls;
    std::vector<SMayaMel> m_vMel;
    std::vector<std::string> m_vErrors;
};

// A text as the call record writes it: in double quotes, or null.
std::string MayaQuoted(const char *psz);
