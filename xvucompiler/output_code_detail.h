// Internals of output_code: the names of the code files derived from the output name.
#pragma once

#include <string>

struct code_file_names
{
    std::string stem;      // the output name without the extension of its last component
    std::string base_name; // the stem's last component: the C array is xvu_<base_name>
    std::string binary;    // stem + ".bin"
    std::string c_array;   // stem + ".h"
    std::string log;       // stem + "_opt.log" or "_noopt.log"
};

// A "." counts only after the last "/" or "\"; the base name follows the later of the two.
code_file_names derive_code_file_names(const std::string &output_name, bool optimise);

// Whether "xvu_" + base_name is a C identifier: letters, digits and underscores only.
bool is_identifier_tail(const std::string &base_name);
