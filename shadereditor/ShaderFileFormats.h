// The shader document types of the open and save dialogs of the viewer and the shader editor program.
#pragma once

// Pattern and description pairs, ended by an empty pattern and a null entry.
extern const char *g_ppszFileFormats[];
