// The texture tool's error boxes through the common message reporter.
#include "FailureReport.h"

#include "MessageReporter.h"
#include "YOLException.h"

namespace texturetool
{

    FXString failureText(const char *format, const char *unknown)
    {
        try
        {
            // Rethrows the exception the caller is handling so that the clauses below can sort it
            // by type. With none being handled, a bare throw ends the program through
            // std::terminate.
            throw;
        }
        catch (const yoltexlib::YOLException &e)
        {
            return FXStringFormat(format, e.what());
        }
        catch (...)
        {
            return unknown;
        }
    }

    void reportError(FXApp *app, const char *caption, const FXString &text)
    {
        ReportMessage(app, EMessageKind::Error, MBOX_OK, caption, text);
    }

} // namespace texturetool
