// MayaExportCommand: the MEL command YOLGeoMEK_Execute. One call is one export: the option string into
// export options, the Maya scene into scene content, the model built and written by the back end, then
// the optional post-export command. Messages go to standard output through ProgressUpdate; Maya gets
// only success or failure.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFileObject.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "YOLExportContent.h"
#include "YOLExportMEK.h"
#include "YOLExportOptions.h"
#include "YOLPluginPlatform.h"

class MayaExportCommand : public MPxCommand
{
public:
    MayaExportCommand();
    ~MayaExportCommand() override;

    // Arguments, as strings: 0 output path, 1 option string, 2 export mode (decimal), 3 post-export
    // command, 4 its arguments, 5 its working directory. At least the first three are needed.
    MStatus doIt(const MArgList &sArgs) override;

    // Fills the options, the corner order and the selection-only flag from the output path, the
    // option string (blank-separated key=value pairs) and the mode; always succeeds. Keys are
    // case-sensitive; unknown keys and pairs without a value are skipped; an integer value outside the
    // back end's range leaves the option at its default (cS: the options window's OpenGL, 2), with a
    // warning that names the option, its value and the value kept.
    MStatus ParseCommandOptions(const MString &sPath, const MString &sOptions, int nMode);

    // The command creator: a new command object, or null when there is no memory for one.
    static void *creator();

    const COptions &Options() const { return m_sOptions; }
    bool SelectionOnly() const { return m_bSelectionOnly; }
    // The order in which a triangle's corners are stored in a face record.
    const int32_t *CornerOrder() const { return m_anCornerOrder; }
    // The scene content of the last export, or null before one.
    const SContent *Content() const { return m_pContent; }

private:
    // Fresh back end and content for this export; false, with a message, when there is no memory.
    bool Initialise();
    // Fills the content from the Maya scene: frames, ambient colour, nodes in the order they are met
    // (parents first), materials and skins. Problems are reported as they are met; false, with a message, only
    // when the export cannot get the memory for its animation.
    bool WalkScene();
    // The export once the options are read: scene walk, check, the back end's build and the write of the model to
    // sOutput; false, with a message, on failure. Throws std::bad_alloc when memory runs out.
    bool Export(const std::string &sOutput);
    // Writes the model (a name as the Windows C runtime takes it), with options and history; false,
    // with a message, on failure.
    bool Write(const std::string &sOutput);
    // Starts the post-export command of the arguments, when there is one, and waits for it; after an export that
    // failed (bExported false) names the command instead.
    void RunPostExportCommand(const MArgList &sArgs, bool bExported);

    // The scene walk (MayaSceneWalk.cpp). It keeps its own stack of the transforms, joints and look-at groups still
    // to visit, so that no depth of the DAG costs the host's stack. Visitors take the node, its selection state (0
    // not exported, 1 exported, 2 walked through for a selected descendant), the parent's node index and the path
    // record of the DAG node above it; they return the index of the node they appended, else the parent index,
    // and leave the groups below it on the stack. Every shape below a transform or joint is handled once, whatever
    // its place among the children.
    struct SWalkStep
    {
        MObject sNode;   // a transform, joint or look-at group
        int nState;      // its selection state; kDispatch: its own, and not visited when that is 0
        int nParent;     // the node it goes below
        int nPathAbove;  // the path record of the DAG node above it (-1: the world)
        int nTargetSlot; // the walk slot holding its camera's aim (-1: none)
        int nResultSlot; // the walk slot that gets its node, when it is not the parent (-1: none)
    };
    static const int kDispatch = -1;
    int SelectionState(const MObject &sNode) const;
    // A transform's node is its first shape's (named after the transform, with its transform; nTarget is the aim
    // of a camera), else a plain node when something below it is exported; its further shapes hang below that
    // node, then the transforms, joints and look-at groups below it.
    int TransformWalker(const MObject &sTransform, int nState, int nParent, int nTarget, int nPathAbove);
    // A joint's bone, its shapes below it, then the joints and transforms below it.
    int JointWalker(const MObject &sJoint, int nState, int nParent, int nPathAbove);
    // A look-at group: its camera aimed at its aim, both under the group's node when the group moves them,
    // else under the parent.
    int LookAtWalker(const MObject &sLookAt, int nState, int nParent, int nPathAbove);
    // Visits the steps on the stack until it is empty.
    void RunWalk();
    // Puts a transform, joint or look-at group on the stack, to be visited with its own selection state.
    void Dispatch(const MObject &sChild, int nParent, int nPathAbove);
    // Puts the transforms, joints and look-at groups below the owner on the stack, under its node, in child order.
    void DispatchGroups(const MObject &sOwner, int nIndex, int nPathAbove);
    // A plain node named after the transform, with its static transform; not appended, but counted as met.
    CNode PlainNode(const MObject &sTransform, int nParent);

