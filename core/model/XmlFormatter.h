#pragma once

// Character escaping of free text (marker texts from the song) inside project
// XML elements, and the nesting of a member's lines inside its owner's element.

#include <string>
#include <string_view>
#include <vector>

class XmlFormatter {
 public:
  // Double quote, ampersand, apostrophe, less-than and greater-than become their
  // predefined entities; every other byte is copied unchanged.
  static std::string escapeXml(const std::string& text);

  // Decodes the five predefined entities, one level only; an ampersand that
  // starts none of them is kept as it stands. Numeric references stay encoded.
  static std::string unescapeXml(const std::string& text);

  // A free text as one line holds it, and back: escaped, its line feeds as character
  // references, which no other text reads back as since escaping takes every ampersand.
  static std::string escapeXmlLine(const std::string& text);
  static std::string unescapeXmlLine(std::string_view text);

  // Appends a member's element lines to its owner's, each indented by two blanks.
  static void appendIndented(const std::vector<std::string>& block,
                             std::vector<std::string>& lines);
  // The same, taking the lines over, each indented by `blanks` where it stands
  // instead of copied. block is left empty.
  static void appendIndented(std::vector<std::string>&& block, std::vector<std::string>& lines,
                             size_t blanks = 2);
  // A text of the lines one after another.
  static std::string joined(const std::vector<std::string>& lines);
};
