// The files an effect file names: its texture files and its shaders' source and binary files.
#include <algorithm>

#include "YOLTGOBOParser.h"

std::vector<std::string> YOLTGOBOFilesNamed(const CYOLTGOBOParser &parser)
{
    std::vector<std::string> vFiles;
    const auto add = [&](const CYOLTString &sPath)
    {
        const std::string s = sPath.c_str();
        if (!s.empty() && std::find(vFiles.begin(), vFiles.end(), s) == vFiles.end())
            vFiles.push_back(s);
    };
    for (const SYOLTGOBOTextureFile &texture : parser.vTextureFiles)
        add(texture.sFileName);
    for (const std::vector<SYOLTGOBOParserShader> *pShaders : {&parser.vVertexShaders, &parser.vFragmentShaders})
        for (const SYOLTGOBOParserShader &shader : *pShaders)
        {
            add(shader.sFileName);
            add(shader.sBinaryFileName);
        }
    return vFiles;
}
