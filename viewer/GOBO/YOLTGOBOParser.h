// CYOLTGOBOParser: the reader of GOBO effect files, which turns the text into plain records of
// texture files, vertex and fragment shaders and effects, or one message with its line number.
//
// The reader compiles nothing and keeps no process-wide state: parsers on different threads may
// parse at the same time. A parser serves one parse: construct it, parse, read the records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "YOLTString.h"

// Limits of the format.
const uint32_t c_nGOBOMaxLineLength = 511;
const uint32_t c_nGOBOMaxLines = 5000;
const uint32_t c_nGOBOMaxTextureFiles = 10;
const uint32_t c_nGOBOMaxShaders = 10; // of each kind
const uint32_t c_nGOBOMaxEffects = 10;
const uint32_t c_nGOBOMaxBindings = 100; // TEXTURE, UNIFORM and ATTRIBUTE lines of one effect, each

// The type of a default value: a row of c_psSemanticDefaultDataTypeInfo, or none.
enum ESemanticDefaultDataType : uint32_t
{
    eSemanticDefault_mat2 = 0,
    eSemanticDefault_mat3 = 1,
    eSemanticDefault_mat4 = 2,
    eSemanticDefault_vec2 = 3,
    eSemanticDefault_vec3 = 4,
    eSemanticDefault_vec4 = 5,
    eSemanticDefault_ivec2 = 6,
    eSemanticDefault_ivec3 = 7,
    eSemanticDefault_ivec4 = 8,
    eSemanticDefault_bvec2 = 9,
    eSemanticDefault_bvec3 = 10,
    eSemanticDefault_bvec4 = 11,
    eSemanticDefault_float = 12,
    eSemanticDefault_int = 13,
    eSemanticDefault_bool = 14,
    eSemanticDefault_NumTypes = 15,
    eSemanticDefault_None = 16 // no default value; a binder sets nothing for 15 and above
};

enum ESemanticDefaultKind : uint32_t
{
    eSemanticDefaultKind_Float,
    eSemanticDefaultKind_Int,
    eSemanticDefaultKind_Bool
};

struct SSemanticDefaultDataTypeInfo
{
    ESemanticDefaultDataType eType;
    const char *pszName; // the GLSL type name that starts a default value
    uint32_t nComponents;
    ESemanticDefaultKind eKind;
};

// The 15 types of default values, in the order in which their names are matched.
extern const SSemanticDefaultDataTypeInfo c_psSemanticDefaultDataTypeInfo[eSemanticDefault_NumTypes];

// A default value: a value of float kind fills afData from 0 on, of int kind ai32Data, of bool kind
// abData. Without a default value the type is eSemanticDefault_None and the arrays are zero.
struct SYOLTSemanticDefaultData
{
    float afData[16] = {};
    int32_t ai32Data[4] = {};
    bool abData[4] = {};
    ESemanticDefaultDataType eType = eSemanticDefault_None;
};

// One [TEXTURES] line.
struct SYOLTGOBOTextureFile
{
    CYOLTString sName;       // the name that TEXTURE lines use
    CYOLTString sFileName;   // path of the texture file, as written
    uint32_t nMinFilter = 0; // 0 nearest, 1 linear
    uint32_t nMagFilter = 0; // 0 nearest, 1 linear
    uint32_t nMipFilter = 0; // 0 none, 1 nearest, 2 linear
    uint32_t nWrapS = 1;     // 0 clamp, 1 repeat
    uint32_t nWrapT = 1;
    uint32_t nWrapR = 1;
};

// One [VERTEXSHADER] or [FRAGMENTSHADER] section. Absent texts are empty.
struct SYOLTGOBOParserShader
{
    CYOLTString sName;
    bool bFromFile = false; // set by FILE and BINARYFILE, cleared by an inline code block
    CYOLTString sFileName;  // FILE's path
    CYOLTString sBinaryFileName;
    CYOLTString sCode; // FILE's content or the inline block; empty for an empty block
    std::vector<uint8_t> vBinaryData;
    int32_t i32FirstCodeLine = 0; // line of "[GLSL_CODE]", 0 without a block
};

