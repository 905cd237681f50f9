// CScene: one opened model file held as an editable scene. It wraps the tools library's model and adds
// the coordinate system the file was exported for, the file's export-options and history texts, material
// extensions and blend presets, per-object bounding data, one random number per object, a modified flag
// and the current animation frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <fx.h>

#include "SceneRecords.h"
#include "TovanTypes.h"
#include "YOLTGeometry.h"
#include "YOLTModelMEK.h"

class TovanController;
class CTovanData;

// The controller makes one scene per opened model file and deletes it when the file is closed. The objects
// of the scene are the mesh nodes: object i is node i. Light i is node (mesh-node count + i), camera i node
// (mesh-node count + light count + i). Every edit goes through the operations below; each sets the modified
// flag and tells the controller with change codes. Operations given an index outside its list change
// nothing and read as empty. GUI thread only.
class CScene
{
public:
    // Change codes sent through TovanController::HandleUpdate.
    enum eUpdateType
    {
        eUpdateMaterial = 3000, // a material, the material list or an assignment changed
        eUpdateLight = 3001,
        eUpdateCamera = 3002,
        eUpdateRedraw = 3003,
        eUpdateReload = 3004 // effects and their files must be reloaded
    };

    // ---- Life cycle, loading, saving and caches ----

    // Reads the model file (LoadMek) from disk or, for a built-in model, from the in-memory file table; a file
    // without an export-options block is in coordinate system 0. Throws std::runtime_error with "Reading the
    // file failed.", "Reading the options failed." or a validation message; no scene exists then. The
    // controller is not owned (it may be null: no settings, no change codes).
    CScene(TovanController *pController, const FX::FXString &sPath);
    ~CScene();
    CScene(const CScene &) = delete;
    CScene &operator=(const CScene &) = delete;

    // Completes the scene for display at the current frame: material extensions, bounding boxes and data,
    // scene centre and blend presets. The controller calls it once, before it creates the scene panel.
    void Load();

    // Writes the scene with the file's export-options and history texts. The rotations of a coordinate
    // system 1 scene are converted for the file's bytes and restored before the file is written (so that a save
    // that waits for another save of the file, the window repainting, shows the scene as it is). On success the
    // settings get the path (not built-in) and the modified flag is cleared; on failure throws
    // std::runtime_error("Cannot save file:\n " followed by the path, ": " and the reason, SaveFailureReason's)
    // and changes nothing, the file on disk included.
    void SaveMek(const FX::FXString &sPath);

    float GetCurrentFrame() const { return m_fCurrentFrame; }
    float GetTotalFrames() const;
    // Frames at or past the last one, negative or non-finite frames, and any frame of a scene with fewer than
    // two frames give frame 0. Sends eUpdateRedraw; the modified flag stays.
    void SetCurrentFrame(float fFrame);
    // A still of frame fFrame, from 0 to the last frame (total frames - 1) included, as a picture of one frame
    // shows it; false, and nothing changed, for any other frame. Sends eUpdateRedraw; the modified flag stays.
    bool ShowFrame(float fFrame);
    // The model's matrix cache rebuilt at the current frame.
    void FlushCache();
    // The model's frame cache made again for its node count; throws std::runtime_error
    // ("CYOLTModelMEK::InitImpl failed.") when it cannot be allocated.
    void DestroyAndInitCache();
    // Conjugates every rotation key of the model, then rebuilds the cache at the current frame.
    void InvertQuaternions();

    bool GetModified() const { return m_bModified; }
    void SetModified() { m_bModified = true; }
    // One number in [0, 1) per object from rand(); the renderer calls it when it is built.
    void InitRandomNumbers();
    float GetObjectRandomNumber(unsigned nObject) const;

    // ---- Counts and simple queries ----

    unsigned NumberOfObjects() const { return m_pModel->nMeshNodes; }
    unsigned NumberOfMaterials() const { return m_pModel->nMaterials; }
    unsigned NumberOfCameras() const { return m_pModel->nCameras; }
    unsigned NumberOfLights() const { return m_pModel->nLights; }
    // Mesh nodes minus meshes.
    int NumberOfInstancedMeshes() const { return int(m_pModel->nMeshNodes) - int(m_pModel->nMeshes); }
    unsigned InternalData_GetTotalNumberOfNodes() const { return m_pModel->nNodes; }
    unsigned InternalData_GetNumberOfHelperNodes() const;
    unsigned InternalData_GetNumberOfLightTargetNodes() const;
    unsigned InternalData_GetNumberOfCameraTargetNodes() const;
    unsigned InternalData_GetNumberOfMeshNodesWithoutMaterials() const;
    // True when any mesh's positions are 16.16 fixed point.
    bool IsFixedPoint() const;
    // 0 (3ds Max), 1 (Direct3D) or 2 (OpenGL), from the file's export options.
    int GetCoordSystem() const { return m_nCoordSystem; }
    // A copy of the object's mesh record; its arrays stay the model's. A node without a mesh (mesh index
    // -1) gives an empty record: no vertices, no faces, no channels.
    SMEKMesh GetObjectMesh(unsigned nObject) const;

