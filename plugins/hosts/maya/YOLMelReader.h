// Reads MEL text made of flat statements, words separated by white space and ended by ';', the way
// the stand-in reads the MEL plug-ins hand to the host. String literals in double quotes are decoded
// (\\ \" \n \r \t). Blocks, expressions, variables and back-quoted commands are not read.
#pragma once

#include <string>
#include <vector>

struct SMelWord
{
    std::string sText; // a string literal's decoded text, or the bare word
    bool bString = false;
};

typedef std::vector<SMelWord> SMelStatement;

// The statements of sText, empty ones skipped. False, with the reason and the byte position in
// sError, for text that is not such a statement list: an unknown escape, a line end or the end of
// the text inside a string, a character of MEL's other syntax, or words after the last ';'.
bool ReadMelStatements(const std::string &sText, std::vector<SMelStatement> &vStatements, std::string &sError);
