// Speed of the GOBO effect-file reader: parse time and MB/s for a file of the largest size the
// format allows (5000 lines: ten shaders of each kind with long code blocks and ten effects) and for
// a file of about 3 KB in the style of the built-in effect library (CR LF, tabs, comments).
// Usage: gobo_bench [runs]; each run parses each text repeatedly, the median run is reported.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchImage.h"
#include "YOLTGOBOParser.h"

using yolbench::medianSeconds;

namespace
{
    // Ten vertex and ten fragment shaders whose code blocks fill the file to exactly 5000 lines,
    // ten effects with uniforms, attributes, textures and default values.
    std::string LargestFile()
    {
        // The fixed parts come first because their line count decides how much shader code fits.
        // This head has 16 lines: five up to the opening of the texture section, ten files and the
        // closing tag.
        std::string sHead = "[HEADER]\n\tVERSION\t01.00.00.00\n\tDESCRIPTION\tLargest file\n[/HEADER]\n[TEXTURES]\n";
        for (int i = 0; i < 10; ++i)
            sHead += "\tFILE\ttex" + std::to_string(i) + "\ttexture" + std::to_string(i) +
                     ".yol\tLINEAR-LINEAR-LINEAR\tCLAMP-REPEAT-NONE\n";
        sHead += "[/TEXTURES]\n";
        std::string sEffects;
        for (int i = 0; i < 10; ++i)
        {
            const std::string n = std::to_string(i);
            // Effect n refers to shaders VSn and FSn and to texture texn, so these names must stay
            // in step with the ones built in the texture loop above and the shader loop below.
            // Each effect takes 11 lines, 110 for the ten. Only Tint carries a default value.
            sEffects += "[EFFECT]\n\tNAME\tEffect" + n + "\n\tVERTEXSHADER\tVS" + n + "\n\tFRAGMENTSHADER\tFS" + n +
                        "\n\tATTRIBUTE\tinVertex\tPOSITION\n\tATTRIBUTE\tinNormal\tNORMAL\n\tUNIFORM\tWVP\t"
                        "WORLDVIEWPROJECTION\n\tUNIFORM\tLightPos\tLIGHTPOSWORLD" +
                        n + "\n\tUNIFORM\tTint\tTINT\tvec4(1.0, 0.5, 0.25, 1.0)\n\tTEXTURE\t0\ttex" + n +
                        "\n[/EFFECT]\n";
        }
        // Counts line feeds, not lines: text after the last feed would not be counted. The head
        // and the effects both end in a feed, so here the two numbers agree.
        auto lines = [](const std::string &s)
        {
            size_t n = 0;
            for (char c : s)
                n += c == '\n';
            return n;
        };
        // Each shader section has four lines besides its code; the last line carries no line feed.
        const size_t nFixed = lines(sHead) + lines(sEffects) + 20 * 5;
        // What remains for shader code: 16 head lines, 110 effect lines and 20 * 5 section lines
        // make 226, which leaves 4774. The subtraction is unsigned, so fixed parts longer than
        // 5000 lines would wrap to a huge count instead of going negative.
        const size_t nCode = 5000 - nFixed;
        std::string sShaders;
        for (int i = 0; i < 20; ++i)
        {
            // Sections 0 to 9 are vertex shaders and 10 to 19 fragment shaders; i % 10 below
            // restarts the numbering, giving VS0 to VS9 and then FS0 to FS9, the names the effects
            // use.
            const bool bVertex = i < 10;
            const std::string sKind = bVertex ? "VERTEXSHADER" : "FRAGMENTSHADER";
            sShaders +=
                "[" + sKind + "]\n\tNAME\t" + (bVertex ? "VS" : "FS") + std::to_string(i % 10) + "\n\t[GLSL_CODE]\n";
            // Spreads the remainder of the division over the first sections so that no line is
            // lost: 4774 / 20 is 238 with 14 left over, so the first 14 shaders get 239 lines and
            // the other six get 238, together 4774 again.
            const size_t nLines = nCode / 20 + (size_t(i) < nCode % 20 ? 1 : 0);
            for (size_t l = 0; l < nLines; ++l)
                sShaders += "\t\tcolour += texture2D(sampler, uv + vec2(" + std::to_string(l) +
                            ".0, 0.5)).rgb * weight; // tap\n";
            // These two closing tags and the three opening lines above are the five lines per
            // section that nFixed counts. Adding a line to the section without changing that
            // factor would move the file off 5000 lines.
            sShaders += "\t[/GLSL_CODE]\n[/" + sKind + "]\n";
        }
        std::string s = sHead + sShaders + sEffects;
        // Drops the final line feed. The text then holds 4999 feeds and still 5000 lines, with no
        // empty line after the last tag.
        s.pop_back();
        return s;
    }

