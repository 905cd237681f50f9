// UNIFORM and ATTRIBUTE lines of the GOBO effect-file reader: the semantic word with its index and
// the default value, "type(a, b, ...)" with exactly as many values as the type has components.
#include <charconv>
#include <cstring>

#include "YOLTGOBOParserDetail.h"

// ParseSemantic picks the first row whose name begins the default value. No name here is the
// beginning of another, so the order of rows doesn't affect the match. A new type needs its row:
// an element left without one would have a null name, which the search passes to strlen. The
// component count is also the bound for the index that ReadComponent writes to.
const SSemanticDefaultDataTypeInfo c_psSemanticDefaultDataTypeInfo[eSemanticDefault_NumTypes] = {
    {eSemanticDefault_mat2, "mat2", 4, eSemanticDefaultKind_Float},
    {eSemanticDefault_mat3, "mat3", 9, eSemanticDefaultKind_Float},
    {eSemanticDefault_mat4, "mat4", 16, eSemanticDefaultKind_Float},
    {eSemanticDefault_vec2, "vec2", 2, eSemanticDefaultKind_Float},
    {eSemanticDefault_vec3, "vec3", 3, eSemanticDefaultKind_Float},
    {eSemanticDefault_vec4, "vec4", 4, eSemanticDefaultKind_Float},
    {eSemanticDefault_ivec2, "ivec2", 2, eSemanticDefaultKind_Int},
    {eSemanticDefault_ivec3, "ivec3", 3, eSemanticDefaultKind_Int},
    {eSemanticDefault_ivec4, "ivec4", 4, eSemanticDefaultKind_Int},
    {eSemanticDefault_bvec2, "bvec2", 2, eSemanticDefaultKind_Bool},
    {eSemanticDefault_bvec3, "bvec3", 3, eSemanticDefaultKind_Bool},
    {eSemanticDefault_bvec4, "bvec4", 4, eSemanticDefaultKind_Bool},
    {eSemanticDefault_float, "float", 1, eSemanticDefaultKind_Float},
    {eSemanticDefault_int, "int", 1, eSemanticDefaultKind_Int},
    {eSemanticDefault_bool, "bool", 1, eSemanticDefaultKind_Bool},
};

namespace
{
    bool IsWhitespace(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // The text from nPos up to the first of the stop characters.
    std::string WordAt(std::string_view sText, size_t nPos, const char *pszStops)
    {
        const std::string_view sRest = sText.substr(nPos);
        return std::string(sRest.substr(0, sRest.find_first_of(pszStops)));
    }

    // A number in C notation, read without regard to the locale; a '+' may lead. Returns the
    // characters consumed, 0 when there is no number or it does not fit the type.
    template<typename T>
    size_t ReadNumber(std::string_view sText, T &value)
    {
        size_t nSign = 0;
        // from_chars takes a leading '-' but no '+', so the '+' is stepped over by hand. It must
        // be followed by a digit or a point, otherwise "+-1" would pass as -1.
        if (sText.size() > 1 && sText[0] == '+' && (sText[1] == '.' || (sText[1] >= '0' && sText[1] <= '9')))
            nSign = 1;
        const char *pBegin = sText.data() + nSign;
        const std::from_chars_result r = std::from_chars(pBegin, sText.data() + sText.size(), value);
        // The sign is counted too: "+0.5," gives 1 + 3 = 4. Reading stops at the first character
        // that doesn't fit, so "1.5" read as an int gives 1 and leaves ".5" for the caller to
        // refuse.
        return r.ec == std::errc() ? nSign + size_t(r.ptr - pBegin) : 0;
    }

    // One value of the kind into component nIndex; returns the characters consumed, 0 for none.
    size_t ReadComponent(std::string_view sText, ESemanticDefaultKind eKind, uint32_t nIndex,
                         SYOLTSemanticDefaultData &sData)
    {
        switch (eKind)
        {
            case eSemanticDefaultKind_Float: return ReadNumber(sText, sData.afData[nIndex]);
            case eSemanticDefaultKind_Int: return ReadNumber(sText, sData.ai32Data[nIndex]);
            case eSemanticDefaultKind_Bool:
                for (const bool b : {true, false})
                {
                    const std::string_view sWord = b ? "true" : "false";
                    // Compares only the beginning: for "trueish" it consumes 4 characters, and the
                    // caller then stumbles over "ish". Digits are not taken as bool values.
                    if (sText.substr(0, sWord.size()) == sWord)
                    {
                        sData.abData[nIndex] = b;
                        return sWord.size();
                    }
                }
                return 0;
        }
        return 0;
    }
} // namespace

namespace GOBODetail
{
    // Reads the text after the type name, with p moving only forward. On failure sMessage says
    // why, without a line number, and sData may be partly filled, so it is usable only after true.
    // The type itself is left for the caller to set.
    bool GetSemanticDataFromString(std::string_view sText, const SSemanticDefaultDataTypeInfo &sType,
                                   SYOLTSemanticDefaultData &sData, std::string &sMessage)
    {
        const std::string sTypeName = sType.pszName;
        size_t p = 0;
        auto skipWhitespace = [&]
        {
            while (p < sText.size() && IsWhitespace(sText[p]))
                ++p;
        };
        auto missingArguments = [&]
        {
            sMessage = sTypeName + " missing arguments";
            return false;
        };

        skipWhitespace();
        if (p == sText.size() || sText[p] != '(')
        {
            sMessage = "Missing '(' after " + sTypeName;
            return false;
        }
        ++p;
        skipWhitespace();
        if (p == sText.size())
            return missingArguments();

        for (uint32_t nComponent = 0; nComponent < sType.nComponents; ++nComponent)
        {
            // Each component but the first needs a comma before it. "vec2(1)" therefore fails on
            // the second round with "')' unexpected for vec2".
            if (nComponent > 0)
            {
                skipWhitespace();
                if (p == sText.size())
                    return missingArguments();
                if (sText[p] != ',')
                {
                    sMessage = "'" + WordAt(sText, p, ", \t") + "' unexpected for " + sTypeName;
                    return false;
                }
                ++p;
                skipWhitespace();
                if (p == sText.size())
                    return missingArguments();
            }
            const size_t nRead = ReadComponent(sText.substr(p), sType.eKind, nComponent, sData);
            if (nRead == 0)
            {
                sMessage = "'" + WordAt(sText, p, ", \t") + "' unexpected for " + sTypeName;
                return false;
            }
            p += nRead;
            skipWhitespace();
        }

        // Reached once all components are read, so surplus values end here: "vec2(1, 2, 3)" meets
        // ',' where ')' is due. If the text has run out, the message quotes an empty word.
        if (p == sText.size() || sText[p] != ')')
        {
            sMessage = "'" + WordAt(sText, p, " \t)") + "' found when expecting ')' for " + sTypeName;
            return false;
        }
        ++p;
        // Needed for every default, because ParseSemantic ends the text with a blank.
        skipWhitespace();
        if (p != sText.size())
        {
            sMessage = "'" + std::string(sText.substr(p)) + "' unexpected after ')'";
            return false;
        }
        return true;
    }

