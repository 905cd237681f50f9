// OGLDefaultShader: a grey surface lit by the scene's first light (or the default direction), at least one fifth
// lit on the far side; skinned meshes blend up to three bones per vertex.
#include "OGLDefaultShader.h"

#include <cstdint>

#include "YOLTMemoryFileSystem.h"

// Holds the text of the default effect as one raw string and hands it to the in-memory file table
// while static objects are being constructed. A reader later asks the table for c_pszFileName and
// gets that text back to parse. The vertex shader does the lighting and passes one brightness
// value on, which the fragment shader multiplies by a fixed grey.
const char *const OGLDefaultShader::c_pszFileName = "OGLDefaultShader.gobo";

namespace
{
    // The bone loop reads the .x component and then rotates index and weight with yzwx, so the
    // next bone moves into .x. Without bones a point light is taken into object space through
    // WorldI, to match the untransformed normal. A vertex facing away, say with a dot product of
    // -0.5, is raised to 0.2 and drawn as 0.9 * 0.2 = 0.18 grey.
    constexpr char c_acDefaultShader[] = R"([HEADER]
[/HEADER]

[TEXTURES]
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
		varying float VarDot;
		void main()
		{
			if (BoneCount > 0)
			{
				vec4 position = vec4(0.0);
				vec3 normal = vec3(0.0);
				vec4 index = inBoneIndex;
				vec4 weight = inBoneWeight;
				for (int i = 0; i < 3; ++i)
				{
					if (i < BoneCount)
					{
						int bone = int(index.x);
						position += boneMatrixArray[bone] * vec4(inVertex, 1.0) * weight.x;
						normal += boneMatrixArrayIT[bone] * inNormal * weight.x;
						index = index.yzwx;
						weight = weight.yzwx;
					}
				}
				gl_Position = ViewProjection * position;
				normal = normalize(normal);
				if (UseDirLight > 0)
					VarDot = max(dot(normal, -normalize(LightDir)), 0.2);
				else
					VarDot = max(dot(normal, normalize(LightPos - position.xyz)), 0.2);
			}
			else
			{
				gl_Position = WorldViewProjection * vec4(inVertex, 1.0);
				if (UseDirLight > 0)
					VarDot = max(dot(normalize((World * vec4(inNormal, 0.0)).xyz), -normalize(LightDir)), 0.2);
				else
					VarDot = max(dot(inNormal, normalize((WorldI * vec4(LightPos, 1.0)).xyz - inVertex)), 0.2);
			}
		}
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME FragShader
	[GLSL_CODE]
		varying float VarDot;
		void main()
		{
			gl_FragColor = vec4(vec3(0.9, 0.9, 0.9) * VarDot, 1.0);
		}
	[/GLSL_CODE]
[/FRAGMENTSHADER]

[EFFECT]
	NAME DefaultEffect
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
	VERTEXSHADER VertShader
	FRAGMENTSHADER FragShader
[/EFFECT]
)";

    // The table is given the array itself, which has static storage and so outlives every lookup.
    // The size comes from sizeof, so the text has to stay an array: with a pointer it would be the
    // pointer's size.
    const CYOLTMemoryFileSystem s_RegisterDefaultShader(OGLDefaultShader::c_pszFileName, c_acDefaultShader,
                                                        uint32_t(sizeof(c_acDefaultShader) - 1));
}
