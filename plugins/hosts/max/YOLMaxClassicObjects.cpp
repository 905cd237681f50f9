// The 3ds Max stand-in's classic objects over the scene's data: triangle meshes (meshes and bones),
// patch meshes, shapes, cameras, lights, helpers and targets, and the derived object with the node's
// modifiers and the Skin modifier's skin interface.
#include <algorithm>

#include "YOLMaxClassicDetail.h"
#include "max/CameraObject.h"
#include "max/ISkin.h"
#include "max/Mesh.h"
#include "max/PatchMesh.h"
#include "max/PolyShape.h"

namespace yolmaxhost
{
    namespace
    {
        // Classes of the stand-in's own objects and modifiers.
        constexpr Class_ID kHelperClass(0x876234, 0);
        constexpr Class_ID kTargetClass(0x1020, 0);
        constexpr Class_ID kSplineClass(0xA, 0);
        constexpr Class_ID kCameraClass(0x1001, 0);
        constexpr Class_ID kLightClass(0x1011, 0);
        constexpr Class_ID kDerivedClass(0x1, 0);
        constexpr Class_ID kOtherSkinClass(0x00100000, 0);
        constexpr Class_ID kModifierClass(0x00200000, 0);

        // Fills an empty mesh: the vertices are assigned, but faces, channels and specified
        // normals are appended, so a second call on the same mesh would double them. Normals are
        // not built here; buildNormals later applies the ones collected in m_vSpecified.
        void BuildMesh(const SMaxMesh &s, Mesh &m)
        {
            m.m_vVerts = s.vVerts;
            const size_t nFaces = s.vFaces.size();
            for (const SMaxFace &f : s.vFaces)
            {
                Face face;
                for (int i = 0; i < 3; ++i)
                    face.v[i] = DWORD(f.anVert[size_t(i)]);
                face.smGroup = f.nSmoothing;
                face.setMatID(MtlID(f.nMatId));
                m.m_vFaces.push_back(face);
                for (size_t i = 0; i < 3; ++i)
                {
                    const int n = f.anNormal[i];
                    const int v = f.anVert[i];
                    // A vertex can hold one specified normal, and the first corner that brings one
                    // wins. If vertex 3 has normal 0 in one face and normal 7 in a later one,
                    // normal 0 is kept. A negative index means the corner has none, and a later
                    // corner may still supply it.
                    const bool bTaken = std::any_of(m.m_vSpecified.begin(), m.m_vSpecified.end(),
                                                    [v](const std::pair<int, Point3> &p) { return p.first == v; });
                    if (n >= 0 && !bTaken)
                        m.m_vSpecified.emplace_back(v, s.vNormals[size_t(n)]);
                }
            }
            // Channels: a face beyond the channel's list, or a corner without a map vertex, takes vertex 0.
            for (const SMaxMapChannel &c : s.vChannels)
            {
                Mesh::SChannel ch;
                ch.nChannel = c.nChannel;
                ch.vVerts = c.vVerts;
                // Sized to the mesh's faces, not the channel's, so that face f of the channel
                // always belongs to face f of the mesh. Surplus channel faces are dropped by the
                // loop below.
                ch.vFaces.resize(nFaces);
                for (size_t f = 0; f < nFaces && f < c.vFaces.size(); ++f)
                    for (size_t i = 0; i < 3; ++i)
                        ch.vFaces[f].t[i] = DWORD(std::max(c.vFaces[f][i], 0));
                m.m_vChannels.push_back(ch);
            }
            // Colours: a corner without a colour is white.
            if (!s.vColours.empty())
            {
                m.m_vColours = s.vColours;
                // The index white will have if it is appended below: with 5 colours it is 5. It
                // has to be read before the append, and the append happens only when some corner
                // needs it, so a fully coloured mesh keeps its list unchanged.
                const DWORD nWhite = DWORD(m.m_vColours.size());
                bool bWhite = false;
                m.m_vColourFaces.resize(nFaces);
                for (size_t f = 0; f < nFaces; ++f)
                    for (size_t i = 0; i < 3; ++i)
                    {
                        // Requires s.vFaces to have nFaces entries, which holds as nFaces was
                        // taken from it. Both a negative index and one past the list are sent to
                        // white, so no colour face points outside m_vColours.
                        const int c = s.vFaces[f].anColour[i];
                        // Alpha-only indices beyond the colours are white too.
                        const bool bNone = c < 0 || size_t(c) >= s.vColours.size();
                        bWhite = bWhite || bNone;
                        m.m_vColourFaces[f].t[i] = bNone ? nWhite : DWORD(c);
                    }
                if (bWhite)
                    m.m_vColours.emplace_back(1.0f, 1.0f, 1.0f);
            }
        }

