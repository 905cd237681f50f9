// Test support for the texture tool's windows.
#include "MipsmithTestSupport.h"

#include <FXPNGImage.h>

#include <cstring>
#include <memory>
#include <unistd.h>

#include "ImageReader.h"
#include "MipsmithApp.h"

using namespace texturetool;

namespace mipsmith_test
{

    namespace
    {
        // Builds the input of the window tests and drives the main window for them. cropOf decodes
        // a photograph into a Picture, which savePng, textureOf and versionOneYOL turn into a
        // file, a texture or raw bytes. MipsmithTest creates a window in SetUp and deletes it in
        // TearDown; between the two its helpers send that window the messages a user's action
        // would. Missing photographs travel through as empty strings and empty pictures rather
        // than as failures.
        const char *const kPhotographs = "/usr/share/doc/opencv-doc/examples/data/";

        // Every window test runs in the program's own application object.
        const bool g_factory =
            (fox_test::SetTestAppFactory([] { return new MipsmithApp(applicationName(), kVendorName); }), true);

        // Writes the lowest byte first whatever the host's order: 44 becomes 2C 00 00 00.
        void putWord(std::string &bytes, std::uint32_t word)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(char((word >> (8 * i)) & 0xFF));
        }
    } // namespace

    std::string photograph(const char *name)
    {
        const std::string path = std::string(kPhotographs) + name;
        return access(path.c_str(), R_OK) == 0 ? path : std::string();
    }

    Picture cropOf(FXApp *app, const char *photo, int x, int y, int width, int height)
    {
        (void)g_factory;
        Picture picture;
        const std::string path = photograph(photo);
        if (path.empty())
            return picture;
        // The image returned is owned here and freed on each way out.
        const std::unique_ptr<FXImage> image(getImg(path.c_str(), app));
        // The part must lie wholly inside the image: 16 columns from x = 500 of a 512-wide
        // photograph give an empty picture, as 516 is past the edge.
        if (!image || x + width > image->getWidth() || y + height > image->getHeight())
            return picture;
        picture.width = width;
        picture.height = height;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                picture.pixels.push_back(image->getPixel(x + column, y + row));
        return picture;
    }

    bool savePng(const std::string &path, const Picture &picture)
    {
        FXFileStream stream;
        return stream.open(path.c_str(), FXStreamSave) &&
               fxsavePNG(stream, picture.pixels.data(), picture.width, picture.height);
    }

    void textureOf(const Picture &picture, yoltexlib::CYOLTextureHeader &header, yoltexlib::CYOLTextureData &data)
    {
        header =
            yoltexlib::CYOLTextureHeader(unsigned(picture.width), unsigned(picture.height), 0, 1, false, false, false,
                                         false, false, false, false, yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        data = yoltexlib::CYOLTextureData(picture.pixels.data(), unsigned(picture.pixels.size() * sizeof(FXColor)));
    }

    std::string versionOneYOL(const Picture &picture)
    {
        // The six words without an initialiser are zero, which completes the 11 x 4 = 44 bytes
        // named by the first word.
        const std::uint32_t words[11] = {44, std::uint32_t(picture.height), std::uint32_t(picture.width), 0,
                                         yoltexlib::ePT_DX10_R8G8B8A8_UNORM};
        std::string bytes;
        for (std::uint32_t word : words)
            putWord(bytes, word);
        bytes.append(reinterpret_cast<const char *>(picture.pixels.data()), picture.pixels.size() * sizeof(FXColor));
        return bytes;
    }

    long CUpdateProbe::handle(FXObject *, FXSelector sel, void *)
    {
        // A handler answers an update by sending the enable or disable command back to the sender.
        // Other messages are accepted without changing the state, so Untouched means that neither
        // came.
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_ENABLE)
            state = Enabled;
        else if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_DISABLE)
            state = Disabled;
        return 1;
    }

    void MipsmithTest::SetUp()
    {
        fox_test::CAppTest::SetUp();
        if (IsSkipped())
            return;
        window = new MipsmithWindow(m_pApp, applicationName());
        window->create();
        fox_test::Settle(m_pApp);
    }

    void MipsmithTest::TearDown()
    {
        delete window;
        window = nullptr;
    }

    std::string MipsmithTest::photoCrop(const std::string &name, const char *photo, int x, int y, int width, int height)
    {
        const Picture picture = cropOf(m_pApp, photo, x, y, width, height);
        const std::string path = scratch / name;
        if (picture.pixels.empty() || !savePng(path, picture))
            return std::string();
        return path;
    }

    TexViewWindow *MipsmithTest::open(const std::string &path)
    {
        FXString file(path.c_str());
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_OPEN), &file);
        // This is the active document whatever became of the open. Null shows a failed open just
        // when no other document was active; otherwise compare documents() before and after.
        return window->activeDocument();
    }

    std::vector<TexViewWindow *> MipsmithTest::documents() const
    {
        std::vector<TexViewWindow *> found;
        for (FXWindow *child = window->getDocumentArea()->getFirst(); child; child = child->getNext())
            if (child->isMemberOf(FXMETACLASS(TexViewWindow)))
                found.push_back(static_cast<TexViewWindow *>(child));
        return found;
    }

    void MipsmithTest::updateSurfaces()
    {
        window->handle(window->getSurfacesTree(), FXSEL(SEL_UPDATE, MipsmithWindow::ID_SURFACES), nullptr);
    }

    CUpdateProbe::EState MipsmithTest::probe(FXSelector id)
    {
        CUpdateProbe probe;
        // The probe goes in as the sender, where a button or menu entry would be, so the handler's
        // reply lands in it.
        window->handle(&probe, FXSEL(SEL_UPDATE, id), nullptr);
        return probe.state;
    }

} // namespace mipsmith_test
