// The scene of the Maya stand-in.
#include "YOLMayaScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using yolmaya::ENodeType;

namespace
{
    // Matrices here are rows for row vectors (v * M), so in a product a * b the rotation a is
    // applied first.
    typedef double TMat3[3][3];

    // The result is written while a and b are still being read, so out must be a different array
    // from both.
    void Multiply(const TMat3 a, const TMat3 b, TMat3 out)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    }

    // The components a name is split into at '|'; false for an empty piece or no leading '|'.
    bool SplitPath(const std::string &sPath, std::vector<std::string> &vNames)
    {
        // "|a|b" gives {"a", "b"}; "|" alone, "a|b", "|a||b" and "|a|" are refused. After a
        // refusal vNames may hold some pieces, so callers must not use it then.
        vNames.clear();
        if (sPath.size() < 2 || sPath[0] != '|')
            return false;
        size_t nStart = 1;
        for (;;)
        {
            const size_t nEnd = sPath.find('|', nStart);
            vNames.push_back(sPath.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
            if (vNames.back().empty())
                return false;
            if (nEnd == std::string::npos)
                return true;
            nStart = nEnd + 1;
        }
    }
} // namespace

// Relies on vKeys being sorted by time; nothing here checks or restores that order.
TMayaVec3 SMayaChannel::At(double fTime) const
{
    if (vKeys.empty())
        return vValue;
    if (fTime <= vKeys.front().first)
        return vKeys.front().second;
    if (fTime >= vKeys.back().first)
        return vKeys.back().second;
    // The two returns above leave only times strictly between the first and last key, so the
    // iterator is never begin or end and both neighbours exist. It points to the first key later
    // than fTime, so the two times differ and the division below is not by zero. Keys at 1 and 5
    // with x 0 and 8, asked at 2, give s = 0.25 and x = 2.
    const auto it = std::upper_bound(vKeys.begin(), vKeys.end(), fTime,
                                     [](double t, const std::pair<double, TMayaVec3> &k) { return t < k.first; });
    const auto &a = *(it - 1), &b = *it;
    const double s = (fTime - a.first) / (b.first - a.first);
    TMayaVec3 v;
    for (size_t i = 0; i < 3; ++i)
        v[i] = a.second[i] + s * (b.second[i] - a.second[i]);
    return v;
}

void MayaEulerRows(const TMayaVec3 &r, int nOrder, double m[3][3])
{
    const double cx = cos(r[0]), sx = sin(r[0]), cy = cos(r[1]), sy = sin(r[1]), cz = cos(r[2]), sz = sin(r[2]);
    // Row i is where axis i ends up: with 90 degrees about x, row 1 becomes (0, 0, 1), so y turns
    // to z.
    const TMat3 rx = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    const TMat3 ry = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    const TMat3 rz = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    // The axes of each order, the first applied first.
    static const int s_aaOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    const TMat3 *apAxes[3] = {&rx, &ry, &rz};
    // An order outside 0 to 5 is treated as xyz instead of reading past the table.
    const int *pnOrder = s_aaOrders[nOrder >= 0 && nOrder < 6 ? nOrder : 0];
    TMat3 ab;
    Multiply(*apAxes[pnOrder[0]], *apAxes[pnOrder[1]], ab);
    Multiply(ab, *apAxes[pnOrder[2]], m);
}

