/*
 * Holds the words for stored setting numbers and finds the row of a word. The program stores row
 * numbers, so inserting or moving a row changes the meaning of those behind it, and the length in
 * the header has to follow. A list shorter than its length still compiles and leaves empty rows at
 * the end. A table that holds "-" itself shares that word with kNoName, so an out-of-range value
 * written as "-" is found again as that row.
 */
#include "core/model/nameTables.h"

// Rows 0-4 and 9-12 are the item numbers noteConvSel.cpp switches on. The "-" sits at row 13, so a
// value of 20 is written as "-" and found again as 13.
const std::array<std::string, 15> ctabMainName = {"Bass",
                                                  "Bass(Intro)",
                                                  "Chord",
                                                  "Phrase melodic",
                                                  "Maj-min(Intro)",
                                                  "Chromatic",
                                                  "Drum with cymbal",
                                                  "Drum no cymbal",
                                                  "SFX",
                                                  "Chord Min11",
                                                  "Phrase chordal",
                                                  "Guitar Stroke",
                                                  "Guitar Arpeggio",
                                                  "-",
                                                  "StyOriginated"};
const std::array<std::string, 1> ctabLoName = {"bass"};
const std::array<std::string, 2> ctabHiName = {"-", "vasta"};
// The modes that noteConvSel.cpp tests and gives as defaults are these rows. The guitar rows stand
// in the opposite order to ctabMainName: arpeggio is item 12 but mode 10, stroke is 11 in both.
const std::array<std::string, 16> convName = {
    "no change",         "Stable for Main",  "snapMin",         "Root only",
    "Root & 5th",        "Active for Main",  "convMin",         "Active root only",
    "Active root & 5th", "Stable min11",     "Guitar Arpeggio", "Guitar Stroke",
    "Major minor",       "Semi-active Bass", "Stable Low Root", "Stable min11 Low cut"};

// Three rows per note value, in the order triplet, plain, dotted: row 7 is 2 * 3 + 1, the plain
// 4th. Lengths do not rise row by row, since an 8th triplet (1/12 of a whole note) is shorter than
// a dotted 16th (3/32).
const std::array<std::string, 12> qntLenName = {"16th tri", "16th",    "16th dot", "8th tri",
                                                "8th",      "8th dot", "4th tri",  "4th",
                                                "4th dot",  "2nd tri", "2nd",      "2nd dot"};
const std::array<std::string, 2> qntSlitRatioName = {"soft", "hard"};
const std::array<std::string, 3> qntOffsetRatioName = {"center", "backward", "forward"};

// Sharps only: a flat spelling such as "Bb" matches no row.
const std::array<std::string, 12> noteName = {"C",  "C#", "D",  "D#", "E",  "F",
                                              "F#", "G",  "G#", "A",  "A#", "B"};
const std::array<std::string, 24> keyName = {
    "C Maj",  "C# Maj", "D Maj",  "D# Maj", "E Maj",  "F Maj",  "F# Maj", "G Maj",
    "G# Maj", "A Maj",  "A# Maj", "B Maj",  "C min",  "C# min", "D min",  "D# min",
    "E min",  "F min",  "F# min", "G min",  "G# min", "A min",  "A# min", "B min"};
const std::array<std::string, 59> chordTypeName = {
    "Maj",    "Maj6",      "Maj7",    "Maj7#11", "MajAdd9", "Maj9",  "6_9",     "aug",     "min",
    "min6",   "min7",      "min7b5",  "minAdd9", "min9",    "min11", "minMaj7", "minMaj9", "dim",
    "dim7",   "7",         "7sus4",   "7b5",     "7_9",     "7#11",  "7_13",    "7b9",     "7b13",
    "7#9",    "Maj7aug",   "7.Aug",   "1+8",     "1+5",     "sus4",  "1+2+5",   "cc",      "Maj7b5",
    "Majb5",  "minMaj7b5", "INHA2",   "INHA4",   "INHA5",   "INHA6", "INHA7",   "1+b3",    "1+3",
    "1+4",    "1+b5",      "1+b6",    "1+6",     "1+b7",    "1+7",   "1+2+5",   "1+b3+b7", "1+b3+7",
    "1+3+b7", "1+3+7",     "1+b5+b7", "1+5+b7",  "1+5+7"};

// Row 16 carries the same "-" as kNoName, so a part number out of range is found again as no part.
const std::array<std::string, 17> partName = {"ch1", "ch2", "ch3", "ch4", "ch5",  "ch6",
                                              "ch7", "ch8", "R1",  "R2",  "Bass", "C1",
                                              "C2",  "PAD", "P1",  "P2",  "-"};
const std::array<std::string, 12> atriName = {"-",      "Drum",      "SFX",   "Pad",
                                              "Chord",  "MeloChord", "Bass",  "Arpeggio",
                                              "Melody", "Cantilo",   "Score", "Other"};
const std::array<std::string, 4> roleName = {"BoneCh", "MelodyCh", "GraceCh", "-"};

const std::array<std::string, 2> atrbModeName = {"SMF", "Section"};
const std::array<std::string, 5> forceConvModeName = {"simple", "KeyTrns", "AreaSimple",
                                                      "AreaKeyTrns", "AreaCRTrns"};
const std::array<std::string, 4> defaultConvModeName = {"snap chord note", "chord conversion",
                                                        "fix chord progression",
                                                        "snap chord note with low split"};
// An empty text matches row 2, which is outside kNextLocationModeCount.
const std::array<std::string, 4> nextLocationModeName = {"same as previous", "stopped location", "",
                                                         ""};
const std::array<std::string, 3> estimateSplitName = {"off", "auto", "fix C#2"};

// The underscore counts: "OnOff" is row 2 and "On_Off" row 4.
const std::array<std::string, 10> distKindName = {
    "None", "OnOnly", "OnOff", "On_On", "On_Off", "OffOnly", "OffOn", "Off_On", "Off_Off", "Dur"};

const std::array<std::string, 2> qlfVersionName = {"QLF1.0", "QLF2.0"};
// The row is not the count in the word: 0 is 2vari, 1 is 4vari.
const std::array<std::string, 2> variCountName = {"2vari", "4vari"};
const std::array<std::string, 2> fillAcmpName = {"normal", "smallQlf"};
const std::array<std::string, 2> indivTSName = {"IndivTS_true", "IndivTS_false"};

const std::array<std::string, 8> secName = {"Main A",     "Main B",     "Main C",     "Main D",
                                            "Fill In AA", "Fill In BB", "Fill In CC", "Fill In DD"};
// The first eight rows repeat secName, so a number below 8 names the same section in both.
// Fill-ins are split between rows 4-7 and 16-19.
const std::array<std::string, 20> sectionName = {
    "Main A",     "Main B",   "Main C",     "Main D",     "Fill In AA", "Fill In BB", "Fill In CC",
    "Fill In DD", "Intro A",  "Intro B",    "Intro C",    "Intro D",    "Ending A",   "Ending B",
    "Ending C",   "Ending D", "Fill In AB", "Fill In BA", "Fill In CD", "Fill In DC"};

// Row 0 is a valid answer, so a caller has to test whether there is a value, not whether it is
// zero.
std::optional<std::size_t> valueForName(std::span<const std::string> table, std::string_view text) {
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row] == text) return row;
  }
  return std::nullopt;
}