    CTovanData *GetTovanData();
    const CTovanData *GetTovanDataConst() const;
    ERenderMode GetRenderingMode() const;
    EAPIType GetAPIType() const;
    FX::FXString GetEffectFileExt() const;
    FX::FXString GetMekDirectory() const;
    // The files the model names beside itself (its texture list's files, its materials' effect files and the
    // texture and shader files those name, as the renderer looks for them) that are regular files in sFromFolder
    // and missing from the model's folder, each once, textures first, each effect file followed by what it names:
    // what stays behind when the model is saved from sFromFolder into its folder. Empty when the two folders are
    // one.
    std::vector<FX::FXString> FilesLeftBehind(const FX::FXString &sFromFolder) const;

    // ---- Materials ----

    FX::FXString GetMaterialName(unsigned nMaterial) const;
    void SetMaterialName(unsigned nMaterial, const FX::FXString &sName);
    float GetMaterialOpacity(unsigned nMaterial) const;
    void SetMaterialOpacity(unsigned nMaterial, float f);
    float GetMaterialShininess(unsigned nMaterial) const;
    void SetMaterialShininess(unsigned nMaterial, float f);
    YOLTVec3 GetMaterialAmbient(unsigned nMaterial) const;
    void SetMaterialAmbient(unsigned nMaterial, YOLTVec3 v);
    YOLTVec3 GetMaterialDiffuse(unsigned nMaterial) const;
    void SetMaterialDiffuse(unsigned nMaterial, YOLTVec3 v);
    YOLTVec3 GetMaterialSpecular(unsigned nMaterial) const;
    void SetMaterialSpecular(unsigned nMaterial, YOLTVec3 v);
    EMEKBlendFunc GetMaterialBlendSourceRGB(unsigned nMaterial) const;
    void SetMaterialBlendSourceRGB(unsigned nMaterial, EMEKBlendFunc e);
    EMEKBlendFunc GetMaterialBlendSourceAlpha(unsigned nMaterial) const;
    void SetMaterialBlendSourceAlpha(unsigned nMaterial, EMEKBlendFunc e);
    EMEKBlendFunc GetMaterialBlendDestRGB(unsigned nMaterial) const;
    void SetMaterialBlendDestRGB(unsigned nMaterial, EMEKBlendFunc e);
    EMEKBlendFunc GetMaterialBlendDestAlpha(unsigned nMaterial) const;
    void SetMaterialBlendDestAlpha(unsigned nMaterial, EMEKBlendFunc e);
    EMEKBlendOp GetMaterialBlendRGBOp(unsigned nMaterial) const;
    void SetMaterialBlendRGBOp(unsigned nMaterial, EMEKBlendOp e);
    EMEKBlendOp GetMaterialBlendAlphaOp(unsigned nMaterial) const;
    void SetMaterialBlendAlphaOp(unsigned nMaterial, EMEKBlendOp e);
    YOLTVec4 GetMaterialBlendColour(unsigned nMaterial) const;
    void SetMaterialBlendColour(unsigned nMaterial, YOLTVec4 v);
    YOLTVec4 GetMaterialBlendFactor(unsigned nMaterial) const;
    void SetMaterialBlendFactor(unsigned nMaterial, YOLTVec4 v);
    EBlendMode GetMaterialBlendMode(unsigned nMaterial) const;
    // Stores the preset and writes its blend state into the material (the custom preset keeps the
    // material's own functions; disable clears the blending flag, every other preset sets it).
    void SetMaterialBlendMode(unsigned nMaterial, EBlendMode eMode);
    // Set or clear the blending flag; no change code, not modified.
    void SetMaterialBlendEnable(unsigned nMaterial);
    void SetMaterialBlendDisable(unsigned nMaterial);

