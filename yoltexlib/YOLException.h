// The texture library's one exception type: a message, thrown by value; its kind for a texture file a reader
// refuses, which also carries the reason; and its kind for a file that could not be written, which also carries
// the path and the system's reason.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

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

    // A texture file a reader refused. what() is the reader's message; reason() ends a sentence about the file
    // ("declares 0 x 0 texels", "is cut short: it ends at byte 40 where 52 were needed"). A reader sees only the
    // file's bytes: the caller that knows the path names the file before the reason (YOLTFileProblem).
    // For a file that ends early, needed() is the bytes the reader needed; 0 for any other reason.
    class YOLFileException : public YOLException
    {
    public:
        YOLFileException(const char *message, std::string reason) : YOLException(message), m_sReason(std::move(reason))
        {
        }
        // "is cut short: it ends at byte <uEnd> where <uNeeded> were needed".
        static YOLFileException cutShort(const char *message, std::uint64_t uEnd, std::uint64_t uNeeded)
        {
            YOLFileException e(message, "is cut short: it ends at byte " + std::to_string(uEnd) + " where " +
                                            std::to_string(uNeeded) + " were needed");
            e.m_uNeeded = uNeeded;
            return e;
        }
        const std::string &reason() const { return m_sReason; }
        std::uint64_t needed() const { return m_uNeeded; }

    private:
        std::string m_sReason;
        std::uint64_t m_uNeeded = 0;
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
