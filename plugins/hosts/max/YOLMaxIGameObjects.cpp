// The 3ds Max stand-in's IGame objects, modifiers, skins, materials and texture maps over the host's
// scene data.
#include "YOLMaxIGameDetail.h"

#include <algorithm>

namespace yolmaxhost
{
    namespace
    {
        // What every object has: its type, modifiers, object matrix and the data read on request.
        template<typename Base>
        class CObject : public Base
        {
        public:
            // The object keeps references to the session and to the SMaxNode instead of copying
            // them, so both must outlive it and the node must not move in memory meanwhile.
            CObject(CSession &sSession, const SMaxNode &sNode, IGameObject::ObjectTypes eType);
            IGameObject::ObjectTypes GetIGameType() override { return m_eType; }
            // Opens the data for reading: the mesh getters answer zero, null or false until this
            // has returned true. Type, modifiers and object matrix can be asked before it.
            bool InitializeData() override;
            int GetNumModifiers() override { return int(m_vModifiers.size()); }
            IGameModifier *GetIGameModifier(int nIndex) override;
            // Worked out anew on each call, so it follows a later change of the static frame or
            // the coordinate system. The caller gets the matrix in the session's system, while
            // ObjectTM stays in the host's.
            GMatrix GetIGameObjectTM() override { return GMatrix(m_sSession.Convert(ObjectTM())); }

        protected:
            Matrix3 ObjectTM() const
            {
                // Points are row vectors (p * M), so the left factor acts first: the object's
                // offset, then the node's world matrix. With an offset of 1 along x and a world
                // scale of 2, the object's origin lands at x = 2; swapped, it would land at x = 1.
                // The node is looked up by its ID, so this relies on IDs being distinct within the
                // scene.
                return m_sNode.sObject.mOffset *
                       m_sSession.Scene().WorldTM(m_sSession.Scene().Find(m_sNode.nId), m_sSession.StaticTime());
            }

            CSession &m_sSession;
            const SMaxNode &m_sNode;
            // Shorthand for m_sNode.sObject, with the same lifetime as the node.
            const SMaxObject &m_sObject;
            bool m_bData = false; // InitializeData succeeded

        private:
            IGameObject::ObjectTypes m_eType;
            // Owned here, in the order of the scene's modifier list. Pointers from
            // GetIGameModifier end with this object.
            std::vector<std::unique_ptr<IGameModifier>> m_vModifiers;
        };

        class CModifier : public IGameModifier
        {
        public:
            explicit CModifier(const SMaxModifier &s) : m_s(s) {}
            const TCHAR *GetName() override { return m_s.sName.c_str(); }
            bool IsSkin() override { return false; }

        private:
            // Refers to an element of the node's modifier vector. Adding or removing modifiers
            // there while this object lives can leave the reference dangling.
            const SMaxModifier &m_s;
        };

        // Skin data read straight from the scene's modifier. A vertex or bone index out of range
        // gives a neutral answer (rigid, 0 bones, ID -1, weight 0) instead of a failure.
        class CSkin : public IGameSkin
        {
        public:
            explicit CSkin(const SMaxModifier &s) : m_s(s) {}
            const TCHAR *GetName() override { return m_s.sName.c_str(); }
            bool IsSkin() override { return true; }
            SkinType GetSkinType() override { return m_s.bSkinModifier ? IGAME_SKIN : IGAME_PHYSIQUE; }
            int GetNumOfSkinnedVerts() override { return int(m_s.vVerts.size()); }
            VertexType GetVertexType(int n) override
            {
                const SMaxSkinVertex *p = Vertex(n);
                // The flag decides, not the number of bones: a vertex marked rigid with two bones
                // is still IGAME_RIGID, though GetNumberOfBones says 2. A vertex out of range
                // counts as rigid with no bones.
                return !p || p->bRigid ? IGAME_RIGID : IGAME_RIGID_BLENDED;
            }
            int GetNumberOfBones(int n) override
            {
                const SMaxSkinVertex *p = Vertex(n);
                return p ? int(p->vBones.size()) : 0;
            }
            int GetBoneID(int n, int nBone) override
            {
                const SMaxSkinVertex *p = Vertex(n);
                // Each entry of vBones is a pair of bone ID and weight, so the same nBone fits
                // GetBoneID and GetWeight. The test of p comes first because Vertex may return
                // null.
                return p && nBone >= 0 && size_t(nBone) < p->vBones.size() ? p->vBones[size_t(nBone)].first : -1;
            }
            float GetWeight(int n, int nBone) override
            {
                const SMaxSkinVertex *p = Vertex(n);
                // The weight is passed on as the scene has it, with no normalising: weights of 0.6
                // and 0.3 stay a sum of 0.9.
                return p && nBone >= 0 && size_t(nBone) < p->vBones.size() ? p->vBones[size_t(nBone)].second : 0.0f;
            }

