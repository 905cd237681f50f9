// Reading a document through python3-collada and a model file through the model reader, in world space, and
// the comparison of the two.
#include "OracleScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "Collada2MEK.h"
#include "ColladaTestUtil.h"
#include "Scene.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"
#include "YOLTestExportedModel.h"
#include "YOLTestProgram.h"
#include "YOLTestViewedModel.h"

namespace oracle_test
{
    namespace
    {
        // Debian's interpreter, which python3-collada is installed for (not whatever "python3" is first on PATH).
        const char *const kPython = "/usr/bin/python3";
        // YOL_TEST_DATA has to be a string literal, because the compiler joins it with the rest of
        // the path. ReadDocuments hands the result to the interpreter as the script to run.
        const char *const kScript = YOL_TEST_DATA "/../oracle/collada_oracle.py";

        // Relative tolerances: places to the scene's size, unit vectors, texture coordinates, angles (radians).
        const double kPlace = 1e-4;
        // Used per component, and not for normals and directions alone: colours, light attenuation
        // and the spot falloff exponent are held to the same figure.
        const double kUnit = 2e-3;
        // Scaled by the size of the coordinate once that exceeds 1, see AttributeDifference.
        const double kTexture = 1e-4;
        // Applied as an absolute difference in radians; 1e-4 is about 0.006 degrees.
        const double kAngle = 1e-4;
        // A concave polygon's triangles against its area, relative.
        const double kConcaveArea = 0.01;
        // Differences listed per kind before the rest are only counted.
        const size_t kListed = 5;

        Vec3 Sub(const Vec3 &a, const Vec3 &b)
        {
            return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        }

        double Length(const Vec3 &a)
        {
            return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        }

        // A vector of length zero comes back unchanged instead of being divided by zero. A NaN
        // made here would fail every later Near, even against an equally empty vector.
        Vec3 Unit(const Vec3 &a)
        {
            const double f = Length(a);
            return f > 0.0 ? Vec3{a[0] / f, a[1] / f, a[2] / f} : a;
        }

        // Compares axis by axis, so the accepted region is a cube around b and not a ball. A NaN
        // in either vector makes the result false, since a comparison with NaN does not hold.
        bool Near(const Vec3 &a, const Vec3 &b, double fTolerance)
        {
            return std::fabs(a[0] - b[0]) <= fTolerance && std::fabs(a[1] - b[1]) <= fTolerance &&
                   std::fabs(a[2] - b[2]) <= fTolerance;
        }

        std::string Text(const Vec3 &a)
        {
            // Room enough for any three numbers: %.5g writes at most 12 characters for a finite
            // double, as in -1.2346e-308, which makes 42 with the brackets and separators.
            char ac[96];
            std::snprintf(ac, sizeof(ac), "(%.5g, %.5g, %.5g)", a[0], a[1], a[2]);
            return ac;
        }

        // The model's axes from the document's: OpenGL's Y up; a Z-up document turned so that its Z is up, an X-up
        // one so that its X is up (its right is -Y).
        Vec3 ToModel(const Vec3 &v, const std::string &sUpAxis)
        {
            // The document's (1, 0, 0) becomes (0, 1, 0) and its (0, 1, 0) becomes (-1, 0, 0).
            // This is a pure rotation, so windings, areas and angles survive it, and normals may
            // go through the same function as places.
            if (sUpAxis == "X_UP")
                return Vec3{-v[1], v[0], v[2]};
            // For Z up, (0, 0, 1) becomes (0, 1, 0) and (0, 1, 0) becomes (0, 0, -1), again a
            // rotation without mirroring. Any other axis name leaves the vector as it is.
            return sUpAxis == "Z_UP" ? Vec3{v[0], v[2], -v[1]} : v;
        }

        Vec3 JsonVec3(const nlohmann::json &j)
        {
            return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
        }

        // Covers a value that is present but null or not a number. The callers fetch it with at(),
        // so a key that is absent altogether still throws.
        double JsonNumber(const nlohmann::json &j, double fDefault)
        {
            return j.is_number() ? j.get<double>() : fDefault;
        }

        double Radians(double fDegrees)
        {
            return fDegrees * 3.14159265358979323846 / 180.0;
        }

