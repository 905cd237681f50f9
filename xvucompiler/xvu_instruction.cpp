// Native XVU instruction.
#include "xvu_instruction.h"

#include <cstring>

bool xvu_instruction::is_nop() const
{
    return std::strcmp(def->name, "nop") == 0;
}