        private:
            const SMaxSkinVertex *Vertex(int n) const
            {
                return n >= 0 && size_t(n) < m_s.vVerts.size() ? &m_s.vVerts[size_t(n)] : nullptr;
            }

            const SMaxModifier &m_s;
        };

        template<typename Base>
        CObject<Base>::CObject(CSession &sSession, const SMaxNode &sNode, IGameObject::ObjectTypes eType)
            : m_sSession(sSession), m_sNode(sNode), m_sObject(sNode.sObject), m_eType(eType)
        {
            // CSkin and CModifier are unrelated classes, so one branch is cast to their shared
            // base to give the conditional expression a type. The wrappers refer to the elements
            // m, hence the loop by reference; a copy would be gone after its turn.
            for (const SMaxModifier &m : m_sObject.vModifiers)
                m_vModifiers.emplace_back(m.bSkin ? static_cast<IGameModifier *>(new CSkin(m)) : new CModifier(m));
        }

        template<typename Base>
        bool CObject<Base>::InitializeData()
        {
            // Raising the error does not decide the result. An object with an error code and
            // bSupported set calls the error callback and still returns true. The callback runs
            // before m_bData changes, so it sees the state from before this call, and a repeated
            // call raises the error again.
            if (m_sObject.nErrorCode)
                m_sSession.RaiseError(m_sObject.nErrorCode, m_sObject.sErrorText);
            m_bData = m_sObject.bSupported;
            return m_bData;
        }

        template<typename Base>
        IGameModifier *CObject<Base>::GetIGameModifier(int nIndex)
        {
            // Null for an index out of range, negative ones included.
            return nIndex >= 0 && size_t(nIndex) < m_vModifiers.size() ? m_vModifiers[size_t(nIndex)].get() : nullptr;
        }

        // For kinds with nothing to offer beyond the shared part: type, modifiers, matrix and
        // InitializeData.
        class CPlainObject : public CObject<IGameObject>
        {
        public:
            using CObject::CObject;
        };

        // Vertices and normals are stored in object space and brought to world space and the
        // session's coordinate system on each request. Colours, map vertices and all indices are
        // passed on unchanged.
        class CMesh : public CObject<IGameMesh>
        {
        public:
            CMesh(CSession &sSession, const SMaxNode &sNode, IGameObject::ObjectTypes eType)
                : CObject(sSession, sNode, eType), m_sMesh(sNode.sObject.sMesh)
            {
                // As in the host, the vertex colours are map channel 0, active when the mesh has colours.
                m_sColourChannel.nChannel = 0;
                // The colours are copied for channel 0 when the object is built, while
                // GetColorVertex reads the scene itself. A later edit of the scene's colours would
                // show there but not in channel 0.
                m_sColourChannel.vVerts = m_sMesh.vColours;
                // One entry per mesh face in the same order, so GetMapFaceIndex(0, n) gives the
                // same indices as the color field of GetFace(n).
                for (const SMaxFace &f : m_sMesh.vFaces)
                    m_sColourChannel.vFaces.push_back(f.anColour);
            }

