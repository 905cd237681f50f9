// MColorArray of the Maya stand-in: a list of colours.
#pragma once

#include <maya/MColor.h>
#include <maya/YOLMayaArray.h>

class MColorArray : public CMayaArray<MColor>
{
};
