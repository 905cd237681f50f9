// MObjectArray of the Maya stand-in: a list of object handles.
#pragma once

#include <maya/MObject.h>
#include <maya/YOLMayaArray.h>

class MObjectArray : public CMayaArray<MObject>
{
};