            int GetNumberOfVerts() override { return m_bData ? int(m_sMesh.vVerts.size()) : 0; }
            Point3 GetVertex(int n) override
            {
                if (!InRange(n, m_sMesh.vVerts))
                    return Point3();
                // ObjectTM is rebuilt for each vertex, node lookup included, so the result belongs
                // to the static time at the moment of the call.
                return m_sSession.ConvertPoint(m_sMesh.vVerts[size_t(n)] * ObjectTM());
            }
            int GetNumberOfNormals() override { return m_bData ? int(m_sMesh.vNormals.size()) : 0; }
            Point3 GetNormal(int n) override
            {
                if (!InRange(n, m_sMesh.vNormals))
                    return Point3();
                // A normal turns with the inverse transpose of the object matrix, so that it stays upright on its
                // face under any scale.
                const Matrix3 m = Inverse(ObjectTM());
                const Point3 &v = m_sMesh.vNormals[size_t(n)];
                // Dotting v with the rows of the inverse multiplies it by the inverse's transpose;
                // row 3, the translation, is left out because a direction has no place. With a
                // scale of 2 along x, the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0),
                // normalised (0.447, 0.894, 0). That is still perpendicular to the face's edge,
                // which went from (1, -1, 0) to (2, -1, 0).
                return m_sSession.ConvertPoint(
                    Point3(DotProd(v, m.GetRow(0)), DotProd(v, m.GetRow(1)), DotProd(v, m.GetRow(2))).Normalize());
            }
            int GetNumberOfColorVerts() override { return m_bData ? int(m_sMesh.vColours.size()) : 0; }
            bool GetColorVertex(int n, Point3 &vColour) override
            {
                // On false vColour keeps what the caller had in it.
                if (!InRange(n, m_sMesh.vColours))
                    return false;
                vColour = m_sMesh.vColours[size_t(n)];
                return true;
            }
            // Alphas are a list of their own, and their count need not match that of the colours.
            int GetNumberOfAlphaVerts() override { return m_bData ? int(m_sMesh.vAlphas.size()) : 0; }
            bool GetAlphaVertex(int n, float &fAlpha) override
            {
                if (!InRange(n, m_sMesh.vAlphas))
                    return false;
                fAlpha = m_sMesh.vAlphas[size_t(n)];
                return true;
            }
            int GetNumberOfFaces() override { return m_bData ? int(m_sMesh.vFaces.size()) : 0; }
            // The answer points at the one m_sFace of this mesh, which the next successful call
            // overwrites. A caller that needs two faces at once has to copy the first.
            FaceEx *GetFace(int n) override
            {
                if (!InRange(n, m_sMesh.vFaces))
                    return nullptr;
                const SMaxFace &f = m_sMesh.vFaces[size_t(n)];
                for (int i = 0; i < 3; ++i)
                {
                    m_sFace.vert[i] = f.anVert[size_t(i)];
                    m_sFace.norm[i] = f.anNormal[size_t(i)];
                    m_sFace.color[i] = f.anColour[size_t(i)];
                }
                m_sFace.matID = f.nMatId;
                return &m_sFace;
            }
            // The colour channel 0 first when the mesh has colours, then the map channels in the scene's order.
            std::vector<int> GetActiveMapChannelNum() override
            {
                std::vector<int> v;
                if (!m_bData)
                    return v;
                // A mesh with colours and channels 1 and 3 gives 0, 1, 3. If the scene has a
                // channel 0 of its own, that one is listed in its place by the loop below and 0 is
                // not added twice.
                if (HasColourChannel())
                    v.push_back(0);
                for (const SMaxMapChannel &c : m_sMesh.vChannels)
                    v.push_back(c.nChannel);
                return v;
            }
            int GetNumberOfMapVerts(int nChannel) override
            {
                // An unknown channel and a mesh whose data is not initialised both count as 0
                // vertices.
                const SMaxMapChannel *p = Channel(nChannel);
                return p ? int(p->vVerts.size()) : 0;
            }
            Point3 GetMapVertex(int nChannel, int n) override
            {
                const SMaxMapChannel *p = Channel(nChannel);
                return p && n >= 0 && size_t(n) < p->vVerts.size() ? p->vVerts[size_t(n)] : Point3();
            }
            bool GetMapFaceIndex(int nChannel, int nFace, int *pnIndex) override
            {
                const SMaxMapChannel *p = Channel(nChannel);
                // The face must exist in the channel and in the mesh, so a channel with fewer
                // faces than the mesh gives false for the rest. pnIndex needs room for three
                // values and is left untouched on false.
                if (!p || !pnIndex || nFace < 0 || size_t(nFace) >= p->vFaces.size() ||
                    size_t(nFace) >= m_sMesh.vFaces.size())
                    return false;
                for (int i = 0; i < 3; ++i)
                    pnIndex[i] = p->vFaces[size_t(nFace)][size_t(i)];
                return true;
            }

        private:
            template<typename T>
            bool InRange(int n, const std::vector<T> &v) const
            {
                // The data flag is part of the range test, so the getters that use it refuse each
                // index before InitializeData has succeeded.
                return m_bData && n >= 0 && size_t(n) < v.size();
            }

            // Colours and no map channel 0 of the scene's own.
            bool HasColourChannel() const
            {
                return !m_sMesh.vColours.empty() &&
                       std::none_of(m_sMesh.vChannels.begin(), m_sMesh.vChannels.end(),
                                    [](const SMaxMapChannel &c) { return c.nChannel == 0; });
            }

