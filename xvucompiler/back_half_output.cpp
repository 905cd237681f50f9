// The stream on which the back half's function interface prints its messages.
#include "back_half_output.h"

#include <iostream>

namespace
{
    std::ostream *message_stream = nullptr;
}

std::ostream &back_half_output()
{
    return message_stream ? *message_stream : std::cout;
}

void set_back_half_output(std::ostream *stream)
{
    message_stream = stream;
}
