/*
 * Turns the analysis into marks along the song and answers which text applies at a tick.
 * setLabelType stores the kind and takes a snapshot of marks, while textAt reads the analysis
 * afresh on each call. Both use barText for the per-bar kinds and selectedSectionChords for the
 * section kind. Those helpers dereference the facade unchecked, so both callers test it first.
 */
#include "app/widgets/views/LabelTextView.h"

#include <string>

#include "app/widgets/views/chordText.h"
#include "core/convert/TavirelCore.h"

namespace {
constexpr int kKindCount = 6;

// The fill marks of the rhythm analysis: start, middle, end and fill bars.
std::string rhythmMatchText(u8 mark) {
  switch (mark) {
    case 1:
      return "S";
    case 2:
      return "M";
    case 3:
      return "E";
    case 4:
      return "F";
    default:
      return "";
  }
}

// The name of the last chord at or before the tick.
QString chordInForce(const std::vector<tChord>& chords, s64 tick) {
  QString text;
  for (const tChord& chord : chords) {
    if (tick < 0 || chord.time > static_cast<u64>(tick)) break;
    text = chordText(chord);
  }
  return text;
}
}  // namespace

LabelTextView::LabelTextView(QComboBox* sectionSelector) : TextView(sectionSelector) {}

// Reads labelType_ to pick the list, so the kind must be stored before this is called.
std::optional<std::string> LabelTextView::barText(size_t bar) const {
  const CAnadInfo& anad = facade()->getAnadInfo();
  switch (labelType_) {
    case kRhythmLabel: {
      if (bar >= anad.noteAlncLabels.size()) return std::nullopt;
      const CNoteAlncLabel& label = anad.noteAlncLabels[bar];
      std::string text = std::to_string(label.label);
      // Appended piecewise: gcc 12 at -O3 reports a false overlap for "." + string here.
      if (label.altLabel != 0) text.append(".").append(std::to_string(label.altLabel - 1));
      return text;
    }
    case kChSuite: {
      if (bar >= anad.chExistLabels.size()) return std::nullopt;
      const tChExistLabel& label = anad.chExistLabels[bar];
      if (label.superLabel == 0) return std::to_string(label.label);
      // The super label comes first: superLabel 2 with label 5 reads "2.5".
      return std::to_string(label.superLabel) + "." + std::to_string(label.label);
    }
    case kRhythmMatch:
      if (bar >= anad.rhythmBarMarks.size()) return std::nullopt;
      // An unknown mark gives an empty text, not nullopt, so the bar still counts as having an
      // entry.
      return rhythmMatchText(anad.rhythmBarMarks[bar]);
    default:
      return std::nullopt;
  }
}

bool LabelTextView::selectedSectionChords(std::vector<tChord>& chords) const {
  chords.clear();
  const CFabricateSec& style = facade()->getAnadInfo().fabSec;
  const std::string name =
      sectionSelector_ != nullptr ? sectionSelector_->currentText().toStdString() : std::string();
  for (int i = 0; i < style.getSectionSize(); ++i) {
    // A nonzero result is treated as a mismatch; the first section that matches supplies the
    // chords and ends the search.
    if (style.compareName(i, name)) continue;
    style.collectChord(i, chords);
    return true;
  }
  return false;
}

void LabelTextView::setLabelType(int kind) {
  labelType_ = kind;
  if (kind < 0 || kind >= kKindCount) return;
  marks_.clear();
  if (facade() != nullptr) {
    const tMasterInfo& master = facade()->getInfoSmf().master;
    switch (kind) {
      case kRhythmLabel:
      case kChSuite:
      case kRhythmMatch:
        for (size_t bar = 0; bar < master.barLine.size(); ++bar) {
          // Bar line i pairs with list entry i; a bar beyond the end of the list gets no mark.
          if (const auto text = barText(bar)) marks_.push_back({master.barLine[bar], *text});
        }
        break;
      case kChordOrg:
      case kChordSection: {
        std::vector<tChord> chords;
        // A section name that names no section shows every chord of the song.
        if (kind == kChordOrg || !selectedSectionChords(chords)) chords = master.chord;
        for (const tChord& chord : chords) {
          marks_.push_back({chord.time, chordText(chord).toStdString()});
        }
        break;
      }
      default:
        break;
    }
  }
  update();
}

QString LabelTextView::textAt(s64 tick) const {
  if (facade() == nullptr) return {};
  const tMasterInfo& master = facade()->getInfoSmf().master;
  switch (labelType_) {
    case kRhythmLabel:
    case kChSuite:
    case kRhythmMatch: {
      QString text;
      for (size_t bar = 0; bar < master.barLine.size(); ++bar) {
        if (tick < 0 || master.barLine[bar] > static_cast<u64>(tick)) break;
        // A bar without an entry leaves the previous bar's label in force, whereas an entry with
        // empty text replaces it.
        if (const auto barLabel = barText(bar)) text = QString::fromStdString(*barLabel);
      }
      return text;
    }
    case kChordOrg:
      return chordInForce(master.chord, tick);
    case kChordSection: {
      std::vector<tChord> chords;
      if (!selectedSectionChords(chords)) return {};
      return chordInForce(chords, tick);
    }
    default:
      return {};
  }
}
