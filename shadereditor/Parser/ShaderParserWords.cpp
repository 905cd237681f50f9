// The highlighter's word tables: GOBO tags and keywords, and the keywords, built-ins and built-in types of GLSL,
// GLSL ES and HLSL, as two hash maps built once per process.
#include "ShaderParser.h"
#include "ShaderParserDetail.h"

#include <cctype>

namespace
{
    using Bits = std::uint32_t;
    using SToken = CShaderParser::SToken;

    // Tags are matched in exact case, so "HEADER" is a tag and "Header" is not. VERTEXSHADER and
    // FRAGMENTSHADER are also in the keyword list below. The flags are ORed into one entry per
    // word, so those two carry the tag flag and the keyword flag together, and the table itself
    // does not choose between them.
    const char *const aszGOBOTags[] = {"HEADER", "TEXTURES", "VERTEXSHADER", "FRAGMENTSHADER", "EFFECT", "ANNOTATION"};

    // These words are also case-sensitive as GOBO words. A lower-cased copy of each is still tried
    // against the HLSL table at lookup, so "TEXTURE" comes back with the GOBO keyword flag plus
    // the HLSL type flag that belongs to "texture".
    const char *const aszGOBOKeywords[] = {"VERSION", "DESCRIPTION", "COPYRIGHT",    "FILE",           "NAME",
                                           "UNIFORM", "ATTRIBUTE",   "VERTEXSHADER", "FRAGMENTSHADER", "TEXTURE",
                                           "LINEAR",  "NEAREST",     "NONE"};

    // The same 52 words for GLSL and GLSL ES.
    const char *const aszGLSLKeywords[] = {
        "attribute", "const",     "uniform",   "varying", "break",  "continue",  "do",        "for",     "while",
        "if",        "else",      "in",        "out",     "inout",  "true",      "false",     "lowp",    "mediump",
        "highp",     "precision", "invariant", "discard", "return", "struct",    "asm",       "class",   "union",
        "enum",      "typedef",   "template",  "this",    "packed", "goto",      "switch",    "default", "inline",
        "noinline",  "volatile",  "public",    "static",  "extern", "external",  "interface", "flat",    "unsigned",
        "superp",    "input",     "output",    "sizeof",  "cast",   "namespace", "using"};

    // Built-in variables and functions of GLSL ES; desktop GLSL has all of them and those below.
    const char *const aszGLSLESBuiltins[] = {"gl_Position",
                                             "gl_PointSize",
                                             "gl_FragColor",
                                             "gl_FragData",
                                             "gl_PointCoord",
                                             "gl_FragCoord",
                                             "gl_FrontFacing",
                                             "gl_MaxVertexAttribs",
                                             "gl_MaxVertexUniformVectors",
                                             "gl_MaxVaryingVectors",
                                             "gl_MaxVertexTextureImageUnits",
                                             "gl_MaxCombinedTextureImageUnits",
                                             "gl_MaxTextureImageUnits",
                                             "gl_MaxFragmentUniformVectors",
                                             "gl_MaxDrawBuffers",
                                             "gl_DepthRange",
                                             "main",
                                             "radians",
                                             "degrees",
                                             "sin",
                                             "cos",
                                             "tan",
                                             "asin",
                                             "acos",
                                             "atan",
                                             "pow",
                                             "exp",
                                             "log",
                                             "exp2",
                                             "log2",
                                             "sqrt",
                                             "inversesqrt",
                                             "abs",
                                             "sign",
                                             "floor",
                                             "ceil",
                                             "fract",
                                             "mod",
                                             "min",
                                             "max",
                                             "clamp",
                                             "mix",
                                             "step",
                                             "smoothstep",
                                             "length",
                                             "distance",
                                             "dot",
                                             "cross",
                                             "normalize",
                                             "faceforward",
                                             "reflect",
                                             "refract",
                                             "matrixCompMult",
                                             "lessThan",
                                             "lessThanEqual",
                                             "greaterThan",
                                             "greaterThanEqual",
                                             "equal",
                                             "notEqual",
                                             "any",
                                             "all",
                                             "not",
                                             "texture2D",
                                             "texture2DProj",
                                             "texture2DLod",
                                             "texture2DProjLod",
                                             "textureCube",
                                             "textureCubeLod",
                                             "dFdx",
                                             "dFdy",
                                             "fwidth"};

