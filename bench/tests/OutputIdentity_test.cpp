// The codecs and mesh optimisers give the recorded results byte for byte on real photographs (package opencv-doc),
// on the benchmark mesh families and on real COLLADA meshes (package assimp-testmodels), and the threaded ETC1
// encoder gives the one-thread result. The whole-size inputs of the benchmarks are checked by identity_bench.
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BenchIdentity.h"
#include "YOLTestHash.h"

using namespace yolbench;

namespace
{
    const char *const kPhotographFolder = "/usr/share/doc/opencv-doc/examples/data/";
    // These names are part of the case names, so a changed name also needs its entry in the
    // recorded hashes.
    const char *const kPhotographs[] = {"baboon.jpg",      "fruits.jpg",    "chicky_512.png",
                                        "opencv-logo.png", "HappyFish.jpg", "aloeL.jpg"};

    // Hashes recorded before the speed work, by case name.
    const std::map<std::string, std::string> kRecorded = {
#include "OutputIdentity_hashes.inc"
    };

    // Compares a case with its recorded hash; the message gives the line to record.
    void expectRecorded(const std::string &name, std::uint64_t hash)
    {
        // The lookup is by the exact case name, so a change to how a caller builds the name makes
        // the case count as not recorded, which is a failure too. Both failures are non-fatal, so
        // one run lists the differing cases together, each in the form of a map entry.
        const std::string text = yol_test::HashText(hash);
        const auto found = kRecorded.find(name);
        if (found == kRecorded.end())
            ADD_FAILURE() << "not recorded: {\"" << name << "\", \"" << text << "\"},";
        else
            EXPECT_EQ(found->second, text) << "differs: {\"" << name << "\", \"" << text << "\"},";
    }

    std::string sideText(int side)
    {
        return std::to_string(side) + "x" + std::to_string(side);
    }

    // A photograph that does not load is left out without a message. The list is empty only when
    // none loads, and the tests then skip.
    std::vector<std::pair<std::string, BenchImage>> photographs()
    {
        std::vector<std::pair<std::string, BenchImage>> out;
        for (const char *name : kPhotographs)
        {
            BenchImage image;
            std::string error;
            if (loadImage(std::string(kPhotographFolder) + name, image, error))
                out.emplace_back(name, image);
        }
        return out;
    }

} // namespace

TEST(OutputIdentity, etc1_blocks_of_photograph_crops_in_every_mode_and_threaded_as_on_one_thread)
{
    const auto images = photographs();
    if (images.empty())
        GTEST_SKIP() << "opencv-doc photographs not installed";
    // Crop side per mode: the slower the mode, the smaller the crop.
    const int kSide[6] = {32, 16, 8, 32, 16, 8};
    // Eight cases per photograph: mode 0 runs with alpha kinds 0, 1 and 2, modes 1 to 5 with kind
    // 0 only.
    for (const auto &[name, image] : images)
        for (int mode = 0; mode < 6; ++mode)
            for (int alphaKind = 0; alphaKind <= (mode == 0 ? 2 : 0); ++alphaKind)
            {
                const BenchImage crop = centreCrop(image, kSide[mode], kSide[mode]);
                // The one-thread hash is the one recorded, under a name such as "etc baboon.jpg
                // 32x32 mode 0 alpha 0".
                const std::uint64_t one = hashETC(crop, mode, alphaKind, 1);
                expectRecorded("etc " + name + " " + sideText(kSide[mode]) + " mode " + std::to_string(mode) +
                                   " alpha " + std::to_string(alphaKind),
                               one);
                // The three-thread result is compared with the one-thread hash just computed, not
                // with the recorded one, so a threading difference shows even where the recorded
                // hash differs as well.
                if (mode <= 1)
                {
                    EXPECT_EQ(hashETC(crop, mode, alphaKind, 3), one) << name << " mode " << mode;
                }
            }
}

TEST(OutputIdentity, yoltc_levels_and_chains_of_photograph_crops_at_both_rates)
{
    const auto images = photographs();
    if (images.empty())
        GTEST_SKIP() << "opencv-doc photographs not installed";
    for (const auto &[name, image] : images)
    {
        // One crop serves eight cases: two rates, two iteration counts, and a single level or a
        // chain.
        const BenchImage crop = centreCrop(image, 32, 32);
        for (bool is2bpp : {false, true})
            for (int iterations : {0, 8})
                for (bool chain : {false, true})
                {
                    // Starting from true makes the check below fail if the call never sets the
                    // flag.
                    bool refused = true;
                    const std::uint64_t hash = hashYOLTC(crop, is2bpp, iterations, chain, refused);
                    EXPECT_FALSE(refused) << name;
                    expectRecorded("yoltc " + name + " 32x32 " + (is2bpp ? "2bpp" : "4bpp") + " it" +
                                       std::to_string(iterations) + (chain ? " chain" : " level"),
                                   hash);
                }
    }
}

namespace
{
    // Meshes above this size are stripped by identity_bench only (the test must stay fast under sanitizers).
    constexpr size_t kStripTestTriangles = 8000;

    void expectMeshRecorded(const Mesh &mesh)
    {
        // The triangle count is in the name, so a mesh whose size changes is reported as not
        // recorded rather than as a differing hash.
        const std::string name = "mesh " + mesh.name + " " + std::to_string(mesh.Triangles()) + " triangles";
        for (unsigned int flags : {3u, 0u})
        {
            bool refused = true;
            const std::uint64_t hash = hashSorter(mesh, flags, refused);
            EXPECT_FALSE(refused) << name;
            expectRecorded(name + " sorter flags " + std::to_string(flags), hash);
        }
        // A mesh of exactly 8,000 triangles is still stripped; a larger one has only its two
        // sorter hashes checked here.
        if (mesh.Triangles() > kStripTestTriangles)
            return;
        bool refused = true;
        std::uint32_t strips = 0;
        // This call must come before the name is built, because it fills in the strip count that
        // the name contains. A different number of strips therefore shows as a case not recorded.
        const std::uint64_t hash = hashStripper(mesh, strips, refused);
        EXPECT_FALSE(refused) << name;
        expectRecorded(name + " stripper (" + std::to_string(strips) + " strips)", hash);
    }
} // namespace

TEST(OutputIdentity, sorter_and_stripper_on_the_benchmark_mesh_families)
{
    // The sizes and the constant 1234 determine the recorded cases; changing one calls for new
    // hashes.
    for (const Mesh &mesh : {makeGrid(3000), makeShuffledSphere(3000, 1234u), makeLayeredLattice(3000)})
        expectMeshRecorded(mesh);
}

TEST(OutputIdentity, sorter_and_stripper_on_real_collada_meshes)
{
    const std::vector<std::string> documents = sampleDocuments();
    if (documents.empty())
        GTEST_SKIP() << "assimp-testmodels not installed";
    const std::string converter = YOL_BINARY_DIR "/collada/Collada2MEK";
    for (const std::string &document : documents)
    {
        std::vector<Mesh> meshes;
        std::string error;
        // A failed load ends the whole test here, and the remaining documents are not tried.
        ASSERT_TRUE(loadDocumentMeshes(document, converter, meshes, error)) << error;
        // Without this check a document that yields no meshes would pass unnoticed, as the loop
        // below would do nothing.
        EXPECT_FALSE(meshes.empty()) << document;
        for (const Mesh &mesh : meshes)
            expectMeshRecorded(mesh);
    }
}
