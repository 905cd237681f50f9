// Reading a COLLADA document's animation and skins through assimp.
#include "AssimpReading.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <cctype>
#include <sstream>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

namespace assimp_test
{
    Mat Identity()
    {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }

    // The product applies b first and then a, as column vectors need. Starting from a zeroed m
    // matters because the innermost loop adds into it.
    Mat Multiply(const Mat &a, const Mat &b)
    {
        Mat m{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    m[4 * r + c] += a[4 * r + k] * b[4 * k + c];
        return m;
    }

    // Treats v as a point, so the translation in elements 3, 7 and 11 is added. The bottom row is
    // not read and there is no perspective divide, which suits affine transforms.
    Vec3 Apply(const Mat &m, const Vec3 &v)
    {
        Vec3 out{};
        for (int r = 0; r < 3; ++r)
            out[r] = m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2] + m[4 * r + 3];
        return out;
    }

    // Builds the axis-angle matrix. The axis may have any length except zero, since it is divided
    // by its length here. For axis (0, 0, 2) and 90 degrees, z becomes 1, c 0, s 1 and t 1, so (1,
    // 0, 0) turns to (0, 1, 0).
    Mat Rotation(const Vec3 &vAxis, double fDegrees)
    {
        const double f = std::sqrt(vAxis[0] * vAxis[0] + vAxis[1] * vAxis[1] + vAxis[2] * vAxis[2]);
        const double x = vAxis[0] / f, y = vAxis[1] / f, z = vAxis[2] / f;
        const double a = fDegrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
        return {t * x * x + c,
                t * x * y - s * z,
                t * x * z + s * y,
                0,
                t * x * y + s * z,
                t * y * y + c,
                t * y * z - s * x,
                0,
                t * x * z - s * y,
                t * y * z + s * x,
                t * z * z + c,
                0,
                0,
                0,
                0,
                1};
    }

    namespace
    {
        // assimp names its elements by row letter and column digit, with the translation in a4, b4
        // and c4. That is the layout of Mat, so the elements are copied without transposing.
        Mat FromAi(const aiMatrix4x4 &m)
        {
            return {m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3, m.d4};
        }

        // The keys around the time (ticks): the two and the fraction between them.
        template<typename TKey>
        void Around(const TKey *pKeys, unsigned int nKeys, double fTicks, unsigned int &k0, unsigned int &k1, double &f)
        {
            // At or before the first key the pose is held at key 0: both indices are equal and the
            // fraction is 0.
            k0 = k1 = 0;
            f = 0.0;
            if (nKeys == 0 || fTicks <= pKeys[0].mTime)
                return;
            // At or after the last key the pose is held there in the same way, so nothing is
            // extrapolated.
            k0 = k1 = nKeys - 1;
            if (fTicks >= pKeys[nKeys - 1].mTime)
                return;
            // The search needs no bound, because the last key is known to lie after fTicks. With
            // keys at 0, 10 and 20 and fTicks 15, k1 stops at 2, k0 is 1 and f is 0.5.
            k1 = 1;
            while (pKeys[k1].mTime < fTicks)
                ++k1;
            k0 = k1 - 1;
            // The divisor is above zero even where keys share a time: key k0 lies strictly before
            // fTicks and key k1 at or after it.
            f = (fTicks - pKeys[k0].mTime) / (pKeys[k1].mTime - pKeys[k0].mTime);
        }
    } // namespace

    // Constructor and destructor are defined here because the header only declares
    // Assimp::Importer, and unique_ptr needs the complete type to delete it.
    CReading::CReading() = default;
    CReading::~CReading() = default;

