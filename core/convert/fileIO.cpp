/*
 * Measures an open file by seeking to its end, and cuts a path apart by searching backwards for
 * its separators.
 */
#include "core/convert/fileIO.h"

u64 fileIO::getSize(std::FILE* file) const {
  if (file == nullptr) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  std::rewind(file);
  return size < 0 ? 0 : static_cast<u64>(size);
}

void fileIO::divideFileName(const std::wstring& path, std::wstring& folder, std::wstring& extension,
                            std::wstring& name) const {
  folder.clear();
  extension.clear();
  name.clear();
  const size_t slash = path.rfind(L'/');
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  if (slash != std::wstring::npos) folder = path.substr(0, slash);
  const size_t dot = path.rfind(L'.');
  // A dot inside the folder is no extension: in "a.b/song" the dot is at 1 and the name starts at
  // 4, so the name is "song".
  if (dot == std::wstring::npos || dot < nameStart) {
    name = path.substr(nameStart);
    return;
  }
  name = path.substr(nameStart, dot - nameStart);
  extension = path.substr(dot + 1);
}