    // The effect name within the effect file; empty when none.
    FX::FXString GetMaterialEffectName(unsigned nMaterial) const;
    // The full path of the material's effect file; empty when none.
    FX::FXString GetMaterialEffectFileName(unsigned nMaterial) const;
    // The texture path for display: the file name alone when the texture lies in the model's directory.
    FX::FXString GetMaterialTextureFileName(unsigned nMaterial) const;
    // The material names an effect file and the API type is not OpenGL ES 1.x.
    bool IsMaterialEffectFileEffect(unsigned nMaterial) const;
    // Points the material at an effect file (a relative path is taken in the model's directory) and one of
    // its effects; the material loses its texture. Sends eUpdateReload, eUpdateMaterial.
    void SetMaterialToUseEffectFile(unsigned nMaterial, const FX::FXString &sEffectFile,
                                    const FX::FXString &sEffectName);
    // Points the material at a plain texture (empty for none); its file name is found in or appended to
    // the texture list. Sends eUpdateReload, eUpdateMaterial.
    void SetMaterialToUseNoEffectFileEffect(unsigned nMaterial, const FX::FXString &sTextureFile);
    // Appends a texture file name to the model's texture list; not modified, no change code.
    void AddTexture(const char *pszFile);
    // Appends a material with default values and returns its index; not modified, no change code.
    unsigned AddMaterial(const char *pszName);
    // Removes the material: nodes that used it lose their material, later ones move down by one; its first
    // texture leaves the texture list when no remaining material uses it in any of its ten texture slots.
    // Sends eUpdateReload, eUpdateMaterial.
    void DeleteMaterial(unsigned nMaterial);
    // Rebuilds the extension array for all materials; fills one record; appends one empty record.
    void LoadMaterialExtensions();
    void LoadExtenstionsForMaterial(unsigned nMaterial);
    void GrowMaterialExtensions();

    // The object's material index (-1 none).
    int GetObjectMaterial(unsigned nObject) const;
    // Sends eUpdateRedraw, eUpdateMaterial, then sets the modified flag. nMaterial is -1 or an index.
    void SetObjectMaterial(unsigned nObject, int nMaterial);
    // The same for the first object whose node name equals sName exactly; nothing when none does.
    void SetObjectMaterial(const FX::FXString &sName, int nMaterial);

    // ---- Cameras ----

    // The camera at the current frame from its node (eye, target one unit along the view direction, up;
    // up negated in coordinate system 1), its lens and animation flags; fEffectiveFOV is not set.
    SCamera GetCamera(unsigned nCamera);
    // Field of view, near and far into the camera; the eye into the node's first position key, else into
    // the translation of its first matrix key. Sends eUpdateRedraw, eUpdateCamera.
    void SetCamera(unsigned nCamera, SCamera sCamera);
    // Field of view, near and far only; no node key changes. Sends eUpdateRedraw, eUpdateCamera.
    void SetCameraLens(unsigned nCamera, float fFOV, float fNear, float fFar);
    FX::FXString GetCameraName(unsigned nCamera) const;
    // Sends eUpdateCamera.
    void SetCameraName(unsigned nCamera, const FX::FXString &sName);
    YOLTMat4 GetCameraWorldMatrix(unsigned nCamera);
    // The main scene panel's camera through the settings; setting it makes it the panel's free view.
    SCamera GetCurrentCamera() const;
    void SetCurrentCamera(const SCamera &sCamera);
    // Adds camera C (the old camera count) named "NewCamera" at the current view: its node at the eye,
    // turned to the view direction with the view's up, and a target node "NewCameraTarget" at the view's
    // target as the last node. Nodes after the cameras move up by one, every stored node index with them.
    // Sends eUpdateRedraw; throws std::bad_alloc, changing nothing, when memory runs out.
    void SaveCurrentViewAsNewCamera();

    // ---- Lights ----

    // The light at the current frame: position for point and spot lights, direction for directional and
    // spot lights, (0, 0, 0, 0) otherwise.
    SLight GetLight(unsigned nLight);
    // Colour, attenuations, falloff and type, then the direction and position the type has. Sends
    // eUpdateRedraw, eUpdateLight after the colour, after each of direction and position, and at the end.
    void SetLight(unsigned nLight, SLight sLight);
    // Colour, type, attenuations and falloff only; no node key changes. Sends eUpdateRedraw, eUpdateLight.
    void SetLightParameters(unsigned nLight, SLight sLight);
    FX::FXString GetLightName(unsigned nLight) const;
    // Sends eUpdateLight.
    void SetLightName(unsigned nLight, const FX::FXString &sName);
    YOLTVec3 GetLightColour(unsigned nLight) const;
    // Sends eUpdateRedraw, eUpdateLight.
    void SetLightColour(unsigned nLight, YOLTVec3 vColour);
    // The light loses its target; the position goes into its node's first position key, else into the
    // translation of its first matrix key. Sends eUpdateRedraw, eUpdateLight.
    void SetLightPosition(unsigned nLight, float fX, float fY, float fZ);
    // The light loses its target; its node's first rotation key turns the light to the normalised direction
    // ((1, 1, 1) for a zero vector). Sends eUpdateRedraw, eUpdateLight.
    void SetLightDirection(unsigned nLight, float fX, float fY, float fZ);
    // Where the effects put the light when they draw the object: a directional light four bounding radii
    // from the object's centre against its direction, another light at its position; the settings'
    // default position for a light or object outside the lists.
    YOLTVec4 GetLightPosition(unsigned nLight, int nObject);
    // The direction the effects use for the object: a point light's from its position to the object's centre
    // (the default when they coincide), another light's own; the settings' default direction for a light
    // outside the list, or a point light and an object outside the list.
    YOLTVec4 GetLightDirection(unsigned nLight, int nObject);
    YOLTMat4 GetLightWorldMatrix(unsigned nLight);
    // The light node's own rotation, without parents.
    YOLTMat4 GetLightWorldRotationMatrix(unsigned nLight);