    // About 3 KB in the style of the effect library.
    std::string LibraryStyleFile()
    {
        // One effect with two textures and one shader of each kind. The text varies its layout on
        // purpose of coverage: single and double tabs, single spaces in the effect's TEXTURE
        // lines, blank lines, an annotation block, and a first texture without the wrap field that
        // the second one has.
        std::string s =
            "[HEADER]\n\tVERSION\t\t00.00.00.00\n\tDESCRIPTION\tIridescence\n\tCOPYRIGHT\tTessaline "
            "Technologies\n[/HEADER]\n\n[TEXTURES]\n\tFILE\tbase\ttex_base.yol\tLINEAR-LINEAR-LINEAR\n\t"
            "FILE\tthickness\tThicknessMap.yol\tLINEAR-LINEAR-NONE\tCLAMP-CLAMP\n[/TEXTURES]\n\n"
            "[VERTEXSHADER]\n\tNAME\tIridescenceVertex\n\t[GLSL_CODE]\n"
            "\t\tattribute highp vec3 inVertex;\n\t\tattribute mediump vec3 inNormal;\n"
            "\t\tattribute mediump vec2 inTexCoord;\n\t\tuniform highp mat4 WVPMatrix;\n"
            "\t\tuniform mediump vec3 LightDirection;\n\t\tuniform mediump vec3 EyePosition;\n"
            "\t\tvarying mediump vec2 TexCoord;\n\t\tvarying mediump float ViewAngle;\n"
            "\t\tvarying lowp float LightIntensity;\n\t\tvoid main()\n\t\t{\n"
            "\t\t\tgl_Position = WVPMatrix * vec4(inVertex, 1.0); // to clip space\n"
            "\t\t\tmediump vec3 eyeDir = normalize(EyePosition - inVertex);\n"
            "\t\t\tViewAngle = dot(eyeDir, inNormal);\n"
            "\t\t\tLightIntensity = max(dot(inNormal, -LightDirection), 0.0);\n"
            "\t\t\tTexCoord = inTexCoord;\n"
            "\t\t\t// The angle and the light are interpolated per fragment; the film thickness\n"
            "\t\t\t// comes from the thickness map, scaled between the two uniforms "
            "below.\n\t\t}\n\t[/GLSL_CODE]\n[/VERTEXSHADER]\n\n"
            "[FRAGMENTSHADER]\n\tNAME\tIridescenceFragment\n\t[GLSL_CODE]\n"
            "\t\tprecision mediump float;\n\t\tuniform sampler2D sBaseTex;\n"
            "\t\tuniform sampler2D sThicknessTex;\n\t\tuniform float MinThickness;\n"
            "\t\tuniform float MaxVariation;\n\t\tuniform lowp float Desaturation;\n"
            "\t\tuniform lowp float Brightness;\n\t\tvarying mediump vec2 TexCoord;\n"
            "\t\tvarying mediump float ViewAngle;\n\t\tvarying lowp float LightIntensity;\n"
            "\t\tconst mediump vec3 c_WaveLengths = vec3(1.0, 0.8, 0.6);\n\t\tvoid main()\n\t\t{\n"
            "\t\t\tlowp vec3 base = texture2D(sBaseTex, TexCoord).rgb;\n"
            "\t\t\tlowp float thickness = texture2D(sThicknessTex, TexCoord).r * MaxVariation;\n"
            "\t\t\tmediump float d = (MinThickness + thickness) * ViewAngle;\n"
            "\t\t\tlowp vec3 interference = cos(d * c_WaveLengths) * 0.5 + 0.5;\n"
            "\t\t\tlowp vec3 lit = base * interference * LightIntensity;\n"
            "\t\t\tlit = mix(lit, vec3(dot(lit, vec3(0.299, 0.587, 0.114))), Desaturation);\n"
            "\t\t\tgl_FragColor = vec4(lit * Brightness, 1.0);\n"
            "\t\t}\n\t[/GLSL_CODE]\n[/FRAGMENTSHADER]\n\n"
            "[EFFECT]\n\tNAME\tIridescence\n\n\t[ANNOTATION]\n"
            "\t\tThin-film interference over a base texture.\n"
            "\t\tThe thickness map varies the film across the surface.\n"
            "\t\tMINTHICKNESS and MAXVARIATION are in nanometres; DESATURATION mixes towards grey\n"
            "\t\tand BRIGHTNESS scales the result. Works on any mesh with normals and UVs.\n\t[/ANNOTATION]\n\n"
            "\tATTRIBUTE\tinVertex\t\tPOSITION\n\tATTRIBUTE\tinNormal\t\tNORMAL\n"
            "\tATTRIBUTE\tinTexCoord\t\tUV\n\tUNIFORM\t\tWVPMatrix\t\tWORLDVIEWPROJECTION\n"
            "\tUNIFORM\t\tLightDirection\tLIGHTDIRMODEL0\n\tUNIFORM\t\tEyePosition\t\tEYEPOSMODEL\n"
            "\tUNIFORM\t\tsBaseTex\t\tTEXTURE0\n\tUNIFORM\t\tsThicknessTex\tTEXTURE1\n"
            "\tUNIFORM\t\tMinThickness\tMINTHICKNESS\tfloat(100.0)\n"
            "\tUNIFORM\t\tMaxVariation\tMAXVARIATION\tfloat(200.0)\n"
            "\tUNIFORM\t\tDesaturation\tDESATURATION\tfloat(0.25)\n"
            "\tUNIFORM\t\tBrightness\t\tBRIGHTNESS\t\tfloat(1.1)\n\n"
            "\tVERTEXSHADER\t\tIridescenceVertex\n\tFRAGMENTSHADER\t\tIridescenceFragment\n"
            "\tTEXTURE 0 base\n\tTEXTURE 1 thickness\n[/EFFECT]\n";
        // The literal above is written with bare line feeds, and each one becomes CR LF here, so
        // the text grows by one byte per line. Both branches of the conditional build a
        // std::string because they need a common type.
        std::string sCrlf;
        for (char c : s)
            sCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return sCrlf;
    }