            // Finds the channel by its number, not by its position. If the scene lists a number
            // twice, the first one wins.
            const SMaxMapChannel *Channel(int nChannel) const
            {
                if (!m_bData)
                    return nullptr;
                // The colours stand in for channel 0 only where the scene has none of its own;
                // otherwise the search below finds the scene's.
                if (nChannel == 0 && HasColourChannel())
                    return &m_sColourChannel;
                for (const SMaxMapChannel &c : m_sMesh.vChannels)
                    if (c.nChannel == nChannel)
                        return &c;
                return nullptr;
            }

            const SMaxMesh &m_sMesh;
            SMaxMapChannel m_sColourChannel; // channel 0: the colours and the faces' colour indices
            // The buffer behind GetFace, zeroed at the start.
            FaceEx m_sFace = {};
        };

        class CCamera : public CObject<IGameCamera>
        {
        public:
            // The properties take copies of the camera's values when the object is built, while
            // the target is looked up on each call. The field of view keeps its whole track and
            // can be animated; the clip distances are single numbers and stay constant.
            CCamera(CSession &sSession, const SMaxNode &sNode)
                : CObject(sSession, sNode, IGameObject::IGAME_CAMERA), m_Fov("FOV", sNode.sObject.sCamera.sFov),
                  m_Near("NearClip", Track(sNode.sObject.sCamera.fNear)),
                  m_Far("FarClip", Track(sNode.sObject.sCamera.fFar))
            {
            }
            IGameProperty *GetCameraFOV() override { return &m_Fov; }
            IGameProperty *GetCameraNearClip() override { return &m_Near; }
            IGameProperty *GetCameraFarClip() override { return &m_Far; }
            // Null when the current tree has no node with that ID.
            IGameNode *GetCameraTarget() override { return m_sSession.NodeOfId(m_sObject.sCamera.nTargetId); }

        private:
            // Wraps a plain number as a track that carries just this value, the form CProperty
            // takes.
            static SMaxFloatTrack Track(float f)
            {
                SMaxFloatTrack s;
                s.fValue = f;
                return s;
            }

            CProperty m_Fov, m_Near, m_Far;
        };

        class CLight : public CObject<IGameLight>
        {
        public:
            CLight(CSession &sSession, const SMaxNode &sNode) : CObject(sSession, sNode, IGameObject::IGAME_LIGHT)
            {
                const SMaxLight &l = sNode.sObject.sLight;
                // Colour and falloff are optional in the scene. One that is not given leaves its
                // pointer null, and the getter then returns null, so callers must test the
                // property before reading it.
                if (l.vColour)
                    m_pColour.reset(new CProperty("Color", *l.vColour));
                if (l.fFalloff)
                {
                    SMaxFloatTrack s;
                    s.fValue = *l.fFalloff;
                    m_pFalloff.reset(new CProperty("FallOff", s));
                }
            }
            int GetLightType() override { return m_sObject.sLight.nType; }
            IGameProperty *GetLightColor() override { return m_pColour.get(); }
            IGameNode *GetLightTarget() override { return m_sSession.NodeOfId(m_sObject.sLight.nTargetId); }
            int GetLightDecayType() override { return m_sObject.sLight.nDecay; }
            IGameProperty *GetLightFallOff() override { return m_pFalloff.get(); }

        private:
            std::unique_ptr<IGameProperty> m_pColour, m_pFalloff;
        };

        // An object that also offers a mesh, built over the same node. The outer object and m_Mesh
        // each have their own data flag: InitializeData on one does not open the other, so the
        // mesh has to be initialised by itself before its counts and vertices can be read.
        class CSupport : public CObject<IGameSupportObject>
        {
        public:
            CSupport(CSession &sSession, const SMaxNode &sNode, IGameObject::ObjectTypes eType)
                : CObject(sSession, sNode, eType), m_Mesh(sSession, sNode, IGameObject::IGAME_MESH)
            {
            }
            // The mesh is a member, so the pointer is valid as long as this object and must not be
            // deleted by the caller.
            IGameMesh *GetMeshObject() override { return &m_Mesh; }

        private:
            CMesh m_Mesh;
        };

