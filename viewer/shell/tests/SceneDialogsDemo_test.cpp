// The scene dialogs as a user drives them: the real YOLTovan on an X server of its own opens COLLADA.dae of
// assimp-testmodels (converted at test time). A double click on a light in the container tree opens its dialog, a
// red typed into it shows at once in the tree's Colour line, and Cancel puts the screen back as it was; a field of
// view typed into "Current View Properties" changes the scene view at once, and Cancel puts it back. Widgets are
// found in the window layout (xwininfo) and every action is repeated until its effect shows. Screenshots before,
// during and after go to the build tree's artefacts/.
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace
{
    constexpr const char *kClass = "YOLTovan";
    constexpr const char *kTitle = "YOLTovan v1.7  - OpenGLES2 - COLLADA.mek";
    constexpr const char *kLightTitle = "Light Properties";
    constexpr const char *kViewTitle = "Current View Properties";
    const std::string kModels = "/usr/share/assimp/models/Collada/";
    constexpr int kScreenWidth = 1280; // CProgramOnOwnDisplay's screen
    constexpr int kStartMs = 60000;
    constexpr int kPollMs = 300;
    constexpr int kPolls = 5; // polls of an action's effect before the action is sent again
    constexpr int kStepMs = 30000;
    constexpr int kSettleMs = 700; // for repaints and tool tips to go before a shot
    // Rows of the tree lists and commands of the menus in the default font; a row's parts from the tree's left.
    constexpr int kTreeTop = 2;
    constexpr int kRowPitch = 18;
    constexpr int kExpanderX = 22;
    constexpr int kLabelX = 67;
    constexpr int kMenuTop = 2;
    constexpr int kMenuPitch = 20;
    constexpr int kMenuTitleX = 30;     // a menu title's middle from its pane's left end
    constexpr int kMenuTitleAbove = 10; // and above the pane
    // The container tree's rows: the Lights heading, the first light and, once expanded, its Colour line.
    constexpr int kLightRow = 1;
    constexpr int kColourRow = 2;
    // "Current View Properties" in the Edit Scene menu (after Fit Selected, Fit All and Centre Selected).
    constexpr int kCurrentViewCommand = 3;
    // The tree's selection colour.
    constexpr const char *kSelection = "#0A246A";

    struct SRect
    {
        int x = 0, y = 0, w = 0, h = 0;
        std::string Crop() const
        {
            return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
        }
        int CentreX() const { return x + w / 2; }
        int CentreY() const { return y + h / 2; }
    };

    // A window below a top-level one, from xwininfo -tree: its place on the screen, how many children it has
    // and how deep it lies (1: a child of the top-level window).
    struct SWindow
    {
        std::string sId;
        SRect r;
        int nChildren = 0;
        int nDepth = 0;
    };

    std::vector<SWindow> Descendants(const std::string &sDisplay, const std::string &sWindow)
    {
        const yol_test::SRun run = fox_test::RunOnDisplay(sDisplay, "xwininfo", {"-tree", "-id", sWindow});
        // "   0x20095c (has no name): ()  240x210+5+5  +105+162" and "      3 children:".
        const std::regex window(R"(^( *)(0x[0-9a-f]+) .*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+))");
        const std::regex children(R"(^\s*(\d+) child(ren)?:)");
        std::vector<SWindow> v;
        std::istringstream lines(run.sOut);
        std::string sLine;
        size_t nTopIndent = std::string::npos;
        bool bHeader = true; // the lines of the window itself come first
        while (std::getline(lines, sLine))
        {
            std::smatch m;
            if (std::regex_search(sLine, m, window))
            {
                bHeader = false;
                const size_t nIndent = size_t(m[1].length());
                nTopIndent = std::min(nTopIndent, nIndent);
                SWindow w;
                w.sId = m[2];
                w.r = {std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[3]), std::stoi(m[4])};
                w.nDepth = int(nIndent);
                v.push_back(w);
            }
            else if (!bHeader && !v.empty() && std::regex_search(sLine, m, children))
            {
                v.back().nChildren = std::stoi(m[1]);
            }
        }
        // xwininfo indents each level by three spaces.
        for (SWindow &w : v)
            w.nDepth = (w.nDepth - int(nTopIndent)) / 3 + 1;
        return v;
    }

    // A top-level window's place on the screen (no window manager: no frame).
    SRect Geometry(const std::string &sDisplay, const std::string &sWindow)
    {
        const yol_test::SRun run = fox_test::RunOnDisplay(sDisplay, "xwininfo", {"-id", sWindow});
        SRect r;
        std::smatch m;
        for (const auto &[psz, pn] :
             {std::make_pair("Absolute upper-left X:\\s+(-?\\d+)", &r.x),
              std::make_pair("Absolute upper-left Y:\\s+(-?\\d+)", &r.y), std::make_pair("Width:\\s+(\\d+)", &r.w),
              std::make_pair("Height:\\s+(\\d+)", &r.h)})
            if (std::regex_search(run.sOut, m, std::regex(psz)))
                *pn = std::stoi(m[1]);
        return r;
    }

    // The text fields of a dialog, top to bottom: the leaf windows of a field's height with the commonest width.
    std::vector<SRect> TextFields(const std::string &sDisplay, const std::string &sDialog)
    {
        std::vector<SWindow> vLeaves;
        std::map<int, int> mWidths;
        for (const SWindow &w : Descendants(sDisplay, sDialog))
            if (w.nChildren == 0 && w.r.h >= 16 && w.r.h <= 30 && w.r.w >= 40)
            {
                vLeaves.push_back(w);
                ++mWidths[w.r.w];
            }
        const auto commonest = std::max_element(mWidths.begin(), mWidths.end(),
                                                [](const auto &a, const auto &b) { return a.second < b.second; });
        std::vector<SRect> v;
        for (const SWindow &w : vLeaves)
            if (commonest != mWidths.end() && w.r.w == commonest->first)
                v.push_back(w.r);
        std::sort(v.begin(), v.end(), [](const SRect &a, const SRect &b) { return a.y < b.y; });
        return v;
    }

    // Whether a window titled pszTitle is shown now (one query: the polls stay quick on a busy machine).
    bool Shown(const std::string &sDisplay, const char *pszTitle)
    {
        const yol_test::SRun run = fox_test::RunOnDisplay(
            sDisplay, "xdotool", {"search", "--onlyvisible", "--name", std::string("^") + pszTitle + "$"});
        return run.nStatus == 0 && !run.sOut.empty();
    }

    // Whether the window is mapped and viewable.
    bool Viewable(const std::string &sDisplay, const std::string &sWindow)
    {
        const yol_test::SRun run = fox_test::RunOnDisplay(sDisplay, "xwininfo", {"-id", sWindow});
        return run.nStatus == 0 && run.sOut.find("IsViewable") != std::string::npos;
    }

    // A shown untitled window of the program at least nMinHeight high (a menu pane, not a tool tip); empty when
    // there is none.
    std::string PopUp(const std::string &sDisplay, const std::string &sMain, int nMinHeight)
    {
        const yol_test::SRun run =
            fox_test::RunOnDisplay(sDisplay, "xdotool", {"search", "--onlyvisible", "--classname", kClass});
        std::istringstream ids(run.nStatus == 0 ? run.sOut : std::string());
        std::string sId;
        while (std::getline(ids, sId))
            if (sId != sMain && Geometry(sDisplay, sId).h >= nMinHeight &&
                fox_test::RunOnDisplay(sDisplay, "xwininfo", {"-id", sId}).sOut.find("(has no name)") !=
                    std::string::npos)
                return sId;
        return std::string();
    }

    // Runs the action until fnDone holds (events may be lost on a busy machine); false after kStepMs.
    bool ActUntil(const std::function<void()> &fnAct, const std::function<bool()> &fnDone)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        while (std::chrono::steady_clock::now() < end)
        {
            fnAct();
            for (int i = 0; i < kPolls; ++i)
            {
                if (fnDone())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        return fnDone();
    }

    bool XdotoolUntil(const std::string &sDisplay, const std::vector<std::string> &vArgs,
                      const std::function<bool()> &fnDone)
    {
        return ActUntil([&] { fox_test::RunOnDisplay(sDisplay, "xdotool", vArgs); }, fnDone);
    }

    // The screen into sPath; false on failure.
    bool Shot(const std::string &sDisplay, const std::string &sPath)
    {
        return fox_test::RunOnDisplay(sDisplay, "import", {"-window", "root", sPath}).nStatus == 0;
    }

    bool Crop(const std::string &sIn, const SRect &r, const std::string &sOut)
    {
        return yol_test::RunProgram("/usr/bin/convert", {sIn, "-crop", r.Crop(), "+repage", sOut}, {}).nStatus == 0;
    }

    // The number of differing pixels of two screenshots within r; -1 on failure.
    long DifferingPixels(const yol_test::CScratchDir &dir, const std::string &sA, const std::string &sB, const SRect &r)
    {
        const std::string a = dir / "a.png", b = dir / "b.png";
        if (!Crop(sA, r, a) || !Crop(sB, r, b))
            return -1;
        // compare prints the count on its error stream and exits 1 when the images differ.
        const yol_test::SRun run = yol_test::RunProgram("/usr/bin/compare", {"-metric", "AE", a, b, "null:"}, {});
        if (run.nStatus > 1 || run.sErr.empty())
            return -1;
        return std::atol(run.sErr.c_str());
    }

    // The number of pixels of colour sColour in r of the screen now; -1 on failure.
    long ColourPixels(const yol_test::CScratchDir &dir, const std::string &sDisplay, const SRect &r,
                      const std::string &sColour)
    {
        const std::string sShot = dir / "now.png";
        if (!Shot(sDisplay, sShot))
            return -1;
        const yol_test::SRun run =
            yol_test::RunProgram("/usr/bin/convert",
                                 {sShot, "-crop", r.Crop(), "+repage", "-fill", "#FF00FF", "-opaque", sColour, "-fill",
                                  "black", "+opaque", "#FF00FF", "-format", "%[fx:round(mean.r*w*h)]", "info:"},
                                 {});
        return run.nStatus == 0 ? std::atol(run.sOut.c_str()) : -1;
    }

    // Moves a dialog to the right edge of the screen, clear of the main window's scene view; its new place.
    SRect MoveToRightEdge(const std::string &sDisplay, const std::string &sDialog)
    {
        const SRect r = Geometry(sDisplay, sDialog);
        fox_test::RunOnDisplay(sDisplay, "xdotool",
                               {"windowmove", "--sync", sDialog, std::to_string(kScreenWidth - r.w), "0"});
        return Geometry(sDisplay, sDialog);
    }
}

