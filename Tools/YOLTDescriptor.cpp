/*
 * Closes the descriptor held before taking over the next one.
 */
#include "YOLTDescriptor.h"

#include <unistd.h>

void CYOLTDescriptor::Reset(int fd)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}
