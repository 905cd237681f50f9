// GOBOShaderLibrary: the ten effect texts, turned into CR LF text at compile time, and their registrations.
#include "GOBOShaderLibrary.h"

#include <array>

#include "YOLTMemoryFileSystem.h"

namespace
{
    // Builds ten sample effect files into the program and registers them by file name, so that
    // they can be opened without a disk copy. Each raw string is measured by CountLineFeeds and
    // rewritten by ToCrLf during compilation; the resulting arrays have static storage, and
    // namespace-scope objects then register their address and size at start-up. Within a text, the
    // [EFFECT] block ties shader variables to semantics and names the two shaders and the
    // textures, so a renamed variable, shader or texture has to change there too.
    template<size_t N>
    constexpr size_t CountLineFeeds(const char (&ac)[N])
    {
        size_t n = 0;
        // Runs over the NUL as well, which is not a line feed and adds nothing.
        for (size_t i = 0; i < N; ++i)
            n += ac[i] == '\n';
        return n;
    }

    // The text with a carriage return before every line feed, NUL-terminated.
    template<size_t nOut, size_t N>
    constexpr std::array<char, nOut> ToCrLf(const char (&ac)[N])
    {
        // The braces zero the array; before C++20 a constexpr function may not leave it
        // uninitialised.
        std::array<char, nOut> a{};
        size_t o = 0;
        // N includes the terminating NUL, so the loop copies that too. "a\nb" has N = 4 and one
        // line feed, which gives 5 characters: a, CR, LF, b, NUL.
        for (size_t i = 0; i < N; ++i)
        {
            // nOut must be N plus the number of line feeds. If it were smaller, the write past the
            // end would stop the compilation; if larger, extra NULs would be counted in the
            // registered size.
            if (ac[i] == '\n')
                a[o++] = '\r';
            a[o++] = ac[i];
        }
        return a;
    }

// Makes two constants per text: c_ac plus the name for the source characters, and the plain name
// for the CR LF array that gets registered. The source has to be a named constexpr array because
// its size and line feeds form a template argument. The raw strings use no delimiter, so a text
// must not contain a closing parenthesis directly followed by a double quote.
#define YOL_GOBO_LIBRARY_FILE(var, text)                                                                               \
    constexpr char c_ac##var[] = text;                                                                                 \
    constexpr auto var = ToCrLf<sizeof(c_ac##var) + CountLineFeeds(c_ac##var)>(c_ac##var)

    // Lights a surface as if it were brushed along vGrain. T is that direction with its part along
    // N removed; the added 1e-4 keeps normalize from getting a zero vector where N is parallel to
    // the grain. The 0.6 term is the sine of the angle between T and L: full with the light across
    // the grain, nothing with it along the grain. With the light straight along N, fDiffuse is
    // about 0.4 + 0.6 = 1.0. The highlight is 0.9 times the squared cosine, so fVR = 0.5 adds
    // 0.225 to each channel.
    YOL_GOBO_LIBRARY_FILE(_AnisotropicLighting_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Anisotropic Lighting Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		uniform highp mat4 WVP;
		uniform mediump mat3 WorldViewIT;
		uniform mediump vec3 LightPosWorld;
		uniform mediump vec3 EyePosWorld;
		varying lowp vec3 vColour;
		void main()
		{
			gl_Position = WVP * inVertex;
			mediump vec3 N = normalize(inNormal);
			mediump vec3 L = normalize(LightPosWorld - inVertex.xyz);
			mediump vec3 V = normalize(EyePosWorld - inVertex.xyz);
			// the grain runs along a fixed direction; its tangent is that direction on the surface
			mediump vec3 vGrain = vec3(0.4, 0.9, 0.0);
			mediump vec3 T = normalize(vGrain - N * dot(N, vGrain) + vec3(1e-4));
			mediump float fTL = dot(T, L);
			mediump float fDiffuse = 0.4 * max(dot(N, L), 0.0) + 0.6 * sqrt(max(1.0 - fTL * fTL, 0.0));
			mediump vec3 R = reflect(-L, N);
			mediump float fVR = max(dot(V, R), 0.0);
			// the eye-space normal keeps the transform bound; its length is one for a rigid view
			mediump float fScale = length(WorldViewIT * N) > 0.0 ? 1.0 : 0.0;
			vColour = (vec3(0.9, 0.1, 0.1) * fDiffuse + vec3(0.9 * fVR * fVR)) * fScale;
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		varying lowp vec3 vColour;
		void main()
		{
			gl_FragColor = vec4(vColour, 1.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME AnisotropicLighting
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM WorldViewIT WORLDVIEWIT
	UNIFORM LightPosWorld LIGHTPOSWORLD0
	UNIFORM EyePosWorld EYEPOSWORLD
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Lights each fragment with a normal from a texture. The vertex shader expresses the light
    // direction in the basis of tangent, B and normal; LightPosModel is in the same space as the
    // vertex, so no normal matrix is needed. The swizzle puts the map's green into N.z, the part
    // along the surface normal: a texel of red 0.5, green 1.0, blue 0.5 gives (0, 0, 1), the
    // unbent surface. The fragment shader normalises again because interpolation shortens vectors.
    // TEXTURE 0 and 1 must agree with the TEXTURE0 and TEXTURE1 uniforms, or colour and normals
    // swap.
    YOL_GOBO_LIBRARY_FILE(_Bumpmap_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Bumpmap Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base		tex_base.yol	LINEAR-LINEAR-NONE
	FILE normalmap	NormalMap.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		attribute mediump vec3 inTangent;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		varying mediump vec3 vLightTangent;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			mediump vec3 L = normalize(LightPosModel - inVertex.xyz);
			mediump vec3 B = cross(inNormal, inTangent);
			// the light direction in tangent space
			vLightTangent = vec3(dot(L, inTangent), dot(L, B), dot(L, inNormal));
			vTexCoord = inTexCoord;
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		uniform sampler2D sNormalMap;
		varying mediump vec3 vLightTangent;
		varying mediump vec2 vTexCoord;
		void main()
		{
			// red, blue and green of the normal map, expanded to -1 .. 1, give the normal
			mediump vec3 N = texture2D(sNormalMap, vTexCoord).rbg * 2.0 - 1.0;
			lowp float fDiffuse = clamp(dot(normalize(N), normalize(vLightTangent)), 0.0, 1.0);
			gl_FragColor = texture2D(sBaseTex, vTexCoord) * fDiffuse;
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME Bumpmapping
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	ATTRIBUTE inTangent TANGENT
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM sBaseTex TEXTURE0
	UNIFORM sNormalMap TEXTURE1
	TEXTURE 0 base
	TEXTURE 1 normalmap
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Shades in three flat steps with a black rim. The cosines are passed on and compared per
    // fragment, so the band edges do not follow the triangles. A light cosine of 0.8 gives
    // intensity 1.0, 0.5 gives 0.67, and 0.2 or a negative value gives 0.33; exactly 0.67 still
    // falls in the middle band, because the comparisons are strict. The rim test comes last so
    // that it overrides each band: where the view cosine is 0.33 or less, the surface turns away
    // from the eye and the colour becomes black.
    YOL_GOBO_LIBRARY_FILE(_CellShading_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Cell Shading Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		uniform mediump vec3 EyePosModel;
		varying mediump float fLightCos;
		varying mediump float fViewCos;
		void main()
		{
			gl_Position = WVP * inVertex;
			mediump vec3 N = normalize(inNormal);
			fLightCos = dot(N, normalize(LightPosModel - inVertex.xyz));
			fViewCos = dot(N, normalize(EyePosModel - inVertex.xyz));
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		varying mediump float fLightCos;
		varying mediump float fViewCos;
		void main()
		{
			lowp float fIntensity = 0.33;
			if (fLightCos > 0.67)
				fIntensity = 1.0;
			else if (fLightCos > 0.33)
				fIntensity = 0.67;
			// the outline
			if (fViewCos <= 0.33)
				fIntensity = 0.0;
			gl_FragColor = vec4(vec3(0.2, 1.0, 0.7) * fIntensity, 1.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME CellShading
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM EyePosModel EYEPOSMODEL
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // One vertex shader for several light models, chosen by LightSel, whose value in [EFFECT] is
    // 3: a point light with specular. Lighting is done in eye space, where the eye is the origin,
    // so normalize(-P) is the direction to it. Directional models use LightPosEye itself as the
    // direction. The spot cone ends at a cosine of 0.975, about 13 degrees off the axis;
    // pow(0.975, 100) is about 0.08, so the light fades from 1 to 0.08 and is then cut to 0. The
    // specular part is added after the texture, so the texture does not tint it.
    YOL_GOBO_LIBRARY_FILE(_ComplexLighting_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Complex Lighting Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base	tex_base.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WVP;
		uniform highp mat4 WorldView;
		uniform mediump mat3 WorldViewIT;
		uniform mediump vec3 LightPosEye;
		uniform lowp vec3 LightColour;
		uniform int LightSel;
		varying lowp vec3 vDiffuse;
		varying lowp vec3 vSpecular;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
			highp vec3 P = (WorldView * inVertex).xyz;
			mediump vec3 N = normalize(WorldViewIT * inNormal);
			// 0, 1: directional; 2, 3: point; 4 and above: spot. Odd models add the specular term.
			mediump vec3 L = LightSel < 2 ? normalize(LightPosEye) : normalize(LightPosEye - P);
			mediump float fAtten = 1.0;
			if (LightSel >= 4)
			{
				// the spot points from the light towards the eye-space origin's view direction
				mediump float fSpotCos = dot(-L, vec3(0.0, 0.0, -1.0));
				fAtten = fSpotCos > 0.975 ? pow(fSpotCos, 100.0) : 0.0;
			}
			mediump float fNL = max(dot(N, L), 0.0);
			vDiffuse = LightColour * fNL * fAtten;
			vSpecular = vec3(0.0);
			if (LightSel == 1 || LightSel == 3 || LightSel >= 5)
			{
				// Blinn: the half vector between light and eye
				mediump vec3 H = normalize(L + normalize(-P));
				vSpecular = LightColour * pow(max(dot(N, H), 0.0), 16.0) * fAtten;
			}
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		varying lowp vec3 vDiffuse;
		varying lowp vec3 vSpecular;
		varying mediump vec2 vTexCoord;
		void main()
		{
			lowp vec4 vTex = texture2D(sBaseTex, vTexCoord);
			gl_FragColor = vec4(vTex.rgb * vDiffuse + vSpecular, vTex.a);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME ComplexLighting
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM WorldView WORLDVIEW
	UNIFORM WorldViewIT WORLDVIEWIT
	UNIFORM LightPosEye LIGHTPOSEYE0
	UNIFORM LightColour LIGHTCOLOR0
	UNIFORM sBaseTex TEXTURE0
	UNIFORM LightSel LIGHTSEL int(3)
	TEXTURE 0 base
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Keeps the work per fragment to one texture read and a multiply-add by lighting at the
    // vertices. The light position is in model space, so neither the normal nor the position needs
    // a second matrix. The highlight reuses the diffuse cosine instead of a view vector and starts
    // above 0.99: a cosine of 0.995 adds 0.01 and 1.0 adds 0.02. Being per vertex, it shows only
    // where a vertex faces the light that closely.
    YOL_GOBO_LIBRARY_FILE(_FastTnL_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Fast Transformation and Lighting Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base	tex_base.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		varying lowp float fDiffuse;
		varying lowp float fHighlight;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
			mediump float fNL = dot(normalize(inNormal), normalize(LightPosModel - inVertex.xyz));
			fDiffuse = max(fNL, 0.0);
			// a cheap highlight where the light falls almost straight on
			fHighlight = max((fNL - 0.99) * 2.0, 0.0);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		varying lowp float fDiffuse;
		varying lowp float fHighlight;
		varying mediump vec2 vTexCoord;
		void main()
		{
			lowp vec4 vTex = texture2D(sBaseTex, vTexCoord);
			gl_FragColor = vec4(vTex.rgb * fDiffuse + vec3(fHighlight), vTex.a);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME FastTnL
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM sBaseTex TEXTURE0
	TEXTURE 0 base
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Blends the texture towards FogColour by distance from the eye; a factor of 1 means no fog
    // and 0 only fog. Mode 1 is linear and is the value set in [EFFECT]: with FogEnd 500 and
    // FogRcpEndStartDiff 0.002, a distance of 250 gives (500 - 250) * 0.002 = 0.5.
    // FogRcpEndStartDiff is one over the fog's length, so it has to change together with FogEnd.
    // Modes 2 and 3 use FogDensity: at 500 both give exp2(-1) = 0.5, but at 250 they give about
    // 0.71 and 0.84. Other modes leave the factor at 1.
    YOL_GOBO_LIBRARY_FILE(_Fog_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Fog Effect Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base	tex_base.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WorldView;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		uniform int FogMode;
		uniform mediump float FogDensity;
		uniform mediump float FogEnd;
		uniform mediump float FogRcpEndStartDiff;
		varying lowp float fLight;
		varying lowp float fFogFactor;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
			// half-Lambert light term
			mediump float fNL = dot(normalize(inNormal), normalize(LightPosModel - inVertex.xyz));
			fLight = 0.5 * clamp(fNL, 0.0, 1.0) + 0.5;
			highp float fDistance = length((WorldView * inVertex).xyz);
			highp float fFog = 1.0;
			if (FogMode == 1)
				fFog = (FogEnd - fDistance) * FogRcpEndStartDiff;
			else if (FogMode == 2)
				fFog = exp2(-(fDistance * FogDensity));
			else if (FogMode == 3)
			{
				highp float f = fDistance * FogDensity;
				fFog = exp2(-(f * f));
			}
			fFogFactor = clamp(fFog, 0.0, 1.0);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		uniform lowp vec3 FogColour;
		varying lowp float fLight;
		varying lowp float fFogFactor;
		varying mediump vec2 vTexCoord;
		void main()
		{
			lowp vec4 vTex = texture2D(sBaseTex, vTexCoord);
			// the final colour uses the unlit texture colour
			gl_FragColor = vec4(mix(FogColour, vTex.rgb, fFogFactor), vTex.a);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME Fog
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	UNIFORM WorldView WORLDVIEW
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM FogMode FOGMODE int(1)
	UNIFORM FogColour FOGCOLOR vec3(0.6, 0.8, 1.0)
	UNIFORM FogDensity FOGDENSITY float(0.002)
	UNIFORM FogEnd FOGEND float(500.0)
	UNIFORM FogRcpEndStartDiff FOG_RESD float(0.002)
	UNIFORM sBaseTex TEXTURE0
	TEXTURE 0 base
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Mixes base and reflection textures by how steeply the eye meets the surface. Seen head on, c
    // = 1 and g = 2.5, so a = 1.5 / 3.5, b = 1 and the ratio is about 0.18; edge on, c = 0 gives a
    // = 1, b = -1 and a ratio of 1, reflection only. The constant must stay above 1: g is then
    // real and greater than c, which keeps both divisors positive. abs() gives back-facing normals
    // the same ratio. E runs from the eye to the vertex, the direction reflect expects.
    YOL_GOBO_LIBRARY_FILE(_FresnelReflection_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Fresnel Reflections Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base		tex_base.yol		LINEAR-LINEAR-NONE
	FILE reflection	ReflectionMap.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WVP;
		uniform mediump vec3 EyePosModel;
		varying mediump vec2 vTexCoord;
		varying mediump vec2 vReflectCoord;
		varying lowp float fFresnel;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
			mediump vec3 N = normalize(inNormal);
			mediump vec3 E = normalize(inVertex.xyz - EyePosModel);
			mediump vec3 R = reflect(E, N);
			vReflectCoord = R.xy * 0.5;
			// Fresnel ratio for a squared relative index of refraction of 6.25
			mediump float c = abs(dot(E, N));
			mediump float g = sqrt(6.25 + c * c - 1.0);
			mediump float a = (g - c) / (g + c);
			mediump float b = (c * (g + c) - 1.0) / (c * (g - c) + 1.0);
			fFresnel = clamp(0.5 * a * a * (1.0 + b * b), 0.0, 1.0);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		uniform sampler2D sReflectTex;
		varying mediump vec2 vTexCoord;
		varying mediump vec2 vReflectCoord;
		varying lowp float fFresnel;
		void main()
		{
			lowp vec4 vBase = texture2D(sBaseTex, vTexCoord);
			lowp vec4 vReflection = texture2D(sReflectTex, vReflectCoord);
			gl_FragColor = mix(vBase, vReflection, fFresnel);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME FresnelReflection
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM EyePosModel EYEPOSMODEL
	UNIFORM sBaseTex TEXTURE0
	UNIFORM sReflectTex TEXTURE1
	TEXTURE 0 base
	TEXTURE 1 reflection
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Colours the surface by interference in a thin film. The red channel of the map sets a
    // thickness from 100 to 150, and dividing by the two cosines lengthens the path at slanting
    // angles. The floors of 0.01 and 0.1 keep those divisions away from zero. Each channel divides
    // the path by its own constant, so the channels peak at different path lengths. With thickness
    // 100 and both cosines 0.5, the path is 400 and the colour about (0.22, 0.09, -0.30); a
    // fixed-point frame buffer stores the negative part as 0.
    YOL_GOBO_LIBRARY_FILE(_Iridescence_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Iridescence Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE thicknessmap	ThicknessMap.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		uniform mediump vec3 EyePosModel;
		varying mediump float fLightCos;
		varying mediump float fViewCos;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
			mediump vec3 N = normalize(inNormal);
			fLightCos = max(dot(N, normalize(LightPosModel - inVertex.xyz)), 0.0);
			fViewCos = max(dot(N, normalize(EyePosModel - inVertex.xyz)), 0.1);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sThicknessTex;
		varying mediump float fLightCos;
		varying mediump float fViewCos;
		varying mediump vec2 vTexCoord;
		void main()
		{
			mediump float fThickness = texture2D(sThicknessTex, vTexCoord).r * 50.0 + 100.0;
			// the path difference through the film, in and out
			mediump float fDelta = fThickness / max(fLightCos, 0.01) + fThickness / fViewCos;
			lowp vec3 vColour = cos(fDelta * 6.2831853 / vec3(475.0, 510.0, 650.0)) * 0.8 * fLightCos;
			gl_FragColor = vec4(vColour, 1.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME Iridescence
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM EyePosModel EYEPOSMODEL
	UNIFORM sThicknessTex TEXTURE0
	TEXTURE 0 thicknessmap
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // Looks the texture up where the bent eye ray points, so the model's own texture coordinates
    // are not used and no UV attribute is bound. E must run from the eye to the vertex, as refract
    // expects. The ratio 1.0 / 1.015 is below 1, so refract never meets total internal reflection,
    // for which it returns a zero vector. The coordinate maps -1 .. 1 to 0 .. 1: a ray along the z
    // axis reads the centre, (0.5, 0.5). The highlight is a cubed cosine, 0.5 giving 0.125, and
    // leaves alpha alone.
    YOL_GOBO_LIBRARY_FILE(_Refraction_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Refraction Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base	tex_base.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec3 inNormal;
		uniform highp mat4 WVP;
		uniform mediump vec3 LightPosModel;
		uniform mediump vec3 EyePosModel;
		varying mediump vec2 vRefractCoord;
		varying lowp float fSpecular;
		void main()
		{
			gl_Position = WVP * inVertex;
			mediump vec3 N = normalize(inNormal);
			mediump vec3 E = normalize(inVertex.xyz - EyePosModel);
			// where the refracted eye ray projects
			mediump vec3 T = refract(E, N, 1.0 / 1.015);
			vRefractCoord = T.xy * 0.5 + 0.5;
			mediump vec3 L = normalize(LightPosModel - inVertex.xyz);
			fSpecular = pow(max(dot(reflect(-L, N), -E), 0.0), 3.0);
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		varying mediump vec2 vRefractCoord;
		varying lowp float fSpecular;
		void main()
		{
			gl_FragColor = texture2D(sBaseTex, vRefractCoord) + vec4(vec3(fSpecular), 0.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME Refraction
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM LightPosModel LIGHTPOSMODEL0
	UNIFORM EyePosModel EYEPOSMODEL
	UNIFORM sBaseTex TEXTURE0
	TEXTURE 0 base
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

    // The smallest complete effect: one matrix, one texture and no lighting, so neither a normal
    // nor a light uniform is bound. The texel, alpha included, goes out unchanged.
    YOL_GOBO_LIBRARY_FILE(_Texturing_gobo, R"([HEADER]
	VERSION		00.00.00.00
	DESCRIPTION	Texturing Example
	COPYRIGHT	Tessaline Technologies
[/HEADER]

[TEXTURES]
	FILE base	tex_base.yol	LINEAR-LINEAR-NONE
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute highp vec4 inVertex;
		attribute mediump vec2 inTexCoord;
		uniform highp mat4 WVP;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_Position = WVP * inVertex;
			vTexCoord = inTexCoord;
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		precision mediump float;
		uniform sampler2D sBaseTex;
		varying mediump vec2 vTexCoord;
		void main()
		{
			gl_FragColor = texture2D(sBaseTex, vTexCoord);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME Texturing
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inTexCoord UV
	UNIFORM WVP WORLDVIEWPROJECTION
	UNIFORM sBaseTex TEXTURE0
	TEXTURE 0 base
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)");

#undef YOL_GOBO_LIBRARY_FILE

    // The size registered is the text's without the NUL.
#define YOL_GOBO_LIBRARY_REGISTER(name, file)                                                                          \
    const CYOLTMemoryFileSystem RegisterFile##name(file, name.data(), uint32_t(name.size() - 1))

    // Each line defines an object whose constructor does the registering during start-up. The
    // array it points to is a compile-time constant, so it is ready by then and stays valid for
    // the whole run. Code in other files that runs during static initialisation cannot count on
    // these entries, as the order between files is not fixed.
    YOL_GOBO_LIBRARY_REGISTER(_AnisotropicLighting_gobo, "AnisotropicLighting.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_Bumpmap_gobo, "Bumpmap.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_CellShading_gobo, "CellShading.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_ComplexLighting_gobo, "ComplexLighting.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_FastTnL_gobo, "FastTnL.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_Fog_gobo, "Fog.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_FresnelReflection_gobo, "FresnelReflection.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_Iridescence_gobo, "Iridescence.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_Refraction_gobo, "Refraction.gobo");
    YOL_GOBO_LIBRARY_REGISTER(_Texturing_gobo, "Texturing.gobo");

#undef YOL_GOBO_LIBRARY_REGISTER
}

// Holds the same names as the registrations above, in the same order; the compiler does not
// compare the two, so a new effect needs its text, its registration and its entry here. More names
// than c_nFiles do not compile, while fewer leave null pointers at the end.
const char *const GOBOShaderLibrary::c_apszFileNames[c_nFiles] = {"AnisotropicLighting.gobo",
                                                                  "Bumpmap.gobo",
                                                                  "CellShading.gobo",
                                                                  "ComplexLighting.gobo",
                                                                  "FastTnL.gobo",
                                                                  "Fog.gobo",
                                                                  "FresnelReflection.gobo",
                                                                  "Iridescence.gobo",
                                                                  "Refraction.gobo",
                                                                  "Texturing.gobo"};
