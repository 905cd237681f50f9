// A file descriptor that closes itself.
#pragma once

class CYOLTDescriptor
{
public:
    CYOLTDescriptor() = default;
    explicit CYOLTDescriptor(int fd) : m_fd(fd) {}
    ~CYOLTDescriptor() { Reset(-1); }
    CYOLTDescriptor(const CYOLTDescriptor &) = delete;
    CYOLTDescriptor &operator=(const CYOLTDescriptor &) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the descriptor held, where one is, and holds fd.
    void Reset(int fd);

private:
    int m_fd = -1;
};
