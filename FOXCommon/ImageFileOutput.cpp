// Image files: the toolkit's encoder into memory, then one whole-file write.
#include "ImageFileOutput.h"

#include <cstring>

#include "YOLTOutputFile.h"

bool SaveImageFile(const FXImage &image, const FXString &sPath, FXString &sReason)
{
    // Encode first: nothing is written for an image its format cannot hold.
    FXMemoryStream stream;
    stream.open(FXStreamSave, nullptr);
    const bool bEncoded = image.savePixels(stream) && stream.status() == FXStreamOK;
    const FXuval nSize = FXuval(stream.position());
    FXuchar *pBytes = nullptr;
    FXuval nCapacity = 0;
    stream.takeBuffer(pBytes, nCapacity);
    stream.close();

    bool bWritten = false;
    if (!bEncoded || !pBytes)
        sReason = "the image could not be encoded";
    else
    {
        CYOLTOutputFile file;
        bWritten = file.Open(sPath.text()) && file.Write(pBytes, nSize) && file.Commit();
        if (!bWritten)
            sReason = std::strerror(file.Error());
    }
    FXFREE(&pBytes);
    return bWritten;
}
