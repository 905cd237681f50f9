// One message of the viewer's task list and its kind.
#pragma once

#include "ShaderTabPage.h"
#include "TaskListType.h"

#include <fx.h>

struct TaskListItem
{
    FXString sText;        // the message as it came (for parsed logs the whole log line); goes to the transcript
    FXString sDescription; // the message less the prefixes a parser removed; the Description column
    FXString sFile;        // full path of the file concerned; empty for plain messages
    int nLine = -1;        // line in that file, -1 for none
    CShaderTabPage::eTypes eTabType = CShaderTabPage::eText; // the editor's type when the file is opened
    TaskListType::EType eKind = TaskListType::eError;
};