TEST(SceneDialogsDemo, LightColourAndViewFieldOfViewShowAtOnceAndCancelRestoresThem)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty() ||
        fox_test::FindProgram("xwininfo").empty() || ::access("/usr/bin/compare", X_OK) != 0 ||
        ::access("/usr/bin/convert", X_OK) != 0)
        GTEST_SKIP() << "xdotool, Xvfb, xwininfo or ImageMagick missing";
    if (::access((kModels + "COLLADA.dae").c_str(), R_OK) != 0)
        GTEST_SKIP() << "assimp-testmodels missing";
    yol_test::CScratchDir docs, home, work;
    const yol_test::SRun convert = yol_test::RunProgram(
        COLLADA2MEK_PROGRAM, {"-i=" + kModels + "COLLADA.dae", "-o=COLLADA.mek", "-cs=ogl"}, {docs.Path(), {}, ""});
    ASSERT_EQ(0, convert.nStatus) << convert.sOut << convert.sErr;

    fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"COLLADA.mek"},
                                           fox_test::RealGLProgramOptions(docs.Path(), home.Path()));
    ASSERT_TRUE(program.Started());
    const std::string &sDisplay = program.Display();
    const std::string sSplash = program.WaitForWindow(kClass, kStartMs, "");
    ASSERT_FALSE(sSplash.empty()) << program.Stderr();
    ASSERT_TRUE(ActUntil([&] { program.SendKeys(sSplash, {"Return"}); }, [&] { return !Viewable(sDisplay, sSplash); }));
    const std::string sMain = program.WaitForWindow(kClass, kStartMs, kTitle);
    ASSERT_FALSE(sMain.empty()) << program.Stderr();

    // The main window to the top left corner, so dialogs at the right edge leave its scene view in sight.
    fox_test::RunOnDisplay(sDisplay, "xdotool", {"windowmove", "--sync", sMain, "0", "0"});
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs)); };
    // The screen kept as sName (in artefacts/, or in the work folder when bKeep is false) once it equals sBefore
    // within r (repaints may lag); the differing pixels then.
    const auto shotUntilEqual = [&](const std::string &sName, const std::string &sBefore, const SRect &r, bool bKeep)
    {
        long nDiffering = -1;
        ActUntil([] {},
                 [&]
                 {
                     const std::string sShot = bKeep                                     ? program.Screenshot(sName)
                                               : Shot(sDisplay, work / (sName + ".png")) ? work / (sName + ".png")
                                                                                         : std::string();
                     nDiffering = sShot.empty() ? -1 : DifferingPixels(work, sBefore, sShot, r);
                     return nDiffering == 0;
                 });
        return nDiffering;
    };
    const auto pointerAside = [&] // no tool tip in the shots
    {
        fox_test::RunOnDisplay(sDisplay, "xdotool", {"mousemove", std::to_string(kScreenWidth - 1), "1000"});
    };
    settle();

    // The layout: the content below the tool bar (the main window's largest child), the scene view (the largest
    // window without children: the GL canvas) and the two tree lists of the left column (scroll areas, three
    // children: two scroll bars and their corner), the container tree below the scene tree.
    const SRect main = Geometry(sDisplay, sMain);
    SRect content, canvas;
    std::vector<SRect> vTrees;
    for (const SWindow &w : Descendants(sDisplay, sMain))
    {
        if (w.nDepth == 1 && w.r.w * w.r.h > content.w * content.h)
            content = w.r;
        if (w.nChildren == 0 && w.r.w * w.r.h > canvas.w * canvas.h)
            canvas = w.r;
        if (w.nChildren == 3 && w.r.w < main.w / 2 && w.r.h > kRowPitch * 4)
            vTrees.push_back(w.r);
    }
    std::sort(vTrees.begin(), vTrees.end(), [](const SRect &a, const SRect &b) { return a.y < b.y; });
    ASSERT_EQ(vTrees.size(), 2u) << "tree lists of the left column";
    ASSERT_GT(canvas.w, 100);
    const SRect tree = vTrees[1];
    const auto row = [&](int n) { return SRect{tree.x, tree.y + kTreeTop + kRowPitch * n, tree.w, kRowPitch}; };
    const auto at = [](int x, int y) { return std::vector<std::string>{std::to_string(x), std::to_string(y)}; };
    const auto click = [&](int x, int y, const std::vector<std::string> &vClick)
    {
        std::vector<std::string> v = {"mousemove"};
        for (const std::string &s : at(x, y))
            v.push_back(s);
        v.insert(v.end(), vClick.begin(), vClick.end());
        return v;
    };
    // Types sText over a dialog field's text until the screen within r differs from sBefore; the screen is then
    // kept as sName. Each step waits for the state the next one needs, as a busy machine may lose or slow any
    // of them: the dialog holds the keyboard focus (without a window manager a click gives none), then the field's
    // text shows selected (a triple click), then the text is typed. Typed again only while the text still shows
    // selected (the keys were lost), so a slow repaint never makes it type twice.
    const auto typeUntilChanged = [&](const std::string &sDialog, const SRect &field, const std::string &sText,
                                      const char *pszName, const std::string &sBefore, const SRect &r)
    {
        const auto focused = [&]
        { return fox_test::RunOnDisplay(sDisplay, "xdotool", {"getwindowfocus"}).sOut == sDialog + "\n"; };
        const auto selected = [&] { return ColourPixels(work, sDisplay, field, kSelection) > 0; };
        const auto changed = [&]
        {
            pointerAside();
            const std::string sShot = program.Screenshot(pszName);
            return !sShot.empty() && DifferingPixels(work, sBefore, sShot, r) > 0;
        };
        return XdotoolUntil(sDisplay, {"windowfocus", sDialog}, focused) &&
               XdotoolUntil(sDisplay,
                            click(field.CentreX(), field.CentreY(), {"click", "--repeat", "3", "--delay", "50", "1"}),
                            [&] { return focused() && selected(); }) &&
               ActUntil(
                   [&]
                   {
                       if (selected())
                           fox_test::RunOnDisplay(sDisplay, "xdotool", {"type", "--delay", "50", sText});
                   },
                   changed);
    };

    // The first light: expanded (the tree changes below it), then selected.
    const std::string sTreeBefore = work / "tree.png";
    ASSERT_TRUE(Shot(sDisplay, sTreeBefore));
    const SRect below = {tree.x, row(kColourRow).y, tree.w, kRowPitch * 2};
    ASSERT_TRUE(XdotoolUntil(sDisplay, click(tree.x + kExpanderX, row(kLightRow).CentreY(), {"click", "1"}),
                             [&]
                             {
                                 const std::string sNow = work / "expanded.png";
                                 return Shot(sDisplay, sNow) && DifferingPixels(work, sTreeBefore, sNow, below) > 0;
                             }))
        << "the light did not expand";
    ASSERT_TRUE(XdotoolUntil(sDisplay, click(tree.x + kLabelX, row(kLightRow).CentreY(), {"click", "1"}),
                             [&] { return ColourPixels(work, sDisplay, row(kLightRow), kSelection) > 0; }))
        << "the light was not selected";
    pointerAside();
    settle();
    const std::string sBefore = program.Screenshot("viewer_light_dialog_before");
    ASSERT_FALSE(sBefore.empty());

    // A double click on the light opens its dialog, moved aside so the tree stays in sight.
    ASSERT_TRUE(XdotoolUntil(
        sDisplay, click(tree.x + kLabelX, row(kLightRow).CentreY(), {"click", "--repeat", "2", "--delay", "80", "1"}),
        [&] { return Shown(sDisplay, kLightTitle); }))
        << program.Stderr();
    const std::string sLight = program.WaitForWindow(kClass, kStepMs, kLightTitle);
    ASSERT_FALSE(sLight.empty());
    MoveToRightEdge(sDisplay, sLight);
    const std::vector<SRect> vLightFields = TextFields(sDisplay, sLight);
    ASSERT_GE(vLightFields.size(), 4u) << "name, red, green and blue fields";
    const SRect red = vLightFields[1];

    // Red typed as 0 (the field's text selected by a triple click): the Colour line changes at once.
    ASSERT_TRUE(typeUntilChanged(sLight, red, "0", "viewer_light_dialog_during", sBefore, row(kColourRow)))
        << "the Colour line did not change";

    // Escape cancels: the dialog closes and the screen below the tool bar is as before (Save stays enabled once
    // the scene was edited, even when Cancel put the values back).
    ASSERT_TRUE(ActUntil([&] { program.SendKeys(sLight, {"Escape"}); }, [&] { return !Shown(sDisplay, kLightTitle); }));
    pointerAside();
    EXPECT_EQ(0, shotUntilEqual("viewer_light_dialog_after", sBefore, content, true))
        << "after Cancel the screen differs from before";

    // "Current View Properties" from the Edit Scene menu, as a user drags from the menu's title to the command.
    // Alt-S shows and hides the menu pane: it is opened once so to find where the pane and its title are.
    SRect pane;
    const auto paneShown = [&] { return !PopUp(sDisplay, sMain, kMenuPitch * 5).empty(); };
    const auto waitFor = [&](const std::function<bool()> &fnDone)
    {
        for (int i = 0; i < kPolls * 2; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)))
            if (fnDone())
                return true;
        return false;
    };
    // One Alt-S per attempt (a second one, sent while the first is on its way, would close the pane again).
    const auto openPane = [&]
    {
        if (!paneShown())
            program.SendKeys(sMain, {"alt+s"});
        return waitFor(paneShown);
    };
    const auto closePane = [&]
    {
        if (paneShown())
            program.SendKeys(sMain, {"alt+s"});
        return waitFor([&] { return !paneShown(); });
    };
    const auto openCurrentView = [&]
    {
        return ActUntil(
            [&]
            {
                if (!closePane())
                    return;
                if (pane.w == 0)
                {
                    if (!openPane())
                        return;
                    pane = Geometry(sDisplay, PopUp(sDisplay, sMain, kMenuPitch * 5));
                    if (!closePane())
                        return;
                }
                // Pressed on the menu's title (above the pane's left end), dragged to the command, released.
                const int nItemY = pane.y + kMenuTop + kMenuPitch * kCurrentViewCommand + kMenuPitch / 2;
                const std::string sX = std::to_string(pane.CentreX());
                std::vector<std::string> v = click(pane.x + kMenuTitleX, pane.y - kMenuTitleAbove, {"mousedown", "1"});
                v.insert(v.end(), {"sleep", "0.3", "mousemove", sX, std::to_string(nItemY - kMenuPitch), "sleep", "0.2",
                                   "mousemove", sX, std::to_string(nItemY), "sleep", "0.3", "mouseup", "1"});
                fox_test::RunOnDisplay(sDisplay, "xdotool", v);
            },
            [&] { return Shown(sDisplay, kViewTitle); });
    };
    // Opened and cancelled once, the scene view shows the current view (no model camera) unchanged.
    ASSERT_TRUE(openCurrentView()) << program.Stderr();
    std::string sView = program.WaitForWindow(kClass, kStepMs, kViewTitle);
    ASSERT_TRUE(ActUntil([&] { program.SendKeys(sView, {"Escape"}); }, [&] { return !Shown(sDisplay, kViewTitle); }));
    ASSERT_TRUE(closePane()) << "the menu pane stays open"; // it may outlive the command it ran
    pointerAside();
    settle();
    const std::string sViewBefore = program.Screenshot("viewer_current_view_before");
    ASSERT_FALSE(sViewBefore.empty());

    // Opened again and moved aside: the view is as before until a field of view is typed, then changes at once.
    ASSERT_TRUE(openCurrentView()) << program.Stderr();
    sView = program.WaitForWindow(kClass, kStepMs, kViewTitle);
    ASSERT_FALSE(sView.empty());
    const SRect dialog = MoveToRightEdge(sDisplay, sView);
    SRect scene = canvas;
    scene.w = std::min(canvas.x + canvas.w, dialog.x) - canvas.x;
    ASSERT_GT(scene.w, canvas.w / 2) << "the dialog covers the scene view";
    pointerAside();
    EXPECT_EQ(0, shotUntilEqual("open", sViewBefore, scene, false)) << "the view changed as the dialog opened";
    const std::vector<SRect> vViewFields = TextFields(sDisplay, sView);
    ASSERT_GE(vViewFields.size(), 3u) << "field of view, far and near fields";
    const SRect fov = vViewFields[0];
    ASSERT_TRUE(typeUntilChanged(sView, fov, "0.3", "viewer_current_view_during", sViewBefore, scene))
        << "the scene view did not change";

    // Escape cancels: the view is back as before.
    ASSERT_TRUE(ActUntil([&] { program.SendKeys(sView, {"Escape"}); }, [&] { return !Shown(sDisplay, kViewTitle); }));
    ASSERT_TRUE(closePane()) << "the menu pane stays open"; // it may outlive the command it ran
    pointerAside();
    EXPECT_EQ(0, shotUntilEqual("viewer_current_view_after", sViewBefore, content, true))
        << "after Cancel the screen differs from before";

    // The edited scene would ask about saving on quit: the program is stopped as the test ends.
    EXPECT_TRUE(Shown(sDisplay, kTitle)) << program.Stderr();
}
