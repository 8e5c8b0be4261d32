#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace Tavirel {

// Reads a voice-list file for use: a resource, or a regular file opened without waiting on
// a pipe or device, of at most kMaxBytes, whose text passes VoiceListParser::isListText.
// Whatever fails is refused before it is parsed, so the list in use stays.
class VoiceListFile {
 public:
  // Real lists are kilobytes; the parser needs many times a text's size in memory.
  static constexpr std::size_t kMaxBytes = 1024 * 1024;

  enum class Result { kRead, kNotRegularFile, kUnreadable, kTooLarge, kNotAList };

  static Result read(const QString& path, std::string* text);
};

}  // namespace Tavirel
