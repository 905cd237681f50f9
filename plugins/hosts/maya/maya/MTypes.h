// Build selector and shared declarations of the Maya stand-in. A plug-in is compiled for one Maya API
// version, YOL_MAYA_API_VERSION: 700, 800, 850, 200800 or 200900. The headers hold what differs by
// build; the stand-in library itself is built once, with YOL_MAYA_HOST, for every build.
#pragma once

#if !defined(YOL_MAYA_HOST)
#if !defined(YOL_MAYA_API_VERSION)
#error "Define YOL_MAYA_API_VERSION (700, 800, 850, 200800 or 200900) to build against the Maya stand-in."
#elif YOL_MAYA_API_VERSION != 700 && YOL_MAYA_API_VERSION != 800 && YOL_MAYA_API_VERSION != 850 &&                     \
    YOL_MAYA_API_VERSION != 200800 && YOL_MAYA_API_VERSION != 200900
#error "YOL_MAYA_API_VERSION must be 700, 800, 850, 200800 or 200900."
#endif
#define YOL_MAYA_TEXT_(n) #n
#define YOL_MAYA_TEXT(n) YOL_MAYA_TEXT_(n)
// The build's API version as text, "700" to "200900".
#define YOL_MAYA_API_VERSION_TEXT YOL_MAYA_TEXT(YOL_MAYA_API_VERSION)
#endif

// Symbols a plug-in exports to the host.
#define YOL_MAYA_EXPORT __attribute__((visibility("default")))

class MSyntax;

// What a plug-in registers: functions that create its translators and commands.
typedef void *(*MCreatorFunction)();
typedef MSyntax (*MCreateSyntaxFunction)();

typedef float float2[2];

// The space positions and normals are given in. The stand-in's meshes answer in object space only.
class MSpace
{
public:
    enum Space
    {
        kInvalid = 0,
        kTransform = 1,
        kPreTransform = 2,
        kPostTransform = 3,
        kWorld = 4,
        kObject = kPreTransform
    };
};