    // What a shape exports as.
    enum class EShape
    {
        None,
        Plain,
        Mesh,
        Camera,
        Light
    };
    struct SShape
    {
        MObject s;
        EShape e;
    };
    // The kind of a shape; prints "unknown type" for a shape the walk does not know.
    EShape ShapeKind(const MObject &sShape);
    // The shapes below the owner that export with its state (or are selected themselves), in child order;
    // bGroups tells whether the owner holds transforms, joints or look-at groups.
    std::vector<SShape> ExportedShapes(const MObject &sOwner, int nState, bool &bGroups);
    // A shape's node: on its transform, or (bOnTransform false) below the node of the transform or joint that
    // holds it, named after the shape and without a transform of its own. nPath is the transform's path record.
    int ShapeNode(const SShape &sShape, const MObject &sTransform, bool bOnTransform, int nParent, int nTarget,
                  int nPath);
    // Name and static transform of a shape's node, as ShapeNode places it; the node counts as met.
    void PlaceShapeNode(CNode &sNode, const MObject &sShape, const MObject &sTransform, bool bOnTransform);
    // A perspective camera (ShapeKind leaves orthographic ones out) and a light.
    int CameraReader(const MObject &sShape, const MObject &sTransform, int nParent, int nTarget, bool bOnTransform);
    int LightReader(const MObject &sShape, const MObject &sTransform, int nParent, bool bOnTransform);
    // Appends the node as the next one and returns its index; a node below a camera or light is turned back
    // by the correction its parent carries. With exported animation, the transform (a null one for a node
    // without a transform of its own) is sampled at every frame once the walk is done.
    int AppendNode(CNode sNode, const MObject &sSampled);

    // The DAG paths the walk went down, as a tree of short names (siblings have different names): each
    // transform, joint and look-at group visited and each mesh shape exported, below the record of the DAG node
    // above it, with the node it became (-1: none). Skins find their meshes and joints through it.
    int AddPathRecord(int nAbove, const MString &sName, int nNode);
    // The node of the full path name, or -1 when the walk made none of it.
    int32_t NodeOfPath(const MString &sFullPathName) const;

    // Transforms and animation (MayaTransforms.cpp).
    void TransformSampler(SNodeTM &sTM, const MObject &sTransform);
    // Samples every node that has a transform of its own at every exported frame, frame after frame, after
    // checking that the export can get the memory for them; turns the samples of cameras and lights and of
    // the nodes below them as their static transforms; false, with a message, when the memory is not there.
    bool SampleAnimation();
    // Whether the transform's local matrix is the identity at the static time and at every exported frame.
    bool StaysIdentity(const MObject &sTransform);
    // The camera and light correction in the export's coordinate system.
    YOLTQUATERNIONf CameraLightFix() const;
    // Every node's transforms as the model file keeps them in the export's coordinate system.
    void StoreTransforms();
    // Pads or trims every node's per-frame list to the exported frames.
    void FitAnimationLists();

    // Meshes, skins and materials (MayaMeshReader.cpp, MayaSkinReader.cpp, MayaMaterialReader.cpp).
    int MayaMeshReader(const MObject &sMesh, const MObject &sTransform, int nParent, bool bOnTransform, int nPath);
    bool MayaSkinReader(const MObject &sCluster);
    int MayaMaterialReader(unsigned int nInstance, const MObject &sMesh);
    int ShaderReader(const MObject &sShader);

    struct SPathRecord
    {
        int32_t nNode;
    };
    // A node sampled per frame: its index, its transform, and whether it carries the camera and light correction.
    struct SSampledNode
    {
        int32_t nIndex;
        MObject sTransform;
        bool bCorrected;
    };

    int32_t m_anCornerOrder[3];
    bool m_bSelectionOnly;
    COptions m_sOptions;
    CMEK *m_pMEK;
    SContent *m_pContent;
    MFileObject m_sFile; // not used by the export
    MString m_sText;     // not used by the export
    std::vector<SPathRecord> m_vPathRecords;
    std::map<std::pair<int32_t, std::string>, int32_t> m_PathRecords; // (record above, short name) to record
    std::vector<SWalkStep> m_vSteps;                                  // the walk's stack, the next on top
    std::vector<int32_t> m_vSlots;                                    // nodes the walk's steps hand on
    std::vector<SSampledNode> m_vSampled;
    CPluginPlatform m_sPlatform;
    MSelectionList m_sSelection;            // the active selection, read when the walk starts
    std::set<std::string> m_SingularWarned; // names of the transforms warned of as singular
    std::set<std::string> m_ShearWarned;    // names of the transforms warned of for a shear
    std::set<int> m_NonUniformWarned;       // cameras and lights warned of for their non-uniform scale
    // The mesh vertex of each influence list (triangle corner) of the skin of a mesh node, by node index.
    std::map<int32_t, std::vector<int>> m_SkinVertices;
    // Nodes whose reading the walk has begun: those appended and the one being read.
    size_t m_nNodesMet = 0;
};

// The texture file name of the first file texture upstream of the node's attribute, after its last
// '/'; empty when there is none.
MString FileTextureFinder(const MObject &sNode, const char *pszAttribute);

// The output name the model is written to: the path with each '/' made '\'. Empty for an empty path.
std::string MayaOutputName(const std::string &sPath);

// The post-export command line: with a directory, a double quote, the directory, a '/' unless it ends
// in '/' or '\', the command, a double quote, a blank and the arguments; without one, the command, a
// blank and the arguments.
std::string PostExportCommandLine(const std::string &sCommand, const std::string &sArgs, const std::string &sDir);
