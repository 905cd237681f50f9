// Error classes of the compiler's back half: every failure is one of these, rooted in exception_base.
#pragma once

#include <ostream>
#include <string>

// The root of the back half's errors. It holds the error kind; each derived class adds its message.
// write_message writes the kind, " : " and the message, with no line end.
class exception_base
{
public:
    explicit exception_base(std::string kind) : error_kind(std::move(kind)) {}
    virtual ~exception_base() = default;

    virtual void write_message(std::ostream &stream) const;

    const std::string &get_kind() const { return error_kind; }

private:
    std::string error_kind;
};

// A base with one message text, shared by the three concrete errors.
class exception_with_message : public exception_base
{
public:
    exception_with_message(std::string kind, std::string message)
        : exception_base(std::move(kind)), error_message(std::move(message))
    {
    }

    void write_message(std::ostream &stream) const override;

    const std::string &get_message() const { return error_message; }

private:
    std::string error_message;
};

// Raised by the section operations of instruction_listing; carries the section concerned, which
// write_message does not write.
class sectioning_error : public exception_with_message
{
public:
    sectioning_error(std::string message, int section)
        : exception_with_message("sectioning error", std::move(message)), section_number(section)
    {
    }

    int get_section() const { return section_number; }

private:
    int section_number;
};

// Raised when an operand of kind 0 or of an unknown kind is written as text.
class invalid_register : public exception_with_message
{
public:
    explicit invalid_register(std::string message) : exception_with_message("invalid register", std::move(message)) {}
};

// Raised by the encoder for an instruction or a listing that does not fit the binary program.
class translation_error : public exception_with_message
{
public:
    explicit translation_error(std::string message) : exception_with_message("tranlation error", std::move(message)) {}
};
