// The scene walk of the export command: the Maya scene's DAG into scene content nodes, with cameras and
// lights. Meshes, skins and materials are read in their own files, transforms in MayaTransforms.cpp.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <maya/MAnimControl.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnLight.h>
#include <maya/MFnNonAmbientLight.h>
#include <maya/MFnSpotLight.h>
#include <maya/MGlobal.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MTime.h>

#include "MayaExportCommand.h"
#include "MayaSceneDetail.h"

using mayascene::kExported;
using mayascene::kNotExported;
using mayascene::kWalkedThrough;

namespace
{
    // A light's decay rate selects one attenuation term; cubic decay falls back to quadratic.
    const int kMaxDecayRate = 2;

    // The integer part of a time in frames, kept within the content's frame numbers.
    int32_t IntegerPart(double f)
    {
        if (!(f > double(INT32_MIN)))
            return INT32_MIN;
        return f < double(INT32_MAX) ? int32_t(f) : INT32_MAX;
    }

    bool IsTransformOrJoint(const MObject &s)
    {
        return s.apiType() == MFn::kTransform || s.apiType() == MFn::kJoint;
    }

    // Whether the node's only parent is the world.
    bool IsTopLevel(const MObject &s)
    {
        const MFnDagNode sDag(s);
        return sDag.parentCount() == 1 && sDag.parent(0).apiType() == MFn::kWorld;
    }

    MString NameOf(const MObject &s)
    {
        return MFnDependencyNode(s).name();
    }
} // namespace

int MayaExportCommand::SelectionState(const MObject &sNode) const
{
    if (!m_bSelectionOnly)
        return kExported;
    MObject sItem;
    for (unsigned i = 0; i < m_sSelection.length(); ++i)
        if (m_sSelection.getDependNode(i, sItem) && sItem == sNode)
            return kExported;
    MDagPath sPath;
    for (unsigned i = 0; i < m_sSelection.length(); ++i)
    {
        if (!m_sSelection.getDagPath(i, sPath))
            continue;
        while (sPath.length() > 1)
        {
            sPath.pop();
            if (sPath.node() == sNode)
                return kWalkedThrough;
        }
    }
    return kNotExported;
}

int MayaExportCommand::AppendNode(CNode &sNode)
{
    sNode.nId = int32_t(m_pContent->vNodes.size());
    m_pContent->vNodes.push_back(sNode);
    return sNode.nId;
}

void MayaExportCommand::RecordNodePath(const MString &sFullPathName, int nIndex)
{
    m_vNodePaths.emplace_back(sFullPathName, nIndex);
}

bool MayaExportCommand::WalkScene()
{
    m_vNodePaths.clear();
    m_vWalkedLookAts.clear();

    // Frames and rate of the playback range, starting from its first frame.
    if (m_sOptions.exportControllers)
    {
        const MTime::Unit eUnit = MTime::uiUnit();
        m_pContent->nFirstFrame = IntegerPart(MAnimControl::minTime().as(eUnit));
        m_pContent->nLastFrame = IntegerPart(MAnimControl::maxTime().as(eUnit));
        m_pContent->nFrameRate = IntegerPart(MTime(1.0, MTime::kSeconds).as(eUnit));
        MAnimControl::setCurrentTime(MTime(m_pContent->nFirstFrame, eUnit));
    }

    MGlobal::getActiveSelectionList(m_sSelection);
    for (unsigned i = 0; i < m_sSelection.length(); ++i)
    {
        MObject sNode;
        if (m_sSelection.getDependNode(i, sNode))
            MGlobal::displayInfo(NameOf(sNode));
    }

    // Every node in creation order; skin clusters wait until every mesh and joint is walked.
    std::vector<MObject> vSkinClusters;
    for (MItDependencyNodes it; !it.isDone(); it.next())
    {
        const MObject sNode = it.item();
        switch (sNode.apiType())
        {
            case MFn::kAmbientLight:
            {
                const MColor c = MFnLight(sNode).color();
                m_pContent->fAmbient[0] = c.r;
                m_pContent->fAmbient[1] = c.g;
                m_pContent->fAmbient[2] = c.b;
                break;
            }
            case MFn::kSkinClusterFilter: vSkinClusters.push_back(sNode); break;
            case MFn::kJoint:
            {
                const int nState = SelectionState(sNode);
                if (nState != kNotExported && IsTopLevel(sNode))
                    JointWalker(sNode, nState, -1);
                break;
            }
            case MFn::kTransform:
            {
                const int nState = SelectionState(sNode);
                if (nState != kNotExported && IsTopLevel(sNode))
                    TransformWalker(sNode, nState, -1);
                break;
            }
            case MFn::kLookAt:
            {
                const int nState = SelectionState(sNode);
                if (nState != kNotExported)
                    LookAtWalker(sNode, nState, -1);
                break;
            }
            default: break;
        }
    }
    for (const MObject &sCluster : vSkinClusters)
        MayaSkinReader(sCluster);

    FitAnimationLists();
    return true;
}

