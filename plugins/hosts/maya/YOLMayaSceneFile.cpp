// Scene files of the Maya stand-in, read with nlohmann-json.
#include "YOLMayaSceneFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "YOLHostLimits.h"
#include "YOLMayaApi.h"
#include "YOLWin32Crt.h"

using yolmaya::ENodeType;

namespace
{
    using json = nlohmann::json;

    // Larger files are refused before they are read.
    const size_t kMaxSceneFileBytes = size_t(256) << 20;
    // Multiplying by this turns degrees into radians: 90 * kDegrees is about 1.5708. Angles stand
    // in degrees in the document and are stored in radians, so an angle member read without this
    // scale would be about 57 times too large.
    const double kDegrees = 3.14159265358979323846 / 180.0;

    struct SUnitName
    {
        const char *pszName;
        double fFramesPerSecond;
    };
    // The rotate orders by name, in MEulerRotation's order.
    const char *const kRotateOrders[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};

    // ReadTime compares these names exactly, case included, and takes the rate beside the match.
    // Its fault message spells the names out by hand, so a new unit has to be added there as well.
    const SUnitName kUnits[] = {{"game", 15.0}, {"film", 24.0}, {"pal", 25.0},  {"ntsc", 30.0},
                                {"show", 48.0}, {"palf", 50.0}, {"ntscf", 60.0}};

    // The node members each type takes besides name, type, parent and intermediate.
    struct SMembers
    {
        // A mask, so one row can serve several node types and one type can match several rows. The
        // members of all matching rows add up.
        yolmaya::TypeMask nTypes;
        std::vector<const char *> vMembers;
    };
    // This table only decides which keys are accepted. A member added here must also be read by
    // the Read method of its type, or it would pass without effect; a member read there but absent
    // here makes ReadNode refuse the node.
    const SMembers kMembers[] = {
        {yolmaya::kTransformTypes, {"translate", "rotate", "scale", "keys", "rotateOrder", "rotateAxis"}},
        {yolmaya::TypeBit(ENodeType::Joint), {"jointOrient"}},
        {yolmaya::TypeBit(ENodeType::Camera),
         {"orthographic", "nearClip", "farClip", "horizontalFieldOfView", "aspectRatio"}},
        {yolmaya::kLightTypes, {"color"}},
        {yolmaya::kNonAmbientLightTypes, {"decayRate"}},
        {yolmaya::TypeBit(ENodeType::SpotLight), {"coneAngle"}},
        {yolmaya::TypeBit(ENodeType::Mesh), {"points", "polygons", "uvSets", "normals", "colors", "shadingGroup"}},
        {yolmaya::kLambertShaderTypes, {"color", "ambientColor", "transparency", "diffuse"}},
        {yolmaya::kReflectShaderTypes, {"specularColor"}},
        {yolmaya::TypeBit(ENodeType::Phong), {"cosPower"}},
        {yolmaya::TypeBit(ENodeType::FileTexture), {"fileTextureName"}},
        {yolmaya::TypeBit(ENodeType::SkinCluster), {"geometry", "influences", "weights"}},
    };

    // Tells whether a node of the type may carry the key. ReadNode asks this for every key of a
    // node, so a misspelt member is a fault instead of being silently ignored.
    bool TakesMember(ENodeType eType, const std::string &sKey)
    {
        if (sKey == "name" || sKey == "type" || sKey == "parent")
            return true;
        if (sKey == "intermediate")
            return yolmaya::IsOf(eType, yolmaya::kDagTypes);
        // The search goes on after a matching row that lacks the key, because a later row may
        // match the same type and hold it.
        for (const SMembers &m : kMembers)
            if (yolmaya::IsOf(eType, m.nTypes))
                for (const char *psz : m.vMembers)
                    if (sKey == psz)
                        return true;
        return false;
    }