// The rows must be a pure rotation; scale in them would distort the result. The branch picks a
// component that is large enough to divide by: for a unit quaternion s is 4 times that component
// and at least 2, so no branch divides by something near zero. A half turn about x has diagonal
// (1, -1, -1) and trace -1, takes the second branch with s = 4 and gives (1, 0, 0, 0).
void MayaQuaternionOfRows(const double m[3][3], double q[4])
{
    const double t = m[0][0] + m[1][1] + m[2][2];
    if (t > 0.0)
    {
        const double s = 2.0 * sqrt(t + 1.0);
        q[3] = s / 4.0;
        q[0] = (m[1][2] - m[2][1]) / s;
        q[1] = (m[2][0] - m[0][2]) / s;
        q[2] = (m[0][1] - m[1][0]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        const double s = 2.0 * sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
        q[0] = s / 4.0;
        q[1] = (m[0][1] + m[1][0]) / s;
        q[2] = (m[2][0] + m[0][2]) / s;
        q[3] = (m[1][2] - m[2][1]) / s;
    }
    else if (m[1][1] > m[2][2])
    {
        const double s = 2.0 * sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
        q[0] = (m[0][1] + m[1][0]) / s;
        q[1] = s / 4.0;
        q[2] = (m[1][2] + m[2][1]) / s;
        q[3] = (m[2][0] - m[0][2]) / s;
    }
    else
    {
        const double s = 2.0 * sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
        q[0] = (m[2][0] + m[0][2]) / s;
        q[1] = (m[1][2] + m[2][1]) / s;
        q[2] = s / 4.0;
        q[3] = (m[0][1] - m[1][0]) / s;
    }
}

// Inverse of MayaQuaternionOfRows. The quaternion is not normalised here, so one that is not of
// unit length gives rows that are no rotation. q and -q give the same rows.
void MayaRowsOfQuaternion(const double q[4], double m[3][3])
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const TMat3 r = {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                     {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                     {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}

// Builds scale * rotate axis * rotation * joint orient * translation, the leftmost acting first on
// a row vector. The joint orient is multiplied in for every node type; at its default of zero it
// is the identity.
void SMayaTransform::Matrix(double fTime, double m[4][4]) const
{
    const TMayaVec3 t = sTranslate.At(fTime), r = sRotate.At(fTime), s = sScale.At(fTime);
    TMat3 ra, rr, jo, a, b;
    MayaEulerRows(vRotateAxis, 0, ra);
    MayaEulerRows(r, nRotateOrder, rr);
    MayaEulerRows(vJointOrient, 0, jo);
    Multiply(ra, rr, a);
    Multiply(a, jo, b);
    for (int row = 0; row < 3; ++row)
    {
        // Scaling whole rows is the same as multiplying by a scale matrix on the left, so scale
        // acts before any rotation. With scale (2, 1, 1), no rotation and translation (5, 0, 0),
        // the point (1, 0, 0) goes to (7, 0, 0).
        for (int c = 0; c < 3; ++c)
            m[row][c] = s[size_t(row)] * b[row][c];
        m[row][3] = 0.0;
    }
    for (int c = 0; c < 3; ++c)
        m[3][c] = t[size_t(c)];
    m[3][3] = 1.0;
}

// The end of the new polygon is stored as the start of the next, which keeps one entry more than
// there are polygons: a quad and then a triangle give {0, 4, 7}. Indices are not checked against
// vPoints, and per-face-vertex arrays such as vNormals are left for the caller to extend.
void SMayaMesh::AddPolygon(const std::vector<int> &vVertices)
{
    vFaceVertices.insert(vFaceVertices.end(), vVertices.begin(), vVertices.end());
    vPolygonStarts.push_back(vFaceVertices.size());
}

bool SMayaMesh::Normal(size_t nFaceVertex, std::array<float, 3> &vNormal) const
{
    if (bNormalsGiven)
    {
        if (nFaceVertex >= vNormals.size())
            return false;
        vNormal = vNormals[nFaceVertex];
        return true;
    }
    // The polygon's normal by Newell's method.
    const size_t nPolygon =
        size_t(std::upper_bound(vPolygonStarts.begin(), vPolygonStarts.end(), nFaceVertex) - vPolygonStarts.begin()) -
        1;
    // With starts {0, 4, 7}, face vertex 5 lands in polygon 1, while 7 lands on 2, which equals
    // the polygon count and is refused.
    if (nPolygon >= PolygonCount())
        return false;
    double n[3] = {0.0, 0.0, 0.0};
    const size_t nStart = vPolygonStarts[nPolygon], nEnd = vPolygonStarts[nPolygon + 1];
    // Each edge runs from a corner to the next, the last one back to the first. The unit square
    // (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0, 0, 2), so counter-clockwise corners give a
    // normal towards the viewer.
    for (size_t i = nStart; i < nEnd; ++i)
    {
        const TMayaVec3 &a = vPoints[size_t(vFaceVertices[i])];
        const TMayaVec3 &b = vPoints[size_t(vFaceVertices[i + 1 < nEnd ? i + 1 : nStart])];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double fLength = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A polygon without area gets a zero normal, and the method still returns true.
    const double fScale = fLength > 0.0 ? 1.0 / fLength : 0.0;
    vNormal = {float(n[0] * fScale), float(n[1] * fScale), float(n[2] * fScale)};
    return true;
}

bool SMayaNode::IsDag() const
{
    return yolmaya::IsOf(eType, yolmaya::kDagTypes);
}

// The world is a member outside m_vNodes and keeps index -1, the value DagNode and the parent
// arguments use for it.
CMayaScene::CMayaScene()
{
    m_World.pScene = this;
    m_World.sName = "world";
    m_World.eType = ENodeType::World;
}

// Nodes are cloned in the same order, so every index in parents, connections and selection stays
// valid in the copy. The cloned pScene pointers still name the source scene until Adopt redirects
// them.
CMayaScene::CMayaScene(const CMayaScene &s)
    : m_World(s.m_World), m_vConnections(s.m_vConnections), m_vSelection(s.m_vSelection), m_Time(s.m_Time)
{
    for (const auto &p : s.m_vNodes)
        m_vNodes.push_back(std::make_unique<SMayaNode>(*p));
    Adopt();
}

CMayaScene &CMayaScene::operator=(const CMayaScene &s)
{
    if (this != &s)
    {
        // The whole copy is made before anything here changes, so a failure while cloning leaves
        // this scene as it was. The old nodes die with sCopy, and references to them with it.
        CMayaScene sCopy(s);
        m_vNodes.swap(sCopy.m_vNodes);
        m_World = sCopy.m_World;
        m_vConnections.swap(sCopy.m_vConnections);
        m_vSelection.swap(sCopy.m_vSelection);
        m_Time = sCopy.m_Time;
        Adopt();
    }
    return *this;
}

void CMayaScene::Adopt()
{
    m_World.pScene = this;
    for (auto &p : m_vNodes)
        p->pScene = this;
}

// All checks come before the first change, so a refused node leaves the scene untouched. The first
// error found is the one reported, and *psError is not written on success.
int CMayaScene::AddNode(const std::string &sName, ENodeType eType, const std::vector<int> &vParents,
                        std::string *psError)
{
    const bool bDag = yolmaya::IsOf(eType, yolmaya::kDagTypes);
    std::string sError;
    if (sName.empty() || sName.find('|') != std::string::npos)
        sError = "a node name must be non-empty and hold no '|'";
    else if (!yolmaya::IsOf(eType, yolmaya::kNodeTypes))
        sError = "a scene cannot hold a node of that type";
    else if (!bDag && !vParents.empty())
        sError = "only DAG nodes have parents";
    else if (!bDag && FindNamed(sName) >= 0)
        sError = "a node " + sName + " exists already";
    for (size_t i = 0; sError.empty() && i < vParents.size(); ++i)
    {
        const int nParent = vParents[i];
        // The range test must precede Node(), which only asserts its index. Since parents have to
        // exist already, each has a lower index than its child, and no cycle can form.
        if (nParent < 0 || nParent >= int(m_vNodes.size()) ||
            !yolmaya::IsOf(Node(nParent).eType, yolmaya::kTransformTypes))
            sError = "the parent of a node must be an earlier transform, joint or look-at node";
        else if (std::count(vParents.begin(), vParents.end(), nParent) > 1)
            sError = "a node has a parent only once";
    }
    // Siblings have different names.
    const std::vector<int> vUnderWorld = {-1};
    for (int nParent : (vParents.empty() && bDag ? vUnderWorld : vParents))
        for (size_t i = 0; sError.empty() && i < DagNode(nParent).vChildren.size(); ++i)
            if (Node(DagNode(nParent).vChildren[i]).sName == sName)
                sError =
                    "a node " + (nParent < 0 ? std::string() : FullPathName(nParent)) + "|" + sName + " exists already";
    if (!sError.empty())
    {
        if (psError)
            *psError = sError;
        return -1;
    }

    auto p = std::make_unique<SMayaNode>();
    p->pScene = this;
    p->nIndex = int(m_vNodes.size());
    p->sName = sName;
    p->eType = eType;
    p->vParents = vParents;
    // Parent and child lists must mirror each other: path names climb through vParents, while
    // FindPath descends through vChildren.
    if (bDag && vParents.empty())
        m_World.vChildren.push_back(p->nIndex);
    for (int nParent : vParents)
        Node(nParent).vChildren.push_back(p->nIndex);
    m_vNodes.push_back(std::move(p));
    return int(m_vNodes.size()) - 1;
}

int CMayaScene::AddNode(const std::string &sName, const std::string &sType, int nParent, std::string *psError)
{
    const ENodeType eType = yolmaya::NodeTypeOfName(sType.c_str());
    if (eType == ENodeType::Invalid)
    {
        if (psError)
            *psError = "unknown node type \"" + sType + "\"";
        return -1;
    }
    // Any negative parent means none, which puts a DAG node under the world and is also what nodes
    // outside the DAG need.
    return AddNode(sName, eType, nParent < 0 ? std::vector<int>() : std::vector<int>{nParent}, psError);
}

// The index is checked only by assert, so builds with NDEBUG do not catch a bad one. Nodes are
// allocated separately, so a reference survives later AddNode calls, but not Clear or assignment
// to the scene.
SMayaNode &CMayaScene::Node(int nNode)
{
    assert(nNode >= 0 && nNode < int(m_vNodes.size()));
    return *m_vNodes[size_t(nNode)];
}

const SMayaNode &CMayaScene::Node(int nNode) const
{
    assert(nNode >= 0 && nNode < int(m_vNodes.size()));
    return *m_vNodes[size_t(nNode)];
}

// Climbs from the node and puts each name in front, so an instanced node is named through its
// first parent only. The world (-1) gives an empty string.
std::string CMayaScene::FullPathName(int nNode) const
{
    std::string sPath;
    for (int n = nNode; n >= 0; n = Node(n).vParents.empty() ? -1 : Node(n).vParents[0])
        sPath = "|" + Node(n).sName + sPath;
    return sPath;
}

// Unlike FullPathName, this can name any instance, since the path says which parents to pass
// through. It does not check that each node is a child of the one before.
std::string CMayaScene::PathName(const std::vector<int> &vPath) const
{
    std::string sPath;
    for (int n : vPath)
        sPath += "|" + Node(n).sName;
    return sPath;
}

// Descends from the world one name at a time, so the path returned is the instance the name spells
// out, not necessarily the one along first parents. vPath is empty whenever the result is false.
bool CMayaScene::FindPath(const std::string &sFullPathName, std::vector<int> &vPath) const
{
    std::vector<std::string> vNames;
    vPath.clear();
    if (!SplitPath(sFullPathName, vNames))
        return false;
    int nParent = -1;
    for (const std::string &sName : vNames)
    {
        const std::vector<int> &vChildren = DagNode(nParent).vChildren;
        // AddNode refuses equal names among siblings, so the first match is the only candidate.
        const auto it = std::find_if(vChildren.begin(), vChildren.end(), [&](int n) { return Node(n).sName == sName; });
        if (it == vChildren.end())
        {
            vPath.clear();
            return false;
        }
        vPath.push_back(*it);
        nParent = *it;
    }
    return true;
}

int CMayaScene::Find(const std::string &sFullPathName) const
{
    std::vector<int> vPath;
    return FindPath(sFullPathName, vPath) ? vPath.back() : -1;
}

// DAG nodes are skipped because their short names may repeat; AddNode uses this search to keep the
// other names unique.
int CMayaScene::FindNamed(const std::string &sName) const
{
    for (const auto &p : m_vNodes)
        if (!p->IsDag() && p->sName == sName)
            return p->nIndex;
    return -1;
}

// The world itself stays, but its child list has to be emptied along with the nodes, or it would
// hold indices of nodes that are gone. The same goes for connections and selection.
void CMayaScene::Clear()
{
    m_vNodes.clear();
    m_World.vChildren.clear();
    m_vConnections.clear();
    m_vSelection.clear();
    m_Time = SMayaTime();
}
