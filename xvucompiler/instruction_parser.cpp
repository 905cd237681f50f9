// Name tables of the native instruction set and the writer of its assembly text.
#include "instruction_parser.h"

#include <cassert>
#include <sstream>

#include "exception_base.h"

// Turns native instructions into assembly text and resolves names through two maps, which the
// global parser fills from the static tables. write_instruction hands its operands to
// write_register, which uses write_swizzle for the register's own suffix and for the index inside
// a relative constant; instruction_text sends the same path into a string. The instruction map
// points into the definition table, so that table must outlive the parser. The section and version
// writers work from the text constants alone.
const char *const xvu_version_prefix = "vs";
const char *const this_xvu_version = "1.1";
const char *const address_register = "a0";
const char *const directive_section = "section";
const char *const subdirective_section_start = "start";
const char *const subdirective_section_reps = "reps";
const char *const subdirective_section_end = "end";

// Both tables consist of constants and are initialised before any constructor runs, so they are
// ready here. The initialisers of globals in other source files have no such guarantee about
// parser itself.
const instruction_parser parser(instruction_defs, num_instruction_defs, output_register_definitions,
                                num_output_registers);

instruction_parser::instruction_parser(const xvu_instruction_definition *definitions, int num_definitions,
                                       const char *const *output_names_, int num_outputs_)
    : output_names(output_names_), num_outputs(num_outputs_)
{
    // emplace keeps the first row if a name occurs twice.
    for (int i = 0; i < num_definitions; ++i)
        instruction_table.emplace(definitions[i].name, &definitions[i]);
    for (int i = 0; i < num_outputs; ++i)
        output_table.emplace(output_names[i], i);
    // Must follow the loop that fills instruction_table, because the row is looked up there.
    nop_definition = interpret_instruction("nop");
    assert(nop_definition != nullptr);
}

const xvu_instruction_definition *instruction_parser::interpret_instruction(const std::string &name) const
{
    const auto found = instruction_table.find(name);
    return found == instruction_table.end() ? nullptr : found->second;
}

// An unknown name and nop both give 0, so the result cannot tell them apart; interpret_instruction
// can.
int instruction_parser::get_instruction_latency(const std::string &name) const
{
    const xvu_instruction_definition *definition = interpret_instruction(name);
    return definition ? definition->latency : 0;
}

int instruction_parser::get_output_reg_number(const std::string &name) const
{
    const auto found = output_table.find(name);
    return found == output_table.end() ? -1 : found->second;
}

const char *instruction_parser::get_output_reg_name(int number) const
{
    return number >= 0 && number < num_outputs ? output_names[number] : nullptr;
}

xvu_instruction instruction_parser::make_nop() const
{
    return xvu_instruction(nop_definition, xvu_register());
}

// Produces text such as "add r1,v0,c4", and "nop " with its trailing space. Operands are checked
// only when reached, so a bad source throws after the name and the earlier operands are already in
// the stream.
void instruction_parser::write_instruction(std::ostream &stream, const xvu_instruction &instruction) const
{
    stream << instruction.get_instruction_def()->name << ' ';
    if (instruction.get_instruction_def() != nop_definition)
        write_register(stream, instruction.get_dest());
    for (int k = 0; k < instruction.num_sources(); ++k)
    {
        stream << ',';
        write_register(stream, instruction.get_src(k));
    }
}

void instruction_parser::write_register(std::ostream &stream, const xvu_register &reg) const
{
    // Check the kind first, so that a failing operand writes nothing.
    if (reg.get_type() < register_constant || reg.get_type() > register_relative_constant)
        throw invalid_register("invalid register type");
    if (reg.is_negated())
        stream << '-';
    switch (reg.get_type())
    {
        case register_constant: stream << 'c' << reg.get_num(); break;
        case register_temporary: stream << 'r' << reg.get_num(); break;
        case register_input: stream << 'v' << reg.get_num(); break;
        case register_address: stream << address_register; break;
        case register_output:
            // The null test is needed because a null character pointer must not be streamed.
            if (const char *name = get_output_reg_name(reg.get_num()))
                stream << name;
            break;
        case register_relative_constant:
            stream << "c[" << address_register;
            // The word 1 has x as its single component, so this writes ".x".
            write_swizzle(stream, 1);
            // Offset 5 gives c[a0.x+5]; offset 0 is left out and gives c[a0.x].
            if (reg.get_offset() != 0)
                stream << '+' << reg.get_offset();
            stream << ']';
            break;
    }
    write_swizzle(stream, reg.get_swizzle());
}

void instruction_parser::write_swizzle(std::ostream &stream, uint32_t swizzle) const
{
    if (swizzle == identity_swizzle)
        return;
    stream << '.';
    for (int i = 0; i < swizzle_components; ++i)
    {
        switch (swizzle_byte(swizzle, i))
        {
            case 1: stream << 'x'; break;
            case 2: stream << 'y'; break;
            case 4: stream << 'z'; break;
            case 8: stream << 'w'; break;
            // An empty byte writes no letter, whereas stuff_swizzle repeats the previous code for
            // it; ".xy" and ".xyyy" therefore differ as text but encode alike.
            default: break;
        }
    }
}

void instruction_parser::write_section_start(std::ostream &stream, int section, int repetitions) const
{
    stream << directive_section << ' ' << section << ' ';
    // Repetitions 4 for section 2 gives "section 2 reps 4"; with 0 no count is written.
    if (repetitions == 0)
        stream << subdirective_section_start;
    else
        stream << subdirective_section_reps << ' ' << repetitions;
    stream << '\n';
}

void instruction_parser::write_section_end(std::ostream &stream, int section) const
{
    stream << directive_section << ' ' << section << ' ' << subdirective_section_end << '\n';
}

void instruction_parser::write_version_number(std::ostream &stream) const
{
    // The dot between prefix and version is added here; neither constant contains it.
    stream << xvu_version_prefix << '.' << this_xvu_version << "\n\n";
}

// If an operand throws, the partial text is lost with the local stream and the caller gets only
// the exception.
std::string instruction_parser::instruction_text(const xvu_instruction &instruction) const
{
    std::ostringstream text;
    write_instruction(text, instruction);
    return text.str();
}
