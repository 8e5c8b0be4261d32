/*
 * Host-side file reading and path splitting. Paths arrive as wide strings and are re-encoded as
 * UTF-8 before the C library opens them. Reading a whole file takes two passes over one handle:
 * the first counts the bytes and rewinds, the second fills a buffer of that size. The handle stays
 * open throughout, so closing it is left to the caller.
 */
#include "app/device/transfer/fileIO.h"

#include <stdexcept>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Takes each wchar_t as one whole code point, so UTF-16 surrogate halves throw. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
std::string toUtf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    const auto c = static_cast<char32_t>(wc);
    if (c > kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) {
      throw std::range_error("path is not valid UTF-32");
    }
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

}  // namespace

FILE* fileIO::openFileAsBinary(const std::wstring& path) {
  return std::fopen(toUtf8(path).c_str(), "rb");
}

long fileIO::getSize(FILE* file) {
  if (file == nullptr) return 0;
  long count = 0;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) count += static_cast<long>(got);
  if (std::ferror(file)) return 0;
  std::rewind(file);
  return count;
}

std::string fileIO::binaryToText(FILE* file) {
  if (file == nullptr) return {};
  const long size = getSize(file);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  // Relies on getSize having rewound the handle; a short read discards the bytes that did arrive.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return {};
  return bytes;
}

void fileIO::divideFileName(const std::wstring& path, std::wstring* folder, std::wstring* extension,
                            std::wstring* baseName) {
  folder->clear();
  extension->clear();
  baseName->clear();
  const size_t slash = path.rfind(L'/');
  const size_t dot = path.rfind(L'.');
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  if (slash != std::wstring::npos) *folder = path.substr(0, slash + 1);
  // Without a dot both the extension and the base name stay empty, and only the folder can be
  // filled.
  if (dot == std::wstring::npos) return;
  *extension = path.substr(dot);
  // A dot inside the folder part leaves the base name running to the end.
  *baseName = dot >= nameStart ? path.substr(nameStart, dot - nameStart) : path.substr(nameStart);
}