        // The node owns this object through a unique_ptr, so DeleteThis does nothing; a plug-in
        // that releases the object in the SDK's way would otherwise cause a second delete. The
        // other objects below do the same.
        class CTriObject : public TriObject
        {
        public:
            void DeleteThis() override {}
        };

        // Copies the patch data into the SDK's structures. Vertices and vectors keep their order,
        // so the indices in the patches can be taken over unchanged.
        class CPatchObject : public PatchObject
        {
        public:
            explicit CPatchObject(const SMaxPatchMesh &s)
            {
                for (const Point3 &p : s.vVerts)
                    patch.verts.push_back(PatchVert{p});
                for (const Point3 &p : s.vVecs)
                    patch.vecs.push_back(PatchVec{p});
                patch.m_nSteps = s.nSteps;
                patch.m_vMapVerts = s.vMapVerts;
                for (const SMaxPatch &p : s.vPatches)
                {
                    Patch q;
                    q.type = p.nType;
                    std::copy(p.anVert.begin(), p.anVert.end(), q.v);
                    std::copy(p.anVec.begin(), p.anVec.end(), q.vec);
                    std::copy(p.anInterior.begin(), p.anInterior.end(), q.interior);
                    patch.patches.push_back(q);
                    TVPatch tv;
                    // A corner without a texture vertex (a negative index) takes vertex 0, as in
                    // the channels of a triangle mesh; cast directly, -1 would become a huge
                    // unsigned index.
                    for (size_t i = 0; i < 4; ++i)
                        tv.tv[i] = DWORD(std::max(p.anTexVert[i], 0));
                    patch.m_vMapPatches.push_back(tv);
                }
                // Texture faces are collected for the patches in any case; with no texture
                // vertices their indices would point into an empty list, so they are dropped.
                if (patch.m_vMapVerts.empty())
                    patch.m_vMapPatches.clear();
            }
            void DeleteThis() override {}
        };

        // An object of a class and super class with nothing more to ask (helpers, targets).
        class CPlainObject : public Object
        {
        public:
            CPlainObject(SClass_ID nSuper, Class_ID cid) : m_nSuper(nSuper), m_cid(cid) {}
            SClass_ID SuperClassID() override { return m_nSuper; }
            Class_ID ClassID() override { return m_cid; }
            void DeleteThis() override {}

        private:
            SClass_ID m_nSuper;
            Class_ID m_cid;
        };

        // Holds a copy of the polylines and writes them out anew on request, independent of time
        // and of the steps asked for.
        class CShape : public ShapeObject
        {
        public:
            explicit CShape(const std::vector<std::vector<Point3>> &vLines) : m_vLines(vLines) {}
            Class_ID ClassID() override { return kSplineClass; }
            void MakePolyShape(TimeValue, PolyShape &shape, int, BOOL) override
            {
                // The caller may pass in a shape that was used before, so its old lines go first;
                // otherwise they would remain in front of the new ones.
                shape.lines.clear();
                for (const std::vector<Point3> &v : m_vLines)
                {
                    PolyLine l;
                    for (const Point3 &p : v)
                        l.pts.push_back(PolyPt{p});
                    // The counts are separate fields beside the vectors and must be set after
                    // filling them, or a caller that loops by numPts or numLines would see the
                    // wrong number.
                    l.numPts = int(l.pts.size());
                    shape.lines.push_back(l);
                }
                shape.numLines = int(shape.lines.size());
            }
            void DeleteThis() override {}

        private:
            std::vector<std::vector<Point3>> m_vLines;
        };

        // Camera values for a given time, from a copy of the data. Only the field of view is
        // looked up by time; the near and far distances are constant.
        class CCamera : public CameraObject
        {
        public:
            explicit CCamera(const SMaxCamera &s) : m_s(s) {}
            Class_ID ClassID() override { return kCameraClass; }
            RefResult EvalCameraState(TimeValue t, Interval &valid, CameraState *cs) override
            {
                // The result is declared valid for this instant alone, since the field of view can
                // differ at the next. It is set even when no state is asked for.
                valid.Set(t, t);
                if (cs)
                {
                    cs->fov = m_s.sFov.At(t);
                    cs->hither = m_s.fNear;
                    cs->yon = m_s.fFar;
                }
                return REF_SUCCEED;
            }
            void DeleteThis() override {}

        private:
            SMaxCamera m_s;
        };

