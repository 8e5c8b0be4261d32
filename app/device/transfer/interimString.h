#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small C-string helpers of the transfer code. Names past the work buffers are refused,
// never copied past them.
inline constexpr size_t kNameBufSize = 260;     // a file name with its NUL
inline constexpr size_t kFolderBufSize = 1040;  // a folder path with its NUL

// Case-insensitive comparison; 0 when equal. A string of 260 or more characters never equals.
int interimStricmp(const char* a, const char* b);
int interimStrnicmp(const char* a, const char* b, size_t n);

// The later of the last "\" and the last "/", or null.
const char* getLastSeparator(const char* path);
// Splits at that separator, the folder keeping it; false without one or past the buffers.
bool getFilNameAndPath(const char* path, std::string* name, std::string* folder);

// Length including the terminating NUL.
size_t getStrSize(const char* text);
inline uint32_t interimMin(uint32_t a, uint32_t b) {
  return a < b ? a : b;
}
// (a * b, kept to 32 bits) / c.
uint32_t interimMulDiv(uint32_t a, uint32_t b, uint32_t c);

// Reads one key=value line: the key keeps its "=". False, cursor unmoved, for a line without
// "=" or when nothing remains.
bool getSettingLineData(const char** cursor, size_t* remaining, std::string* key,
                        std::string* value);