    // The built-ins that only desktop GLSL has (fixed-function state, 1D/3D textures, shadows, noise).
    const char *const aszGLSLOnlyBuiltins[] = {"gl_ClipVertex",
                                               "gl_FragDepth",
                                               "gl_Color",
                                               "gl_SecondaryColor",
                                               "gl_Normal",
                                               "gl_Vertex",
                                               "gl_FogCoord",
                                               "gl_MultiTexCoord0",
                                               "gl_MultiTexCoord1",
                                               "gl_MultiTexCoord2",
                                               "gl_MultiTexCoord3",
                                               "gl_MultiTexCoord4",
                                               "gl_MultiTexCoord5",
                                               "gl_MultiTexCoord6",
                                               "gl_MultiTexCoord7",
                                               "gl_MaxLights",
                                               "gl_MaxClipPlanes",
                                               "gl_MaxTextureUnits",
                                               "gl_MaxTextureCoords",
                                               "gl_MaxVertexUniformComponents",
                                               "gl_MaxVaryingFloats",
                                               "gl_MaxFragmentUniformComponents",
                                               "gl_ModelViewMatrix",
                                               "gl_ModelViewMatrixInverse",
                                               "gl_ModelViewMatrixTranspose",
                                               "gl_ModelViewMatrixInverseTranspose",
                                               "gl_ProjectionMatrix",
                                               "gl_ProjectionMatrixInverse",
                                               "gl_ProjectionMatrixTranspose",
                                               "gl_ProjectionMatrixInverseTranspose",
                                               "gl_ModelViewProjectionMatrix",
                                               "gl_ModelViewProjectionMatrixInverse",
                                               "gl_ModelViewProjectionMatrixTranspose",
                                               "gl_ModelViewProjectionMatrixInverseTranspose",
                                               "gl_TextureMatrix",
                                               "gl_TextureMatrixInverse",
                                               "gl_TextureMatrixTranspose",
                                               "gl_TextureMatrixInverseTranspose",
                                               "gl_NormalMatrix",
                                               "gl_NormalScale",
                                               "gl_ClipPlane",
                                               "gl_Point",
                                               "gl_FrontMaterial",
                                               "gl_BackMaterial",
                                               "gl_LightSource",
                                               "gl_LightModel",
                                               "gl_FrontLightModelProduct",
                                               "gl_BackLightModelProduct",
                                               "gl_FrontLightProduct",
                                               "gl_BackLightProduct",
                                               "gl_TextureEnvColor",
                                               "gl_EyePlaneS",
                                               "gl_EyePlaneT",
                                               "gl_EyePlaneR",
                                               "gl_EyePlaneQ",
                                               "gl_ObjectPlaneS",
                                               "gl_ObjectPlaneT",
                                               "gl_ObjectPlaneR",
                                               "gl_ObjectPlaneQ",
                                               "gl_Fog",
                                               "gl_FrontColor",
                                               "gl_BackColor",
                                               "gl_FrontSecondaryColor",
                                               "gl_BackSecondaryColor",
                                               "gl_TexCoord",
                                               "gl_FogFragCoord",
                                               "ftransform",
                                               "outerProduct",
                                               "transpose",
                                               "texture1D",
                                               "texture1DProj",
                                               "texture1DLod",
                                               "texture1DProjLod",
                                               "texture3D",
                                               "texture3DProj",
                                               "texture3DLod",
                                               "texture3DProjLod",
                                               "shadow1D",
                                               "shadow2D",
                                               "shadow1DProj",
                                               "shadow2DProj",
                                               "shadow1DLod",
                                               "shadow2DLod",
                                               "shadow1DProjLod",
                                               "shadow2DProjLod",
                                               "noise1",
                                               "noise2",
                                               "noise3",
                                               "noise4"};

