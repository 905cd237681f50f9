// The note that marks a library as one of the suite's own modules (YOLTOwnModuleNote.h). A section named .note.* is
// of type SHT_NOTE, and the linker places it in a PT_NOTE segment, where the loaded library's program headers show
// it. The sanitizers leave a global in a section of its own as it is.
#include "YOLTOwnModuleNote.h"

namespace
{
    struct SNote
    {
        unsigned nNameSize, nDescSize, nType;
        char acName[sizeof(yolt_leakcheck::kOwnModuleNoteOwner)];
    };
    static_assert(sizeof(SNote::acName) % 4 == 0, "the owner's name fills whole words: no padding after it");

    __attribute__((section(".note.corvane.module"), used, aligned(4))) const SNote s_note = {
        sizeof(yolt_leakcheck::kOwnModuleNoteOwner), 0, yolt_leakcheck::kOwnModuleNoteType, YOLT_OWN_MODULE_NOTE_OWNER};
}
