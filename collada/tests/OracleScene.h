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

    // Reads a model file at a frame, as the viewer shows it: skinned corners blended through their bones'
    // matrices now against frame 0; in a DirectX file (the coordinate system of its export options) every rotation
    // conjugated and each camera's up negated, as the viewer takes them. False with sFailed set when it cannot.
    bool ReadModel(const std::string &sPath, SScene &sScene, float fFrame = 0.0f);

    // The document's scene as a model of the coordinate system holds it: for DirectX every place, normal and
    // direction mirrored in z (the viewer draws such a model through a left-handed view, which mirrors it back),
    // each triangle's corners in their order.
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
