// MPlugArray of the Maya stand-in: a list of plugs.
#pragma once

#include <maya/MPlug.h>
#include <maya/YOLMayaArray.h>

class MPlugArray : public CMayaArray<MPlug>
{
};
