// The library singleton: registry construction and teardown, the log entry and the pixel-type queries.
#include "YOLTextureUtilities.h"

#include <cassert>
#include <memory>

#include "PixelFormat.h"

namespace yoltexlib
{

    const char *const g_pszCubeFaceNames[6] = {"FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE"};

    namespace
    {

        // Rows are indexed by the numeric value of E_API, so their order must follow that enum. A
        // row has room for 15 characters and the terminator, which "Direct3D Mobile" fills
        // completely.
        const char ppszAPINames[9][16] = {"All APIs",        "OpenGL ES 1.x", "OpenGL ES 2.0",
                                          "Direct3D Mobile", "OpenGL",        "DirectX 9",
                                          "DirectX 10",      "OpenVG",        "KRB"};

        // The map holds raw pointers that it owns, so clearing it alone would leak the formats.
        // Shared by the destructor and the failure paths of the constructor.
        void deleteFormats(PixelFormatMap &registry)
        {
            for (auto &entry : registry)
            {
                delete entry.second;
                entry.second = nullptr;
            }
            registry.clear();
        }

    } // namespace

    YOLTextureUtilities::YOLTextureUtilities()
        : m_pInputHeader(nullptr), m_pOutputHeader(nullptr), m_iMode(0), m_pPFParams(nullptr)
    {
        // When a constructor throws, the destructor of the object does not run, so formats
        // registered before the failure have to be deleted here.
        try
        {
            registerKRBFormats(m_mapPixelFormats);
            registerOGLFormats(m_mapPixelFormats);
            registerDX9Formats(m_mapPixelFormats);
            registerDX10Formats(m_mapPixelFormats);
            registerVGFormats(m_mapPixelFormats);
            registerYOLTCFormats(m_mapPixelFormats);
            registerDXTETCFormats(m_mapPixelFormats);
        }
        catch (const YOLException &)
        {
            deleteFormats(m_mapPixelFormats);
            // A library exception goes on unchanged, keeping its own message; the handler below
            // turns anything else, such as std::bad_alloc, into a YOLException.
            throw;
        }
        catch (...)
        {
            deleteFormats(m_mapPixelFormats);
            log("Error when initialising main YOLTextureUtilities instance");
            throw YOLException("Error when initialising main YOLTextureUtilities instance");
        }
        log("YOLTexLib initialised.");
    }

    YOLTextureUtilities::~YOLTextureUtilities()
    {
        deleteFormats(m_mapPixelFormats);
    }

    void YOLTextureUtilities::log(const char *pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        m_Log.log(pszFormat, args);
        va_end(args);
    }

    // Takes ownership of pFormat at once, whatever the outcome. Until the registry has accepted
    // the pointer, owned deletes it, even if emplace throws.
    void registerFormat(PixelFormatMap &registry, PixelFormat *pFormat)
    {
        assert(pFormat);
        std::unique_ptr<PixelFormat> owned(pFormat);
        const PixelType eType = pFormat->getPixelType();
        // emplace does not replace an existing entry. With assertions disabled, a duplicate type
        // therefore keeps the format registered first, and the new one is deleted on return.
        const bool bInserted = registry.emplace(eType, owned.get()).second;
        assert(bInserted && "pixel type registered twice");
        // From here on the registry owns the object, and deleteFormats will free it.
        if (bInserted)
            owned.release();
    }

    // The returned pointer still belongs to the registry, so callers must not delete it.
    PixelFormat *YOLTextureUtilities::findPixelFormat(PixelType eType) const
    {
        auto it = m_mapPixelFormats.find(eType);
        return it == m_mapPixelFormats.end() ? nullptr : it->second;
    }

    // The throwing counterpart of findPixelFormat. The queries below go through it, so they need
    // no null checks of their own.
    PixelFormat &YOLTextureUtilities::getPixelFormat(PixelType eType) const
    {
        PixelFormat *pFormat = findPixelFormat(eType);
        if (!pFormat)
            throw YOLException("Could not retrieve PixelFormat object.");
        return *pFormat;
    }

    CYOLTString YOLTextureUtilities::getPixelTypeName(PixelType eType) const
    {
        return getPixelFormat(eType).getName();
    }

    CYOLTString YOLTextureUtilities::getPixelTypeId(PixelType eType) const
    {
        return getPixelFormat(eType).getId();
    }

    unsigned int YOLTextureUtilities::BitsPerPixel(PixelType eType) const
    {
        return getPixelFormat(eType).getBitsPerPixel();
    }

    E_PRECMODE YOLTextureUtilities::GetPrecMode(PixelType eType) const
    {
        return getPixelFormat(eType).getPrecMode();
    }

    bool YOLTextureUtilities::hasFormatAlpha(PixelType eType) const
    {
        return getPixelFormat(eType).hasAlpha();
    }

