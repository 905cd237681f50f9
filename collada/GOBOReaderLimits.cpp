// The limits and required parts of the effect-file reader, checked on a written text so
// that the converter can warn about a file the viewer will refuse.
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CEl_Profile_GLSL.h"

namespace
{
    // The messages below repeat these limits as text, so a changed number has to be changed there
    // as well. A value equal to its limit passes: 511 characters are accepted, 512 are reported.
    const size_t kMaxLineLength = 511;
    const size_t kMaxLines = 5000;
    // Counted by FILE lines in one TEXTURES section, whether or not they repeat a name.
    const int kMaxTextures = 10;
    // Applies separately to vertex shaders, fragment shaders and effects.
    const int kMaxSections = 10;
    // Applies within one effect, separately to uniforms, attributes and texture units.
    const int kMaxBindings = 100;

    // A line as the reader sees it: comment cut, tabs as blanks, blanks collapsed and trimmed.
    std::string Reduce(std::string s)
    {
        const size_t nComment = s.find("//");
        if (nComment != std::string::npos)
            s.erase(nComment);
        std::string r;
        for (char c : s)
        {
            // Tabs are turned first so that a mix of tabs and blanks collapses to one blank.
            if (c == '\t')
                c = ' ';
            if (c == ' ' && (r.empty() || r.back() == ' '))
                continue;
            r += c;
        }
        while (!r.empty() && r.back() == ' ')
            r.pop_back();
        return r;
    }

    std::vector<std::string> Words(const std::string &s)
    {
        std::vector<std::string> v;
        std::istringstream in(s);
        for (std::string w; in >> w;)
            v.push_back(w);
        return v;
    }

    // Components of a default value "type(a, b, ...)", -1 when it has no known type.
    int DefaultComponents(const std::string &sValue, int &nExpected)
    {
        // No name here begins another, so the order is free. A longer name such as mat2x3 would
        // have to stand before mat2, because only the beginning of the value is compared.
        static const struct
        {
            const char *pszName;
            int n;
        } s_asTypes[] = {{"mat2", 4},  {"mat3", 9},  {"mat4", 16}, {"vec2", 2},  {"vec3", 3},
                         {"vec4", 4},  {"ivec2", 2}, {"ivec3", 3}, {"ivec4", 4}, {"bvec2", 2},
                         {"bvec3", 3}, {"bvec4", 4}, {"float", 1}, {"int", 1},   {"bool", 1}};
        for (const auto &t : s_asTypes)
        {
            if (sValue.compare(0, strlen(t.pszName), t.pszName) != 0)
                continue;
            // Set before the early returns, so a known type without usable brackets gives 0 found
            // against at least 1 expected.
            nExpected = t.n;
            const size_t nOpen = sValue.find('('), nClose = sValue.rfind(')');
            if (nOpen == std::string::npos || nClose == std::string::npos || nClose < nOpen)
                return 0;
            const std::string sInner = sValue.substr(nOpen + 1, nClose - nOpen - 1);
            if (sInner.find_first_not_of(" ") == std::string::npos)
                return 0;
            // Components are the commas plus one: "vec3(1, 0, 0)" has two commas and gives 3,
            // while "vec3(1)" gives 1 and is a mismatch.
            int n = 1;
            for (char c : sInner)
                n += c == ',';
            return n;
        }
        return -1;
    }
} // namespace