    bool CReading::Read(const std::string &sPath)
    {
        std::ifstream in(sPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Blanks next to a tag go: between tags they mean nothing, inside a text they only surround the numbers.
        const std::string sIn = ss.str();
        std::string s;
        s.reserve(sIn.size());
        for (size_t i = 0; i < sIn.size(); ++i)
        {
            const char c = sIn[i];
            // Handles a whole run of blanks at once. "<p> 1 2 </p>" becomes "<p>1 2</p>": the run
            // after '>' and the run before '<' go, while the one between the numbers stays as it
            // is. Blanks between attributes are kept too.
            if (isspace(static_cast<unsigned char>(c)))
            {
                size_t j = i;
                while (j < sIn.size() && isspace(static_cast<unsigned char>(sIn[j])))
                    ++j;
                const bool bAfterTag = !s.empty() && s.back() == '>';
                const bool bBeforeTag = j < sIn.size() && sIn[j] == '<';
                if (!bAfterTag && !bBeforeTag)
                    s.append(sIn, i, j - i);
                // The loop's own ++i then lands on j, the first character after the run.
                i = j - 1;
                continue;
            }
            s += c;
        }
        // The importer owns the scene it returns, so replacing it frees the scene of an earlier
        // Read. Node pointers from that scene must not be kept across calls.
        m_pImporter.reset(new Assimp::Importer);
        // The document's own axes and names.
        m_pImporter->SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
        m_pImporter->SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_USE_COLLADA_NAMES, true);
        // Text in memory has no file extension, so the hint "dae" picks the importer. Flags of 0
        // ask for no post-processing, which leaves the meshes as they were imported.
        m_pScene = m_pImporter->ReadFileFromMemory(s.data(), s.size(), 0, "dae");
        if (!m_pScene || !m_pScene->mRootNode)
        {
            m_sFailed = std::string("assimp: ") + m_pImporter->GetErrorString();
            // Also covers a scene without a root node. The other methods test m_pScene alone and
            // then use mRootNode unchecked.
            m_pScene = nullptr;
            return false;
        }
        m_vKeyTimes.clear();
        if (m_pScene->mNumAnimations > 0)
        {
            const aiAnimation *a = m_pScene->mAnimations[0];
            // assimp gives 0 where the rate is unknown; one tick then counts as one second, which
            // also keeps the divisions below valid.
            m_fTicksPerSecond = a->mTicksPerSecond > 0.0 ? a->mTicksPerSecond : 1.0;
            for (unsigned int c = 0; c < a->mNumChannels; ++c)
            {
                const aiNodeAnim *n = a->mChannels[c];
                for (unsigned int k = 0; k < n->mNumPositionKeys; ++k)
                    m_vKeyTimes.push_back(n->mPositionKeys[k].mTime / m_fTicksPerSecond);
                for (unsigned int k = 0; k < n->mNumRotationKeys; ++k)
                    m_vKeyTimes.push_back(n->mRotationKeys[k].mTime / m_fTicksPerSecond);
                for (unsigned int k = 0; k < n->mNumScalingKeys; ++k)
                    m_vKeyTimes.push_back(n->mScalingKeys[k].mTime / m_fTicksPerSecond);
            }
            std::sort(m_vKeyTimes.begin(), m_vKeyTimes.end());
            std::vector<double> v;
            // Channels often repeat each other's times, with small rounding differences. A time is
            // kept when it lies more than 1e-6 s after the last one kept, so 0, 0.0000004 and 0.5
            // give 0 and 0.5. This relies on the sort above.
            for (double t : m_vKeyTimes)
                if (v.empty() || t - v.back() > 1e-6)
                    v.push_back(t);
            m_vKeyTimes = v;
        }
        return true;
    }

    // Gathers the names of the whole tree first and then keeps those counted once. Unique names
    // matter because Find and the animation channels go by name, so a shared one would be
    // ambiguous. Without a document the stack holds just a null, which is skipped, and the result
    // is empty.
    std::vector<std::string> CReading::UniqueNodeNames() const
    {
        std::vector<std::string> v;
        std::vector<const aiNode *> vStack = {m_pScene ? m_pScene->mRootNode : nullptr};
        while (!vStack.empty())
        {
            const aiNode *p = vStack.back();
            vStack.pop_back();
            if (!p)
                continue;
            v.push_back(p->mName.C_Str());
            vStack.insert(vStack.end(), p->mChildren, p->mChildren + p->mNumChildren);
        }
        std::vector<std::string> vUnique;
        for (const std::string &s : v)
            if (!s.empty() && std::count(v.begin(), v.end(), s) == 1)
                vUnique.push_back(s);
        return vUnique;
    }

    const aiNode *CReading::Find(const std::string &sName) const
    {
        return m_pScene ? m_pScene->mRootNode->FindNode(sName.c_str()) : nullptr;
    }

