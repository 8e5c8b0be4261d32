/*
 * Keeps the list that pairs sections for folding variations, building it from the style's sections
 * on demand and turning it back into a section selection.
 */
#include "core/convert/calvento.h"

void calvento::makeDefaultVariConvInfo() {
  selectSectionForTra6Section select;
  select.makeDefaultSectionListFor2VariConversion(anadInfo.fabSec);
  select.makeVariConvertInfoLst(variConvInfo);
}

const variConverterInfoLst& calvento::getVariConvInfo() {
  if (variConvInfo.pairs.empty()) makeDefaultVariConvInfo();
  return variConvInfo;
}

// Being const, it leaves an empty list empty and puts the default selection into out alone.
void calvento::getSelectSectionForTra6Section(selectSectionForTra6Section& out) const {
  out = selectSectionForTra6Section{};
  if (variConvInfo.pairs.empty()) {
    out.makeDefaultSectionListFor2VariConversion(anadInfo.fabSec);
  } else {
    out.makeSectionListByVariConvertInfoLst(anadInfo.fabSec, variConvInfo);
  }
}
