// Adaptation of OpenGL ES 2.0 shader text for the desktop OpenGL compiler: precision statements and
// the qualifiers lowp, mediump, highp and invariant are overwritten with blanks. Nothing is removed
// or inserted, so every character keeps its line and column and compiler logs still match the file.
#pragma once

#include <string>

class CYOLTGOBOParser;

// Blanks the contents of the comments of the NUL-terminated text in place: after "//" up to the
// next line feed, and between "/*" and "*/" (to the end of the text when it is never closed) except
// its line feeds. The comment markers stay. A null text is left alone.
void BlankComments(char *pszText);

// A copy of the source, exactly as long, with comment contents blanked and then every modifier word
// blanked; "precision <lowp|mediump|highp> <int|float>" is blanked through the ';' that follows it
// after blanks, tabs and line feeds. A precision statement for any other type, or one cut short by
// the end of the text, stays. Tokens are the runs of characters outside "{};()", blank, tab and
// line feed. A null source gives an empty text.
std::string RemoveOGLESModifiersForOGL(const char *pszSource);

// Adapts the code of every vertex shader, then of every fragment shader, of the parsed file in
// place; shaders without code are skipped. Always succeeds and returns true.
bool StripGLSLES2Modifiers(CYOLTGOBOParser &parser);
