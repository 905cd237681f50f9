// Preferences: keys, defaults and failure texts of the texture tool's settings.
#include "Preferences.h"

#include <cassert>
#include <cstdio>
#include <limits>

#include "YOLException.h"
#include "YOLTextureUtilities.h"

using yoltexlib::E_API;
using yoltexlib::PixelType;
using yoltexlib::YOLException;

namespace texturetool
{

    namespace
    {

        // Translates typed settings into entries of one registry section and back. Setters go
        // through the virtual write functions, and check() turns a failed write into an exception,
        // except for the two directory setters, which return the result. Getters read the registry
        // directly with a zero-like fallback, so the first-run values appear only once
        // setDefaults() has written them. Per-API keys are built from the library's API name,
        // while bleed colours select their keys by channel type at compile time.
        const char *const kSection = "Program";

        // Target APIs with per-API keys: 1 OpenGL ES 1.x to 8 KRB.
        const int kFirstAPI = yoltexlib::eAPI_OGLES1;
        const int kLastAPI = yoltexlib::eAPI_KRB;

        // Room for "<longest API name>VerticalFlip".
        const std::size_t kKeyLength = 64;

        // Resize list indices: 0 "Bicubic", 1 "Bilinear", 2 "Nearest Neighbour".
        const unsigned int kLastResizeMode = 2;

        // First-run values.
        const int kDefaultAPI = yoltexlib::eAPI_OGLES1;
        const int kDefaultMIPMaps = -1; // every level
        const int kDefaultYOLTCMode = 0;
        const int kDefaultYOLTCIterations = 8;
        const int kDefaultETCMode = 3; // "Fast Perceptual"
        // Selects "Nearest Neighbour"; it must stay within kLastResizeMode, or getResizeMode()
        // would throw after setDefaults().
        const int kDefaultResizeMode = 2;
        const double kDefaultBumpMap = 1.0;
        const int kDefaultBorderType = 0;

        // One row of first-run values for an API. setDefaults() walks the rows for the pixel types
        // but looks them up by API for the flips.
        struct APIDefaults
        {
            E_API api;
            PixelType pixelType;
            bool verticalFlip;
        };

        // In the order in which the pixel types are written.
        const APIDefaults kAPIDefaults[] = {
            {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_YOLTC4, true},
            {yoltexlib::eAPI_OGLES2, yoltexlib::ePT_OGL_YOLTC4, true},
            {yoltexlib::eAPI_D3DM, yoltexlib::ePT_YOLTC4, false},
            {yoltexlib::eAPI_DX9, yoltexlib::ePT_YOLTC4, false},
            {yoltexlib::eAPI_OGL, yoltexlib::ePT_OGL_YOLTC4, true},
            {yoltexlib::eAPI_DX10, yoltexlib::ePT_BC3_UNORM, false},
            {yoltexlib::eAPI_OVG, yoltexlib::ePT_VG_lABGR_8888, true},
            {yoltexlib::eAPI_KRB, yoltexlib::ePT_YOLTC4, false},
        };

        // Takes a plain int so that a number read from the registry can be tested before it is
        // cast to E_API.
        bool validAPI(int api)
        {
            return api >= kFirstAPI && api <= kLastAPI;
        }

        // "<API name><suffix>", the key of a per-API setting.
        struct APIKey
        {
            // snprintf() cuts the key at 63 characters plus the terminator. A longer name would
            // lose the end of its suffix, and then two settings of one API could share a key.
            char text[kKeyLength];
            APIKey(const char *apiName, const char *suffix)
            {
                std::snprintf(text, sizeof(text), "%s%s", apiName, suffix);
            }
        };

        // Searches by the api member, so the rows may stand in any order. A new API inside the
        // valid range needs a row: without one a debug build stops at the assert and a release
        // build falls back to the first row.
        const APIDefaults &defaultsOf(int api)
        {
            for (const APIDefaults &d : kAPIDefaults)
                if (d.api == api)
                    return d;
            assert(false && "every API from 1 to 8 has defaults");
            return kAPIDefaults[0];
        }

        // Keys, failure text and alpha of the bleed colour of one channel type.
        template<typename T>
        struct BleedKeys;

