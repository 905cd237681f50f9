// The mark of the suite's own modules in a sanitizer build: an ELF note of this owner and type, which the build puts
// in each module and shared library it links (YOLTOwnModuleNote.cpp) and the leak check's dlopen reads from a loaded
// library's program headers (YOLTLeakCheck.cpp).
#pragma once

#define YOLT_OWN_MODULE_NOTE_OWNER "Corvane"

namespace yolt_leakcheck
{
    constexpr char kOwnModuleNoteOwner[] = YOLT_OWN_MODULE_NOTE_OWNER;
    constexpr unsigned kOwnModuleNoteType = 1; // a module of the suite's own, unloaded at its dlclose
}
