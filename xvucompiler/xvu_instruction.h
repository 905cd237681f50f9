// One native XVU instruction: its row of instruction_defs, a destination and up to three sources.
#pragma once

#include <cassert>

#include "instruction_defs.h"
#include "xvu_register.h"

constexpr int max_instruction_sources = 3;

// A plain value. Only the first get_instruction_def()->num_sources sources are meaningful; the
// others are default registers. The definition is never null and never owned.
class xvu_instruction
{
public:
    xvu_instruction(const xvu_instruction_definition *definition, const xvu_register &dest,
                    const xvu_register &src1 = xvu_register(), const xvu_register &src2 = xvu_register(),
                    const xvu_register &src3 = xvu_register())
        : def(definition), destination(dest), sources{src1, src2, src3}
    {
        assert(definition != nullptr);
    }

    const xvu_instruction_definition *get_instruction_def() const { return def; }
    const xvu_register &get_dest() const { return destination; }
    const xvu_register &get_src1() const { return sources[0]; }
    const xvu_register &get_src2() const { return sources[1]; }
    const xvu_register &get_src3() const { return sources[2]; }
    // Source k, 0 to 2.
    const xvu_register &get_src(int k) const
    {
        assert(k >= 0 && k < max_instruction_sources);
        return sources[k];
    }
    int num_sources() const { return def->num_sources; }

    bool is_nop() const;

private:
    const xvu_instruction_definition *def;
    xvu_register destination;
    xvu_register sources[max_instruction_sources];
};
