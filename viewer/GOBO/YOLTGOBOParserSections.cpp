// CYOLTGOBOParser: the readers of the [HEADER], [TEXTURES], shader and [EFFECT] sections. Each walks
// the lines strictly between its tags and skips empty ones; the first error ends the parse.
#include <string>

#include "YOLTGOBOParser.h"
#include "YOLTGOBOParserDetail.h"

namespace
{
    // Makes an engine string from a word. The length is passed along because a word is a view into
    // its line and has no terminator of its own.
    CYOLTString Text(std::string_view s)
    {
        return CYOLTString(s.data(), static_cast<uint32_t>(s.size()));
    }

    // Copies a word so that c_str() gives terminated text for a %s in Fail. The temporary lives
    // until the whole call expression ends, so the pointer stays valid throughout the call.
    std::string Str(std::string_view s)
    {
        return std::string(s);
    }

    // "LINEAR-LINEAR-NONE": minification and magnification LINEAR or else nearest; MIP filter LINEAR,
    // NEAREST or else none. False unless the word is three non-empty words joined by "-".
    bool ReadFilterWord(std::string_view sWord, SYOLTGOBOTextureFile &sTexture)
    {
        // Splits on every "-", which gives one part more than there are dashes. The lambda
        // captures sWord by reference and uses it up, so only vParts may be read afterwards.
        const std::vector<std::string_view> vParts = [&]
        {
            std::vector<std::string_view> v;
            for (size_t nDash; (nDash = sWord.find('-')) != std::string_view::npos; sWord.remove_prefix(nDash + 1))
                v.push_back(sWord.substr(0, nDash));
            // The rest after the last dash is stored even when empty: "LINEAR-LINEAR-" gives three
            // parts with an empty third and is refused below, as is "LINEAR--NONE".
            v.push_back(sWord);
            return v;
        }();
        if (vParts.size() != 3 || vParts[0].empty() || vParts[1].empty() || vParts[2].empty())
            return false;
        // The comparisons are exact and an unknown word is no error: "LINEAR-NEAREST-NONE" gives
        // 1, 0 and 0, and "LINEAR-LINEAR-LINEAR" gives 1, 1 and 2.
        sTexture.nMinFilter = vParts[0] == "LINEAR" ? 1 : 0;
        sTexture.nMagFilter = vParts[1] == "LINEAR" ? 1 : 0;
        sTexture.nMipFilter = vParts[2] == "LINEAR" ? 2 : vParts[2] == "NEAREST" ? 1 : 0;
        return true;
    }

    // "CLAMP-CLAMP-REPEAT": the words, split on "-", give the S, T and R wrap modes in turn; a word
    // that begins with CLAMP gives clamp, one that begins with REPEAT repeat, any other keeps repeat.
    // Words after the third are ignored.
    void ReadWrapWord(std::string_view sWord, SYOLTGOBOTextureFile &sTexture)
    {
        uint32_t *apWraps[] = {&sTexture.nWrapS, &sTexture.nWrapT, &sTexture.nWrapR};
        for (uint32_t *pWrap : apWraps)
        {
            // For the last word nDash is npos, and substr(0, npos) then takes all that is left.
            const size_t nDash = sWord.find('-');
            const std::string_view sPart = sWord.substr(0, nDash);
            // Only the beginning is compared, so a longer word such as "CLAMP_TO_EDGE" also counts
            // as clamp.
            if (sPart.substr(0, 5) == "CLAMP")
                *pWrap = 0;
            else if (sPart.substr(0, 6) == "REPEAT")
                *pWrap = 1;
            // Too few words are no error: "CLAMP" alone sets S and leaves T and R as they came in.
            if (nDash == std::string_view::npos)
                break;
            sWord.remove_prefix(nDash + 1);
        }
    }
} // namespace

// Stores the values straight in the parser's members, so those read before an error remain. A
// keyword may be repeated; the last line with it wins.
bool CYOLTGOBOParser::ParseHeader(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd)
{
    std::vector<std::string_view> vWords;
    // The loop has no step of its own: NextKeywordLine moves i on from the tag line and refills
    // vWords, whose first word the body can then read unchecked.
    for (uint32_t i = nTag; ctx.NextKeywordLine(i, nEnd, vWords);)
    {
        // The value is the whole rest of the line; a keyword without one gives an empty text.
        const std::string sKeyword(vWords[0]);
        const std::string &sLine = ctx.vLines[i];
        // Taken from the line rather than from vWords[1], so that a value of several words stays
        // whole. For "VERSION 1.0" the keyword has 7 characters and the value starts at 8, past
        // the blank. Without the size test, a line holding just the keyword would be read beyond
        // its terminator.
        const CYOLTString sValue(sLine.size() > sKeyword.size() ? sLine.c_str() + sKeyword.size() + 1 : "");
        if (sKeyword == "VERSION")
            sVersion = sValue;
        else if (sKeyword == "DESCRIPTION")
            sDescription = sValue;
        else if (sKeyword == "COPYRIGHT")
            sCopyright = sValue;
        else
            return ctx.Fail("Unknown keyword '%s' in [HEADER] on line %u\n", sKeyword.c_str(),
                            CYOLTGOBOParserReadContext::LineNumber(i));
    }
    return true;
}

