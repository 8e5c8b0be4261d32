/*
 * Turns typed time and chord-name texts into entries of one section's chord list and keeps that
 * list sorted by time. A double click chooses a row and, by its column, an action; the do button
 * then runs that action, which edits the list, refreshes the table and drops the selection. The
 * two parsers are static and touch no dialog state. Typed and parsed times are absolute song
 * positions, while the list stores offsets from the section start.
 */
#include "app/widgets/dialogs/dlgChordInfo.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

#include "app/qml/MessageDialog.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/infoCommonDecorator.h"

namespace {

struct Suffix {
  std::string_view text;
  u8 type;
};

// Every name the chord-name formatter gives types 0-37, and a few other spellings. Compared
// longest first, so "m7b5" wins over "m7" and "m".
constexpr std::array<Suffix, 40> kSuffixes = {{
    {"M6", 1},     {"Maj6", 1},    {"M7", 2},     {"Maj7", 2},   {"M7(#11)", 3}, {"Madd9", 4},
    {"M7(9)", 5},  {"M6(9)", 6},   {"aug", 7},    {"min", 8},    {"m", 8},       {"m6", 9},
    {"m7", 10},    {"m7b5", 11},   {"madd9", 12}, {"m7(9)", 13}, {"m7(11)", 14}, {"mM7", 15},
    {"mM(9)", 16}, {"dim", 17},    {"dim7", 18},  {"7", 19},     {"7sus4", 20},  {"7b5", 21},
    {"7(9)", 22},  {"7(#11)", 23}, {"7(13)", 24}, {"7(b9)", 25}, {"7(b13)", 26}, {"7(#9)", 27},
    {"M7aug", 28}, {"7aug", 29},   {"1+8", 30},   {"1+5", 31},   {"sus4", 32},   {"1+2+5", 33},
    {"cc", 34},    {"M7b5", 35},   {"Mb5", 36},   {"mM7b5", 37},
}};
// Must be at least the length of the longest text in the table, because parseChord tries no longer
// piece; "M7(#11)" has 7 characters.
constexpr size_t kLongestSuffix = 7;

// Letter code 1-7 of the character at pos, 0 when there is none.
u8 rootLetterAt(std::string_view text, size_t pos) {
  // The code is the position plus one, so C gives 1, F gives 4 and B gives 7. Only capitals match.
  static constexpr std::string_view kLetters = "CDEFGAB";
  if (pos >= text.size()) return 0;
  const size_t index = kLetters.find(text[pos]);
  return index == std::string_view::npos ? 0 : static_cast<u8>(index + 1);
}

// Reads the accidental at pos (longest first) and moves past it; natural when none.
u8 readAccidental(std::string_view text, size_t& pos) {
  // The first match wins, so longer spellings must come first: with "b" in front, "bb" would be
  // read as a single flat and leave a "b" behind.
  static constexpr std::array<std::pair<std::string_view, u8>, 6> kAccidentals = {
      {{"bbb", 0}, {"###", 6}, {"bb", 1}, {"##", 5}, {"b", 2}, {"#", 4}}};
  for (const auto& [spelling, accidental] : kAccidentals) {
    if (text.substr(pos).starts_with(spelling)) {
      pos += spelling.size();
      return accidental;
    }
  }
  return kChordAccidentalNatural;
}

// A decimal part of the time text; false for anything else, a sign included.
bool readPart(const QString& part, u64 limit, u64& value) {
  // all_of is true for an empty range, so emptiness needs its own test. The digit test turns away
  // spaces and signs before the conversion sees them.
  if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
    return false;
  bool isNumber = false;
  // Digits alone can still overflow u64, which clears the flag. The limit keeps the caller's later
  // narrowing lossless: 65536 is refused as a beat.
  value = part.toULongLong(&isNumber);
  return isNumber && value <= limit;
}

}  // namespace

