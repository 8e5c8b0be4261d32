#include "core/project/CAnadInfo.h"

#include "core/model/XmlFormatter.h"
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

Result CAnadInfo::convToXml(std::vector<std::string>& lines) const {
  enum Step : unsigned { kSections = 3 };
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", "anadInfo"));
  std::vector<std::string> block;
  const Result r = fabSec.convToXml(block);
  if (r) return failStep(kSections, r);
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", "anadInfo"));
  return kOk;
}

Result CAnadInfo::parseXml(const std::vector<tXmlElement>& elements) {
  enum Step : unsigned { kSections = 1 };
  for (const tXmlElement& element : elements) {
    if (element.name != "fabSec" || element.children.empty()) continue;
    const Result r = fabSec.parseXml(element.children);
    if (r) return failStep(kSections, r);
  }
  return kOk;
}