    // 48 types; the first 39 are the GLSL ES types (the nine matrices mat2x2 to mat4x4 come last).
    const char *const aszGLSLTypes[] = {"float",
                                        "int",
                                        "void",
                                        "bool",
                                        "mat2",
                                        "mat3",
                                        "mat4",
                                        "vec2",
                                        "vec3",
                                        "vec4",
                                        "ivec2",
                                        "ivec3",
                                        "ivec4",
                                        "bvec2",
                                        "bvec3",
                                        "bvec4",
                                        "sampler2D",
                                        "sampler3D",
                                        "samplerCube",
                                        "long",
                                        "short",
                                        "double",
                                        "half",
                                        "fixed",
                                        "hvec2",
                                        "hvec3",
                                        "hvec4",
                                        "dvec2",
                                        "dvec3",
                                        "dvec4",
                                        "fvec2",
                                        "fvec3",
                                        "fvec4",
                                        "sampler1D",
                                        "sampler1DShadow",
                                        "sampler2DShadow",
                                        "sampler2DRect",
                                        "sampler3DRect",
                                        "sampler2DRectShadow",
                                        "mat2x2",
                                        "mat2x3",
                                        "mat2x4",
                                        "mat3x2",
                                        "mat3x3",
                                        "mat3x4",
                                        "mat4x2",
                                        "mat4x3",
                                        "mat4x4"};
    // Both counts are kept by hand and are not derived from the array. A desktop-only type goes at
    // the end and raises only this count; if the count is left alone, the new word is never
    // inserted. The count must not exceed the array length, because the copying loop has no other
    // bound.
    constexpr int kNumGLSLTypes = 48;
    // This is a prefix length, so order in the array matters: indices 0 to 38 ("float" to
    // "sampler2DRectShadow") are inserted for both GLSL dialects, and indices 39 to 47 ("mat2x2"
    // to "mat4x4") for desktop GLSL alone. A new type for GLSL ES must be placed before "mat2x2",
    // and both counts must then grow by one.
    constexpr int kNumGLSLESTypes = 39;


    // Without the tex* lookups, which are generated below.
    const char *const aszHLSLBuiltins[] = {"abs",
                                           "acos",
                                           "all",
                                           "any",
                                           "asfloat",
                                           "asin",
                                           "asint",
                                           "asuint",
                                           "atan",
                                           "atan2",
                                           "ceil",
                                           "clamp",
                                           "clip",
                                           "cos",
                                           "cosh",
                                           "cross",
                                           "D3DCOLORtoUBYTE4",
                                           "ddx",
                                           "ddy",
                                           "degrees",
                                           "determinant",
                                           "distance",
                                           "dot",
                                           "exp",
                                           "exp2",
                                           "faceforward",
                                           "floor",
                                           "fmod",
                                           "frac",
                                           "frexp",
                                           "fwidth",
                                           "GetRenderTargetSamplePosition",
                                           "GetRenderTargetSampleCount",
                                           "isfinite",
                                           "isinf",
                                           "isnan",
                                           "ldexp",
                                           "length",
                                           "lerp",
                                           "lit",
                                           "log",
                                           "log2",
                                           "log10",
                                           "max",
                                           "min",
                                           "modf",
                                           "mul",
                                           "noise",
                                           "normalize",
                                           "pow",
                                           "radians",
                                           "reflect",
                                           "refract",
                                           "round",
                                           "rsqrt",
                                           "saturate",
                                           "sign",
                                           "sin",
                                           "sincos",
                                           "sinh",
                                           "smoothstep",
                                           "sqrt",
                                           "step",
                                           "tan",
                                           "tanh",
                                           "transpose",
                                           "trunc"};
    // The upper-case letters matter, because the names built from these go into the case-sensitive
    // table: "texCUBE" is found there, while "texcube" is not.
    const char *const aszHLSLTextureFunctions[] = {"tex1D", "tex2D", "tex3D", "texCUBE"};
    // Each suffix is appended to each of the four function names, which gives 4 x 5 = 20
    // combinations, such as "tex2Dlod" or "texCUBEgrad". A suffix added here therefore applies to
    // all four functions at once.
    const char *const aszHLSLTextureSuffixes[] = {"", "bias", "lod", "grad", "proj"};

