// Test fixture: builds native instructions and listings from their assembly text, the inverse of the text writer.
#pragma once

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "instruction_listing.h"
#include "instruction_parser.h"

namespace xvu_test
{
    // The message of the Error that op raises, or "" when it raises none.
    template<typename Error, typename Op>
    std::string error_message(Op op)
    {
        try
        {
            op();
        }
        catch (const Error &error)
        {
            return error.get_message();
        }
        return "";
    }

    inline uint32_t component_bit(char letter)
    {
        switch (letter)
        {
            case 'x': return 1;
            case 'y': return 2;
            case 'z': return 4;
            case 'w': return 8;
            default: throw std::invalid_argument(std::string("bad component ") + letter);
        }
    }

    // ".xy" as a write mask (ascending components in the low bytes) or as a source swizzle (a short
    // one repeats its last component); no suffix is the identity.
    inline uint32_t parse_swizzle(const std::string &letters, bool destination)
    {
        if (letters.empty())
            return identity_swizzle;
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            if (i < letters.size())
                word |= component_bit(letters[i]) << (8 * i);
            else if (!destination)
                word |= component_bit(letters.back()) << (8 * i);
        }
        return word;
    }

    // One operand: [-] then c<n>, r<n>, v<n>, a0, an output name or c[a0.x+<n>], then [.letters].
    inline xvu_register parse_register(std::string text, bool destination)
    {
        const bool negated = !text.empty() && text[0] == '-';
        if (negated)
            text.erase(0, 1);
        std::string letters;
        const size_t dot = text.rfind('.');
        const size_t bracket = text.rfind(']');
        if (dot != std::string::npos && (bracket == std::string::npos || dot > bracket))
        {
            letters = text.substr(dot + 1);
            text.erase(dot);
        }
        const uint32_t swizzle = parse_swizzle(letters, destination);
        if (text.rfind("c[a0.x", 0) == 0)
        {
            const std::string offset = text.substr(6, text.size() - 7);
            return xvu_register(register_relative_constant, 0, swizzle, negated,
                                offset.empty() ? 0 : std::atoi(offset.c_str() + 1));
        }
        if (text == "a0")
            return xvu_register(register_address, 0, swizzle, negated, 0);
        const int output = parser.get_output_reg_number(text);
        if (output >= 0)
            return xvu_register(register_output, output, swizzle, negated, 0);
        if (text.size() < 2 || !std::isdigit(static_cast<unsigned char>(text[1])))
            throw std::invalid_argument("bad register " + text);
        const int number = std::atoi(text.c_str() + 1);
        switch (text[0])
        {
            case 'c': return xvu_register(register_constant, number, swizzle, negated, 0);
            case 'r': return xvu_register(register_temporary, number, swizzle, negated, 0);
            case 'v': return xvu_register(register_input, number, swizzle, negated, 0);
            default: throw std::invalid_argument("bad register " + text);
        }
    }

    // "mad r2,-r0.yzwx,c70,v1" or "nop".
    inline xvu_instruction assemble(const std::string &line)
    {
        std::istringstream in(line);
        std::string name;
        std::string operands;
        in >> name >> operands;
        const xvu_instruction_definition *definition = parser.interpret_instruction(name);
        if (!definition)
            throw std::invalid_argument("bad instruction " + line);
        xvu_register registers[4];
        std::istringstream list(operands);
        std::string operand;
        for (int i = 0; i < 4 && std::getline(list, operand, ','); ++i)
            registers[i] = parse_register(operand, i == 0);
        return xvu_instruction(definition, registers[0], registers[1], registers[2], registers[3]);
    }

    // One instruction per line; "section N reps R" starts section N; blank lines are skipped.
    inline instruction_listing assemble_listing(const std::string &text)
    {
        instruction_listing listing;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
        {
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos)
                continue;
            line.erase(0, first);
            if (line.rfind("section", 0) == 0)
            {
                int section = 0;
                int repetitions = 0;
                std::sscanf(line.c_str(), "section %d reps %d", &section, &repetitions);
                listing.start_section(section, repetitions);
            }
            else
                listing.add_instruction(assemble(line));
        }
        return listing;
    }

    // The instructions' text, one per line, each section after the first introduced by its
    // "section N reps R" line.
    inline std::string listing_text(const instruction_listing &listing)
    {
        std::ostringstream text;
        for (int s = 0; s < listing.num_sections(); ++s)
        {
            if (s > 0)
                parser.write_section_start(text, s, listing.get_section_repetitions(s));
            for (int i = listing.get_section_start(s); i <= listing.get_section_end(s); ++i)
                text << parser.instruction_text(listing.get_instructions()[i]) << '\n';
        }
        return text.str();
    }
}
