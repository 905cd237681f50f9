// Test fixture: runs the scheduler on an assembled listing, keeps the scheduled listing, the timing log and the total.
#pragma once

#include <sstream>
#include <string>

#include "XvuAssembly.h"
#include "dependency_graph.h"

namespace xvu_test
{
    struct scheduled_program
    {
        instruction_listing output;
        std::string log;
        int total_cycles = 0;

        std::string text() const { return listing_text(output); }
    };

    inline scheduled_program schedule(const instruction_listing &input, bool optimise, bool with_log = true)
    {
        scheduled_program result;
        std::ostringstream log;
        dependency_graph graph(input, optimise, with_log ? &log : nullptr);
        result.total_cycles = graph.schedule_instructions(result.output);
        result.log = log.str();
        return result;
    }

    inline scheduled_program schedule(const std::string &text, bool optimise, bool with_log = true)
    {
        return schedule(assemble_listing(text), optimise, with_log);
    }
}
