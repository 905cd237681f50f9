// Scene files of the 3ds Max stand-in, read with nlohmann-json. Every fault is reported with where it
// is ("node 3: object: faces 2: ...") and leaves the caller's scene alone.
#include "YOLMaxSceneFile.h"

#include "YOLHostLimits.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "YOLWin32Crt.h"

namespace
{
    using json = nlohmann::json;

    // Larger files are refused before they are read.
    const size_t kMaxSceneFileBytes = size_t(256) << 20;
    // The file gives angles in degrees. Rotations, fields of view and the UV angle are stored in
    // radians through this factor, while a light's falloff and hotspot stay in degrees.
    const float kDegrees = 3.14159265358979f / 180.0f;
    const int64_t kMaxFrames = yolhost::kMaxSceneFrames;

    // A fault found while reading; its text says where.
    struct SFault
    {
        // A type of its own, so that ReadMaxSceneText can tell a fault in the content from a
        // parser's exception.
        std::string sText;
    };

    // Does not return, so the readers go on after a check without an else. The place already ends
    // in a colon and a space, or is empty at the top level, so the two texts are simply joined.
    [[noreturn]] void Fail(const std::string &sWhere, const std::string &sWhat)
    {
        throw SFault{sWhere + sWhat};
    }

    // An unknown key is a fault, so a misspelt "postion" is reported instead of quietly leaving
    // the default. The test for an object also comes first here, so callers can look up keys
    // straight after.
    void CheckKeys(const json &j, const std::string &sWhere, std::initializer_list<const char *> known)
    {
        if (!j.is_object())
            Fail(sWhere, "must be an object");
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            bool bKnown = false;
            for (const char *psz : known)
                bKnown = bKnown || it.key() == psz;
            if (!bKnown)
                Fail(sWhere, "unknown key \"" + it.key() + "\"");
        }
    }

    // Takes whole numbers as well as fractions.
    float Number(const json &j, const std::string &sWhere)
    {
        if (!j.is_number())
            Fail(sWhere, "must be a number");
        const double d = j.get<double>();
        // The bound lies just under the largest float, about 3.4e38, so the cast below cannot
        // overflow to infinity.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
            Fail(sWhere, "must be a finite single-precision number");
        return float(d);
    }

    // Both limits are inclusive. A number written with a fraction, such as 1.0, is refused because
    // the parser holds it as floating point.
    int Integer(const json &j, const std::string &sWhere, int nMin, int nMax)
    {
        if (!j.is_number_integer())
            Fail(sWhere, "must be an integer");
        const int64_t n = j.get<int64_t>();
        // Compared in 64 bits before narrowing, so 4294967296 is refused and does not wrap to 0.
        // When nMax is below nMin, as for an index into an empty list, no value passes.
        if (n < nMin || n > nMax)
            Fail(sWhere, "must be from " + std::to_string(nMin) + " to " + std::to_string(nMax));
        return int(n);
    }

    bool Bool(const json &j, const std::string &sWhere)
    {
        if (!j.is_boolean())
            Fail(sWhere, "must be true or false");
        return j.get<bool>();
    }

    std::string Text(const json &j, const std::string &sWhere)
    {
        if (!j.is_string())
            Fail(sWhere, "must be a string");
        return j.get<std::string>();
    }

    // A size of 0 stands for an array of any length. The reference returned is the argument
    // itself, so it lives as long as the document does.
    const json &Array(const json &j, const std::string &sWhere, size_t nSize = 0)
    {
        if (!j.is_array() || (nSize && j.size() != nSize))
            Fail(sWhere, nSize ? "must be an array of " + std::to_string(nSize) : "must be an array");
        return j;
    }

    // Calls fn(element, where) for each element of the array under the key, when there is one; an
    // element's place is the key and its index.
    template<typename F>
    void EachOf(const json &j, const char *pszKey, const std::string &sWhere, F &&fn)
    {
        // A missing key counts as an empty list. The test is also needed because the [] of a
        // constant json object must not be given a key that is absent.
        if (!j.contains(pszKey))
            return;
        const json &a = Array(j[pszKey], sWhere + pszKey + ": ");
        // The third vertex of node 3's object is placed as "nodes 3: object: vertices 2: ", since
        // each level adds its part to the place it was given.
        for (size_t i = 0; i < a.size(); ++i)
            fn(a[i], sWhere + pszKey + " " + std::to_string(i) + ": ");
    }

    Point3 ReadPoint(const json &j, const std::string &sWhere)
    {
        Array(j, sWhere, 3);
        return Point3(Number(j[0], sWhere), Number(j[1], sWhere), Number(j[2], sWhere));
    }

    // [x, y, z, degrees]: the turn QFromAngAxis gives about the axis.
    Quat ReadRotation(const json &j, const std::string &sWhere)
    {
        Array(j, sWhere, 4);
        const Point3 vAxis(Number(j[0], sWhere), Number(j[1], sWhere), Number(j[2], sWhere));
        // A zero axis has no direction to normalise. Components so small that their squares vanish
        // in single precision give a length of 0 too and are refused as well.
        if (vAxis.Length() == 0.0f)
            Fail(sWhere, "the axis must not be zero");
        // Normalised because QFromAngAxis uses the axis as it stands. [0, 0, 2, 90] becomes the
        // axis (0, 0, 1) and 1.5708 radians, which gives (0, 0, 0.7071, 0.7071).
        return QFromAngAxis(Number(j[3], sWhere) * kDegrees, vAxis.Normalize());
    }

    std::vector<Point3> ReadPoints(const json &j, const char *pszKey, const std::string &sWhere)
    {
        std::vector<Point3> v;
        EachOf(j, pszKey, sWhere, [&](const json &e, const std::string &sAt) { v.push_back(ReadPoint(e, sAt)); });
        return v;
    }

    // Three indices, each -1 (when allowed) or below nCount.
    std::array<int, 3> ReadIndices(const json &j, const std::string &sWhere, size_t nCount, bool bNoneAllowed)
    {
        Array(j, sWhere, 3);
        std::array<int, 3> a;
        // With an empty list the upper limit is -1: then -1 passes where it is allowed, and
        // nothing passes otherwise.
        for (size_t i = 0; i < 3; ++i)
            a[i] = Integer(j[i], sWhere, bNoneAllowed ? -1 : 0, int(nCount) - 1);
        return a;
    }

    // The time, position, rotation and scale of a key; the missing parts are the identity's.
    void ReadPlacement(const json &j, const std::string &sWhere, SMaxTransformKey &k, bool bTimed)
    {
        // The same reader serves animation keys and an object's fixed offset; in the offset a
        // "time" is an unknown key.
        if (bTimed)
            CheckKeys(j, sWhere, {"time", "position", "rotation", "scale"});
        else
            CheckKeys(j, sWhere, {"position", "rotation", "scale"});
        if (bTimed)
        {
            if (!j.contains("time"))
                Fail(sWhere, "a key needs a \"time\"");
            k.t = Integer(j["time"], sWhere + "time: ", INT32_MIN, INT32_MAX);
        }
        // Parts that are absent keep the values k came with: position zero and scale 1 from the
        // key's own defaults.
        if (j.contains("position"))
            k.vPos = ReadPoint(j["position"], sWhere + "position: ");
        if (j.contains("rotation"))
            k.qRot = ReadRotation(j["rotation"], sWhere + "rotation: ");
        if (j.contains("scale"))
            k.vScale = ReadPoint(j["scale"], sWhere + "scale: ");
    }

    SMaxTransform ReadKeys(const json &j, const std::string &sWhere)
    {
        SMaxTransform s;
        EachOf(j, "keys", sWhere,
               [&](const json &e, const std::string &sAt)
               {
                   SMaxTransformKey k;
                   ReadPlacement(e, sAt, k, true);
                   // Strictly ascending, because the key search in SMaxTransform::At takes the
                   // first key not before the wanted time and relies on sorted times. A repeated
                   // time is refused as well.
                   if (!s.vKeys.empty() && k.t <= s.vKeys.back().t)
                       Fail(sAt, "keys must be in ascending time");
                   s.vKeys.push_back(k);
               });
        return s;
    }

    void ReadMesh(const json &j, const std::string &sWhere, SMaxMesh &m)
    {
        // The vertex, normal, colour and alpha lists are read before the faces, whose indices are
        // checked against their sizes. The order of the keys in the file does not matter.
        m.vVerts = ReadPoints(j, "vertices", sWhere);
        m.vNormals = ReadPoints(j, "normals", sWhere);
        m.vColours = ReadPoints(j, "colours", sWhere);
        EachOf(j, "alphas", sWhere,
               [&](const json &e, const std::string &sAt) { m.vAlphas.push_back(Number(e, sAt)); });
        // A face has one set of indices for both colours and alphas, so the longer list sets the
        // limit. With 4 colours and 8 alphas, 7 is accepted although there is no colour 7.
        const size_t nColours = std::max(m.vColours.size(), m.vAlphas.size());
        EachOf(j, "faces", sWhere,
               [&](const json &f, const std::string &sAt)
               {
                   SMaxFace s;
                   // The short form [0, 1, 2] gives the vertices alone; the face keeps its
                   // defaults of no normals, no colours, material 0 and smoothing group bit 1.
                   if (f.is_array())
                       s.anVert = ReadIndices(f, sAt, m.vVerts.size(), false);
                   else
                   {
                       CheckKeys(f, sAt, {"v", "n", "c", "mat", "smooth"});
                       if (!f.contains("v"))
                           Fail(sAt, "a face needs \"v\"");
                       s.anVert = ReadIndices(f["v"], sAt + "v: ", m.vVerts.size(), false);
                       if (f.contains("n"))
                           s.anNormal = ReadIndices(f["n"], sAt + "n: ", m.vNormals.size(), true);
                       if (f.contains("c"))
                           s.anColour = ReadIndices(f["c"], sAt + "c: ", nColours, true);
                       if (f.contains("mat"))
                           s.nMatId = Integer(f["mat"], sAt + "mat: ", 0, 65535);
                       if (f.contains("smooth"))
                       {
                           const json &g = f["smooth"];
                           // Not read through Integer, whose result is an int: the 32 group bits
                           // go up to 4294967295. The parser holds non-negative whole numbers as
                           // unsigned, so a negative one fails the first test.
                           if (!g.is_number_unsigned() || g.get<uint64_t>() > UINT32_MAX)
                               Fail(sAt + "smooth: ", "must be an integer from 0 to 4294967295");
                           s.nSmoothing = uint32_t(g.get<uint64_t>());
                       }
                   }
                   m.vFaces.push_back(s);
               });
        EachOf(j, "mapChannels", sWhere,
               [&](const json &c, const std::string &sAt)
               {
                   CheckKeys(c, sAt, {"channel", "vertices", "faces"});
                   SMaxMapChannel s;
                   if (c.contains("channel"))
                       s.nChannel = Integer(c["channel"], sAt + "channel: ", -2, 99);
                   // A channel without a number counts as channel 1, so two unnumbered channels,
                   // or one beside an explicit 1, are also a repeat.
                   for (const SMaxMapChannel &o : m.vChannels)
                       if (o.nChannel == s.nChannel)
                           Fail(sAt, "the channel " + std::to_string(s.nChannel) + " is given twice");
                   // Read before the channel's faces, which index this list and not the mesh's
                   // vertices. Here -1 is allowed for a corner. The number of faces is not
                   // compared with the mesh's.
                   s.vVerts = ReadPoints(c, "vertices", sAt);
                   EachOf(c, "faces", sAt,
                          [&](const json &f, const std::string &sFace)
                          { s.vFaces.push_back(ReadIndices(f, sFace, s.vVerts.size(), true)); });
                   m.vChannels.push_back(s);
               });
    }

    // A patch: its type (3 or 4), corner vertices, edge and interior vectors, texture corners (-1 none).
    SMaxPatch ReadPatch(const json &j, const std::string &sWhere, const SMaxPatchMesh &m)
    {
        CheckKeys(j, sWhere, {"type", "v", "vec", "interior", "tv"});
        SMaxPatch p;
        if (j.contains("type"))
            p.nType = Integer(j["type"], sWhere + "type: ", 3, 4);
        // The type sets how many indices each list must have. The fixed arrays are sized for type
        // 4, so a triangle fills the front of each and the rest keeps its defaults.
        const size_t n = size_t(p.nType);
        // Checks presence, length and range, then writes nCount values to pOut, which must have
        // room for them.
        const auto Indices = [&](const char *pszKey, size_t nCount, size_t nLimit, bool bNoneAllowed, int *pOut)
        {
            const std::string sAt = sWhere + pszKey + ": ";
            if (!j.contains(pszKey))
                Fail(sWhere, std::string("a patch needs \"") + pszKey + "\"");
            const json &a = Array(j[pszKey], sAt, nCount);
            for (size_t i = 0; i < nCount; ++i)
                pOut[i] = Integer(a[i], sAt, bNoneAllowed ? -1 : 0, int(nLimit) - 1);
        };
        Indices("v", n, m.vVerts.size(), false, p.anVert.data());
        Indices("vec", 2 * n, m.vVecs.size(), false, p.anVec.data());
        // Interior vectors index the same list as the edge vectors, hence the same limit.
        Indices("interior", n, m.vVecs.size(), false, p.anInterior.data());
        // Texture corners may be left out as a whole, in which case all four stay -1.
        if (j.contains("tv"))
            Indices("tv", n, m.vMapVerts.size(), true, p.anTexVert.data());
        return p;
    }

    void ReadPatchMesh(const json &j, const std::string &sWhere, SMaxPatchMesh &m)
    {
        // ReadObject checks keys against one list for all object types, so the mesh keys that a
        // patch does not use have to be refused here.
        for (const char *psz : {"normals", "colours", "alphas", "faces", "mapChannels"})
            if (j.contains(psz))
                Fail(sWhere, std::string("a patch object has no \"") + psz + "\"");
        // The three lists come before the patches because ReadPatch checks its indices against the
        // sizes in m.
        m.vVerts = ReadPoints(j, "vertices", sWhere);
        m.vVecs = ReadPoints(j, "vectors", sWhere);
        m.vMapVerts = ReadPoints(j, "mapVertices", sWhere);
        if (j.contains("steps"))
            m.nSteps = Integer(j["steps"], sWhere + "steps: ", 0, 100);
        EachOf(j, "patches", sWhere,
               [&](const json &p, const std::string &sAt) { m.vPatches.push_back(ReadPatch(p, sAt, m)); });
    }

    SMaxSkinVertex ReadSkinVertex(const json &v, const std::string &sWhere)
    {
        CheckKeys(v, sWhere, {"rigid", "bones"});
        // Equal answers mean both keys or neither, and either case is a fault.
        if (v.contains("rigid") == v.contains("bones"))
            Fail(sWhere, "a vertex has either \"rigid\" or \"bones\"");
        SMaxSkinVertex s;
        // A rigid vertex is stored as a single influence of weight 1, so the code that walks
        // vBones needs no second form. The ID may be -1, and it is not compared with the scene's
        // nodes here.
        if (v.contains("rigid"))
            s.vBones.emplace_back(Integer(v["rigid"], sWhere + "rigid: ", -1, INT32_MAX), 1.0f);
        s.bRigid = v.contains("rigid");
        // Does nothing for a rigid vertex, which has no such key. Weights are kept as given,
        // without scaling them to a sum of 1.
        EachOf(v, "bones", sWhere,
               [&](const json &b, const std::string &sAt)
               {
                   Array(b, sAt, 2);
                   s.vBones.emplace_back(Integer(b[0], sAt, -1, INT32_MAX), Number(b[1], sAt));
               });
        return s;
    }

    SMaxModifier ReadModifier(const json &j, const std::string &sWhere)
    {
        CheckKeys(j, sWhere, {"name", "skin"});
        SMaxModifier m;
        if (j.contains("name"))
            m.sName = Text(j["name"], sWhere + "name: ");
        // Without a skin the modifier is just a name, with bSkin false and no vertices.
        if (!j.contains("skin"))
            return m;
        const json &s = j["skin"];
        const std::string sSkin = sWhere + "skin: ";
        CheckKeys(s, sSkin, {"kind", "vertices", "bones"});
        m.bSkin = true;
        if (s.contains("kind"))
        {
            const std::string sKind = Text(s["kind"], sSkin + "kind: ");
            if (sKind != "skin" && sKind != "other")
                Fail(sSkin + "kind: ", "must be \"skin\" or \"other\"");
            // If "kind" is missing the default stays, which is a skin of the host's Skin modifier.
            m.bSkinModifier = sKind == "skin";
        }
        EachOf(s, "vertices", sSkin,
               [&](const json &v, const std::string &sAt) { m.vVerts.push_back(ReadSkinVertex(v, sAt)); });
        EachOf(s, "bones", sSkin,
               [&](const json &b, const std::string &sAt) { m.vBoneIds.push_back(Integer(b, sAt, 0, INT32_MAX)); });
        return m;
    }

    // The names the file uses for object types. A value added to EMaxObject cannot be read from a
    // file until it has a row here.
    const struct
    {
        const char *pszName;
        EMaxObject eKind;
    } kObjectKinds[] = {
        {"none", EMaxObject::None},     {"mesh", EMaxObject::Mesh},     {"camera", EMaxObject::Camera},
        {"light", EMaxObject::Light},   {"helper", EMaxObject::Helper}, {"bone", EMaxObject::Bone},
        {"spline", EMaxObject::Spline}, {"patch", EMaxObject::Patch},
    };

    // The target IDs the objects name, with where, checked when every node is read.
    typedef std::vector<std::pair<int, std::string>> Targets;

    // Runs for objects of each type, not just cameras and lights; where the keys are absent the
    // defaults stay. Targets are noted here and looked up once the nodes are all read.
    void ReadCameraAndLight(const json &j, const std::string &sWhere, SMaxObject &o, Targets &vTargets)
    {
        SMaxFloatTrack &sFov = o.sCamera.sFov;
        if (j.contains("fov"))
            sFov.fValue = Number(j["fov"], sWhere + "fov: ") * kDegrees;
        EachOf(j, "fovKeys", sWhere,
               [&](const json &k, const std::string &sAt)
               {
                   Array(k, sAt, 2);
                   const TimeValue t = Integer(k[0], sAt, INT32_MIN, INT32_MAX);
                   // Same rule as for transform keys, since SMaxFloatTrack::At uses the same
                   // search.
                   if (!sFov.vKeys.empty() && t <= sFov.vKeys.back().first)
                       Fail(sAt, "keys must be in ascending time");
                   sFov.vKeys.emplace_back(t, Number(k[1], sAt) * kDegrees);
               });
        // These times may come in any order and need not fall on keys, because Readable looks
        // through the whole list.
        EachOf(j, "fovUnreadable", sWhere,
               [&](const json &t, const std::string &sAt)
               { sFov.vUnreadable.push_back(Integer(t, sAt, INT32_MIN, INT32_MAX)); });
        if (j.contains("near"))
            o.sCamera.fNear = Number(j["near"], sWhere + "near: ");
        if (j.contains("far"))
            o.sCamera.fFar = Number(j["far"], sWhere + "far: ");
        if (j.contains("target"))
        {
            const int nTarget = Integer(j["target"], sWhere + "target: ", 0, INT32_MAX);
            // Both parts get the target without a look at the type; the session later reads the
            // one that fits the object's kind.
            o.sCamera.nTargetId = o.sLight.nTargetId = nTarget;
            // Its place is kept with it so that a missing target can still be reported where it
            // was named, as the target node may come later in the file.
            vTargets.emplace_back(nTarget, sWhere + "target: ");
        }
        if (j.contains("lightType"))
            o.sLight.nType = Integer(j["lightType"], sWhere + "lightType: ", 0, 4);
        if (j.contains("colour"))
            o.sLight.vColour = ReadPoint(j["colour"], sWhere + "colour: ");
        if (j.contains("decay"))
            o.sLight.nDecay = Integer(j["decay"], sWhere + "decay: ", 0, 2);
        if (j.contains("falloff"))
            o.sLight.fFalloff = Number(j["falloff"], sWhere + "falloff: ");
        if (j.contains("hotspot"))
            o.sLight.fHotspot = Number(j["hotspot"], sWhere + "hotspot: ");
        if (j.contains("intensity"))
            o.sLight.fIntensity = Number(j["intensity"], sWhere + "intensity: ");
    }

    void ReadObject(const json &j, const std::string &sWhere, SMaxObject &o, Targets &vTargets)
    {
        // One list covers all object types, so a key that belongs to another type passes this
        // check.
        CheckKeys(j, sWhere,
                  {"type",    "supported", "error",       "offset",  "vertices", "normals",       "colours",
                   "alphas",  "faces",     "mapChannels", "fov",     "fovKeys",  "fovUnreadable", "near",
                   "far",     "target",    "lightType",   "colour",  "decay",    "falloff",       "modifiers",
                   "hotspot", "intensity", "lines",       "vectors", "patches",  "steps",         "mapVertices"});
        if (!j.contains("type"))
            Fail(sWhere, "an object needs a \"type\"");
        const std::string sType = Text(j["type"], sWhere + "type: ");
        bool bKnown = false;
        for (const auto &k : kObjectKinds)
            if (sType == k.pszName)
            {
                o.eKind = k.eKind;
                bKnown = true;
            }
        if (!bKnown)
            Fail(sWhere + "type: ", "unknown object type \"" + sType + "\"");
        if (j.contains("supported"))
            o.bSupported = Bool(j["supported"], sWhere + "supported: ");
        if (j.contains("error"))
        {
            const json &e = j["error"];
            CheckKeys(e, sWhere + "error: ", {"code", "text"});
            // An error without a code counts as code 1, because 0 in nErrorCode means that there
            // is none.
            o.nErrorCode = e.contains("code") ? Integer(e["code"], sWhere + "error: code: ", 1, INT32_MAX) : 1;
            if (e.contains("text"))
                o.sErrorText = Text(e["text"], sWhere + "error: text: ");
        }
        if (j.contains("offset"))
        {
            SMaxTransform t;
            // The offset borrows the transform code: a single key is held at all times, so At(0)
            // returns exactly its matrix.
            t.vKeys.emplace_back();
            ReadPlacement(j["offset"], sWhere + "offset: ", t.vKeys[0], false);
            o.mOffset = t.At(0);
        }
        // Objects other than patches go through the mesh reader, since helpers and bones can have
        // a mesh to show. One without the mesh keys ends up with an empty mesh.
        if (o.eKind == EMaxObject::Patch)
            ReadPatchMesh(j, sWhere, o.sPatch);
        else
            ReadMesh(j, sWhere, o.sMesh);
        EachOf(j, "lines", sWhere,
               [&](const json &l, const std::string &sAt)
               {
                   const json &a = Array(l, sAt);
                   std::vector<Point3> v;
                   for (size_t i = 0; i < a.size(); ++i)
                       v.push_back(ReadPoint(a[i], sAt + std::to_string(i) + ": "));
                   o.vLines.push_back(v);
               });
        ReadCameraAndLight(j, sWhere, o, vTargets);
        EachOf(j, "modifiers", sWhere,
               [&](const json &m, const std::string &sAt) { o.vModifiers.push_back(ReadModifier(m, sAt)); });
    }

    // A bitmap: its size and either its pixels (16-bit red, green and blue, rows from the top) or the
    // pattern "gradient" (red across, green down, blue half).
    SMaxImage ReadImage(const json &j, const std::string &sWhere)
    {
        // Bitmaps of the stand-in stay small.
        const int kMaxSide = 4096;
        CheckKeys(j, sWhere, {"width", "height", "pixels", "pattern"});
        SMaxImage i;
        if (!j.contains("width") || !j.contains("height"))
            Fail(sWhere, "an image needs \"width\" and \"height\"");
        i.nWidth = Integer(j["width"], sWhere + "width: ", 1, kMaxSide);
        i.nHeight = Integer(j["height"], sWhere + "height: ", 1, kMaxSide);
        // At most 4096 * 4096 = 16777216 pixels, and at least 1.
        const size_t nPixels = size_t(i.nWidth) * size_t(i.nHeight);
        // Exactly one of the two must be there, as with a skin vertex.
        if (j.contains("pixels") == j.contains("pattern"))
            Fail(sWhere, "an image has either \"pixels\" or \"pattern\"");
        if (j.contains("pattern"))
        {
            if (Text(j["pattern"], sWhere + "pattern: ") != "gradient")
                Fail(sWhere + "pattern: ", "must be \"gradient\"");
            // Rows from the top with x running fastest, the order in which "pixels" is read too. A
            // width of 3 gives the reds 0, 32767 and 65535. The max keeps a side of 1 from
            // dividing by zero, and the largest product, 4095 * 65535, fits an int.
            for (int y = 0; y < i.nHeight; ++y)
                for (int x = 0; x < i.nWidth; ++x)
                    i.vPixels.push_back({{uint16_t(x * 65535 / std::max(i.nWidth - 1, 1)),
                                          uint16_t(y * 65535 / std::max(i.nHeight - 1, 1)), uint16_t(32768)}});
            return i;
        }
        // The count must match the size exactly. It cannot be 0, which Array would take as any
        // length.
        const json &a = Array(j["pixels"], sWhere + "pixels: ", nPixels);
        for (size_t k = 0; k < nPixels; ++k)
        {
            const std::string sAt = sWhere + "pixels " + std::to_string(k) + ": ";
            const json &p = Array(a[k], sAt, 3);
            i.vPixels.push_back({{uint16_t(Integer(p[0], sAt, 0, 65535)), uint16_t(Integer(p[1], sAt, 0, 65535)),
                                  uint16_t(Integer(p[2], sAt, 0, 65535))}});
        }
        return i;
    }

    SMaxMap ReadMap(const json &e, const std::string &sAt)
    {
        CheckKeys(e, sAt, {"slot", "file", "supported", "class", "enabled", "invert", "uv", "image"});
        SMaxMap s;
        if (e.contains("slot"))
            s.nSlot = Integer(e["slot"], sAt + "slot: ", -1, 99);
        if (e.contains("file"))
            s.sFile = Text(e["file"], sAt + "file: ");
        if (e.contains("supported"))
            s.bSupported = Bool(e["supported"], sAt + "supported: ");
        if (e.contains("class"))
        {
            const std::string sClass = Text(e["class"], sAt + "class: ");
            if (sClass != "bitmap" && sClass != "other")
                Fail(sAt + "class: ", "must be \"bitmap\" or \"other\"");
            // If "class" is missing the map stays a bitmap texture.
            s.bBitmap = sClass == "bitmap";
        }
        if (e.contains("enabled"))
            s.bEnabled = Bool(e["enabled"], sAt + "enabled: ");
        if (e.contains("invert"))
            s.bInvert = Bool(e["invert"], sAt + "invert: ");
        if (e.contains("uv"))
        {
            const json &u = e["uv"];
            const std::string sUV = sAt + "uv: ";
            // Each part may be given alone; the others keep no offset, a tiling of 1 and no turn.
            CheckKeys(u, sUV, {"offset", "tiling", "angle"});
            if (u.contains("offset"))
            {
                const json &a = Array(u["offset"], sUV + "offset: ", 2);
                s.sUVGen.fUOffset = Number(a[0], sUV + "offset: ");
                s.sUVGen.fVOffset = Number(a[1], sUV + "offset: ");
            }
            if (u.contains("tiling"))
            {
                const json &a = Array(u["tiling"], sUV + "tiling: ", 2);
                s.sUVGen.fUTiling = Number(a[0], sUV + "tiling: ");
                s.sUVGen.fVTiling = Number(a[1], sUV + "tiling: ");
            }
            if (u.contains("angle"))
                s.sUVGen.fWAngle = Number(u["angle"], sUV + "angle: ") * kDegrees;
        }
        // Without an image the optional stays empty, which marks a bitmap that cannot be loaded,
        // whatever "file" says.
        if (e.contains("image"))
            s.sImage = ReadImage(e["image"], sAt + "image: ");
        return s;
    }

    // vRoots: the root materials read so far, which a sub-material may name by index.
    SMaxMaterial ReadMaterial(const json &j, const std::string &sWhere, int nDepth,
                              const std::vector<SMaxMaterial> &vRoots)
    {
        // Sub-materials nest; a bound keeps a hostile file from exhausting the stack.
        const int kMaxDepth = 16;
        // A root material is at depth 0, so 16 levels of sub-materials are read and a 17th is
        // refused before anything of it is looked at.
        if (nDepth > kMaxDepth)
            Fail(sWhere, "sub-materials nest too deep");
        SMaxMaterial m;
        // A null is an empty slot just below the root; as a root material it falls through to
        // CheckKeys and is refused for not being an object.
        if (nDepth > 0 && j.is_null())
        {
            m.bEmptySlot = true;
            return m;
        }
        if (nDepth > 0 && j.is_number())
        {
            // The list holds the roots finished before this one, so material 2 may name 0 or 1 but
            // neither itself nor a later one. That rules out cycles. Within material 0 no index
            // passes.
            const int n = Integer(j, sWhere, 0, int(vRoots.size()) - 1);
            // Copies the whole material with its sub-materials and maps; nRoot is set afterwards
            // because the copy overwrites it.
            m = vRoots[size_t(n)];
            m.nRoot = n;
            return m;
        }
        CheckKeys(j, sWhere,
                  {"name", "multi", "subMaterials", "diffuse", "ambient", "specular", "opacity", "glossiness",
                   "specularLevel", "maps", "standard", "shading"});
        if (j.contains("name"))
            m.sName = Text(j["name"], sWhere + "name: ");
        if (j.contains("multi"))
            m.bMulti = Bool(j["multi"], sWhere + "multi: ");
        if (j.contains("standard"))
            m.bStandard = Bool(j["standard"], sWhere + "standard: ");
        if (j.contains("shading"))
            m.nShading = Integer(j["shading"], sWhere + "shading: ", 0, 255);
        EachOf(j, "subMaterials", sWhere,
               [&](const json &e, const std::string &sAt)
               { m.vSubMaterials.push_back(ReadMaterial(e, sAt, nDepth + 1, vRoots)); });
        // The pairs point at the optionals of m, so a colour that is absent stays empty and can be
        // told from black.
        for (const auto &c : {std::make_pair("diffuse", &m.vDiffuse), std::make_pair("ambient", &m.vAmbient),
                              std::make_pair("specular", &m.vSpecular)})
            if (j.contains(c.first))
                *c.second = ReadPoint(j[c.first], sWhere + c.first + ": ");
        for (const auto &f : {std::make_pair("opacity", &m.fOpacity), std::make_pair("glossiness", &m.fGlossiness),
                              std::make_pair("specularLevel", &m.fSpecularLevel)})
            if (j.contains(f.first))
                *f.second = Number(j[f.first], sWhere + f.first + ": ");
        EachOf(j, "maps", sWhere, [&](const json &e, const std::string &sAt) { m.vMaps.push_back(ReadMap(e, sAt)); });
        return m;
    }

    void ReadNode(const json &j, const std::string &sWhere, CMaxScene &sScene, Targets &vTargets)
    {
        CheckKeys(j, sWhere, {"id", "name", "parent", "material", "selected", "crash", "worldSpace", "keys", "object"});
        SMaxNode n;
        if (!j.contains("id"))
            Fail(sWhere, "a node needs an \"id\"");
        n.nId = Integer(j["id"], sWhere + "id: ", 0, INT32_MAX);
        if (j.contains("name"))
            n.sName = Text(j["name"], sWhere + "name: ");
        // A node at the top leaves the key out and keeps -1; unlike "material", the file may not
        // spell that out.
        if (j.contains("parent"))
            n.nParentId = Integer(j["parent"], sWhere + "parent: ", 0, INT32_MAX);
        // The upper limit is open here because AddNode compares the index with the scene's
        // materials.
        if (j.contains("material"))
            n.nMaterial = Integer(j["material"], sWhere + "material: ", -1, INT32_MAX);
        if (j.contains("selected"))
            n.bSelected = Bool(j["selected"], sWhere + "selected: ");
        if (j.contains("crash"))
            n.bCrash = Bool(j["crash"], sWhere + "crash: ");
        if (j.contains("worldSpace"))
            n.bWorldSpace = Bool(j["worldSpace"], sWhere + "worldSpace: ");
        // The keys stand directly in the node, so the node itself is passed and their place reads
        // "nodes 3: keys 0: ".
        n.sTransform = ReadKeys(j, sWhere);
        if (j.contains("object"))
            ReadObject(j["object"], sWhere + "object: ", n.sObject, vTargets);
        std::string sError;
        // AddNode checks for a repeated ID, an unknown parent and a material out of range; its
        // reason gets the node's place in front.
        if (!sScene.AddNode(n, &sError))
            Fail(sWhere, sError);
    }

    void ReadDocument(const json &j, CMaxScene &s)
    {
        CheckKeys(j, "",
                  {"file", "start", "end", "ticksPerFrame", "frameRate", "ambient", "render", "materials", "nodes"});
        if (j.contains("file"))
            s.sFileName = Text(j["file"], "file: ");
        if (j.contains("start"))
            s.tStart = Integer(j["start"], "start: ", INT32_MIN, INT32_MAX);
        if (j.contains("end"))
            s.tEnd = Integer(j["end"], "end: ", INT32_MIN, INT32_MAX);
        // Compared after both are read, so an end of -1 without a start fails too, against the
        // default start of 0.
        if (s.tEnd < s.tStart)
            Fail("end: ", "must not be before the start");
        if (j.contains("ticksPerFrame"))
            s.nTicksPerFrame = Integer(j["ticksPerFrame"], "ticksPerFrame: ", 1, 4800);
        // Uses the ticks per frame just read, which are at least 1, so the division is sound. In
        // 64 bits because the two times can be almost 2^32 apart. From 0 to 16000 at 160 ticks is
        // 100 frames.
        if ((int64_t(s.tEnd) - s.tStart) / s.nTicksPerFrame > kMaxFrames)
            Fail("end: ", "the animation must not be longer than " + std::to_string(kMaxFrames) + " frames");
        if (j.contains("frameRate"))
            s.nFrameRate = Integer(j["frameRate"], "frameRate: ", 1, 4800);
        if (j.contains("ambient"))
            s.vAmbient = ReadPoint(j["ambient"], "ambient: ");
        if (j.contains("render"))
        {
            const json &r = Array(j["render"], "render: ", 2);
            s.nRenderWidth = Integer(r[0], "render: ", 1, 65536);
            s.nRenderHeight = Integer(r[1], "render: ", 1, 65536);
        }
        // Materials come before nodes because AddNode checks a node's index against them. Each is
        // read in full before it is added, so while number 2 is read the list passed as roots
        // holds 0 and 1.
        EachOf(j, "materials", "",
               [&](const json &e, const std::string &sAt)
               { s.vMaterials.push_back(ReadMaterial(e, sAt, 0, s.vMaterials)); });
        Targets vTargets;
        EachOf(j, "nodes", "", [&](const json &e, const std::string &sAt) { ReadNode(e, sAt, s, vTargets); });
        // Left to the end because a camera may stand before its target in the file. Parents have
        // no such freedom: AddNode wants them first.
        for (const auto &t : vTargets)
            if (s.Find(t.first) < 0)
                Fail(t.second, "no node has the ID " + std::to_string(t.first));
    }
} // namespace

// The path also serves as the document's name, so faults in the content start with it just as
// reading faults do.
bool LoadMaxSceneFile(const std::string &sPath, CMaxScene &sScene, std::string &sError)
{
    std::string sText, sReason;
    if (!yolwin32::ReadWholeFile(sPath, kMaxSceneFileBytes, sText, sReason))
    {
        sError = sPath + ": " + sReason;
        return false;
    }
    return ReadMaxSceneText(sText, sPath, sScene, sError);
}

bool ReadMaxSceneText(const std::string &sText, const std::string &sName, CMaxScene &sScene, std::string &sError)
{
    json j;
    try
    {
        j = json::parse(sText);
    }
    catch (const json::exception &e)
    {
        sError = sName + ": not a JSON document: " + e.what();
        return false;
    }
    // Filled apart from the caller's scene, so a fault halfway through leaves that one whole.
    CMaxScene sNew;
    try
    {
        ReadDocument(j, sNew);
    }
    catch (const SFault &f)
    {
        sError = sName + ": " + f.sText;
        return false;
    }
    // Reached when the whole document has passed; it replaces the earlier content of the caller's
    // scene and does not add to it. sError is not touched on success.
    sScene = sNew;
    return true;
}
