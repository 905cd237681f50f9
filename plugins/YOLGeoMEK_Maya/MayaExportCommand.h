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
    // (parents first), materials and skins. Never fails; problems are reported as they are met.
    bool WalkScene();
    // Writes the model (a name as the Windows C runtime takes it), with options and history; false,
    // with a message, on failure.
    bool Write(const std::string &sOutput);
    // Starts the post-export command of the arguments, when there is one, and waits for it.
    void RunPostExportCommand(const MArgList &sArgs);

    // The scene walk (MayaSceneWalk.cpp). Walkers and readers take the node, its selection state
    // (0 not exported, 1 exported, 2 walked through for a selected descendant) and the parent's node
    // index; they return the index of the node they appended, else the parent index. Every shape below a
    // transform or joint is handled once, whatever its place among the children.
    int SelectionState(const MObject &sNode) const;
    // A transform's node is its first shape's (named after the transform, with its transform; nTarget is
    // the aim of a camera), else a plain node when something below it is exported; its further shapes hang
    // below that node, then the transforms, joints and look-at groups below it.
    int TransformWalker(const MObject &sTransform, int nState, int nParent, int nTarget = -1);
    // A joint's bone, its shapes below it, then the joints and transforms below it.
    int JointWalker(const MObject &sJoint, int nState, int nParent);
    // A look-at group: its camera aimed at its aim, both under the group's node when the group moves them,
    // else under the parent.
    int LookAtWalker(const MObject &sLookAt, int nState, int nParent);
    // The walker of a transform, joint or look-at group.
    int Walk(const MObject &sNode, int nState, int nParent, int nTarget);
    // A transform, joint or look-at group below a node, with its own selection state.
    int Dispatch(const MObject &sChild, int nParent);
    // The transforms, joints and look-at groups below the owner, under its node.
    void DispatchGroups(const MObject &sOwner, int nIndex);
    // A plain node named after the transform, with its transform samples; not appended.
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
    // holds it, named after the shape and without a transform of its own.
    int ShapeNode(const SShape &sShape, const MObject &sTransform, bool bOnTransform, int nParent, int nTarget);
    // Name and static transform of a shape's node, as ShapeNode places it.
    void PlaceShapeNode(CNode &sNode, const MObject &sShape, const MObject &sTransform, bool bOnTransform);
    // A perspective camera (ShapeKind leaves orthographic ones out) and a light.
    int CameraReader(const MObject &sShape, const MObject &sTransform, int nParent, int nTarget, bool bOnTransform);
    int LightReader(const MObject &sShape, const MObject &sTransform, int nParent, bool bOnTransform);
    // Appends the node as the next one and returns its index; a node below a camera or light is turned back
    // by the correction its parent carries.
    int AppendNode(CNode sNode);
    // Notes the node's full path name with its index, for skins.
    void RecordNodePath(const MString &sFullPathName, int nIndex);

    // Transforms and animation (MayaTransforms.cpp).
    void TransformSampler(SNodeTM &sTM, const MObject &sTransform);
    void AnimationSampler(CNode &sNode, const MObject &sTransform);
    // Pads or trims every node's per-frame list to the exported frames.
    void FitAnimationLists();

    // Meshes, skins and materials (MayaMeshReader.cpp, MayaSkinReader.cpp, MayaMaterialReader.cpp).
    int MayaMeshReader(const MObject &sMesh, const MObject &sTransform, int nParent, bool bOnTransform);
    bool MayaSkinReader(const MObject &sCluster);
    int MayaMaterialReader(unsigned int nInstance, const MObject &sMesh);
    int ShaderReader(const MObject &sShader);

    int32_t m_anCornerOrder[3];
    bool m_bSelectionOnly;
    bool m_bSingularWarningGiven; // the scene walk's singular-matrix warning was printed
    COptions m_sOptions;
    CMEK *m_pMEK;
    SContent *m_pContent;
    MFileObject m_sFile; // not used by the export
    MString m_sText;     // not used by the export
    // Full DAG path name and node index of every transform, joint and look-at group the scene walk adds a node
    // for, and of every mesh node under the name of its shape's path (MeshPathName).
    std::vector<std::pair<MString, int32_t>> m_vNodePaths;
    CPluginPlatform m_sPlatform;
    MSelectionList m_sSelection;         // the active selection, read when the walk starts
    std::set<std::string> m_ShearWarned; // full path names of the transforms warned of for a shear
    std::set<int> m_NonUniformWarned;    // cameras and lights warned of for their non-uniform scale
    // The mesh vertex of each influence list (triangle corner) of the skin of a mesh node, by node index.
    std::map<int32_t, std::vector<int>> m_SkinVertices;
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
