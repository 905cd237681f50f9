// Internals of the highlighting parser shared by its source files and its tests: the word tables.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace shader_parser_detail
{
    using WordMap = std::unordered_map<std::string, std::uint32_t>;

    struct SWordTables
    {
        WordMap identifiers;     // looked up with the word as written
        WordMap hlslIdentifiers; // looked up with the word lower-cased (HLSL keywords and types)
    };

    // The process-wide tables, built on the first call (thread-safe) and never changed afterwards.
    const SWordTables &WordTables();
}
