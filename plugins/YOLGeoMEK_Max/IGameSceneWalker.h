// The scene walk of one build: the host's IGame scene into scene content, node by node in depth-first
// order, with transforms, per-frame transforms, meshes, skins, materials, cameras and lights. Nodes are
// identified by the host's node IDs.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "IGameBuild.h"
#include "YOLExportContent.h"
#include "YOLExportOptions.h"
#include "max/IGame.h"
#include "max/IGameMaterial.h"
#include "max/IGameModifier.h"
#include "max/IGameObject.h"

namespace YOLGEOMEK_NAMESPACE
{
    // The longest node name kept, in characters.
    const size_t kMaxNodeName = 255;

    // A host name as a node name: cut to kMaxNodeName characters, then blanks and punctuation dropped.
    std::string ExportNodeName(const char *pszHostName);

    // The record texture a host map slot fills (0 to 9), or -1 for a slot the model has none for.
    int TextureOfMapSlot(int nSlot);

    // The vertical field of view of a horizontal one for a render output of nWidth by nHeight pixels;
    // unchanged when the size is not positive.
    float VerticalFieldOfView(float fHorizontal, int nWidth, int nHeight);

    class CSceneWalker
    {
    public:
        CSceneWalker(const COptions &sOptions, bool bSelectedOnly, SContent &sContent);

        // Steps: progress display, scene, header, materials, the node trees, release. False, with a line of the
        // log, when the export cannot get the memory for its animation.
        bool Walk();

        // Fills content node nIndex from the host node and leaves its children to be read next.
        void ReadNode(IGameNode &sNode, size_t nIndex);
        // The node's transform at time t, relative to its parent, as the model places them (ExportedWorldTM).
        // False when scale x rotation x translation cannot make it (a shear).
        bool SampleTransform(IGameNode &sNode, SNodeTM &sTM, TimeValue t) const;
        // The node the model places the node below: none for a mesh in world space, which stands at the identity
        // (a parent could hold it there only where scale x rotation x translation can undo the parent), else the
        // nearest ancestor that is not such a mesh.
        IGameNode *ModelParent(IGameNode &sNode) const;
        // The node's world matrix as the model places it: the identity for a mesh in world space; a camera's or
        // light's its object's (the object's offset in the node, then the node's), turned in the host's own system
        // to look as the model's do; any other node's the host's.
        Matrix3 ExportedWorldTM(IGameNode &sNode, TimeValue t) const;
        // Keeps the offset of a camera's or light's object in its node (node ID nId), from the object's matrix and
        // the node's world matrix at the static time, for ExportedWorldTM.
        void KeepObjectOffset(IGameObject &sObject, int32_t nId, const Matrix3 &mNodeWorld);
        // The mesh's data; positions and normals relative to the node whose world matrix (at the host's static
        // time) is given when bRelative, else in world space. Where the matrix left in the vertices (the object's
        // offset, or its whole object matrix in world space) mirrors, the faces' corners turn the other way, so
        // that they turn about their normals as in the host. False, leaving the geometry empty, when the host
        // cannot give the mesh's data.
        bool ReadMesh(IGameMesh &sMesh, SGeomData &sGeom, const Matrix3 &mNodeWorld, bool bRelative) const;
        // The skin's influences, one list per skinned vertex; a vertex without a bone gets an empty list.
        void ReadSkin(IGameSkin &sSkin, SModifier &sModifier) const;
        // A material's colours, opacity, glossiness and specular level at the static time, and its texture maps. A
        // value the host cannot give (none of a multi-material's) is written as a new material has it, with a line
        // of the log naming the material; so are a camera's clip distances and a light's colour (and a spot
        // light's falloff) in the readers below, naming the camera or light (sHostName).
        void ReadMaterial(IGameMaterial &sMaterial, SMaterial &sRecord) const;
        // The camera's field of view (vertical for the render output) at the static time and, when animated, per
        // frame; clip distances and target. A time at which the host cannot give the field of view takes the
        // nearest frame's that it can (the earlier of two as near), with a line of the log naming the camera
        // (sHostName); where it can give none, the host's default for a new camera is written.
        void ReadCamera(IGameCamera &sCamera, SCameraData &sRecord, const std::string &sHostName) const;
        void ReadLight(IGameLight &sLight, SLightData &sRecord, const std::string &sHostName) const;

        // The host's name of a node the walk read, as the artist sees it; the content's name for any other.
        std::string HostName(const CNode &sNode) const;

    private:
        // The time the host reads geometry at: the static frame times the ticks per frame.
        TimeValue HostStaticTime() const;
        // The times of the frames the content keeps, its first to its last: frame f at f times the ticks per frame.
        std::vector<TimeValue> FrameTimes() const;
        // Brings a per-frame list to the content's frame count, repeating its last entry (or the static
        // value) or dropping the extra ones.
        template<typename T>
        void FitToFrames(std::vector<T> &v, const T &sStatic) const;

        const COptions &m_sOptions;
        bool m_bSelectedOnly;
        SContent &m_sContent;
        IGameScene *m_pScene = nullptr;
        int m_nNodeCounter = 0;
        int m_nTotalNodes = 0;
        TimeValue m_tStatic = 0;                              // the static frame's time, for everything read
        std::unordered_map<int32_t, std::string> m_HostNames; // node ID to the host's name
        std::set<int32_t> m_WorldSpace;                       // IDs of meshes exported in world space
        std::set<int32_t> m_Turned;                           // IDs of cameras and lights turned to the model's
        std::unordered_map<int32_t, Matrix3> m_ObjectOffsets; // the object offsets of cameras and lights, by ID
        std::vector<IGameNode *> m_vPending;                  // nodes still to read, the next on top
    };
} // namespace YOLGEOMEK_NAMESPACE
