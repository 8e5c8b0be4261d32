/*
 * Builds each project XML line as one string at the end of a list that nested writers share, so
 * lines stand in call order whichever writer adds them. Nothing pairs the tags; the caller matches
 * each open with its close.
 */
#include "core/project/internal/XmlLineWriter.h"

#include <cstring>

// With an indent of 2, a leaf "pro" holding "5" takes 2 + 13 = 15 characters, line end included.
// Pieces must not view lines of this same list, as growing it can move them.
void XmlLineWriter::put(std::initializer_list<std::string_view> pieces) {
  size_t length = indent_;
  for (const std::string_view piece : pieces) length += piece.size();
  // Sized once and filled by copies: the line's blanks come with the size.
  std::string& line = lines_.emplace_back(length, ' ');
  char* at = line.data() + indent_;
  for (const std::string_view piece : pieces) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
}

void XmlLineWriter::open(std::string_view name) {
  put({"<", name, ">\n"});
}

void XmlLineWriter::open(std::string_view name, std::string_view attribute,
                         std::string_view value) {
  put({"<", name, " ", attribute, "=\"", value, "\">\n"});
}

void XmlLineWriter::close(std::string_view name) {
  put({"</", name, ">\n"});
}

void XmlLineWriter::leaf(std::string_view name, std::string_view text) {
  put({"<", name, ">", text, "</", name, ">\n"});
}

void XmlLineWriter::leaf(std::string_view name, std::string_view attribute, std::string_view value,
                         std::string_view text) {
  put({"<", name, " ", attribute, "=\"", value, "\">", text, "</", name, ">\n"});
}