    // Entries must be written entirely in lower case. The lookup lower-cases the source word
    // before it searches this table, so an entry with a capital letter could never be found.
    // Spellings such as "PixelShader" and "pixelshader" both reach the same entry.
    const char *const aszHLSLKeywords[] = {"blendstate",
                                           "break",
                                           "cbuffer",
                                           "column_major",
                                           "compile",
                                           "const",
                                           "continue",
                                           "depthstencilstate",
                                           "depthstencilview",
                                           "discard",
                                           "do",
                                           "else",
                                           "extern",
                                           "false",
                                           "for",
                                           "geometryshader",
                                           "if",
                                           "in",
                                           "inline",
                                           "inout",
                                           "namespace",
                                           "nointerpolation",
                                           "out",
                                           "pass",
                                           "pixelshader",
                                           "rasterizerstate",
                                           "rendertargetview",
                                           "return",
                                           "register",
                                           "row_major",
                                           "shared",
                                           "stateblock",
                                           "stateblock_state",
                                           "static",
                                           "stop",
                                           "struct",
                                           "switch",
                                           "tbuffer",
                                           "technique",
                                           "technique10",
                                           "true",
                                           "typedef",
                                           "uniform",
                                           "vertexshader",
                                           "volatile",
                                           "while",
                                           "auto",
                                           "case",
                                           "catch",
                                           "char",
                                           "class",
                                           "const_cast",
                                           "default",
                                           "delete",
                                           "dynamic_cast",
                                           "enum",
                                           "explicit",
                                           "friend",
                                           "goto",
                                           "long",
                                           "mutable",
                                           "new",
                                           "operator",
                                           "private",
                                           "protected",
                                           "public",
                                           "reinterpret_cast",
                                           "short",
                                           "signed",
                                           "sizeof",
                                           "static_cast",
                                           "template",
                                           "this",
                                           "throw",
                                           "try",
                                           "typename",
                                           "union",
                                           "unsigned",
                                           "using",
                                           "virtual"};

    // Besides "void" and the 126 scalar, vector and matrix names generated from the six scalar types.
    const char *const aszHLSLScalarTypes[] = {"bool", "int", "uint", "half", "float", "double"};
    // These follow the same lower-case rule as the keywords, hence "texture2d" and "samplerstate"
    // and not their usual mixed-case spellings. The GLSL type "sampler2D" lives in the other
    // table, and a lookup of that spelling collects flags from both.
    const char *const aszHLSLObjectTypes[] = {
        "vector",      "matrix",           "sampler",        "sampler1d",    "sampler2d",
        "sampler3d",   "samplercube",      "sampler_state",  "samplerstate", "samplercomparisonstate",
        "texture",     "texture1d",        "texture1darray", "texture2d",    "texture2darray",
        "texture2dms", "texture2dmsarray", "texture3d",      "texturecube",  "texturecubearray",
        "buffer",      "string",           "snorm",          "unorm"};

    // Taking the array by reference lets the compiler deduce N, so the whole list is inserted and
    // no count has to be kept in step with it. The overload below, with its explicit count, is for
    // inserting only the front part of a list.
    template<std::size_t N>
    void MapInsert(shader_parser_detail::WordMap &map, const char *const (&aszWords)[N], Bits uBits)
    {
        // The subscript creates a missing entry with no bits set, and the OR then adds to whatever
        // is there. Plain assignment would lose the flags from earlier lists: "abs" is in both the
        // GLSL ES and the HLSL built-ins and has to end up with the flags of all three languages.
        // It also makes repeated words and the order of the calls harmless.
        for (const char *pszWord : aszWords)
            map[pszWord] |= uBits;
    }

    // Inserts just the first nCount words. The caller must make sure the array has at least that
    // many, since a bare pointer carries no length. A count of zero or less inserts nothing.
    void MapInsert(shader_parser_detail::WordMap &map, const char *const *ppszWords, int nCount, Bits uBits)
    {
        // Flags are merged as in the array overload, so a type name already entered for one GLSL
        // dialect keeps that dialect's flag when the other is added.
        for (int i = 0; i < nCount; ++i)
            map[ppszWords[i]] |= uBits;
    }

