/*
 * Rebuilds a style's section list from pairs of target and source numbers, and writes or reads
 * those pairs as XML text. Both directions put the target first, so writer and reader must change
 * together.
 */
#include "core/convert/variConverterInfoLst.h"

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"

namespace {

constexpr Result kBadLine = 0x80000001;

bool isSectionNo(s32 number) {
  return number >= 0 && number < kStyleSectionCount;
}

}  // namespace

void variConverterInfoLst::replaceSection(CFabricateSec& style) const {
  // Sources are looked up in this copy because the style is emptied before the loop; one source
  // can therefore serve several targets.
  const CFabricateSec original = style;
  style.clear();
  for (const tVariConvertPair& pair : pairs) {
    const CSecInfo* source = original.getSectionByNo(pair.source);
    // A pair without a source section is skipped, so the style can end with fewer sections than
    // there are pairs.
    if (source == nullptr || !isSectionNo(pair.target)) continue;
    CSecInfo renamed = *source;
    renamed.name = sectionName[static_cast<size_t>(pair.target)];
    style.pushSection(renamed);
  }
}

Result variConverterInfoLst::convToXml(std::vector<std::string>& lines) const {
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kXmlName));
  if (!pairs.empty()) {
    std::string text;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (i > 0) text += "  ";
      text += infoCommonDecorator::formatXmlLine("  %ld, %ld\n", static_cast<long>(pairs[i].target),
                                                 static_cast<long>(pairs[i].source));
    }
    lines.push_back(text);
  }
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kXmlName));
  return kOk;
}

Result variConverterInfoLst::parseXml(const tXmlElement& element) {
  pairs.clear();
  for (const std::string& line : element.text) {
    int target = 0;
    int source = 0;
    // The line "8, 1" gives target 8 and source 1.
    if (!infoCommonDecorator::get2ValumeFromXmlAtri(line, ',', target, source)) return kBadLine;
    // A damaged project must not name sections the style cannot have.
    if (!isSectionNo(target) || !isSectionNo(source)) continue;
    pairs.push_back({target, source});
  }
  return kOk;
}