// Reads lines of the form FILE, name, path, then optionally a filter word and a wrap word. After
// an error the records stored so far remain in vTextureFiles.
bool CYOLTGOBOParser::ParseTextures(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd)
{
    // Each call starts the list anew, so a further [TEXTURES] section replaces the earlier
    // records, whereas shaders and effects are appended to theirs.
    vTextureFiles.clear();
    std::vector<std::string_view> vWords;
    for (uint32_t i = nTag; ctx.NextKeywordLine(i, nEnd, vWords);)
    {
        const uint32_t nLine = CYOLTGOBOParserReadContext::LineNumber(i);
        if (vWords[0] != "FILE")
            return ctx.Fail("Unknown keyword '%s' in [TEXTURES] on line %u\n", Str(vWords[0]).c_str(), nLine);
        if (vWords.size() < 3)
            return ctx.Fail("Texture name missing in [TEXTURES] on line %u: %s\n", nLine, "FILE");

        // A fresh record for each line: if the filter or wrap word is left out, the struct's own
        // defaults stand and nothing carries over from the line before.
        SYOLTGOBOTextureFile sTexture;
        sTexture.sName = Text(vWords[1]);
        sTexture.sFileName = Text(vWords[2]);
        // A malformed filter word ends the parse, while the wrap word below cannot fail.
        if (vWords.size() > 3 && !ReadFilterWord(vWords[3], sTexture))
            return ctx.Fail("Invalid filter '%s' in [TEXTURES] on line %u\n", Str(vWords[3]).c_str(), nLine);
        if (vWords.size() > 4)
            ReadWrapWord(vWords[4], sTexture);
        // Tested before the push, so the list can hold exactly c_nGOBOMaxTextureFiles records and
        // the next FILE line fails.
        if (vTextureFiles.size() == c_nGOBOMaxTextureFiles)
            return ctx.Fail("Too many textures in [TEXTURES] on line %u\n", nLine);
        // Stored before the test for further words: the record stays when that test fails.
        vTextureFiles.push_back(sTexture);
        // Words 0 to 4 are the keyword, name, path, filter and wrap, so index 5 is the first one
        // too many.
        if (vWords.size() > 5)
            return ctx.Fail("unexpected data in [TEXTURES] on line %u: '%s'\n", nLine, Str(vWords[5]).c_str());
    }
    return true;
}

