// The converter's timeline on animations as exporters write them: each document generated, converted by the
// Collada2MEK program and read back, its frames, model size, time and peak memory beside what assimp takes to read the
// same document in a program run of its own, and keys beside a channel of coarse end keys beside the same keys alone.
// Goals: no more frames than the keys' span x 240 + 1 (turns and curves aside), a conversion within kCostGoal times
// assimp's time and memory, keys beside coarse end keys within kBesideGoal times the processor time alone, and many
// animated nodes within kCostGoal times assimp's processor time and kScaleGoal times that of a quarter of them.
// The program is taken from ../collada/Collada2MEK beside this one and run without a shell.
// Exit status 0 when every document meets the goals, 1 otherwise, 2 for a bad command line.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#if YOL_BENCH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include "BenchMeshes.h"
#include "BenchOptions.h"
#include "YOLTModelMEK.h"

namespace
{
    const char *const kUsage = "usage: timeline_bench\n"
                               "  converts generated animated documents and compares the cost with assimp's reading\n";

    // A conversion costs at most this many times assimp's reading of the same document, in time and in memory.
    const double kCostGoal = 5.0;

    std::string Format(const char *pszFormat, double f)
    {
        char ac[48];
        std::snprintf(ac, sizeof(ac), pszFormat, f);
        return ac;
    }

    // One animation of one channel; values one per key.
    std::string Animation(const std::string &sId, const std::string &sTarget, const std::vector<std::string> &vTimes,
                          const std::vector<std::string> &vValues, const char *pszInterpolation,
                          const char *pszParam = "X")
    {
        std::string sTimes, sValues, sNames;
        for (size_t k = 0; k < vTimes.size(); ++k)
        {
            sTimes += vTimes[k] + " ";
            sValues += vValues[k] + " ";
            sNames += std::string(pszInterpolation) + " ";
        }
        const std::string n = std::to_string(vTimes.size());
        return "<animation id=\"" + sId + "\"><source id=\"" + sId + "-in\"><float_array id=\"" + sId +
               "-ina\" count=\"" + n + "\">" + sTimes + "</float_array><technique_common><accessor source=\"#" + sId +
               "-ina\" count=\"" + n +
               "\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source id=\"" + sId +
               "-out\"><float_array id=\"" + sId + "-outa\" count=\"" + n + "\">" + sValues +
               "</float_array><technique_common><accessor source=\"#" + sId + "-outa\" count=\"" + n +
               "\"><param name=\"" + pszParam +
               "\" type=\"float\"/></accessor></technique_common></source><source id=\"" + sId +
               "-ip\"><Name_array id=\"" + sId + "-ipa\" count=\"" + n + "\">" + sNames +
               "</Name_array><technique_common><accessor source=\"#" + sId + "-ipa\" count=\"" + n +
               "\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source><sampler id=\"" +
               sId + "-s\"><input semantic=\"INPUT\" source=\"#" + sId +
               "-in\"/><input semantic=\"OUTPUT\" source=\"#" + sId +
               "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + sId + "-ip\"/></sampler><channel source=\"#" +
               sId + "-s\" target=\"" + sTarget + "\"/></animation>";
    }

    std::string Document(const std::string &sAnimations, const std::string &sNodes)
    {
        return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\"><asset><up_axis>Y_UP</up_axis></asset><library_geometries><geometry id=\"tri\">"
               "<mesh><source id=\"tri-p\"><float_array id=\"tri-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"
               "<technique_common><accessor source=\"#tri-pa\" count=\"3\" stride=\"3\"><param name=\"X\" "
               "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
               "</technique_common></source><vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/>"
               "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/><p>0 1 2"
               "</p></triangles></mesh></geometry></library_geometries><library_animations>" +
               sAnimations + "</library_animations><library_visual_scenes><visual_scene id=\"vs\">" + sNodes +
               "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>"
               "</COLLADA>\n";
    }

    std::string Node(const std::string &sName, const std::string &sTransforms, const std::string &sInside = "")
    {
        return "<node id=\"" + sName + "\" name=\"" + sName + "\">" + sTransforms +
               "<instance_geometry url=\"#tri\"/>" + sInside + "</node>";
    }

    struct SCase
    {
        const char *pszName;
        double fSpan; // seconds from the first key to the last
        std::function<std::string()> document;
        // The case of the same keys without the channel this one adds: this one costs at most kBesideGoal times its
        // processor time (or kBesideFloor seconds).
        const char *pszAlone = nullptr;
        // The case of a quarter of the animated nodes: this one costs at most kScaleGoal times its processor time, and
        // kCostGoal times assimp's.
        const char *pszQuarter = nullptr;
    };