        // Builds a scene from one line of the script's output, turning places and directions to
        // the model's axes on the way. A missing key or a value of the wrong type throws;
        // ReadDocuments catches that and makes it the failure of this one document.
        SScene SceneFromJson(const nlohmann::json &j)
        {
            SScene s;
            // The other keys are not touched after a failure. Differences looks at sFailed first,
            // so the empty lists of such a scene are never taken for an empty document.
            if (j.contains("failed"))
            {
                s.sFailed = "python-collada: " + j.at("failed").get<std::string>();
                return s;
            }
            const std::string sUp = j.at("up_axis").get<std::string>();
            s.bDecimalCommas = j.at("decimal_commas").get<bool>();
            s.bNoNormals = j.at("no_normals").get<bool>();
            s.nDegenerate = j.at("degenerate").get<size_t>();
            for (const auto &e : j.at("errors"))
                s.vErrors.push_back(e.get<std::string>());
            // Per triangle: normals flag, set count, corners, normals, texture coordinates (see the script).
            const std::string sValues = j.at("triangles").get<std::string>();
            // Points into sValues, which therefore has to stay alive and unchanged until the loop
            // over the triangles is done.
            const char *p = sValues.c_str();
            // Takes one number and moves p behind it. strtod skips leading blanks itself and
            // leaves pEnd at p when it finds no number; without the throw, p would stand still and
            // the loop below would not end.
            const auto next = [&p]
            {
                char *pEnd = nullptr;
                const double f = std::strtod(p, &pEnd);
                if (pEnd == p)
                    throw std::runtime_error("the triangles' numbers end early");
                p = pEnd;
                return f;
            };
            const auto nextVec3 = [&next]
            {
                // Each call of next moves on in the text, so x and y are taken in their own
                // statement before z; the order of the calls is the order of the coordinates.
                const double x = next(), y = next();
                return Vec3{x, y, next()};
            };
            // Blanks after the last number must not start another triangle, so the loop looks past
            // spaces for something more to read. Only spaces are passed over here.
            while (*p && *(p + std::strspn(p, " ")))
            {
                STriangle tri;
                // The two leading numbers decide how many follow. With normals and one texture set
                // a triangle takes 2 + 9 + 9 + 6 = 26 numbers, without either 2 + 9 = 11. Skipping
                // a part that was written, or reading one that was not, would shift every later
                // triangle.
                tri.bNormals = next() != 0.0;
                tri.vUV.resize(size_t(next()));
                for (Vec3 &v : tri.aP)
                    v = ToModel(nextVec3(), sUp);
                if (tri.bNormals)
                    for (Vec3 &v : tri.aN)
                        v = ToModel(nextVec3(), sUp);
                for (std::array<Vec2, 3> &a : tri.vUV)
                    for (Vec2 &uv : a)
                    {
                        // Read before the pair is built, so that u is the earlier number of the
                        // two.
                        const double u = next();
                        uv = {u, next()};
                    }
                s.vTriangles.push_back(tri);
            }
            for (const auto &c : j.at("concave"))
            {
                SConcave con;
                con.nCorners = c.at("corners").get<int>();
                con.fArea = c.at("area").get<double>();
                // A flat list of coordinates, three to a corner: 15 numbers give k = 0, 3, 6, 9,
                // 12 and so five corners. The condition k + 2 < size also holds off an empty list,
                // where size - 2 would wrap around.
                const nlohmann::json &points = c.at("points");
                for (size_t k = 0; k + 2 < points.size(); k += 3)
                    con.vCorners.push_back(ToModel(
                        {points.at(k).get<double>(), points.at(k + 1).get<double>(), points.at(k + 2).get<double>()},
                        sUp));
                s.vConcave.push_back(con);
            }
            for (const auto &c : j.at("cameras"))
            {
                SCamera cam;
                cam.bPerspective = c.at("kind").get<std::string>() == "perspective";
                cam.vPos = ToModel(JsonVec3(c.at("position")), sUp);
                cam.vDir = ToModel(JsonVec3(c.at("direction")), sUp);
                cam.vUp = ToModel(JsonVec3(c.at("up")), sUp);
                // Here -1 stands for an angle the document does not give. A horizontal angle is
                // converted through the aspect ratio: xfov 90 with aspect 2 gives 2 * atan(tan(45
                // degrees) / 2), about 0.927 radians or 53.1 degrees. If the ratio is missing too,
                // fFov is left at its initial value.
                const double fY = JsonNumber(c.at("yfov"), -1.0), fX = JsonNumber(c.at("xfov"), -1.0);
                const double fAspect = JsonNumber(c.at("aspect_ratio"), -1.0);
                // The model stores the vertical field of view.
                if (fY > 0.0)
                    cam.fFov = Radians(fY);
                else if (fX > 0.0 && fAspect > 0.0)
                    cam.fFov = 2.0 * std::atan(std::tan(Radians(fX) / 2.0) / fAspect);
                // A plane the document leaves out becomes -1, which SameCamera takes as nothing to
                // compare.
                cam.fNear = JsonNumber(c.at("znear"), -1.0);
                cam.fFar = JsonNumber(c.at("zfar"), -1.0);
                s.vCameras.push_back(cam);
            }
            for (const auto &l : j.at("lights"))
            {
                const std::string sKind = l.at("kind").get<std::string>();
                const Vec3 vColour = JsonVec3(l.at("color"));
                if (sKind == "ambient")
                {
                    // Ambient light has no place or direction and is one colour in the model, so
                    // it does not join vLights. The colour is assigned and not added: of several
                    // ambient lights the last one in the list counts.
                    s.bAmbient = true;
                    s.vAmbient = vColour;
                    continue;
                }
                SLight light;
                // A kind that is neither directional nor spot is taken as a point light; ambient
                // has already been dealt with above.
                light.nType = sKind == "directional" ? SLight::DIRECTIONAL
                              : sKind == "spot"      ? SLight::SPOT
                                                     : SLight::POINT;
                light.vColour = vColour;
                // A position or direction that is null stays at the light's initial value.
                // SameLight compares only those that matter for the light's type.
                if (!l.at("position").is_null())
                    light.vPos = ToModel(JsonVec3(l.at("position")), sUp);
                if (!l.at("direction").is_null())
                    light.vDir = ToModel(JsonVec3(l.at("direction")), sUp);
                // The defaults describe a light that does not fade with distance: the divisor 1 +
                // 0 * d + 0 * d * d is 1 everywhere.
                light.afAttenuation[0] = JsonNumber(l.at("constant_att"), 1.0);
                light.afAttenuation[1] = JsonNumber(l.at("linear_att"), 0.0);
                light.afAttenuation[2] = JsonNumber(l.at("quad_att"), 0.0);
                // The default of 180 degrees becomes pi, in the radians that the model's falloff
                // angle is compared in.
                light.fFalloffAngle = Radians(JsonNumber(l.at("falloff_ang"), 180.0));
                light.fFalloffExponent = JsonNumber(l.at("falloff_exp"), 0.0);
                s.vLights.push_back(light);
            }
            return s;
        }

