// Fuzz target of the GOBO effect-file reader: the input is parsed from memory without a base
// directory, so the shader files it names come from the in-memory table. A parsed file is adapted
// for the desktop compiler, which must keep every code text's length.
#include <cstdint>
#include <string>

#include "YOLTGOBOParser.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTShaderSourceAdaptation.h"

namespace
{
    const char c_acVertex[] = "attribute highp vec4 p;\nvoid main() { gl_Position = p; }\n";
    const char c_acFragment[] = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const unsigned char c_abBinary[] = {0x01, 0x00, 0xFF, 0x7F};
    const CYOLTMemoryFileSystem c_Vertex("vs.glsl", c_acVertex, sizeof(c_acVertex) - 1);
    const CYOLTMemoryFileSystem c_Fragment("fs.glsl", c_acFragment, sizeof(c_acFragment) - 1);
    const CYOLTMemoryFileSystem c_Binary("shader.bin", c_abBinary, sizeof(c_abBinary));
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string sText(reinterpret_cast<const char *>(pData), nSize);
    CYOLTGOBOParser parser;
    CYOLTString sError;
    if (parser.ParseFromMemory(sText.c_str(), &sError) != 0)
        return 0;
    YOLTGOBORecordsText(parser);

    std::vector<uint32_t> vLengths;
    for (const auto *pList : {&parser.vVertexShaders, &parser.vFragmentShaders})
        for (const SYOLTGOBOParserShader &s : *pList)
            vLengths.push_back(s.sCode.size());
    StripGLSLES2Modifiers(parser);
    size_t i = 0;
    for (const auto *pList : {&parser.vVertexShaders, &parser.vFragmentShaders})
        for (const SYOLTGOBOParserShader &s : *pList)
            if (s.sCode.size() != vLengths[i++])
                __builtin_trap();
    return 0;
}
