#pragma once

// How a four-variation style folds into the two-variation form: which section
// of the style plays as which section of the smaller set.

#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"

struct tVariConvertPair {
  s32 target = 0;  // section number in the two-variation style
  s32 source = 0;  // section number in the style under construction
  bool operator==(const tVariConvertPair&) const = default;
};

class variConverterInfoLst {
 public:
  static constexpr const char* kXmlName = "variConvertInfo";

  // The style keeps only the sections the pairs name, renamed, in pair order.
  void replaceSection(CFabricateSec& style) const;

  Result convToXml(std::vector<std::string>& lines) const;
  // Replaces the pairs by those of the element. A line that is no pair stops the
  // reading with 0x80000001 (pairs before it stay); a pair naming no section
  // 0-19 is passed over.
  Result parseXml(const tXmlElement& element);

  std::vector<tVariConvertPair> pairs;
};
