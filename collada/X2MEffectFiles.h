// X2MEffectFiles: the effect files of one conversion. Their texts are kept while the scene is converted and
// written beside the model file once the model is written, each through CYOLTOutputFile.
#pragma once

#include <string>
#include <vector>

namespace X2MEffectFiles
{
    // Forgets the texts of an earlier conversion; every conversion starts with it.
    void Reset();
    // Keeps the text of the effect file at sPath (relative to the working folder, or absolute), stamped.
    void Add(const std::string &sPath, const std::string &sText);
    // The text kept for the effect file of that file name (the last part of its path), as Add was given it;
    // empty when none is kept.
    std::string TextNamed(const std::string &sName);

    // The text with the converter's stamp as its last line: a comment (which the effect-file reader skips) that
    // carries the hash of the lines above it, so that a later conversion knows the file as its own, unchanged.
    std::string Stamped(const std::string &sText);
    // Whether the bytes end in the stamp of the bytes before it: a file a conversion wrote that nobody changed.
    bool IsStampedUnchanged(const std::vector<unsigned char> &vBytes);

    // Whether effect files may go beside the model target: it is a regular file (symbolic links followed) and no
    // link on the way passes through an open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N). A device
    // (/dev/null, a terminal), a FIFO or a missing target is not.
    bool BesideModel(const char *pszModelPath);

    // Writes the kept texts, in the order they were added, and forgets them. A missing file is written; an
    // existing file with the same bytes is left as it is; one that an earlier conversion wrote and nobody changed
    // since (IsStampedUnchanged) is replaced; any other existing file, or one that cannot be read to compare, is
    // kept with a "Warning:" line that names it (never replaced), and named by KeptNote. A file that cannot be
    // written (a folder, a device, a write failure, a name that reaches no file, such as one too long for its
    // folder) is reported as an error with the reason. A written file that the effect-file reader refuses gets a
    // warning that quotes the reader.
    void WriteAll();

    // For the run's last line, about the existing effect files that the last WriteAll kept although they differ
    // from what the conversion writes (or could not be read to compare): empty when there is none, else "; effect
    // file kept as it is, not as this conversion writes it: \"<path>\"" (for several "effect files kept as they
    // are, not as this conversion writes them: " and the quoted paths, separated by ", "). Reset forgets them.
    std::string KeptNote();

    // After the model at pszModelPath is written: WriteAll when BesideModel allows it, else forgets the texts
    // with one warning that names the model target.
    void WriteBesideModel(const char *pszModelPath);
} // namespace X2MEffectFiles
