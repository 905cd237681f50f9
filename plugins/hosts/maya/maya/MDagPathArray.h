// MDagPathArray of the Maya stand-in: a list of DAG paths.
#pragma once

#include <maya/MDagPath.h>
#include <maya/YOLMayaArray.h>

class MDagPathArray : public CMayaArray<MDagPath>
{
};
