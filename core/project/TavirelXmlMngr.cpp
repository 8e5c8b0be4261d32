#include "core/project/TavirelXmlMngr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

namespace {

constexpr Result kCannotOpen = failStep(1);
constexpr Result kUnusableLength = failStep(2);
constexpr Result kCannotRead = failStep(3);
constexpr Result kCannotCreate = failStep(1);
constexpr Result kCannotWrite = failStep(3);

// The path's UTF-8 form; nothing for a code point no UTF-8 text can hold (above
// U+10FFFF, a surrogate) or a NUL, which would cut the path short.
std::optional<std::string> toUtf8(const std::wstring& path) {
  std::string out;
  for (const wchar_t wide : path) {
    const auto c = static_cast<unsigned long>(wide);
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Reads the whole file; step 1, 2 or 3 of an open on failure.
Result readFile(const std::string& path, std::vector<char>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return kCannotOpen;
  const long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (length < 1 || length > INT_MAX) {
    std::fclose(file);
    return kUnusableLength;
  }
  bytes.assign(static_cast<size_t>(length), '\0');
  const bool read = std::fseek(file, 0, SEEK_SET) == 0 &&
                    std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  return read ? kOk : kCannotRead;
}

// Opens a new file beside the target, named after it; -1 when none can be made.
// Created with the usual permissions (umask applies), then given the target's
// own mode when the target exists, so replacing a file keeps its permissions.
int createTemporaryBeside(const std::string& target, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      struct stat existing {};
      if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target only when every write and the close succeeded, so a failed
// save never destroys the previous file.
Result replaceFile(const std::string& target, const char* data, size_t size) {
  // A file the user may not write stays protected, as when it was opened for writing.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    return kCannotCreate;
  }
  std::string temporary;
  const int fd = createTemporaryBeside(target, temporary);
  if (fd < 0) return kCannotCreate;
  bool written = writeAll(fd, data, size) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return kCannotWrite;
  }
  return kOk;
}

}  // namespace

Result TavirelXmlMngr::openXml(const std::wstring& path) {
  return open(path, Form::kPlain, nullptr);
}

Result TavirelXmlMngr::openXmlOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  return open(path, Form::kPlain, &env);
}

Result TavirelXmlMngr::openPrj(const std::wstring& path) {
  return open(path, Form::kCompressed, nullptr);
}

Result TavirelXmlMngr::openPrjOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  return open(path, Form::kCompressed, &env);
}

Result TavirelXmlMngr::saveXml(const std::wstring& path) {
  return save(path, Form::kPlain);
}

Result TavirelXmlMngr::savePrj(const std::wstring& path) {
  return save(path, Form::kCompressed);
}

Result TavirelXmlMngr::open(const std::wstring& path, Form form, styleEnvPrm* envOnly) {
  const std::optional<std::string> utf8 = toUtf8(path);
  if (!utf8) return kCannotOpen;
  std::vector<char> bytes;
  if (const Result r = readFile(*utf8, bytes)) return r;

  std::string text;
  if (form == Form::kPlain) {
    text.assign(bytes.begin(), bytes.end());
  } else if (infoCommonDecorator::decompress_string(bytes, text) != 0) {
    // A damaged, truncated or foreign stream must not open as a shortened project.
    return kCannotRead;
  }
  bytes = std::vector<char>();

  XmlNodes nodes;
  if (const Result r = nodes.remakeXmlNodesFromText(text)) {
    // The node list's code is a 32-bit value taken with its sign, so its top bit
    // fills the upper half of the nested code.
    const auto widened = static_cast<Result>(static_cast<s64>(static_cast<s32>(r)));
    return failStep(4, widened);
  }
  text = std::string();
  const Result r = envOnly != nullptr ? engine.parseXmlOnlyStyleEnv(nodes, *envOnly)
                                      : engine.parseXml(nodes, false);
  return r ? failStep(5, r) : kOk;
}

Result TavirelXmlMngr::save(const std::wstring& path, Form form) {
  const std::optional<std::string> utf8 = toUtf8(path);
  if (!utf8) return kCannotCreate;
  // The whole content is built before the file is touched.
  std::vector<std::string> lines;
  if (const Result r = engine.convToXml(false, lines)) return failStep(2, r);
  std::string text;
  for (const std::string& line : lines) text += line;
  lines = std::vector<std::string>();

  if (form == Form::kPlain) return replaceFile(*utf8, text.data(), text.size());
  std::vector<char> compressed;
  if (infoCommonDecorator::compress_string(text, compressed) != 0) return kCannotWrite;
  return replaceFile(*utf8, compressed.data(), compressed.size());
}
