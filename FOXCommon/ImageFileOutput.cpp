// Image files: the toolkit's encoder into memory, then one whole-file write.
#include "ImageFileOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "SaveWaitDialog.h"
#include "YOLTOutputFile.h"

namespace
{
    // A memory stream that doubles its buffer when it is full, so that an encoder's many small writes cost
    // linear time (the toolkit's grows by each write's own size).
    class CGrowingMemoryStream : public FXMemoryStream
    {
    protected:
        FXuval writeBuffer(FXuval count) override
        {
            // Called only when the buffer lacks room; count is what it lacks.
            if (owns)
                setSpace(std::max(2 * getSpace(), getSpace() + count));
            return FXuval(endptr - wrptr);
        }
    };
} // namespace

bool SaveImageFile(const FXImage &image, const FXString &sPath, FXString &sReason)
{
    // Encode first: nothing is written for an image its format cannot hold.
    CGrowingMemoryStream stream;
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
    else if (!(bWritten = YOLTWriteFile(sPath.text(), pBytes, nSize)))
        sReason = SaveFailureReason(errno);
    FXFREE(&pBytes);
    return bWritten;
}
