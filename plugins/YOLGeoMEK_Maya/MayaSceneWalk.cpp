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
#include "YOLExportConsole.h"
#include "YOLPluginFieldOfView.h"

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

    // A new camera's angle of view across (a 35 mm lens on a 36 mm film back) and its aspect ratio.
    const double kNewCameraFov = 54.43 * M_PI / 180.0;
    const double kNewCameraAspect = 1.5;

    // The vertical field of view for a horizontal one and a positive aspect ratio.
    double Vertical(double fHorizontal, double fAspect)
    {
        return 2.0 * atan(tan(fHorizontal / 2.0) / fAspect);
    }

    double Degrees(double fRadians)
    {
        return fRadians * 180.0 / M_PI;
    }

    // The vertical field of view the model keeps for a camera (sName in warnings): a horizontal one the model cannot
    // hold takes a new camera's; where the aspect ratio is not a positive number or leaves a vertical one the model
    // cannot hold, a new camera's vertical one.
    float VerticalFieldOfView(double fHorizontal, double fAspect, const CYOLTString &sName)
    {
        if (!YOLPluginHoldsFieldOfView(fHorizontal))
        {
            ProgressUpdate(0, "Warning (%s): Its field of view is %s; it is written as the %g degrees of a new camera.",
                           sName.c_str(), YOLPluginUnheldFieldOfView(fHorizontal).c_str(), Degrees(kNewCameraFov));
            fHorizontal = kNewCameraFov;
        }
        const double fNew = Vertical(kNewCameraFov, kNewCameraAspect);
        if (!(fAspect > 0.0))
        {
            ProgressUpdate(0,
                           "Warning (%s): Its aspect ratio of %g is not a positive number and gives no vertical field "
                           "of view; it is written as the %g degrees of a new camera.",
                           sName.c_str(), fAspect, Degrees(fNew));
            return float(fNew);
        }
        const double fVertical = Vertical(fHorizontal, fAspect);
        if (YOLPluginHoldsFieldOfView(fVertical))
            return float(fVertical);
        ProgressUpdate(
            0,
            "Warning (%s): Its aspect ratio of %g leaves a vertical field of view of %s; it is written as the "
            "%g degrees of a new camera.",
            sName.c_str(), fAspect, YOLPluginUnheldFieldOfView(fVertical).c_str(), Degrees(fNew));
        return float(fNew);
    }

    // Transforms, joints and look-at groups: what holds shapes and further groups.
    bool IsGroup(const MObject &s)
    {
        return s.apiType() == MFn::kTransform || s.apiType() == MFn::kJoint || s.apiType() == MFn::kLookAt;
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

int MayaExportCommand::AppendNode(CNode sNode, const MObject &sSampled)
{
    // A camera's or light's node carries a correction its scene transform does not: the nodes below it are
    // turned back, so that they keep their scene places (their samples once they are taken).
    if (sNode.nParentId >= 0 && size_t(sNode.nParentId) < m_pContent->vNodes.size())
    {
        const CNode &sParent = m_pContent->vNodes[size_t(sNode.nParentId)];
        if ((sParent.eKind == YOLEXPORT_NODE_CAMERA || sParent.eKind == YOLEXPORT_NODE_LIGHT) &&
            !mayascene::UndoParentCorrection(sNode.sTM, sParent.sTM, CameraLightFix()) &&
            m_NonUniformWarned.insert(sNode.nParentId).second)
            ProgressUpdate(0,
                           "Warning (%s): The nodes below it are not at their scene places: a camera or light "
                           "with a non-uniform scale cannot hold them.",
                           sParent.sName.c_str());
    }
    sNode.nId = int32_t(m_pContent->vNodes.size());
    if (m_sOptions.exportControllers && !sSampled.isNull())
        m_vSampled.push_back(SSampledNode{sNode.nId, sSampled,
                                          sNode.eKind == YOLEXPORT_NODE_CAMERA || sNode.eKind == YOLEXPORT_NODE_LIGHT});
    m_pContent->vNodes.push_back(std::move(sNode));
    return m_pContent->vNodes.back().nId;
}

int MayaExportCommand::AddPathRecord(int nAbove, const MString &sName, int nNode)
{
    const auto key = std::make_pair(int32_t(nAbove), std::string(sName.asChar()));
    const auto it = m_PathRecords.find(key);
    if (it != m_PathRecords.end())
    {
        m_vPathRecords[size_t(it->second)].nNode = nNode;
        return it->second;
    }
    m_vPathRecords.push_back(SPathRecord{nNode});
    const int32_t nRecord = int32_t(m_vPathRecords.size() - 1);
    m_PathRecords.emplace(key, nRecord);
    return nRecord;
}

int32_t MayaExportCommand::NodeOfPath(const MString &sFullPathName) const
{
    const std::string s = sFullPathName.asChar();
    if (s.size() < 2 || s[0] != '|')
        return -1;
    int32_t nRecord = -1;
    for (size_t nStart = 1; nStart <= s.size();)
    {
        size_t nEnd = s.find('|', nStart);
        if (nEnd == std::string::npos)
            nEnd = s.size();
        const auto it = m_PathRecords.find(std::make_pair(nRecord, s.substr(nStart, nEnd - nStart)));
        if (it == m_PathRecords.end())
            return -1;
        nRecord = it->second;
        nStart = nEnd + 1;
    }
    return m_vPathRecords[size_t(nRecord)].nNode;
}

bool MayaExportCommand::WalkScene()
{
    m_vPathRecords.clear();
    m_PathRecords.clear();
    m_vSampled.clear();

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

    // Every node in creation order: the trees from their tops; skin clusters wait until every mesh and joint is
    // walked.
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
            case MFn::kTransform:
            case MFn::kLookAt:
                if (IsTopLevel(sNode))
                {
                    Dispatch(sNode, -1, -1);
                    RunWalk();
                }
                break;
            default: break;
        }
    }
    if (!SampleAnimation())
        return false;
    for (const MObject &sCluster : vSkinClusters)
        MayaSkinReader(sCluster);

    StoreTransforms();
    FitAnimationLists();
    return true;
}

