// The texture library's one exception type: a message constant, thrown by value.
#pragma once

namespace yoltexlib
{

    class YOLException
    {
    public:
        explicit YOLException(const char *message) : m_pszMessage(message) {}
        const char *what() const { return m_pszMessage; }

    private:
        const char *m_pszMessage; // not owned: always a text constant
    };

} // namespace yoltexlib
