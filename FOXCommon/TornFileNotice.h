// ReportTornFile: a GUI program's word on a file it opens that a save which ended early left torn.
#pragma once

#include <fx.h>

// Where the file at sPath is torn as a save of this user that ended in the middle of a rewrite in place left it
// (YOLTTornFileNotice), shows the warning box "Torn file" through the message reporter over pOwner (null: the
// application's), naming where its old bytes are and how to put them back. Changes nothing: the user may go on with
// the file. True when it told.
bool ReportTornFile(FXApp *pApp, FXWindow *pOwner, const FXString &sPath);
