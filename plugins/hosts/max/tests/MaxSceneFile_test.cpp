// Scene files of the 3ds Max stand-in: a documented example read in full, and faults refused with
// where they are, leaving the scene alone.
#include <gtest/gtest.h>

#include "YOLMaxSceneFile.h"
#include "YOLTestScratch.h"

// Reads scene files from both sides: a complete example loaded from disk, then short texts that
// each hold one fault. The first test follows the example from the scene's settings through its
// materials to the mesh, camera and light nodes, and uses ASSERT where a later line indexes or
// dereferences the result. The second runs a table of faults through ReadMaxSceneText() and
// compares the complete message, so a change of wording or of the path in a message fails here
// too. The tests share nothing but the reader, and their order does not matter.
TEST(MaxSceneFile, a_scene_file_gives_its_settings_materials_nodes_and_objects)
{
    CMaxScene s;
    std::string sError;
    // The load must succeed before anything is looked at; on failure the reader's own message is
    // printed, which names the place of the fault.
    ASSERT_TRUE(LoadMaxSceneFile(std::string(YOL_TEST_DATA) + "/example.json", s, sError)) << sError;
    EXPECT_EQ(s.sFileName, "C:\\scenes\\example.max");
    // Times are in ticks: 480 at 160 ticks a frame is an animation of 3 frames.
    EXPECT_EQ(s.tEnd, 480);
    EXPECT_EQ(s.nTicksPerFrame, 160);
    EXPECT_EQ(s.nRenderWidth, 640);
    EXPECT_EQ(s.nRenderHeight, 480);
    ASSERT_EQ(s.vMaterials.size(), 2u);
    EXPECT_EQ(s.vMaterials[0].vMaps.size(), 2u);
    EXPECT_FALSE(s.vMaterials[0].vMaps[1].bSupported);
    // An opacity that is not given stays without a value, which keeps it apart from an opacity of
    // 0.
    EXPECT_FALSE(s.vMaterials[0].fOpacity.has_value());

    ASSERT_EQ(s.Nodes().size(), 5u);
    const SMaxNode &box = s.Nodes()[1];
    // A parent is named by its node ID, not by its index in Nodes(): this is the node at index 1,
    // and its parent's ID is also 1.
    EXPECT_EQ(box.nParentId, 1);
    EXPECT_EQ(box.sObject.eKind, EMaxObject::Mesh);
    EXPECT_EQ(box.sObject.sMesh.vFaces.size(), 2u);
    EXPECT_EQ(box.sObject.sMesh.vFaces[1].nMatId, 1);
    // Normals are indexed per corner, apart from the vertices; this is the index for the face's
    // third corner.
    EXPECT_EQ(box.sObject.sMesh.vFaces[1].anNormal[2], 0);
    ASSERT_EQ(box.sObject.sMesh.vChannels.size(), 1u);
    // Each map channel has faces of its own, so a corner's index here is separate from its vertex
    // index.
    EXPECT_EQ(box.sObject.sMesh.vChannels[0].vFaces[1][2], 3);
    ASSERT_EQ(box.sObject.vModifiers.size(), 1u);
    EXPECT_EQ(box.sObject.vModifiers[0].vVerts[3].vBones.size(), 2u);
    // A bone is a pair whose first member is a node ID; 3 is also the first entry of vBoneIds
    // below.
    EXPECT_EQ(box.sObject.vModifiers[0].vVerts[0].vBones[0].first, 3);
    EXPECT_EQ(box.sTransform.vKeys.size(), 2u);
    // A quarter turn about z at time 160.
    const Point3 p = Point3(1, 0, 0) * box.sTransform.At(160);
    // Points are row vectors multiplied from the left, so the turn takes (1, 0, 0) to y = -1; the
    // opposite sign would mean a transposed matrix.
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);

    // The classic interface's members.
    EXPECT_EQ(box.sObject.sMesh.vFaces[1].nSmoothing, 2u);
    EXPECT_TRUE(box.bWorldSpace);
    EXPECT_EQ(box.sObject.vModifiers[0].vBoneIds, std::vector<int>({3, 4}));
    const SMaxMap &wood = s.vMaterials[0].vMaps[0];
    EXPECT_TRUE(wood.bInvert);
    EXPECT_FLOAT_EQ(wood.sUVGen.fVTiling, 2.0f);
    // The angle is held in radians: pi / 2 is 90 degrees.
    EXPECT_NEAR(wood.sUVGen.fWAngle, 3.14159265f / 2, 1e-6f);
    ASSERT_TRUE(wood.sImage.has_value());
    EXPECT_EQ(wood.sImage->vPixels.size(), 6u);
    // Pixel channels are 16 bits wide, so 65535 is the highest value.
    EXPECT_EQ(wood.sImage->vPixels[5][0], 65535);
    EXPECT_FALSE(s.vMaterials[0].vMaps[1].bBitmap);
    // An empty slot keeps its place in the list, so the sub-material after it is still number 1.
    EXPECT_TRUE(s.vMaterials[1].vSubMaterials[0].bEmptySlot);
    // A sub-material given as a reference records the index of the scene material it stands for,
    // here 0, and carries that material's name.
    EXPECT_EQ(s.vMaterials[1].vSubMaterials[1].nRoot, 0);
    EXPECT_EQ(s.vMaterials[1].vSubMaterials[1].sName, s.vMaterials[0].sName);

    const SMaxNode &camera = s.Nodes()[3];
    EXPECT_EQ(camera.sObject.eKind, EMaxObject::Camera);
    EXPECT_NEAR(camera.sObject.sCamera.sFov.fValue, 3.14159265f / 4, 1e-6f);
    EXPECT_EQ(camera.sObject.sCamera.sFov.vKeys.size(), 2u);
    EXPECT_EQ(camera.sObject.sCamera.nTargetId, 5);
    const SMaxNode &light = s.Nodes()[4];
    EXPECT_EQ(light.sObject.sLight.nType, 2);
    EXPECT_TRUE(light.sObject.sLight.vColour.has_value());
    EXPECT_FLOAT_EQ(*light.sObject.sLight.fFalloff, 45.0f);
}

