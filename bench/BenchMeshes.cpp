// Meshes of the mesh benchmarks: generated families and converted COLLADA documents.
#include "BenchMeshes.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <unordered_map>

#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"

namespace yolbench
{
    namespace
    {
        const char *const kSampleFolder = "/usr/share/assimp/models/Collada";

        // A fresh folder in the system's temporary folder, removed with its contents on scope exit.
        struct ScratchFolder
        {
            std::string path;
            ScratchFolder()
            {
                std::error_code ec;
                std::string pattern = (std::filesystem::temp_directory_path(ec) / "mesh_bench_XXXXXX").string();
                if (!ec && mkdtemp(pattern.data()))
                    path = pattern;
            }
            ~ScratchFolder()
            {
                std::error_code ec;
                if (!path.empty())
                    std::filesystem::remove_all(path, ec);
            }
        };

        bool endsWith(const std::string &text, const char *suffix)
        {
            const size_t n = std::strlen(suffix);
            return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
        }

        // The first .dae file of a folder tree, in name order.
        std::string findDocument(const std::string &folder)
        {
            std::vector<std::string> found;
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file() && endsWith(it->path().string(), ".dae"))
                    found.push_back(it->path().string());
            std::sort(found.begin(), found.end());
            return found.empty() ? std::string() : found.front();
        }

    } // namespace

    Mesh makeGrid(size_t targetTriangles)
    {
        const int side = static_cast<int>(std::lround(std::sqrt(double(targetTriangles) / 2.0))) + 1;
        Mesh m;
        m.name = "grid";
        m.vertices = side * side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                m.positions.insert(m.positions.end(), {float(x) / float(side - 1), float(y) / float(side - 1), 0.0f});
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x)
            {
                const std::uint32_t a = y * side + x, b = a + 1, c = a + side, d = c + 1;
                m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
            }
        return m;
    }

    Mesh makeShuffledSphere(size_t targetTriangles, unsigned seed)
    {
        const int n = std::max(1, static_cast<int>(std::lround(std::sqrt(double(targetTriangles) / 12.0))));
        struct Face
        {
            int origin[3], du[3], dv[3]; // lattice corner and axes, du x dv pointing outwards
        };
        const Face faces[6] = {{{n, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, n, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, n}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
        Mesh m;
        m.name = "shuffled sphere";
        std::unordered_map<std::uint64_t, std::uint32_t> lattice;
        auto vertex = [&](const Face &f, int u, int v)
        {
            int p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = f.origin[a] + u * f.du[a] + v * f.dv[a];
            const std::uint64_t key = (std::uint64_t(p[0]) << 40) | (std::uint64_t(p[1]) << 20) | std::uint64_t(p[2]);
            auto found = lattice.emplace(key, static_cast<std::uint32_t>(m.positions.size() / 3));
            if (found.second)
            {
                double x = 2.0 * p[0] / n - 1.0, y = 2.0 * p[1] / n - 1.0, z = 2.0 * p[2] / n - 1.0;
                const double length = std::sqrt(x * x + y * y + z * z);
                m.positions.insert(m.positions.end(), {float(x / length), float(y / length), float(z / length)});
            }
            return found.first->second;
        };
        for (const Face &f : faces)
            for (int v = 0; v < n; ++v)
                for (int u = 0; u < n; ++u)
                {
                    const std::uint32_t a = vertex(f, u, v), b = vertex(f, u + 1, v), c = vertex(f, u, v + 1),
                                        d = vertex(f, u + 1, v + 1);
                    m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
                }
        m.vertices = static_cast<int>(m.positions.size() / 3);

        std::mt19937 random(seed);
        std::vector<std::uint32_t> order(m.Triangles());
        for (size_t t = 0; t < order.size(); ++t)
            order[t] = static_cast<std::uint32_t>(t);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::uint32_t> rename(m.vertices);
        for (int v = 0; v < m.vertices; ++v)
            rename[v] = static_cast<std::uint32_t>(v);
        std::shuffle(rename.begin(), rename.end(), random);
        std::vector<std::uint32_t> indices(m.indices.size());
        std::vector<float> positions(m.positions.size());
        for (size_t t = 0; t < order.size(); ++t)
            for (int c = 0; c < 3; ++c)
                indices[3 * t + c] = rename[m.indices[3 * order[t] + c]];
        for (int v = 0; v < m.vertices; ++v)
            std::memcpy(&positions[3 * rename[v]], &m.positions[3 * v], 3 * sizeof(float));
        m.indices.swap(indices);
        m.positions.swap(positions);
        return m;
    }

    Mesh makeLayeredLattice(size_t targetTriangles)
    {
        constexpr int kLayers = 8;
        Mesh m = makeGrid(std::max<size_t>(2, targetTriangles / kLayers));
        m.name = "8 layers";
        const std::vector<std::uint32_t> layer = m.indices;
        for (int k = 1; k < kLayers; ++k)
            m.indices.insert(m.indices.end(), layer.begin(), layer.end());
        return m;
    }

    bool loadDocumentMeshes(const std::string &document, const std::string &converter, std::vector<Mesh> &meshes,
                            std::string &error)
    {
        ScratchFolder scratch;
        if (scratch.path.empty())
        {
            error = "cannot create a scratch folder";
            return false;
        }
        std::string dae = document;
        if (endsWith(document, ".zae"))
        {
            const yol_test::SRun unzip =
                yol_test::RunProgram("/usr/bin/unzip", {"-q", "-o", document, "-d", scratch.path + "/doc"});
            dae = unzip.nStatus == 0 ? findDocument(scratch.path + "/doc") : std::string();
            if (dae.empty())
            {
                error = "cannot unpack " + document + " (unzip: " + unzip.sErr + ")";
                return false;
            }
        }
        yol_test::SRunOptions run;
        run.sDir = scratch.path;
        const yol_test::SRun conversion = yol_test::RunProgram(converter, {"-i=" + dae, "-o=out.mek"}, run);
        CYOLTModelMEK model;
        if (conversion.nStatus != 0 || model.ReadFromFile((scratch.path + "/out.mek").c_str()) != 0)
        {
            error = "cannot convert " + document + " with " + converter;
            return false;
        }
        const std::string base = document.substr(document.find_last_of('/') + 1);
        for (uint32_t k = 0; k < model.nMeshes; ++k)
        {
            const SMEKMesh &source = model.psMeshes[k];
            if (source.ePrimitive != 0 || source.nStrips != 0 || source.nFaces == 0 ||
                source.sFaceIndices.eDataType != EYOLTDataTypeUnsignedShort || !source.sFaceIndices.pData)
                continue;
            Mesh mesh;
            mesh.name = base + " mesh " + std::to_string(k);
            mesh.vertices = static_cast<int>(source.nVertices);
            const auto *indices = reinterpret_cast<const std::uint16_t *>(source.sFaceIndices.pData);
            mesh.indices.assign(indices, indices + 3 * size_t(source.nFaces));
            mesh.positions.assign(3 * size_t(mesh.vertices), 0.0f);
            meshes.push_back(std::move(mesh));
        }
        return true;
    }

    std::string buildTreeProgram(const std::string &relative)
    {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        std::string path = n > 0 ? std::string(self, size_t(n)) : std::string("./bench");
        path = path.substr(0, path.find_last_of('/'));
        return path.substr(0, path.find_last_of('/')) + "/" + relative;
    }

    std::vector<std::string> sampleDocuments()
    {
        std::vector<std::string> documents;
        for (const char *name : {"human.zae", "duck.dae", "COLLADA.dae"})
        {
            const std::string path = std::string(kSampleFolder) + "/" + name;
            if (access(path.c_str(), R_OK) == 0)
                documents.push_back(path);
        }
        return documents;
    }

} // namespace yolbench
