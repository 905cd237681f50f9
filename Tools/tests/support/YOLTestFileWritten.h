// A file that a process the test does not wait for (a detached program) writes: the writer writes it under another
// name and renames it, so the file is there only once it is whole, and the test reads it once it is there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "YOLTestScratch.h"

namespace yol_test
{
    // The redirection that ends a shell command writing sName whole: into sName.part, then renamed to sName.
    inline std::string WriteWholeThenRename(const std::string &sName)
    {
        return "> '" + sName + ".part' && mv '" + sName + ".part' '" + sName + "'";
    }

    // The bytes of sPath once it is there (written whole, then renamed), waiting for it; nMs only bounds a run in
    // which it never comes, and then the result is empty.
    inline std::string WhenWritten(const std::string &sPath, int nMs = 60000)
    {
        struct stat st;
        for (int nWaited = 0; stat(sPath.c_str(), &st) != 0 && nWaited < nMs; nWaited += 10)
            usleep(10000);
        return ReadFileBytes(sPath);
    }
} // namespace yol_test
