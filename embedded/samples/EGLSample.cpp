// Common start-up, frame loop and shut-down of the EGL start-up samples.
#include "EGLSample.h"

#include <X11/Xutil.h>

#include <cstring>
#include <iostream>

namespace yol_embedded
{
    namespace
    {
        // The help text in RunSampleProgram spells out this size, so the two must change together.
        constexpr int kWindowWidth = 240;
        constexpr int kWindowHeight = 320;
        // Loop acts on ButtonPress alone; the other selected events are read from the queue and
        // dropped.
        constexpr long kEventMask =
            StructureNotifyMask | ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;

        // Configuration requests: attribute and value pairs.
        // clang-format off
        constexpr EGLint kOpenVGRequest[] = {
            EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_ALPHA_SIZE, 0,
            EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
            EGL_RENDERABLE_TYPE, EGL_OPENVG_BIT,
            EGL_NONE};
        // clang-format on
        constexpr EGLint kOpenGLESRequest[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE};

        // One run of a sample. StartUp records each handle in m_target as soon as it is made, so
        // that ShutDown can tell from the null members how far start-up came, whichever step
        // failed.
        class CSampleRun
        {
        public:
            // m_bVG is computed from m_traits, so m_traits must stay declared before it. The
            // traits are held by reference and must outlive the run.
            explicit CSampleRun(CEGLSample &sample)
                : m_sample(sample), m_traits(sample.Traits()), m_out(sample.Out()),
                  m_bVG(m_traits.eApi == EClientApi::OpenVG)
            {
            }

            bool Run(const FrameHook &hook)
            {
                // Stays false when start-up fails, so a run that never reached the loop counts as
                // failed.
                bool bRan = false;
                if (StartUp())
                {
                    m_sample.SetUp(m_target);
                    m_out << "Click in the window to end " << m_traits.pszTitle << "; it ends by itself after "
                          << m_traits.nMaxFrames << " frames.\n";
                    // Pushes the prompt out before the first frame, since a buffered stream could
                    // otherwise hold it back until the end.
                    m_out.flush();
                    bRan = Loop(hook);
                }
                // Reached after a failed start-up or loop as well, which is why StartUp can return
                // at any step without cleaning up itself.
                ShutDown();
                return bRan;
            }

        private:
            // Returning false lets a caller print and leave in one statement.
            bool Fail(const char *pszMessage)
            {
                m_out << pszMessage << '\n';
                return false;
            }

            // An OpenVG step fails on a pending EGL error (or a null handle); an OpenGL ES step through
            // TestEGLError.
            bool Check(bool bHandleMade, const char *pszName, const char *pszVGMessage)
            {
                if (!m_bVG)
                    return TestEGLError(pszName, m_out);
                // The error is read first so that it is fetched, and thereby reset, even when the
                // handle is null.
                if (eglGetError() != EGL_SUCCESS || !bHandleMade)
                    return Fail(pszVGMessage);
                return true;
            }

            bool StartUp()
            {
                m_target.pDisplay = XOpenDisplay(nullptr);
                if (!m_target.pDisplay)
                    return Fail("Error: Unable to open X display");
                Display *pDisplay = m_target.pDisplay;
                const int nScreen = DefaultScreen(pDisplay);
                const int nDepth = DefaultDepth(pDisplay, nScreen);
                const Window root = RootWindow(pDisplay, nScreen);

                XVisualInfo visual;
                if (!XMatchVisualInfo(pDisplay, nScreen, nDepth, TrueColor, &visual))
                    return Fail("Error: Unable to acquire visual");
                m_colormap = XCreateColormap(pDisplay, root, visual.visual, AllocNone);

                XSetWindowAttributes attributes = {};
                attributes.colormap = m_colormap;
                attributes.event_mask = kEventMask;
                attributes.background_pixel = 0;
                attributes.border_pixel = 0;
                // Only the attribute fields named in the value mask are read. The event mask has
                // to be among them, or no button press would reach Loop.
                m_target.window =
                    XCreateWindow(pDisplay, root, 0, 0, kWindowWidth, kWindowHeight, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWColormap | CWEventMask | CWBackPixel | CWBorderPixel, &attributes);
                XMapWindow(pDisplay, m_target.window);
                // Sends the queued create and map requests to the X server before EGL starts to
                // work with the window.
                XFlush(pDisplay);

                m_target.eglDisplay = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(pDisplay));
                if (!eglInitialize(m_target.eglDisplay, nullptr, nullptr))
                    return Fail("Error: eglInitialize() failed.");
                // eglCreateContext makes a context for the API bound at that moment, so the
                // binding has to come before it.
                if (m_bVG)
                    eglBindAPI(EGL_OPENVG_API);

                EGLConfig config = nullptr;
                EGLint nConfigs = 0;
                // eglChooseConfig also succeeds when nothing matches and then reports a count of
                // 0, so the count is tested as well. At most one configuration is asked for.
                if (!eglChooseConfig(m_target.eglDisplay, m_bVG ? kOpenVGRequest : kOpenGLESRequest, &config, 1,
                                     &nConfigs) ||
                    nConfigs != 1)
                    return Fail("Error: eglChooseConfig() failed.");

