// Writes the viewer's ten built-in model files with the tools library's writer, and a C++ source that holds
// their bytes and registers them in the in-memory file table before main.
//
// Usage: GenerateBuiltInModels <output folder>. Writes <folder>/<name> for each model and
// <folder>/BuiltInModels.cpp; exits 1 with a message on standard error when anything fails.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BuiltInShapes.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTOutputFile.h"
#include "YOLTVertex.h"
#include "YOLTSignals.h"

namespace
{
    const float kPi = 3.14159265f;

    // Interleaved vertex layouts: position and normal (gizmos); with tangent, binormal and one set of
    // texture coordinates (menu objects).
    const uint32_t kGizmoStride = 24;
    // Fourteen floats: position, normal, tangent and binormal with three each, then two texture
    // coordinates. The offsets below and the literal 12 for the normal must change together with
    // the strides.
    const uint32_t kObjectStride = 56;
    const uint32_t kTangentOffset = 24, kBinormalOffset = 36, kUVOffset = 48;
    // Corner frames further apart than this cosine split a vertex.
    const float kTangentSplit = 0.0f;

    struct SMeshNode
    {
        const char *pszName;
        CShape shape;
    };

    // The strings are held as plain pointers, so they have to outlive the record; the table in
    // Models uses literals.
    struct SBuiltIn
    {
        const char *pszFile;
        std::vector<SMeshNode> vMeshes;
        bool bTangentSpace;
        const char *pszTexture; // a texture list entry, or null
        bool bCamera;           // a camera above the object, looking down
    };

    // Ends the program, so callers need no return or clean-up after it; memory still held at that
    // point goes with the process.
    void Fail(const std::string &sMessage)
    {
        fprintf(stderr, "GenerateBuiltInModels: %s\n", sMessage.c_str());
        exit(1);
    }

    // In interleaved data a channel holds a byte offset within the vertex instead of a pointer to
    // data of its own.
    void SetChannel(CMEKData &c, uint32_t nComponents, uint32_t nOffset, uint32_t nStride)
    {
        c.eDataType = EYOLTDataTypeFloat;
        c.nComponents = nComponents;
        c.nByteStride = nStride;
        YOLTModelMEKSetDataOffset(c, nOffset);
    }

    void PutFloats(unsigned char *p, const float *pf, int n)
    {
        memcpy(p, pf, size_t(n) * sizeof(float));
    }

    // The mesh record of a shape: an indexed triangle list over interleaved float vertices.
    void FillMesh(SMEKMesh &m, const CShape &shape, bool bTangentSpace, const char *pszName)
    {
        const uint32_t nStride = bTangentSpace ? kObjectStride : kGizmoStride;
        const std::vector<SShapeVertex> &vVertices = shape.Vertices();
        // A copy, because the tangent step takes a writable index array while the shape hands out
        // a constant one.
        std::vector<uint16_t> vIndices = shape.Indices();
        // Zeroed memory leaves the tangent and binormal bytes defined before the tangent step
        // reads the block. The shape must have vertices, since an allocation of size zero may
        // return null and would end in the failure below.
        unsigned char *pBlock = static_cast<unsigned char *>(calloc(vVertices.size(), nStride));
        if (!pBlock)
            Fail("out of memory");
        for (size_t i = 0; i < vVertices.size(); ++i)
        {
            unsigned char *p = pBlock + i * nStride;
            PutFloats(p, vVertices[i].vPosition.ptr(), 3);
            PutFloats(p + 12, vVertices[i].vNormal.ptr(), 3);
            if (bTangentSpace)
                PutFloats(p + kUVOffset, vVertices[i].afUV, 2);
        }
        int nVertices = int(vVertices.size());
        if (bTangentSpace)
        {
            unsigned char *pOut = nullptr;
            // The vertex count goes in by address because splitting vertices can raise it. The
            // result arrives in a block of its own, which replaces the input.
            const int nResult = YOLTVertexGenerateTangentSpace(
                &nVertices, &pOut, vIndices.data(), int(vVertices.size()), pBlock, int(nStride), 0, EYOLTDataTypeFloat,
                12, EYOLTDataTypeFloat, int(kUVOffset), EYOLTDataTypeFloat, int(kTangentOffset), EYOLTDataTypeFloat,
                int(kBinormalOffset), EYOLTDataTypeFloat, int(vIndices.size() / 3), kTangentSplit);
            free(pBlock);
            pBlock = pOut;
            if (nResult != 0)
            {
                // On failure the output may still be null, which free accepts.
                free(pOut);
                Fail(std::string("tangent space failed for ") + pszName);
            }
        }
        // The count comes from the variable that the tangent step updates, not from the shape,
        // whose count may be smaller by then.
        m.nVertices = uint32_t(nVertices);
        m.nFaces = uint32_t(vIndices.size() / 3);
        m.pInterleavedData = pBlock;
        SetChannel(m.sPosition, 3, 0, nStride);
        SetChannel(m.sNormal, 3, 12, nStride);
        if (bTangentSpace)
        {
            SetChannel(m.sTangent, 3, kTangentOffset, nStride);
            SetChannel(m.sBinormal, 3, kBinormalOffset, nStride);
            m.nUVWSets = 1;
            if (!SafeAlloc(m.psTexCoords, 1))
                Fail("out of memory");
            SetChannel(m.psTexCoords[0], 2, kUVOffset, nStride);
        }
        m.sFaceIndices.eDataType = EYOLTDataTypeUnsignedShort;
        m.sFaceIndices.nComponents = 1;
        m.sFaceIndices.nByteStride = 2;
        // The model needs indices on the heap that outlive the local vector; they are 16 bits
        // wide, hence two bytes each. As with the vertices, the shape must not be empty.
        m.sFaceIndices.pData = static_cast<unsigned char *>(malloc(vIndices.size() * 2));
        if (!m.sFaceIndices.pData)
            Fail("out of memory");
        memcpy(m.sFaceIndices.pData, vIndices.data(), vIndices.size() * 2);
    }