        // A normal through the inverse transpose of the matrix's linear part.
        Vec3 TransformNormal(const YOLTMATRIXf &w, const YOLTVECTOR4f &n)
        {
            // a[r][c] takes column vectors.
            double a[3][3];
            // The matrix is stored column by column, so row 0 of column 1 is f[4]. Elements 12 to
            // 14, the translation, are left out because moving a surface does not turn its normal.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    a[r][c] = w.f[4 * c + r];
            // Only the sign is used below. The size of the determinant would scale the normal, and
            // Unit takes that away again.
            const double fDet = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            // The cofactor matrix is the inverse transpose times the determinant; its sign keeps the side.
            double cof[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    // Taking the next two rows and columns cyclically gives each cofactor its sign
                    // without a separate factor. For r = 0, c = 1 this is a[1][2] * a[2][0] -
                    // a[1][0] * a[2][2], the minor already negated.
                    const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                    cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
                }
            // With a scale of 2 along x the cofactors are diag(1, 2, 2), so (1, 1, 0) becomes (1,
            // 2, 0), which still stands upright on the stretched surface; the plain matrix would
            // give (2, 1, 0). With a mirroring diag(-1, 1, 1) they are diag(1, -1, -1), and the
            // negative determinant turns that back to diag(-1, 1, 1).
            const double v[3] = {n.x, n.y, n.z};
            Vec3 out{};
            for (int r = 0; r < 3; ++r)
                out[r] = (cof[r][0] * v[0] + cof[r][1] * v[1] + cof[r][2] * v[2]) * (fDet < 0.0 ? -1.0 : 1.0);
            return Unit(out);
        }

        YOLTVECTOR4f Read(const CMEKData &s, uint32_t nVertex)
        {
            YOLTVECTOR4f v = {0.0f, 0.0f, 0.0f, 1.0f};
            // The offset is worked out in size_t, so a high vertex number times the stride does
            // not wrap at 32 bits. Nothing here checks nVertex against the length of the data; the
            // caller has to pass a vertex that exists.
            YOLTVertexRead(v, s.pData + size_t(nVertex) * YOLTModelMEKDataStride(s), s.eDataType, s.nComponents);
            return v;
        }

        Vec3 ToVec3(const YOLTVECTOR3f &v)
        {
            return {v.x, v.y, v.z};
        }

