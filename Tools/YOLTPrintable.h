// Texts from files (names in a document, a model, a source) made safe to print on one line.
#pragma once

#include <cstddef>
#include <string>

// The text with everything escaped that a terminal would act on or that is not text:
// - line feed, carriage return and tab as \n, \r and \t, the other C0 controls, DEL and NUL as \xNN;
// - the C1 controls (U+0080 to U+009F) and the controls of bidirectional text (U+061C, U+200E, U+200F,
//   U+202A to U+202E, U+2066 to U+2069) as \uXXXX in lower-case hex (U+202E gives \u202e);
// - every byte that does not belong to a well-formed UTF-8 sequence (a stray continuation byte, a cut or
//   overlong sequence, a surrogate, a value above U+10FFFF) as \xNN.
// Other UTF-8 and the printable ASCII characters, backslash included, stay as they are. nLength bytes are
// read, NULs included.
std::string YOLTPrintableText(const char *pText, std::size_t nLength);
// The C string up to its NUL; a null text gives "".
std::string YOLTPrintableText(const char *pszText);
// The whole string, NULs included.
inline std::string YOLTPrintableText(const std::string &sText)
{
    return YOLTPrintableText(sText.data(), sText.size());
}
