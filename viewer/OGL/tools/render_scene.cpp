// render_scene: draws a model file with the viewer's renderer into a shown canvas and writes the frame as a
// BMP or PNG image.
//   render_scene [--size=WxH] [--camera=N|--view=EYE,TARGET,UP,FOV] [--frame=F] [--mode=0..4] [--api=NAME]
//                [--effect=FILE[:NAME]] [--texture=FILE] IN.mek OUT.bmp|OUT.png
// Task-list lines go to standard output as the task list shows them (to standard error when the image goes to
// standard output); exit 0, or 1 with the error on standard error, or 1 after writing the image when one of those
// lines is an "error:" line. Paths are taken from the current folder; no settings are read or written: the options
// apply to the run alone.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <fx.h>

#include "OGLRenderer.h"
#include "OutputController.h"
#include "Renderer.h"
#include "RenderSceneView.h"
#include "Scene.h"
#include "SceneNavigation.h"
#include "ScreenshotFile.h"
#include "StandaloneController.h"
#include "TaskListText.h"
#include "TovanData.h"
#include "TovanUtils.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    using render_scene::SceneView;
    constexpr int kDefaultWidth = 320; // the shell's screenshot size
    constexpr int kDefaultHeight = 240;
    // Bounds the frame buffer as well as the image: 4096 by 4096 pixels of 4 bytes take 64 MiB.
    constexpr int kMaxSide = 4096;

    const char *const kUsage = "usage: render_scene [--size=WxH] [--camera=N|--view=EYE,TARGET,UP,FOV] [--frame=F] "
                               "[--mode=0..4] [--api=NAME] [--effect=FILE[:NAME]] [--texture=FILE] IN.mek "
                               "OUT.bmp|OUT.png";

    // What -h and --help print after the usage line.
    const char *const kHelp =
        "Draws the model file IN.mek with the viewer's renderer in a window on the X display and writes the frame\n"
        "as a BMP or PNG image. Task-list lines go to standard output, or to standard error when the image goes\n"
        "there (a name such as out.png that links to /dev/stdout).\n"
        "  --size=WxH        the image size, each side 1 to 4096 (default 320x240)\n"
        "  --camera=N        the model's camera N, from 0 (default: the fitted view)\n"
        "  --view=EYE,TARGET,UP,FOV  a view of its own: nine coordinates and a field of view in radians\n"
        "  --frame=F         the animation frame F, from 0 to the last frame (default 0)\n"
        "  --mode=0..4       0 effects, 1 wireframe, 2 wireframe without effects, 3 no effects, 4 depth complexity\n"
        "  --api=NAME        the API whose effects are used: OGLES2, OGLES1, OGL, DX9 or DX10\n"
        "  --effect=FILE[:NAME]  every object drawn with the effect NAME of the effect file FILE\n"
        "  --texture=FILE    every object drawn with the texture FILE and no effect file\n"
        "  -h, --help        prints this text\n"
        "Paths are taken from the current folder. No settings are read or written.\n"
        "Exit status: 0 when the image was written; 1 with the reason on standard error (no X display, a model,\n"
        "texture or effect file that cannot be opened, an option that cannot be used, an image name that ends in\n"
        "neither .bmp nor .png, an image that cannot be written), and 1 after writing the image when an \"error:\"\n"
        "line was printed (a texture or effect file, the model's or --effect's, that could not be loaded, read or\n"
        "compiled).\n";

    // Looks through the whole command line before Parse runs, so a request for help wins over a
    // bad option elsewhere. Only the exact words match: "--help=x" goes on to Parse, which rejects
    // it as unknown.
    bool AskedForHelp(int argc, char **argv)
    {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
                return true;
        return false;
    }

    // The command line after parsing. An empty string means the option was not given, and so does
    // camera -1, which SceneView takes as the fitted view.
    struct SOptions
    {
        int nWidth = kDefaultWidth, nHeight = kDefaultHeight;
        int nCamera = -1;
        bool bView = false;
        // Eye in 0 to 2, target in 3 to 5, up in 6 to 8, field of view in radians in 9; filled
        // only when bView is set.
        float afView[10] = {};
        // Tells --frame=0 from no --frame: Run calls ShowFrame only when this is set.
        bool bFrame = false;
        float fFrame = 0.0f;
        int nMode = 0;
        std::string sApi, sEffect, sEffectName, sTexture, sIn, sOut;
    };

    // Splits the text at the separator and reads each item as one finite float, throwing at the
    // first that is not. Empty text gives an empty vector, so callers must check the count before
    // they index the result.
    std::vector<float> Numbers(const std::string &sText, char cSeparator)
    {
        std::vector<float> v;
        std::stringstream ss(sText);
        std::string sItem;
        while (std::getline(ss, sItem, cSeparator))
        {
            char *pEnd = nullptr;
            const float f = std::strtof(sItem.c_str(), &pEnd);
            // An empty item leaves pEnd at its terminator and f at 0, so without the empty() test
            // "1,,2" would read as 1, 0, 2. The terminator test rejects trailing text such as
            // "3px"; isfinite rejects "inf", "nan" and values too large for a float, such as
            // "1e99".
            if (sItem.empty() || *pEnd != '\0' || !std::isfinite(f))
                throw std::runtime_error("not a number: '" + YOLTPrintableText(sItem) + "'");
            v.push_back(f);
        }
        // getline drops an empty item after the last separator.
        if (!sText.empty() && sText.back() == cSeparator)
            throw std::runtime_error("not a number: ''");
        return v;
    }

    // "WxH": two whole numbers of decimal digits, each 1 to kMaxSide, joined by one "x".
    bool ReadSize(const std::string &sText, int &nWidth, int &nHeight)
    {
        // Reads one side and requires that the number uses up the whole text. A value too large
        // for int sets r.ec and is refused too. n may already be written when the result is false,
        // so the sizes count only if ReadSize returns true.
        const auto side = [](std::string_view s, int &n)
        {
            const bool bDigits = !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
            const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), n);
            return bDigits && r.ec == std::errc() && r.ptr == s.data() + s.size() && n >= 1 && n <= kMaxSide;
        };
        // The first "x" divides the text: "640x480" gives 640 and 480, while "1x2x3" leaves "2x3"
        // as the height, which the digit test refuses.
        const size_t nX = sText.find('x');
        // The npos test must come first: without an "x", nX + 1 would wrap to 0 and the whole text
        // would be read as the height.
        return nX != std::string::npos && side(std::string_view(sText).substr(0, nX), nWidth) &&
               side(std::string_view(sText).substr(nX + 1), nHeight);
    }

    // Reads options and file names in any order and throws std::runtime_error for the first thing
    // it cannot use. Checks that need the loaded model or the viewer's API names are left to Run.
    SOptions Parse(int argc, char **argv)
    {
        SOptions o;
        // Arguments that are not options. A lone "--" or a word with a single dash, such as "-x",
        // lands here too and counts as a file name.
        std::vector<std::string> vFiles;
        for (int i = 1; i < argc; ++i)
        {
            const std::string a = argv[i];
            const std::string sShown = YOLTPrintableText(a); // the argument as messages show it
            // Returns the text after the option's prefix, or null when the argument does not start
            // with it. "--size=" gives an empty text, not null, so its own branch still handles
            // and rejects it. The pointer reaches into a and lasts for this pass of the loop.
            const auto value = [&](const char *pszName) -> const char *
            {
                const size_t n = std::strlen(pszName);
                return a.compare(0, n, pszName) == 0 ? a.c_str() + n : nullptr;
            };
            if (const char *p = value("--size="))
            {
                if (!ReadSize(p, o.nWidth, o.nHeight))
                    throw std::runtime_error("bad size (WxH, each side 1 to " + std::to_string(kMaxSide) +
                                             "): " + sShown);
            }
            else if (const char *p = value("--camera="))
            {
                const std::vector<float> v = Numbers(p, ',');
                // Refuses "1,2", "1.5" and "-1", so the fitted view is chosen by leaving the
                // option out. Whether the model has the camera is checked in SceneView.
                if (v.size() != 1 || v[0] < 0 || v[0] != std::floor(v[0]))
                    throw std::runtime_error("bad camera: " + sShown);
                o.nCamera = int(v[0]);
            }
            else if (const char *p = value("--view="))
            {
                const std::vector<float> v = Numbers(p, ',');
                // The angle must stay between 0 and pi, both excluded: a perspective view has no
                // frustum at 180 degrees or more.
                if (v.size() != 10 || !(v[9] > 0.0f) || !(v[9] < 3.14159f))
                    throw std::runtime_error("bad view (eye, target, up and a field of view in radians): " + sShown);
                std::copy(v.begin(), v.end(), o.afView);
                o.bView = true;
            }
            else if (const char *p = value("--frame="))
            {
                const std::vector<float> v = Numbers(p, ',');
                // Fractions are accepted. The upper end is tested in Run, because the number of
                // frames is known only after the model is loaded.
                if (v.size() != 1 || v[0] < 0)
                    throw std::runtime_error("bad frame: " + sShown);
                o.bFrame = true;
                o.fFrame = v[0];
            }
            else if (const char *p = value("--mode="))
            {
                // The length test comes first, so "12" and an empty value are refused before the
                // digit is turned into 0 to 4.
                if (std::string(p).size() != 1 || *p < '0' || *p > '4')
                    throw std::runtime_error("bad mode: " + sShown);
                o.nMode = *p - '0';
            }
            else if (const char *p = value("--api="))
                o.sApi = p;
            else if (const char *p = value("--effect="))
            {
                o.sEffect = p;
                // The last colon divides file and effect name: "fx/glow.fx:Main" gives
                // "fx/glow.fx" and "Main". A path that holds a colon itself needs one more at its
                // end, or its tail is taken as the name.
                const size_t nColon = o.sEffect.rfind(':');
                if (nColon != std::string::npos)
                {
                    // The name is copied out before the next line cuts it off the path.
                    o.sEffectName = o.sEffect.substr(nColon + 1);
                    o.sEffect.resize(nColon);
                }
            }
            else if (const char *p = value("--texture="))
                o.sTexture = p;
            else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
                throw std::runtime_error("unknown option: " + sShown + " (render_scene --help lists the options)");
            else
                vFiles.push_back(a);
        }
        if (vFiles.size() != 2)
            throw std::runtime_error(kUsage);
        // Tested after the loop, so the order of the two options does not matter. Run relies on
        // it: with --view the camera number is still -1.
        if (o.bView && o.nCamera >= 0)
            throw std::runtime_error("--camera and --view exclude each other");
        if (!o.sEffect.empty() && !o.sTexture.empty())
            throw std::runtime_error("--effect and --texture exclude each other");
        o.sIn = vFiles[0];
        o.sOut = vFiles[1];
        // Known before anything is drawn.
        if (ScreenshotFile::FormatOf(o.sOut) == ScreenshotFile::EFormat::None)
            throw std::runtime_error("cannot write " + YOLTPrintableText(o.sOut) + ": " +
                                     ScreenshotFile::kNoFormatReason);
        // The texture and effect from the current folder, as the model and the image are, not from the model's
        // folder, where the renderer looks for the files a model names.
        const FXString sHere = FXSystem::getCurrentDirectory();
        // Only a given path is made absolute; an empty one must stay empty, since later code reads
        // that as "not given".
        if (!o.sEffect.empty())
            o.sEffect = FXPath::absolute(sHere, o.sEffect.c_str()).text();
        if (!o.sTexture.empty())
            o.sTexture = FXPath::absolute(sHere, o.sTexture.c_str()).text();
        return o;
    }

    // The files the command line names are opened before anything is drawn: one that cannot be opened ends the
    // run (the model's own reasons come from the scene's reader).
    void CheckInputFiles(const SOptions &o)
    {
        // The entries refer to the strings in o and copy nothing, so the table is valid only while
        // o is.
        const struct
        {
            const char *pszWhat;
            const std::string &sPath;
        } aFiles[] = {{"texture file", o.sTexture}, {"effect file", o.sEffect}};
        for (const auto &f : aFiles)
        {
            if (f.sPath.empty())
                continue;
            // The descriptor serves only to prove that the file opens; it is closed at once, and
            // nothing is read from it here.
            const int fd = YOLTOpenInputFile(f.sPath.c_str());
            if (fd < 0)
                throw std::runtime_error(std::string("cannot open the ") + f.pszWhat + ": " +
                                         YOLTFileKindProblem(f.sPath.c_str()));
            close(fd);
        }
    }

    // Task-list lines as the task list's Description column shows them, on the given stream, a compiler or reader
    // log split into its rows as the task list splits it; the errors among them are counted.
    class CTaskListLines : public COutputController
    {
    public:
        // Keeps a reference to the stream, which must outlive this object; Run passes std::cout or
        // std::cerr.
        explicit CTaskListLines(std::ostream &out) : m_Out(out) {}
        // Run turns a count above zero into exit status 1, after the image is written.
        unsigned Errors() const { return m_nErrors; }
        // The caller's document type is ignored: the log is parsed as plain text, and each row it
        // yields is printed and counted by itself.
        void TaskListAddItemParseGOBOString(FX::FXString sText, FX::FXString sFile, int) override
        {
            for (const TaskListItem &item : ParseGOBOLog(sText, sFile, CShaderTabPage::eText))
                Add(item);
        }
        void TaskListAddItemParseMSFXString(FX::FXString sText, FX::FXString sFile, int) override
        {
            for (const TaskListItem &item : ParseMSFXLog(sText, sFile, CShaderTabPage::eText))
                Add(item);
        }
        // Builds the item by hand, with the same text as row and description, so that it goes
        // through Add like the parsed rows.
        void TaskListAddItem(FX::FXString sText, TaskListType::EType eKind) override
        {
            TaskListItem item;
            item.sText = item.sDescription = sText;
            item.eKind = eKind;
            Add(item);
        }
        // Drops file, document type and line number, then forwards to the shorter overload, so the
        // line is printed and counted once.
        void TaskListAddItem(FX::FXString sText, FX::FXString, int, int, TaskListType::EType eKind) override
        {
            TaskListAddItem(sText, eKind);
        }
        // Printed lines cannot be taken back, so clearing does nothing and the error count stays
        // as well.
        void TaskListClearAllItems() override {}
        void StatusSet(FX::FXString) override {}
        void StatusLoadingEffects() override {}
        void StatusLoadingEffectsFile(FX::FXString) override {}
        void StatusReady() override {}

    private:
        // Printed and counted lines all pass through here, which keeps the count in step with the
        // output.
        void Add(const TaskListItem &item)
        {
            if (item.eKind == TaskListType::eError)
                ++m_nErrors;
            m_Out << DescriptionColumnText(item).text() << '\n';
        }
        std::ostream &m_Out;
        unsigned m_nErrors = 0;
    };

    // A clock that stands still: two readings differ by zero, so a picture that depends on elapsed
    // time does not change with the speed of the machine.
    void FixedClock(int64_t &nSeconds, int64_t &nMicroseconds)
    {
        nSeconds = 1000;
        nMicroseconds = 0;
    }

    // Needs a living FXApp, since it passes the application instance to Save. A failed save
    // becomes an exception carrying the reason Save filled in.
    void WriteImage(const std::string &sPath, const std::vector<FXColor> &vBottomUp, int nWidth, int nHeight)
    {
        FXString sReason;
        if (!ScreenshotFile::Save(FXApp::instance(), sPath, nWidth, nHeight, vBottomUp, sReason))
            throw std::runtime_error("cannot write " + YOLTPrintableText(sPath) + ": " + sReason.text());
    }

    // Goes from options to window, scene, camera, frame and file, in that order. Returns the exit
    // status; failures leave as exceptions, which main prints.
    int Run(int argc, char **argv)
    {
        // Answered before the display is touched, so help also works without an X server.
        if (AskedForHelp(argc, argv))
        {
            std::cout << kUsage << '\n' << kHelp;
            return 0;
        }
        const SOptions o = Parse(argc, argv);
        CheckInputFiles(o);
        // A fixed seed makes std::rand give the same sequence in each run. Seed and clock are set
        // before the scene and renderer exist, so both start from them.
        std::srand(1);
        TovanUtils::SetClock(&FixedClock);

        FXApp app("render_scene", "Tessaline Technologies");
        // The toolkit sees only the program name, so it cannot take options of its own from the
        // command line.
        int nArgc = 1;
        char *apszArgs[] = {argv[0], nullptr};
        // Tested here so that a missing display becomes an exception with a message and status 1.
        // An empty value counts as missing.
        const char *pszDisplay = std::getenv("DISPLAY");
        if (!pszDisplay || !*pszDisplay)
            throw std::runtime_error("Cannot open display");
        app.init(nArgc, apszArgs);
        // No decorations, padding or spacing: the canvas fills the window, whose size is that of
        // the image.
        auto *pWindow = new FXMainWindow(&app, "render_scene", nullptr, nullptr, DECOR_NONE, 0, 0, o.nWidth, o.nHeight,
                                         0, 0, 0, 0, 0, 0);
        auto *pCanvas = new FXCanvas(pWindow, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        app.create();
        pWindow->show(PLACEMENT_DEFAULT);
        // Waits until the X server has handled the requests so far; the events this produced are
        // then dispatched, and the second flush sends what their handlers asked for. Drawing
        // starts after that, on a window that has been shown.
        app.flush(true);
        app.runWhileEvents();
        app.flush(true);

        CStandaloneController controller(&app, nullptr);
        CTovanData &settings = *controller.GetTovanData();
        if (!o.sApi.empty())
        {
            // eAPIOGLES2 as the result for any text but "OGLES2" is taken as the sign of an
            // unknown name.
            if (o.sApi != "OGLES2" && GetAPITypeFromName(o.sApi.c_str()) == eAPIOGLES2)
                throw std::runtime_error("unknown API name: " + YOLTPrintableText(o.sApi));
            settings.SetApiName(o.sApi.c_str());
        }
        settings.SetRenderingMode(ERenderMode(o.nMode));
        settings.SetSelectedNode(-1);
        // Must come after SetClock, so that the start time is taken with the fixed clock in place.
        settings.SetStartTime(TovanUtils::GetTimeNow());

        // An image on standard output is not mixed with the lines: they go to standard error.
        CTaskListLines output(YOLTDescriptorNamed(o.sOut.c_str()) == STDOUT_FILENO ? std::cerr : std::cout);
        CScene scene(&controller, o.sIn.c_str());
        controller.m_pScene = &scene;
        settings.SetMekFilename(FX::FXPath::absolute(o.sIn.c_str()), false); // effect files resolve against it
        // Comes after the model path is set, which effect files resolve against, and before the
        // frame, materials and views, which need a loaded scene.
        scene.Load();
        if (o.bFrame && !scene.ShowFrame(o.fFrame))
        {
            // The last frame is the total less one: 30 frames give "0 to 29". The max with 1 keeps
            // a total of 0 from wrapping below zero, so the text then says "0 to 0".
            std::ostringstream s;
            s << "frame " << o.fFrame << " is past the last frame of " << o.sIn << ": its frames are 0 to "
              << unsigned(std::max(scene.GetTotalFrames(), 1.0f)) - 1;
            throw std::runtime_error(s.str());
        }
        if (!o.sEffect.empty() || !o.sTexture.empty())
        {
            // One added material is shared by all objects. Parse lets through either an effect or
            // a texture, not both, so one branch below is enough.
            const unsigned nMaterial = scene.AddMaterial("render_scene");
            if (!o.sEffect.empty())
                scene.SetMaterialToUseEffectFile(nMaterial, o.sEffect.c_str(), o.sEffectName.c_str());
            else
                scene.SetMaterialToUseNoEffectFileEffect(nMaterial, o.sTexture.c_str());
            for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
                scene.SetObjectMaterial(i, int(nMaterial));
        }

        // Called for --view too: fields that the block below does not set, and the far plane it
        // starts from, come from the fitted view.
        SCamera camera = SceneView(scene, o.nCamera, o.nWidth, o.nHeight);
        if (o.bView)
        {
            // Near and far from the fitted view, widened to reach the target.
            camera.vFrom = YOLTVec3(o.afView[0], o.afView[1], o.afView[2]);
            camera.vTo = YOLTVec3(o.afView[3], o.afView[4], o.afView[5]);
            camera.vUp = YOLTVec3(o.afView[6], o.afView[7], o.afView[8]);
            camera.fFOV = o.afView[9];
            // Computed again because SceneView derived its value from another field of view.
            camera.fEffectiveFOV = SceneNavigation::EffectiveFOV(camera.fFOV, o.nWidth, o.nHeight);
            const float fDistance = (camera.vFrom - camera.vTo).length();
            // With a fitted far plane of 40 and a target 25 away, far becomes 100 and near 0.01; a
            // target 5 away leaves far at 40 and near at 0.004. The ratio of far to near stays at
            // 10000.
            camera.fFar = std::max(camera.fFar, fDistance * 4.0f);
            camera.fNear = camera.fFar * 1e-4f;
        }

        std::vector<FXColor> vFrame(size_t(o.nWidth) * size_t(o.nHeight));
        {
            // The inner block ends the renderer before the image is saved, while the canvas, scene
            // and output it uses still exist.
            CRenderer renderer(new COGLRenderer(pCanvas, &scene, &output), pCanvas, &app, settings, &scene, &output);
            // No mouse input, and one false flag for each object of the scene.
            renderer.DoRender(o.nWidth, o.nHeight, camera, SMouseData{},
                              std::vector<bool>(scene.NumberOfObjects(), false));
            // The cast below has the frame written as raw bytes; a colour of another size would
            // not match the buffer's width times height elements.
            static_assert(sizeof(FXColor) == 4, "one RGBA pixel per colour");
            if (!renderer.GetScreenshotData(reinterpret_cast<unsigned char *>(vFrame.data()), o.nWidth, o.nHeight))
                throw std::runtime_error("reading the frame failed");
        }
        WriteImage(o.sOut, vFrame, o.nWidth, o.nHeight);
        // The image is already written here, so an error line changes the status but does not cost
        // the picture.
        return output.Errors() == 0 ? 0 : 1;
    }
}

// Installs the signal handling and the save messages before Run can draw or save, then turns an
// exception into one line on standard error.
int main(int argc, char **argv)
{
    YOLTHandleSignals();
    // An image save that waits for another save of the file says so, apart from the task-list lines.
    YOLTSetSaveWaitNotice(
        [](const char *pszPath)
        { std::cerr << "render_scene: " << YOLTSaveWaitText(YOLTPrintableText(pszPath).c_str()) << std::endl; });
    YOLTSetSaveWarning([](const char *pszText) { std::cerr << "render_scene: " << pszText << std::endl; });
    // Stays 1 when Run throws, because the assignment below is then never reached.
    int nStatus = 1;
    try
    {
        nStatus = Run(argc, argv);
    }
    catch (const std::exception &e)
    {
        // Sends out the buffered task-list lines first, so that they come before the error when
        // both streams go to the same place.
        std::cout.flush();
        std::cerr << "render_scene: " << e.what() << '\n';
    }
    // The standard streams are finished last, after the final output, and the value returned there
    // becomes the exit status.
    return YOLTFinishStandardStreams("render_scene", nStatus);
}
