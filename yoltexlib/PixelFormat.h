// Abstract base of every pixel format: names, texel size, minimum block, precision, flags and APIs.
#pragma once

#include <vector>

#include "PixelType.h"
#include "YOLTString.h"

namespace yoltexlib
{

    // Describes one pixel format and leaves the conversion of its texels to derived classes
    // through encode and decode. The constructor here sets every property except the API list,
    // which starts empty and is filled by the derived constructors, so isSupportedByAPI gives its
    // final answer only once the whole object is built. Apart from that list, the properties have
    // no setter here, and readers such as undecodableReason use the getters.
    class PixelFormat
    {
    public:
        // Block width comes before block height in the parameters, but the members are declared
        // height first and the precision mode last. Members are initialised in declaration order,
        // so the list follows that order.
        PixelFormat(PixelType ePixelType, CYOLTString strName, CYOLTString strId, CYOLTString strDescription,
                    unsigned int uBitsPerPixel, E_PRECMODE ePrecMode, unsigned int uMinBlockWidth,
                    unsigned int uMinBlockHeight, bool bAlpha, bool bAlwaysTwiddled, bool bNeverTwiddled)
            : m_ePixelType(ePixelType), m_strName(strName, 0, CYOLTString::npos), m_strId(strId, 0, CYOLTString::npos),
              m_strDescription(strDescription, 0, CYOLTString::npos), m_uBitsPerPixel(uBitsPerPixel),
              m_uMinBlockHeight(uMinBlockHeight), m_uMinBlockWidth(uMinBlockWidth), m_bAlpha(bAlpha),
              m_bAlwaysTwiddled(bAlwaysTwiddled), m_bNeverTwiddled(bNeverTwiddled), m_ePrecMode(ePrecMode)
        {
        }
        // The registry holds and deletes formats through PixelFormat pointers, which is defined
        // behaviour for derived objects only with a virtual destructor.
        virtual ~PixelFormat() = default;

        PixelFormat(const PixelFormat &) = delete;
        PixelFormat &operator=(const PixelFormat &) = delete;

        // Encodes one level of w x h working pixels of m_ePrecMode; returns bytes written, 0 on failure.
        virtual unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) = 0;
        // Decodes one level into w x h working pixels; returns encoded bytes consumed, 0 on failure.
        virtual unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) = 0;
        // The base refuses only a zero side and ignores the minimum block; a format with stricter
        // rules has to override this.
        virtual bool dimensionsAreLegal(unsigned int w, unsigned int h) { return w != 0 && h != 0; }

        PixelType getPixelType() const { return m_ePixelType; }
        const CYOLTString &getName() const { return m_strName; }
        const CYOLTString &getId() const { return m_strId; }
        const CYOLTString &getDescription() const { return m_strDescription; }
        unsigned int getBitsPerPixel() const { return m_uBitsPerPixel; }
        unsigned int getMinBlockWidth() const { return m_uMinBlockWidth; }
        unsigned int getMinBlockHeight() const { return m_uMinBlockHeight; }
        bool hasAlpha() const { return m_bAlpha; }
        bool isAlwaysTwiddled() const { return m_bAlwaysTwiddled; }
        bool isNeverTwiddled() const { return m_bNeverTwiddled; }
        const std::vector<E_API> &getAPIs() const { return m_vecAPIs; }
        E_PRECMODE getPrecMode() const { return m_ePrecMode; }

        // Compares for equality only, so eAPI_ALL is no wildcard: it matches only when the list
        // itself contains it. An empty list gives false.
        bool isSupportedByAPI(E_API eAPI) const
        {
            for (E_API e : m_vecAPIs)
                if (e == eAPI)
                    return true;
            return false;
        }

    protected:
        PixelType m_ePixelType;
        CYOLTString m_strName;
        CYOLTString m_strId;
        CYOLTString m_strDescription;
        unsigned int m_uBitsPerPixel;
        unsigned int m_uMinBlockHeight;
        unsigned int m_uMinBlockWidth;
        bool m_bAlpha;
        bool m_bAlwaysTwiddled;
        bool m_bNeverTwiddled;
        std::vector<E_API> m_vecAPIs; // appended by each format's constructor
        // Fixes the channel size of the working buffers in encode and decode: with ePREC_INT16 a
        // working pixel takes 8 bytes, so a 4 x 4 level takes 128.
        E_PRECMODE m_ePrecMode;
    };

} // namespace yoltexlib
