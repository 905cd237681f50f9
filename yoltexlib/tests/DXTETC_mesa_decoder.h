// Mesa's software decoder as an independent reference for DXT and ETC1 blocks and for texture
// files' uncompressed levels: a headless EGL desktop OpenGL context uploads the blocks with
// glCompressedTexImage2D (a level with glTexImage2D, as its file names it) and reads them back
// with glGetTexImage. EGL is loaded at run time and the GL work runs in a child process, so the
// test program neither links EGL nor keeps the driver's state.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace dxtetc_test
{

    constexpr GLenum kGLDXT1RGBA = 0x83F1; // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
    constexpr GLenum kGLDXT3 = 0x83F2;     // GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
    constexpr GLenum kGLDXT5 = 0x83F3;     // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    constexpr GLenum kGLETC2RGB8 = 0x9274; // GL_COMPRESSED_RGB8_ETC2: decodes ETC1 blocks on desktop GL

    // What is uploaded: compressed blocks of internalFormat, or a level of internalFormat given as format and
    // type, its rows padded to unpackAlignment bytes.
    struct Upload
    {
        bool compressed = true;
        GLenum internalFormat = 0;
        GLenum format = 0;
        GLenum type = 0;
        GLint unpackAlignment = 4;
    };

    namespace detail
    {

        // Runs in the child: decodes into out (RGBA8 rows); false when no context can be made.
        inline bool mesaDecodeHere(const Upload &upload, const std::vector<unsigned char> &blocks, int width,
                                   int height, std::vector<unsigned char> &out)
        {
            void *egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
            if (!egl)
                return false;
            auto getProc = reinterpret_cast<void *(*)(const char *)>(dlsym(egl, "eglGetProcAddress"));
            if (!getProc)
                return false;
            auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
            auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(getProc("eglInitialize"));
            auto bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(getProc("eglBindAPI"));
            auto createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(getProc("eglCreateContext"));
            auto makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(getProc("eglMakeCurrent"));
            auto genTextures = reinterpret_cast<void (*)(GLsizei, GLuint *)>(getProc("glGenTextures"));
            auto bindTexture = reinterpret_cast<void (*)(GLenum, GLuint)>(getProc("glBindTexture"));
            auto pixelStore = reinterpret_cast<void (*)(GLenum, GLint)>(getProc("glPixelStorei"));
            auto compressedTexImage =
                reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void *)>(
                    getProc("glCompressedTexImage2D"));
            auto texImage =
                reinterpret_cast<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *)>(
                    getProc("glTexImage2D"));
            auto getTexImage =
                reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLenum, void *)>(getProc("glGetTexImage"));
            auto getError = reinterpret_cast<GLenum (*)()>(getProc("glGetError"));
            if (!getDisplay || !initialize || !bindApi || !createContext || !makeCurrent || !genTextures ||
                !bindTexture || !pixelStore || !compressedTexImage || !texImage || !getTexImage || !getError)
                return false;

            EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint major, minor;
            if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor) || !bindApi(EGL_OPENGL_API))
                return false;
            EGLContext context = createContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
            if (context == EGL_NO_CONTEXT || !makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
                return false;

            GLuint texture = 0;
            genTextures(1, &texture);
            bindTexture(GL_TEXTURE_2D, texture);
            pixelStore(GL_PACK_ALIGNMENT, 1);
            pixelStore(GL_UNPACK_ALIGNMENT, upload.unpackAlignment);
            if (upload.compressed)
                compressedTexImage(GL_TEXTURE_2D, 0, upload.internalFormat, width, height, 0,
                                   static_cast<GLsizei>(blocks.size()), blocks.data());
            else
                texImage(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.internalFormat), width, height, 0, upload.format,
                         upload.type, blocks.data());
            out.assign(4u * width * height, 0);
            getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            return getError() == GL_NO_ERROR;
        }

    } // namespace detail

    // Mesa's RGBA8 reading of the uploaded data, or an empty vector when Mesa is not available or refuses it.
    inline std::vector<unsigned char> mesaDecode(const Upload &upload, const std::vector<unsigned char> &blocks,
                                                 int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        const pid_t child = fork();
        if (child < 0)
        {
            close(fds[0]);
            close(fds[1]);
            return {};
        }
        if (child == 0)
        {
            close(fds[0]);
            std::vector<unsigned char> out;
            const bool ok = detail::mesaDecodeHere(upload, blocks, width, height, out);
            std::size_t done = 0;
            while (ok && done < out.size())
            {
                const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            _exit(ok && done == out.size() ? 0 : 1); // no exit handlers: the driver's state dies with the child
        }
        close(fds[1]);
        std::vector<unsigned char> result(4u * width * height);
        std::size_t got = 0;
        while (got < result.size())
        {
            const ssize_t n = read(fds[0], result.data() + got, result.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != result.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        return result;
    }

    // Mesa's RGBA8 decoding of compressed blocks of the format, or an empty vector when Mesa is not available.
    inline std::vector<unsigned char> mesaDecode(GLenum format, const std::vector<unsigned char> &blocks, int width,
                                                 int height)
    {
        Upload upload;
        upload.internalFormat = format;
        return mesaDecode(upload, blocks, width, height);
    }

} // namespace dxtetc_test
