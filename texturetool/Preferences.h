// Preferences: the texture tool's typed view of its per-user settings in section "Program" of the registry.
#pragma once

#include <fx.h>

#include "PixelType.h"

namespace yoltexlib
{
    class YOLTextureUtilities;
}

namespace texturetool
{

    // Every value lives in section "Program" of a toolkit registry; this object knows each key, its type and
    // its first-run default. It owns nothing: the registry and the library singleton outlive it.
    //
    // Setters return true and throw yoltexlib::YOLException with the setting's fixed text when the registry
    // reports a failed write; whatever was written before stays. Getters return the stored value, or the
    // type's zero when the key is missing, and validate only the current API and the resize mode.
    class Preferences
    {
    public:
        Preferences(FXRegistry *registry, yoltexlib::YOLTextureUtilities *utilities);
        virtual ~Preferences() = default;

        // The encoding dialog's API tab, 1 to 8. Throws "Couldn't retrieve API." for any other stored value
        // (also when missing); the setter refuses a value outside 1 to 8 with "Couldn't store API." unwritten.
        yoltexlib::E_API getCurrentAPI();
        bool setCurrentAPI(yoltexlib::E_API api);

        // Per-API keys "<API name>PixelType" and "<API name>VerticalFlip".
        yoltexlib::PixelType getAPIPixelType(yoltexlib::E_API api);
        bool setAPIPixelType(yoltexlib::PixelType type, yoltexlib::E_API api);
        bool getAPIVerticalFlip(yoltexlib::E_API api);
        bool setAPIVerticalFlip(bool flip, yoltexlib::E_API api);

        // MIP levels to encode; -1 means all.
        int getNumMIPMaps();
        bool setNumMIPMaps(int count);
        int getYOLTCMode();
        bool setYOLTCMode(int mode);
        int getYOLTCIterations();
        bool setYOLTCIterations(int iterations);
        int getETCMode();
        bool setETCMode(int mode);

        // Index in "Bicubic", "Bilinear", "Nearest Neighbour". Throws "A valid resize mode could not be
        // retrieved." when the stored value, taken as unsigned, is above 2.
        int getResizeMode();
        bool setResizeMode(int mode);

        bool getMakeSquare();
        float getBumpMapValue();
        bool setBumpMapValue(float scale);
        int getBorderType();
        bool setBorderType(int type);

        // Bleed colours per channel type (unsigned char, unsigned short, unsigned int, float): red, green and
        // blue are stored; the getter's alpha is the channel type's maximum (255, 65535, 4294967295, 1.0).
        template<typename T>
        yoltexlib::Pixel<T> getBleedColour();
        template<typename T>
        bool setBleedColour(const yoltexlib::Pixel<T> &colour);

        bool getSurfaceCheck();
        bool setSurfaceCheck(bool check);

        // Full path of the file last chosen in an open (load) or save chooser; `def` (may be null) when
        // missing. The setters return the registry's write result and never throw.
        FXString getLoadDirectory(const char *def);
        bool setLoadDirectory(const FXString &path);
        FXString getSaveDirectory(const char *def);
        bool setSaveDirectory(const FXString &path);

        // Writes the first-run state in a fixed order, stopping with the failing write's text.
        void setDefaults();

    protected:
        // The registry writes, one per value type. Overridable so that a failing registry can be simulated:
        // the toolkit's in-memory writes do not fail for well-formed keys.
        virtual bool writeInt(const char *key, int value);
        virtual bool writeBool(const char *key, bool value);
        virtual bool writeReal(const char *key, double value);
        virtual bool writeString(const char *key, const char *value);

    private:
        FXRegistry *registry;
        yoltexlib::YOLTextureUtilities *utilities;
    };

} // namespace texturetool
