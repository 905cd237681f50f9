// Meshes of the mesh benchmarks: generated families (grid, shuffled sphere, layers over one lattice) and the
// triangle lists of COLLADA documents as the converter writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yolbench
{

    struct Mesh
    {
        std::string name;
        int vertices = 0;
        std::vector<float> positions;       // x, y, z per vertex
        std::vector<std::uint32_t> indices; // 3 per triangle
        size_t Triangles() const { return indices.size() / 3; }
    };

    // A side x side vertex grid in the xy plane, two triangles per cell, row by row.
    Mesh makeGrid(size_t targetTriangles);

    // A cube sphere (each face an n x n grid, projected onto the unit sphere; every vertex has at most six
    // triangles) whose triangle order and vertex numbers are shuffled by `seed`.
    Mesh makeShuffledSphere(size_t targetTriangles, unsigned seed);

    // Eight triangle layers over one vertex grid: the grid's triangle list eight times over, layer after layer,
    // so every inner vertex is shared by 48 triangles.
    Mesh makeLayeredLattice(size_t targetTriangles);

    // The triangle-list meshes of a COLLADA document (.dae, or a .zae archive unpacked with unzip into a
    // scratch folder) converted with default options by the converter program `converter`: welded, as built.
    // Each mesh is named "<document> mesh <n>". Returns false with a message in `error` when the document
    // cannot be unpacked, converted or read back; scratch files are removed either way.
    bool loadDocumentMeshes(const std::string &document, const std::string &converter, std::vector<Mesh> &meshes,
                            std::string &error);

    // Path of a program of the build tree, given relative to the build root ("collada/Collada2MEK"), found from
    // the running benchmark's own path (bench/<name>).
    std::string buildTreeProgram(const std::string &relative);

    // The real documents of the sorter and stripper figures (package assimp-testmodels): the human model, the duck
    // and COLLADA.dae; those not installed are left out.
    std::vector<std::string> sampleDocuments();

} // namespace yolbench