        // Fills a light state from a copy of the data; the values do not depend on the time,
        // though the validity is given as the single instant asked for.
        class CLight : public LightObject
        {
        public:
            explicit CLight(const SMaxLight &s) : m_s(s) {}
            Class_ID ClassID() override { return kLightClass; }
            RefResult EvalLightState(TimeValue t, Interval &valid, LightState *ls) override
            {
                valid.Set(t, t);
                if (ls)
                {
                    // A light without a colour is white, and one without a falloff takes the fixed
                    // value below, so that the state is complete in either case.
                    const Point3 c = m_s.vColour ? *m_s.vColour : Point3(1, 1, 1);
                    ls->type = m_s.nType;
                    ls->color = Color(c.x, c.y, c.z);
                    ls->intens = m_s.fIntensity;
                    ls->hotsize = m_s.fHotspot;
                    ls->fallsize = m_s.fFalloff ? *m_s.fFalloff : 45.0f;
                }
                return REF_SUCCEED;
            }
            void DeleteThis() override {}

        private:
            SMaxLight m_s;
        };

        // The weights of one skinned node. It refers to the bone list of the CSkin that contains
        // it and to the modifier's data, and must not outlive either. Bone numbers given out are
        // positions in that list, not node IDs.
        class CSkinContext : public ISkinContextData
        {
        public:
            CSkinContext(const SMaxModifier &s, const std::vector<int> &vBones) : m_s(s), m_vBones(vBones) {}
            int GetNumPoints() override { return int(m_s.vVerts.size()); }
            int GetNumAssignedBones(int v) override { return int(Assigned(v).size()); }
            // Turns entry j of vertex v into a position in the bone list. With the list {9, 7} and
            // the vertex entries (7, 0.6), (9, 0.4), j = 0 gives bone 1 and j = 1 gives bone 0.
            // The result is -1 when j is out of range or the node ID is not in the list.
            int GetAssignedBone(int v, int j) override
            {
                const auto a = Assigned(v);
                if (j < 0 || size_t(j) >= a.size())
                    return -1;
                const auto it = std::find(m_vBones.begin(), m_vBones.end(), a[size_t(j)].first);
                return it == m_vBones.end() ? -1 : int(it - m_vBones.begin());
            }
            // Indexes the same filtered list as GetAssignedBone, so an equal j means the same bone
            // in both.
            float GetBoneWeight(int v, int j) override
            {
                const auto a = Assigned(v);
                return j >= 0 && size_t(j) < a.size() ? a[size_t(j)].second : 0.0f;
            }

        private:
            // The vertex's bones, without the "no bone" of a rigid vertex.
            std::vector<std::pair<int, float>> Assigned(int v) const
            {
                // Entries with a negative ID are left out, which moves later ones forward: (-1,
                // 1.0) alone gives no bones at all. A vertex out of range also gives an empty
                // list, so the public methods need no check of v.
                std::vector<std::pair<int, float>> a;
                if (v >= 0 && size_t(v) < m_s.vVerts.size())
                    for (const auto &b : m_s.vVerts[size_t(v)].vBones)
                        if (b.first >= 0)
                            a.push_back(b);
                return a;
            }

            const SMaxModifier &m_s;
            const std::vector<int> &m_vBones;
        };

        // The skin interface of one modifier on one node. Bones are kept as host node IDs and
        // looked up in the scene only when asked for.
        class CSkin : public ISkin
        {
        public:
            // The context gets a reference to m_vBones, which is declared before it and so exists
            // by then; bones added in the body are visible to it. Because of that reference, a
            // copied CSkin would have a context pointing at the first one's list.
            CSkin(CClassicScene &sScene, CClassicNode &sNode, const SMaxModifier &s)
                : m_sScene(sScene), m_sNode(sNode), m_vBones(s.vBoneIds), m_sContext(s, m_vBones)
            {
                // Without a bone list in the data, one is gathered from the weights in order of
                // first use: vertices with bones {12, 5} and {5, 8} give 12, 5, 8, numbered 0, 1,
                // 2.
                if (m_vBones.empty())
                    for (const SMaxSkinVertex &v : s.vVerts)
                        for (const auto &b : v.vBones)
                            if (b.first >= 0 && std::find(m_vBones.begin(), m_vBones.end(), b.first) == m_vBones.end())
                                m_vBones.push_back(b.first);
            }
            int GetNumBones() override { return int(m_vBones.size()); }
            INode *GetBone(int i) override
            {
                // Null for an index out of range and for a bone whose ID matches no node in the
                // scene, so a caller must test the result even within GetNumBones.
                return i >= 0 && size_t(i) < m_vBones.size() ? m_sScene.NodeOfId(m_vBones[size_t(i)]) : nullptr;
            }
            ISkinContextData *GetContextInterface(INode *pNode) override
            {
                // The weights belong to the node that carries the modifier; for a different node
                // the answer is null.
                return pNode == &m_sNode ? &m_sContext : nullptr;
            }

