// MStringArray of the Maya stand-in: a list of strings.
#pragma once

#include <maya/MString.h>
#include <maya/YOLMayaArray.h>

class MStringArray : public CMayaArray<MString>
{
};
