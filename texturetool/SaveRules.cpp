// The texture tool's save-path rules.
#include "SaveRules.h"

#include <cassert>

#include "ImageFile.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    namespace
    {
        // comparecase returns 0 for texts equal apart from case, so "DDS" and "dds" pass alike,
        // and an empty extension matches none of the names.
        bool isExtension(const FXString &extension, const char *name)
        {
            return comparecase(extension, name) == 0;
        }

        // The ranges are written out rather than taken from isalnum, so the result doesn't depend
        // on the locale and the bytes of a non-ASCII letter fail.
        bool isIdentifierCharacter(char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }
    } // namespace

    // The containers and "h" are settled first; only what is left is looked up as an image format,
    // whose Other becomes this function's Other.
    ESaveKind saveKindOf(const FXString &extension)
    {
        for (const char *container : {"yol", "ktx", "dds", "ngt"})
            if (isExtension(extension, container))
                return ESaveKind::Container;
        if (isExtension(extension, "h"))
            return ESaveKind::CHeader;
        return imageKindOf(extension) == EImageKind::Other ? ESaveKind::Other : ESaveKind::Image;
    }

    EImageKind imageKindOf(const FXString &extension)
    {
        // Holds no value until the lookup succeeds, so it may be read only after the test below.
        EImageFormat format;
        if (!ImageFormatOfExtension(extension, format))
            return EImageKind::Other;
        switch (format)
        {
            case EImageFormat::BMP: return EImageKind::BMP;
            case EImageFormat::GIF: return EImageKind::GIF;
            case EImageFormat::TGA: return EImageKind::TGA;
            case EImageFormat::PCX: return EImageKind::PCX;
            case EImageFormat::JPEG: return EImageKind::JPEG;
            case EImageFormat::PNG: return EImageKind::PNG;
        }
        return EImageKind::Other;
    }

    bool needsSaveDialog(const FXString &fileName)
    {
        // An unnamed document asks without its extension being examined. One opened from "a.ktx"
        // saves straight back, one opened from "a.png" asks.
        return fileName.empty() || saveKindOf(FXPath::extension(fileName)) != ESaveKind::Container;
    }

    FXString flippedSaveWarning(bool flipped, const FXString &extension)
    {
        FXString lower = extension;
        lower.lower();
        // The null string means that nothing need be asked.
        if (!flipped || (lower != "dds" && lower != "ngt"))
            return FXString::null;
        return FXStringFormat("This texture is vertically flipped for its API, and a .%s file has no field that says "
                              "so:\nthe file will hold the texture flipped, and it will open upside down in this "
                              "tool.\n\nSave it flipped?",
                              lower.text());
    }

    FXString arrayNameOf(const FXString &path)
    {
        FXString name = FXPath::title(path);
        for (FXint i = 0; i < name.length(); ++i)
            if (!isIdentifierCharacter(name[i]))
                name[i] = '_';
        // Comes after the replacement: "3d tex.h" has become "3d_tex" and now turns into
        // "_3d_tex". The empty test must stay first, as name[0] needs a character.
        if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
            name.prepend('_');
        return name;
    }

    FXString cubeFaceFileName(const FXString &path, int face)
    {
        // The face indexes the name table directly. The assert is compiled out under NDEBUG, so
        // keeping to 0 to 5 is the caller's duty.
        assert(face >= 0 && face < 6);
        return FXStringFormat("%s%s .bmp", FXPath::stripExtension(path).text(), yoltexlib::g_pszCubeFaceNames[face]);
    }

} // namespace texturetool