void MayaExportCommand::RunWalk()
{
    m_vSlots.clear();
    while (!m_vSteps.empty())
    {
        const SWalkStep s = m_vSteps.back();
        m_vSteps.pop_back();
        const int nState = s.nState == kDispatch ? SelectionState(s.sNode) : s.nState;
        if (nState == kNotExported)
            continue;
        const int nTarget = s.nTargetSlot >= 0 ? m_vSlots[size_t(s.nTargetSlot)] : -1;
        int nIndex = s.nParent;
        switch (s.sNode.apiType())
        {
            case MFn::kTransform: nIndex = TransformWalker(s.sNode, nState, s.nParent, nTarget, s.nPathAbove); break;
            case MFn::kJoint: nIndex = JointWalker(s.sNode, nState, s.nParent, s.nPathAbove); break;
            case MFn::kLookAt: nIndex = LookAtWalker(s.sNode, nState, s.nParent, s.nPathAbove); break;
            default: break;
        }
        if (s.nResultSlot >= 0 && nIndex != s.nParent)
            m_vSlots[size_t(s.nResultSlot)] = nIndex;
    }
}

int MayaExportCommand::TransformWalker(const MObject &sTransform, int nState, int nParent, int nTarget, int nPathAbove)
{
    const MFnDagNode sDag(sTransform);
    if (sDag.isIntermediateObject() || nState == kNotExported)
        return nParent;
    bool bGroups = false;
    const std::vector<SShape> vShapes = ExportedShapes(sTransform, nState, bGroups);
    const int nPath = AddPathRecord(nPathAbove, sDag.name(), -1);

    // The transform's own node: its first shape's, else a plain node when something below it is exported.
    int nIndex = nParent;
    size_t nFurther = 0;
    if (nState == kExported && !vShapes.empty())
    {
        nIndex = ShapeNode(vShapes[0], sTransform, true, nParent, nTarget, nPath);
        nFurther = 1;
    }
    else if (!vShapes.empty() || bGroups)
        nIndex = AppendNode(PlainNode(sTransform, nParent), sTransform);
    if (nIndex == nParent)
        return nParent;
    m_vPathRecords[size_t(nPath)].nNode = nIndex;

    // Further shapes below it, each once; then the transforms, joints and look-at groups below it.
    for (size_t i = nFurther; i < vShapes.size(); ++i)
        ShapeNode(vShapes[i], sTransform, false, nIndex, -1, nPath);
    DispatchGroups(sTransform, nIndex, nPath);
    return nIndex;
}