    // Checks that an object holds only the known keys; the name of the first other key, else empty.
    std::string UnknownKey(const json &j, std::initializer_list<const char *> known)
    {
        // The default json object keeps its keys sorted, so with several unknown keys the one
        // reported is the first in sort order, not the first in the document.
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            bool bKnown = false;
            for (const char *psz : known)
                bKnown = bKnown || it.key() == psz;
            if (!bKnown)
                return it.key();
        }
        return std::string();
    }

    // Names still to be looked up once every node is read.
    struct SPending
    {
        // An index into the scene rather than a pointer or reference, since more nodes are added
        // between queuing this entry and resolving it.
        int nNode;
        // The "node 3: " prefix of the node that was being read, kept so that a fault found later
        // in ResolvePending still points at the right place in the document.
        std::string sWhere;
        // Empty when the mesh names no group; ResolvePending then leaves nShadingGroup as it was.
        std::string sShadingGroup;
        std::string sGeometry;
        // Kept in document order, because the numbers in each row of "weights" are matched to the
        // influences by position.
        std::vector<std::string> vInfluences;
    };

    // Reads one document into a scene; every method returns false with the fault in m_sFault.
    class CSceneReader
    {
    public:
        // Only references are held, so both targets must outlive the reader. They are changed
        // while reading goes on and may be left half filled after a fault; ReadMayaSceneText
        // therefore passes copies. Use one reader per document, as the pending list is never
        // cleared.
        CSceneReader(CMayaScene &sScene, std::map<std::string, std::string> &OptionVars)
            : m_sScene(sScene), m_OptionVars(OptionVars)
        {
        }

        // The fault, or empty.
        std::string Read(const json &j)
        {
            if (!j.is_object())
                return "the document must be an object";
            const std::string sUnknown = UnknownKey(j, {"nodes", "connections", "selection", "time", "optionVars"});
            if (!sUnknown.empty())
                return "unknown key \"" + sUnknown + "\"";
            // The order matters and && stops at the first fault. Nodes come first because the
            // other lookups need them, then ResolvePending once every name exists, then
            // connections and selection, which search the finished nodes. Each section may be
            // missing; ResolvePending then simply finds an empty list.
            const bool bOk = (!j.contains("nodes") || ReadNodes(j["nodes"])) && ResolvePending() &&
                             (!j.contains("connections") || ReadConnections(j["connections"])) &&
                             (!j.contains("selection") || ReadSelection(j["selection"])) &&
                             (!j.contains("time") || ReadTime(j["time"])) &&
                             (!j.contains("optionVars") || ReadOptionVars(j["optionVars"]));
            return bOk ? std::string() : m_sFault;
        }

    private:
        // Returns false so that a caller can report and leave in one statement. A later call
        // replaces the earlier text, which ReadMesh uses to put a fuller message in place of the
        // one from Vec3.
        bool Fail(const std::string &sFault)
        {
            m_sFault = sFault;
            return false;
        }

        // Whole numbers pass as well as fractions. The type test must come first, because
        // get<double>() throws on a string or an array, and nothing catches exceptions once
        // parsing is done.
        static bool Finite(const json &j) { return j.is_number() && std::isfinite(j.get<double>()); }

        // An array of nMin to nMax finite numbers.
        bool Numbers(const json &j, size_t nMin, size_t nMax, std::vector<double> &v) const
        {
            v.clear();
            // With nMin and nMax both 0 only an empty array passes, which is what ReadSkin needs
            // for a skin without influences. On a false return v may hold the numbers that came
            // before the bad one, so callers must not use it.
            if (!j.is_array() || j.size() < nMin || j.size() > nMax)
                return false;
            for (const json &e : j)
            {
                if (!Finite(e))
                    return false;
                v.push_back(e.get<double>());
            }
            return true;
        }

        // Reads into a local list first, so v keeps its old value unless all three numbers are
        // good. fScale is kDegrees for angles and 1 for everything else.
        bool Vec3(const json &j, const std::string &sWhere, const char *pszKey, TMayaVec3 &v, double fScale = 1.0)
        {
            std::vector<double> vIn;
            if (!Numbers(j, 3, 3, vIn))
                return Fail(sWhere + "\"" + pszKey + "\" must be an array of 3 numbers");
            for (size_t i = 0; i < 3; ++i)
                v[i] = vIn[i] * fScale;
            return true;
        }

        // N follows from the array passed in: a field of 3 takes exactly 3 numbers, a field of 4
        // takes 3 or 4.
        template<size_t N>
        bool Colour(const json &j, const std::string &sWhere, const char *pszKey, std::array<float, N> &v)
        {
            std::vector<double> vIn;
            if (!Numbers(j, 3, N, vIn))
                return Fail(sWhere + "\"" + pszKey + "\" must be an array of 3" + (N > 3 ? " or 4" : "") + " numbers");
            // Runs over the numbers given, not over N. With [1, 0, 0] for a field of 4, the fourth
            // component keeps the value it already had.
            for (size_t i = 0; i < vIn.size(); ++i)
                v[i] = float(vIn[i]);
            return true;
        }

        // On a fault f is left as it was, and callers skip the call when the key is missing, so
        // the defaults of the target structure survive.
        bool Number(const json &j, const std::string &sWhere, const char *pszKey, double &f, double fScale = 1.0)
        {
            if (!Finite(j))
                return Fail(sWhere + "\"" + pszKey + "\" must be a number");
            f = j.get<double>() * fScale;
            return true;
        }

        bool Text(const json &j, const std::string &sWhere, const char *pszKey, std::string &s)
        {
            if (!j.is_string())
                return Fail(sWhere + "\"" + pszKey + "\" must be a string");
            s = j.get<std::string>();
            return true;
        }

        bool ReadNodes(const json &jNodes)
        {
            if (!jNodes.is_array())
                return Fail("\"nodes\" must be an array");
            // Nodes are added in document order and counted from 0 in messages, so the first one
            // is reported as "node 0: ".
            for (size_t n = 0; n < jNodes.size(); ++n)
                if (!ReadNode(jNodes[n], "node " + std::to_string(n) + ": "))
                    return false;
            return true;
        }

        bool ReadParents(const json &j, const std::string &sWhere, std::vector<int> &vParents)
        {
            // A single value is wrapped into a list of one, so both forms share the loop below. A
            // value that is neither a string nor an array, such as null, is then refused there; an
            // empty array gives no parents.
            const std::vector<json> vNames = j.is_array() ? j.get<std::vector<json>>() : std::vector<json>{j};
            for (const json &jName : vNames)
            {
                if (!jName.is_string())
                    return Fail(sWhere + "\"parent\" must be the full path name of an earlier node, or a list of them");
                const std::string sParent = jName.get<std::string>();
                // Only nodes already added can be found, so parents must stand before their
                // children in the document. This is also why parents are resolved at once while
                // shading groups and influences wait for ResolvePending.
                const int nParent = m_sScene.Find(sParent);
                if (nParent < 0)
                    return Fail(sWhere + "no earlier node is named \"" + sParent + "\"");
                vParents.push_back(nParent);
            }
            return true;
        }

        // Checks the shape, type and keys of the node before adding it, then hands the type's own
        // members to the matching Read method. The node has to be in the scene first, as those
        // methods write straight into it.
        bool ReadNode(const json &j, const std::string &sWhere)
        {
            if (!j.is_object())
                return Fail(sWhere + "must be an object");
            if (!j.contains("name") || !j["name"].is_string() || !j.contains("type") || !j["type"].is_string())
                return Fail(sWhere + "\"name\" and \"type\" must be strings");
            const std::string sType = j["type"].get<std::string>();
            const ENodeType eType = yolmaya::NodeTypeOfName(sType.c_str());
            if (eType == ENodeType::Invalid)
                return Fail(sWhere + "unknown node type \"" + sType + "\"");
            // Done before AddNode so that the methods further down can look for a key without
            // asking whether it suits the type: a "coneAngle" reaching ReadLight has already been
            // allowed here.
            for (auto it = j.begin(); it != j.end(); ++it)
                if (!TakesMember(eType, it.key()))
                    return Fail(sWhere + "unknown key \"" + it.key() + "\" for a node of type " + sType);
            std::vector<int> vParents;
            if (j.contains("parent") && !ReadParents(j["parent"], sWhere, vParents))
                return false;
            std::string sError;
            // AddNode answers with the index of the new node, or a negative number with the reason
            // in sError. The prefix is put in front here because the scene does not know the place
            // in the document.
            const int nNode = m_sScene.AddNode(j["name"].get<std::string>(), eType, vParents, &sError);
            if (nNode < 0)
                return Fail(sWhere + sError);
            // This reference is used only until the method returns, and no further node is added
            // in that time.
            SMayaNode &s = m_sScene.Node(nNode);
            if (j.contains("intermediate"))
            {
                if (!j["intermediate"].is_boolean())
                    return Fail(sWhere + "\"intermediate\" must be true or false");
                s.bIntermediate = j["intermediate"].get<bool>();
            }
            // The groups of types are tested by mask before the switch, which deals with single
            // types. The first match returns, so a type in one of these masks never reaches its
            // own case below.
            if (yolmaya::IsOf(eType, yolmaya::kTransformTypes))
                return ReadTransform(j, sWhere, s.sTransform);
            if (yolmaya::IsOf(eType, yolmaya::kLightTypes))
                return ReadLight(j, sWhere, s.sLight);
            if (yolmaya::IsOf(eType, yolmaya::kLambertShaderTypes))
                return ReadShader(j, sWhere, s.sShader);
            switch (eType)
            {
                case ENodeType::Camera: return ReadCamera(j, sWhere, s.sCamera);
                case ENodeType::Mesh: return ReadMesh(j, sWhere, nNode);
                case ENodeType::SkinCluster: return ReadSkin(j, sWhere, nNode);
                case ENodeType::FileTexture:
                    return !j.contains("fileTextureName") ||
                           Text(j["fileTextureName"], sWhere, "fileTextureName", s.sFileTextureName);
                // Nothing more to read: keys that the type does not take were refused above.
                default: return true;
            }
        }

        bool ReadTransform(const json &j, const std::string &sWhere, SMayaTransform &s)
        {
            // Ties each key to its channel and scale so that the static values and the animation
            // keys are read from the same table. Only "rotate" is an angle; using one fScale for
            // both keeps the keys in the same unit as the static value.
            const struct
            {
                const char *pszKey;
                SMayaChannel &sChannel;
                double fScale;
            } aChannels[] = {
                {"translate", s.sTranslate, 1.0}, {"rotate", s.sRotate, kDegrees}, {"scale", s.sScale, 1.0}};
            for (const auto &c : aChannels)
                if (j.contains(c.pszKey) && !Vec3(j[c.pszKey], sWhere, c.pszKey, c.sChannel.vValue, c.fScale))
                    return false;
            if ((j.contains("rotateAxis") && !Vec3(j["rotateAxis"], sWhere, "rotateAxis", s.vRotateAxis, kDegrees)) ||
                (j.contains("jointOrient") && !Vec3(j["jointOrient"], sWhere, "jointOrient", s.vJointOrient, kDegrees)))
                return false;
            if (j.contains("rotateOrder"))
            {
                const json &jOrder = j["rotateOrder"];
                // A value that is not a string matches no entry, so it ends at the same fault as
                // an unknown name, and get<std::string>() is never called on it.
                const auto it = std::find_if(std::begin(kRotateOrders), std::end(kRotateOrders),
                                             [&](const char *psz)
                                             { return jOrder.is_string() && jOrder.get<std::string>() == psz; });
                if (it == std::end(kRotateOrders))
                    return Fail(sWhere + "\"rotateOrder\" must be one of xyz, yzx, zxy, xzy, yxz and zyx");
                // The position in the table is the stored value: "xyz" gives 0 and "xzy" gives 3.
                // Reordering kRotateOrders would change the meaning of every scene read.
                s.nRotateOrder = int(it - std::begin(kRotateOrders));
            }
            if (!j.contains("keys"))
                return true;
            const json &jKeys = j["keys"];
            if (!jKeys.is_object())
                return Fail(sWhere + "\"keys\" must be an object");
            const std::string sUnknown = UnknownKey(jKeys, {"translate", "rotate", "scale"});
            if (!sUnknown.empty())
                return Fail(sWhere + "unknown key \"" + sUnknown + "\" in \"keys\"");
            for (const auto &c : aChannels)
            {
                if (!jKeys.contains(c.pszKey))
                    continue;
                const json &jList = jKeys[c.pszKey];
                // Built before the loop because a list that is no array and a bad key inside it
                // share the message.
                const std::string sFault = sWhere + "keys of \"" + c.pszKey +
                                           "\" must be a list of [frame, x, y, z] in increasing frame order";
                if (!jList.is_array())
                    return Fail(sFault);
                for (const json &jKey : jList)
                {
                    std::vector<double> v;
                    // Frames must rise strictly, so a repeated frame is refused too: 1, 5, 5 fails
                    // at the third key. The empty test comes before back(), which must not be
                    // called on an empty list.
                    if (!Numbers(jKey, 4, 4, v) || (!c.sChannel.vKeys.empty() && v[0] <= c.sChannel.vKeys.back().first))
                        return Fail(sFault);
                    // The frame v[0] is stored unscaled and only the three values are converted. A
                    // rotate key [10, 0, 90, 0] becomes frame 10 with about (0, 1.5708, 0).
                    c.sChannel.vKeys.emplace_back(v[0], TMayaVec3{v[1] * c.fScale, v[2] * c.fScale, v[3] * c.fScale});
                }
            }
            return true;
        }

        bool ReadCamera(const json &j, const std::string &sWhere, SMayaCamera &s)
        {
            if (j.contains("orthographic"))
            {
                if (!j["orthographic"].is_boolean())
                    return Fail(sWhere + "\"orthographic\" must be true or false");
                s.bOrthographic = j["orthographic"].get<bool>();
            }
            // Binds each key to its field. Only the field of view is an angle and is converted; a
            // key that is missing leaves its field at the value the new node started with.
            const struct
            {
                const char *pszKey;
                double &f;
                double fScale;
            } aValues[] = {{"nearClip", s.fNearClip, 1.0},
                           {"farClip", s.fFarClip, 1.0},
                           {"horizontalFieldOfView", s.fHorizontalFieldOfView, kDegrees},
                           {"aspectRatio", s.fAspectRatio, 1.0}};
            for (const auto &v : aValues)
                if (j.contains(v.pszKey) && !Number(j[v.pszKey], sWhere, v.pszKey, v.f, v.fScale))
                    return false;
            return true;
        }

        bool ReadLight(const json &j, const std::string &sWhere, SMayaLight &s)
        {
            if (j.contains("color") && !Colour(j["color"], sWhere, "color", s.vColour))
                return false;
            if (j.contains("decayRate"))
            {
                const json &jRate = j["decayRate"];
                // Only whole numbers count, so 2.0 is refused. The range is tested as long long
                // before the value is narrowed to int; otherwise a huge number could wrap into 0
                // to 3 and pass.
                if (!jRate.is_number_integer() || jRate.get<long long>() < 0 || jRate.get<long long>() > 3)
                    return Fail(sWhere + "\"decayRate\" must be 0, 1, 2 or 3");
                s.nDecayRate = jRate.get<int>();
            }
            return !j.contains("coneAngle") || Number(j["coneAngle"], sWhere, "coneAngle", s.fConeAngle, kDegrees);
        }

        bool ReadShader(const json &j, const std::string &sWhere, SMayaShader &s)
        {
            // Number writes a double, so the two values go through locals and are narrowed to
            // float afterwards. They start from the current fields, so a missing key writes the
            // old value back.
            double fDiffuse = s.fDiffuseCoeff, fCosPower = s.fCosPower;
            // Each part is true when its key is missing and otherwise reads it. The chain stops at
            // the first fault, so m_sFault names the first bad member in this order.
            const bool bOk =
                (!j.contains("color") || Colour(j["color"], sWhere, "color", s.vColour)) &&
                (!j.contains("ambientColor") || Colour(j["ambientColor"], sWhere, "ambientColor", s.vAmbientColour)) &&
                (!j.contains("transparency") || Colour(j["transparency"], sWhere, "transparency", s.vTransparency)) &&
                (!j.contains("specularColor") ||
                 Colour(j["specularColor"], sWhere, "specularColor", s.vSpecularColour)) &&
                (!j.contains("diffuse") || Number(j["diffuse"], sWhere, "diffuse", fDiffuse)) &&
                (!j.contains("cosPower") || Number(j["cosPower"], sWhere, "cosPower", fCosPower));
            s.fDiffuseCoeff = float(fDiffuse);
            s.fCosPower = float(fCosPower);
            return bOk;
        }

        // A list of per-face-vertex values: none, or one per face vertex.
        template<size_t N>
        bool FaceVertexValues(const json &j, const std::string &sWhere, const char *pszKey, size_t nMin,
                              size_t nFaceVertices, std::vector<std::array<float, N>> &v)
        {
            // The message follows the template: normals ask for "3", while colours, with nMin 3
            // and N 4, ask for "3 or 4" numbers.
            const std::string sFault = sWhere + "\"" + pszKey + "\" must be empty or hold one array of " +
                                       std::to_string(nMin) + (nMin < N ? " or " + std::to_string(N) : "") +
                                       " numbers per face vertex";
            // An empty list passes whatever the mesh holds; any other length must equal the face
            // vertex count exactly.
            if (!j.is_array() || (!j.empty() && j.size() != nFaceVertices))
                return Fail(sFault);
            for (const json &e : j)
            {
                std::vector<double> vIn;
                if (!Numbers(e, nMin, N, vIn))
                    return Fail(sFault);
                std::array<float, N> a;
                // Components that are not given become 1. For colours, [0.2, 0.4, 0.6] is stored
                // as (0.2, 0.4, 0.6, 1).
                a.fill(1.0f);
                for (size_t i = 0; i < vIn.size(); ++i)
                    a[i] = float(vIn[i]);
                v.push_back(a);
            }
            return true;
        }

        // The sections build on each other: polygons are checked against the points, and UVs,
        // normals and colours against the face vertices of the polygons. The order of the blocks
        // must stay, whatever the order of keys in the document.
        bool ReadMesh(const json &j, const std::string &sWhere, int nNode)
        {
            SMayaMesh &m = m_sScene.Node(nNode).sMesh;
            if (j.contains("points"))
            {
                if (!j["points"].is_array())
                    return Fail(sWhere + "\"points\" must be a list of [x, y, z]");
                for (const json &jPoint : j["points"])
                {
                    TMayaVec3 v;
                    // Vec3 has already set a message about one array of 3 numbers; the Fail below
                    // replaces it with one that describes the whole list.
                    if (!Vec3(jPoint, sWhere, "points", v))
                        return Fail(sWhere + "\"points\" must be a list of [x, y, z]");
                    m.vPoints.push_back(v);
                }
            }
            if (j.contains("polygons"))
            {
                const std::string sFault = sWhere + "\"polygons\" must be a list of polygons of at least 3 points";
                if (!j["polygons"].is_array())
                    return Fail(sFault);
                for (const json &jPolygon : j["polygons"])
                {
                    if (!jPolygon.is_array() || jPolygon.size() < 3)
                        return Fail(sFault);
                    std::vector<int> v;
                    for (const json &e : jPolygon)
                    {
                        if (!e.is_number_integer() || e.get<long long>() < 0)
                            return Fail(sWhere + "\"polygons\": a point number must be an integer of 0 or more");
                        // Compared as long long, before the narrowing to int below. With 4 points
                        // the valid numbers are 0 to 3, and a mesh without "points" cannot have
                        // polygons at all.
                        if (e.get<long long>() >= (long long)(m.vPoints.size()))
                            return Fail(sWhere + "\"polygons\": point " + std::to_string(e.get<long long>()) +
                                        " is not in \"points\", which holds " + std::to_string(m.vPoints.size()));
                        v.push_back(e.get<int>());
                    }
                    m.AddPolygon(v);
                }
            }
            // Taken only after the last AddPolygon, as it is the length that every per-face-vertex
            // list below is measured against.
            const size_t nFaceVertices = m.vFaceVertices.size();
            if (j.contains("uvSets"))
            {
                const std::string sFault =
                    sWhere + "\"uvSets\" must be a list of {\"name\", \"uvs\"} with " + "different names";
                if (!j["uvSets"].is_array())
                    return Fail(sFault);
                std::set<std::string> names;
                for (const json &jSet : j["uvSets"])
                {
                    // The object test must come first, since the key lookups after it need an
                    // object. insert() reports false in second when the name is already in the
                    // set, which is how duplicate names are caught.
                    if (!jSet.is_object() || !UnknownKey(jSet, {"name", "uvs"}).empty() || !jSet.contains("name") ||
                        !jSet["name"].is_string() || !names.insert(jSet["name"].get<std::string>()).second)
                        return Fail(sFault);
                    SMayaUVSet s;
                    s.sName = jSet["name"].get<std::string>();
                    // A set may have a name and no "uvs"; it is still added, with an empty list.
                    if (jSet.contains("uvs") &&
                        !FaceVertexValues<2>(jSet["uvs"], sWhere, "uvs", 2, nFaceVertices, s.vUVs))
                        return false;
                    m.vUVSets.push_back(s);
                }
            }
            if (j.contains("normals"))
            {
                // Set whenever the key is present, even with an empty list, so that "normals": []
                // can be told apart from a mesh that says nothing about normals.
                m.bNormalsGiven = true;
                if (!FaceVertexValues<3>(j["normals"], sWhere, "normals", 3, nFaceVertices, m.vNormals))
                    return false;
            }
            if (j.contains("colors"))
            {
                // null: a face vertex without a colour.
                json jColours = j["colors"];
                // The array test sits in the loop condition, so any other type skips the loop and
                // is refused by FaceVertexValues below.
                for (size_t i = 0; jColours.is_array() && i < jColours.size(); ++i)
                    if (jColours[i].is_null())
                    {
                        // The first null creates one flag per colour, all false; for later nulls
                        // the size is already right and nothing changes. Without any null the list
                        // stays empty. For [[1, 0, 0], null, [0, 0, 1]] the flags end as false,
                        // true, false.
                        m.vUncoloured.resize(jColours.size(), false);
                        m.vUncoloured[i] = true;
                        // A black placeholder lets the entry pass the number check and keeps the
                        // list at one colour per face vertex. Only the flag tells it from a real
                        // black.
                        jColours[i] = json::array({0, 0, 0});
                    }
                if (!FaceVertexValues<4>(jColours, sWhere, "colors", 3, nFaceVertices, m.vColours))
                    return false;
            }
            // The group is looked up later, because its node may follow the mesh. A mesh without a
            // group is queued as well and does no harm there.
            SPending s{nNode, sWhere, "", "", {}};
            if (j.contains("shadingGroup") && !Text(j["shadingGroup"], sWhere, "shadingGroup", s.sShadingGroup))
                return false;
            m_vPending.push_back(s);
            return true;
        }

        // Stores the weight rows at once but only queues the names, since the mesh and the
        // influences may stand later in the document.
        bool ReadSkin(const json &j, const std::string &sWhere, int nNode)
        {
            SPending s{nNode, sWhere, "", "", {}};
            if (j.contains("geometry") && !Text(j["geometry"], sWhere, "geometry", s.sGeometry))
                return false;
            if (j.contains("influences"))
            {
                if (!j["influences"].is_array())
                    return Fail(sWhere + "\"influences\" must be a list of full path names");
                for (const json &e : j["influences"])
                {
                    if (!e.is_string())
                        return Fail(sWhere + "\"influences\" must be a list of full path names");
                    s.vInfluences.push_back(e.get<std::string>());
                }
            }
            if (j.contains("weights"))
            {
                SMayaSkin &sSkin = m_sScene.Node(nNode).sSkin;
                const std::string sFault =
                    sWhere + "\"weights\" must hold, for each mesh vertex, one number per influence";
                if (!j["weights"].is_array())
                    return Fail(sFault);
                for (const json &e : j["weights"])
                {
                    std::vector<double> v;
                    // Influences must be read before this point, as their count fixes the length
                    // of each row. With two influences [0.25, 0.75] passes and [1] is refused.
                    if (!Numbers(e, s.vInfluences.size(), s.vInfluences.size(), v))
                        return Fail(sFault);
                    sSkin.vWeights.push_back(v);
                }
            }
            m_vPending.push_back(s);
            return true;
        }

        // Shading groups, skinned meshes and influences, which may come later in the file.
        bool ResolvePending()
        {
            for (const SPending &s : m_vPending)
            {
                SMayaNode &sNode = m_sScene.Node(s.nNode);
                if (!s.sShadingGroup.empty())
                {
                    // FindNamed looks up a plain node name here, whereas "geometry" below is given
                    // as a full path and goes through Find. The index is tested before it is used
                    // to fetch the node.
                    const int n = m_sScene.FindNamed(s.sShadingGroup);
                    if (n < 0 || m_sScene.Node(n).eType != ENodeType::ShadingEngine)
                        return Fail(s.sWhere + "no shadingEngine node is named \"" + s.sShadingGroup + "\"");
                    sNode.sMesh.nShadingGroup = n;
                }
                // Queued meshes are finished here; the rest concerns skins only.
                if (sNode.eType != ENodeType::SkinCluster)
                    continue;
                SMayaSkin &sSkin = sNode.sSkin;
                if (!s.sGeometry.empty())
                {
                    sSkin.nGeometry = m_sScene.Find(s.sGeometry);
                    if (sSkin.nGeometry < 0 || m_sScene.Node(sSkin.nGeometry).eType != ENodeType::Mesh)
                        return Fail(s.sWhere + "\"geometry\" must be the full path name of a mesh");
                }
                for (const std::string &sInfluence : s.vInfluences)
                {
                    std::vector<int> vPath;
                    // The result is a path of node indices rather than a single index, so the skin
                    // keeps the exact path by which the influence was named.
                    if (!m_sScene.FindPath(sInfluence, vPath))
                        return Fail(s.sWhere + "no node is named \"" + sInfluence + "\"");
                    sSkin.vInfluences.push_back(vPath);
                }
                // Without a geometry the skin is expected to have no weight rows at all, so any
                // row is then a fault.
                const size_t nVertices =
                    sSkin.nGeometry >= 0 ? m_sScene.Node(sSkin.nGeometry).sMesh.vPoints.size() : size_t(0);
                // ReadSkin checked the length of each row; the number of rows can be checked only
                // now that the mesh is known. A mesh of 8 points needs 8 rows.
                if (sSkin.vWeights.size() != nVertices)
                    return Fail(s.sWhere + "\"weights\" must hold, for each mesh vertex, one number per influence");
            }
            return true;
        }

        // "node.attribute", the node a full path name or the name of a node outside the DAG.
        bool Plug(const json &j, int &nNode, std::string &sAttribute)
        {
            if (!j.is_string())
                return false;
            const std::string s = j.get<std::string>();
            // Splits at the last dot, so everything before it belongs to the node: "a.b.color"
            // means attribute "color" of node "a.b".
            const size_t nDot = s.rfind('.');
            if (nDot == std::string::npos)
                return false;
            const std::string sNode = s.substr(0, nDot);
            sAttribute = s.substr(nDot + 1);
            // A leading '|' marks a full path; anything else is looked up by plain name.
            nNode = !sNode.empty() && sNode[0] == '|' ? m_sScene.Find(sNode) : m_sScene.FindNamed(sNode);
            // The index is tested first because Node() is called with it straight after. An
            // attribute that the node's type does not have makes the whole plug invalid.
            return nNode >= 0 && yolmaya::HasAttribute(m_sScene.Node(nNode).eType, sAttribute);
        }

        bool ReadConnections(const json &jConnections)
        {
            if (!jConnections.is_array())
                return Fail("\"connections\" must be an array");
            for (size_t n = 0; n < jConnections.size(); ++n)
            {
                const json &j = jConnections[n];
                const std::string sWhere = "connection " + std::to_string(n) + ": ";
                SMayaConnection c;
                // The size is tested before j[0] and j[1] are used, and each Plug call fills its
                // half of the connection.
                if (!j.is_array() || j.size() != 2 || !Plug(j[0], c.nSource, c.sSourceAttribute) ||
                    !Plug(j[1], c.nDestination, c.sDestinationAttribute))
                    return Fail(sWhere + "must be [\"node.attribute\", \"node.attribute\"] of existing attributes");
                // A destination attribute takes one input at most, while a source may feed many.
                // The list also holds connections the scene had before this document, so those
                // count as well.
                for (const SMayaConnection &e : m_sScene.Connections())
                    if (e.nDestination == c.nDestination && e.sDestinationAttribute == c.sDestinationAttribute)
                        return Fail(sWhere + j[1].get<std::string>() + " has an input already");
                m_sScene.Connections().push_back(c);
            }
            return true;
        }

        bool ReadSelection(const json &jSelection)
        {
            const std::string sFault = "\"selection\" must be a list of full path names of nodes";
            if (!jSelection.is_array())
                return Fail(sFault);
            for (const json &j : jSelection)
            {
                std::vector<int> vPath;
                // FindPath runs only for strings. The paths are added behind whatever the
                // selection already holds, in document order.
                if (!j.is_string() || !m_sScene.FindPath(j.get<std::string>(), vPath))
                    return Fail(sFault);
                m_sScene.Selection().push_back(vPath);
            }
            return true;
        }

        bool ReadTime(const json &j)
        {
            if (!j.is_object())
                return Fail("\"time\" must be an object");
            const std::string sUnknown = UnknownKey(j, {"unit", "min", "max", "start", "end", "current"});
            if (!sUnknown.empty())
                return Fail("unknown key \"" + sUnknown + "\" in \"time\"");
            SMayaTime &t = m_sScene.Time();
            if (j.contains("unit"))
            {
                // Stays null when the unit is unknown or not a string, which gives the fault
                // below. Without "unit" the scene keeps its frame rate.
                const SUnitName *pUnit = nullptr;
                for (const SUnitName &u : kUnits)
                    if (j["unit"].is_string() && j["unit"].get<std::string>() == u.pszName)
                        pUnit = &u;
                if (!pUnit)
                    return Fail("\"unit\" of \"time\" must be game, film, pal, ntsc, show, palf or ntscf");
                t.fFramesPerSecond = pUnit->fFramesPerSecond;
            }
            const std::string sWhere = "time: ";
            if ((j.contains("min") && !Number(j["min"], sWhere, "min", t.fPlaybackMin)) ||
                (j.contains("max") && !Number(j["max"], sWhere, "max", t.fPlaybackMax)))
                return false;
            // The animation range and the current time follow the playback range unless given, so
            // this must stand between reading min and max and reading the others. With only min 10
            // and max 20, the animation runs from 10 to 20 and the current time is 10.
            t.fAnimationStart = t.fCurrent = t.fPlaybackMin;
            t.fAnimationEnd = t.fPlaybackMax;
            // Each negated part is true only when its key is present and bad; a missing key keeps
            // the default set just above.
            if (!(!j.contains("start") || Number(j["start"], sWhere, "start", t.fAnimationStart)) ||
                !(!j.contains("end") || Number(j["end"], sWhere, "end", t.fAnimationEnd)) ||
                !(!j.contains("current") || Number(j["current"], sWhere, "current", t.fCurrent)))
                return false;
            // Checked last, when both ranges have their final values. The animation range needs
            // its own check because start and end may reach beyond min and max.
            return RangeWithinCap("playback", t.fPlaybackMin, t.fPlaybackMax) &&
                   RangeWithinCap("animation", t.fAnimationStart, t.fAnimationEnd);
        }

        // A range of at most yolhost::kMaxSceneFrames frames.
        bool RangeWithinCap(const char *pszRange, double fFirst, double fLast)
        {
            // Both ends count, hence the 1: frames 1 to 24 are 24 frames. A range of exactly the
            // cap is still accepted.
            if (!(fLast - fFirst + 1.0 > double(yolhost::kMaxSceneFrames)))
                return true;
            char ac[160];
            // The %.15g form prints whole frames without a fraction, so 1.0 appears as 1, and
            // snprintf cuts the text at the buffer size.
            snprintf(ac, sizeof(ac), "time: the %s range %.15g to %.15g is longer than %lld frames", pszRange, fFirst,
                     fLast, static_cast<long long>(yolhost::kMaxSceneFrames));
            return Fail(ac);
        }

        bool ReadOptionVars(const json &jVars)
        {
            if (!jVars.is_object())
                return Fail("\"optionVars\" must be an object");
            for (auto it = jVars.begin(); it != jVars.end(); ++it)
            {
                if (!it.value().is_string())
                    return Fail("option variable \"" + it.key() + "\" must have a string value");
                // A variable that already exists is overwritten; those the document does not
                // mention stay as they were.
                m_OptionVars[it.key()] = it.value().get<std::string>();
            }
            return true;
        }

        CMayaScene &m_sScene;
        std::map<std::string, std::string> &m_OptionVars;
        // Filled by ReadMesh and ReadSkin in node order and worked through once by ResolvePending.
        std::vector<SPending> m_vPending;
        // Meaningful only after a method has returned false.
        std::string m_sFault;
    };
} // namespace

