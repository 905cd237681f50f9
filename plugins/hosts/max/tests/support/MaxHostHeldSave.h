// maxhost exporting while another save of the suite holds a file of the export, for the tests of the plug-ins it
// loads (YOL_MAX_HARNESS names the harness).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "YOLTestHeldLock.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace maxsave
{
    struct SHeldExport
    {
        yol_test::SRun run;
        bool bWaited = false;    // the export waited for the file (the lock was given back as it did)
        bool bRewritten = false; // the file was rewritten in place
        int nNotices = 0;        // how often maxhost's output holds the notice
    };

    // In a fresh folder with cfg/ and out/: maxhost with vArgs, while sFile (a path within the folder) is a file that
    // the export rewrites in place and another save holds until the export waits for it (yol_test::CLinkedFileHeld).
    inline SHeldExport ExportWhileHeld(const std::vector<std::string> &vArgs, const std::string &sFile,
                                       const std::string &sNotice)
    {
        const yol_test::CScratchDir dir;
        mkdir((dir / "cfg").c_str(), 0755);
        mkdir((dir / "out").c_str(), 0755);
        SHeldExport e;
        yol_test::CLinkedFileHeld file(dir / sFile, sNotice);
        if (!file.Ready())
            return e;
        e.run = yol_test::RunProgram(YOL_MAX_HARNESS, vArgs, {dir.Path(), {}, ""}, file.Watcher());
        e.bWaited = file.Waited();
        e.bRewritten = file.Rewritten();
        for (size_t n = e.run.sOut.find(sNotice); n != std::string::npos; n = e.run.sOut.find(sNotice, n + 1))
            ++e.nNotices;
        return e;
    }
} // namespace maxsave
