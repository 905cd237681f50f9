// SafeArray: an owned array with its element count; whole files reach the readers as SafeArray<uint8>.
#pragma once

#include <cstdint>
#include <new>

#include "YOLException.h"

namespace yoltexlib
{

    // Owns a heap array together with its element count and copies it element by element.
    // Constructors start from null and zero, then allocate, so the two members agree even for an
    // empty array. Both are public, so code that changes them directly must keep them matched and
    // leave data deletable with delete[].
    template<typename T>
    class SafeArray
    {
    public:
        T *data;
        std::uint32_t count;

        SafeArray() : data(nullptr), count(0) {}
        explicit SafeArray(std::uint32_t n) : data(nullptr), count(0) { allocate(n); }
        SafeArray(const SafeArray &other) : data(nullptr), count(0) { copyFrom(other); }
        SafeArray &operator=(const SafeArray &other)
        {
            // Without this test, self-assignment would free the elements before copying them.
            if (this != &other)
            {
                release();
                copyFrom(other);
            }
            return *this;
        }
        ~SafeArray() { release(); }

        // Takes ownership of other's elements, releasing the current ones.
        void swap(SafeArray &other)
        {
            T *d = data;
            std::uint32_t c = count;
            data = other.data;
            count = other.count;
            other.data = d;
            other.count = c;
        }

    private:
        void release()
        {
            delete[] data;
            data = nullptr;
            count = 0;
        }
        void allocate(std::uint32_t n)
        {
            // Zero elements stay a null pointer, so check count before reading data.
            if (n == 0)
                return;
            // The non-throwing form turns a failed allocation into the library's own exception.
            // Elements of built-in types are left uninitialised.
            data = new (std::nothrow) T[n];
            if (!data)
                throw YOLException("Couldn't perform memory allocation for SafeArray class.");
            count = n;
        }
        void copyFrom(const SafeArray &other)
        {
            allocate(other.count);
            for (std::uint32_t i = 0; i < other.count; ++i)
                data[i] = other.data[i];
        }
    };

} // namespace yoltexlib