        class CTextureMap : public IGameTextureMap
        {
        public:
            explicit CTextureMap(const SMaxMap &s) : m_s(s) {}
            bool IsEntitySupported() override { return m_s.bSupported; }
            int GetStdMapSlot() override { return m_s.nSlot; }
            const TCHAR *GetBitmapFileName() override { return m_s.sFile.c_str(); }

        private:
            // A copy, unlike the references the modifiers hold, so the texture map does not depend
            // on the scene's material staying in place.
            SMaxMap m_s;
        };

        std::unique_ptr<IGameProperty> FloatProperty(const char *pszName, const std::optional<float> &f)
        {
            // What counts is whether a value is given, not what it is: an opacity of 0 still gets
            // a property, a missing one gives null.
            if (!f)
                return nullptr;
            SMaxFloatTrack s;
            s.fValue = *f;
            return std::unique_ptr<IGameProperty>(new CProperty(pszName, s));
        }

        std::unique_ptr<IGameProperty> ColourProperty(const char *pszName, const std::optional<Point3> &v)
        {
            return v ? std::unique_ptr<IGameProperty>(new CProperty(pszName, *v)) : nullptr;
        }
    } // namespace

    // Makes a new object on each call and hands its ownership to the caller. The kind of the
    // host's object picks the class as well as the type reported by GetIGameType.
    std::unique_ptr<IGameObject> MakeObject(CSession &sSession, const SMaxNode &sNode)
    {
        switch (sNode.sObject.eKind)
        {
            case EMaxObject::Mesh:
                return std::unique_ptr<IGameObject>(new CMesh(sSession, sNode, IGameObject::IGAME_MESH));
            case EMaxObject::Camera: return std::unique_ptr<IGameObject>(new CCamera(sSession, sNode));
            case EMaxObject::Light: return std::unique_ptr<IGameObject>(new CLight(sSession, sNode));
            case EMaxObject::Helper:
                // Helpers and bones share a class and differ just in the type they report.
                return std::unique_ptr<IGameObject>(new CSupport(sSession, sNode, IGameObject::IGAME_HELPER));
            case EMaxObject::Bone:
                return std::unique_ptr<IGameObject>(new CSupport(sSession, sNode, IGameObject::IGAME_BONE));
            case EMaxObject::Spline:
                return std::unique_ptr<IGameObject>(new CPlainObject(sSession, sNode, IGameObject::IGAME_SPLINE));
            // A kind without a case of its own still gets an object, so the result is not null;
            // the caller tells it by IGAME_UNKNOWN.
            default: return std::unique_ptr<IGameObject>(new CPlainObject(sSession, sNode, IGameObject::IGAME_UNKNOWN));
        }
    }

    // Copies the material and builds its sub-materials by calling itself, down to those without
    // any. Nothing refers back to s afterwards, so the whole tree stands apart from the scene.
    CMaterial::CMaterial(const SMaxMaterial &s)
        : m_s(s), m_pDiffuse(ColourProperty("Diffuse", s.vDiffuse)), m_pAmbient(ColourProperty("Ambient", s.vAmbient)),
          m_pSpecular(ColourProperty("Specular", s.vSpecular)), m_pOpacity(FloatProperty("Opacity", s.fOpacity)),
          m_pGlossiness(FloatProperty("Glossiness", s.fGlossiness)),
          m_pSpecularLevel(FloatProperty("SpecularLevel", s.fSpecularLevel))
    {
        // An empty slot has no material.
        for (const SMaxMaterial &sub : s.vSubMaterials)
            m_vSub.emplace_back(sub.bEmptySlot ? nullptr : new CMaterial(sub));
        for (const SMaxMap &m : s.vMaps)
            m_vMaps.emplace_back(new CTextureMap(m));
    }

    IGameMaterial *CMaterial::GetSubMaterial(int nIndex)
    {
        // Null has two meanings here: an index out of range or an empty slot. Empty slots keep
        // their position, so with three slots and the middle one empty the count is 3, index 1
        // gives null and index 2 the last material.
        return nIndex >= 0 && size_t(nIndex) < m_vSub.size() ? m_vSub[size_t(nIndex)].get() : nullptr;
    }

    IGameTextureMap *CMaterial::GetIGameTextureMap(int nIndex)
    {
        // Unlike sub-materials, maps have no empty slots, so null here means the index is out of
        // range. The index is the position in the list; the slot is what GetStdMapSlot tells.
        return nIndex >= 0 && size_t(nIndex) < m_vMaps.size() ? m_vMaps[size_t(nIndex)].get() : nullptr;
    }
} // namespace yolmaxhost
