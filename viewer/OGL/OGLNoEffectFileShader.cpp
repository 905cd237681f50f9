// The built-in effect file of materials without one, registered in the in-memory file table at start-up (copy
// false, size without the NUL). "TEXTUREA" and "TEXTUREB" stand for the texture's [TEXTURES] and TEXTURE lines.
#include "OGLEffectNoEffectFileShaders.h"

#include "YOLTMemoryFileSystem.h"

// Holds a complete effect file as text and hands it to the in-memory file table during static
// initialisation, so it can then be opened by this name like a file on disk. The text carries its
// own vertex shader, fragment shader and the effect block that ties each attribute and uniform to
// a semantic. The vertex shader skins the vertex when BoneCount is above 0, works out the light
// per vertex and passes ambient, diffuse and specular terms on. The fragment shader multiplies
// their sum by the texture colour, or by 0.9 grey when UseTexture is 0.
const char *const c_pszNoEffectFileShaderFile = "OGLNoEffectFileShader.gobo";

namespace
{
    // Light and normal must be in one space before their dot product. Without bones, a directional
    // light stays in world space and the normal is turned by World, while a positional light is
    // brought into object space by WorldI and the normal is used as it is. The diffuse term adds
    // 0.1 before clamping: a unit normal facing the light gives 0.7 * 1.1 = 0.77 of the material
    // colour, and the term reaches 0 at a dot product of -0.1.
    constexpr char c_acNoEffectFileShader[] = R"([HEADER]
[/HEADER]

[TEXTURES]
	TEXTUREA
[/TEXTURES]

[VERTEXSHADER]
	NAME VertShader
	[GLSL_CODE]
		attribute vec3 inVertex;
		attribute vec3 inNormal;
		attribute vec2 inTexCoord;
		attribute vec4 inBoneIndex;
		attribute vec4 inBoneWeight;

		uniform mat4 WorldViewProjection;
		uniform mat3 ModelViewIT;
		uniform mat4 ViewProjection;
		uniform mat4 WorldI;
		uniform mat4 World;
		uniform vec3 LightDir;
		uniform vec3 LightPos;
		uniform int UseDirLight;
		uniform int BoneCount;
		uniform mat4 boneMatrixArray[28];
		uniform mat3 boneMatrixArrayIT[28];
		uniform vec3 MatAmbient;
		uniform vec3 MatDiffuse;
		uniform vec3 MatSpecular;
		uniform float MatOpacity;
		uniform float MatShininess;
		uniform int UseTexture;

		varying vec3 Ambient;
		varying vec3 Diffuse;
		varying vec3 Specular;
		varying vec2 TexCoord;
		varying float useTexture;
		varying float Opacity;

		void main()
		{
			vec3 normal;
			vec3 lightVector;
			vec4 clipPosition;
			if (BoneCount > 0)
			{
				// Up to three bones: each step takes the first index and weight, then turns them by one place.
				vec4 position = vec4(0.0);
				normal = vec3(0.0);
				vec4 boneIndex = inBoneIndex;
				vec4 boneWeight = inBoneWeight;
				for (int i = 0; i < 3; ++i)
				{
					if (i < BoneCount)
					{
						int index = int(boneIndex.x);
						position += boneMatrixArray[index] * vec4(inVertex, 1.0) * boneWeight.x;
						normal += boneMatrixArrayIT[index] * inNormal * boneWeight.x;
						boneIndex = boneIndex.yzwx;
						boneWeight = boneWeight.yzwx;
					}
				}
				clipPosition = ViewProjection * position;
				if (UseDirLight > 0)
					lightVector = -normalize(LightDir);
				else
					lightVector = normalize(LightPos - position.xyz);
			}
			else
			{
				clipPosition = WorldViewProjection * vec4(inVertex, 1.0);
				if (UseDirLight > 0)
				{
					lightVector = -normalize(LightDir);
					normal = normalize((World * vec4(inNormal, 0.0)).xyz);
				}
				else
				{
					lightVector = normalize((WorldI * vec4(LightPos, 1.0)).xyz - inVertex);
					normal = inNormal;
				}
			}
			gl_Position = clipPosition;

			Ambient = 0.2 * MatAmbient;
			Diffuse = 0.7 * MatDiffuse * max(dot(normal, lightVector) + 0.1, 0.0);
			vec4 reflection = reflect(vec4(normal, 1.0), vec4(lightVector, 1.0));
			Specular = 0.003 * MatSpecular * pow(max(dot(reflection, -normalize(clipPosition)), 0.0), 4.0);
			TexCoord = inTexCoord;
			useTexture = float(UseTexture);
			Opacity = MatOpacity;
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		uniform sampler2D sampler2d;

		varying vec3 Ambient;
		varying vec3 Diffuse;
		varying vec3 Specular;
		varying vec2 TexCoord;
		varying float useTexture;
		varying float Opacity;

		void main()
		{
			vec3 base = vec3(0.9, 0.9, 0.9);
			if (useTexture > 0.0)
				base = texture2D(sampler2d, TexCoord).rgb;
			gl_FragColor = vec4(base * (Diffuse + Specular + Ambient), Opacity);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME DefaultEffect
	TEXTUREB
	ATTRIBUTE inVertex POSITION
	ATTRIBUTE inNormal NORMAL
	ATTRIBUTE inTexCoord UV0
	ATTRIBUTE inBoneIndex BONEINDEX
	ATTRIBUTE inBoneWeight BONEWEIGHT
	UNIFORM WorldViewProjection WORLDVIEWPROJECTION
	UNIFORM ModelViewIT WORLDVIEWIT
	UNIFORM ModelView WORLDVIEW
	UNIFORM ViewProjection VIEWPROJECTION
	UNIFORM WorldI WORLDI
	UNIFORM World WORLD
	UNIFORM LightDir LIGHTDIRWORLD0
	UNIFORM LightPos LIGHTPOSWORLD0
	UNIFORM UseDirLight USEDIRLIGHT
	UNIFORM BoneCount BONECOUNT
	UNIFORM boneMatrixArray BONEMATRIXARRAY
	UNIFORM boneMatrixArrayIT BONEMATRIXARRAYIT
	UNIFORM MatAmbient MATERIALCOLORAMBIENT
	UNIFORM MatDiffuse MATERIALCOLORDIFFUSE
	UNIFORM MatSpecular MATERIALCOLORSPECULAR
	UNIFORM MatOpacity MATERIALOPACITY
	UNIFORM MatShininess MATERIALSHININESS
	UNIFORM UseTexture USETEXTURE
	UNIFORM sampler2d TEXTURE0
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)";

    // Both arguments are constant-initialised, so they are ready whatever the order in which
    // static constructors run. The array has static storage, which keeps a pointer to it valid
    // until the program ends. sizeof counts the closing NUL, as in "abc" with size 4, hence the
    // subtraction.
    const CYOLTMemoryFileSystem s_RegisterNoEffectFileShader(c_pszNoEffectFileShaderFile, c_acNoEffectFileShader,
                                                             uint32_t(sizeof(c_acNoEffectFileShader) - 1));
}