    // A node with single keys: at the position, not turned, not scaled.
    void FillNode(SMEKNode &n, const char *pszName, int32_t nObject, const YOLTVec3 &vPosition)
    {
        // The rotation is the identity quaternion with w last. The first three scale values are
        // the factors; the other four stay zero.
        const float afRotation[4] = {0, 0, 0, 1}, afScale[7] = {1, 1, 1, 0, 0, 0, 0};
        n.pszNodeName = strdup(pszName);
        n.nObject = nObject;
        // An index of -1 means that there is no material and no parent.
        n.nMaterial = -1;
        n.nParent = -1;
        if (!n.pszNodeName || !SafeAlloc(n.pfPositionKeys, 3) || !SafeAlloc(n.pfRotationKeys, 4) ||
            !SafeAlloc(n.pfScaleKeys, 7))
            Fail("out of memory");
        memcpy(n.pfPositionKeys, vPosition.ptr(), 3 * sizeof(float));
        memcpy(n.pfRotationKeys, afRotation, sizeof(afRotation));
        memcpy(n.pfScaleKeys, afScale, sizeof(afScale));
    }

    // The options block: OpenGL coordinate system, floats, indexed interleaved triangle lists.
    std::string OptionsText(bool bTangentSpace)
    {
        COptions options;
        options.cS = 2;
        options.bFixedPoint = false;
        options.bIndexed = true;
        options.bInterleaved = true;
        options.bTangentSpace = bTangentSpace;
        options.ePrimType = 0;
        CYOLTString s;
        options.WriteTo(s);
        // The text is copied into the returned string because the library's string ends with this
        // function.
        return s.c_str();
    }

    // Fills a model by hand, has the library write it and reads the file back. Any failure ends
    // the program, so a return means that the file exists and can be parsed.
    void WriteModel(const SBuiltIn &b, const std::string &sPath)
    {
        CYOLTModelMEK model;
        const uint32_t nMeshes = uint32_t(b.vMeshes.size());
        model.nMeshes = model.nMeshNodes = nMeshes;
        model.nCameras = b.bCamera ? 1 : 0;
        // Mesh nodes come first, so node i shows mesh i and the camera's node, if there is one,
        // has index nMeshes. The nObject of a node counts within its own kind, which is why the
        // camera's is 0.
        model.nNodes = nMeshes + model.nCameras;
        // Without a camera the last request is for zero elements, which has to count as success
        // here.
        if (!SafeAlloc(model.psMeshes, nMeshes) || !SafeAlloc(model.psNodes, model.nNodes) ||
            !SafeAlloc(model.psCameras, model.nCameras))
            Fail("out of memory");
        for (uint32_t i = 0; i < nMeshes; ++i)
        {
            FillMesh(model.psMeshes[i], b.vMeshes[i].shape, b.bTangentSpace, b.pszFile);
            FillNode(model.psNodes[i], b.vMeshes[i].pszName, int32_t(i), YOLTVec3());
        }
        if (b.bCamera)
        {
            // Above the object: the camera looks along its node's negative y axis, down at it.
            FillNode(model.psNodes[nMeshes], "Camera", 0, YOLTVec3(0, 400, 0));
            SMEKCamera &c = model.psCameras[0];
            c.nTarget = -1;
            // From a height of 400, a field of 45 degrees spans 2 * 400 * tan(22.5 degrees), about
            // 331 units at y = 0, next to a plane of 320 by 240.
            c.fFov = kPi / 4.0f;
            c.fNearPlane = 1.0f;
            c.fFarPlane = 1000.0f;
        }
        if (b.pszTexture)
        {
            model.nTextures = 1;
            // The name is copied to the heap because the model frees it later, which a literal
            // would not survive.
            if (!SafeAlloc(model.psTextures, 1) || !(model.psTextures[0].pszFile = strdup(b.pszTexture)))
                Fail("out of memory");
        }
        // Counts and arrays must be complete before this call, and saving comes after it.
        if (model.InitImpl() != 0) // from here the model frees its arrays
            Fail("out of memory");
        if (model.SaveMEK(sPath.c_str(), OptionsText(b.bTangentSpace).c_str(), nullptr) != 0)
            Fail("cannot write " + sPath);
        // A second model object reads the file, so output that the library's own reader rejects
        // stops the run before its bytes reach the generated source.
        CYOLTModelMEK check;
        if (check.ReadFromFile(sPath.c_str()) != 0)
            Fail("the written model does not read back: " + sPath);
    }