                m_target.eglSurface = eglCreateWindowSurface(
                    m_target.eglDisplay, config, static_cast<EGLNativeWindowType>(m_target.window), nullptr);
                if (!Check(m_target.eglSurface != EGL_NO_SURFACE, "eglCreateWindowSurface",
                           "Error: eglCreateWindowSurface() failed."))
                    return false;
                m_target.eglContext = eglCreateContext(m_target.eglDisplay, config, EGL_NO_CONTEXT, nullptr);
                if (!Check(m_target.eglContext != EGL_NO_CONTEXT, "eglCreateContext",
                           "Error: eglCreateContext() failed."))
                    return false;
                // The same surface serves for drawing and reading. The outcome is taken from EGL's
                // error state in the next line; as no handle is made here, Check is given true.
                eglMakeCurrent(m_target.eglDisplay, m_target.eglSurface, m_target.eglSurface, m_target.eglContext);
                return Check(true, "eglMakeCurrent", "Error: eglMakeCurrent() failed.");
            }

            // False when a check of a frame failed.
            bool Loop(const FrameHook &hook)
            {
                for (int nFrame = 0;;)
                {
                    if (!m_sample.DrawFrame(nFrame))
                        return false;
                    // The default hook is empty, and calling an empty std::function throws.
                    // Running before the swap lets a hook still read the frame, as the back
                    // buffer's content is normally undefined afterwards.
                    if (hook)
                        hook(nFrame, m_target);
                    eglSwapBuffers(m_target.eglDisplay, m_target.eglSurface);
                    if (!m_bVG && !TestEGLError("eglSwapBuffers", m_out))
                        return false;

                    bool bPressed = false;
                    // The count is taken once, so XNextEvent does not block and events arriving
                    // meanwhile wait for the next frame. The queue is drained even after a press
                    // has been seen.
                    for (int nEvents = XPending(m_target.pDisplay); nEvents > 0; --nEvents)
                    {
                        XEvent event;
                        XNextEvent(m_target.pDisplay, &event);
                        bPressed |= event.type == ButtonPress;
                    }
                    // The increment stands first so that it happens whether or not a button was
                    // pressed. A limit of 1000 draws frames 0 to 999. The test is for equality, so
                    // nMaxFrames must be at least 1.
                    if (++nFrame == m_traits.nMaxFrames || bPressed)
                        return true;
                }
            }

            void ShutDown()
            {
                // The sample goes first, while a context made current by start-up still is,
                // because deleting its graphics objects needs that context.
                if (m_target.pDisplay)
                    m_sample.TearDown();
                // The surface and context go with the display.
                eglMakeCurrent(m_target.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                // EGL is ended before the window and the X connection it was set up on go away.
                eglTerminate(m_target.eglDisplay);
                // A window or colormap exists only if the display was opened, so these tests also
                // cover a null display. The connection is closed last because both destroy calls
                // use it.
                if (m_target.window)
                    XDestroyWindow(m_target.pDisplay, m_target.window);
                if (m_colormap)
                    XFreeColormap(m_target.pDisplay, m_colormap);
                if (m_target.pDisplay)
                    XCloseDisplay(m_target.pDisplay);
                if (m_bVG)
                    m_out << m_traits.pszTitle << " finished.";
                m_out.flush();
            }

            CEGLSample &m_sample;
            const SSampleTraits &m_traits;
            std::ostream &m_out;
            const bool m_bVG;
            // Handed to SetUp and to the hook by reference, so they see the live handles, which
            // ShutDown later releases.
            SSampleTarget m_target;
            Colormap m_colormap = 0;
        };
    } // namespace

    bool RunSample(CEGLSample &sample, const FrameHook &hook)
    {
        return CSampleRun(sample).Run(hook);
    }

    int RunSampleProgram(CEGLSample &sample, int argc, char **argv)
    {
        const SSampleTraits &traits = sample.Traits();
        // The arguments are searched before anything is started, so the help works without an X
        // display.
        for (int i = 1; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            {
                std::cout << "Usage: " << traits.pszTitle << "\n"
                          << "An EGL start-up sample: it " << traits.pszDrawing << ".\n"
                          << "It runs for " << traits.nMaxFrames
                          << " frames in a 240 x 320 window on the X display ($DISPLAY); a click in the window "
                             "ends it sooner.\n"
                          << "Exit status: 0 when it ran, 1 when it could not start (no X display, no EGL "
                             "configuration) or EGL reported an error.\n";
                return 0;
            }
        }
        return RunSample(sample) ? 0 : 1;
    }

    void QuerySurfaceSize(const SSampleTarget &target, EGLint &nWidth, EGLint &nHeight)
    {
        // If either query fails both values become 0, so a caller never gets a width without its
        // height.
        if (!eglQuerySurface(target.eglDisplay, target.eglSurface, EGL_WIDTH, &nWidth) ||
            !eglQuerySurface(target.eglDisplay, target.eglSurface, EGL_HEIGHT, &nHeight))
            nWidth = nHeight = 0;
    }

    bool TestEGLError(const char *pszName, std::ostream &out)
    {
        // eglGetError reports on the latest EGL call of this thread and resets the state, so it
        // must be read once and kept for the message. The code is printed in decimal:
        // EGL_BAD_ALLOC (0x3003) appears as 12291.
        const EGLint nError = eglGetError();
        if (nError == EGL_SUCCESS)
            return true;
        out << pszName << " failed (" << nError << ").\n";
        return false;
    }
} // namespace yol_embedded
