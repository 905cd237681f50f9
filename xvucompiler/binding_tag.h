// One binding record of the binary program: seven 32-bit words that the front half fills and the code files store.
#pragma once

#include <cstdint>

// Binding type of a constant: x to w hold the constant's four values. For other types x is the
// binding's index and y its sub-index (as floats), z and w are 0.
constexpr uint32_t binding_type_constant = 63;

struct BindingTAG
{
    uint32_t binding_type;
    uint32_t constant_number; // register number plus the binding's position within the register
    float x;
    float y;
    float z;
    float w;
    uint32_t section_flags;
};
static_assert(sizeof(BindingTAG) == 7 * sizeof(uint32_t), "a binding record is seven words");