// One TEXTURE line of an effect.
struct SYOLTGOBOTextureBinding
{
    uint32_t nUnit = 0;
    CYOLTString sTextureName;
    uint32_t nFlags = 0; // left 0 by the reader; the effect binder stores the texture's flags
};

// One UNIFORM or ATTRIBUTE line: LIGHTPOSWORLD1 gives the semantic LIGHTPOSWORLD with index 1.
struct SYOLTGOBOParserSemantic
{
    CYOLTString sVariableName;
    CYOLTString sSemanticName;
    uint32_t nSemanticIndex = 0;
    SYOLTSemanticDefaultData sDefault;
};

// One [EFFECT] section; the lists hold their lines in file order.
struct SYOLTGOBOParserEffect
{
    CYOLTString sName;
    CYOLTString sAnnotation; // empty without a non-empty annotation block
    CYOLTString sVertexShaderName;
    CYOLTString sFragmentShaderName;
    std::vector<SYOLTGOBOParserSemantic> vUniforms;
    std::vector<SYOLTGOBOParserSemantic> vAttributes;
    std::vector<SYOLTGOBOTextureBinding> vTextures;
};

class CYOLTGOBOParserReadContext;

class CYOLTGOBOParser
{
public:
    CYOLTGOBOParser();

    // Reads the file through CYOLTResourceFile (disk, then the in-memory file table) and parses it
    // with the file's own directory, made absolute, as base directory (none for a table block).
    // Returns 0 on success; 1 on failure with the message in *psError ("Unable to open file " and
    // the name when it cannot be read). A file holding a 0 byte is refused with the line that holds
    // it ("'<line>' holds a NUL byte on line N"). psError may be null.
    int ParseFromFile(const char *pszFilename, CYOLTString *psError);

    // Parses the text. A relative FILE or BINARYFILE path is read from pszBaseDirectory, else from
    // the in-memory file table by the name as written; never from the working directory. Without a
    // base directory only the table serves relative paths. Only regular files are read.
    // Returns 0 on success, leaving *psError as it was; 1 on failure with one message in *psError
    // (a null text, and a code or annotation block without its end line, leave it as it was). The
    // file's text in a message is escaped for printing (YOLTPrintableText): controls and bytes that
    // are not UTF-8 show as \xNN or \uXXXX.
    // Each parse starts with empty records; records of sections that ended before an error stay.
    int ParseFromMemory(const char *pszText, CYOLTString *psError, const char *pszBaseDirectory = nullptr);

    // Prints the records in section form: the header, the textures, the first vertex and the first
    // fragment shader, and every effect. A diagnostic aid.
    void DebugDump(FILE *pOut) const;

    // The header texts; empty until a [HEADER] section sets them.
    CYOLTString sVersion;
    CYOLTString sDescription;
    CYOLTString sCopyright;
    std::vector<SYOLTGOBOTextureFile> vTextureFiles;
    std::vector<SYOLTGOBOParserShader> vFragmentShaders;
    std::vector<SYOLTGOBOParserShader> vVertexShaders;
    std::vector<SYOLTGOBOParserEffect> vEffects;
    // The directory against which relative paths of the file resolve, kept for its texture files;
    // empty when there is none.
    CYOLTString sBaseDirectory;
    // Set by a parse whose first non-blank line is no opening section tag: the text is no effect file
    // (the parse fails, with the message of that line).
    bool bNotEffectFile = false;

private:
    int ParseText(const char *pText, size_t nLength, CYOLTString *psError, const char *pszBaseDirectory);
    bool Parse(CYOLTGOBOParserReadContext &ctx);
    bool ParseHeader(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd);
    bool ParseTextures(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd);
    bool ParseShader(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd, bool bVertex);
    bool ParseEffect(CYOLTGOBOParserReadContext &ctx, uint32_t nTag, uint32_t nEnd);
};

// The files the records name, each once: the texture files, then the vertex and the fragment shaders' FILE and
// BINARYFILE paths, as written (a relative one resolves against the parser's sBaseDirectory).
std::vector<std::string> YOLTGOBOFilesNamed(const CYOLTGOBOParser &parser);

// Every field of every record, one line per record and per field group, with code and annotation
// texts line by line; the same records give the same text.
std::string YOLTGOBORecordsText(const CYOLTGOBOParser &parser);