int MayaExportCommand::TransformWalker(const MObject &sTransform, int nState, int nParent)
{
    const MFnDagNode sDag(sTransform);
    if (sDag.isIntermediateObject() || sDag.childCount() == 0)
        return nParent;
    const MObject sFirst = sDag.child(0);
    if (IsTransformOrJoint(sFirst) || nState == kWalkedThrough)
        return PlainNodeReader(sTransform, sTransform, nState, nParent);
    return Dispatch(sFirst, sTransform, nState, nParent);
}

int MayaExportCommand::AppendPlainNode(const MObject &sNode, const MObject &sTransform, int nParent)
{
    CNode sPlain;
    sPlain.nParentId = nParent;
    sPlain.sName = NameOf(sTransform).asChar();
    sPlain.eKind = -1; // no object: the back end's plain node
    TransformSampler(sPlain.sTM, sTransform);
    AnimationSampler(sPlain, sTransform);
    const int nIndex = AppendNode(sPlain);
    RecordNodePath(MFnDagNode(sNode).fullPathName(), nIndex);
    return nIndex;
}

int MayaExportCommand::PlainNodeReader(const MObject &sNode, const MObject &sTransform, int nState, int nParent)
{
    const MFnDagNode sDag(sNode);
    if (sDag.isIntermediateObject() || nState == kNotExported)
        return nParent;
    const int nIndex = AppendPlainNode(sNode, sTransform, nParent);

    const MFnDagNode sTransformDag(sTransform);
    for (unsigned i = 0; i < sTransformDag.childCount(); ++i)
    {
        const MObject sChild = sTransformDag.child(i);
        if (sChild == sNode || !IsTransformOrJoint(sChild))
            continue;
        const int nChildState = SelectionState(sChild);
        if (nChildState != kNotExported)
            Dispatch(sChild, sTransform, nChildState, nIndex);
    }
    return nIndex;
}

int MayaExportCommand::JointWalker(const MObject &sJoint, int nState, int nParent)
{
    const MFnDagNode sDag(sJoint);
    if (sDag.isIntermediateObject() || nState == kNotExported)
        return nParent;
    CNode sBone;
    sBone.nParentId = nParent;
    sBone.sName = sDag.name().asChar();
    sBone.eKind = YOLEXPORT_NODE_BONE;
    TransformSampler(sBone.sTM, sJoint);
    AnimationSampler(sBone, sJoint);
    const int nIndex = AppendNode(sBone);
    RecordNodePath(sDag.fullPathName(), nIndex);

    for (unsigned i = 0; i < sDag.childCount(); ++i)
    {
        const MObject sChild = sDag.child(i);
        const int nChildState = SelectionState(sChild);
        if (nChildState != kNotExported)
            Dispatch(sChild, sJoint, nChildState, nIndex);
    }
    return nIndex;
}

int MayaExportCommand::LookAtWalker(const MObject &sLookAt, int nState, int nParent)
{
    // The scene iteration meets every look-at group, and the DAG walk may meet it before: once only.
    if (std::find(m_vWalkedLookAts.begin(), m_vWalkedLookAts.end(), sLookAt) != m_vWalkedLookAts.end())
        return nParent;
    m_vWalkedLookAts.push_back(sLookAt);

    const MFnDagNode sDag(sLookAt);
    if (sDag.childCount() < 2)
        return PlainNodeReader(sLookAt, sLookAt, nState, nParent);

    // Child 0 is the camera, child 1 the aim, unless the aim holds something other than a locator.
    MObject sCamera = sDag.child(0), sAim = sDag.child(1);
    const MFnDagNode sAimDag(sAim);
    if (sAimDag.childCount() > 0 && sAimDag.child(0).apiType() != MFn::kLocator)
        std::swap(sCamera, sAim);

    int nTarget = -1;
    const MFnDagNode sAimNode(sAim);
    if (sAimNode.childCount() > 0)
    {
        const int nAimState = nState == kExported ? kExported : SelectionState(sAim);
        if (nAimState != kNotExported)
        {
            const int nAim = PlainNodeReader(sAimNode.child(0), sAim, nAimState, nParent);
            nTarget = nAim != nParent ? nAim : -1;
        }
    }
    const MFnDagNode sCameraNode(sCamera);
    if (sCameraNode.childCount() > 0 && sCameraNode.child(0).apiType() == MFn::kCamera)
    {
        const int nCameraState = nState == kExported ? kExported : SelectionState(sCamera);
        CameraLightHandler(sCameraNode.child(0), sCamera, nCameraState, nParent, nTarget);
    }
    return nParent;
}

