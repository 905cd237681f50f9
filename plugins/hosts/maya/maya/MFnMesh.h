// MFnMesh of the Maya stand-in: a polygon mesh's UV sets, normals, colours and shading groups.
#pragma once

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MStringArray.h>

class MFnMesh : public MFnDagNode
{
public:
    explicit MFnMesh(const MObject &sObject, MStatus *pStatus = nullptr);
    explicit MFnMesh(const MDagPath &sPath, MStatus *pStatus = nullptr);

    int numVertices(MStatus *pStatus = nullptr) const;
    int numPolygons(MStatus *pStatus = nullptr) const;
    MStatus getUVSetNames(MStringArray &aNames) const;
    // The set's number of UVs; 0 with a failure for a set the mesh has not.
    int numUVs(const MString &sSet, MStatus *pStatus = nullptr) const;
    // The normal of every face vertex; none for a mesh that has none.
    MStatus getNormals(MFloatVectorArray &aNormals, MSpace::Space eSpace = MSpace::kObject) const;
#if defined(YOL_MAYA_API_VERSION) && YOL_MAYA_API_VERSION < 850
    MStatus getVertexColors(MColorArray &aColours, const MString *pColourSet = nullptr) const
    {
        return VertexColours(aColours, pColourSet, nullptr);
    }
#elif defined(YOL_MAYA_API_VERSION)
    MStatus getVertexColors(MColorArray &aColours, const MString *pColourSet = nullptr,
                            const MColor *pDefaultUnsetColour = nullptr) const
    {
        return VertexColours(aColours, pColourSet, pDefaultUnsetColour);
    }
#endif
    // The shading groups of the instance, and per polygon the index of its group in that list.
    MStatus getConnectedShaders(unsigned int nInstance, MObjectArray &aShaders, MIntArray &aIndices) const;

private:
    // One colour per vertex: the first colour given for it, else the unset colour ((-1, -1, -1, -1)
    // by default); none for a mesh without colours. Only the default colour set exists.
    MStatus VertexColours(MColorArray &aColours, const MString *pColourSet, const MColor *pUnset) const;
};
