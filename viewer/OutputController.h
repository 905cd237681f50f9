// The viewer's sink for task-list lines and status texts, and the process-wide sink that drops them.
#pragma once

#include "TaskListType.h"

#include <fx.h>

// Implemented by the application shell (the main window's task list and status line, the object viewers).
// Document types are values of the shader editor's CShaderTabPage::eTypes, passed as int.
class COutputController
{
public:
    virtual ~COutputController() = default;

    // Splits a compiler's or the effect-file reader's text into task-list lines of the file.
    virtual void TaskListAddItemParseGOBOString(FX::FXString sText, FX::FXString sFile, int nDocType) = 0;
    // The same for logs whose lines start with the file name.
    virtual void TaskListAddItemParseMSFXString(FX::FXString sText, FX::FXString sFile, int nDocType) = 0;
    virtual void TaskListAddItem(FX::FXString sText, TaskListType::EType eKind) = 0;
    // A line about a file; nLine is -1 when it names no line of the file.
    virtual void TaskListAddItem(FX::FXString sText, FX::FXString sFile, int nDocType, int nLine,
                                 TaskListType::EType eKind) = 0;
    virtual void TaskListClearAllItems() = 0;
    virtual void StatusSet(FX::FXString sText) = 0;
    // "Loading Effects ... "
    virtual void StatusLoadingEffects() = 0;
    // "Loading Effects ... " and the file, made absolute.
    virtual void StatusLoadingEffectsFile(FX::FXString sFile) = 0;
    // "Ready."
    virtual void StatusReady() = 0;
};

// Drops every line and status text; the built-in default effects report to it.
class COutputControllerNull : public COutputController
{
public:
    // The one instance, made at the first call and kept until the program ends.
    static COutputController *Instance();

    void TaskListAddItemParseGOBOString(FX::FXString, FX::FXString, int) override {}
    void TaskListAddItemParseMSFXString(FX::FXString, FX::FXString, int) override {}
    void TaskListAddItem(FX::FXString, TaskListType::EType) override {}
    void TaskListAddItem(FX::FXString, FX::FXString, int, int, TaskListType::EType) override {}
    void TaskListClearAllItems() override {}
    void StatusSet(FX::FXString) override {}
    void StatusLoadingEffects() override {}
    void StatusLoadingEffectsFile(FX::FXString) override {}
    void StatusReady() override {}
};
