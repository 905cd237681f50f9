// Real shader sources for the highlighter's tests: Debian's glmark2 shaders (GLSL ES, read from the installed
// package at test time) and the effect and HLSL files of the shader editor's test data, each with the language
// and effect-file mode it is highlighted in.
#pragma once

#include "ShaderParser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace shader_test
{
    struct SSource
    {
        std::string sName;
        std::string sText;
        CShaderParser::ELanguage eLanguage;
        CShaderParser::EGoboMode eMode;
    };

    inline std::string ReadText(const std::filesystem::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The glmark2 shaders folder; empty when the package is not installed.
    inline std::filesystem::path Glmark2ShaderDir()
    {
        const std::filesystem::path dir = "/usr/share/glmark2/shaders";
        return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
    }

    // The .vert and .frag files of glmark2 in name order (empty without the package).
    inline std::vector<SSource> Glmark2Shaders()
    {
        std::vector<SSource> v;
        const std::filesystem::path dir = Glmark2ShaderDir();
        if (dir.empty())
            return v;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
        {
            const std::string sExt = entry.path().extension().string();
            if (sExt == ".vert" || sExt == ".frag")
                v.push_back({entry.path().filename().string(), ReadText(entry.path()), CShaderParser::eGLSLES,
                             CShaderParser::eShader});
        }
        std::sort(v.begin(), v.end(), [](const SSource &a, const SSource &b) { return a.sName < b.sName; });
        return v;
    }

    // The shader editor's own effect and HLSL test files and the converter's written effect file.
    inline std::vector<SSource> EffectAndHlslFiles()
    {
        const std::filesystem::path root = YOL_SOURCE_DIR;
        std::vector<SSource> v;
        for (const char *pszFile : {"shadereditor/tests/data/Fog.gobo", "shadereditor/tests/data/Lighting.gobo",
                                    "collada/tests/data/GOBOWriter_effect.gobo"})
            v.push_back({std::filesystem::path(pszFile).filename().string(), ReadText(root / pszFile),
                         CShaderParser::eGLSLES, CShaderParser::eGoboFile});
        v.push_back({"Texturing.hlsl", ReadText(root / "shadereditor/tests/data/Texturing.hlsl"), CShaderParser::eHLSL,
                     CShaderParser::eShader});
        return v;
    }

    inline std::string SpansText(const std::vector<CShaderParser::SSpan> &vSpans)
    {
        std::string s;
        for (const auto &span : vSpans)
            s += "(" + std::to_string(int(span.type)) + "," + std::to_string(span.length) + ")";
        return s;
    }
}