    // Takes the transform from the first source that has one: the caller's fnLocal, the node's
    // channel in the first animation, or the transform at rest. The node must come from the
    // current scene.
    Mat CReading::Local(const aiNode *pNode, double fTime, const FLocal &fnLocal) const
    {
        Mat m;
        // An empty fnLocal tests false and is not called. A callback that returns true must have
        // filled m, which has no initial values.
        if (fnLocal && fnLocal(pNode->mName.C_Str(), fTime, m))
            return m;
        const aiNodeAnim *pAnim = nullptr;
        if (m_pScene->mNumAnimations > 0)
        {
            const aiAnimation *a = m_pScene->mAnimations[0];
            for (unsigned int c = 0; c < a->mNumChannels && !pAnim; ++c)
                if (a->mChannels[c]->mNodeName == pNode->mName)
                    pAnim = a->mChannels[c];
        }
        if (!pAnim)
            return FromAi(pNode->mTransformation);
        // Reverses the division by which Read turned ticks into seconds.
        const double fTicks = fTime * m_fTicksPerSecond;
        unsigned int k0, k1;
        double f;
        aiVector3D vPos, vScale;
        aiQuaternion q;
        // Positions, scales and rotations have their own key lists, possibly with different times,
        // so the surrounding keys are looked up anew for each.
        Around(pAnim->mPositionKeys, pAnim->mNumPositionKeys, fTicks, k0, k1, f);
        vPos = pAnim->mPositionKeys[k0].mValue +
               (pAnim->mPositionKeys[k1].mValue - pAnim->mPositionKeys[k0].mValue) * ai_real(f);
        Around(pAnim->mScalingKeys, pAnim->mNumScalingKeys, fTicks, k0, k1, f);
        vScale = pAnim->mScalingKeys[k0].mValue +
                 (pAnim->mScalingKeys[k1].mValue - pAnim->mScalingKeys[k0].mValue) * ai_real(f);
        Around(pAnim->mRotationKeys, pAnim->mNumRotationKeys, fTicks, k0, k1, f);
        aiQuaternion::Interpolate(q, pAnim->mRotationKeys[k0].mValue, pAnim->mRotationKeys[k1].mValue, ai_real(f));
        // Blending the three parts and composing them afterwards keeps the rotation a true
        // rotation, which blending whole matrices would not. The scale acts first, then the
        // rotation, then the translation.
        return FromAi(aiMatrix4x4(vScale, q.Normalize(), vPos));
    }

    // Climbs from the node to the root, putting each parent's transform on the left. For a node C
    // under B under root A the result is A x B x C. fnLocal is asked for the ancestors too.
    Mat CReading::World(const aiNode *pNode, double fTime, const FLocal &fnLocal) const
    {
        Mat m = Local(pNode, fTime, fnLocal);
        for (const aiNode *p = pNode->mParent; p; p = p->mParent)
            m = Multiply(Local(p, fTime, fnLocal), m);
        return m;
    }

    // An unknown name or a missing document gives the identity, so the result alone does not tell
    // whether the node exists.
    Mat CReading::NodeWorld(const std::string &sName, double fTime, const FLocal &fnLocal) const
    {
        const aiNode *p = Find(sName);
        return p ? World(p, fTime, fnLocal) : Identity();
    }

    // Walks the node tree rather than the mesh list, so a mesh used by two nodes yields its
    // vertices twice. The order follows the walk, in which the last child comes first.
    std::vector<Vec3> CReading::Vertices(double fTime, const FLocal &fnLocal) const
    {
        std::vector<Vec3> v;
        if (!m_pScene)
            return v;
        std::vector<const aiNode *> vStack = {m_pScene->mRootNode};
        while (!vStack.empty())
        {
            const aiNode *pNode = vStack.back();
            vStack.pop_back();
            vStack.insert(vStack.end(), pNode->mChildren, pNode->mChildren + pNode->mNumChildren);
            for (unsigned int i = 0; i < pNode->mNumMeshes; ++i)
            {
                const aiMesh *pMesh = m_pScene->mMeshes[pNode->mMeshes[i]];
                // The matrices start at zero because the bones add their shares to them. A vertex
                // of a skinned mesh that no bone weights therefore ends at the origin.
                std::vector<Mat> vSum(pMesh->mNumVertices, Mat{});
                if (pMesh->mNumBones == 0)
                    vSum.assign(pMesh->mNumVertices, World(pNode, fTime, fnLocal));
                for (unsigned int b = 0; b < pMesh->mNumBones; ++b)
                {
                    const aiBone *pBone = pMesh->mBones[b];
                    const aiNode *pBoneNode = Find(pBone->mName.C_Str());
                    if (!pBoneNode)
                        continue;
                    // The offset takes a vertex from the mesh's space into the bone's, and the
                    // bone's world then places it. The transform of the node holding the mesh
                    // plays no part for a skinned mesh.
                    const Mat m = Multiply(World(pBoneNode, fTime, fnLocal), FromAi(pBone->mOffsetMatrix));
                    for (unsigned int w = 0; w < pBone->mNumWeights; ++w)
                    {
                        const aiVertexWeight &vw = pBone->mWeights[w];
                        // Sums weighted matrices rather than points: with weights 0.25 and 0.75
                        // the vertex gets a quarter of one bone's matrix and three quarters of the
                        // other's. Weights are used as given, without scaling them to a sum of 1.
                        if (vw.mVertexId < vSum.size())
                            for (int k = 0; k < 16; ++k)
                                vSum[vw.mVertexId][size_t(k)] += m[size_t(k)] * vw.mWeight;
                    }
                }
                for (unsigned int k = 0; k < pMesh->mNumVertices; ++k)
                {
                    const aiVector3D &p = pMesh->mVertices[k];
                    v.push_back(Apply(vSum[k], {p.x, p.y, p.z}));
                }
            }
        }
        return v;
    }
} // namespace assimp_test
