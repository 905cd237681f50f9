// ReplacingFile: a save that goes to a temporary file beside its target and replaces the target only when it
// was written whole, so a failed write never destroys an existing file.
#pragma once

#include <fx.h>

namespace texturetool
{

    // Makes a new, empty temporary file in the target's folder whose name keeps the target's extension (the
    // library's writers and the image savers choose the format by it). The writer writes to path(); commit()
    // renames it over the target (a symbolic link's file when the target is a link), giving it the old file's
    // permission bits, or the usual ones of a new file. The temporary file is removed when the object goes
    // without a successful commit.
    class ReplacingFile
    {
    public:
        explicit ReplacingFile(const FXString &target);
        ~ReplacingFile();
        ReplacingFile(const ReplacingFile &) = delete;
        ReplacingFile &operator=(const ReplacingFile &) = delete;

        // False when no temporary file could be made (the folder cannot be written).
        bool isOpen() const { return !temporary.empty(); }
        // The temporary file to write; empty when none could be made.
        const FXString &path() const { return temporary; }
        // Puts the written file in place; false (the target untouched) when that fails or nothing was made.
        bool commit();

    private:
        FXString target;
        FXString temporary;
        bool committed = false;
    };

} // namespace texturetool
