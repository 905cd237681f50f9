// What a save of a document tab asks or refuses before the file is written, the same in the shader editor
// program and the viewer's editor page.
#pragma once

#include <fx.h>

class CShaderEditor;
class CShaderTabPage;

// True when pTab may be written to sPath; false after a message or a No, nothing written. With bChosen (a name
// from the save dialog): a target that is not a regular file is refused (an error box with sErrorCaption), so
// is a file open in another tab (the box names that tab), and an existing file other than the tab's own is
// replaced only after "File Save" / "File exists. Overwrite?". Saving over the tab's own file that another
// program changed since the tab read or wrote it asks "<file> has changed on disk since it was opened.
// Overwrite it?". A target that a save which ended early left torn (YOLTTornFileNotice), whose save would remove the
// copy of its old bytes, is written only after the question "Torn file": that notice and whether to save now and
// remove the copy; No leaves the file and the copy as they are.
bool MaySaveShaderTab(FXApp *pApp, const CShaderEditor &editor, const CShaderTabPage &tab, const FXString &sPath,
                      bool bChosen, const FXString &sErrorCaption);
