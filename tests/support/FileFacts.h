#pragma once

#include <string>
#include <vector>

// What a test reads off the files an app or a server leaves.

// The file's permission bits (0600); -1 when there is no file.
int fileMode(const std::string& path);

// The copies of a damaged store set aside beside it ("<store>.damaged-<time>", without their
// write-ahead logs), as paths in the order of their names.
std::vector<std::string> setAsideCopiesOf(const std::string& storePath);