    // Fills two maps that differ in how they are searched. The first holds words matched in exact
    // case: GOBO words, everything for GLSL and GLSL ES, and the HLSL built-ins. The second holds
    // the HLSL keywords and types under lower-case keys. Each value is a set of flags, so one
    // entry can describe a word for several languages at once, and the reader of the flags picks
    // out the language it needs.
    shader_parser_detail::SWordTables BuildTables()
    {
        using B = SToken::EWordBits;
        shader_parser_detail::SWordTables t;
        // This must be a reference. With a plain auto the words would go into a local copy and the
        // returned tables would lack them.
        auto &ids = t.identifiers;
        // This flag and the two GOBO flags below are stored unshifted, because they do not depend
        // on a shader language. They must stay clear of the per-language groups that are shifted
        // into place further down.
        ids["GLSL_CODE"] |= B::eGlslCodeWord;
        MapInsert(ids, aszGOBOTags, B::eGoboTag);
        MapInsert(ids, aszGOBOKeywords, B::eGoboKeyword);
        // The loop counts through the enumerators, so it relies on eGLSL coming before eGLSLES
        // with no other language between them. A value in between would be filled in as if it were
        // GLSL ES, since the tests inside ask only whether the language is eGLSL.
        for (int nLanguage = CShaderParser::eGLSL; nLanguage <= CShaderParser::eGLSLES; ++nLanguage)
        {
            // Each language owns a group of three bits, one each for keyword, built-in and
            // built-in type, and the language's enumerator value selects the group. A language
            // with value 1 has its flags moved up by 3, one with value 2 by 6. A fourth kind of
            // word would need a wider group, and this factor would then have to change here, in
            // the HLSL shift and wherever the flags are read. All groups must fit in the 32 bits
            // of Bits.
            const int nShift = 3 * nLanguage;
            // Converting to Bits before shifting makes the shift an unsigned 32-bit one, the same
            // width as the stored value. The same conversion is used for every shifted flag in
            // this function.
            MapInsert(ids, aszGLSLKeywords, Bits(B::eKeyword) << nShift);
            // This list goes in for both dialects, which is why the next list needs to name only
            // what desktop GLSL adds. "texture2D" ends up with two built-in flags, one in each
            // dialect's group.
            MapInsert(ids, aszGLSLESBuiltins, Bits(B::eBuiltin) << nShift);
            // "ftransform" thus gets a built-in flag in the GLSL group alone, and in GLSL ES text
            // it counts as an ordinary identifier. A name moved from this list to the shared one
            // becomes a built-in of both dialects.
            if (nLanguage == CShaderParser::eGLSL)
                MapInsert(ids, aszGLSLOnlyBuiltins, Bits(B::eBuiltin) << nShift);
            // The same array serves both dialects, cut to 48 or 39 entries. For example, "vec3"
            // receives the type flag in both groups, while "mat2x3" at index 40 receives it only
            // in the GLSL group.
            MapInsert(ids, aszGLSLTypes, nLanguage == CShaderParser::eGLSL ? kNumGLSLTypes : kNumGLSLESTypes,
                      Bits(B::eBuiltinType) << nShift);
        }
        // Computed with the same factor of three as in the loop above, so the HLSL flags land in a
        // group of their own as long as eHLSL differs from both GLSL values.
        const int nHlslShift = 3 * CShaderParser::eHLSL;
        // HLSL built-ins go into the exact-case map, unlike HLSL keywords and types.
        // "D3DCOLORtoUBYTE4" could not be found in the lower-cased map, and "Lerp" is not to be
        // taken for the function "lerp".
        MapInsert(ids, aszHLSLBuiltins, Bits(B::eBuiltin) << nHlslShift);
        // The std::string made from the function name is what allows the suffix to be joined on
        // with +; two plain character pointers cannot be added.
        for (const char *pszFunction : aszHLSLTextureFunctions)
            for (const char *pszSuffix : aszHLSLTextureSuffixes)
                ids[std::string(pszFunction) + pszSuffix] |= Bits(B::eBuiltin) << nHlslShift;

        // HLSL keywords and types match in any case: this table is read with lower-cased words.
        auto &hlsl = t.hlslIdentifiers;
        // Some of these words also have entries in the other map. "const" is a GLSL keyword there
        // and an HLSL keyword here, and "long" is a GLSL type there but an HLSL keyword here. The
        // lookup merges the two entries.
        MapInsert(hlsl, aszHLSLKeywords, Bits(B::eKeyword) << nHlslShift);
        // Worked out once, because the generated names and the object types all receive this same
        // flag.
        const Bits uType = Bits(B::eBuiltinType) << nHlslShift;
        // Entered separately because "void" has no vector or matrix forms. In the scalar list it
        // would also produce names such as "void3" and "void4x4".
        hlsl["void"] |= uType;
        // Each scalar gives 1 plain name, 4 vector names and 16 matrix names, 21 in all, and six
        // scalars give 126. For "float" these are "float", "float1" to "float4" and "float1x1" to
        // "float4x4". Adding a scalar to the list adds its whole family.
        for (const char *pszScalar : aszHLSLScalarTypes)
        {
            // The copy into a std::string is needed for the additions below: adding a char to a
            // std::string appends the character, whereas adding it to the char pointer would move
            // the pointer by the character's code.
            const std::string sScalar = pszScalar;
            hlsl[sScalar] |= uType;
            // Counting in characters avoids converting numbers to text, and works because C++
            // guarantees that the digits have consecutive codes. The upper limit is what leaves
            // "float5" an ordinary identifier.
            for (char cRows = '1'; cRows <= '4'; ++cRows)
            {
                // With cRows at '3' and a scalar of "half" this enters "half3"; the inner loop
                // then enters "half3x1" to "half3x4".
                hlsl[sScalar + cRows] |= uType;
                // The additions run from left to right, so each one has a std::string on its left:
                // "int" becomes "int2", then "int2x", then "int2x3". Grouping the characters among
                // themselves first would add their codes as integers.
                for (char cColumns = '1'; cColumns <= '4'; ++cColumns)
                    hlsl[sScalar + cRows + 'x' + cColumns] |= uType;
            }
        }
        MapInsert(hlsl, aszHLSLObjectTypes, uType);
        return t;
    }
}

