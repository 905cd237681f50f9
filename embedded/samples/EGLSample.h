// The start-up samples' common frame: X11 window and EGL start-up, the frame loop and shut-down, written
// once; each sample supplies its API, frame count, set-up, per-frame drawing and teardown.
#pragma once

#include <EGL/egl.h>
#include <X11/Xlib.h>

#include <functional>
#include <ostream>

namespace yol_embedded
{
    // OpenGL ES samples keep EGL's default API, request a window surface only and check EGL's error state
    // with TestEGLError; OpenVG samples bind OpenVG, request RGB 565 OpenVG-renderable configurations,
    // print fixed error lines and end with "<title> finished.".
    enum class EClientApi
    {
        OpenGLES,
        OpenVG
    };

    struct SSampleTraits
    {
        const char *pszTitle;
        EClientApi eApi;
        int nMaxFrames;
        const char *pszDrawing; // what the sample draws, for its help ("draws a filled triangle with OpenVG")
    };

    // What start-up made; members stay null (EGL_NO_...) when their step was not reached.
    struct SSampleTarget
    {
        Display *pDisplay = nullptr;
        Window window = 0;
        EGLDisplay eglDisplay = EGL_NO_DISPLAY;
        EGLSurface eglSurface = EGL_NO_SURFACE;
        EGLContext eglContext = EGL_NO_CONTEXT;
    };

    class CEGLSample
    {
    public:
        // Messages go to out, which must outlive the sample.
        explicit CEGLSample(std::ostream &out) : m_out(out) {}
        virtual ~CEGLSample() = default;
        CEGLSample(const CEGLSample &) = delete;
        CEGLSample &operator=(const CEGLSample &) = delete;

        virtual const SSampleTraits &Traits() const = 0;
        // After start-up, with the context current.
        virtual void SetUp(const SSampleTarget &target) = 0;
        // Draws frame nFrame (from 0) before the swap; false ends the loop at once.
        virtual bool DrawFrame(int nFrame) = 0;
        // First step of shut-down, on every path on which the display was opened (set-up may not have run).
        virtual void TearDown() {}

        std::ostream &Out() const { return m_out; }

    private:
        std::ostream &m_out;
    };

    // Called after each frame's drawing and before its swap, with the frame number from 0.
    using FrameHook = std::function<void(int nFrame, const SSampleTarget &target)>;

    // Runs the sample from start-up to shut-down: every failure prints its message to the sample's output
    // and goes to shut-down, which closes only what start-up opened. Once started it says how it ends; a
    // ButtonPress read after a frame ends the loop after that frame. True when it started and ran its frames
    // without a failure.
    bool RunSample(CEGLSample &sample, const FrameHook &hook = {});

    // A sample program's main: with "-h" or "--help" the sample's help on standard output (exit status 0),
    // else the sample run with its messages on the sample's output: exit status 0 when it ran, 1 when it
    // failed (no X display, no EGL configuration, an EGL error). Other arguments are ignored.
    int RunSampleProgram(CEGLSample &sample, int argc, char **argv);

    // The width and height of the target's EGL surface (0 x 0 when the query fails).
    void QuerySurfaceSize(const SSampleTarget &target, EGLint &nWidth, EGLint &nHeight);

    // Reads eglGetError: true on EGL_SUCCESS, else prints "<name> failed (<code>).\n" and returns false.
    bool TestEGLError(const char *pszName, std::ostream &out);
} // namespace yol_embedded
