// OptionsDialogScript: the MEL that builds and shows the exporter's options window "YOL_Window".
#pragma once

// The script, run by the translator's writer after the option variables MEKFile, MEKBuild, MEKVersion,
// MEKMode and D3DPresent are set. Its Ok button stores MEKOptions, MEKCommand, MEKArgs and MEKDir and
// passes the six values to YOLGeoMEK_Execute as arguments; no value is pasted into MEL text.
const char *OptionsDialogScript();
