#include "core/project/internal/XmlLineWriter.h"

namespace {

// <name attribute="value">
std::string& appendTagWith(std::string& line, std::string_view name, std::string_view attribute,
                           std::string_view value) {
  return line.append("<")
      .append(name)
      .append(" ")
      .append(attribute)
      .append("=\"")
      .append(value)
      .append("\">");
}

}  // namespace

std::string& XmlLineWriter::startLine(size_t length) {
  std::string& line = lines_.emplace_back();
  line.reserve(indent_ + length);
  line.append(indent_, ' ');
  return line;
}

void XmlLineWriter::open(std::string_view name) {
  startLine(name.size() + 3).append("<").append(name).append(">\n");
}

void XmlLineWriter::open(std::string_view name, std::string_view attribute,
                         std::string_view value) {
  std::string& line = startLine(name.size() + attribute.size() + value.size() + 7);
  appendTagWith(line, name, attribute, value).append("\n");
}

void XmlLineWriter::close(std::string_view name) {
  startLine(name.size() + 4).append("</").append(name).append(">\n");
}

void XmlLineWriter::leaf(std::string_view name, std::string_view text) {
  startLine(2 * name.size() + text.size() + 6)
      .append("<")
      .append(name)
      .append(">")
      .append(text)
      .append("</")
      .append(name)
      .append(">\n");
}

void XmlLineWriter::leaf(std::string_view name, std::string_view attribute, std::string_view value,
                         std::string_view text) {
  std::string& line =
      startLine(2 * name.size() + attribute.size() + value.size() + text.size() + 10);
  appendTagWith(line, name, attribute, value).append(text).append("</").append(name).append(">\n");
}
