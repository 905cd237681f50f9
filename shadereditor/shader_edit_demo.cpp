// Demo of the shader edit box (not a deliverable): shows FILE in one highlighting edit box, the language chosen
// from the file's extension, for screenshots and trying the widget by hand.
#include "ShaderEditBox.h"
#include "ShaderEditStyles.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
    struct SLanguage
    {
        CShaderParser::ELanguage eLanguage;
        CShaderParser::EGoboMode eMode;
    };

    SLanguage LanguageOf(const FXString &sPath)
    {
        const FXString sExt = FXPath::extension(sPath).lower();
        if (sExt == "gobo")
            return {CShaderParser::eGLSLES, CShaderParser::eGoboFile};
        if (sExt == "glsl" || sExt == "vert" || sExt == "frag" || sExt == "vsh" || sExt == "fsh")
            return {CShaderParser::eGLSLES, CShaderParser::eShader};
        if (sExt == "hlsl" || sExt == "fx" || sExt == "vs" || sExt == "ps" || sExt == "gs")
            return {CShaderParser::eHLSL, CShaderParser::eShader};
        return {CShaderParser::eLanguageNone, CShaderParser::eShader};
    }
}

int main(int argc, char *argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "Usage: shader_edit_demo FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "Could not open file %s\n", argv[1]);
        return 1;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    FXString sText(contents.str().c_str(), FXint(contents.str().size()));
    sText.substitute("\r\n", "\n");

    FXApp app("ShaderEditDemo", "Tessaline Technologies");
    app.init(argc, argv);
    FXMainWindow *pWindow = new FXMainWindow(&app, FXPath::name(argv[1]), nullptr, nullptr, DECOR_ALL, 0, 0, 900, 700);
    FXHiliteStyle aStyles[Strings::ShaderEditComponent::Key::kNumStyles];
    FillDefaultHiliteStyles(&app, aStyles);
    FXFont font(&app, "Courier New,100");
    CShaderEditBox *pBox = new CShaderEditBox(pWindow, &font, aStyles, nullptr, 0, LAYOUT_FILL);
    pBox->setText(sText, TRUE);
    const SLanguage language = LanguageOf(argv[1]);
    pBox->SetParseMode(language.eLanguage, language.eMode);
    app.create();
    pWindow->show(PLACEMENT_SCREEN);
    pBox->setFocus();
    return app.run();
}
