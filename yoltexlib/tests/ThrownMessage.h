// Test helper: the message of the library exception a call throws.
#pragma once

#include <string>

#include "YOLException.h"

namespace testutil
{

    // Runs f and returns the message of the YOLException it throws ("" when none).
    template<typename F>
    std::string thrownMessage(F &&f)
    {
        try
        {
            f();
        }
        catch (const yoltexlib::YOLException &e)
        {
            return e.what();
        }
        return "";
    }

} // namespace testutil