// Returns a reference to the single shared instance, not a copy, so calls after the first cost
// very little. The tables are const, which rules out the subscript operator for readers, and they
// stay valid until static objects are destroyed at program exit.
const shader_parser_detail::SWordTables &shader_parser_detail::WordTables()
{
    // If building throws, for example when memory runs out, the variable counts as not yet
    // initialised and the next call tries again.
    static const SWordTables tables = BuildTables(); // built once, thread-safely, on first use
    return tables;
}

// Returns a set of flags and not a single kind: eIdentifier ORed with the flags of every language
// that knows the word. Test it bit by bit, using the group of the language in question. The word
// need not end in a null character, so it can point straight into the source text, but nLength
// must not be negative and that many characters must be readable. For "VERTEXSHADER" the result
// combines eIdentifier, the GOBO tag and keyword flags, and the HLSL keyword flag of
// "vertexshader".
std::uint32_t CShaderParser::IdentifierType(const char *pWord, int nLength)
{
    const shader_parser_detail::SWordTables &tables = shader_parser_detail::WordTables();
    // A copy is needed because the maps are searched by string, and because the word is changed
    // below while the caller's text must stay as it is. A negative length would turn into a huge
    // size here and make the constructor throw.
    std::string sWord(pWord, std::size_t(nLength));
    // This is the starting value, so a word found in neither map is returned as a plain identifier
    // and there is no separate failure result.
    std::uint32_t uType = SToken::eIdentifier;
    // The exact-case search has to come before the word is lower-cased, since the original
    // spelling is gone afterwards. Using find also means unknown words are not added to the shared
    // tables.
    auto it = tables.identifiers.find(sWord);
    if (it != tables.identifiers.end())
        uType |= it->second;
    // Only the letters A to Z are changed, independently of the current locale; digits,
    // underscores and bytes outside ASCII stay as they are. "Float4x4" becomes "float4x4" and then
    // matches the generated HLSL type.
    for (char &c : sWord)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // This search runs even when the first one succeeded, because a word can have a meaning in
    // both maps. "float" gets its GLSL and GLSL ES type flags from the first and its HLSL type
    // flag from here. Stopping at the first hit would lose the HLSL meaning.
    it = tables.hlslIdentifiers.find(sWord);
    if (it != tables.hlslIdentifiers.end())
        uType |= it->second;
    return uType;
}
