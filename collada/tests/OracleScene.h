// A converted document's scene in world space, read two ways for comparison: the model file through the model
// reader and its scene queries at frame 0, as the viewer reads it (with its rules for a DirectX file); and the
// document through Debian's python3-collada (tests/oracle/collada_oracle.py), turned into the model's axes by the
// up-axis rules of the OpenGL coordinate system (Y up as it stands, Z up and X up turned so that Z or X is up), and
// for a DirectX model mirrored in z.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace oracle_test
{
    using Vec3 = std::array<double, 3>;
    using Vec2 = std::array<double, 2>;

    struct STriangle
    {
        std::array<Vec3, 3> aP;
        std::array<Vec3, 3> aN; // unit normals when bNormals
        bool bNormals = false;
        std::vector<std::array<Vec2, 3>> vUV; // one entry per texture coordinate set
    };

    struct SCamera
    {
        bool bPerspective = true;
        Vec3 vPos{}, vDir{}, vUp{}; // unit direction and up
        double fFov = -1.0;         // vertical, radians; negative when the document gives none to compare
        double fNear = -1.0, fFar = -1.0;
    };

    struct SLight
    {
        enum EType
        {
            POINT = 0,
            DIRECTIONAL = 1,
            SPOT = 2,
            AMBIENT = 3
        };
        int nType = POINT;
        Vec3 vPos{}, vDir{}, vColour{}; // unit direction
        double afAttenuation[3] = {1.0, 0.0, 0.0};
        double fFalloffAngle = 0.0; // radians
        double fFalloffExponent = 0.0;
    };

    // A polygon that lies in a plane and is not convex in it (reported by the document's reading only).
    struct SConcave
    {
        int nCorners = 0;
        double fArea = 0.0;
        std::vector<Vec3> vCorners; // in order
    };

    struct SScene
    {
        std::string sFailed; // why the reading failed; empty on success
        std::vector<STriangle> vTriangles;
        std::vector<SConcave> vConcave;
        std::vector<SCamera> vCameras;
        std::vector<SLight> vLights;
        bool bAmbient = false; // the model's ambient colour, or the document's last ambient light
        Vec3 vAmbient{};
        bool bNoNormals = false; // the document has a primitive without normals
        size_t nDegenerate = 0;  // the document's triangles with two corners at one place (not listed)
        bool bDecimalCommas = false;
        std::vector<std::string> vErrors; // what python-collada skipped
    };

    // The coordinate systems a document is converted for (the option cS).
    enum ECoordSystem : int
    {
        DIRECTX = 1,
        OPENGL = 2
    };
    const ECoordSystem kCoordSystems[] = {OPENGL, DIRECTX};
    // "OpenGL" or "DirectX".
    const char *SystemName(ECoordSystem eSystem);

    // Converts the document for the coordinate system and writes the model file with the settings the program
    // always uses (indexed, interleaved, with skins and animation), with bMatrices its nodes placed by matrices
    // (-ExportMatrices), as it writes a model also after an error; false when no model is written. sOutput: what
    // the conversion printed. The hub is left reset.
    bool ConvertToModel(const std::string &sDocument, const std::string &sModel, std::string &sOutput,
                        ECoordSystem eSystem = OPENGL, bool bMatrices = false);

    // Reads every document with one run of the oracle script: one scene per document, in order. A run that
    // fails gives scenes whose sFailed says why.
    std::vector<SScene> ReadDocuments(const std::vector<std::string> &vDocuments);

    // Reads a model file at a frame through the viewer's own reading (yol_test::CViewedModel): its places, skin
    // blending, rotations and camera ups; normals turned by the matrix that placed their corner. False with sFailed
    // set when it cannot.
    bool ReadModel(const std::string &sPath, SScene &sScene, float fFrame = 0.0f);

    // A model node where the viewer puts it at a frame.
    struct SNodePlace
    {
        std::string sName;
        bool bLightOrCamera = false; // placed with the quarter turn of the object it holds
        double aWorld[16] = {};      // the world matrix for row vectors (translation in 12 to 14)
    };

    // Reads the world matrix of every node of a model file at a frame, as ReadModel reads the scene (a DirectX
    // file's rotations conjugated as the viewer takes them), with the number of frames the model holds and each
    // camera's field of view. False with sFailed set when it cannot.
    bool ReadModelNodes(const std::string &sPath, float fFrame, std::vector<SNodePlace> &vNodes, uint32_t &nFrames,
                        std::vector<double> &vFov, std::string &sFailed);
    // The nodes as ReadModelNodes reads them at every whole frame of the model (one for a model without frames), the
    // model read once.
    bool ReadModelFrames(const std::string &sPath, std::vector<std::vector<SNodePlace>> &vFrames, std::string &sFailed);

    // The document's scene as a model of the coordinate system holds it: for DirectX every place, normal and
    // direction mirrored in z (the viewer draws such a model through a left-handed view, which mirrors it back),
    // each triangle's first two corners and each polygon's corners in the other turn, as the plug-ins keep them.
    SScene InSystem(const SScene &sDocument, ECoordSystem eSystem);

    // What to leave out of a comparison, each with the reason the caller documents.
    struct SCompare
    {
        bool bTriangles = true;
        bool bCameras = true;
        bool bLights = true;
    };

    // The differences between the document's reading and the model's, one line each (empty: the same scene).
    // Triangles: every model triangle at the place of a document triangle, with its winding, unit normals and
    // texture coordinates, and every document triangle at the place of a model triangle (repeats aside); a model
    // triangle at no document triangle's place is allowed only with three corners of one concave polygon, and the
    // triangles of each concave polygon turn as it does (about its Newell normal) and cover its area within 1 %.
    // Cameras and lights: each perspective camera and each light of the document matched by one of the model,
    // none left over. Places are compared within 1e-4 of the scene's size.
    std::vector<std::string> Differences(const SScene &sDocument, const SScene &sModel, const SCompare &sCompare = {});
} // namespace oracle_test
