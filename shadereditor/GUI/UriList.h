// Files dropped from a file manager: the local paths of a "text/uri-list" text.
#pragma once

#include <fx.h>

#include <vector>

// One path per "file:" URI of the list, in order, with its %XX escapes decoded: "file:///a%20b" and
// "file://localhost/a%20b" give "/a b". Lines may end with "\r\n" or "\n"; comment lines ("#"), URIs of other
// schemes or hosts, and URIs whose decoded path is not absolute or holds a NUL are left out.
std::vector<FXString> LocalPathsFromUriList(const FXString &sUriList);