    // Four times the animated nodes cost at most this many times the processor time.
    const double kScaleGoal = 6.0;

    // Keys beside a channel of coarse end keys cost at most this many times the same keys alone, or this long.
    const double kBesideGoal = 10.0;
    const double kBesideFloor = 3.0;

    // One node per channel, each moved along X by keys at its times.
    std::string Channels(const std::vector<std::vector<std::string>> &vChannels,
                         const char *pszInterpolation = "LINEAR")
    {
        std::string sAnimations, sNodes;
        for (size_t i = 0; i < vChannels.size(); ++i)
        {
            std::vector<std::string> vValues;
            for (size_t k = 0; k < vChannels[i].size(); ++k)
                vValues.push_back(Format("%g", std::sin(0.2 * double(k) + double(i))));
            const std::string s = "n" + std::to_string(i);
            sAnimations += Animation("a" + s, s + "/t.X", vChannels[i], vValues, pszInterpolation);
            sNodes += Node(s, "<translate sid=\"t\">0 0 0</translate>");
        }
        return Document(sAnimations, sNodes);
    }

    // nNodes nodes, each moved along X by keys at the times fnTime(node, key).
    std::string MovedNodes(int nNodes, int nKeys, const std::function<std::string(int, int)> &fnTime,
                           const char *pszInterpolation = "LINEAR")
    {
        std::vector<std::vector<std::string>> v(static_cast<size_t>(nNodes));
        for (int i = 0; i < nNodes; ++i)
            for (int k = 0; k < nKeys; ++k)
                v[size_t(i)].push_back(fnTime(i, k));
        return Channels(v, pszInterpolation);
    }

    // nNodes nodes, each moved along X, Y and Z by three channels over 5 s, each channel's keys at a rate of its own
    // (from 12 a second up, 0.007 apart) printed "%.6f": no grid of at most 240 frames a second holds them all.
    std::string OwnRates(int nNodes)
    {
        std::string sAnimations, sNodes;
        for (int i = 0; i < nNodes; ++i)
        {
            const std::string s = "n" + std::to_string(i);
            for (int c = 0; c < 3; ++c)
            {
                const double fRate = 12.0 + 0.007 * (3 * i + c);
                std::vector<std::string> vTimes, vValues;
                for (int k = 0; k <= int(5.0 * fRate); ++k)
                {
                    vTimes.push_back(Format("%.6f", k / fRate));
                    vValues.push_back(Format("%g", std::sin(0.2 * k + i + c)));
                }
                const std::string sAxis(1, char('X' + c));
                sAnimations += Animation("a" + s + sAxis, s + "/t." + sAxis, vTimes, vValues, "LINEAR", sAxis.c_str());
            }
            sNodes += Node(s, "<translate sid=\"t\">0 0 0</translate>");
        }
        return Document(sAnimations, sNodes);
    }

    // nNodes nodes, each moved along X by one channel of 151 keys at 30 a second, printed "%.6f".
    std::string OneChannelEach(int nNodes)
    {
        return MovedNodes(nNodes, 151, [](int, int k) { return Format("%.6f", k / 30.0); });
    }

    // Keys at every frame of nRate a second between 0 and fSeconds (neither end's), printed "%.6f", each moved by up
    // to fJitter s: beside them, coarse end keys are the first and the last.
    std::vector<std::string> Keys(double fSeconds, int nRate, double fJitter)
    {
        std::vector<std::string> v;
        for (int k = 1; k < int(fSeconds * nRate); ++k)
            v.push_back(Format("%.6f", double(k) / nRate + (k % nRate ? fJitter * std::sin(7.0 * k) : 0.0)));
        return v;
    }

    // Keys written with one decimal at 0 and fSeconds, as an exporter writes a channel it keys at its ends.
    std::vector<std::string> CoarseEnds(double fSeconds)
    {
        return {"0.0", Format("%.1f", fSeconds)};
    }