dlgChordInfo::dlgChordInfo(std::vector<tChord>* chords, const tMasterInfo* master, u64 sectionStart,
                           QWidget* parent)
    : QDialog(parent), chords_(chords), master_(master), sectionStart_(sectionStart) {
  setupUi(this);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{tblChordList, editTime, editChord, btnDo}) {
    setPixelFontSize(widget, kDialogFontPixels);
  }
  setMode(kNone);
  tblChordList->setFocusPolicy(Qt::StrongFocus);
  // Needs setupUi() to have created tblChordList. The controller gets the same list pointer the
  // edits go through.
  table_ = std::make_unique<tblViewCtrl_ChordInfo>(tblChordList, master_, sectionStart_, chords_);
  table_->refresh();
  connect(table_.get(), &tblViewCtrl::signalDoubleClicked, this, &dlgChordInfo::onDoubleClicked);
}

dlgChordInfo::~dlgChordInfo() = default;

// Reads letter, accidental, type suffix and then an optional slash with a bass root. "F#m7/C#"
// gives letter 4 with a sharp, type 10 for "m7", and C sharp as bass root. The outputs are reset
// first and can be partly filled on failure, so use them only after kOk.
Result dlgChordInfo::parseChord(std::string_view text, u8& root, u8& type, u8& bassRoot,
                                u8& bassType) {
  root = kChordRootC;
  type = kChordTypeNone;
  bassRoot = kChordRootNone;
  bassType = kChordTypeNone;
  size_t pos = 0;
  const u8 letter = rootLetterAt(text, pos);
  if (letter == 0) return failStep(ChordStep::kRootLetter);
  ++pos;
  root = makeChordRoot(letter, readAccidental(text, pos));

  // A missing suffix means type 0, so "C" and "C/G" both parse; the table holds no empty text that
  // could match.
  if (pos >= text.size() || text[pos] == '/') {
    type = 0;
  } else {
    bool found = false;
    for (size_t length = kLongestSuffix; length > 0 && !found; --length) {
      // substr() clamps to what is left, so without this test a short rest such as "m7" would
      // match at length 7 and move pos past the end.
      if (text.size() - pos < length) continue;
      const std::string_view candidate = text.substr(pos, length);
      for (const Suffix& suffix : kSuffixes) {
        if (suffix.text == candidate) {
          type = suffix.type;
          pos += length;
          found = true;
          break;
        }
      }
    }
    if (!found) return failStep(ChordStep::kTypeSuffix);
  }

  if (pos < text.size() && text[pos] == '/') {
    ++pos;
    const u8 bassLetter = rootLetterAt(text, pos);
    // A slash needs a letter after it: "C/" fails with the same step code as a missing chord root.
    if (bassLetter == 0) return failStep(ChordStep::kRootLetter);
    ++pos;
    bassRoot = makeChordRoot(bassLetter, readAccidental(text, pos));
  }
  return kOk;
}

// Refuses rather than wraps: a negative or unreadable part, measure or beat 0, or a time
// before the section would otherwise store a tick far past the song.
Result dlgChordInfo::parseTime(const QString& text, const tMasterInfo& master, u64 sectionStart,
                               u64& tick) {
  const QStringList parts = text.split('/');
  if (parts.size() < 3) return failStep(TimeStep::kTooFewParts);
  u64 measure = 0;
  u64 beat = 0;
  u64 tickInBeat = 0;
  constexpr u64 kMaxU16 = std::numeric_limits<u16>::max();
  if (!readPart(parts[0], std::numeric_limits<u32>::max(), measure) ||
      !readPart(parts[1], kMaxU16, beat) || !readPart(parts[2], kMaxU16, tickInBeat)) {
    return failStep(TimeStep::kNotANumber);
  }
  // Measure and beat count from 1, the tick within the beat from 0, so "1/1/0" is the earliest
  // text that passes.
  if (measure < 1 || beat < 1) return failStep(TimeStep::kBelowOne);
  u64 absolute = 0;
  const Result converted = infoCommonDecorator::convMessureToTick(
      measure, static_cast<u16>(beat), static_cast<u16>(tickInBeat), master.ts, master.division,
      absolute);
  if (failed(converted)) return failStep(TimeStep::kMeasureConversion, converted);
  if (absolute < sectionStart) return failStep(TimeStep::kBeforeSection);
  // Written only on success, so a refused text leaves the caller's value alone.
  tick = absolute;
  return kOk;
}

void dlgChordInfo::accept() {
  QDialog::accept();
}

