// A test scope in which FindSuiteProgram looks only at the two paths it is given and at the places named here
// (none by default), not beside the test program, in the build tree or on PATH.
#pragma once

#include "PathUtilsDetail.h"

namespace fox_test
{
    class CSuiteProgramPlaces
    {
    public:
        explicit CSuiteProgramPlaces(const PathUtilsDetail::SProgramPlaces &places = {})
        {
            PathUtilsDetail::SetProgramPlaces(&places);
        }
        ~CSuiteProgramPlaces() { PathUtilsDetail::SetProgramPlaces(nullptr); }
        CSuiteProgramPlaces(const CSuiteProgramPlaces &) = delete;
        CSuiteProgramPlaces &operator=(const CSuiteProgramPlaces &) = delete;
    };
}
