#include <array>
#include <string>
#include <string_view>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"

namespace {

// Note letters by bits 0-3 of a root code; 0 and 8-15 spell no letter.
constexpr std::array<std::string_view, 8> kRootLetter = {"-", "C", "D", "E", "F", "G", "A", "B"};

// Accidentals by bits 4-7 of a root code; 7 and above are shown as "x".
constexpr std::array<std::string_view, 7> kRootAccidental = {"bbb", "bb", "b",  "",
                                                             "#",   "##", "###"};

// Display names of the chord types (major is shown by the root alone). They are
// not the project-file words of chordTypeName; rows 44-58 end in a blank as the
// chord list has always shown them.
const std::array<std::string, kChordTypeCount> kChordTypeDisplayName = {
    "",        "M6",     "M7",       "M7(#11)", "Madd9", "M7(9)",  "M6(9)",  "aug",      "min",
    "m6",      "m7",     "m7b5",     "madd9",   "m7(9)", "m7(11)", "mM7",    "mM(9)",    "dim",
    "dim7",    "7",      "7sus4",    "7b5",     "7(9)",  "7(#11)", "7(13)",  "7(b9)",    "7(b13)",
    "7(#9)",   "M7aug",  "7aug",     "1+8",     "1+5",   "sus4",   "1+2+5",  "cc",       "M7b5",
    "Mb5",     "mM7b5",  "inha2",    "inha4",   "inha5", "inha6",  "inha7",  "1+b3",     "1+3 ",
    "1+4 ",    "1+b5 ",  "1+b6 ",    "1+6 ",    "1+b7 ", "1+7 ",   "1+2+5 ", "1+b3+b7 ", "1+b3+7 ",
    "1+3+b7 ", "1+3+7 ", "1+b5+b7 ", "1+5+b7 ", "1+5+7 "};

std::string rootText(int root) {
  if (root == kChordRootNone) return "-";
  const unsigned code = static_cast<unsigned>(root);
  const u8 letter = chordRootLetter(code);
  const u8 accidental = chordRootAccidental(code);
  std::string text(letter < kRootLetter.size() ? kRootLetter[letter] : kRootLetter[0]);
  text += accidental < kRootAccidental.size() ? kRootAccidental[accidental] : "x";
  return text;
}

}  // namespace

Result infoCommonDecorator::convChordRootName(int root, std::string& out) {
  out = rootText(root);
  return kOk;
}

Result infoCommonDecorator::convChordTypeName(int type, std::string& out) {
  out += nameForValue(kChordTypeDisplayName, type);
  return kOk;
}

Result infoCommonDecorator::convChordName(const tChord& chord, std::string& out) {
  out = rootText(chord.root);
  convChordTypeName(chord.type, out);
  if (chord.bassRoot != kChordRootNone && chord.bassRoot != chord.root) {
    out += '/';
    out += rootText(chord.bassRoot);
  }
  return kOk;
}

void infoCommonDecorator::convChordToXml(const tChord& chord, std::string& out) {
  out = rootText(chord.root);
  out += ',';
  out += nameForValue(chordTypeName, chord.type);
  out += ',';
  out += rootText(chord.bassRoot);
  out += ',';
  out += nameForValue(chordTypeName, chord.bassType);
}

u8 infoCommonDecorator::convPvChord(std::string_view text) {
  static constexpr std::string_view kLetters = "CDEFGAB";
  if (text.empty()) return kChordRootNone;
  const std::size_t letterIndex = kLetters.find(text.front());
  if (letterIndex == std::string_view::npos) return kChordRootNone;
  const u8 letter = static_cast<u8>(letterIndex + 1);

  // Longest spelling first, so "bb" is not read as "b" followed by a chord type.
  struct Spelling {
    std::string_view text;
    u8 accidental;
  };
  static constexpr std::array<Spelling, 6> kSpellings = {{
      {.text = "bbb", .accidental = 0},
      {.text = "###", .accidental = 6},
      {.text = "bb", .accidental = 1},
      {.text = "##", .accidental = 5},
      {.text = "b", .accidental = 2},
      {.text = "#", .accidental = 4},
  }};
  const std::string_view rest = text.substr(1);
  for (const Spelling& spelling : kSpellings) {
    if (rest.starts_with(spelling.text)) return makeChordRoot(letter, spelling.accidental);
  }
  return makeChordRoot(letter, kChordAccidentalNatural);
}

u8 infoCommonDecorator::convSectionNo(std::string_view name) {
  const auto number = valueForName(sectionName, name);
  return static_cast<u8>(number.value_or(kNoSection));
}
