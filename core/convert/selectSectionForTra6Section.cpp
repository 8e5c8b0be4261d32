/*
 * Collects the sections a style offers for a two-variation export, keeps the picks, and turns the
 * picks into target/source pairs and back. The default builder appends to the lists and fills
 * unset picks, while the pair-list builder replaces both. Fills have no pick of their own: writing
 * pairs derives them from the picked mains, so the fill list has to be built first.
 */
#include "core/convert/selectSectionForTra6Section.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kMainA = 0;
constexpr int kMainB = 1;
constexpr int kFillAA = 4;
constexpr int kFillBB = 5;
constexpr int kIntroB = 9;
constexpr int kEndingB = 13;
constexpr int kFillOfMain = 4;  // a main's own fill is numbered 4 above it

bool present(const CFabricateSec& style, int number) {
  return style.getSectionIndex(number) != -1;
}

// Offers the present sections in the order given; the first becomes the choice
// when none is made yet.
void offer(const CFabricateSec& style, std::initializer_list<int> order, std::vector<int>& list,
           int& choice) {
  for (int number : order) {
    if (!present(style, number)) continue;
    list.push_back(number);
    if (choice == selectSectionForTra6Section::kNone) choice = number;
  }
}

// Clears the list first, so a repeated call leaves no duplicates, and unlike offer it makes no
// choice.
void offerRange(const CFabricateSec& style, int first, int last, std::vector<int>& list) {
  list.clear();
  for (int number = first; number <= last; ++number) {
    if (present(style, number)) list.push_back(number);
  }
}

}  // namespace

void selectSectionForTra6Section::makeDefaultSectionListFor2VariConversion(
    const CFabricateSec& style) {
  offer(style, {9, 10, 8}, intros, intro);
  // Main A first, then the mains from D down: the second main differs most from A.
  for (int number : {0, 3, 2, 1}) {
    // With mains 0, 1 and 2 present, mainA becomes 0 and mainB becomes 2.
    if (!present(style, number)) continue;
    mains.push_back(number);
    if (mainA == kNone) {
      mainA = number;
    } else if (mainB == kNone) {
      mainB = number;
    }
  }
  for (int number = 4; number <= 7; ++number) {
    if (present(style, number)) fills.push_back(number);
  }
  offer(style, {13, 14, 12}, endings, ending);
  // The lists were filled in order of preference; sorting them is harmless to the choices, which
  // hold section numbers and not list positions.
  sort();
}

void selectSectionForTra6Section::makeSectionListByVariConvertInfoLst(
    const CFabricateSec& style, const variConverterInfoLst& list) {
  // A target missing from the list must end as kNone, not keep an earlier pick.
  intro = mainA = mainB = ending = kNone;
  for (const tVariConvertPair& pair : list.pairs) {
    switch (pair.target) {
      case kMainA:
        mainA = pair.source;
        break;
      case kMainB:
        mainB = pair.source;
        break;
      case kIntroB:
        intro = pair.source;
        break;
      case kEndingB:
        ending = pair.source;
        break;
      // Pairs for the fill targets 4 and 5 land here, since fills follow from the mains.
      default:
        break;
    }
  }
  offerRange(style, 0, 3, mains);
  offerRange(style, 4, 7, fills);
  offerRange(style, 8, 10, intros);
  offerRange(style, 12, 14, endings);
}

void selectSectionForTra6Section::makeVariConvertInfoLst(variConverterInfoLst& list) const {
  list.pairs.clear();
  const auto add = [&list](int target, int source) {
    if (source != kNone) list.pairs.push_back({target, source});
  };
  add(kIntroB, intro);
  add(kMainA, mainA);
  add(kFillAA, getCorrespondFill(mainA));
  add(kMainB, mainB);
  add(kFillBB, getCorrespondFill(mainB));
  add(kEndingB, ending);
}

// Main 2 gives fill 6 if the style has it; otherwise kNone, which makes the pair writer leave that
// pair out.
int selectSectionForTra6Section::getCorrespondFill(int main) const {
  if (main < 0 || main > 3) return kNone;
  const int fill = main + kFillOfMain;
  return std::find(fills.begin(), fills.end(), fill) != fills.end() ? fill : kNone;
}

void selectSectionForTra6Section::sort() {
  std::sort(intros.begin(), intros.end());
  std::sort(mains.begin(), mains.end());
  std::sort(fills.begin(), fills.end());
  std::sort(endings.begin(), endings.end());
}
