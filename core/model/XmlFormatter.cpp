#include "core/model/XmlFormatter.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

struct Entity {
  std::string_view text;
  char character;
};

// Tried in this order when unescaping.
constexpr std::array<Entity, 5> kEntities = {{
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&amp;", '&'},
    {"&apos;", '\''},
    {"&quot;", '"'},
}};

constexpr std::string_view kLineFeedReference = "&#10;";

}  // namespace

std::string XmlFormatter::escapeXml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string XmlFormatter::unescapeXml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const std::string_view rest(text);
  size_t i = 0;
  while (i < rest.size()) {
    bool decoded = false;
    if (rest[i] == '&') {
      for (const Entity& entity : kEntities) {
        if (rest.substr(i).starts_with(entity.text)) {
          out += entity.character;
          i += entity.text.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out += rest[i++];
  }
  return out;
}

std::string XmlFormatter::escapeXmlLine(const std::string& text) {
  std::string out;
  for (const char c : escapeXml(text)) {
    if (c == '\n') {
      out += kLineFeedReference;
    } else {
      out += c;
    }
  }
  return out;
}

std::string XmlFormatter::unescapeXmlLine(std::string_view text) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(kLineFeedReference); at != std::string_view::npos;
       at = text.find(kLineFeedReference, start)) {
    out += unescapeXml(std::string(text.substr(start, at - start)));
    out += '\n';
    start = at + kLineFeedReference.size();
  }
  out += unescapeXml(std::string(text.substr(start)));
  return out;
}

void XmlFormatter::appendIndented(const std::vector<std::string>& block,
                                  std::vector<std::string>& lines) {
  lines.reserve(lines.size() + block.size());
  for (const std::string& line : block) lines.push_back("  " + line);
}

void XmlFormatter::appendIndented(std::vector<std::string>&& block, std::vector<std::string>& lines,
                                  size_t blanks) {
  lines.reserve(lines.size() + block.size());
  for (std::string& line : block) {
    line.insert(0, blanks, ' ');
    lines.push_back(std::move(line));
  }
  block.clear();
}