        private:
            CClassicScene &m_sScene;
            CClassicNode &m_sNode;
            std::vector<int> m_vBones;
            CSkinContext m_sContext;
        };

        class CModifier : public Modifier
        {
        public:
            // Creates a skin interface only when both flags are set. m_s refers to the scene's
            // data, not to a copy, so the scene must outlive the modifier.
            CModifier(CClassicScene &sScene, CClassicNode &sNode, const SMaxModifier &s) : m_s(s)
            {
                if (s.bSkin && s.bSkinModifier)
                    m_pSkin.reset(new CSkin(sScene, sNode, m_s));
            }
            Class_ID ClassID() override
            {
                // Three cases: a modifier with the skin interface has the Skin class, one flagged
                // as skin but lacking the interface has a class of its own, and the rest share the
                // general one.
                return m_pSkin ? SKIN_CLASSID : m_s.bSkin ? kOtherSkinClass : kModifierClass;
            }
            const TCHAR *GetName() override { return m_s.sName.c_str(); }
            void *GetInterface(ULONG id) override
            {
                // The cast to ISkin comes before the conversion to void, because the caller casts
                // the void pointer back to ISkin and must get the same address. A modifier without
                // a skin gives null here too.
                return id == I_SKIN ? static_cast<ISkin *>(m_pSkin.get()) : nullptr;
            }

        private:
            const SMaxModifier &m_s;
            std::unique_ptr<CSkin> m_pSkin;
        };

        // Wraps the node's base object, which it only points to, and owns the modifiers. In
        // CClassicNode the derived object is declared after the base, so it is destroyed first.
        class CDerived : public IDerivedObject
        {
        public:
            CDerived(CClassicScene &sScene, CClassicNode &sNode, const SMaxNode &sData, Object *pBase) : m_pBase(pBase)
            {
                // The modifiers keep the order of the data, so index i here is index i of
                // vModifiers.
                for (const SMaxModifier &m : sData.sObject.vModifiers)
                    m_vModifiers.emplace_back(new CModifier(sScene, sNode, m));
            }
            Class_ID ClassID() override { return kDerivedClass; }
            int NumModifiers() override { return int(m_vModifiers.size()); }
            Modifier *GetModifier(int i) override
            {
                return i >= 0 && size_t(i) < m_vModifiers.size() ? m_vModifiers[size_t(i)].get() : nullptr;
            }
            Object *GetObjRef() override { return m_pBase; }

        private:
            Object *m_pBase;
            std::vector<std::unique_ptr<CModifier>> m_vModifiers;
        };
    } // namespace

    // Chooses the class by the object's kind; in each case an object results, also for a node
    // without one. The node is consulted only for its target flag.
    std::unique_ptr<Object> MakeClassicObject(CClassicScene &, CClassicNode &sNode, const SMaxNode &sData)
    {
        const SMaxObject &o = sData.sObject;
        switch (o.eKind)
        {
            case EMaxObject::Mesh:
            // A bone takes the same path as a mesh, so a plug-in sees its shape as an ordinary
            // triangle object.
            case EMaxObject::Bone:
            {
                std::unique_ptr<CTriObject> p(new CTriObject);
                BuildMesh(o.sMesh, p->mesh);
                return p;
            }
            case EMaxObject::Patch: return std::unique_ptr<Object>(new CPatchObject(o.sPatch));
            case EMaxObject::Camera: return std::unique_ptr<Object>(new CCamera(o.sCamera));
            case EMaxObject::Light: return std::unique_ptr<Object>(new CLight(o.sLight));
            case EMaxObject::Spline: return std::unique_ptr<Object>(new CShape(o.vLines));
            case EMaxObject::Helper: return std::unique_ptr<Object>(new CPlainObject(HELPER_CLASS_ID, kHelperClass));
            case EMaxObject::None:
            default:
                // A camera's or light's target is a target object; any other plain node a dummy helper.
                if (sNode.m_bTarget)
                    return std::unique_ptr<Object>(new CPlainObject(GEOMOBJECT_CLASS_ID, kTargetClass));
                return std::unique_ptr<Object>(new CPlainObject(HELPER_CLASS_ID, kHelperClass));
        }
    }

    // The caller keeps ownership of pBase and must keep it alive as long as the result.
    std::unique_ptr<Object> MakeDerivedObject(CClassicScene &sScene, CClassicNode &sNode, const SMaxNode &sData,
                                              Object *pBase)
    {
        return std::unique_ptr<Object>(new CDerived(sScene, sNode, sData, pBase));
    }
} // namespace yolmaxhost
