#pragma once

// The six sections (intro, two mains with their fills, ending) a user picks
// before a two-variation export, and the list of pairs they give.

#include <vector>

#include "core/convert/variConverterInfoLst.h"
#include "core/project/CFabricateSec.h"

class selectSectionForTra6Section {
 public:
  static constexpr int kNone = -1;

  // Fills the offers and the default choice from the sections present; a choice
  // already made stays.
  void makeDefaultSectionListFor2VariConversion(const CFabricateSec& style);
  // Fills the offers from the sections present and the choice from the list.
  void makeSectionListByVariConvertInfoLst(const CFabricateSec& style,
                                           const variConverterInfoLst& list);
  void makeVariConvertInfoLst(variConverterInfoLst& list) const;
  // The fill of a main 0-3 when it is offered, else kNone.
  int getCorrespondFill(int main) const;
  void sort();

  std::vector<int> intros;
  std::vector<int> mains;
  std::vector<int> fills;
  std::vector<int> endings;
  int intro = kNone;
  int mainA = kNone;
  int mainB = kNone;
  int ending = kNone;
};
