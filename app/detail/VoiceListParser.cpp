#include "app/detail/VoiceListParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "app/device/transfer/fileIO.h"

namespace Tavirel {
namespace {

// The non-empty runs between separators: doubled or outer separators give no empty piece.
std::vector<std::string> splitBy(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The leading decimal number of a field; 0 when there is none or it does not fit an int.
int leadingNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

std::string without(std::string text, const std::string& dropped) {
  std::erase_if(text, [&](char c) { return dropped.find(c) != std::string::npos; });
  return text;
}

}  // namespace

VoiceList VoiceListParser::parseFromText(const std::string& text) const {
  VoiceList list;
  std::string category;
  std::string subCategory;
  for (const std::string& piece : splitBy(text, '[')) {
    if (piece.starts_with("parser version")) {
      // A list of another version is still read; the user only sees the line.
      if (!isVersionCheckOK(piece)) std::cout << "version error" << std::endl;
    } else if (piece.starts_with("g1")) {
      category = formatToCategory(piece);
      subCategory.clear();
    } else if (piece.starts_with("g2")) {
      subCategory = formatToCategory(piece);
    } else if (piece.starts_with("p2") || piece.starts_with("p3")) {
      VoiceSet set = formatToSet(piece);
      set.category = category;
      set.subCategory = subCategory;
      list.add(set);
    }
  }
  return list;
}

VoiceList VoiceListParser::parseFromFilePath(const std::wstring& path) const {
  FILE* file = nullptr;
  try {
    file = fileIO::openFileAsBinary(path);
  } catch (const std::range_error&) {
    return VoiceList();
  }
  if (file == nullptr) return VoiceList();
  const std::string text = fileIO::binaryToText(file);
  std::fclose(file);
  if (text.empty()) return VoiceList();
  return parseFromText(text);
}

bool VoiceListParser::isVersionCheckOK(const std::string& text) {
  return text.find("0001") != std::string::npos;
}

bool VoiceListParser::isListText(const std::string& text) {
  const bool binary = std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && (byte < '\t' || byte > '\r')) || byte == 0x7F;
  });
  return !binary && text.find("[parser version") != std::string::npos;
}

std::string VoiceListParser::formatToCategory(const std::string& piece) {
  const std::vector<std::string> parts = splitBy(piece, ']');
  if (parts.size() < 2) return std::string();
  return without(parts[1], "\n");
}

VoiceSet VoiceListParser::formatToSet(const std::string& piece) {
  VoiceSet set;
  const std::vector<std::string> fields = splitBy(piece, ',');
  if (fields.size() < 4) return set;
  set.program = leadingNumber(fields[1]);
  set.msb = leadingNumber(fields[2]);
  // Later fields are never read, so a comma inside a voice name cuts the name there.
  const std::string& last = fields[3];
  const size_t close = last.find(']');
  std::string value = last;
  if (close != std::string::npos) {
    set.lsb = leadingNumber(last.substr(0, close));
    value = last.substr(close + 1);
  } else {
    set.lsb = leadingNumber(last);
  }
  // The first word is the voice's type, which the list shows but the mixer does not use.
  const std::vector<std::string> words = splitBy(value, ' ');
  if (words.size() < 2) return set;
  std::string name = words[1];
  for (size_t i = 2; i < words.size(); ++i) name += ' ' + words[i];
  set.name = without(name, "\r\n");
  return set;
}

}  // namespace Tavirel
