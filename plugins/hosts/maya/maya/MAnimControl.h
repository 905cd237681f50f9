// MAnimControl of the Maya stand-in: the scene's playback range, animation range and current time.
// Setting the current time moves every keyed transform of the scene.
#pragma once

#include <maya/MTime.h>

class MAnimControl
{
public:
    static MTime minTime();
    static MTime maxTime();
    static MTime animationStartTime();
    static MTime animationEndTime();
    static MTime currentTime();
    static MStatus setCurrentTime(const MTime &sTime);
};