    // A chain of 50 joints, each turned about Z at every frame of 30 fps over 60 s.
    std::string Character(const char *pszTimeFormat)
    {
        std::string sAnimations, sNodes, sClose;
        for (int j = 0; j < 50; ++j)
        {
            std::vector<std::string> vTimes, vValues;
            for (int k = 0; k <= 1800; ++k)
            {
                vTimes.push_back(Format(pszTimeFormat, k / 30.0));
                vValues.push_back(Format("%g", 20 * std::sin(k / 15.0 + j)));
            }
            const std::string s = "j" + std::to_string(j);
            sAnimations += Animation("a" + s, s + "/rz.ANGLE", vTimes, vValues, "LINEAR", "ANGLE");
            sNodes += "<node id=\"" + s + "\" name=\"" + s +
                      "\" type=\"JOINT\"><translate>0 1 0</translate><rotate "
                      "sid=\"rz\">0 0 1 0</rotate><instance_geometry url=\"#tri\"/>";
            sClose += "</node>";
        }
        return Document(sAnimations, sNodes + sClose);
    }

    std::vector<SCase> Cases()
    {
        return {
            {"1000 nodes x 31 keys jittered by 3 ms, %.6f", 1.0,
             []
             {
                 return MovedNodes(1000, 31,
                                   [](int i, int k)
                                   {
                                       const double fJitter = k % 30 ? 0.003 * std::sin(7.0 * k + 13.0 * i) : 0.0;
                                       return Format("%.6f", k / 30.0 + fJitter);
                                   });
             }},
            {"100 nodes x 3 keys at irrational times", std::acos(-1.0) * (1 + 99e-4),
             [] {
                 return MovedNodes(
                     100, 3, [](int i, int k) { return Format("%.17g", std::acos(-1.0) * k * (1 + i * 1e-4) / 2); });
             }},
            {"50 joints, 30 fps, 60 s, %g times", 60.0, [] { return Character("%g"); }},
            {"50 joints, 30 fps, 60 s, %.6f times", 60.0, [] { return Character("%.6f"); }},
            {"24 fps, 60 s, %.4f times, STEP", 60.0,
             []
             {
                 return MovedNodes(
                     1, 1441, [](int, int k) { return Format("%.4f", k / 24.0); }, "STEP");
             }},
            {"30 fps, 120 s, %g times, STEP", 120.0,
             []
             {
                 return MovedNodes(
                     1, 3601, [](int, int k) { return Format("%g", k / 30.0); }, "STEP");
             }},
            // 20 minutes at 30 fps as writers that drop trailing zeros or print floats' shortest text write them.
            {"30 fps, 20 min, str(round(t, 6)) times", 1200.0,
             []
             {
                 return MovedNodes(1, 36001,
                                   [](int, int k)
                                   {
                                       char ac[48];
                                       const double t = std::round(k / 30.0 * 1e6) / 1e6;
                                       const std::string s(
                                           ac, std::to_chars(ac, ac + sizeof(ac), t, std::chars_format::fixed).ptr);
                                       return s.find('.') == std::string::npos ? s + ".0" : s;
                                   });
             }},
            {"30 fps, 20 min, float shortest times", 1200.0,
             []
             {
                 return MovedNodes(1, 36001,
                                   [](int, int k)
                                   {
                                       char ac[48];
                                       return std::string(ac, std::to_chars(ac, ac + sizeof(ac), float(k) / 30.0f).ptr);
                                   });
             }},
            {"30 fps, 1000 s, %.6f, beside 0.0 1000.0", 1000.0,
             [] {
                 return Channels({CoarseEnds(1000), Keys(1000, 30, 0)});
             }},
            {"keys at 0, 1, 1.0001 and 2 s", 2.0,
             []
             {
                 return MovedNodes(1, 4,
                                   [](int, int k) {
                                       return std::string(k == 2 ? "1.0001" : k < 2 ? std::to_string(k) : "2");
                                   });
             }},
            // Jittered keys (no grid of at most 240 a second holds them) and two rates, alone and beside a channel
            // of coarse end keys.
            {"30 fps jittered by 3 ms, 60 s", 60.0, [] { return Channels({Keys(60, 30, 0.003)}); }},
            {"30 fps jittered by 3 ms, 60 s, beside 0.0 60.0", 60.0,
             [] {
                 return Channels({CoarseEnds(60), Keys(60, 30, 0.003)});
             },
             "30 fps jittered by 3 ms, 60 s"},
            {"30 fps jittered by 3 ms, 400 s", 400.0, [] { return Channels({Keys(400, 30, 0.003)}); }},
            {"30 fps jittered by 3 ms, 400 s, beside 0.0 400.0", 400.0,
             [] {
                 return Channels({CoarseEnds(400), Keys(400, 30, 0.003)});
             },
             "30 fps jittered by 3 ms, 400 s"},
            {"30 fps jittered by 3 ms, 1000 s", 1000.0, [] { return Channels({Keys(1000, 30, 0.003)}); }},
            {"30 fps jittered by 3 ms, 1000 s, beside 0.0 1000.0", 1000.0,
             [] {
                 return Channels({CoarseEnds(1000), Keys(1000, 30, 0.003)});
             },
             "30 fps jittered by 3 ms, 1000 s"},
            {"24 and 25 fps, 60 s", 60.0,
             [] {
                 return Channels({Keys(60, 24, 0), Keys(60, 25, 0)});
             }},
            {"24 and 25 fps, 60 s, beside 0.0 60.0", 60.0,
             [] {
                 return Channels({CoarseEnds(60), Keys(60, 24, 0), Keys(60, 25, 0)});
             },
             "24 and 25 fps, 60 s"},
            {"STEP turn of 360 degrees beside 20 nodes", 1.0,
             []
             {
                 std::string sAnimations = Animation("turn", "s/r.ANGLE", {"0", "1"}, {"0", "360"}, "STEP", "ANGLE");
                 std::string sNodes = Node("s", "<rotate sid=\"r\">0 0 1 0</rotate>");
                 for (int i = 0; i < 20; ++i)
                 {
                     const std::string s = "n" + std::to_string(i);
                     sAnimations += Animation("a" + s, s + "/t.X", {"0", "1"}, {"0", "1"}, "LINEAR");
                     sNodes += Node(s, "<translate sid=\"t\">0 0 0</translate>");
                 }
                 return Document(sAnimations, sNodes);
             }},
            // Many animated nodes: the cost of each channel's look-ups and binding stays the same however many there
            // are; and the frames of many channels at rates of their own, which no grid holds.
            {"1500 nodes x 151 keys, a channel each", 5.0, [] { return OneChannelEach(1500); }},
            {"3000 nodes x 151 keys, a channel each", 5.0, [] { return OneChannelEach(3000); }},
            {"6000 nodes x 151 keys, a channel each", 5.0, [] { return OneChannelEach(6000); }, nullptr,
             "1500 nodes x 151 keys, a channel each"},
            {"500 nodes x 3 channels at rates of their own", 5.0, [] { return OwnRates(500); }},
        };
    }

