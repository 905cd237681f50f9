// Size check shared by the texture-file readers.
#include "YOLFileBytes.h"

#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    unsigned int checkedTextureSize(const CYOLTextureHeader &header, const char *pszMessage)
    {
        YOLTextureUtilities::getPointer()->getPixelFormat(header.getPixelType());
        unsigned int uTotal;
        try
        {
            uTotal = header.getTotalTextureSize();
        }
        catch (const YOLException &)
        {
            throw YOLException(pszMessage);
        }
        if (uTotal == 0)
            throw YOLException(pszMessage);
        return uTotal;
    }

} // namespace yoltexlib
