// Cameras and lights of the Maya stand-in.
#include <maya/MFnCamera.h>
#include <maya/MFnLight.h>
#include <maya/MFnNonAmbientLight.h>
#include <maya/MFnSpotLight.h>

#include "YOLMayaApi.h"

using namespace yolmaya;

// Reads camera and light settings straight from the scene node a function set is attached to. The
// constructors hand a mask of accepted node types down to MFnDagNode, and the derived light
// classes pass their own, so MFnSpotLight takes spot light nodes alone. The getters go through
// node(pStatus), which gives null and a failure status when no node was accepted; they then return
// zero, false or a default colour.
MFnCamera::MFnCamera(const MObject &sObject, MStatus *pStatus)
    : MFnDagNode(sObject, TypeBit(ENodeType::Camera), pStatus)
{
}

MFnCamera::MFnCamera(const MDagPath &sPath, MStatus *pStatus) : MFnDagNode(sPath, TypeBit(ENodeType::Camera), pStatus)
{
}

bool MFnCamera::isOrtho(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    // False can mean a perspective camera or no camera at all; only the status tells them apart.
    return p && p->sCamera.bOrthographic;
}

double MFnCamera::farClippingPlane(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sCamera.fFarClip : 0.0;
}

double MFnCamera::nearClippingPlane(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sCamera.fNearClip : 0.0;
}

double MFnCamera::horizontalFieldOfView(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sCamera.fHorizontalFieldOfView : 0.0;
}

double MFnCamera::aspectRatio(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sCamera.fAspectRatio : 0.0;
}

MFnLight::MFnLight(const MObject &sObject, MStatus *pStatus) : MFnDagNode(sObject, kLightTypes, pStatus)
{
}

MFnLight::MFnLight(const MDagPath &sPath, MStatus *pStatus) : MFnDagNode(sPath, kLightTypes, pStatus)
{
}

MColor MFnLight::color(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? MColor(p->sLight.vColour[0], p->sLight.vColour[1], p->sLight.vColour[2]) : MColor();
}

// Takes the mask of lights that have a decay rate, so an ambient light is refused here although
// MFnLight accepts it.
MFnNonAmbientLight::MFnNonAmbientLight(const MObject &sObject, MStatus *pStatus)
    : MFnLight(sObject, kNonAmbientLightTypes, pStatus)
{
}

short MFnNonAmbientLight::decayRate(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? short(p->sLight.nDecayRate) : short(0);
}

MFnSpotLight::MFnSpotLight(const MObject &sObject, MStatus *pStatus)
    : MFnNonAmbientLight(sObject, TypeBit(ENodeType::SpotLight), pStatus)
{
}

double MFnSpotLight::coneAngle(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    // An angle of 0 may also mean that no spot light is attached, so callers need the status.
    return p ? p->sLight.fConeAngle : 0.0;
}
