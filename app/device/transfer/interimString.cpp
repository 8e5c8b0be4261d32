/*
 * Compares names, splits paths and reads key=value lines for the transfer code. Inputs are C
 * strings or a pointer with a byte count, and text results go into std::string objects, so the
 * size limits act as refusals rather than truncations. A failed split or line read returns before
 * any output is written.
 */
#include "app/device/transfer/interimString.h"

#include <cctype>
#include <cstring>

namespace {

std::string upperCopy(const char* text, size_t n) {
  std::string out(text, n);
  // toupper is undefined for negative values other than EOF, so each byte passes through unsigned
  // char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int interimStricmp(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 1;
  const size_t la = std::strlen(a);
  const size_t lb = std::strlen(b);
  if (la >= kNameBufSize || lb >= kNameBufSize) return 1;
  return std::strcmp(upperCopy(a, la).c_str(), upperCopy(b, lb).c_str());
}

int interimStrnicmp(const char* a, const char* b, size_t n) {
  if (a == nullptr || b == nullptr || n >= kNameBufSize) return 1;
  // strnlen stops at n, so neither text needs a NUL within its first n characters.
  const std::string ua = upperCopy(a, strnlen(a, n));
  const std::string ub = upperCopy(b, strnlen(b, n));
  return std::strcmp(ua.c_str(), ub.c_str());
}

const char* getLastSeparator(const char* path) {
  if (path == nullptr) return nullptr;
  const char* back = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  return back > slash ? back : slash;
}

bool getFilNameAndPath(const char* path, std::string* name, std::string* folder) {
  const char* separator = getLastSeparator(path);
  if (separator == nullptr) return false;
  const size_t folderLength = static_cast<size_t>(separator - path) + 1;
  const size_t nameLength = std::strlen(separator + 1);
  // Neither length counts the NUL, hence >=: a 259-character name passes and a 260-character one
  // is refused.
  if (folderLength >= kFolderBufSize || nameLength >= kNameBufSize) return false;
  folder->assign(path, folderLength);
  name->assign(separator + 1, nameLength);
  return true;
}

size_t getStrSize(const char* text) {
  return text == nullptr ? 0 : std::strlen(text) + 1;
}

uint32_t interimMulDiv(uint32_t a, uint32_t b, uint32_t c) {
  // The product wraps before the division: 65536 * 65536 gives 0 whatever the divisor.
  return c == 0 ? 0 : (a * b) / c;
}

bool getSettingLineData(const char** cursor, size_t* remaining, std::string* key,
                        std::string* value) {
  if (*cursor == nullptr || *remaining == 0) return false;
  const char* start = *cursor;
  const char* stop = static_cast<const char*>(std::memchr(start, '\n', *remaining));
  // The step includes the newline but the line length does not: for "A=1", CR, LF the cursor moves
  // 5 bytes, the key is "A=" and the value "1".
  size_t consumed = stop != nullptr ? static_cast<size_t>(stop - start) + 1 : *remaining;
  size_t lineLength = stop != nullptr ? static_cast<size_t>(stop - start) : *remaining;
  // A buffer size may count the closing NUL. It is dropped before the CR test, so a CR in front of
  // it is still found.
  if (stop == nullptr && lineLength > 0 && start[lineLength - 1] == '\0') --lineLength;
  if (lineLength > 0 && start[lineLength - 1] == '\r') --lineLength;
  const char* equals = static_cast<const char*>(std::memchr(start, '=', lineLength));
  if (equals == nullptr) return false;
  const size_t keyLength = static_cast<size_t>(equals - start) + 1;
  key->assign(start, keyLength);
  value->assign(equals + 1, lineLength - keyLength);
  *cursor += consumed;
  *remaining -= consumed;
  return true;
}
