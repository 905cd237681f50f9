// How a preference page shows a program of the suite as its lookup (FindSuiteProgram) found it.
#pragma once

#include <fx.h>

// The text before the field of a program that no lookup found.
extern const char *const kProgramNotFound; // "not found"

// The field shows sFound and the label before it is emptied and hidden; when nothing was found (sFound empty),
// the field shows sStored, the path in the settings, and the label reads kProgramNotFound. The field's text is what
// the page commits, so a found program becomes the setting on OK. Changes no setting; GUI thread only.
void ShowFoundProgram(const FXString &sFound, const FXString &sStored, FXTextField *pField, FXLabel *pLabel);
