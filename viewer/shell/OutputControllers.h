// The viewer's two writing output controllers: the main window's (task list and status line) and the object
// viewers' (fixed status texts only).
#pragma once

#include "OutputController.h"

class CTovanAppController;

// Messages go to the controller's task list, status texts to the main window's status line. The controller is
// not owned; it creates and deletes this object.
class COutputControllerImpl : public COutputController
{
public:
    explicit COutputControllerImpl(CTovanAppController *pController) : m_pController(pController) {}

    void TaskListAddItemParseGOBOString(FXString sText, FXString sFile, int nDocType) override;
    void TaskListAddItemParseMSFXString(FXString sText, FXString sFile, int nDocType) override;
    void TaskListAddItem(FXString sText, TaskListType::EType eKind) override;
    void TaskListAddItem(FXString sText, FXString sFile, int nDocType, int nLine, TaskListType::EType eKind) override;
    void TaskListClearAllItems() override;
    void StatusSet(FXString sText) override;
    // "Loading Effects ... "
    void StatusLoadingEffects() override;
    // "Loading Effects ... " and the file, the working folder and "/" before a relative name.
    void StatusLoadingEffectsFile(FXString sFile) override;
    // "Ready."
    void StatusReady() override;

private:
    CTovanAppController *m_pController;
};

// Drops messages; shows "Loading Object Viewer." while effects load and "Ready." in the main status line.
class COutputControllerObjectViewer : public COutputController
{
public:
    // The one instance, made at the first call with that call's controller (later arguments are ignored while
    // that controller lives); it lives until the program ends.
    static COutputController *Instance(CTovanAppController *pController);
    // Called by a controller that ends: the instance writes nothing until the next Instance call binds it again.
    static void Forget(CTovanAppController *pController);

    void TaskListAddItemParseGOBOString(FXString, FXString, int) override {}
    void TaskListAddItemParseMSFXString(FXString, FXString, int) override {}
    void TaskListAddItem(FXString, TaskListType::EType) override {}
    void TaskListAddItem(FXString, FXString, int, int, TaskListType::EType) override {}
    void TaskListClearAllItems() override {}
    void StatusSet(FXString) override {}
    void StatusLoadingEffects() override;
    void StatusLoadingEffectsFile(FXString) override;
    void StatusReady() override;

private:
    explicit COutputControllerObjectViewer(CTovanAppController *pController) : m_pController(pController) {}

    CTovanAppController *m_pController;
};
