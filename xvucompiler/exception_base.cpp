// Message text of the back half's errors.
#include "exception_base.h"

void exception_base::write_message(std::ostream &stream) const
{
    stream << error_kind;
}

void exception_with_message::write_message(std::ostream &stream) const
{
    exception_base::write_message(stream);
    stream << " : " << error_message;
}