void dlgChordInfo::reject() {
  QDialog::reject();
}

void dlgChordInfo::setMode(Mode mode) {
  // Indexed by Mode, so the order must follow the enum values 0 to 4.
  static constexpr const char* kButtonTexts[] = {"do", "editTime", "editChord", "remove", "add"};
  // An empty list has no row to double-click, so idle becomes add. This also happens after the
  // last chord is removed.
  if (mode == kNone && chords_->empty()) mode = kAdd;
  mode_ = mode;
  btnDo->setText(kButtonTexts[mode]);
  btnDo->setEnabled(mode != kNone);
}

bool dlgChordInfo::validRow() const {
  return selectedRow_ >= 0 && selectedRow_ < static_cast<int>(chords_->size());
}

void dlgChordInfo::resetMode() {
  setMode(kNone);
  selectedRow_ = -1;
}

void dlgChordInfo::showIllegalFormat() {
  showMessageDialog(3, "Tavirel", "ilegal format", "OK", "OK");
}

// Columns 0 to 3 select modes 1 to 4, so column 2 means remove. Another column keeps the mode but
// still moves the selection. Add mode fills the fields too, so the clicked chord serves as a
// starting point.
void dlgChordInfo::onDoubleClicked(int row, int column) {
  if (column >= 0 && column <= 3) setMode(static_cast<Mode>(column + 1));
  selectedRow_ = row;
  if (!validRow()) return;
  current_ = (*chords_)[row];
  editTime->setText(tblViewCtrl_ChordInfo::timeText(*master_, sectionStart_, current_));
  editChord->setText(tblViewCtrl_ChordInfo::chordText(current_));
}

// std::sort promises no order between chords at the same time. A chord can move to another row
// here, so callers reset the selection afterwards.
void dlgChordInfo::sortByTime() {
  std::sort(chords_->begin(), chords_->end(),
            [](const tChord& a, const tChord& b) { return a.time < b.time; });
}

void dlgChordInfo::releasedBtnDo() {
  switch (mode_) {
    case kChangeTime:
      changeTime();
      break;
    case kChangeChord:
      changeChord();
      break;
    case kRemove:
      removeChord();
      break;
    case kAdd:
      addChord();
      break;
    case kNone:
      break;
  }
}

// A parse failure keeps mode and selection, so the text can be corrected and tried again.
void dlgChordInfo::changeTime() {
  if (validRow()) {
    // Absolute while the list holds offsets: with a section start of 1920, a parsed tick of 2400
    // is stored as 480.
    u64 tick = 0;
    if (failed(parseTime(editTime->text(), *master_, sectionStart_, tick))) {
      showIllegalFormat();
      return;
    }
    (*chords_)[selectedRow_].time = tick - sectionStart_;
    sortByTime();
    table_->refresh();
  }
  resetMode();
}

void dlgChordInfo::changeChord() {
  if (validRow()) {
    tChord& chord = (*chords_)[selectedRow_];
    // Parsed into locals because parseChord overwrites its outputs before it can fail, which would
    // damage the chord on a bad text.
    u8 root, type, bassRoot, bassType;
    if (failed(parseChord(editChord->text().toStdString(), root, type, bassRoot, bassType))) {
      showIllegalFormat();
      return;
    }
    chord.root = root;
    chord.type = type;
    chord.bassRoot = bassRoot;
    chord.bassType = bassType;
    table_->refresh();
  }
  resetMode();
}

void dlgChordInfo::removeChord() {
  if (validRow()) chords_->erase(chords_->begin() + selectedRow_);
  table_->refresh();
  resetMode();
}

void dlgChordInfo::addChord() {
  u64 tick = 0;
  // Filled as a local, so a half-parsed chord is dropped on failure and the list stays as it was.
  tChord chord;
  if (failed(parseTime(editTime->text(), *master_, sectionStart_, tick)) ||
      failed(parseChord(editChord->text().toStdString(), chord.root, chord.type, chord.bassRoot,
                        chord.bassType))) {
    showIllegalFormat();
    return;
  }
  chord.time = tick - sectionStart_;
  chords_->push_back(chord);
  sortByTime();
  table_->refresh();
  resetMode();
}