int MayaExportCommand::Dispatch(const MObject &sChild, const MObject &sTransform, int nState, int nParent)
{
    switch (sChild.apiType())
    {
        case MFn::kLocator: return PlainNodeReader(sChild, sTransform, nState, nParent);
        case MFn::kTransform:
        {
            const int nOwnState = SelectionState(sChild);
            return nOwnState != kNotExported ? TransformWalker(sChild, nOwnState, nParent) : nParent;
        }
        case MFn::kLookAt:
        {
            const int nOwnState = SelectionState(sChild);
            if (nOwnState != kNotExported)
                LookAtWalker(sChild, nOwnState, -1);
            return nParent;
        }
        case MFn::kJoint:
        {
            const int nOwnState = SelectionState(sChild);
            return nOwnState != kNotExported ? JointWalker(sChild, nOwnState, nParent) : nParent;
        }
        case MFn::kCamera:
        case MFn::kDirectionalLight:
        case MFn::kPointLight:
        case MFn::kSpotLight: return CameraLightHandler(sChild, sTransform, nState, nParent, -1);
        case MFn::kMesh: return MeshHandler(sChild, sTransform, nState, nParent);
        case MFn::kSkippedShape: return nParent;
        default:
            // Named with the node, which is not exported.
            ProgressUpdate(0, "unknown type %s (%s)\n", sChild.apiTypeStr(),
                           MFnDagNode(sChild).fullPathName().asChar());
            return nParent;
    }
}

void MayaExportCommand::DispatchFurtherChildren(const MObject &sTransform, int nIndex)
{
    const MFnDagNode sDag(sTransform);
    for (unsigned i = 1; i < sDag.childCount(); ++i)
    {
        const MObject sChild = sDag.child(i);
        const int nState = SelectionState(sChild);
        if (nState != kNotExported)
            Dispatch(sChild, sTransform, nState, nIndex);
    }
}

int MayaExportCommand::CameraLightHandler(const MObject &sShape, const MObject &sTransform, int nState, int nParent,
                                          int nTarget)
{
    if (MFnDagNode(sShape).isIntermediateObject())
        return nParent;
    int nIndex = nParent;
    if (nState == kExported)
        nIndex = sShape.apiType() == MFn::kCamera ? CameraReader(sShape, sTransform, nParent, nTarget)
                                                  : LightReader(sShape, sTransform, nParent);
    DispatchFurtherChildren(sTransform, nIndex);
    return nIndex;
}

int MayaExportCommand::CameraReader(const MObject &sShape, const MObject &sTransform, int nParent, int nTarget)
{
    const MFnCamera sCamera(sShape);
    if (sCamera.isOrtho())
        return nParent;
    CNode sNode;
    sNode.nParentId = nParent;
    sNode.sName = NameOf(sTransform).asChar();
    sNode.eKind = YOLEXPORT_NODE_CAMERA;
    TransformSampler(sNode.sTM, sTransform);
    mayascene::CameraLightCorrection(sNode.sTM);
    sNode.sCamera.nTargetId = nTarget;
    sNode.sCamera.fFar = float(sCamera.farClippingPlane());
    sNode.sCamera.fNear = float(sCamera.nearClippingPlane());
    // The model file keeps the vertical field of view: from the horizontal one by the aspect ratio.
    const double fHorizontal = sCamera.horizontalFieldOfView(), fAspect = sCamera.aspectRatio();
    sNode.sCamera.fFOV = float(fAspect > 0.0 ? 2.0 * atan(tan(fHorizontal / 2.0) / fAspect) : fHorizontal);
    AnimationSampler(sNode, sTransform);
    return AppendNode(sNode);
}

int MayaExportCommand::LightReader(const MObject &sShape, const MObject &sTransform, int nParent)
{
    CNode sNode;
    sNode.nParentId = nParent;
    sNode.sName = NameOf(sTransform).asChar();
    sNode.eKind = YOLEXPORT_NODE_LIGHT;
    TransformSampler(sNode.sTM, sTransform);
    mayascene::CameraLightCorrection(sNode.sTM);
    const MColor c = MFnLight(sShape).color();
    sNode.sLight.fColour[0] = c.r;
    sNode.sLight.fColour[1] = c.g;
    sNode.sLight.fColour[2] = c.b;

    const MFn::Type eType = sShape.apiType();
    sNode.sLight.eType = eType == MFn::kDirectionalLight ? 1 : eType == MFn::kSpotLight ? 2 : 0;
    if (eType == MFn::kSpotLight)
        sNode.sLight.fFalloffAngle = float(MFnSpotLight(sShape).coneAngle());
    if (eType != MFn::kDirectionalLight)
    {
        const int nDecay = std::min(std::max(int(MFnNonAmbientLight(sShape).decayRate()), 0), kMaxDecayRate);
        sNode.sLight.fConstantAtt = nDecay == 0 ? 1.0f : 0.0f;
        sNode.sLight.fLinearAtt = nDecay == 1 ? 1.0f : 0.0f;
        sNode.sLight.fQuadraticAtt = nDecay == 2 ? 1.0f : 0.0f;
    }
    AnimationSampler(sNode, sTransform);
    return AppendNode(sNode);
}
