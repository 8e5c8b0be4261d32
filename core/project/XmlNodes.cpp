#include "core/project/XmlNodes.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/internal/textMarks.h"

namespace {

// Strings up to this length live inside their object.
constexpr size_t kShortString = 15;

// What growing a list of `count` entries by one draws: a list that grows holds its old and its
// new block at once, and none is given back. Lists double from one entry, so a list is full at
// 0, 1, 2, 4 ... entries; counted from the entries, not the capacity, so that a read and its
// measure draw the same.
template <typename Entry>
u64 growthDraw(size_t count) {
  if (count != 0 && (count & (count - 1)) != 0) return 0;
  return u64{std::max<size_t>(1, 2 * count)} * sizeof(Entry);
}

u64 stringDraw(size_t length) {
  return length <= kShortString ? 0 : length + 1;
}

// The tree a read makes: the elements themselves, drawn from the thread's read budget.
class BuiltTree {
 public:
  explicit BuiltTree(std::vector<tXmlElement>& nodes) : nodes_(nodes) {}

  bool draw(u64 bytes) { return ReadBudget::draw(bytes); }
  size_t depth() const { return open_.size(); }
  size_t siblings() const { return (open_.empty() ? nodes_ : open_.back()->children).size(); }
  size_t lines() const { return open_.back()->text.size(); }
  void open(std::string_view name, std::string_view attr) {
    std::vector<tXmlElement>& siblings = open_.empty() ? nodes_ : open_.back()->children;
    tXmlElement& element = siblings.emplace_back();
    element.name = name;
    element.attr = attr;
    open_.push_back(&element);
  }
  void close() { open_.pop_back(); }
  // The line moves into the tree: a song's text is one line of megabytes.
  void append(const std::string& source, size_t from, size_t count) {
    line_.append(source, from, count);
  }
  size_t lineLength() const { return line_.size(); }
  void keepLine() { open_.back()->text.push_back(std::move(line_)); }
  void dropLine() { line_.clear(); }

 private:
  std::vector<tXmlElement>& nodes_;
  // Open elements, innermost last. An element only gains children while it is innermost, so
  // the pointers to its ancestors stay valid.
  std::vector<tXmlElement*> open_;
  std::string line_;
};

// The same read, keeping only the counts the draws depend on.
class MeasuredTree {
 public:
  bool draw(u64 bytes) {
    drawn += bytes;
    return true;
  }
  size_t depth() const { return open_.size(); }
  size_t siblings() const { return open_.empty() ? roots_ : open_.back().children; }
  size_t lines() const { return open_.back().lines; }
  void open(std::string_view, std::string_view) {
    ++(open_.empty() ? roots_ : open_.back().children);
    open_.push_back({});
  }
  void close() { open_.pop_back(); }
  void append(const std::string&, size_t, size_t count) { line_ += count; }
  size_t lineLength() const { return line_; }
  void keepLine() {
    ++open_.back().lines;
    line_ = 0;
  }
  void dropLine() { line_ = 0; }

  u64 drawn = 0;

 private:
  struct Counts {
    size_t children = 0;
    size_t lines = 0;
  };
  std::vector<Counts> open_;
  size_t roots_ = 0;
  size_t line_ = 0;
};

// The one reading of a project text, for a tree that is built or only measured: both find the
// same elements and lines and draw the same bytes.
template <typename Tree>
Result readTree(const std::string& source, Tree& tree) {
  if (!tree.draw(source.size())) return XmlNodes::kTreeTooLarge;
  const size_t budget =
      XmlNodes::kTreeBytesPerTextByte * source.size() + XmlNodes::kTreeBytesAllowance;
  size_t treeBytes = 0;
  // Counts the pending line into the tree, false once past the budget.
  auto keepLine = [&]() {
    const size_t length = tree.lineLength();
    treeBytes += sizeof(std::string) + length;
    if (!tree.draw(growthDraw<std::string>(tree.lines())) || !tree.draw(stringDraw(length))) {
      return false;
    }
    tree.keepLine();
    return treeBytes <= budget;
  };
  bool content = false;
  const size_t n = source.size();
  // Text outside an element's content is passed over whole, up to the next mark.
  const auto pastText = [&source](size_t from) {
    return textmarks::next<'<', '>', '\n'>(source, from);
  };
  size_t i = 0;
  while (i < n) {
    const char c = source[i];
    if (c == '<' && i + 1 < n && source[i + 1] == '/') {
      if (tree.lineLength() != 0 && tree.depth() != 0 && !keepLine()) {
        return XmlNodes::kTreeTooLarge;
      }
      tree.dropLine();
      // A closing tag closes the innermost element whatever its name; with no
      // element open there is nothing to close.
      if (tree.depth() != 0) tree.close();
      content = false;
      i = pastText(i + 1);
      continue;
    }
    if (c == '<') {
      // Text before a start tag on the same line is not kept.
      tree.dropLine();
      const size_t nameEnd = textmarks::next<' ', '/', '>'>(source, i + 1);
      if (nameEnd == n) return XmlNodes::kTextEndsInTagName;
      if (tree.depth() >= XmlNodes::kMaxDepth) return XmlNodes::kNestedTooDeep;
      const size_t tagEnd = textmarks::next<'>'>(source, nameEnd);
      const std::string_view name(source.data() + i + 1, nameEnd - i - 1);
      const std::string_view attr =
          tagEnd == n ? std::string_view()
                      : std::string_view(source.data() + nameEnd, tagEnd - nameEnd);
      treeBytes += sizeof(tXmlElement) + name.size() + attr.size();
      if (treeBytes > budget) return XmlNodes::kTreeTooLarge;
      if (!tree.draw(growthDraw<tXmlElement>(tree.siblings())) ||
          !tree.draw(stringDraw(name.size())) || !tree.draw(stringDraw(attr.size()))) {
        return XmlNodes::kTreeTooLarge;
      }
      tree.open(name, attr);
      content = true;
      i = tagEnd == n ? n : tagEnd + 1;
      continue;
    }
    if (c == '>') {
      content = false;
      i = pastText(i + 1);
      continue;
    }
    if (c == '\n') {
      if (tree.lineLength() != 0 && tree.depth() != 0 && !keepLine()) {
        return XmlNodes::kTreeTooLarge;
      }
      tree.dropLine();
      i = content ? i + 1 : pastText(i + 1);
      continue;
    }
    // A NUL is plain text.
    const size_t stop = pastText(i);
    if (content) {
      // A line's leading blanks are not kept.
      if (tree.lineLength() == 0) i = textmarks::pastBlanks(source, i, stop);
      tree.append(source, i, stop - i);
    }
    i = stop;
  }
  return content ? XmlNodes::kTextEndsInsideElement : kOk;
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
  BuiltTree tree(nodes);
  return readTree(sourceText, tree);
}

Result XmlNodes::measureText(const std::string& text, u64& draws) {
  MeasuredTree tree;
  const Result r = readTree(text, tree);
  draws = tree.drawn;
  return r;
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