    // Expects the keyword, variable name, semantic word and an optional default, in that order.
    // Errors go to ctx, and the caller drops sSemantic on false, as it may be half filled by then.
    bool ParseSemantic(CYOLTGOBOParserReadContext &ctx, const std::vector<std::string_view> &vWords, uint32_t nLine,
                       SYOLTGOBOParserSemantic &sSemantic)
    {
        const std::string sKeyword(vWords[0]);
        if (vWords.size() < 2)
            return ctx.Fail("%s missing name in [EFFECT] on line %u\n", sKeyword.c_str(), nLine);
        if (vWords.size() < 3)
            return ctx.Fail("%s missing value in [EFFECT] on line %u\n", sKeyword.c_str(), nLine);
        sSemantic.sVariableName = std::string(vWords[1]).c_str();

        // The trailing digits of the semantic word are its index.
        const std::string_view sWord = vWords[2];
        // For "UV2" the last non-digit is at 1, giving the name "UV" and index 2. Without trailing
        // digits the rest is empty, which ReadLeadingNumber turns into index 0. A word of digits
        // alone has no name and is refused.
        const size_t nLastLetter = sWord.find_last_not_of("0123456789");
        if (nLastLetter == std::string_view::npos)
            return ctx.Fail("Semantic contains only numbers in [EFFECT] on line %u\n", nLine);
        sSemantic.sSemanticName = std::string(sWord.substr(0, nLastLetter + 1)).c_str();
        if (!ReadLeadingNumber(sWord.substr(nLastLetter + 1), sSemantic.nSemanticIndex))
            return ctx.Fail("Number too large in [EFFECT] on line %u\n", nLine);

        // The remaining words, each followed by one blank, are the default value.
        std::string sDefault;
        // Undoes the split into words, since a default may contain blanks: "vec2(1," and "2)"
        // become "vec2(1, 2) " again.
        for (size_t i = 3; i < vWords.size(); ++i)
        {
            sDefault += vWords[i];
            sDefault += ' ';
        }
        // Clears whatever the record held, so a line without a default leaves a freshly
        // constructed value.
        sSemantic.sDefault = SYOLTSemanticDefaultData();
        if (sDefault.empty())
            return true;

        for (const SSemanticDefaultDataTypeInfo &sType : c_psSemanticDefaultDataTypeInfo)
        {
            const size_t nName = strlen(sType.pszName);
            // Only the beginning has to match: "vec22(1, 2)" is taken for vec2 and then fails for
            // lack of '(' after the name.
            if (sDefault.compare(0, nName, sType.pszName) != 0)
                continue;
            std::string sMessage;
            SYOLTSemanticDefaultData sData;
            if (!GetSemanticDataFromString(std::string_view(sDefault).substr(nName), sType, sData, sMessage))
                return ctx.Fail(sMessage + Format(" on line %u.\n", nLine));
            // Set only after the values were read in full, so a stored default has its type and
            // all its components.
            sData.eType = sType.eType;
            sSemantic.sDefault = sData;
            return true;
        }
        // Reached when the default begins with none of the type names in the table, such as
        // "half(1)".
        return ctx.Fail("'%s' unknown on line %u.\n", sDefault.c_str(), nLine);
    }
} // namespace GOBODetail