    bool YOLTextureUtilities::isFormatTwiddled(PixelType eType) const
    {
        return getPixelFormat(eType).isAlwaysTwiddled();
    }

    bool YOLTextureUtilities::hasFormatTwiddleOption(PixelType eType) const
    {
        const PixelFormat &format = getPixelFormat(eType);
        // There is a choice only for a format that is neither forced into twiddled order nor
        // barred from it.
        return !format.isAlwaysTwiddled() && !format.isNeverTwiddled();
    }

    bool YOLTextureUtilities::isFormatSupportedByAPI(PixelType eType, E_API eAPI) const
    {
        return getPixelFormat(eType).isSupportedByAPI(eAPI);
    }

    const char *YOLTextureUtilities::GetAPIName(E_API eAPI)
    {
        // The unsigned cast turns negative values into very large ones, so a single comparison
        // catches both ends of the range.
        const unsigned int u = static_cast<unsigned int>(eAPI);
        // The 9 is the row count of ppszAPINames; a new API name needs both changed together.
        return u < 9 ? ppszAPINames[u] : "Unrecognised API";
    }

    bool YOLTextureUtilities::isStandardPixelType(PixelType eType)
    {
        // The same four types that getStandardPixelType returns and RegenerateMIPMaps has cases
        // for; a further working type has to be added in all three places.
        return eType == ePT_DX10_R8G8B8A8_UNORM || eType == ePT_A16B16G16R16 || eType == ePT_DX10_R32G32B32A32_UINT ||
               eType == ePT_A32B32G32R32F;
    }

    bool YOLTextureUtilities::isYOLTC(PixelType eType)
    {
        // Both number families have to be listed, as the type is not passed through
        // FormatFromOGLFormat first.
        return eType == ePT_YOLTC2 || eType == ePT_YOLTC4 || eType == ePT_OGL_YOLTC2 || eType == ePT_OGL_YOLTC4;
    }

    void YOLTextureUtilities::getFormatMinDims(PixelType eType, unsigned int &uWidth, unsigned int &uHeight)
    {
        switch (eType)
        {
            case ePT_1BPP: uWidth = 8, uHeight = 1; break;
            case ePT_VY1UY0:
            case ePT_Y1VY0U: uWidth = 2, uHeight = 1; break;
            case ePT_YOLTC2:
            case ePT_OGL_YOLTC2: uWidth = 16, uHeight = 8; break;
            case ePT_YOLTC4:
            case ePT_OGL_YOLTC4: uWidth = 8, uHeight = 8; break;
            case ePT_DXT1:
            case ePT_DXT2:
            case ePT_DXT3:
            case ePT_DXT4:
            case ePT_DXT5:
            case ePT_ETC_RGB_4BPP: uWidth = 4, uHeight = 4; break;
            // Types without an entry get a 1 x 1 block, so this function does not throw for
            // unregistered types as the registry queries do.
            default: uWidth = 1, uHeight = 1; break;
        }
    }

    PixelType YOLTextureUtilities::FormatFromOGLFormat(const PixelType &eType)
    {
        switch (eType)
        {
            case ePT_OGL_RGBA_4444: return ePT_B4G4R4A4;
            case ePT_OGL_RGBA_5551: return ePT_A1R5G5B5;
            case ePT_OGL_RGBA_8888: return ePT_A8R8G8B8;
            case ePT_OGL_RGB_565: return ePT_R5G6B5;
            case ePT_OGL_555: return ePT_R5G5B5;
            case ePT_OGL_RGB_888: return ePT_R8G8B8;
            case ePT_OGL_I_8: return ePT_I8;
            case ePT_OGL_AI_88: return ePT_A8I8;
            case ePT_OGL_YOLTC2: return ePT_YOLTC2;
            case ePT_OGL_YOLTC4: return ePT_YOLTC4;
            // Returning the input lets callers pass any type without first testing which family it
            // belongs to.
            default: return eType;
        }
    }

    PixelType YOLTextureUtilities::getStandardPixelType(E_PRECMODE ePrecMode)
    {
        // The cases return directly, so a precision that matches none of them falls through to the
        // log entry and the exception below.
        switch (ePrecMode)
        {
            case ePREC_INT8: return ePT_DX10_R8G8B8A8_UNORM;
            case ePREC_INT16: return ePT_A16B16G16R16;
            case ePREC_INT32: return ePT_DX10_R32G32B32A32_UINT;
            case ePREC_FLOAT32: return ePT_A32B32G32R32F;
        }
        log("Request for standard pixeltype from unavailable precision mode.");
        throw YOLException("Request for standard pixeltype from unavailable precision mode.");
    }

} // namespace yoltexlib
