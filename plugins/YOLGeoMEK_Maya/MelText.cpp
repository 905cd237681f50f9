// MEL text the plug-in hands to Maya.
#include "MelText.h"

#include "YOLGeoMEK.h"

// Builds MEL source text: WriterMel passes each variable's name and value through the quoting
// function before they join a statement, so quotes or backslashes in a file name stay part of the
// value.
std::string MelString(const std::string &sText)
{
    std::string s = "\"";
    for (char c : sText)
    {
        switch (c)
        {
            // A backslash is doubled, or MEL would read it and the next character as one escape:
            // the \n in C:\new would become a line end.
            case '\\': s += "\\\\"; break;
            case '"': s += "\\\""; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            default: s += c;
        }
    }
    return s + "\"";
}

std::string WriterMel(const std::string &sFullName, int nMode)
{
    const std::pair<const char *, std::string> aVariables[] = {
        {"MEKFile", sFullName},
        {"MEKBuild", yolgeomek::kBuild},
        {"MEKVersion", yolgeomek::kVersion},
        {"MEKMode", std::to_string(nMode)},
        {"D3DPresent", "1"},
    };
    std::string sMel;
    for (const auto &v : aVariables)
        sMel += "optionVar -stringValue " + MelString(v.first) + " " + MelString(v.second) + ";\n";
    return sMel;
}
