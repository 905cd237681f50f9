// Whether a file a program opens is torn as a save of this user left it that ended in the middle of a rewrite in
// place (the program killed, a crash, a power loss), and where that save kept the file's old bytes.
#pragma once

#include <string>

// The regular file open as fd, asked of the user's private folder of saves (YOLTOpenPrivateFolder): true where a
// copy of old bytes kept there for this file (CYOLTOldBytesCopy), through the path it is open by or through a path
// that names this very file now, finds it torn, part that save's new bytes and part the old ones, and no save of the
// file is at work now (its lock is free); sCopy then gets the path of the old bytes, which `cp` puts back. pszGiven:
// the path the program opened it by, which stands for the path the system names it by where that cannot be read (no
// /proc). False for a file that holds its old bytes, that save's new bytes whole or anything else, where the private
// folder is missing or not the user's alone, and where anything cannot be read. Creates nothing and changes nothing:
// no folder is made, no copy removed, no lock taken, fd's offset stays where it is.
bool YOLTFindTornFile(int fd, std::string &sCopy, const char *pszGiven = nullptr);
// The same for the regular file at the path, opened once along the walk a save of it makes (YOLTOpenFollowingLinks).
bool YOLTFindTornFile(const char *pszPath, std::string &sCopy);

// What every program says of the file at the path when it opens it torn (YOLTFindTornFile), "" where it is not: the
// file, where its old bytes are, the command that puts them back (on a line of its own that begins with a tab, kept
// whole by a message box), and that a save of the file removes them. Names escaped (YOLTPrintableText).
std::string YOLTTornFileNotice(const char *pszPath);