        // The three keys stand in red, green, blue order because the bleed colour functions use
        // one index for both the key and the channel. Each channel type has its own keys, so
        // storing one type leaves the colours of the others alone.
        template<>
        struct BleedKeys<unsigned char>
        {
            static constexpr const char *keys[3] = {"BleedRedUint8", "BleedGreenUint8", "BleedBlueUint8"};
            static constexpr const char *failure = "Couldn't store uint8 bleed colour.";
        };
        template<>
        struct BleedKeys<unsigned short>
        {
            static constexpr const char *keys[3] = {"BleedRedUint16", "BleedGreenUint16", "BleedBlueUint16"};
            static constexpr const char *failure = "Couldn't store uin16 bleed colour.";
        };
        template<>
        struct BleedKeys<unsigned int>
        {
            static constexpr const char *keys[3] = {"BleedRedUint32", "BleedGreenUint32", "BleedBlueUint32"};
            static constexpr const char *failure = "Couldn't store uint32 bleed colour.";
        };
        template<>
        struct BleedKeys<float>
        {
            static constexpr const char *keys[3] = {"BleedRedFloat32", "BleedGreenFloat32", "BleedBlueFloat32"};
            static constexpr const char *failure = "Couldn't store float bleed colour.";
        };

        // The value of a fully opaque channel. Integer types use their maximum, such as 255 for
        // unsigned char; float needs its own branch because its numeric maximum is about 3.4e38,
        // while full intensity is 1.0.
        template<typename T>
        constexpr T fullChannel()
        {
            if constexpr (std::numeric_limits<T>::is_integer)
                return std::numeric_limits<T>::max();
            else
                return T(1);
        }

        // The write has already happened when this runs, as its result is the argument. A throw
        // therefore reports the failure and undoes nothing.
        void check(bool written, const char *failure)
        {
            if (!written)
                throw YOLException(failure);
        }

    } // namespace

    // Stores the two pointers without reading anything, so a missing or invalid entry shows up at
    // the getter concerned and not here.
    Preferences::Preferences(FXRegistry *registry, yoltexlib::YOLTextureUtilities *utilities)
        : registry(registry), utilities(utilities)
    {
    }

    bool Preferences::writeInt(const char *key, int value)
    {
        return registry->writeIntEntry(kSection, key, value);
    }

    bool Preferences::writeBool(const char *key, bool value)
    {
        return registry->writeBoolEntry(kSection, key, value);
    }

    bool Preferences::writeReal(const char *key, double value)
    {
        return registry->writeRealEntry(kSection, key, value);
    }

    bool Preferences::writeString(const char *key, const char *value)
    {
        return registry->writeStringEntry(kSection, key, value);
    }

    E_API Preferences::getCurrentAPI()
    {
        // The fallback 0 lies below the first valid API, so a missing key takes the same throwing
        // path as a bad value.
        const int api = registry->readIntEntry(kSection, "eCurrentAPI", 0);
        if (!validAPI(api))
            throw YOLException("Couldn't retrieve API.");
        return static_cast<E_API>(api);
    }

    bool Preferences::setCurrentAPI(E_API api)
    {
        // The range test comes first and && stops there on failure, so an invalid API leaves the
        // old entry in place.
        check(validAPI(api) && writeInt("eCurrentAPI", api), "Couldn't store API.");
        return true;
    }

    PixelType Preferences::getAPIPixelType(E_API api)
    {
        // A missing key gives 0 cast to PixelType, and the stored number is cast without a range
        // test. Callers that need a sensible first value depend on setDefaults() having run.
        return static_cast<PixelType>(
            registry->readIntEntry(kSection, APIKey(utilities->GetAPIName(api), "PixelType").text, 0));
    }

    bool Preferences::setAPIPixelType(PixelType type, E_API api)
    {
        check(writeInt(APIKey(utilities->GetAPIName(api), "PixelType").text, type),
              "Couldn't store pixel type preference.");
        return true;
    }

    bool Preferences::getAPIVerticalFlip(E_API api)
    {
        return registry->readBoolEntry(kSection, APIKey(utilities->GetAPIName(api), "VerticalFlip").text, false);
    }

    bool Preferences::setAPIVerticalFlip(bool flip, E_API api)
    {
        // The key has to be composed exactly as in getAPIVerticalFlip(), or the stored flip would
        // not be found again.
        check(writeBool(APIKey(utilities->GetAPIName(api), "VerticalFlip").text, flip),
              "Couldn't store vertical flip preference.");
        return true;
    }

