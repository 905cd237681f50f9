// Where an exporter plug-in says that one of its saves waits for another save of the same file to end. Each plug-in
// module holds a copy of the tools library of its own, so a notice its host sets never reaches the plug-in's saves:
// the plug-in sets its own, to the channel its user reads.
#pragma once

// The plug-in's channel: told the notice's words (YOLTSaveWaitText, "Waiting for another save of <path> to end ...")
// once per save that waits, on the saving thread (the host's), right before the save waits, and the warnings of its
// saves as they come (YOLTSetSaveWarning); null: nobody is told, the default. It holds for every save of this module until it is set again. A notice that cannot be told for want of
// memory is left out: the save goes on either way.
using FnPluginSay = void (*)(const char *pszText);
void YOLPluginSetSaveWaitNotice(FnPluginSay pfnSay);
