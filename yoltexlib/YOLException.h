// The texture library's one exception type: a message, thrown by value.
#pragma once

#include <memory>
#include <string>

namespace yoltexlib
{

    class YOLException
    {
    public:
        // A text constant, not copied.
        explicit YOLException(const char *message) : m_pszMessage(message) {}
        // A text made for this failure (naming a file, say), shared by the exception's copies.
        explicit YOLException(const std::string &message)
            : m_pText(std::make_shared<const std::string>(message)), m_pszMessage(m_pText->c_str())
        {
        }
        const char *what() const { return m_pszMessage; }

    private:
        std::shared_ptr<const std::string> m_pText;
        const char *m_pszMessage;
    };

} // namespace yoltexlib