    // ---- Nodes and objects ----

    FX::FXString GetNodeName(unsigned nNode) const;
    // The parent's node index; -1 for none.
    int GetNodeParentIdx(unsigned nNode) const;
    YOLTMat4 GetNodeWorldMatrix(unsigned nNode);
    // The world matrix at frame 0; the current frame stays.
    YOLTMat4 GetNodeWorldMatrixFrameZero(unsigned nNode);
    FX::FXString GetObjectName(unsigned nObject) const;
    YOLTMat4 GetObjectWorldMatrix(unsigned nObject);
    // The node's own transform: translation x (rotation x scaling).
    YOLTMat4 GetObjectObjectMatrix(unsigned nObject);
    // The bone at that place of the object's mesh bone lists (batch x batch bone maximum + bone): the
    // model's bone world matrix for the object; identity for a place outside the lists.
    YOLTMat4 GetObjectBoneWorldMatrix(unsigned nObject, unsigned nBone);
    YOLTVec3 GetBackgroundColour() const;
    // Sends eUpdateRedraw.
    void SetBackgroundColour(YOLTVec3 vColour);
    // In coordinate system 1 the horizontal movement is negated, otherwise nothing changes.
    void TransformMouseMovementForRotation(int &nX, int &nY) const;
    void TransformMouseMovementForPan(int &nX, int &nY) const;

    // ---- Bounding geometry ----

    // One box per object in its own space from its triangles at the current frame (skinned meshes in
    // their pose); +-2 for an object without triangles.
    void GenerateBoundingBoxes();
    YOLTBOUNDINGBOX_TAG GetObjectBoundingBox(unsigned nObject) const;
    // Appends one record per object: the extent of its box transformed into world space (over all eight
    // corners) and the distance from the transformed corners' centre to the first one.
    void GetBoundingBoxData();
    SBoundingBoxData GetBoundingBoxData(unsigned nObject) const;
    // The mean of the object's box corners in world space, w 0.
    YOLTVec4 GetObjectCentre(unsigned nObject);
    // The middle of the extent of every object's transformed box; (0, 0, 0) without objects.
    YOLTVec3 CalculateSceneCentre();
    // The value CalculateSceneCentre gave at Load.
    YOLTVec3 GetSceneCentre() const { return m_vSceneCentre; }
    // The box of that extent at the current frame; all corners 0 without objects.
    YOLTBOUNDINGBOX_TAG GetSceneBoundingBox();

private:
    friend class CSceneTestAccess; // tests only: records no model file can hold

    void LoadMek(const FX::FXString &sPath);
    void ValidateMEK();
    void Notify(eUpdateType eUpdate);
    void Edited(eUpdateType eFirst, eUpdateType eSecond);
    SMEKMaterial *MaterialAt(unsigned nMaterial);
    const SMEKMaterial *MaterialAt(unsigned nMaterial) const;
    void RemoveTexture(uint32_t nTexture);
    // The node of a light or camera, or null outside the list.
    SMEKNode *LightNode(unsigned nLight) const;
    SMEKNode *CameraNode(unsigned nCamera) const;
    // Stores a position in the node's first position key, else its first matrix key's translation.
    void StorePosition(SMEKNode &sNode, float fX, float fY, float fZ);
    // The extent of every object's transformed box; false without objects.
    bool SceneExtents(YOLTVec3 &vMin, YOLTVec3 &vMax);
    // The object's box corners in world space at the current frame.
    YOLTBOUNDINGBOX_TAG WorldBox(unsigned nObject);

    std::unique_ptr<CYOLTModelMEK> m_pModel;
    int m_nCoordSystem = 2;
    FX::FXString m_sExportOptions;
    FX::FXString m_sHistory;
    TovanController *m_pController;
    bool m_bModified = false;
    float m_fCurrentFrame = 0.0f;
    std::vector<CMaterialExtensions> m_vMaterialExtensions;
    std::vector<float> m_vObjectRandomNumbers;
    std::vector<EBlendMode> m_vBlendModes;
    std::vector<YOLTBOUNDINGBOX_TAG> m_vObjectBoundingBoxes;
    std::vector<SBoundingBoxData> m_vBoundingBoxData;
    YOLTVec3 m_vSceneCentre;
};

// Conjugates every rotation key of a bare model ((x, y, z, w) becomes (-x, -y, -z, w) by flipping sign
// bits) and rebuilds its cache at frame 0.
void MEKInvertQuaternions(CYOLTModelMEK *pModel);
