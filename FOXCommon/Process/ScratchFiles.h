// Scratch files: the files a program makes for a moment, such as a compiler's source, output and profile, made
// under names nobody can take first, readable by their owner alone, and removed afterwards.
#pragma once

#include <string>
#include <vector>

namespace yol_process
{
    // Each set of files is made new and removed when the object goes; while it lives, a terminating signal of the
    // program (see YOLTHandleSignals) removes the files too. Not copyable; one thread.
    class CScratchFiles
    {
    public:
        CScratchFiles() = default;
        ~CScratchFiles();
        CScratchFiles(const CScratchFiles &) = delete;
        CScratchFiles &operator=(const CScratchFiles &) = delete;

        // Makes one set of new, empty files in sFolder (the working folder when empty): sStem, "-", a random part
        // of 16 hexadecimal digits, then each suffix, all with the same random part. Each is created exclusively
        // (nothing of its name may be there, not even a symbolic link) with mode 0600, so nobody else can take a
        // name first or read what goes into the files; a taken name makes another random part be tried. Returns
        // the path of the set without a suffix, the folder made absolute; the empty string with errno when the
        // files cannot be made (none of them is left then).
        std::string Make(const std::string &sFolder, const std::string &sStem,
                         const std::vector<std::string> &vSuffixes);

    private:
        struct SEntry
        {
            std::string sPath;
            int nSlot; // in the signal list, -1 for none
        };
        // Removes the entries from nFirst on.
        void RemoveFrom(std::size_t nFirst);

        std::vector<SEntry> m_vEntries;
    };
}
