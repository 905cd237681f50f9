// Loading a texture from a file, and saving it, by the extension of the path.
#include <string>

#include "YOLFileBytes.h"
#include "YOLTInputFile.h"
#include "YOLTextureFile.h"
#include "yol_utils.h"

namespace yoltexlib
{

    namespace
    {

        // The result keeps its leading dot and is lower case, so "A.KTX" compares equal to ".ktx".
        CYOLTString lowerExtension(const char *pszPath)
        {
            CYOLTString extension = YOLTStringGetFileExtension(CYOLTString(pszPath));
            extension.toLower();
            return extension;
        }

    } // namespace

    // The loader is picked before the file is read, so an unknown extension is refused without
    // opening the file.
    CYOLTexture::CYOLTexture(const char *pszPath)
    {
        const CYOLTString extension = lowerExtension(pszPath);
        typedef void (*Loader)(CYOLTexture &, SafeArray<std::uint8_t> &);
        // Lambdas without captures convert to this plain pointer. They give the loaders one
        // signature, dropping their differing results and hiding that LoadKTX takes the array by
        // value.
        Loader load = nullptr;
        if (extension == ".yol")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadYOL(t.m_Header, t.m_Data, file); };
        else if (extension == ".ngt")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadNGT(t.m_Header, t.m_Data, file); };
        else if (extension == ".dds")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadDDS(t.m_Header, t.m_Data, file); };
        else if (extension == ".ktx")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadKTX(t.m_Header, t.m_Data, file); };
        else if (extension == ".h")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadYOLHeader(t.m_Header, t.m_Data, file); };
        else
            throw YOLException("Unrecognized file extension.\n" +
                               YOLTFileProblem(pszPath, "does not end in .yol, .ngt, .dds, .ktx or .h"));

        SafeArray<std::uint8_t> file;
        // Outside the try block, so an exception from reading the file passes on unchanged.
        readFile(CYOLTString(pszPath), file);
        // The loaders see only bytes and cannot name the file. Their YOLFileException is turned
        // into a YOLException that joins its message with the path and the reason; other
        // exceptions go through as they are.
        try
        {
            load(*this, file);
        }
        catch (const YOLFileException &e)
        {
            throw YOLException(std::string(e.what()) + "\n" + YOLTFileProblem(pszPath, e.reason()));
        }
    }

    namespace
    {

        typedef unsigned int (*Saver)(const CYOLTexture &, const char *);

        // A named function rather than a lambda, because writeToFile compares a Saver with its
        // address to recognise the ".yol" case.
        unsigned int saveYOL(const CYOLTexture &t, const char *pszPath)
        {
            return SaveYOL(t, CYOLTString(pszPath));
        }

        // The writer of the path's extension, or null for an extension without one.
        Saver saverOf(const char *pszPath)
        {
            // The extension ".h" can be loaded by the constructor but has no writer here, so it
            // ends in null like an unknown one.
            const CYOLTString extension = lowerExtension(pszPath);
            if (extension == ".yol")
                return saveYOL;
            if (extension == ".ktx")
                return [](const CYOLTexture &t, const char *p)
                { return SaveKTX(t.getHeader(), t.getData(), CYOLTString(p)); };
            if (extension == ".dds")
                return [](const CYOLTexture &t, const char *p) { return SaveDDS(t.getHeader(), t.getData(), p); };
            if (extension == ".ngt")
                return [](const CYOLTexture &t, const char *p)
                { return SaveNGT(t.getHeader(), t.getData(), CYOLTString(p)); };
            return nullptr;
        }

    } // namespace

    // A result of 0 means an extension without a writer or a ".yol" file that could not be
    // written. Failures of the other formats leave as exceptions, so a caller has to handle both.
    unsigned int CYOLTexture::writeToFile(const char *pszPath, unsigned int /*uUnused*/) const
    {
        const Saver save = saverOf(pszPath);
        if (!save)
            return 0;
        if (save != saveYOL)
            return save(*this, pszPath);
        // A ".yol" file that cannot be written is reported by the result 0, not by an exception.
        try
        {
            // Only YOLWriteException becomes 0; another exception from SaveYOL, such as one about
            // the texture itself, still reaches the caller.
            return save(*this, pszPath);
        }
        catch (const YOLWriteException &)
        {
            return 0;
        }
    }

    void CheckTextureFileSave(const CYOLTextureHeader &header, const char *pszPath)
    {
        const CYOLTString extension = lowerExtension(pszPath);
        // These branches must cover the same extensions as saverOf: a format added only there
        // would be refused here although SaveTextureFile could write it. A ".yol" path passes with
        // no check of the header.
        if (extension == ".ktx")
            CheckSaveKTX(header);
        else if (extension == ".dds")
            CheckSaveDDS(header);
        else if (extension == ".ngt")
            CheckSaveNGT(header);
        else if (extension != ".yol")
            throw YOLException("Unrecognized file extension.");
    }

    unsigned int SaveTextureFile(const CYOLTexture &texture, const char *pszPath)
    {
        // Uses the same writer table as writeToFile but catches nothing, so a failed ".yol" write
        // arrives as an exception and not as 0.
        const Saver save = saverOf(pszPath);
        if (!save)
            throw YOLException("Unrecognized file extension.");
        return save(texture, pszPath);
    }

} // namespace yoltexlib