        // The size that places are compared to: the largest coordinate of the scene, at least 1.
        double SceneSize(const SScene &s)
        {
            // The floor of 1 keeps the tolerance from shrinking to nothing for a tiny or empty
            // scene, and keeps the cell size of CTriangleGrid above zero. Corners of concave
            // polygons are not looked at.
            double f = 1.0;
            for (const STriangle &t : s.vTriangles)
                for (const Vec3 &p : t.aP)
                    f = std::max({f, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
            for (const SCamera &c : s.vCameras)
                f = std::max({f, std::fabs(c.vPos[0]), std::fabs(c.vPos[1]), std::fabs(c.vPos[2])});
            for (const SLight &l : s.vLights)
                f = std::max({f, std::fabs(l.vPos[0]), std::fabs(l.vPos[1]), std::fabs(l.vPos[2])});
            return f;
        }

        // Triangles by the cell of their centroid, for finding the ones at a place.
        class CTriangleGrid
        {
        public:
            // The cell must be at least as wide as the tolerance. Corners that agree within it
            // have centroids that agree within it too, so a match is then at most one cell away on
            // each axis. The stored numbers index v, whose order must not change while the grid is
            // in use.
            CTriangleGrid(const std::vector<STriangle> &v, double fCell) : m_v(v), m_fCell(fCell)
            {
                for (size_t i = 0; i < v.size(); ++i)
                    m_Cells[Key(Cell(Centroid(v[i])))].push_back(i);
            }

            // The triangles whose centroid lies in the cell of the point or a neighbouring one.
            std::vector<size_t> Near(const Vec3 &p) const
            {
                // Gathers 27 cells. The result is a list of candidates and may hold triangles that
                // are not close at all, so the caller still has to compare corners.
                std::vector<size_t> v;
                const std::array<long long, 3> c = Cell(p);
                for (long long dx = -1; dx <= 1; ++dx)
                    for (long long dy = -1; dy <= 1; ++dy)
                        for (long long dz = -1; dz <= 1; ++dz)
                        {
                            const auto it = m_Cells.find(Key({c[0] + dx, c[1] + dy, c[2] + dz}));
                            if (it != m_Cells.end())
                                v.insert(v.end(), it->second.begin(), it->second.end());
                        }
                return v;
            }

            static Vec3 Centroid(const STriangle &t)
            {
                return {(t.aP[0][0] + t.aP[1][0] + t.aP[2][0]) / 3, (t.aP[0][1] + t.aP[1][1] + t.aP[2][1]) / 3,
                        (t.aP[0][2] + t.aP[1][2] + t.aP[2][2]) / 3};
            }

        private:
            std::array<long long, 3> Cell(const Vec3 &p) const
            {
                // Rounds down and not towards zero, which keeps all cells the same width: 0.5 of a
                // cell is in cell 0 and -0.5 in cell -1. Truncation would put both in cell 0.
                return {(long long)std::floor(p[0] / m_fCell), (long long)std::floor(p[1] / m_fCell),
                        (long long)std::floor(p[2] / m_fCell)};
            }
            // The three cell numbers, 21 bits each (cells beyond that share keys, which only costs comparisons).
            static uint64_t Key(const std::array<long long, 3> &c)
            {
                // A negative cell number converts to unsigned modulo 2^64, so its low 21 bits are
                // still distinct from its neighbours': -1 becomes 2097151. The three parts take
                // bits 0 to 20, 21 to 41 and 42 to 62 and do not overlap.
                const uint64_t nMask = (uint64_t(1) << 21) - 1;
                return (uint64_t(c[0]) & nMask) | (uint64_t(c[1]) & nMask) << 21 | (uint64_t(c[2]) & nMask) << 42;
            }

            const std::vector<STriangle> &m_v;
            double m_fCell;
            std::unordered_map<uint64_t, std::vector<size_t>> m_Cells;
        };

        // How b's corners follow a's (0, 1 or 2 corners turned, winding kept) at the same places; -1 for none.
        int SamePlace(const STriangle &a, const STriangle &b, double fTolerance)
        {
            // For a = A B C and b = C A B, the turn r = 1 fits, since b's corner 1 is A, 2 is B
            // and 0 is C. The reversed C B A fits no turn, so a triangle facing the other way
            // counts as being at another place.
            for (int r = 0; r < 3; ++r)
                if (Near(a.aP[0], b.aP[r], fTolerance) && Near(a.aP[1], b.aP[(r + 1) % 3], fTolerance) &&
                    Near(a.aP[2], b.aP[(r + 2) % 3], fTolerance))
                    return r;
            return -1;
        }

        // What differs between corner attributes of two triangles at the same place; empty when nothing.
        std::string AttributeDifference(const STriangle &a, const STriangle &b, int r, bool bNormals)
        {
            for (int c = 0; c < 3; ++c)
            {
                // The corner of b that lies at corner c of a, by the turn SamePlace found.
                // Comparing corner c with corner c would report differences for triangles that
                // merely start at another corner.
                const int k = (c + r) % 3;
                if (bNormals && a.bNormals && b.bNormals && !Near(a.aN[c], b.aN[k], kUnit))
                    return "normal " + Text(a.aN[c]) + " against " + Text(b.aN[k]);
                // Only the sets both triangles have are compared. Normals are treated likewise
                // above: if either triangle lacks them they are passed over here, and Differences
                // judges their absence for the scene as a whole.
                for (size_t s = 0; s < std::min(a.vUV.size(), b.vUV.size()); ++s)
                {
                    const Vec2 &u = a.vUV[s][c], &v = b.vUV[s][k];
                    // Relative for large coordinates and absolute for those below 1: a coordinate
                    // of 20 may be off by 0.002, one of 0.5 by 0.0001.
                    const double fSize = std::max({1.0, std::fabs(v[0]), std::fabs(v[1])});
                    if (std::fabs(u[0] - v[0]) > kTexture * fSize || std::fabs(u[1] - v[1]) > kTexture * fSize)
                        return "texture coordinates of set " + std::to_string(s) + " (" + std::to_string(u[0]) + ", " +
                               std::to_string(u[1]) + ") against (" + std::to_string(v[0]) + ", " +
                               std::to_string(v[1]) + ")";
                }
            }
            return std::string();
        }

        std::string TriangleText(const STriangle &t)
        {
            return Text(t.aP[0]) + " " + Text(t.aP[1]) + " " + Text(t.aP[2]);
        }

        Vec3 Cross(const Vec3 &a, const Vec3 &b)
        {
            return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        }

        double Dot(const Vec3 &a, const Vec3 &b)
        {
            return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        }

        // Twice the triangle's area along its normal (right hand).
        Vec3 TriangleNormal(const STriangle &t)
        {
            return Cross(Sub(t.aP[1], t.aP[0]), Sub(t.aP[2], t.aP[0]));
        }

        // The concave polygon whose corners the triangle's three corners are, or -1.
        int ConcaveOf(const STriangle &t, const std::vector<SConcave> &v, double fTolerance)
        {
            // Every corner of the triangle must lie on some corner of the same polygon; their
            // order does not matter here, as CompareConcave checks the winding. If several
            // polygons qualify, the first in the list gets the triangle.
            for (size_t i = 0; i < v.size(); ++i)
                if (std::all_of(t.aP.begin(), t.aP.end(),
                                [&](const Vec3 &p)
                                {
                                    return std::any_of(v[i].vCorners.begin(), v[i].vCorners.end(),
                                                       [&](const Vec3 &q) { return Near(p, q, fTolerance); });
                                }))
                    return int(i);
            return -1;
        }

        // Each concave polygon against the model's triangles made of its corners: they turn about its Newell
        // normal as its outline does, and their areas add up to its area within kConcaveArea.
        void CompareConcave(const std::vector<SConcave> &vConcave,
                            const std::vector<std::vector<const STriangle *>> &vParts, std::vector<std::string> &vOut)
        {
            for (size_t i = 0; i < vConcave.size(); ++i)
            {
                const SConcave &c = vConcave[i];
                // A sum over all edges gives the direction of the whole outline, where the cross
                // product at a single corner would point backwards at an inward one. For the
                // square (0,0,0), (1,0,0), (1,1,0), (0,1,0) only the third edge adds to z, (1 - 0)
                // * (1 + 1) = 2: towards +z for an anticlockwise outline, with twice the area as
                // its length.
                Vec3 vNewell{};
                for (size_t k = 0; k < c.vCorners.size(); ++k)
                {
                    // The modulo joins the last corner to the first; without that closing edge the
                    // sum is not the polygon's normal.
                    const Vec3 &a = c.vCorners[k], &b = c.vCorners[(k + 1) % c.vCorners.size()];
                    vNewell = {vNewell[0] + (a[1] - b[1]) * (a[2] + b[2]), vNewell[1] + (a[2] - b[2]) * (a[0] + b[0]),
                               vNewell[2] + (a[0] - b[0]) * (a[1] + b[1])};
                }
                double fArea = 0.0;
                size_t nBackwards = 0;
                for (const STriangle *p : vParts[i])
                {
                    const Vec3 n = TriangleNormal(*p);
                    fArea += Length(n) / 2.0;
                    // A triangle without area has a dot product of 0 and is counted as backwards
                    // too, so it shows up in the list.
                    nBackwards += Dot(n, vNewell) > 0.0 ? 0 : 1;
                }
                const std::string sPolygon = "the document's concave polygon of " + std::to_string(c.nCorners) +
                                             " corners and area " + std::to_string(c.fArea);
                // Adding the areas finds a part that is missing as well as one that is there
                // twice. For a polygon of area 2 the sum must lie between 1.98 and 2.02; a polygon
                // with no parts at all has the sum 0.
                if (std::fabs(fArea - c.fArea) > kConcaveArea * c.fArea)
                    vOut.push_back(sPolygon + " has in the model " + std::to_string(vParts[i].size()) +
                                   " triangles of area " + std::to_string(fArea));
                if (nBackwards > 0)
                    vOut.push_back(sPolygon + " has in the model " + std::to_string(nBackwards) +
                                   " triangles wound against it");
            }
        }

        // Every triangle of "from" at the place of one of "in" with the same attributes; the lines of those that
        // are not, named by where they come from. With pConcaveParts (the model's triangles against the document),
        // a triangle at no place whose corners are those of one of the document's concave polygons is that
        // polygon's part.
        void CompareTriangles(const SScene &sFrom, const SScene &sIn, const char *pszFrom, const char *pszIn,
                              double fTolerance, bool bNormals,
                              std::vector<std::vector<const STriangle *>> *pConcaveParts,
                              std::vector<std::string> &vOut)
        {
            // Cells of four tolerances leave a margin over the single tolerance that Near needs to
            // find each match in a neighbouring cell.
            const CTriangleGrid grid(sIn.vTriangles, 4.0 * fTolerance);
            size_t nMissing = 0, nAttributes = 0;
            std::string sFirst;
            for (const STriangle &t : sFrom.vTriangles)
            {
                // Several triangles can lie at one place, for example with different texture
                // coordinates, so the search goes on after a mismatch until one agrees in
                // everything. bPlace remembers that the place was found at all, and sWhy then
                // holds the mismatch looked at last.
                bool bPlace = false, bSame = false;
                std::string sWhy;
                for (size_t i : grid.Near(CTriangleGrid::Centroid(t)))
                {
                    const int r = SamePlace(t, sIn.vTriangles[i], fTolerance);
                    if (r < 0)
                        continue;
                    bPlace = true;
                    sWhy = AttributeDifference(t, sIn.vTriangles[i], r, bNormals);
                    if (sWhy.empty())
                    {
                        bSame = true;
                        break;
                    }
                }
                if (bSame)
                    continue;
                // Asked only when no triangle of the other scene is at the place. pConcaveParts
                // must have one list for each entry of sIn.vConcave. The lists keep pointers into
                // sFrom.vTriangles, which must not change until CompareConcave has read them.
                const int nConcave = !bPlace && pConcaveParts ? ConcaveOf(t, sIn.vConcave, fTolerance) : -1;
                if (nConcave >= 0)
                {
                    (*pConcaveParts)[size_t(nConcave)].push_back(&t);
                    continue;
                }
                // The counter goes up for each missing triangle, though only the first kListed are
                // written out. With 12 missing there are five lines here and one below that says 7
                // more.
                if (!bPlace && nMissing++ < kListed)
                    vOut.push_back(std::string(pszFrom) + " triangle " + TriangleText(t) + " is not in " + pszIn);
                if (bPlace && nAttributes++ < kListed)
                    vOut.push_back(std::string(pszFrom) + " triangle " + TriangleText(t) + " has in " + pszIn + " a " +
                                   sWhy);
            }
            if (nMissing > kListed)
                vOut.push_back("... " + std::to_string(nMissing - kListed) + " more " + pszFrom +
                               " triangles that are not in " + pszIn);
            if (nAttributes > kListed)
                vOut.push_back("... " + std::to_string(nAttributes - kListed) + " more " + pszFrom +
                               " triangles with other attributes in " + pszIn);
        }

        // The order of the arguments matters: d is the document's camera and m the model's. A
        // negative angle or plane in d means the document does not say, and whatever the model
        // holds is accepted. Planes are compared relatively above 1, so a far plane of 1000 may be
        // off by 0.1.
        bool SameCamera(const SCamera &d, const SCamera &m, double fTolerance)
        {
            return Near(d.vPos, m.vPos, fTolerance) && Near(d.vDir, m.vDir, kUnit) && Near(d.vUp, m.vUp, kUnit) &&
                   (d.fFov < 0.0 || std::fabs(d.fFov - m.fFov) <= kAngle) &&
                   (d.fNear < 0.0 || std::fabs(d.fNear - m.fNear) <= kPlace * std::max(1.0, d.fNear)) &&
                   (d.fFar < 0.0 || std::fabs(d.fFar - m.fFar) <= kPlace * std::max(1.0, d.fFar));
        }

        std::string CameraText(const SCamera &c)
        {
            return "at " + Text(c.vPos) + " looking along " + Text(c.vDir) + " up " + Text(c.vUp) + " fov " +
                   std::to_string(c.fFov);
        }

        // Here too d is the document's light and m the model's. What is compared depends on the
        // type: a directional light has no place and no fading, a point light no direction, and
        // only a spot has a cone. Values that do not matter to a type may differ freely.
        bool SameLight(const SLight &d, const SLight &m, double fTolerance)
        {
            if (d.nType != m.nType || !Near(d.vColour, m.vColour, kUnit))
                return false;
            if (d.nType != SLight::DIRECTIONAL && !Near(d.vPos, m.vPos, fTolerance))
                return false;
            if (d.nType != SLight::POINT && !Near(d.vDir, m.vDir, kUnit))
                return false;
            if (d.nType == SLight::DIRECTIONAL)
                return true;
            for (int k = 0; k < 3; ++k)
                if (std::fabs(d.afAttenuation[k] - m.afAttenuation[k]) > kUnit * std::max(1.0, d.afAttenuation[k]))
                    return false;
            return d.nType != SLight::SPOT || (std::fabs(d.fFalloffAngle - m.fFalloffAngle) <= kAngle &&
                                               std::fabs(d.fFalloffExponent - m.fFalloffExponent) <= kUnit);
        }

        std::string LightText(const SLight &l)
        {
            // Indexed by nType, so the names must stand in the order of the type values. ReadModel
            // fills nType straight from the model's light type.
            static const char *const kTypes[] = {"point", "directional", "spot", "ambient"};
            return std::string(kTypes[l.nType]) + " light at " + Text(l.vPos) + " along " + Text(l.vDir) + " colour " +
                   Text(l.vColour);
        }

        // Matches each of the document's items with one of the model's; the lines of those left over on
        // either side.
        template<typename T, typename Same, typename Describe>
        void MatchItems(const std::vector<T> &vDocument, const std::vector<T> &vModel, Same same, Describe describe,
                        const char *pszWhat, std::vector<std::string> &vOut)
        {
            // Each of the model's items can answer for one item of the document only, so two equal
            // lights in the document need two in the model. Items are taken in order, the first
            // unused one that fits, without going back on an earlier choice.
            std::vector<bool> vUsed(vModel.size(), false);
            for (const T &d : vDocument)
            {
                bool bFound = false;
                for (size_t i = 0; i < vModel.size() && !bFound; ++i)
                    if (!vUsed[i] && same(d, vModel[i]))
                        vUsed[i] = bFound = true;
                if (!bFound)
                    vOut.push_back(std::string("the document's ") + pszWhat + " " + describe(d) +
                                   " is not in the model");
            }
            for (size_t i = 0; i < vModel.size(); ++i)
                if (!vUsed[i])
                    vOut.push_back(std::string("the model's ") + pszWhat + " " + describe(vModel[i]) +
                                   " is not in the document");
        }
    } // namespace

    const char *SystemName(ECoordSystem eSystem)
    {
        return eSystem == DIRECTX ? "DirectX" : "OpenGL";
    }

    bool ConvertToModel(const std::string &sDocument, const std::string &sModel, std::string &sOutput,
                        ECoordSystem eSystem, bool bMatrices)
    {
        // Parser and converter hand the document on through the shared X2MHub, so it is reset
        // before the conversion and again after it, and one document does not reach the next call.
        collada_test::ResetHub();
        // The export options are global and keep these values after the call. They are set before
        // the parser runs, so that parsing and conversion both see the same ones.
        g_ExportOptions.cS = eSystem;
        g_ExportOptions.exportMatrices = bMatrices;
        g_ExportOptions.ForceConverterSettings();
        collada_test::ClearConsoleOutput();
        {
            // The parser lives in its own block and is destroyed before the conversion begins; the
            // converter works from what the hub holds.
            CDAEParser parser;
            parser.ParseFile(sDocument.c_str());
        }
        CCollada2MEK converter;
        bool bWritten = false;
        // The order of the two conditions matters: without a document in the hub, GetMEKScene is
        // not called. In either failing case bWritten stays false and no file is written.
        if (X2MHub::inst().GetColladaDoc() && converter.GetMEKScene())
        {
            // The model carries the options it was converted with, its coordinate system among them.
            g_ExportOptions.WriteConfig(nullptr);
            bWritten = converter.GetCMEK()->Write(sModel.c_str(), g_ExportOptions, "test");
        }
        // Taken on every path, so the caller can show the messages of a conversion that failed. It
        // covers parsing, converting and writing, as the output was cleared just before them.
        sOutput = collada_test::TakeConsoleOutput();
        collada_test::ResetHub();
        return bWritten;
    }

    std::vector<SScene> ReadDocuments(const std::vector<std::string> &vDocuments)
    {
        // The interpreter's own options have to stand before the script; anything after it goes to
        // the script as an argument. All documents go into one run, so the interpreter starts only
        // once.
        std::vector<std::string> vArgs = {"-W", "ignore", kScript};
        vArgs.insert(vArgs.end(), vDocuments.begin(), vDocuments.end());
        const yol_test::SRun r = yol_test::RunProgram(kPython, vArgs);
        std::vector<SScene> v;
        std::istringstream lines(r.sOut);
        std::string sLine;
        // The script writes one line for each document in the order of its arguments, so the
        // line's position tells which document it is. If the program ended with an error none of
        // its lines are used, and every document gets the failure below.
        while (r.nStatus == 0 && std::getline(lines, sLine) && v.size() < vDocuments.size())
        {
            try
            {
                v.push_back(SceneFromJson(nlohmann::json::parse(sLine)));
            }
            catch (const std::exception &e)
            {
                // Only this document fails. A scene is still added, because leaving it out would
                // give every later document the scene of the one after it.
                SScene s;
                s.sFailed = std::string("the oracle's line cannot be read: ") + e.what();
                v.push_back(s);
            }
        }
        // Fills up to one scene for each document, so that callers may index the result by
        // document even when the program did not run or wrote too few lines. The program's error
        // text is cut at 2000 characters.
        while (v.size() < vDocuments.size())
        {
            SScene s;
            s.sFailed = std::string(kPython) + " " + kScript + " exited with " + std::to_string(r.nStatus) +
                        " (is python3-collada installed? scripts/setup.sh installs it): " + r.sErr.substr(0, 2000);
            v.push_back(s);
        }
        return v;
    }

    namespace
    {
        // Reads the model file and its export options, with a DirectX file's rotations conjugated as the viewer
        // does when it opens one; the cache at the frame.
        bool OpenModel(const std::string &sPath, CYOLTModelMEK &model, bool &bDirectX, std::string &sFailed,
                       float fFrame)
        {
            if (!yol_test::ReadExportedModel(sPath, model))
            {
                sFailed = "the model reader refuses " + sPath;
                return false;
            }
            COptions options;
            if (!options.ReadConfig(sPath.c_str()))
            {
                sFailed = "the export options of " + sPath + " cannot be read";
                return false;
            }
            bDirectX = options.cS == DIRECTX;
            // Done before SetFrame, so that the frame is worked out from the conjugated rotations.
            // Without a frame cache there is neither anything to conjugate here nor a frame to
            // set.
            if (bDirectX && model.psFrameCache)
                MEKInvertQuaternions(&model);
            if (model.psFrameCache)
                model.SetFrame(fFrame);
            return true;
        }
    } // namespace

    namespace
    {
        // Every node of a model at its current frame.
        std::vector<SNodePlace> NodePlaces(CYOLTModelMEK &model)
        {
            std::vector<SNodePlace> v;
            for (uint32_t i = 0; i < model.nNodes; ++i)
            {
                SNodePlace n;
                // A std::string must not be made from a null pointer, so a node without a name
                // gets an empty one.
                n.sName = model.psNodes[i].pszNodeName ? model.psNodes[i].pszNodeName : "";
                // Mesh nodes come first in the array, and the lights and cameras follow them
                // directly. With 3 mesh nodes, 1 light and 1 camera these are nodes 3 and 4; nodes
                // from 5 on are neither.
                n.bLightOrCamera = i >= model.nMeshNodes && i < model.nMeshNodes + model.nLights + model.nCameras;
                YOLTMATRIXf w;
                model.GetWorldMatrix(w, model.psNodes[i]);
                for (int k = 0; k < 16; ++k)
                    n.aWorld[k] = w.f[k];
                v.push_back(n);
            }
            return v;
        }
    } // namespace

    bool ReadModelFrames(const std::string &sPath, std::vector<std::vector<SNodePlace>> &vFrames, std::string &sFailed)
    {
        CYOLTModelMEK model;
        bool bDirectX = false;
        // Cleared before the file is opened, so a failed read leaves no frames of an earlier call
        // behind.
        vFrames.clear();
        if (!OpenModel(sPath, model, bDirectX, sFailed, 0.0f))
            return false;
        // A model without animation may count 0 frames; it still yields one entry, its resting
        // state.
        for (uint32_t f = 0; f < std::max<uint32_t>(model.nFrames, 1); ++f)
        {
            if (model.psFrameCache)
                model.SetFrame(float(f));
            vFrames.push_back(NodePlaces(model));
        }
        return true;
    }

    bool ReadModelNodes(const std::string &sPath, float fFrame, std::vector<SNodePlace> &vNodes, uint32_t &nFrames,
                        std::vector<double> &vFov, std::string &sFailed)
    {
        CYOLTModelMEK model;
        bool bDirectX = false;
        if (!OpenModel(sPath, model, bDirectX, sFailed, fFrame))
            return false;
        nFrames = model.nFrames;
        vNodes = NodePlaces(model);
        vFov.clear();
        for (uint32_t i = 0; i < model.nCameras; ++i)
        {
            // GetCamera wants somewhere to put the camera's place, target and up; only the field
            // of view it returns is kept, at the frame OpenModel has set.
            YOLTVECTOR3f vFrom, vTo, vUp;
            vFov.push_back(model.GetCamera(vFrom, vTo, vUp, i));
        }
        return true;
    }

    bool ReadModel(const std::string &sPath, SScene &s, float fFrame)
    {
        // The viewer's reading: its coordinate system, rotations, camera ups and skin blending.
        yol_test::CViewedModel viewed;
        // On failure the reason is in s.sFailed. On success the triangles, cameras and lights are
        // appended to s, so the caller should pass an empty scene.
        if (!viewed.Read(sPath, s.sFailed))
            return false;
        const CYOLTModelMEK &model = viewed.Model();
        for (uint32_t i = 0; i < model.nMeshNodes && i < model.nNodes; ++i)
        {
            const SMEKMesh *pMesh = yol_test::MeshOf(model, &model.psNodes[i]);
            // A node whose mesh has no positions or no face indices has no triangles to give and
            // is passed over.
            if (!pMesh || !pMesh->sPosition.pData || !pMesh->sFaceIndices.pData)
                continue;
            for (const yol_test::SViewedFace &f : viewed.Faces(int(i), fFrame))
            {
                STriangle t;
                t.bNormals = pMesh->sNormal.pData != nullptr;
                t.vUV.resize(pMesh->nUVWSets);
                for (int c = 0; c < 3; ++c)
                {
                    t.aP[c] = ToVec3(f.avCorner[c]);
                    // Each corner has its own matrix, since a skin can move the corners of one
                    // face differently; the normal must go through the matrix of the corner it
                    // belongs to.
                    if (t.bNormals)
                        t.aN[c] = TransformNormal(f.amPlace[c], Read(pMesh->sNormal, f.anVertex[c]));
                    for (uint32_t k = 0; k < pMesh->nUVWSets; ++k)
                    {
                        const YOLTVECTOR4f uv = Read(pMesh->psTexCoords[k], f.anVertex[c]);
                        t.vUV[k][c] = {uv.x, uv.y};
                    }
                }
                s.vTriangles.push_back(t);
            }
        }
        for (uint32_t i = 0; i < model.nCameras; ++i)
        {
            const yol_test::SViewedCamera v = viewed.Camera(unsigned(i), fFrame);
            SCamera c;
            c.fFov = v.fFOV;
            c.vPos = ToVec3(v.vFrom);
            c.vDir = Unit(Sub(ToVec3(v.vTo), ToVec3(v.vFrom)));
            c.vUp = Unit(ToVec3(v.vUp));
            // The planes are read from the stored camera and do not depend on the frame, unlike
            // the place, direction and field of view above.
            c.fNear = model.psCameras[i].fNearPlane;
            c.fFar = model.psCameras[i].fFarPlane;
            s.vCameras.push_back(c);
        }
        for (uint32_t i = 0; i < model.nLights; ++i)
        {
            const yol_test::SViewedLight v = viewed.Light(unsigned(i), fFrame);
            const SMEKLight &m = model.psLights[i];
            SLight l;
            // Taken over as a number, so the model's light types and those of SLight must have the
            // same values; SameLight and LightText rely on it.
            l.nType = int(m.eLightType);
            l.vPos = ToVec3(v.vPosition);
            l.vDir = Unit(ToVec3(v.vDirection));
            l.vColour = {m.afColour[0], m.afColour[1], m.afColour[2]};
            l.afAttenuation[0] = m.fConstantAttenuation;
            l.afAttenuation[1] = m.fLinearAttenuation;
            l.afAttenuation[2] = m.fQuadraticAttenuation;
            l.fFalloffAngle = m.fFalloffAngle;
            l.fFalloffExponent = m.fFalloffExponent;
            s.vLights.push_back(l);
        }
        // Set without a condition because the model always carries an ambient colour. Whether it
        // is compared depends on the document having one.
        s.bAmbient = true;
        s.vAmbient = {model.afAmbientColour[0], model.afAmbientColour[1], model.afAmbientColour[2]};
        return true;
    }

    SScene InSystem(const SScene &sDocument, ECoordSystem eSystem)
    {
        // Works on a copy, because the test turns the same document into both systems and needs
        // the original again. Everything that is not a place or direction, such as areas, angles
        // and colours, is the same in the mirror.
        SScene s = sDocument;
        if (eSystem != DIRECTX)
            return s;
        // Mirrored, a triangle keeps its first two corners the other way round, and a polygon its corners in
        // reverse: each turns about its normals as in the document.
        const auto mirror = [](Vec3 &v) { v[2] = -v[2]; };
        for (STriangle &t : s.vTriangles)
        {
            for (int c = 0; c < 3; ++c)
            {
                mirror(t.aP[c]);
                mirror(t.aN[c]);
            }
            // Corners A B C become B A C. Normals and texture coordinates have to be swapped with
            // them, otherwise each corner would carry the attributes of its neighbour.
            std::swap(t.aP[0], t.aP[1]);
            std::swap(t.aN[0], t.aN[1]);
            for (std::array<Vec2, 3> &uv : t.vUV)
                std::swap(uv[0], uv[1]);
        }
        for (SConcave &c : s.vConcave)
        {
            for (Vec3 &p : c.vCorners)
                mirror(p);
            // CompareConcave takes the polygon's normal from the order of its corners. Mirrored
            // but not reversed, that normal would point to the other side and all of the polygon's
            // triangles would count as backwards.
            std::reverse(c.vCorners.begin(), c.vCorners.end());
        }
        for (SCamera &c : s.vCameras)
        {
            mirror(c.vPos);
            mirror(c.vDir);
            mirror(c.vUp);
        }
        for (SLight &l : s.vLights)
        {
            mirror(l.vPos);
            mirror(l.vDir);
        }
        return s;
    }

    std::vector<std::string> Differences(const SScene &d, const SScene &m, const SCompare &sCompare)
    {
        std::vector<std::string> v;
        // One line tells the failure and nothing else is compared; otherwise each triangle of the
        // other scene would be listed as missing.
        if (!d.sFailed.empty() || !m.sFailed.empty())
        {
            v.push_back(d.sFailed.empty() ? m.sFailed : d.sFailed);
            return v;
        }
        // One tolerance for both directions, from the larger scene, so that a match does not
        // depend on which side is searched. With a largest coordinate of 250 it is 0.025.
        const double fTolerance = kPlace * std::max(SceneSize(d), SceneSize(m));
        if (sCompare.bTriangles)
        {
            // A model without normals is what a document with a primitive without them converts to.
            const bool bModelNormals =
                std::any_of(m.vTriangles.begin(), m.vTriangles.end(), [](const STriangle &t) { return t.bNormals; });
            // A document without triangles has nothing that could carry normals, so it is not held
            // against the model.
            if (!bModelNormals && !d.bNoNormals && !d.vTriangles.empty())
                v.push_back("the model has no normals, though every primitive of the document has them");
            if (bModelNormals && d.bNoNormals)
                v.push_back("the model has normals, though a primitive of the document has none");
            // One list for each of the document's concave polygons, under the same index. The
            // first CompareTriangles fills them and CompareConcave reads them, so it has to come
            // after.
            std::vector<std::vector<const STriangle *>> vConcaveParts(d.vConcave.size());
            CompareTriangles(m, d, "the model's", "the document", fTolerance, true, &vConcaveParts, v);
            // The other direction finds what the model has lost. It takes no lists, since
            // ReadModel records no concave polygons for the model.
            CompareTriangles(d, m, "the document's", "the model", fTolerance, true, nullptr, v);
            CompareConcave(d.vConcave, vConcaveParts, v);
            // A triangle the model holds twice passes both directions above, and only the count
            // gives it away. A concave polygon of n corners may add n - 2 triangles: 10 triangles
            // and one such polygon of 5 corners allow 13. Only a surplus is reported here.
            if (m.vTriangles.size() > d.vTriangles.size() +
                                          [&d]
                                          {
                                              size_t n = 0;
                                              for (const SConcave &c : d.vConcave)
                                                  n += size_t(c.nCorners - 2);
                                              return n;
                                          }())
                v.push_back("the model has " + std::to_string(m.vTriangles.size()) + " triangles, the document " +
                            std::to_string(d.vTriangles.size()));
        }
        if (sCompare.bCameras)
        {
            // Orthographic cameras are left out of the match because the model cannot hold them;
            // one that turned up in the model all the same would be listed as not in the document.
            std::vector<SCamera> vPerspective;
            for (const SCamera &c : d.vCameras)
                if (c.bPerspective)
                    vPerspective.push_back(c);
            MatchItems(
                vPerspective, m.vCameras,
                [fTolerance](const SCamera &a, const SCamera &b) { return SameCamera(a, b, fTolerance); }, CameraText,
                "camera", v);
        }
        if (sCompare.bLights)
        {
            MatchItems(
                d.vLights, m.vLights,
                [fTolerance](const SLight &a, const SLight &b) { return SameLight(a, b, fTolerance); }, LightText,
                "light", v);
            // Compared only when the document has an ambient light; without one, the model's
            // ambient colour is not looked at.
            if (d.bAmbient && (!m.bAmbient || !Near(d.vAmbient, m.vAmbient, kUnit)))
                v.push_back("the document's ambient colour " + Text(d.vAmbient) + " is " +
                            (m.bAmbient ? Text(m.vAmbient) : std::string("missing")) + " in the model");
        }
        return v;
    }
} // namespace oracle_test