// Reads one shader section, its keywords in any order, into a local record. That record joins the
// vertex or fragment list only after the checks at the end, so a failed section leaves both lists
// as they were.
bool CYOLTGOBOParser::ParseShader(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd, bool bVertex)
{
    const char *pszSection = bVertex ? "VERTEXSHADER" : "FRAGMENTSHADER";
    SYOLTGOBOParserShader sShader;
    // The flags record which keywords were met, as the fields can't tell: an empty [GLSL_CODE]
    // block leaves sCode empty but still counts as code.
    bool bName = false, bFile = false, bBinaryFile = false, bCodeBlock = false;
    std::vector<std::string_view> vWords;
    for (uint32_t i = nTag; ctx.NextKeywordLine(i, nEnd, vWords);)
    {
        const uint32_t nLine = CYOLTGOBOParserReadContext::LineNumber(i);
        const std::string_view sKeyword = vWords[0];
        const bool bValueKeyword = sKeyword == "NAME" || sKeyword == "FILE" || sKeyword == "BINARYFILE";

        // Order of the tests: repetition and conflicts, the value, nothing after the value.
        if (sKeyword == "[GLSL_CODE]")
        {
            if (bCodeBlock)
                return ctx.Fail("[GLSL_CODE] redefined in [%s] on line %u\n", pszSection, nLine);
            if (bFile && !bBinaryFile)
                return ctx.Fail("[GLSL_CODE] not allowed with FILE in [%s] on line %u\n", pszSection, nLine);
        }
        else if (sKeyword == "NAME" && bName)
            return ctx.Fail("NAME redefined in [%s] on line %u\n", pszSection, nLine);
        else if (sKeyword == "FILE" && (bFile || bBinaryFile))
            return ctx.Fail("FILE redefined in [%s] on line %u\n", pszSection, nLine);
        else if (sKeyword == "FILE" && bCodeBlock)
            return ctx.Fail("FILE not allowed with [GLSL_CODE] in [%s] on line %u\n", pszSection, nLine);
        else if (!bValueKeyword)
            return ctx.Fail("Unknown keyword '%s' in [%s] on line %u\n", Str(sKeyword).c_str(), pszSection, nLine);

        // Must come before the branches below, which read vWords[1] without a further test.
        if (bValueKeyword && vWords.size() < 2)
            return ctx.Fail("%s missing value in [%s] on line %u\n", Str(sKeyword).c_str(), pszSection, nLine);
        // Both the number of words allowed and the index of the first extra one: "NAME a b" has
        // three words against two allowed, and 'b' is reported.
        const size_t nWords = bValueKeyword ? 2 : 1;
        if (vWords.size() > nWords)
            return ctx.Fail("Unexpected data in [%s] on line %u: '%s'\n", pszSection, nLine,
                            Str(vWords[nWords]).c_str());

        // The tests above let four keywords through, so the last branch below handles just FILE
        // and BINARYFILE.
        if (sKeyword == "[GLSL_CODE]")
        {
            std::string sCode;
            uint32_t nBlockEnd = 0;
            if (!GOBODetail::ConcatenateLinesUntil(ctx, i, "[/GLSL_CODE]", sCode, nBlockEnd))
                return ctx.Fail("[GLSL_CODE] block opened on line %u has no end line\n", nLine);
            sShader.i32FirstCodeLine = static_cast<int32_t>(nLine);
            sShader.sCode = sCode.c_str();
            sShader.bFromFile = false;
            bCodeBlock = true;
            // Moves on to the end tag so that reading resumes after the block. Otherwise the lines
            // of shader code would be taken for keywords and fail as unknown.
            i = nBlockEnd;
        }
        else if (sKeyword == "NAME")
        {
            sShader.sName = Text(vWords[1]);
            bName = true;
        }
        else
        {
            const std::string sPath(vWords[1]);
            std::string sBytes;
            // The file is read during the parse, with the base directory handed on for finding it,
            // so an unreadable file fails the whole section.
            if (!GOBODetail::ReadReferencedFile(sPath, ctx.BaseDirectory(), sBytes))
                return ctx.Fail("Error loading file '%s' in [%s] on line %u\n", sPath.c_str(), pszSection, nLine);
            if (sKeyword == "FILE")
            {
                // The source is text: it ends at the first 0 byte.
                sShader.sFileName = sPath.c_str();
                sShader.sCode = sBytes.c_str();
                bFile = true;
            }
            else
            {
                sShader.sBinaryFileName = sPath.c_str();
                // Copied by iterators rather than through c_str(), so 0 bytes inside the binary
                // are kept.
                sShader.vBinaryData.assign(sBytes.begin(), sBytes.end());
                bBinaryFile = true;
            }
            sShader.bFromFile = true;
        }
    }

    // An absent entry has no line of its own, so the messages below give the line of the section's
    // tag.
    const uint32_t nTagLine = CYOLTGOBOParserReadContext::LineNumber(nTag);
    if (!bName)
        return ctx.Fail("NAME not found in [%s] on line %u.\n", pszSection, nTagLine);
    // Any one of the three is enough: a section with just BINARYFILE passes and leaves sCode
    // empty.
    if (!bFile && !bBinaryFile && !bCodeBlock)
        return ctx.Fail("No Shader File or Shader Code specified in [%s] on line %u\n", pszSection, nTagLine);
    (bVertex ? vVertexShaders : vFragmentShaders).push_back(sShader);
    return true;
}

