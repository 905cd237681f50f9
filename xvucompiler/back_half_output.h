// The stream on which the back half's function interface prints its messages: standard output unless redirected.
#pragma once

#include <ostream>

// The current message stream.
std::ostream &back_half_output();

// Redirects the messages to stream, which the caller keeps alive while it is set; null restores
// standard output. Programs leave it alone; tests capture the messages with it.
void set_back_half_output(std::ostream *stream);
