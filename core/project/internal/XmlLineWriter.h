#pragma once

// Writes project XML lines straight at their depth. A long song's records come to
// hundreds of thousands of lines: each is one string sized once and filled by copies, and
// a nested element takes a deeper writer instead of being indented afterwards.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class XmlLineWriter {
 public:
  // Blanks an element adds in front of the lines of the elements it holds.
  static constexpr size_t kNesting = 2;

  XmlLineWriter(std::vector<std::string>& lines, size_t indent) : lines_(lines), indent_(indent) {}

  // The writer of the elements inside this one's.
  XmlLineWriter nested() const { return XmlLineWriter(lines_, indent_ + kNesting); }
  size_t indent() const { return indent_; }
  // Lines written so far by any writer of the list; an element that ends up
  // empty is taken back with dropFrom.
  size_t size() const { return lines_.size(); }
  void dropFrom(size_t count) { lines_.resize(count); }

  // <name>, <name attribute="value"> and </name>.
  void open(std::string_view name);
  void open(std::string_view name, std::string_view attribute, std::string_view value);
  void close(std::string_view name);
  // <name>text</name> and <name attribute="value">text</name>; the text as it
  // stands, so the caller escapes free text.
  void leaf(std::string_view name, std::string_view text);
  void leaf(std::string_view name, std::string_view attribute, std::string_view value,
            std::string_view text);

 private:
  // One line: the indent, then the pieces one after another.
  void put(std::initializer_list<std::string_view> pieces);

  std::vector<std::string>& lines_;
  size_t indent_;
};
