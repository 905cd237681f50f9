// Precision conversion of working-pixel data: the twelve channel directions and the whole-buffer conversion.
// Widening repeats the bit pattern, narrowing keeps the high bits; float to integer truncates and saturates.
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        // Converts arrays of channel values between the four working precisions and replaces the
        // buffer of a texture with a converted one. The convertData overloads supply a rule for
        // each pair of different types and run it through one shared loop. For a whole texture,
        // convertToPrecMode turns the two runtime modes into types in two steps, source first and
        // then target, and gets a newly allocated buffer back. Header and data change together
        // only after the conversion has succeeded.
        template<typename TDst>
        TDst floatToInt(float32 v)
        {
            const TDst full = ChannelTraits<TDst>::full();
            // Written as a negated test because every comparison with NaN is false; converting NaN
            // or a negative value to an unsigned type further down could be undefined.
            if (!(v > 0.0f)) // also NaN
                return 0;
            // Also catches infinity and keeps the cast below in range.
            if (v >= 1.0f)
                return full;
            // Truncates: 0.5 to 8 bits is 127.5 and gives 127. The product is taken in long double
            // because float32 cannot represent the 32-bit full value.
            return static_cast<TDst>(static_cast<long double>(v) * static_cast<long double>(full));
        }

        // Divides by the full value, so both ends are exact: 0 gives 0.0 and 255 gives 1.0, while
        // 128 gives about 0.502.
        template<typename TSrc>
        float32 intToFloat(TSrc v)
        {
            return static_cast<float32>(static_cast<long double>(v) /
                                        static_cast<long double>(ChannelTraits<TSrc>::full()));
        }

        // uLength counts source bytes, not elements, and a trailing partial element is ignored: 10
        // bytes of uint32 give 2 values. The destination must have room for as many elements of
        // its own type.
        template<typename TSrc, typename TDst, typename Op>
        void convertAll(const TSrc *pSrc, TDst *pDst, unsigned int uLength, Op op)
        {
            const unsigned int n = uLength / sizeof(TSrc);
            for (unsigned int i = 0; i < n; ++i)
                pDst[i] = op(pSrc[i]);
        }

    } // namespace

    // 257 is 0x0101, so the byte is written twice: 0xAB becomes 0xABAB and 0xFF becomes 0xFFFF.
    void YOLTextureUtilities::convertData(const uint8 *pSrc, uint16 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint8 v) { return static_cast<uint16>(v * 257u); });
    }

    // 16843009 is 0x01010101, which copies the byte into all four positions: 0x80 becomes
    // 0x80808080.
    void YOLTextureUtilities::convertData(const uint8 *pSrc, uint32 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint8 v) { return static_cast<uint32>(v * 16843009u); });
    }

    void YOLTextureUtilities::convertData(const uint8 *pSrc, float32 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, intToFloat<uint8>);
    }

    // Undoes the widening exactly, since the high byte is the original; for other values the low
    // byte is dropped without rounding, so 0x12FF gives 0x12.
    void YOLTextureUtilities::convertData(const uint16 *pSrc, uint8 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint16 v) { return static_cast<uint8>(v >> 8); });
    }

    // 65537 is 0x00010001, so 0x1234 becomes 0x12341234. The unsigned factor matters: the promoted
    // uint16 is a signed int, and a signed product could overflow.
    void YOLTextureUtilities::convertData(const uint16 *pSrc, uint32 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint16 v) { return static_cast<uint32>(v * 65537u); });
    }

    void YOLTextureUtilities::convertData(const uint16 *pSrc, float32 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, intToFloat<uint16>);
    }

    void YOLTextureUtilities::convertData(const uint32 *pSrc, uint8 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint32 v) { return static_cast<uint8>(v >> 24); });
    }

    void YOLTextureUtilities::convertData(const uint32 *pSrc, uint16 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, [](uint32 v) { return static_cast<uint16>(v >> 16); });
    }

    // 0x80000000 gives exactly 0.5, and 0xFFFFFFFF, just below 1 after scaling, rounds to 1.0f
    // when stored as float32.
    void YOLTextureUtilities::convertData(const uint32 *pSrc, float32 *pDst, unsigned int uLength)
    {
        // Scales by 2^-32, not 1 / 4294967295.
        convertAll(pSrc, pDst, uLength,
                   [](uint32 v) { return static_cast<float32>(std::ldexp(static_cast<long double>(v), -32)); });
    }

    void YOLTextureUtilities::convertData(const float32 *pSrc, uint8 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, floatToInt<uint8>);
    }

    void YOLTextureUtilities::convertData(const float32 *pSrc, uint16 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, floatToInt<uint16>);
    }

    // The largest float32 below 1 gives 4294967039 and 1.0 gives 4294967295, so the values between
    // are never produced.
    void YOLTextureUtilities::convertData(const float32 *pSrc, uint32 *pDst, unsigned int uLength)
    {
        convertAll(pSrc, pDst, uLength, floatToInt<uint32>);
    }

    namespace
    {

        // The discarded branch keeps convertDataWithAllocate from being instantiated for equal
        // types, for which no conversion rule exists in this set.
        template<typename TSrc, typename TDst>
        unsigned int convertPair(const uint8 *pSrc, uint8 *&pDst, unsigned int uLength)
        {
            if constexpr (std::is_same<TSrc, TDst>::value)
                return 0; // never reached: equal precisions return early
            else
                return YOLTextureUtilities::convertDataWithAllocate<TSrc, TDst>(pSrc, pDst, uLength);
        }

        // Second step of the dispatch: the source type is already fixed, and the target mode picks
        // the other. An unknown mode gives 0 and leaves pDst untouched.
        template<typename TSrc>
        unsigned int convertFrom(E_PRECMODE eTarget, const uint8 *pSrc, uint8 *&pDst, unsigned int uLength)
        {
            switch (eTarget)
            {
                case ePREC_INT8: return convertPair<TSrc, uint8>(pSrc, pDst, uLength);
                case ePREC_INT16: return convertPair<TSrc, uint16>(pSrc, pDst, uLength);
                case ePREC_INT32: return convertPair<TSrc, uint32>(pSrc, pDst, uLength);
                case ePREC_FLOAT32: return convertPair<TSrc, float32>(pSrc, pDst, uLength);
            }
            return 0;
        }

        // The enumeration has a fixed underlying type, so a variable of it can hold any 32-bit
        // number, such as one read from a file.
        bool isPrecMode(E_PRECMODE e)
        {
            return e == ePREC_INT8 || e == ePREC_INT16 || e == ePREC_INT32 || e == ePREC_FLOAT32;
        }

    } // namespace

    void CYOLTextureData::convertToPrecMode(E_PRECMODE eTarget, CYOLTextureHeader &header)
    {
        // Equality is tested before validity, so a request for the current mode returns without
        // any check, even for an empty texture.
        const E_PRECMODE eCurrent = header.getPrecMode();
        if (eCurrent == eTarget)
            return;
        if (!isPrecMode(eCurrent))
            throw YOLException("Request to convert data to unavailable precision mode.");
        // An unknown target and an empty buffer share one message, and both are refused before
        // anything is allocated.
        if (!isPrecMode(eTarget) || m_uSize == 0)
            throw YOLException("Data size from precision conversion is 0.");

        uint8 *pNew = nullptr;
        unsigned int uNewSize = 0;
        switch (eCurrent)
        {
            case ePREC_INT8: uNewSize = convertFrom<uint8>(eTarget, m_pData.get(), pNew, m_uSize); break;
            case ePREC_INT16: uNewSize = convertFrom<uint16>(eTarget, m_pData.get(), pNew, m_uSize); break;
            case ePREC_INT32: uNewSize = convertFrom<uint32>(eTarget, m_pData.get(), pNew, m_uSize); break;
            case ePREC_FLOAT32: uNewSize = convertFrom<float32>(eTarget, m_pData.get(), pNew, m_uSize); break;
        }
        // Takes ownership before the size test, so the buffer is freed if that test or the header
        // update throws.
        std::unique_ptr<uint8[]> owned(pNew);
        if (uNewSize == 0)
            throw YOLException("Data size from precision conversion is 0.");
        // Done before the data is replaced: if it throws, the old buffer and size are still in
        // place.
        header.setPixelType(eTarget);
        m_pData = std::move(owned);
        m_uSize = uNewSize;
    }

} // namespace yoltexlib
