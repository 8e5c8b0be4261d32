/*
 * Empties the analysis results and wraps the sections in one anadInfo element, leaving their
 * content to fabSec.
 */
#include "core/project/CAnadInfo.h"

#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

void CAnadInfo::clear() {
  croma.clear();
  markableChord.clear();
  fabSec.clear();
  barProperty.clear();
  noteAlncLabels.clear();
  chExistLabels.clear();
  chExistOfLabels.clear();
  rhythmBarMarks.clear();
}

Result CAnadInfo::convToXml(std::vector<std::string>& lines, size_t indent) const {
  // Differs from XmlStep::kSections, which is 1, so one inner failure gives different codes on
  // writing and on reading.
  enum Step : unsigned { kSections = 3 };
  constexpr size_t kNesting = 2;
  const std::string blanks(indent, ' ');
  lines.push_back(blanks + infoCommonDecorator::formatXmlLine("<%s>\n", "anadInfo"));
  // Counted after the opening line, as the length to cut back to.
  const size_t before = lines.size();
  const Result r = fabSec.convToXml(lines, indent + kNesting);
  if (r) {
    lines.resize(before);
    return failStep(kSections, r);
  }
  lines.push_back(blanks + infoCommonDecorator::formatXmlLine("</%s>\n", "anadInfo"));
  return kOk;
}

Result CAnadInfo::parseXml(const std::vector<tXmlElement>& elements) {
  for (const tXmlElement& element : elements) {
    // A childless fabSec is passed over, not treated as an error.
    if (element.name != "fabSec" || element.children.empty()) continue;
    const Result r = fabSec.parseXml(element.children);
    if (r) return failStep(XmlStep::kSections, r);
  }
  return kOk;
}
