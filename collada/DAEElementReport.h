// How the converter's messages name an element, and the reading of an element's numbers with its warnings.
#pragma once

#include <string>

#include "CDAEObject.h"
#include "DAEDecimalCommas.h"
#include "X2MStr.h"

class CEl_Collada;

// The element as messages name it: its element name, its id (else its sid) and the nearest enclosing node, mesh,
// controller, animation, camera, light, effect, material or image by its name (else its id), such as
// "translate \"t\" of node \"Box\"" or "float_array \"pos\" of mesh \"Cube\"". Names are made printable.
std::string DAEDescribe(const CDAEObject &element);

// The document the element belongs to (through its parent elements), or null.
CEl_Collada *DAEDocumentOf(const CDAEObject &element);

// Settles how the commas between digits of the element's reading r are read (X2MStr::SNumbers::eCommas): a reading
// that its count decided is noted with the document (CDAEDecimalCommas); one that both readings fit is deferred to
// the document's verdict while the document is read and fnLater is given (r.bDeferred; fnLater may then take the
// decimal reading), and is otherwise decided at once by what the document showed so far: its decimal reading taken
// into r, or a warning naming both readings.
void DAESettleCommas(const CDAEObject &element, X2MStr::SNumbers &r, const X2MStr::SValueCount &count,
                     const CDAEDecimalCommas::FApply &fnLater);

// Reads the numbers of the element's text (X2MStr::ReadFloats, ReadInts) and prints one warning naming the element
// when its commas were read as decimal points, or when its text cannot be read to the count (or, with bFinite,
// holds a value that is not a finite number); false in that case, with no value kept, and the caller leaves the
// element out. Values beyond a count that allows more are reported and dropped. A text that both readings fit is
// settled by DAESettleCommas, with fnLater where the caller can take a reading decided later.
bool DAEReadFloats(const CDAEObject &element, const char *pszText, const X2MStr::SValueCount &count,
                   X2MStr::SNumbers &r, bool bFinite = true, const CDAEDecimalCommas::FApply &fnLater = nullptr);
// bTokens keeps the texts of the values (X2MStr::SNumbers::vTokens); long lists go without them.
bool DAEReadInts(const CDAEObject &element, const char *pszText, const X2MStr::SValueCount &count, X2MStr::SNumbers &r,
                 bool bTokens = true);

// Prints the warning that the element is left out, with the reason.
void DAEReportLeftOut(const CDAEObject &element, const std::string &sReason);
// Prints the warning that the element (as DAEDescribe names it) was read with decimal commas.
void DAEReportDecimalCommas(const std::string &sElement);