    // The order here is the order of the arrays in the generated source. The direction light's
    // arrow has its shaft from y 0 to -120 and its tip at -180, and the camera's pyramid widens
    // from its apex at 0 down to -60, so both show the viewing direction.
    std::vector<SBuiltIn> Models()
    {
        return {
            // Gizmos: the light and the camera look along their nodes' negative y axis.
            {"__light_direction.mek",
             {{"Cylinder", Cylinder(12, -120, 0, 16)}, {"Cone", Cone(30, -120, -180, 16)}},
             false,
             nullptr,
             false},
            {"__light_position.mek",
             {{"Cylinder", Cylinder(18, 35, 90, 16)}, {"Sphere", Sphere(YOLTVec3(), 45, 24, 12)}},
             false,
             nullptr,
             false},
            {"__camera.mek",
             {{"Box", Box(YOLTVec3(-30, 0, -40), YOLTVec3(30, 100, 40))}, {"Pyramid", Pyramid(40, -60, 0)}},
             false,
             nullptr,
             false},
            // Menu objects.
            {"__chamferboxt.mek", {{"ChamferBox", RoundedBox(YOLTVec3(80, 80, 80), 16, 3)}}, true, nullptr, false},
            {"__plane.mek", {{"Plane", Grid(320, 240, 4)}}, true, nullptr, true},
            {"__quad.mek", {{"Quad", Quad(2)}}, true, "tex_base.yol", false},
            {"__sphere.mek", {{"Sphere", Sphere(YOLTVec3(), 75, 32, 16)}}, true, nullptr, false},
            {"__teapot.mek", {{"Teapot", Teapot()}}, true, nullptr, false},
            {"__torus.mek", {{"Torus", Torus(80, 30, 32, 16)}}, true, nullptr, false},
            {"__torusknot.mek", {{"TorusKnot", TorusKnot(2, 3, 70, 15, 160, 12)}}, true, nullptr, false},
        };
    }

    // "__plane.mek" becomes "k__plane_mek". Names that differ just in punctuation would give the
    // same identifier and clash in the generated source.
    std::string Identifier(const std::string &sFile)
    {
        std::string s = "k";
        for (char c : sFile)
            s += isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return s;
    }
}

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    if (argc != 2)
        Fail("usage: GenerateBuiltInModels <output folder>");
    const std::string sDir = argv[1];
    std::string sSource = "// The viewer's built-in model files, registered in the in-memory file table before main.\n"
                          "// Generated by GenerateBuiltInModels at build time; not to be edited.\n"
                          "#include \"YOLTMemoryFileSystem.h\"\n\nnamespace\n{\n";
    // The source text grows in memory and is written after the last model, so a failing model ends
    // the run before BuiltInModels.cpp is touched.
    for (const SBuiltIn &b : Models())
    {
        const std::string sPath = sDir + "/" + b.pszFile;
        WriteModel(b, sPath);
        std::ifstream in(sPath, std::ios::binary);
        // Binary mode keeps the bytes as they are on disk. The extra parentheses stop the compiler
        // from reading this line as a function declaration.
        const std::vector<unsigned char> vBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string sName = Identifier(b.pszFile);
        sSource += "    const unsigned char " + sName + "[] = {";
        for (size_t i = 0; i < vBytes.size(); ++i)
        {
            char ac[32];
            // A new line starts at every 24th byte, beginning with the first. The longest piece is
            // a line feed, eight blanks, three digits, a comma and the terminator: 14 of the 32
            // characters.
            snprintf(ac, sizeof(ac), "%s%u,", i % 24 ? "" : "\n        ", vBytes[i]);
            sSource += ac;
        }
        // The array comes before the object that registers it, and sizeof supplies its length, so
        // the generated code holds no separate count. The constant array needs no start-up code
        // and is complete when the object's constructor runs.
        sSource += "\n    };\n    const CYOLTMemoryFileSystem s_" + sName + "(\"" + b.pszFile + "\", " + sName +
                   ", sizeof(" + sName + "), false);\n";
    }
    sSource += "}\n";
    const std::string sSourcePath = sDir + "/BuiltInModels.cpp";
    if (!YOLTWriteFile(sSourcePath.c_str(), sSource.data(), sSource.size()))
        Fail("cannot write " + sSourcePath + ": " + strerror(errno));
    return 0;
}
