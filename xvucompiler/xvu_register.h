// One operand or destination of a native XVU instruction: kind, number, swizzle or write mask, offset, negation.
#pragma once

#include <cstdint>

// Register kinds, the values of reg_type.
enum xvu_register_kind : int8_t
{
    register_none = 0,              // unused operand slot
    register_constant = 1,          // "c" and the number
    register_temporary = 2,         // "r" and the number
    register_input = 3,             // "v" and the number
    register_output = 4,            // row of output_register_definitions
    register_address = 5,           // "a0"
    register_relative_constant = 6, // c[a0.x+offset]; the index is in reg_offset
};

// One byte per component, each a one-hot component code (1 x, 2 y, 4 z, 8 w). For a source, byte i
// names the component feeding component i; for a destination the written components sit in
// ascending order in the low bytes, the unused bytes 0.
constexpr uint32_t identity_swizzle = 0x08040201u;
constexpr int swizzle_components = 4;

// A plain value. The default register (kind 0) stands for an unused operand slot; its other
// fields carry no meaning.
class xvu_register
{
public:
    xvu_register() = default;
    xvu_register(int8_t type, int32_t num, uint32_t swizzle, bool negated, int32_t offset)
        : reg_num(num), reg_type(type), reg_swizzle(swizzle), reg_offset(offset), reg_negated(negated)
    {
    }

    void negate() { reg_negated = !reg_negated; }

    int8_t get_type() const { return reg_type; }
    int32_t get_num() const { return reg_num; }
    uint32_t get_swizzle() const { return reg_swizzle; }
    int32_t get_offset() const { return reg_offset; }
    bool is_negated() const { return reg_negated; }

private:
    int32_t reg_num = 0;
    int8_t reg_type = register_none;
    uint32_t reg_swizzle = 0;
    int32_t reg_offset = 0;
    bool reg_negated = false;
};

// Byte i (0 to 3) of a swizzle or write-mask word.
constexpr uint32_t swizzle_byte(uint32_t swizzle, int i)
{
    return (swizzle >> (8 * i)) & 0xFFu;
}

// True for the component codes 1, 2, 4 and 8.
constexpr bool is_one_hot_component(uint32_t byte)
{
    return byte == 1 || byte == 2 || byte == 4 || byte == 8;
}
