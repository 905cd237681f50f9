// Section operations of the instruction listing.
#include "instruction_listing.h"

#include "exception_base.h"

// Cuts one run of instructions into sections by means of two parallel vectors, the starts and the
// repetitions, which must grow together. No end is stored: it is derived from the next start or
// from the instruction count, so appending instructions lengthens the last section and starting
// another closes it. The constructor creates section 0, so index 0 exists in both vectors from the
// beginning.
instruction_listing::instruction_listing() : section_starts{0}, section_repetitions{1}
{
}

void instruction_listing::start_section(int section, int repetitions)
{
    const unsigned wanted = static_cast<unsigned>(section);
    const unsigned existing = static_cast<unsigned>(section_starts.size());
    if (wanted == 0)
    {
        // Section 0 already exists, so starting it adds no entry; it may be repeated until the
        // first instruction arrives.
        if (!instructions.empty())
            throw sectioning_error("section 0 must start at the begining of the code", section);
        section_repetitions[0] = repetitions;
    }
    else if (wanted == existing)
    {
        // Reserve both first, so that the listing stays whole if memory runs out.
        section_starts.reserve(existing + 1);
        section_repetitions.reserve(existing + 1);
        section_starts.push_back(num_instructions());
        section_repetitions.push_back(repetitions);
    }
    else if (wanted > existing)
        throw sectioning_error("cannot start section before preceding sections", section);
    else
        throw sectioning_error("cannot start section after it has ended / cannot start section more than once",
                               section);
}

void instruction_listing::end_section(int section) const
{
    if (static_cast<unsigned>(section) >= section_starts.size())
        throw sectioning_error("cannot end section before it has started", section);
}

// The getters call this before indexing, because operator[] on a vector does no range check.
void instruction_listing::check_section_exists(int section) const
{
    if (static_cast<unsigned>(section) >= section_starts.size())
        throw sectioning_error("section doesn't exist", section);
}

int instruction_listing::get_section_start(int section) const
{
    check_section_exists(section);
    return section_starts[section];
}

int instruction_listing::get_section_end(int section) const
{
    check_section_exists(section);
    const size_t next = static_cast<size_t>(section) + 1;
    // With starts 0 and 4 and ten instructions, section 0 ends at 3 and section 1 at 9.
    return (next < section_starts.size() ? section_starts[next] : num_instructions()) - 1;
}

int instruction_listing::get_section_repetitions(int section) const
{
    check_section_exists(section);
    return section_repetitions[section];
}