    int Preferences::getNumMIPMaps()
    {
        // A missing key reads as 0, which differs from the first-run value -1 for every level.
        return registry->readIntEntry(kSection, "NumMIPMaps", 0);
    }

    bool Preferences::setNumMIPMaps(int count)
    {
        check(writeInt("NumMIPMaps", count), "Couldn't store number of MIP-map levels.");
        return true;
    }

    int Preferences::getYOLTCMode()
    {
        return registry->readIntEntry(kSection, "YOLTCMode", 0);
    }

    bool Preferences::setYOLTCMode(int mode)
    {
        check(writeInt("YOLTCMode", mode), "Couldn't store YOLTC encoding mode.");
        return true;
    }

    int Preferences::getYOLTCIterations()
    {
        return registry->readIntEntry(kSection, "YOLTCIterations", 0);
    }

    bool Preferences::setYOLTCIterations(int iterations)
    {
        check(writeInt("YOLTCIterations", iterations), "Couldn't store YOLTC iterations.");
        return true;
    }

    int Preferences::getETCMode()
    {
        return registry->readIntEntry(kSection, "ETCMode", 0);
    }

    bool Preferences::setETCMode(int mode)
    {
        check(writeInt("ETCMode", mode), "Couldn't store ETC compression mode.");
        return true;
    }

    int Preferences::getResizeMode()
    {
        const int mode = registry->readIntEntry(kSection, "ResizeMode", 0);
        // The cast lets one comparison reject both ends: -1 becomes 4294967295 and is above 2,
        // just as 3 is. A missing key reads as 0 and passes.
        if (static_cast<unsigned int>(mode) > kLastResizeMode)
            throw YOLException("A valid resize mode could not be retrieved.");
        return mode;
    }

    bool Preferences::setResizeMode(int mode)
    {
        // The value is written without a range test; a mode of 5 would be stored and would make
        // the next getResizeMode() throw.
        check(writeInt("ResizeMode", mode), "Couldn't store resize mode.");
        return true;
    }

    bool Preferences::getMakeSquare()
    {
        // This setting has no setter here; setDefaults() writes the entry directly.
        return registry->readBoolEntry(kSection, "MakeSquare", false);
    }

    float Preferences::getBumpMapValue()
    {
        // The registry holds real numbers as double, so the value is narrowed on reading; a float
        // widened by setBumpMapValue() comes from the same entry.
        return static_cast<float>(registry->readRealEntry(kSection, "BumpMap", 0.0));
    }

    bool Preferences::setBumpMapValue(float scale)
    {
        check(writeReal("BumpMap", scale), "Couldn't store bump map value.");
        return true;
    }

    int Preferences::getBorderType()
    {
        return registry->readIntEntry(kSection, "BorderType", 0);
    }

    bool Preferences::setBorderType(int type)
    {
        check(writeInt("BorderType", type), "Couldn't store border type.");
        return true;
    }

    template<typename T>
    yoltexlib::Pixel<T> Preferences::getBleedColour()
    {
        yoltexlib::Pixel<T> colour;
        for (unsigned int c = 0; c < 3; ++c)
        {
            // Integer channels share the registry's signed int entries and are cast back to T. For
            // unsigned int a stored -1 becomes 4294967295 again, which reverses the cast made when
            // storing.
            if constexpr (std::numeric_limits<T>::is_integer)
                colour[c] = static_cast<T>(registry->readIntEntry(kSection, BleedKeys<T>::keys[c], 0));
            else
                colour[c] = static_cast<T>(registry->readRealEntry(kSection, BleedKeys<T>::keys[c], 0.0));
        }
        // Alpha is not stored, so it is set here; otherwise the caller would get whatever the new
        // pixel held.
        colour.Alpha = fullChannel<T>();
        return colour;
    }

