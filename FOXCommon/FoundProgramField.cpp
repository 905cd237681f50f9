// A program's field on a preference page: the program found, or the stored path marked "not found".
#include "FoundProgramField.h"

const char *const kProgramNotFound = "not found";

void ShowFoundProgram(const FXString &sFound, const FXString &sStored, FXTextField *pField, FXLabel *pLabel)
{
    // The label goes before the field, so the mark is in view however long the path is.
    pField->setText(sFound.empty() ? sStored : sFound);
    pLabel->setText(sFound.empty() ? kProgramNotFound : "");
    if (sFound.empty())
        pLabel->show();
    else
        pLabel->hide();
}
