// Turns generated pictures into image-file bytes (PNG, GIF, BMP through FOX's savers) and into C++ sources
// that compile those bytes into a program.
#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

enum class EArtFormat
{
    PNG,
    GIF,
    BMP
};

// The picture as the bytes of an image file of the given format; empty when FOX's saver fails. GIF keeps
// fully transparent pixels transparent; BMP drops alpha.
std::vector<unsigned char> EncodeArt(const CArtCanvas &canvas, EArtFormat eFormat);

// Collects named byte arrays for one namespace and writes them as a C++ source (the definitions) and, with
// WriteHeader, a header declaring every array of every source written so far with its size.
class CArtSourceWriter
{
public:
    explicit CArtSourceWriter(std::string sNamespace) : m_sNamespace(std::move(sNamespace)) {}

    // Adds the array sName (a C++ identifier) to the source being collected.
    void Add(const std::string &sName, const std::vector<unsigned char> &vBytes);
    // Writes the arrays collected since the last call to sPath and starts a new source. False, with a
    // message in sError, when the file cannot be written.
    bool WriteSource(const std::string &sPath, const std::string &sHeaderName, std::string &sError);
    // Writes the declarations of every array; sComment becomes the header's first line.
    bool WriteHeader(const std::string &sPath, const std::string &sComment, std::string &sError) const;

private:
    struct SArray
    {
        std::string sName;
        std::vector<unsigned char> vBytes;
    };
    std::string m_sNamespace;
    std::vector<SArray> m_vPending;
    std::vector<std::pair<std::string, size_t>> m_vDeclared;
};

// Writes vBytes to sPath as a file; false, with a message in sError, when it cannot.
bool WriteArtFile(const std::string &sPath, const std::vector<unsigned char> &vBytes, std::string &sError);
