#pragma once

#include <string>

#include "app/detail/VoiceList.h"

namespace Tavirel {

// Reads a voice-list text: bracketed tags whose values run to the next "[". Only the
// version, category ("g1"), sub-category ("g2") and voice ("p2"/"p3") tags count; line ends
// carry no structure. Nothing is rejected: unreadable numbers become 0. Holds no state.
class VoiceListParser {
 public:
  VoiceList parseFromText(const std::string& text) const;
  // An unreadable, missing or empty file gives an empty list.
  VoiceList parseFromFilePath(const std::wstring& path) const;
  static bool isVersionCheckOK(const std::string& text);
  // Whether a text read from a file is a list at all: it carries the version tag and no NUL
  // or other control byte than the blanks and line ends a text has. The parser itself takes
  // any text; this is for what comes from outside.
  static bool isListText(const std::string& text);
  // The name after the tag of a "g1" or "g2" piece; line feeds dropped, returns kept.
  static std::string formatToCategory(const std::string& piece);
  // The numbers and name of a "p2"/"p3" piece; category and sub-category stay empty.
  static VoiceSet formatToSet(const std::string& piece);
};

}  // namespace Tavirel
