// CEl_Node: a scene node that folds its transform children into a local matrix and a
// transform stack, and records its instance and parent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CDAEObject.h"
#include "YOLExportContent.h"
#include "YOLTMathClasses.h"

class CEl_Instance;

// One transform child: its kind, its sid, its values as written and their matrix.
struct CEl_Node_Transformation
{
    enum : int
    {
        TRANSLATE = 1,
        SCALE = 2,
        MATRIX = 3,
        LOOKAT = 4,
        ROTATE_X = 5,
        ROTATE_Y = 6,
        ROTATE_Z = 7,
        ROTATE_AXIS = 8
    };
    YOLTMat4 mMatrix;
    int nKind = 0;
    // The element's sid, by which animation channels name it; empty without one.
    std::string sSid;
    // rotate: axis and angle in degrees; translate and scale: x, y, z; matrix: 16 values row by row; lookat: eye,
    // interest point and up vector.
    std::vector<float> vValues;

    bool IsRotation() const { return nKind >= ROTATE_X; }
    // A rotation by exactly 0 degrees turns nothing: it composes nothing and is kept for its sid only.
    bool TurnsNothing() const { return IsRotation() && vValues.size() > 3 && vValues[3] == 0.0f; }
    // Sets mMatrix from the values; a rotation entry holds the transpose of the right-handed rotation by its angle.
    // False, with the translation to the eye alone, for a lookat without direction (its eye is its interest point,
    // or its up vector lies along the view).
    bool BuildMatrix();
};

class CEl_Node : public CDAEObject
{
public:
    enum ENodeType : int
    {
        NODE_PLAIN = 1,
        NODE_GEOMETRY = 2,
        NODE_CONTROLLER = 3,
        NODE_JOINT = 4,
        NODE_LIGHT = 5,
        NODE_CAMERA = 6,
        NODE_INSTANCE_NODE = 7
    };

    CEl_Node() : CDAEObject(DAE_NODE) {}

    // "type": "joint" makes the node a joint, "node" is accepted; other values are refused.
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Child nodes, transform children and instances. Every instance is kept; the node's own instance, which
    // decides its node type, is the first geometry or controller instance, else the first light or camera
    // instance, else the first instance_node.
    bool AddChild(CDAEObject *pChild) override;

    void SetParent(CEl_Node *pParent) { m_pParent = pParent; }
    CEl_Node *GetParent() const { return m_pParent; }
    void SetBelongsTo(EElementType e) { m_eBelongsTo = e; }
    EElementType GetBelongsTo() const { return m_eBelongsTo; }
    int GetNodeType() const { return m_nNodeType; }

    void SetMEKID(int n) { m_nMEKID = n; }
    int GetMEKID() const { return m_nMEKID; }
    std::vector<int> &GetSubmeshMEKIDs() { return m_vSubmeshMEKIDs; }
    // The further content nodes made for the node's other instances, each with its instance.
    std::vector<std::pair<CEl_Instance *, int>> &GetInstanceMEKIDs() { return m_vInstanceMEKIDs; }

    // The node's own instance, or null.
    CEl_Instance *GetInstancePtr() const { return m_pInstance; }
    // The object the node's own instance resolved to, or null.
    CDAEObject *GetInstance() const;
    // Every instance child, in document order.
    const std::vector<CEl_Instance *> &GetInstances() const { return m_vInstances; }

    // Appends a transform child to the stack, which keeps the document order.
    void AddTransformToStack(const CEl_Node_Transformation &sEntry);
    const std::vector<CEl_Node_Transformation> &GetTransformStack() const { return m_vStack; }
    // The index of the stack entry whose sid is pszSid, or -1.
    int FindTransform(const char *pszSid) const;
    // True: the local matrix in document order. False: Compose of the stack, with the quarter turn when
    // HasQuarterTurn. A joint's rotations read as a node's.
    YOLTMat4 GetTransformation(bool bStored) const;
    // The product of the stack's entries in document order, the first applied last to a point (T1 * T2 * ... *
    // Tn), each rotation right-handed; with bQuarterTurn the quarter turn acts first on a point.
    static YOLTMat4 Compose(const std::vector<CEl_Node_Transformation> &vStack, bool bQuarterTurn);
    // Whether the stack, composed in document order with each matrix as written, shears the node
    // (X2MUtils::HoldsShear); its own transform only, whatever its ancestors do.
    static bool HoldsShear(const std::vector<CEl_Node_Transformation> &vStack);
    bool HoldsShear() const { return HoldsShear(m_vStack); }
    // The transformation with every ancestor's applied after it.
    YOLTMat4 GetWorldTransformation(bool bStored) const;
    // Whether the node's own object is a light or a camera that the system conversion turns
    // (X2MUtils::TurnsLightsAndCameras): such an object shines or looks along -Z in the document and along -Y in the
    // model file, so GetTransformation(false) ends with the quarter turn about X that acts first on a point
    // (QuarterTurn).
    bool HasQuarterTurn() const;
    // The quarter turn about X that takes the model file's -Y to -Z (in an X-up document after the turn about Z
    // that takes the model's axes back to the document's).
    static YOLTMat4 QuarterTurn();
    // A content node's transform from a node's transformation, below a parent whose quarter turn it undoes
    // first: translation, rotation and scale converted to the target system, the matrix rebuilt from them.
    static SNodeTM ContentTransform(YOLTMat4 mLocal, bool bParentTurned);
    // ContentTransform of one node's frames in turn. The split of an affine matrix takes its translation alone: a
    // frame whose matrix turns and scales as the previous frame's, bit for bit (a node moved by translations only),
    // takes the previous frame's split with its own translation, the same as its own split.
    class CFrameTransforms
    {
    public:
        explicit CFrameTransforms(bool bParentTurned) : m_bParentTurned(bParentTurned) {}
        SNodeTM Next(YOLTMat4 mLocal);

    private:
        bool m_bParentTurned;
        bool m_bSplit = false; // m_sSplit holds the split of m_mLast, whose values are all finite
        YOLTMat4 m_mLast;
        SNodeTM m_sSplit;
    };

private:
    bool AddTransform(CDAEObject *pChild);

    int m_nNodeType = NODE_PLAIN;
    EElementType m_eBelongsTo = DAE_NONE;
    YOLTMat4 m_mLocal;
    int m_nMEKID = -1;
    CEl_Instance *m_pInstance = nullptr;
    std::vector<CEl_Instance *> m_vInstances;
    std::vector<std::pair<CEl_Instance *, int>> m_vInstanceMEKIDs;
    CEl_Node *m_pParent = nullptr;
    std::vector<CEl_Node_Transformation> m_vStack;
    std::vector<int> m_vSubmeshMEKIDs;
};
