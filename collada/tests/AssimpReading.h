// A COLLADA document read by Debian's assimp, as an independent reading of its animation: its first animation's
// keys, each node's place at any time between them and the skinned vertices where its bones put them, in the
// document's own axes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct aiNode;
struct aiScene;

namespace Assimp
{
    class Importer;
}

namespace assimp_test
{
    using Vec3 = std::array<double, 3>;
    // A transform for column vectors, row by row (translation in 3, 7 and 11).
    using Mat = std::array<double, 16>;

    Mat Identity();
    Mat Multiply(const Mat &a, const Mat &b);
    Vec3 Apply(const Mat &m, const Vec3 &v);
    // Rotation about an axis by an angle in degrees.
    Mat Rotation(const Vec3 &vAxis, double fDegrees);

    class CReading
    {
    public:
        CReading();
        ~CReading();

        // Reads the document (a copy with the blanks around element texts dropped, which assimp's number reading
        // does not take); false with Failed() set when assimp cannot.
        bool Read(const std::string &sPath);
        const std::string &Failed() const { return m_sFailed; }

        // The distinct key times of the first animation, in seconds, sorted; empty without animation.
        const std::vector<double> &KeyTimes() const { return m_vKeyTimes; }
        // The names of the nodes that no other node shares.
        std::vector<std::string> UniqueNodeNames() const;

        // Where the test knows a node's own transform at a time by hand: true with mLocal set.
        using FLocal = std::function<bool(const std::string &sNode, double fTime, Mat &mLocal)>;
        // The node's world transform at the time (seconds): its animation's keys blended (positions and scales
        // linearly, rotations the short way), or its transform at rest without animation.
        Mat NodeWorld(const std::string &sName, double fTime, const FLocal &fnLocal = nullptr) const;
        // Every vertex of every mesh at the time: a skinned one as the sum over its bones of weight x the bone's
        // world x its offset, any other through its node's world.
        std::vector<Vec3> Vertices(double fTime, const FLocal &fnLocal = nullptr) const;

    private:
        Mat Local(const aiNode *pNode, double fTime, const FLocal &fnLocal) const;
        Mat World(const aiNode *pNode, double fTime, const FLocal &fnLocal) const;
        const aiNode *Find(const std::string &sName) const;

        std::unique_ptr<Assimp::Importer> m_pImporter;
        const aiScene *m_pScene = nullptr;
        std::string m_sFailed;
        std::vector<double> m_vKeyTimes;
        double m_fTicksPerSecond = 1.0;
    };
} // namespace assimp_test
