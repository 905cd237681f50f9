// MFnPlugin of the Maya stand-in: what a plug-in registers with the host, and the exports every
// plug-in defines.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MFnPlugin
{
public:
    // Works on the plug-in the host handed to initializePlugin or uninitializePlugin.
    MFnPlugin(MObject &sPlugin, const char *pszVendor = "Unknown", const char *pszVersion = "Unknown",
              const char *pszRequiredApiVersion = "Any", MStatus *pStatus = nullptr);

    // Fails when a translator of that name is registered already. Null texts are "none".
    MStatus registerFileTranslator(const MString &sName, const char *pszPixmapName, MCreatorFunction pfnCreator,
                                   const char *pszOptionsScriptName = nullptr,
                                   const char *pszDefaultOptionsString = nullptr, bool bRequiresFullMel = false);
    // Fails unless this plug-in registered the translator.
    MStatus deregisterFileTranslator(const MString &sName);
    // Fails when a command of that name exists already.
    MStatus registerCommand(const MString &sName, MCreatorFunction pfnCreator,
                            MCreateSyntaxFunction pfnSyntax = nullptr);
    // Fails unless this plug-in registered the command.
    MStatus deregisterCommand(const MString &sName);

private:
    MObject m_sPlugin;
};

extern "C"
{
    // Called by the host after loading the plug-in, and before unloading it.
    YOL_MAYA_EXPORT MStatus initializePlugin(MObject sPlugin);
    YOL_MAYA_EXPORT MStatus uninitializePlugin(MObject sPlugin);
    // The Maya API version the plug-in was built for, as text.
    YOL_MAYA_EXPORT extern const char MApiVersion[];
}
