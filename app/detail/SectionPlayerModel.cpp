/*
 * Maps a section column to its labels and gradient colours. The column first selects a colour
 * family, and the family then selects the entry in the start or end gradient list, so both colours
 * of a column belong together.
 */
#include "app/detail/SectionPlayerModel.h"

#include <array>

namespace DetailEdit {
namespace {

// Colour family per column, Intro 0, Main 1, Fill 2, Break 3, Ending 4.
constexpr std::array<int, SectionPlayerModel::kColumnCount> kColumnFamily = {0, 0, 0, 1, 1, 1, 1, 2,
                                                                             2, 2, 2, 3, 4, 4, 4};

}  // namespace

// Both name lists are indexed by column and must keep the same fifteen positions; the second gives
// the three intros one label and the three endings another.
SectionPlayerModel::SectionPlayerModel(QObject* parent)
    : QObject(parent),
      startGradients_{"#44837d", "#f78752", "#eba554", "#4281ad", "#8f49d6"},
      endGradients_{"#06261f", "#691506", "#504419", "#313c53", "#3a2a48"},
      sectionNames_{"I1", "I2", "I3", "MA", "MB", "MC", "MD", "FA",
                    "FB", "FC", "FD", "BK", "E1", "E2", "E3"},
      sectionNames2Variation_{"I",  "I",  "I",  "MA", "MB", "MC", "MD", "FA",
                              "FB", "FC", "FD", "BK", "E",  "E",  "E"} {}

QString SectionPlayerModel::getSectionColorStart(int index) const {
  return familyColour(startGradients_, index);
}

QString SectionPlayerModel::getSectionColorEnd(int index) const {
  return familyColour(endGradients_, index);
}

QString SectionPlayerModel::familyColour(const QStringList& gradients, int column) {
  if (column < 0 || column >= kColumnCount) return QStringLiteral("#000000");
  // Column 11 gives family 3, so the start colour is #4281ad and the end colour #313c53.
  const int family = kColumnFamily[static_cast<size_t>(column)];
  return family < gradients.size() ? gradients[family] : QStringLiteral("#000000");
}

}  // namespace DetailEdit
