// The back half's function interface: registers, instructions and listings for the front half.
#include "xvu_back_half.h"

#include <exception>
#include <memory>
#include <new>

#include "exception_base.h"
#include "instruction_listing.h"
#include "instruction_parser.h"

// Wraps the back half's C++ objects in plain functions that report failure as -1, null or 1.
// Objects move in one direction: registers are made first, make_xvu_instruction copies and deletes
// them, insert_instruction_in_listing copies and deletes the instruction, and
// destroy_instruction_listing ends the listing. On failure, ownership differs by function: a
// failed make_xvu_instruction leaves the registers with the caller, while a failed insert still
// deletes the instruction.
int find_output_register_num(const char *name)
{
    if (!name)
        return -1;
    try
    {
        return parser.get_output_reg_number(name);
    }
    catch (const std::exception &)
    {
        return -1;
    }
}

xvu_register *make_xvu_register(int8_t type, int32_t number, uint32_t swizzle, int negate, int32_t offset)
{
    return new (std::nothrow) xvu_register(type, number, swizzle, negate != 0, offset);
}

xvu_instruction *make_xvu_instruction(const char *name, xvu_register *dest, xvu_register *src1, xvu_register *src2,
                                      xvu_register *src3)
{
    if (!name)
        return nullptr;
    xvu_instruction *instruction = nullptr;
    try
    {
        // An unknown name leaves before any register is touched, so the caller still owns them
        // all.
        const xvu_instruction_definition *definition = parser.interpret_instruction(name);
        if (!definition)
            return nullptr;
        const auto copy = [](const xvu_register *reg) { return reg ? *reg : xvu_register(); };
        // The instruction holds its registers by value, which is what allows the originals to be
        // deleted below.
        instruction = new xvu_instruction(definition, copy(dest), copy(src1), copy(src2), copy(src3));
    }
    catch (const std::exception &)
    {
        return nullptr;
    }
    // Each register object once, also when the caller passed one twice.
    xvu_register *const registers[] = {dest, src1, src2, src3};
    // Reached only once the instruction exists. With dest and src1 the same pointer, the second is
    // skipped, avoiding a double delete.
    for (int i = 0; i < 4; ++i)
    {
        bool earlier = false;
        for (int j = 0; j < i; ++j)
            earlier = earlier || registers[j] == registers[i];
        if (!earlier)
            delete registers[i];
    }
    return instruction;
}

instruction_listing *make_instruction_listing()
{
    try
    {
        return new instruction_listing();
    }
    catch (const std::exception &)
    {
        return nullptr;
    }
}

void destroy_instruction_listing(instruction_listing *listing)
{
    delete listing;
}

int insert_instruction_in_listing(xvu_instruction *instruction, instruction_listing *listing)
{
    if (!instruction)
        return 1;
    // Taking ownership before the listing is tested makes the null-listing return delete the
    // instruction too.
    const std::unique_ptr<xvu_instruction> owned(instruction);
    if (!listing)
        return 1;
    try
    {
        listing->add_instruction(*owned);
        return 0;
    }
    catch (const std::exception &)
    {
        return 1;
    }
}

int start_section_in_listing(int section, int repetitions, instruction_listing *listing)
{
    if (!listing)
        return 1;
    try
    {
        listing->start_section(section, repetitions);
        return 0;
    }
    catch (const exception_base &)
    {
        return 1;
    }
    catch (const std::exception &)
    {
        return 1;
    }
}

int end_section_in_listing(int section, instruction_listing *listing)
{
    if (!listing)
        return 1;
    try
    {
        listing->end_section(section);
        return 0;
    }
    catch (const exception_base &)
    {
        return 1;
    }
}
