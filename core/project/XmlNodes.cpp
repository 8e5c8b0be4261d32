#include "core/project/XmlNodes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"

namespace {

// Strings up to this length live inside their object.
constexpr size_t kShortString = 15;

// The first '<', '>' or line end at or after `from`, or the text's end. A snapshot's text is
// megabytes: the C library's scan takes a run whole where a loop would test every character.
// It also stops at a NUL, which is plain text here and passed over.
size_t nextMark(const std::string& text, size_t from) {
  while (from < text.size()) {
    from += std::strcspn(text.c_str() + from, "<>\n");
    if (from == text.size() || text[from] != '\0') return from;
    ++from;
  }
  return text.size();
}

}  // namespace

XmlNodes::XmlNodes(const XmlNodes& other) : sourceText(other.sourceText) {
  copyXmlNodes(other.nodes, nodes);
}

XmlNodes& XmlNodes::operator=(const XmlNodes& other) {
  copyXmlNodes(other.nodes, nodes);
  sourceText = other.sourceText;
  return *this;
}

void XmlNodes::copyXmlNodes(const std::vector<tXmlElement>& source,
                            std::vector<tXmlElement>& target) {
  // Copy before the target is touched: the target may be the source itself or
  // a list inside it.
  std::vector<tXmlElement> copy(source);
  target = std::move(copy);
}

void XmlNodes::clearNodes() {
  nodes.clear();
}

Result XmlNodes::remakeXmlNodesFromText(std::string text) {
  sourceText = std::move(text);
  const std::string& source = sourceText;
  if (!ReadBudget::draw(source.capacity())) return kTreeTooLarge;
  const size_t budget = kTreeBytesPerTextByte * source.size() + kTreeBytesAllowance;
  size_t treeBytes = 0;
  // Every block the tree allocates is drawn, none is given back: a list that
  // grows holds its old and its new block at once.
  auto drawString = [](const std::string& s) {
    return s.size() <= kShortString || ReadBudget::draw(s.size() + 1);
  };
  auto drawGrowth = [](const auto& list) {
    if (list.size() < list.capacity()) return true;
    return ReadBudget::drawItems(std::max<size_t>(1, 2 * list.capacity()),
                                 sizeof(typename std::decay_t<decltype(list)>::value_type));
  };
  // Counts a text line into the tree, false once past the budget.
  // The line moves into the tree: a song's text is one line of megabytes.
  auto keepLine = [&](tXmlElement& owner, std::string& line) {
    treeBytes += sizeof(std::string) + line.size();
    if (!drawGrowth(owner.text) || !drawString(line)) return false;
    owner.text.push_back(std::move(line));
    return treeBytes <= budget;
  };
  // Open elements, innermost last. An element only gains children while it is
  // innermost, so the pointers to its ancestors stay valid.
  std::vector<tXmlElement*> open;
  std::string buffer;
  bool content = false;
  const size_t n = source.size();
  size_t i = 0;
  while (i < n) {
    const char c = source[i];
    if (c == '<' && i + 1 < n && source[i + 1] == '/') {
      if (!buffer.empty() && !open.empty() && !keepLine(*open.back(), buffer)) {
        return kTreeTooLarge;
      }
      buffer.clear();
      // A closing tag closes the innermost element whatever its name; with no
      // element open there is nothing to close.
      if (!open.empty()) open.pop_back();
      content = false;
      ++i;
      continue;
    }
    if (c == '<') {
      // Text before a start tag on the same line is not kept.
      buffer.clear();
      const size_t nameEnd = source.find_first_of(" />", i + 1);
      if (nameEnd == std::string::npos) return kTextEndsInTagName;
      if (open.size() >= kMaxDepth) return kNestedTooDeep;
      const size_t tagEnd = source.find('>', nameEnd);
      tXmlElement element;
      element.name = source.substr(i + 1, nameEnd - i - 1);
      if (tagEnd != std::string::npos) element.attr = source.substr(nameEnd, tagEnd - nameEnd);
      treeBytes += sizeof(tXmlElement) + element.name.size() + element.attr.size();
      if (treeBytes > budget) return kTreeTooLarge;
      std::vector<tXmlElement>& siblings = open.empty() ? nodes : open.back()->children;
      if (!drawGrowth(siblings) || !drawString(element.name) || !drawString(element.attr)) {
        return kTreeTooLarge;
      }
      siblings.push_back(std::move(element));
      open.push_back(&siblings.back());
      content = true;
      i = tagEnd == std::string::npos ? n : tagEnd + 1;
      continue;
    }
    if (c == '>') {
      content = false;
      ++i;
      continue;
    }
    if (c == '\n') {
      if (!buffer.empty() && !open.empty() && !keepLine(*open.back(), buffer)) {
        return kTreeTooLarge;
      }
      buffer.clear();
      ++i;
      continue;
    }
    const size_t stop = nextMark(source, i);
    if (content) {
      if (buffer.empty()) {
        while (i < stop && source[i] == ' ') ++i;  // a line's leading blanks are not kept
      }
      buffer.append(source, i, stop - i);
    }
    i = stop;
  }
  return content ? kTextEndsInsideElement : kOk;
}

void XmlNodes::checkStyleVolume(u8* volumes) const {
  for (const tXmlElement& element : nodes)
    checkStyleVolumeFindStyleMixer(element.children, volumes);
}

void XmlNodes::checkStyleVolumeFindStyleMixer(const std::vector<tXmlElement>& list,
                                              u8* volumes) const {
  for (const tXmlElement& element : list) {
    if (element.name != "StyleMixer") {
      checkStyleVolumeFindStyleMixer(element.children, volumes);
      continue;
    }
    for (const tXmlElement& mixEdit : element.children) {
      if (mixEdit.name != "mixEdit") continue;
      for (const tXmlElement& part : mixEdit.children) {
        if (part.name != "part") continue;
        int no = 0;
        // A bad part number ends the search of this list only.
        if (!infoCommonDecorator::getNumInRangeFromXmlAtri(part.attr, "no", 0, 7, no)) return;
        for (const tXmlElement& leaf : part.children) {
          int volume = 0;
          if (leaf.name == "volume" && !leaf.text.empty() &&
              infoCommonDecorator::getNumInRangeFromXmlText(leaf.text.front(), 0, 255, volume)) {
            volumes[no] = static_cast<u8>(volume);
          }
        }
      }
    }
  }
}
