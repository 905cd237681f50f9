// Effect-file texts shared by the reader's tests: a file with every kind of line, the smallest
// complete sections, and parsing with the result and message kept.
#pragma once

#include <initializer_list>
#include <string>

#include "YOLTGOBOParser.h"

namespace gobo_test
{
    // The lines joined by line feeds, without one after the last: line i of the list is line i + 1.
    inline std::string Lines(std::initializer_list<std::string> vLines)
    {
        std::string s;
        bool bFirst = true;
        for (const std::string &sLine : vLines)
        {
            s += (bFirst ? "" : "\n") + sLine;
            bFirst = false;
        }
        return s;
    }

    // Six lines each.
    inline std::string VertexShader(const std::string &sName = "vs")
    {
        return Lines(
            {"[VERTEXSHADER]", "NAME " + sName, "[GLSL_CODE]", "void main() {}", "[/GLSL_CODE]", "[/VERTEXSHADER]"});
    }
    inline std::string FragmentShader(const std::string &sName = "fs")
    {
        return Lines({"[FRAGMENTSHADER]", "NAME " + sName, "[GLSL_CODE]", "void main() {}", "[/GLSL_CODE]",
                      "[/FRAGMENTSHADER]"});
    }
    // Five lines.
    inline std::string Effect(const std::string &sName = "e")
    {
        return Lines({"[EFFECT]", "NAME " + sName, "VERTEXSHADER vs", "FRAGMENTSHADER fs", "[/EFFECT]"});
    }
    // Lines 1 to 12 are the two shaders; the effect starts on line 13, its extra lines on line 15.
    inline std::string WithEffectLines(const std::string &sLines)
    {
        return Lines({VertexShader(), FragmentShader(), "[EFFECT]", "NAME e", sLines, "VERTEXSHADER vs",
                      "FRAGMENTSHADER fs", "[/EFFECT]"});
    }

    // A file in the style of the effect library: CR LF line ends, tabs, comments, a header, filtered
    // and wrapped textures, two shaders with inline code and one effect with every kind of line.
    inline std::string LibraryStyleFile()
    {
        std::string s = R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Fog with a base texture // shown in the dialogs
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE	base	tex_base.yol	LINEAR-LINEAR-LINEAR	CLAMP-REPEAT-NONE
	FILE	normal	NormalMap.yol	NEAREST-LINEAR-NONE
	FILE	plain	plain.png
[/TEXTURES]

[VERTEXSHADER]
	NAME	FogVertex
	[GLSL_CODE]
		attribute highp vec4 inVertex;	// position
		attribute mediump vec2 inUV;
		uniform highp mat4 WVPMatrix;
		uniform mediump float FogDensity;
		varying mediump vec2 TexCoord;
		varying lowp float FogIntensity;
		void main()
		{
			gl_Position = WVPMatrix * inVertex;
			TexCoord = inUV;
			FogIntensity = exp(-FogDensity * gl_Position.z);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME	FogFragment
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sTexture;
		uniform lowp vec3 FogColor;
		varying mediump vec2 TexCoord;
		varying lowp float FogIntensity;
		void main()
		{
			lowp vec3 colour = texture2D(sTexture, TexCoord).rgb;
			gl_FragColor = vec4(mix(FogColor, colour, FogIntensity), 1.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME	Fog

	[ANNOTATION]
		Exponential fog over a base texture.
		FOGDENSITY sets how fast it thickens.
	[/ANNOTATION]

	ATTRIBUTE	inVertex	POSITION
	ATTRIBUTE	inUV		UV0
	UNIFORM		WVPMatrix	WORLDVIEWPROJECTION
	UNIFORM		FogDensity	FOGDENSITY		float(0.002)
	UNIFORM		FogColor	FOGCOLOR		vec3(0.6, 0.8, 1.0)
	UNIFORM		Flags		FLAGS3			bvec2(true,false)
	UNIFORM		sTexture	TEXTURE12

	VERTEXSHADER	FogVertex
	FRAGMENTSHADER	FogFragment
	TEXTURE	0	base
	TEXTURE 1	normal	ignored words
[/EFFECT]
)";
        std::string sCrlf;
        for (char c : s)
            sCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return sCrlf;
    }

    struct SParse
    {
        int nResult = -1;
        std::string sError;
    };

    // Parses the text; the error text starts as "(unchanged)", so that a failure that leaves it as
    // it was shows.
    inline SParse Parse(CYOLTGOBOParser &parser, const std::string &sText, const char *pszBase = nullptr)
    {
        CYOLTString sError("(unchanged)");
        SParse r;
        r.nResult = parser.ParseFromMemory(sText.c_str(), &sError, pszBase);
        r.sError = sError.c_str();
        return r;
    }

    inline SParse Parse(const std::string &sText, const char *pszBase = nullptr)
    {
        CYOLTGOBOParser parser;
        return Parse(parser, sText, pszBase);
    }
} // namespace gobo_test
