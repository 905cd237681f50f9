// The texture library's one exception type: a message constant, thrown by value; and its kind for a file that
// could not be written, which also carries the path and the system's reason.
#pragma once

#include <cstring>
#include <string>
#include <utility>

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

    // A texture file that could not be written whole; the file at the path is as it was before the call.
    // what() is the writer's own message, path() the file as the caller named it, error() the errno value of
    // the first failure and reason() the system's text for it (strerror).
    class YOLWriteException : public YOLException
    {
    public:
        YOLWriteException(const char *message, std::string path, int error)
            : YOLException(message), m_sPath(std::move(path)), m_iError(error)
        {
        }
        const std::string &path() const { return m_sPath; }
        int error() const { return m_iError; }
        const char *reason() const { return std::strerror(m_iError); }

    private:
        std::string m_sPath;
        int m_iError;
    };

} // namespace yoltexlib