CNode MayaExportCommand::PlainNode(const MObject &sTransform, int nParent)
{
    ++m_nNodesMet;
    CNode sPlain;
    sPlain.nParentId = nParent;
    sPlain.sName = NameOf(sTransform).asChar();
    sPlain.eKind = -1; // no object: the back end's plain node
    TransformSampler(sPlain.sTM, sTransform);
    return sPlain;
}

int MayaExportCommand::JointWalker(const MObject &sJoint, int nState, int nParent, int nPathAbove)
{
    const MFnDagNode sDag(sJoint);
    if (sDag.isIntermediateObject() || nState == kNotExported)
        return nParent;
    ++m_nNodesMet;
    CNode sBone;
    sBone.nParentId = nParent;
    sBone.sName = sDag.name().asChar();
    sBone.eKind = YOLEXPORT_NODE_BONE;
    TransformSampler(sBone.sTM, sJoint);
    const int nIndex = AppendNode(sBone, sJoint);
    const int nPath = AddPathRecord(nPathAbove, sDag.name(), nIndex);

    // The joint's shapes hang below its bone, placed by it; then the joints and transforms below it.
    bool bGroups = false;
    for (const SShape &sShape : ExportedShapes(sJoint, nState, bGroups))
        ShapeNode(sShape, sJoint, false, nIndex, -1, nPath);
    DispatchGroups(sJoint, nIndex, nPath);
    return nIndex;
}

int MayaExportCommand::LookAtWalker(const MObject &sLookAt, int nState, int nParent, int nPathAbove)
{
    const MFnDagNode sDag(sLookAt);
    if (sDag.isIntermediateObject() || nState == kNotExported)
        return nParent;
    if (sDag.childCount() < 2)
        return TransformWalker(sLookAt, nState, nParent, -1, nPathAbove);

    // The group itself is a node only when it moves what it holds.
    int nOwner = nParent;
    if (!StaysIdentity(sLookAt))
        nOwner = AppendNode(PlainNode(sLookAt, nParent), sLookAt);
    const int nPath = AddPathRecord(nPathAbove, sDag.name(), nOwner != nParent ? nOwner : -1);

    // Child 0 is the camera, child 1 the aim, unless the aim holds something other than a locator.
    MObject sCamera = sDag.child(0), sAim = sDag.child(1);
    const MFnDagNode sAimDag(sAim);
    if (sAimDag.childCount() > 0 && sAimDag.child(0).apiType() != MFn::kLocator)
        std::swap(sCamera, sAim);

    // The aim first, then the camera aimed at it, then anything else the group holds, in its place: on the
    // stack in the reverse order.
    for (unsigned i = sDag.childCount(); i-- > 2;)
        if (IsGroup(sDag.child(i)))
            Dispatch(sDag.child(i), nOwner, nPath);
    int nSlot = -1;
    if (MFnDagNode(sAim).childCount() > 0 && IsGroup(sAim))
    {
        nSlot = int(m_vSlots.size());
        m_vSlots.push_back(-1);
    }
    if (MFnDagNode(sCamera).childCount() > 0 && IsGroup(sCamera))
        m_vSteps.push_back(SWalkStep{sCamera, nState == kExported ? kExported : kDispatch, nOwner, nPath, nSlot, -1});
    if (nSlot >= 0)
        m_vSteps.push_back(SWalkStep{sAim, nState == kExported ? kExported : kDispatch, nOwner, nPath, -1, nSlot});

    // A shape of the group itself has no place in the rig: named, not exported.
    bool bGroups = false;
    for (const SShape &sShape : ExportedShapes(sLookAt, nState, bGroups))
        ProgressUpdate(0, "Warning (%s): Its shape %s is not exported: a look-at group holds only its camera and aim.",
                       sDag.name().asChar(), MFnDagNode(sShape.s).name().asChar());
    return nOwner;
}

void MayaExportCommand::Dispatch(const MObject &sChild, int nParent, int nPathAbove)
{
    m_vSteps.push_back(SWalkStep{sChild, kDispatch, nParent, nPathAbove, -1, -1});
}

void MayaExportCommand::DispatchGroups(const MObject &sOwner, int nIndex, int nPathAbove)
{
    const MFnDagNode sDag(sOwner);
    for (unsigned i = sDag.childCount(); i-- > 0;)
        if (IsGroup(sDag.child(i)))
            Dispatch(sDag.child(i), nIndex, nPathAbove);
}

