#include "core/model/XmlFormatter.h"

#include <algorithm>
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

// What stands for c in escaped text; empty where c stands for itself.
constexpr std::string_view entityFor(char c, bool lineFeeds) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\n':
      return lineFeeds ? kLineFeedReference : std::string_view();
    default:
      return {};
  }
}

// Sized first, then written in place: a text of many special characters cost an append call
// per byte, which the sanitizer builds pay for many times over.
std::string escaped(std::string_view text, bool lineFeeds) {
  size_t size = 0;
  for (const char c : text) size += std::max<size_t>(1, entityFor(c, lineFeeds).size());
  std::string out(size, '\0');
  char* at = out.data();
  for (const char c : text) {
    const std::string_view entity = entityFor(c, lineFeeds);
    if (entity.empty()) {
      *at++ = c;
    } else {
      for (const char e : entity) *at++ = e;
    }
  }
  return out;
}

bool startsAt(const char* from, const char* end, std::string_view entity) {
  if (static_cast<size_t>(end - from) < entity.size()) return false;
  for (const char e : entity) {
    if (*from++ != e) return false;
  }
  return true;
}

// The entity an ampersand at `from` begins, null for none. The byte after the ampersand rules
// out all but one or two, before any is compared whole.
const Entity* entityAt(const char* from, const char* end) {
  if (end - from < 2) return nullptr;
  for (const Entity& entity : kEntities) {
    if (entity.text[1] == from[1] && startsAt(from, end, entity.text)) return &entity;
  }
  return nullptr;
}

// Decoded in one pass into a buffer of the text's size, since decoding never lengthens a
// text. Taking line feed references in the same pass as the entities splits the text where
// finding each reference first would: none of them holds an ampersand past its first byte.
std::string unescaped(std::string_view text, bool lineFeeds) {
  std::string out(text.size(), '\0');
  char* at = out.data();
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    if (*from == '&') {
      if (lineFeeds && startsAt(from, end, kLineFeedReference)) {
        *at++ = '\n';
        from += kLineFeedReference.size();
        continue;
      }
      const Entity* entity = entityAt(from, end);
      if (entity != nullptr) {
        *at++ = entity->character;
        from += entity->text.size();
        continue;
      }
    }
    *at++ = *from++;
  }
  out.resize(static_cast<size_t>(at - out.data()));
  return out;
}

}  // namespace

std::string XmlFormatter::escapeXml(const std::string& text) {
  return escaped(text, false);
}

std::string XmlFormatter::unescapeXml(const std::string& text) {
  return unescaped(text, false);
}

std::string XmlFormatter::escapeXmlLine(const std::string& text) {
  return escaped(text, true);
}

std::string XmlFormatter::unescapeXmlLine(std::string_view text) {
  return unescaped(text, true);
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

// Sized first: a project's text runs to megabytes, which growing would copy over and over.
std::string XmlFormatter::joined(const std::vector<std::string>& lines) {
  size_t length = 0;
  for (const std::string& line : lines) length += line.size();
  std::string text;
  text.reserve(length);
  for (const std::string& line : lines) text += line;
  return text;
}