// Reads the file and passes its text on; sPath goes along so that faults in the content name the
// file too. When the file cannot be read, the scene and the option variables are left untouched.
bool LoadMayaSceneFile(const std::string &sPath, CMayaScene &sScene, std::map<std::string, std::string> &OptionVars,
                       std::string &sError)
{
    std::string sText, sReason;
    if (!yolwin32::ReadWholeFile(sPath, kMaxSceneFileBytes, sText, sReason))
    {
        sError = sPath + ": " + sReason;
        return false;
    }
    return ReadMayaSceneText(sText, sPath, sScene, OptionVars, sError);
}

// Works on text alone; sPath is used only as the prefix of error messages, so no file of that name
// has to exist. sError is written only when the result is false.
bool ReadMayaSceneText(const std::string &sText, const std::string &sPath, CMayaScene &sScene,
                       std::map<std::string, std::string> &OptionVars, std::string &sError)
{
    json j;
    try
    {
        // parse() throws on bad syntax, and only this call is guarded. The reader therefore has to
        // check each value's type before it calls get().
        j = json::parse(sText);
    }
    catch (const json::exception &e)
    {
        sError = sPath + ": not a JSON document: " + e.what();
        return false;
    }

    // Read into copies, so that a fault changes nothing.
    CMayaScene sNewScene = sScene;
    // The copies start from the current contents, so a document adds to the scene and the
    // variables instead of replacing them.
    std::map<std::string, std::string> NewVars = OptionVars;
    const std::string sFault = CSceneReader(sNewScene, NewVars).Read(j);
    if (!sFault.empty())
    {
        sError = sPath + ": " + sFault;
        return false;
    }
    // Reached only when the whole document was read without a fault, so the caller sees either all
    // of it or nothing.
    sScene = sNewScene;
    OptionVars = NewVars;
    return true;
}