// Gathers all problems rather than stopping at the first, and returns them joined by "; ", or an
// empty string when there are none.
std::string GOBOReaderLimits(const std::string &sText)
{
    std::vector<std::string> vRaw;
    // Empty lines are kept, and a text ending in a newline gives one last empty line.
    for (size_t nStart = 0;;)
    {
        const size_t nEnd = sText.find('\n', nStart);
        vRaw.push_back(sText.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    // A set reports a repeated problem once and orders the list alphabetically, not by place in
    // the text.
    std::set<std::string> vProblems;
    auto problem = [&](const std::string &s) { vProblems.insert(s); };
    if (vRaw.size() > kMaxLines)
        problem("more than 5000 lines");
    std::vector<std::string> vLines;
    for (std::string &s : vRaw)
    {
        while (!s.empty() && s.front() == '\r')
            s.erase(0, 1);
        while (!s.empty() && s.back() == '\r')
            s.pop_back();
        // Measured before Reduce, so comments and blanks count towards the length but carriage
        // returns at the ends do not.
        if (s.size() > kMaxLineLength)
            problem("a line longer than 511 characters");
        vLines.push_back(Reduce(s));
    }

    std::set<std::string> vTextureNames, vUsedTextures;
    int nVertex = 0, nFragment = 0, nEffects = 0;
    for (size_t i = 0; i < vLines.size(); ++i)
    {
        const std::string &sTag = vLines[i];
        if (sTag.empty())
            continue;
        // An end tag with no open section also lands here. Checking goes on with the next line, so
        // later problems are still found.
        if (sTag.size() < 3 || sTag.front() != '[' || sTag.back() != ']' || sTag[1] == '/')
        {
            problem("text outside a section");
            continue;
        }
        const std::string sSection = sTag.substr(1, sTag.size() - 2);
        const std::string sEnd = "[/" + sSection + "]";
        // The end tag must be the whole reduced line: "[EFFECT]" is closed only by "[/EFFECT]".
        size_t nEnd = i + 1;
        while (nEnd < vLines.size() && vLines[nEnd] != sEnd)
            ++nEnd;
        if (nEnd >= vLines.size())
        {
            problem("a section without its end tag");
            break;
        }
        const bool bShader = sSection == "VERTEXSHADER" || sSection == "FRAGMENTSHADER";
        bool bName = false, bSource = false, bVertexRef = false, bFragmentRef = false;
        int nTextures = 0, nUniforms = 0, nAttributes = 0, nUnits = 0;
        for (size_t j = i + 1; j < nEnd; ++j)
        {
            const std::vector<std::string> w = Words(vLines[j]);
            if (w.empty())
                continue;
            // Block content is skipped, so shader code that starts a line with a word such as NAME
            // is not taken for a key.
            const std::string sBlockEnd = w[0] == "[GLSL_CODE]"    ? "[/GLSL_CODE]"
                                          : w[0] == "[ANNOTATION]" ? "[/ANNOTATION]"
                                                                   : "";
            if (!sBlockEnd.empty())
            {
                // A block runs to its end line, wherever that is; the section's end must follow it.
                size_t k = j + 1;
                while (k < vLines.size() && vLines[k] != sBlockEnd)
                    ++k;
                // Also true when the section's end tag appears inside the block, since nEnd is the
                // first such line.
                if (k >= nEnd)
                    problem("a code or annotation block that does not end inside its section");
                // An annotation does not count as code.
                bSource = bSource || w[0] == "[GLSL_CODE]";
                j = k;
                continue;
            }
            if (w[0] == "NAME")
                bName = bName || w.size() > 1;
            else if (w[0] == "FILE" && bShader)
                bSource = true;
            else if (w[0] == "FILE" && sSection == "TEXTURES")
            {
                ++nTextures;
                // This first word after FILE is what the second word after TEXTURE in an effect
                // has to match.
                if (w.size() > 1)
                    vTextureNames.insert(w[1]);
            }
            else if (w[0] == "VERTEXSHADER")
                bVertexRef = true;
            else if (w[0] == "FRAGMENTSHADER")
                bFragmentRef = true;
            else if (w[0] == "TEXTURE")
            {
                ++nUnits;
                if (w.size() > 2)
                    vUsedTextures.insert(w[2]);
            }
            else if (w[0] == "UNIFORM" || w[0] == "ATTRIBUTE")
            {
                ++(w[0] == "UNIFORM" ? nUniforms : nAttributes);
                if (w.size() > 3)
                {
                    // Words split the value at its blanks, so "vec3(1, 0, 0)" arrives as three
                    // words and is joined again.
                    std::string sValue;
                    for (size_t k = 3; k < w.size(); ++k)
                        sValue += (k > 3 ? " " : "") + w[k];
                    int nExpected = 0;
                    const int nFound = DefaultComponents(sValue, nExpected);
                    // An unknown type is reported too, as -1 found against the initial 0.
                    if (nFound != nExpected)
                        problem("a default value that does not match its type (" + sValue + ")");
                }
            }
        }
        if (sSection == "TEXTURES" && nTextures > kMaxTextures)
            problem("more than 10 textures");
        if (bShader)
        {
            ++(sSection == "VERTEXSHADER" ? nVertex : nFragment);
            if (!bName || !bSource)
                problem("a shader section without a name or code");
        }
        if (sSection == "EFFECT")
        {
            ++nEffects;
            if (!bName || !bVertexRef || !bFragmentRef)
                problem("an effect without a name, vertex shader or fragment shader");
            if (nUniforms > kMaxBindings || nAttributes > kMaxBindings || nUnits > kMaxBindings)
                problem("more than 100 uniforms, attributes or texture units in an effect");
        }
        // The loop's own step then moves past the end tag.
        i = nEnd;
    }
    if (nVertex == 0 || nFragment == 0 || nEffects == 0)
        problem("no vertex shader, fragment shader or effect");
    if (nVertex > kMaxSections || nFragment > kMaxSections || nEffects > kMaxSections)
        problem("more than 10 sections of a kind");
    // Checked after all sections because a TEXTURES section may follow the effect that uses it.
    for (const std::string &s : vUsedTextures)
        if (!vTextureNames.count(s))
            problem("an effect texture without a texture file (" + s + ")");

    std::string sResult;
    for (const std::string &s : vProblems)
        sResult += (sResult.empty() ? "" : "; ") + s;
    return sResult;
}
