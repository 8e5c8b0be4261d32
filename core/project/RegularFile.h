#pragma once

// Opening a user's file for reading. Only a regular file is opened: a FIFO would
// hold the reader until some writer came, a device may never end, and a folder
// has no bytes to read. None of them blocks the caller on the way.

#include <cstdio>
#include <memory>
#include <string>

struct RegularFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using RegularFile = std::unique_ptr<std::FILE, RegularFileCloser>;

// The file at the UTF-8 path, open for binary reading; null when the path names
// no regular file (after following links) or cannot be opened.
RegularFile openRegularFile(const std::string& path);
// The same for a wide path; null also when the path has no UTF-8 form.
RegularFile openRegularFile(const std::wstring& path);