// Expects each faulty text to be refused with a message that leads from the outermost element to
// the innermost, and the caller's scene to be left as it was.
TEST(MaxSceneFile, faults_are_refused_with_where_they_are)
{
    // The expected faults leave out the document's name, which the loop puts in front. An upper
    // limit in a message follows from the input: one vertex gives "from 0 to 0", and material 0
    // has no earlier material to refer to, hence "from 0 to -1".
    const struct
    {
        const char *pszText;
        const char *pszFault;
    } aCases[] = {
        {"[]", "must be an object"},
        {"{\"nodes\": [{\"id\": 1}], \"colour\": 1}", "unknown key \"colour\""},
        {"{\"nodes\": [{\"name\": \"a\"}]}", "nodes 0: a node needs an \"id\""},
        {"{\"nodes\": [{\"id\": 1}, {\"id\": 1}]}", "nodes 1: the node ID 1 is taken"},
        {"{\"nodes\": [{\"id\": 1, \"parent\": 2}, {\"id\": 2}]}", "nodes 0: the parent 2 is not an earlier node"},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"teapot\"}}]}",
         "nodes 0: object: type: unknown object type \"teapot\""},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"mesh\", \"vertices\": [[0,0,0]], \"faces\": [[0,0,1]]}}]}",
         "nodes 0: object: faces 0: must be from 0 to 0"},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"camera\", \"target\": 9}}]}",
         "nodes 0: object: target: no node has the ID 9"},
        {"{\"nodes\": [{\"id\": 1, \"keys\": [{\"time\": 5}, {\"time\": 5}]}]}",
         "nodes 0: keys 1: keys must be in ascending time"},
        {"{\"nodes\": [{\"id\": 1, \"keys\": [{\"time\": 0, \"rotation\": [0, 0, 0, 90]}]}]}",
         "nodes 0: keys 0: rotation: the axis must not be zero"},
        {"{\"ticksPerFrame\": 0}", "ticksPerFrame: must be from 1 to 4800"},
        {"{\"end\": 2000000000, \"ticksPerFrame\": 1}", "end: the animation must not be longer than 100000 frames"},
        {"{\"ambient\": [1, 2]}", "ambient: must be an array of 3"},
        {"{\"ambient\": [1, 2, 1e300]}", "ambient: must be a finite single-precision number"},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"mesh\", \"modifiers\": [{\"skin\": {\"vertices\": "
         "[{\"rigid\": 1, \"bones\": []}]}}]}}]}",
         "nodes 0: object: modifiers 0: skin: vertices 0: a vertex has either \"rigid\" or \"bones\""},
        {"{\"nodes\": [{\"id\": 1, \"material\": 0}]}", "nodes 0: the material 0 is not one of the scene's"},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"patch\", \"vertices\": [[0,0,0]], \"patches\": "
         "[{\"type\": 3, \"v\": [0, 0, 1], \"vec\": [], \"interior\": []}]}}]}",
         "nodes 0: object: patches 0: v: must be from 0 to 0"},
        {"{\"nodes\": [{\"id\": 1, \"object\": {\"type\": \"patch\", \"faces\": []}}]}",
         "nodes 0: object: a patch object has no \"faces\""},
        {"{\"materials\": [{\"subMaterials\": [0]}]}", "materials 0: subMaterials 0: must be from 0 to -1"},
        {"{\"materials\": [{\"maps\": [{\"image\": {\"width\": 2, \"height\": 1, \"pixels\": [[1, 2, 3]]}}]}]}",
         "materials 0: maps 0: image: pixels: must be an array of 2"},
        {"{\"materials\": [{\"maps\": [{\"class\": \"noise\"}]}]}",
         "materials 0: maps 0: class: must be \"bitmap\" or \"other\""},
    };
    for (const auto &c : aCases)
    {
        CMaxScene s;
        // The marker would be lost if the reader replaced the scene before it had found the fault.
        s.sFileName = "unchanged";
        std::string sError;
        // EXPECT lets the remaining rows run after a failure, and the printed text tells which row
        // it was.
        EXPECT_FALSE(ReadMaxSceneText(c.pszText, "bad.json", s, sError)) << c.pszText;
        EXPECT_EQ(sError, std::string("bad.json: ") + c.pszFault) << c.pszText;
        EXPECT_EQ(s.sFileName, "unchanged");
    }

    CMaxScene s;
    std::string sError;
    EXPECT_FALSE(ReadMaxSceneText("{\"nodes\": [", "cut.json", s, sError));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the wording of the JSON parser's own message open.
    EXPECT_EQ(sError.rfind("cut.json: not a JSON document: ", 0), 0u) << sError;
    yol_test::CScratchDir dir;
    EXPECT_FALSE(LoadMaxSceneFile(dir / "missing.json", s, sError));
    EXPECT_EQ(sError, (dir / "missing.json") + ": cannot open the file: No such file or directory");
}
