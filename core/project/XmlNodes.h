#pragma once

// The element tree of project XML text. The reader accepts exactly what the
// project writers produce (one element per line, start tags with optional
// attribute text, closing tags and text); it is not a general XML parser. The
// same list is the unit of undo, so it is copied whole by value.

#include <cstddef>
#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"

// One parsed element; children are owned by value, so copying an element copies
// its whole subtree.
struct tXmlElement {
  std::string name;
  // Raw text between the tag name and the '>' of the start tag, leading blank
  // included (" no=\"3\""); empty when the name is followed directly by '>'.
  std::string attr;
  // One entry per text line, leading blanks dropped, trailing characters kept.
  std::vector<std::string> text;
  std::vector<tXmlElement> children;
};

class XmlNodes {
 public:
  XmlNodes() = default;
  ~XmlNodes() = default;
  XmlNodes(const XmlNodes& other);
  XmlNodes& operator=(const XmlNodes& other);
  XmlNodes(XmlNodes&& other) noexcept = default;
  XmlNodes& operator=(XmlNodes&& other) noexcept = default;

  // Stores the text in sourceText and appends the top-level elements it holds
  // to nodes (elements already there stay). Returns 0, kTextEndsInTagName,
  // kNestedTooDeep, kTextEndsInsideElement or kTreeTooLarge; the elements read
  // before the end stay in every case. The text's length and every allocation of
  // the tree are drawn from the thread's read budget as they are made; an
  // exhausted budget stops the reading with kTreeTooLarge.
  Result remakeXmlNodesFromText(std::string text);
  // What remakeXmlNodesFromText answers for the text read into an empty list with
  // no budget in force, and in draws what it draws from a budget on the way (all
  // of it when it succeeds); builds nothing. A save holds its text to an open's
  // reading by this, without the tree.
  static Result measureText(const std::string& text, u64& draws);

  // Replaces target by a deep copy of source. Safe when target is source or lies
  // inside it.
  static void copyXmlNodes(const std::vector<tXmlElement>& source,
                           std::vector<tXmlElement>& target);

  // Destroys all elements; sourceText is kept.
  void clearNodes();

  // Sets volumes[part] from the "volume" leaves of the "part" elements inside
  // "mixEdit" children of every "StyleMixer" element (the older form of the
  // style mixer's edited values). volumes must hold at least eight entries;
  // entries no element sets keep their values.
  void checkStyleVolume(u8* volumes) const;
  void checkStyleVolumeFindStyleMixer(const std::vector<tXmlElement>& list, u8* volumes) const;

  static constexpr Result kTextEndsInTagName = 0x80000001;
  // Elements open at once beyond kMaxDepth stop the reading: the writers nest a
  // few levels only, and a deeper tree would exhaust the stack of every walk.
  static constexpr Result kNestedTooDeep = 0x80000002;
  static constexpr size_t kMaxDepth = 256;
  static constexpr Result kTextEndsInsideElement = 0x80000003;
  // A tree past kTreeBytesPerTextByte times the text plus kTreeBytesAllowance
  // stops the reading. An element costs about a hundred bytes however short its
  // text, so a file of empty elements would otherwise take gigabytes; what the
  // writers produce stays well inside (long projects are mostly long lines).
  static constexpr Result kTreeTooLarge = 0x80000004;
  static constexpr size_t kTreeBytesPerTextByte = 4;
  static constexpr size_t kTreeBytesAllowance = size_t{64} << 20;

  std::vector<tXmlElement> nodes;
  std::string sourceText;
};
