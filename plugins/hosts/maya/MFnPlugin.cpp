// MFnPlugin of the Maya stand-in: registrations go to the host, and every call is recorded.
#include <maya/MFnPlugin.h>

#include "YOLMayaHost.h"

namespace
{
    // Turns a status into the tail of a call record, such as " = kSuccess" or " = kFailure".
    std::string Result(const MStatus &s)
    {
        return std::string(" = ") + s.errorString().asChar();
    }
} // namespace

// The object is built even when the handle is no plug-in record, so only pStatus tells the caller.
// Registrations made through such an object are then refused, because the host takes no entry
// without an owner.
MFnPlugin::MFnPlugin(MObject &sPlugin, const char *pszVendor, const char *pszVersion, const char *pszRequiredApiVersion,
                     MStatus *pStatus)
    : m_sPlugin(sPlugin)
{
    CMayaHost &host = CMayaHost::Get();
    // Recorded before the handle is looked up, so a construction that fails still leaves its line.
    host.RecordCall("MFnPlugin(" + MayaQuoted(pszVendor) + ", " + MayaQuoted(pszVersion) + ", " +
                    MayaQuoted(pszRequiredApiVersion) + ")");
    SMayaPluginRecord *pRecord = CMayaHost::Plugin(sPlugin);
    if (pRecord)
    {
        // A std::string must not be built from a null pointer, so null is stored as empty here.
        // The call record above keeps the difference, as MayaQuoted writes null without quotes.
        pRecord->sVendor = pszVendor ? pszVendor : "";
        pRecord->sVersion = pszVersion ? pszVersion : "";
        pRecord->sRequiredApiVersion = pszRequiredApiVersion ? pszRequiredApiVersion : "";
    }
    if (pStatus)
        *pStatus = pRecord ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnPlugin::registerFileTranslator(const MString &sName, const char *pszPixmapName, MCreatorFunction pfnCreator,
                                          const char *pszOptionsScriptName, const char *pszDefaultOptionsString,
                                          bool bRequiresFullMel)
{
    CMayaHost &host = CMayaHost::Get();
    SMayaTranslator s;
    s.sName = sName.asChar();
    // The owner pointer is what RemoveTranslator compares later, so a translator can be removed
    // only through the plug-in that registered it.
    s.pOwner = CMayaHost::Plugin(m_sPlugin);
    s.pfnCreator = pfnCreator;
    s.sPixmapName = pszPixmapName ? pszPixmapName : "";
    s.sOptionsScript = pszOptionsScriptName ? pszOptionsScriptName : "";
    s.sDefaultOptions = pszDefaultOptionsString ? pszDefaultOptionsString : "";
    s.bRequiresFullMel = bRequiresFullMel;
    // The host decides first and the line is written afterwards, so that the record can end with
    // the outcome; refused registrations are recorded too.
    const MStatus sStatus = host.AddTranslator(s);
    host.RecordCall("registerFileTranslator(" + MayaQuoted(sName.asChar()) + ", " + MayaQuoted(pszPixmapName) + ", " +
                    (pfnCreator ? "creator" : "null") + ", " + MayaQuoted(pszOptionsScriptName) + ", " +
                    MayaQuoted(pszDefaultOptionsString) + ", " + (bRequiresFullMel ? "true" : "false") + ")" +
                    Result(sStatus));
    return sStatus;
}

MStatus MFnPlugin::deregisterFileTranslator(const MString &sName)
{
    CMayaHost &host = CMayaHost::Get();
    // Fails alike for an unknown name, for a name owned by another plug-in and for a handle that
    // is no plug-in record.
    const MStatus sStatus = host.RemoveTranslator(CMayaHost::Plugin(m_sPlugin), sName.asChar());
    host.RecordCall("deregisterFileTranslator(" + MayaQuoted(sName.asChar()) + ")" + Result(sStatus));
    return sStatus;
}

MStatus MFnPlugin::registerCommand(const MString &sName, MCreatorFunction pfnCreator, MCreateSyntaxFunction pfnSyntax)
{
    CMayaHost &host = CMayaHost::Get();
    SMayaCommand s;
    s.sName = sName.asChar();
    s.pOwner = CMayaHost::Plugin(m_sPlugin);
    s.pfnCreator = pfnCreator;
    // May be null: AddCommand insists on a creator but does not look at the syntax function.
    s.pfnSyntax = pfnSyntax;
    const MStatus sStatus = host.AddCommand(s);
    host.RecordCall("registerCommand(" + MayaQuoted(sName.asChar()) + ", " + (pfnCreator ? "creator" : "null") + ", " +
                    (pfnSyntax ? "syntax" : "null") + ")" + Result(sStatus));
    return sStatus;
}

MStatus MFnPlugin::deregisterCommand(const MString &sName)
{
    CMayaHost &host = CMayaHost::Get();
    const MStatus sStatus = host.RemoveCommand(CMayaHost::Plugin(m_sPlugin), sName.asChar());
    host.RecordCall("deregisterCommand(" + MayaQuoted(sName.asChar()) + ")" + Result(sStatus));
    return sStatus;
}