    template<typename T>
    bool Preferences::setBleedColour(const yoltexlib::Pixel<T> &colour)
    {
        for (unsigned int c = 0; c < 3; ++c)
        {
            bool written;
            // A 32-bit channel of 4294967295 is stored as -1, while 8-bit and 16-bit values fit an
            // int unchanged. Changing this cast without the one in getBleedColour() would break
            // the round trip for values above 2147483647.
            if constexpr (std::numeric_limits<T>::is_integer)
                written = writeInt(BleedKeys<T>::keys[c], static_cast<int>(colour[c])); // 32-bit: the bit pattern
            else
                written = writeReal(BleedKeys<T>::keys[c], colour[c]);
            // Checked after each channel, so if green fails, the new red is already stored and
            // blue keeps its old value.
            check(written, BleedKeys<T>::failure);
        }
        return true;
    }

    // The template bodies live in this source file, so other files can link only against the
    // instances listed here. A further channel type needs its own BleedKeys specialisation and a
    // pair of lines below.
    template yoltexlib::Pixel<unsigned char> Preferences::getBleedColour<unsigned char>();
    template yoltexlib::Pixel<unsigned short> Preferences::getBleedColour<unsigned short>();
    template yoltexlib::Pixel<unsigned int> Preferences::getBleedColour<unsigned int>();
    template yoltexlib::Pixel<float> Preferences::getBleedColour<float>();
    template bool Preferences::setBleedColour<unsigned char>(const yoltexlib::Pixel<unsigned char> &);
    template bool Preferences::setBleedColour<unsigned short>(const yoltexlib::Pixel<unsigned short> &);
    template bool Preferences::setBleedColour<unsigned int>(const yoltexlib::Pixel<unsigned int> &);
    template bool Preferences::setBleedColour<float>(const yoltexlib::Pixel<float> &);

    bool Preferences::getSurfaceCheck()
    {
        return registry->readBoolEntry(kSection, "SurfaceCheck", false);
    }

    bool Preferences::setSurfaceCheck(bool transformAll)
    {
        check(writeBool("SurfaceCheck", transformAll), "Couldn't store surface check preference.");
        return true;
    }

    FXString Preferences::getLoadDirectory(const char *def)
    {
        // `def` is handed through as the fallback, and returning an FXString gives the caller its
        // own copy of the text.
        return registry->readStringEntry(kSection, "loadDir", def);
    }

    bool Preferences::setLoadDirectory(const FXString &path)
    {
        // The result is returned without check(), so a caller that ignores it continues with the
        // old directory remembered.
        return writeString("loadDir", path.text());
    }

    FXString Preferences::getSaveDirectory(const char *def)
    {
        return registry->readStringEntry(kSection, "saveDir", def);
    }

    bool Preferences::setSaveDirectory(const FXString &path)
    {
        return writeString("saveDir", path.text());
    }

    void Preferences::setDefaults()
    {
        // The steps write independent keys, so their order matters only on failure: the first
        // throw leaves the earlier entries written and the later ones as they were.
        setCurrentAPI(static_cast<E_API>(kDefaultAPI));
        for (const APIDefaults &d : kAPIDefaults)
            setAPIPixelType(d.pixelType, d.api);
        setNumMIPMaps(kDefaultMIPMaps);
        // Goes by API number and not by table row, so defaultsOf() finds the matching row for each
        // flip.
        for (int api = kFirstAPI; api <= kLastAPI; ++api)
            setAPIVerticalFlip(defaultsOf(api).verticalFlip, static_cast<E_API>(api));
        setYOLTCMode(kDefaultYOLTCMode);
        setYOLTCIterations(kDefaultYOLTCIterations);
        setETCMode(kDefaultETCMode);
        setResizeMode(kDefaultResizeMode);
        // Written through writeBool() and checked here, as there is no setter to do it.
        check(writeBool("MakeSquare", false), "Couldn't store make square preference.");
        setBumpMapValue(static_cast<float>(kDefaultBumpMap));
        setBorderType(kDefaultBorderType);
        // The channel type of the argument selects the keys, so these four calls fill four
        // separate sets of entries with black. The alpha of 0 is dropped: getBleedColour() returns
        // full alpha for them.
        setBleedColour(yoltexlib::Pixel<unsigned char>{0, 0, 0, 0});
        setBleedColour(yoltexlib::Pixel<unsigned short>{0, 0, 0, 0});
        setBleedColour(yoltexlib::Pixel<unsigned int>{0, 0, 0, 0});
        setBleedColour(yoltexlib::Pixel<float>{0, 0, 0, 0});
    }

} // namespace texturetool
