// maxhost scene files' text built in code, for the tests of the plug-ins it loads: a node with its id, name,
// object and further members, the scene around the nodes, and a mesh of one quad (with and without a normal).
#pragma once

#include <string>

namespace maxscene
{
    // A mesh object of one quad (two triangles) in the z = 0 plane.
    inline constexpr char kQuad[] =
        R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "faces": [[0, 1, 2], [0, 2, 3]])";

    // The same quad with one normal, +z: drawn from one side only.
    inline constexpr char kFacingQuad[] =
        R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "normals": [[0, 0, 1]],)"
        R"( "faces": [{"v": [0, 1, 2], "n": [0, 0, 0]}, {"v": [0, 2, 3], "n": [0, 0, 0]}])";

    // A node: its id and name, sMore's members (each after a comma) and the object's members unless sObject is
    // empty.
    inline std::string Node(int nId, const std::string &sName, const std::string &sObject,
                            const std::string &sMore = "")
    {
        return R"({"id": )" + std::to_string(nId) + R"(, "name": ")" + sName + "\"" + sMore +
               (sObject.empty() ? "" : ", \"object\": {" + sObject + "}") + "}";
    }

    // The scene: sMore's members (each before a comma) and the nodes.
    inline std::string Scene(const std::string &sNodes, const std::string &sMore = "")
    {
        return "{" + sMore + "\"nodes\": [" + sNodes + "]}";
    }
} // namespace maxscene
