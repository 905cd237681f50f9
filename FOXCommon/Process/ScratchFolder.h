// CScratchFolder: a folder a program makes for a moment in the temporary folder, removed with what it holds when
// the program is done with it, and also when the program ends any other way: by any signal, SIGKILL included.
#pragma once

#include <sys/types.h>

#include <string>

namespace yol_process
{
    // The folder is <$TMPDIR, else /tmp>/<stem>-XXXXXX (mkdtemp: a new name, mode 0700). The destructor removes
    // it with the files and symbolic links in it (a link goes, never what it names; a folder in it only when it
    // is empty). A program ended meanwhile, however it ends, cannot remove it itself: a watcher process made with
    // the folder (in a process group of its own, so a terminal's interrupt does not reach it, holding no
    // descriptor of the program's but a pipe's read end and the two folders') sees the pipe close as the program
    // ends, removes the folder the same way and ends; the destructor ends it too. The signal list of the output
    // files (YOLTRememberTemporary) names files only, and a folder of links to another folder's entries can hold
    // more than it does. One thread; not copyable.
    class CScratchFolder
    {
    public:
        explicit CScratchFolder(const std::string &sStem);
        ~CScratchFolder();
        CScratchFolder(const CScratchFolder &) = delete;
        CScratchFolder &operator=(const CScratchFolder &) = delete;

        // The folder's path; empty when it could not be made (Error() says why).
        const std::string &Path() const { return m_sPath; }
        int Error() const { return m_nError; }
        // The watcher's process id; -1 without one (the folder is then removed only by the destructor).
        pid_t Watcher() const { return m_Watcher; }

    private:
        void StartWatcher();

        std::string m_sPath;
        std::string m_sName; // its name in the temporary folder
        int m_nError = 0;
        int m_fdParent = -1; // the temporary folder
        int m_fdFolder = -1; // the folder itself
        int m_fdWatch = -1;  // the pipe's write end: the watcher acts once it closes
        pid_t m_Watcher = -1;
    };
}