// Collects one effect in a local record and appends it to vEffects only when the name and both
// shader names are present. The shader and texture names are stored as text and not looked up
// here, so a name that matches nothing passes.
bool CYOLTGOBOParser::ParseEffect(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd)
{
    const uint32_t nTagLine = CYOLTGOBOParserReadContext::LineNumber(nTag);
    SYOLTGOBOParserEffect sEffect;
    bool bName = false, bVertexShader = false, bFragmentShader = false;
    std::vector<std::string_view> vWords;
    for (uint32_t i = nTag; ctx.NextKeywordLine(i, nEnd, vWords);)
    {
        const uint32_t nLine = CYOLTGOBOParserReadContext::LineNumber(i);
        const std::string_view sKeyword = vWords[0];

        if (sKeyword == "NAME")
        {
            // Both messages give the line of the [EFFECT] tag.
            if (bName)
                return ctx.Fail("NAME redefined in [EFFECT] on line %u\n", nTagLine);
            if (vWords.size() < 2)
                return ctx.Fail("NAME missing value in [EFFECT] on line %u\n", nTagLine);
            sEffect.sName = Text(vWords[1]);
            bName = true;
        }
        else if (sKeyword == "[ANNOTATION]")
        {
            // Repetition is judged by the stored text, not by a flag: a block with no lines
            // between its tags leaves the text empty, so a later block is still accepted.
            if (sEffect.sAnnotation.size())
                return ctx.Fail("ANNOTATION redefined in [EFFECT] on line %u: \n", nLine);
            std::string sAnnotation;
            uint32_t nBlockEnd = 0;
            if (!GOBODetail::ConcatenateLinesUntil(ctx, i, "[/ANNOTATION]", sAnnotation, nBlockEnd))
                return ctx.Fail("[ANNOTATION] block opened on line %u has no end line\n", nLine);
            sEffect.sAnnotation = sAnnotation.c_str();
            // Skips the block's lines, which are free text and would otherwise be read as
            // keywords.
            i = nBlockEnd;
        }
        else if (sKeyword == "VERTEXSHADER" || sKeyword == "FRAGMENTSHADER")
        {
            const bool bVertex = sKeyword == "VERTEXSHADER";
            // Each shader kind has its own flag, so one VERTEXSHADER and one FRAGMENTSHADER line
            // may stand in either order, but neither may occur twice.
            if (bVertex ? bVertexShader : bFragmentShader)
                return ctx.Fail("%s redefined in [EFFECT] on line %u: \n", Str(sKeyword).c_str(), nLine);
            if (vWords.size() < 2)
                return ctx.Fail("%s missing value in [EFFECT] on line %u\n", Str(sKeyword).c_str(), nLine);
            (bVertex ? sEffect.sVertexShaderName : sEffect.sFragmentShaderName) = Text(vWords[1]);
            (bVertex ? bVertexShader : bFragmentShader) = true;
        }
        else if (sKeyword == "TEXTURE")
        {
            // The limit is tested before the words, so once the list is full even an incomplete
            // TEXTURE line reports too many textures.
            if (sEffect.vTextures.size() == c_nGOBOMaxBindings)
                return ctx.Fail("Too many textures in [EFFECT] on line %u\n", nLine);
            if (vWords.size() < 3)
                return ctx.Fail("TEXTURE missing value in [EFFECT] on line %u\n", nLine);
            SYOLTGOBOTextureBinding sBinding;
            // Only a number too large for 32 bits fails. "TEXTURE 2 base" gives unit 2, and a word
            // that doesn't begin with a digit gives unit 0.
            if (!GOBODetail::ReadLeadingNumber(vWords[1], sBinding.nUnit))
                return ctx.Fail("Number too large in [EFFECT] on line %u\n", nLine);
            sBinding.sTextureName = Text(vWords[2]);
            sEffect.vTextures.push_back(sBinding);
        }
        else if (sKeyword == "UNIFORM" || sKeyword == "ATTRIBUTE")
        {
            const bool bUniform = sKeyword == "UNIFORM";
            // A reference, so that the push below reaches the list inside sEffect. Uniforms and
            // attributes are counted separately, each against c_nGOBOMaxBindings.
            std::vector<SYOLTGOBOParserSemantic> &vList = bUniform ? sEffect.vUniforms : sEffect.vAttributes;
            if (vList.size() == c_nGOBOMaxBindings)
                return ctx.Fail(bUniform ? "Too many uniforms in [EFFECT] on line %u\n"
                                         : "Too many attributes in [EFFECT] on line %u\n",
                                nLine);
            SYOLTGOBOParserSemantic sSemantic;
            // ParseSemantic has already reported the error through ctx, so only the result is
            // passed on.
            if (!GOBODetail::ParseSemantic(ctx, vWords, nLine, sSemantic))
                return false;
            vList.push_back(sSemantic);
        }
        else
        {
            return ctx.Fail("Unknown keyword '%s' in [EFFECT] on line %u\n", Str(sKeyword).c_str(), nLine);
        }
    }

    // Checked in the order name, vertex shader, fragment shader; only the first one missing is
    // reported.
    if (!bName)
        return ctx.Fail("No 'NAME' found in [EFFECT] on line %u\n", nTagLine);
    if (!bVertexShader)
        return ctx.Fail("No 'VERTEXSHADER' defined in [EFFECT] starting on line %u: \n", nTagLine);
    if (!bFragmentShader)
        return ctx.Fail("No 'FRAGMENTSHADER' defined in [EFFECT] starting on line %u: \n", nTagLine);
    vEffects.push_back(sEffect);
    return true;
}