    // Parses the text once to prove it valid, then times batches of nParses parses and prints the
    // median batch divided by nParses. Text that does not parse ends the whole program with status
    // 1, so no speed is printed for a parse that stopped early.
    void Measure(const char *pszWhat, const std::string &sText, int nRuns, int nParses)
    {
        CYOLTString sError;
        {
            // The inner block destroys this parser before the timing starts. A result other than 0
            // counts as failure.
            CYOLTGOBOParser check;
            if (check.ParseFromMemory(sText.c_str(), &sError) != 0)
            {
                fprintf(stderr, "%s does not parse: %s", pszWhat, sError.c_str());
                exit(1);
            }
        }
        // medianSeconds times the whole lambda, so its result covers nParses parses and has to be
        // divided to give the time of one.
        const double fSeconds = medianSeconds(nRuns,
                                              [&]
                                              {
                                                  for (int i = 0; i < nParses; ++i)
                                                  {
                                                      // A new parser for each pass, so its construction
                                                      // and destruction are part of the measured time and
                                                      // no state carries over from the pass before.
                                                      CYOLTGOBOParser parser;
                                                      parser.ParseFromMemory(sText.c_str(), &sError);
                                                  }
                                              }) /
                                nParses;
        // MB means 10^6 bytes here: 3000 bytes parsed in 10 us print as 300.0 MB/s.
        printf("%-28s %8zu bytes  %9.1f us per parse  %7.1f MB/s\n", pszWhat, sText.size(), fSeconds * 1e6,
               double(sText.size()) / fSeconds / 1e6);
    }
} // namespace

int main(int argc, char **argv)
{
    // atoi gives 0 for text that is not a number, and the lower bound turns that or a negative
    // count into one run. Without an argument there are nine.
    const int nRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    // The batch sizes differ because the texts do: the small file is parsed 2000 times per run
    // against 20 for the large one, so that its much shorter parse still adds up to a measurable
    // time.
    Measure("5000-line file", LargestFile(), nRuns, 20);
    Measure("library-style file", LibraryStyleFile(), nRuns, 2000);
    return 0;
}
