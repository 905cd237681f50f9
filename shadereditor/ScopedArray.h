// A buffer allocated as an array and freed when it goes out of scope; the profile reader keeps a file in one.
#pragma once

#include <cstddef>

namespace generic
{
    // Forbids copying; the virtual destructor lets owners be deleted through this base.
    class non_copyable
    {
    protected:
        non_copyable() = default;

    public:
        virtual ~non_copyable() = default;
        non_copyable(const non_copyable &) = delete;
        non_copyable &operator=(const non_copyable &) = delete;
    };

    // Owns p (from new T[n], or null) and frees it with delete[].
    template<typename T>
    class scoped_array : public non_copyable
    {
    public:
        explicit scoped_array(T *p = nullptr) : m_p(p) {}
        ~scoped_array() override { delete[] m_p; }

        T *get() const { return m_p; }
        T &operator[](std::size_t i) const { return m_p[i]; }
        explicit operator bool() const { return m_p != nullptr; }

    private:
        T *m_p;
    };
}
