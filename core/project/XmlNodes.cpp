#include "core/project/XmlNodes.h"

#include <utility>

#include "core/model/infoCommonDecorator.h"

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

Result XmlNodes::remakeXmlNodesFromText(const std::string& text) {
  sourceText = text;
  const size_t budget = kTreeBytesPerTextByte * text.size() + kTreeBytesAllowance;
  size_t treeBytes = 0;
  // Counts a text line into the tree, false once past the budget.
  auto keepLine = [&](tXmlElement& owner, const std::string& line) {
    treeBytes += sizeof(std::string) + line.size();
    owner.text.push_back(line);
    return treeBytes <= budget;
  };
  // Open elements, innermost last. An element only gains children while it is
  // innermost, so the pointers to its ancestors stay valid.
  std::vector<tXmlElement*> open;
  std::string buffer;
  bool content = false;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '<' && i + 1 < n && text[i + 1] == '/') {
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
      const size_t nameEnd = text.find_first_of(" />", i + 1);
      if (nameEnd == std::string::npos) return kTextEndsInTagName;
      if (open.size() >= kMaxDepth) return kNestedTooDeep;
      const size_t tagEnd = text.find('>', nameEnd);
      tXmlElement element;
      element.name = text.substr(i + 1, nameEnd - i - 1);
      if (tagEnd != std::string::npos) element.attr = text.substr(nameEnd, tagEnd - nameEnd);
      treeBytes += sizeof(tXmlElement) + element.name.size() + element.attr.size();
      if (treeBytes > budget) return kTreeTooLarge;
      std::vector<tXmlElement>& siblings = open.empty() ? nodes : open.back()->children;
      siblings.push_back(std::move(element));
      open.push_back(&siblings.back());
      content = true;
      i = tagEnd == std::string::npos ? n : tagEnd + 1;
      continue;
    }
    if (c == '>') {
      content = false;
    } else if (c == '\n') {
      if (!buffer.empty() && !open.empty() && !keepLine(*open.back(), buffer)) {
        return kTreeTooLarge;
      }
      buffer.clear();
    } else if (content && !(c == ' ' && buffer.empty())) {
      buffer.push_back(c);
    }
    ++i;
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