    struct SCost
    {
        bool bOk = false;
        double fSeconds = 0.0;
        double fProcessor = 0.0; // user and system time, seconds
        long nPeakKB = 0;
    };

    // Runs fnChild in a child process (its exit status 0 for success) and measures its wall and processor time and
    // peak memory.
    SCost Measure(const std::function<int()> &fnChild)
    {
        SCost c;
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0)
            _exit(fnChild());
        int nStatus = 0;
        struct rusage ru = {};
        if (pid < 0 || wait4(pid, &nStatus, 0, &ru) != pid)
            return c;
        c.fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        c.fProcessor =
            double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
        c.nPeakKB = ru.ru_maxrss;
        c.bOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
        return c;
    }

    SCost Convert(const std::string &sProgram, const std::string &sDocument, const std::string &sModel)
    {
        return Measure(
            [&]
            {
                const int fd = open("/dev/null", O_WRONLY);
                if (fd >= 0)
                    dup2(fd, 1);
                const std::string sIn = "-i=" + sDocument, sOut = "-o=" + sModel;
                execl(sProgram.c_str(), sProgram.c_str(), sIn.c_str(), sOut.c_str(), static_cast<char *>(nullptr));
                return 127;
            });
    }

    // assimp reads a document in a program run of its own, as the converter converts it: this program started again.
    const char *const kReadWithAssimp = "--read-with-assimp";

    int ReadWithAssimp(const char *pszDocument)
    {
#if YOL_BENCH_ASSIMP
        Assimp::Importer importer;
        const aiScene *pScene = importer.ReadFile(pszDocument, 0);
        return pScene && pScene->mNumAnimations > 0 ? 0 : 1;
#else
        (void)pszDocument;
        return 1;
#endif
    }

    SCost MeasureAssimp(const std::string &sDocument)
    {
        return Measure(
            [&]
            {
                execl("/proc/self/exe", "timeline_bench", kReadWithAssimp, sDocument.c_str(),
                      static_cast<char *>(nullptr));
                return 127;
            });
    }
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == kReadWithAssimp)
        return ReadWithAssimp(argv[2]);
    const int nStatus = yolbench::parseCommandLine(argc, argv, kUsage, {}, nullptr, false);
    if (nStatus >= 0)
        return nStatus;
    const std::string sProgram = yolbench::buildTreeProgram("collada/Collada2MEK");
    std::error_code ec;
    std::string sTemplate = (std::filesystem::temp_directory_path(ec) / "timeline_bench_XXXXXX").string();
    if (ec || !mkdtemp(sTemplate.data()))
    {
        printf("Cannot create a working folder.\n");
        return 1;
    }
    const std::string sDocument = sTemplate + "/doc.dae", sModel = sTemplate + "/doc.mek";
    printf("%-52s %8s %8s %9s %8s %8s %9s %8s %8s %9s %s\n", "document", "frames", "at most", "model KB", "ms",
           "cpu ms", "peak KB", "assimp", "cpu ms", "assimp KB", "goal");
    bool bAllMet = true;
    std::map<std::string, double> processor;
    for (const SCase &c : Cases())
    {
        const std::string sText = c.document();
        FILE *f = fopen(sDocument.c_str(), "wb");
        const bool bWritten = f && fwrite(sText.data(), 1, sText.size(), f) == sText.size();
        if (f)
            fclose(f);
        remove(sModel.c_str());
        const SCost convert = bWritten ? Convert(sProgram, sDocument, sModel) : SCost();
        CYOLTModelMEK model;
        struct stat st = {};
        if (!convert.bOk || model.ReadFromFile(sModel.c_str()) != 0 || stat(sModel.c_str(), &st) != 0)
        {
            printf("%-52s conversion or read-back failed\n", c.pszName);
            bAllMet = false;
            continue;
        }
        const SCost assimp = MeasureAssimp(sDocument);
        const double fMostFrames = std::floor(c.fSpan * 240.0) + 1.0;
        bool bMet = double(model.nFrames) <= fMostFrames;
        if (assimp.bOk)
            bMet = bMet && convert.fSeconds <= kCostGoal * assimp.fSeconds &&
                   double(convert.nPeakKB) <= kCostGoal * double(assimp.nPeakKB);
        processor[c.pszName] = convert.fProcessor;
        // Beside the channel it adds, the processor time of the same keys alone.
        std::string sBeside;
        if (c.pszAlone && processor.count(c.pszAlone))
        {
            const double fAlone = processor[c.pszAlone];
            bMet = bMet && convert.fProcessor <= std::max(kBesideGoal * fAlone, kBesideFloor);
            sBeside = Format(", %.2g times alone", fAlone > 0 ? convert.fProcessor / fAlone : 0.0);
        }
        // Beside a quarter of its animated nodes, the processor time of the quarter and of assimp.
        if (c.pszQuarter && processor.count(c.pszQuarter))
        {
            const double fQuarter = processor[c.pszQuarter];
            bMet = bMet && convert.fProcessor <= kScaleGoal * fQuarter &&
                   (!assimp.bOk || convert.fProcessor <= kCostGoal * assimp.fProcessor);
            sBeside += Format(", %.2g times a quarter", fQuarter > 0 ? convert.fProcessor / fQuarter : 0.0);
            if (assimp.bOk)
                sBeside += Format(", %.2g times assimp's processor time",
                                  assimp.fProcessor > 0 ? convert.fProcessor / assimp.fProcessor : 0.0);
        }
        bAllMet = bAllMet && bMet;
        printf("%-52s %8u %8.0f %9ld %8.0f %8.0f %9ld %8.0f %8.0f %9ld %s%s\n", c.pszName, model.nFrames, fMostFrames,
               long(st.st_size / 1024), convert.fSeconds * 1000.0, convert.fProcessor * 1000.0, convert.nPeakKB,
               assimp.fSeconds * 1000.0, assimp.fProcessor * 1000.0, assimp.nPeakKB,
               !assimp.bOk ? (bMet ? "frames met (no assimp)" : "missed")
               : bMet      ? "met"
                           : "missed",
               sBeside.c_str());
    }
    std::filesystem::remove_all(sTemplate, ec);
    printf("\nGoal: frames at most the keys' span x 240 + 1; time and peak memory at most %g times assimp's; keys "
           "beside a channel of coarse end keys at most %g times the processor time of the same keys alone (or %g s); "
           "four times the animated nodes at most %g times the processor time of a quarter of them, and %g times "
           "assimp's.\n",
           kCostGoal, kBesideGoal, kBesideFloor, kScaleGoal, kCostGoal);
    return bAllMet ? 0 : 1;
}
