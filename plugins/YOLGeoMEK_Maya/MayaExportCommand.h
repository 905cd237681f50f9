// MayaExportCommand: the MEL command YOLGeoMEK_Execute. One call is one export: the option string into
// export options, the Maya scene into scene content, the model built and written by the back end, then
// the optional post-export command. Messages go to standard output through ProgressUpdate; Maya gets
// only success or failure.
#pragma once

#include <cstdint>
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
    // index; they return the index of the node they appended, else the parent index.
    int SelectionState(const MObject &sNode) const;
    int TransformWalker(const MObject &sTransform, int nState, int nParent);
    int PlainNodeReader(const MObject &sNode, const MObject &sTransform, int nState, int nParent);
    // Appends a plain node named after the transform, with its transform samples, notes the node's path
    // and returns its index; its children are not walked.
    int AppendPlainNode(const MObject &sNode, const MObject &sTransform, int nParent);
    int JointWalker(const MObject &sJoint, int nState, int nParent);
    int LookAtWalker(const MObject &sLookAt, int nState, int nParent);
    int Dispatch(const MObject &sChild, const MObject &sTransform, int nState, int nParent);
    // A camera (aimed at the target node, -1 for none) or a light, then the transform's further children.
    int CameraLightHandler(const MObject &sShape, const MObject &sTransform, int nState, int nParent, int nTarget);
    // The transform's children from index 1 on, each with its own state, under the node index.
    void DispatchFurtherChildren(const MObject &sTransform, int nIndex);
    int CameraReader(const MObject &sShape, const MObject &sTransform, int nParent, int nTarget);
    int LightReader(const MObject &sShape, const MObject &sTransform, int nParent);
    // Appends the node as the next one and returns its index.
    int AppendNode(CNode &sNode);
    // Notes the node's full path name with its index, for skins.
    void RecordNodePath(const MString &sFullPathName, int nIndex);

    // Transforms and animation (MayaTransforms.cpp).
    void TransformSampler(SNodeTM &sTM, const MObject &sTransform);
    void AnimationSampler(CNode &sNode, const MObject &sTransform);
    // Pads or trims every node's per-frame list to the exported frames.
    void FitAnimationLists();

    // Meshes, skins and materials (MayaMeshReader.cpp, MayaSkinReader.cpp, MayaMaterialReader.cpp).
    int MeshHandler(const MObject &sMesh, const MObject &sTransform, int nState, int nParent);
    int MayaMeshReader(const MObject &sMesh, const MObject &sTransform, int nParent);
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
    // Full DAG path name and node index of the joints, plain nodes and meshes the scene walk adds.
    std::vector<std::pair<MString, int32_t>> m_vNodePaths;
    CPluginPlatform m_sPlatform;
    MSelectionList m_sSelection;           // the active selection, read when the walk starts
    std::vector<MObject> m_vWalkedLookAts; // each look-at group is walked once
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