MayaExportCommand::EShape MayaExportCommand::ShapeKind(const MObject &sShape)
{
    if (MFnDagNode(sShape).isIntermediateObject())
        return EShape::None;
    switch (sShape.apiType())
    {
        case MFn::kLocator: return EShape::Plain;
        case MFn::kMesh: return EShape::Mesh;
        case MFn::kCamera: return MFnCamera(sShape).isOrtho() ? EShape::None : EShape::Camera;
        case MFn::kDirectionalLight:
        case MFn::kPointLight:
        case MFn::kSpotLight: return EShape::Light;
        case MFn::kSkippedShape: return EShape::None;
        default:
            // Named with the node, which is not exported.
            ProgressUpdate(0, "unknown type %s (%s)\n", sShape.apiTypeStr(),
                           MFnDagNode(sShape).fullPathName().asChar());
            return EShape::None;
    }
}

std::vector<MayaExportCommand::SShape> MayaExportCommand::ExportedShapes(const MObject &sOwner, int nState,
                                                                         bool &bGroups)
{
    std::vector<SShape> v;
    bGroups = false;
    const MFnDagNode sDag(sOwner);
    for (unsigned i = 0; i < sDag.childCount(); ++i)
    {
        const MObject sChild = sDag.child(i);
        if (IsGroup(sChild))
        {
            bGroups = true;
            continue;
        }
        // A shape goes with its transform, unless it is selected itself.
        if (nState != kExported && SelectionState(sChild) != kExported)
            continue;
        const EShape e = ShapeKind(sChild);
        if (e != EShape::None)
            v.push_back(SShape{sChild, e});
    }
    return v;
}

int MayaExportCommand::ShapeNode(const SShape &sShape, const MObject &sTransform, bool bOnTransform, int nParent,
                                 int nTarget, int nPath)
{
    switch (sShape.e)
    {
        case EShape::Mesh:
            // Without geometry the transform stays as a plain node, so that its children keep parent and placement.
            if (m_sOptions.exportGeom)
                return MayaMeshReader(sShape.s, sTransform, nParent, bOnTransform, nPath);
            return bOnTransform ? AppendNode(PlainNode(sTransform, nParent), sTransform) : nParent;
        case EShape::Camera: return CameraReader(sShape.s, sTransform, nParent, nTarget, bOnTransform);
        case EShape::Light: return LightReader(sShape.s, sTransform, nParent, bOnTransform);
        case EShape::Plain: return bOnTransform ? AppendNode(PlainNode(sTransform, nParent), sTransform) : nParent;
        case EShape::None: break;
    }
    return nParent;
}

void MayaExportCommand::PlaceShapeNode(CNode &sNode, const MObject &sShape, const MObject &sTransform,
                                       bool bOnTransform)
{
    ++m_nNodesMet;
    if (bOnTransform)
    {
        sNode.sName = NameOf(sTransform).asChar();
        TransformSampler(sNode.sTM, sTransform);
    }
    else
    {
        // Placed by the node above it: no transform of its own.
        sNode.sName = NameOf(sShape).asChar();
        sNode.sTM = SNodeTM();
    }
}

int MayaExportCommand::CameraReader(const MObject &sShape, const MObject &sTransform, int nParent, int nTarget,
                                    bool bOnTransform)
{
    const MFnCamera sCamera(sShape);
    CNode sNode;
    sNode.nParentId = nParent;
    sNode.eKind = YOLEXPORT_NODE_CAMERA;
    PlaceShapeNode(sNode, sShape, sTransform, bOnTransform);
    mayascene::CameraLightCorrection(sNode.sTM, CameraLightFix());
    sNode.sCamera.nTargetId = nTarget;
    sNode.sCamera.fFar = float(sCamera.farClippingPlane());
    sNode.sCamera.fNear = float(sCamera.nearClippingPlane());
    sNode.sCamera.fFOV = VerticalFieldOfView(sCamera.horizontalFieldOfView(), sCamera.aspectRatio(), sNode.sName);
    return AppendNode(sNode, bOnTransform ? sTransform : MObject());
}

int MayaExportCommand::LightReader(const MObject &sShape, const MObject &sTransform, int nParent, bool bOnTransform)
{
    CNode sNode;
    sNode.nParentId = nParent;
    sNode.eKind = YOLEXPORT_NODE_LIGHT;
    PlaceShapeNode(sNode, sShape, sTransform, bOnTransform);
    mayascene::CameraLightCorrection(sNode.sTM, CameraLightFix());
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
    return AppendNode(sNode, bOnTransform ? sTransform : MObject());
}
