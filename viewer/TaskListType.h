// The kind of a task-list message: errors and warnings are shown with "error: " and "warning: " before their
// text, plain messages and information lines (section headings such as "--- Loading Effects ---") without.
#pragma once

namespace TaskListType
{
    enum EType
    {
        eError = 0,
        eWarning = 1,
        eMessage = 2,    // a plain message, such as the outcome of an effect's compilation
        eInformation = 3 // a section heading
    };
}
