// The two console sinks of the export back end. Every program that links the back end
// defines them; the back end only calls them.
#pragma once

// Formats the text with the values (at most 1023 characters) and shows it as one line.
// The percentage is for front ends that draw a progress bar.
void ProgressUpdate(int nPercent, const char *pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Shows the text unchanged as one line.
void Log(const char *pszText);
