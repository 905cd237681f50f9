// The shader editing component's user-visible texts, settings sections and keys, in one place.
#pragma once

namespace Strings
{
    namespace ShaderEditComponent
    {
        namespace Section
        {
            // Sections and keys are the names settings are stored under, so changing the spelling
            // of one leaves values saved under the old name unread.
            constexpr const char *szCompile = "Compile Options";
            constexpr const char *szEditorColors = "Editor Colors";
        }

        namespace Key
        {
            // The compiler and folder keys also serve as labels on the preferences page through
            // the aliases in PreferencesPage. The compile messages repeat the three compiler names
            // as plain text, so a renamed key has to be changed there by hand.
            constexpr const char *szGLCompiler = "GLSL Compiler";
            constexpr const char *szESCompiler = "GLSL ES Compiler";
            constexpr const char *szVPCompiler = "TSL Vertex Program Compiler";
            constexpr const char *szTempDir = "Location for temporary files";
            // The three default compilers are relative paths, so which file they mean depends on
            // the folder they are resolved against.
            constexpr const char *szGLCompilerDef = "../../YOLKompil/OGL/Linux/YOLKompil";
            constexpr const char *szESCompilerDef = "../../YOLKompil/OGLES/Linux/YOLKompil";
            constexpr const char *szVPCompilerDef = "../../XVUCompiler/Linux/XVUCompiler";
            // The current folder, also relative.
            constexpr const char *szTempDirDef = ".";

            // The highlight styles in span-type order; the part before the first "." is the style's group.
            constexpr int kNumStyles = 27;
            // The index is the span type: 0 and 1 are general, 2 to 5 GOBO, 6 to 12 GLSL, 13 to 19
            // GLSL ES and 20 to 26 HLSL. "GLSL.Comment" is 11 and so text style 12 in the edit
            // box. A new name needs kNumStyles raised and a colour entry at the same place in
            // g_aHiliteStyleDefaults; with too few names the remaining pointers would be null
            // without a compile error.
            constexpr const char *szStyles[kNumStyles] = {"Default",
                                                          "Syntax Error",
                                                          "GOBO.Code",
                                                          "GOBO.Keyword",
                                                          "GOBO.Tag",
                                                          "GOBO.Comment",
                                                          "GLSL.Code",
                                                          "GLSL.Keyword",
                                                          "GLSL.Builtin Function",
                                                          "GLSL.Builtin Type",
                                                          "GLSL.Preprocessor",
                                                          "GLSL.Comment",
                                                          "GLSL.Number",
                                                          "GLSL ES.Code",
                                                          "GLSL ES.Keyword",
                                                          "GLSL ES.Builtin Function",
                                                          "GLSL ES.Builtin Type",
                                                          "GLSL ES.Preprocessor",
                                                          "GLSL ES.Comment",
                                                          "GLSL ES.Number",
                                                          "HLSL.Code",
                                                          "HLSL.Keyword",
                                                          "HLSL.Builtin Function",
                                                          "HLSL.Builtin Type",
                                                          "HLSL.Preprocessor",
                                                          "HLSL.Comment",
                                                          "HLSL.Number"};
        }

        namespace File
        {
            constexpr const char *szBrowse = "Browse...";
            constexpr const char *szExeName = "Application";
            constexpr const char *szAllFiles = "All Files";
            // The document types' names, in type order.
            constexpr const char *szTextName = "Text File";
            // GLSL ES comes before GLSL here, the reverse of the highlight styles, so an index
            // into one list cannot be used for the other.
            constexpr const char *szESVertexName = "GLSL ES Vertex Shader";
            constexpr const char *szESFragmentName = "GLSL ES Fragment Shader";
            constexpr const char *szGLVertexName = "GLSL Vertex Shader";
            constexpr const char *szGLFragmentName = "GLSL Fragment Shader";
            constexpr const char *szHLSLVertexName = "HLSL Vertex Shader";
            constexpr const char *szHLSLPixelName = "HLSL Pixel Shader";
            constexpr const char *szHLSLGeometryName = "HLSL Geometry Shader";
            constexpr const char *szHLSLEffectName = "HLSL Effect";
            // Both effect names differ only in the shading language in brackets, which is what
            // tells the two types apart for the user.
            constexpr const char *szGOBOGLESName = "Corvane Effect File (GLSL ES)";
            constexpr const char *szGOBOGLName = "Corvane Effect File (GLSL)";
            constexpr const char *szVPName = "TSL Vertex Program";
        }

        namespace Compile
        {
            // End the log of a compile whose compiler could not be run and was found nowhere; %s is the path the
            // compile ran.
            constexpr const char *szNoEsCompiler = "No GLSL ES offline compiler at %s: none comes with the suite; "
                                                   "set \"GLSL ES Compiler\" in Preferences, Compiler Settings.\n";
            // Like its neighbours this is a printf-style format taking exactly one string. The
            // setting and page names inside it are literals and do not follow Key or
            // PreferencesPage when those change.
            constexpr const char *szNoGlCompiler = "No GLSL offline compiler at %s: none comes with the suite; set "
                                                   "\"GLSL Compiler\" in Preferences, Compiler Settings.\n";
            // Unlike the other two compilers this one can be built from the suite, so the text
            // lists the places searched and the build command. It has to be kept in line with the
            // search it describes. The adjoining literals are joined as they stand, so each needs
            // its own space at the break.
            constexpr const char *szNoXvuCompiler =
                "No vertex-program compiler XVUCompiler at %s, beside this program, in the build folder that made it "
                "or on PATH: build it (bash scripts/build.sh builds every program) or set \"TSL Vertex Program "
                "Compiler\" in Preferences, Compiler Settings.\n";
        }

        namespace PreferencesPage
        {
            // This title is written out again in the three compile messages, which send the user
            // to the page by name.
            constexpr const char *szCompilerPage = "Compiler Settings";
            // The same text as Section::szEditorColors but a separate constant, so the caption can
            // be reworded without touching the settings section.
            constexpr const char *szColorGroup = "Editor Colors";
            // These four labels are the settings keys themselves. To reword a label alone, give it
            // its own literal here; editing the key would also change where the value is stored.
            constexpr const char *szESCompiler = Key::szESCompiler;
            constexpr const char *szGLCompiler = Key::szGLCompiler;
            constexpr const char *szVPCompiler = Key::szVPCompiler;
            constexpr const char *szTempDir = Key::szTempDir;
            constexpr const char *szStyleTreeLabel = "Code Elements";
            constexpr const char *szFGColor = "Font Color";
            constexpr const char *szBGColor = "Background Color";
            constexpr const char *szBold = "Bold";
            constexpr const char *szUnderline = "Underline";
            // This text and the next stand for the two cases in which there is no single element
            // to name: nothing selected, and several selected.
            constexpr const char *szNoSelection = "Please select one or more elements";
            constexpr const char *szMultiSelect = "Multiple elements selected";
        }
    }
}
