/*
 * Turns the set-up state into the "InitialSetup" project element and reads such an element back.
 * On writing, convToXml lets the block writers fill a scratch list, indents it and then adds the
 * song-level leaves; an unset value gets no line, so a missing element is how a text says "unset".
 * On reading, parseXml hands each child by name to a block reader, which overwrites just the
 * fields it finds with a usable value, so what the state held before shows through wherever the
 * text is silent. A track block with children but without a valid channel number stops the read;
 * other malformed entries are passed over. Tempo is kept as whole BPM, and takeExactTempo can
 * afterwards put back the precision lost by that.
 */
#include <string>
#include <string_view>

#include "core/mixer/CSetupData.h"
#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"

// The set-up state's project-XML element "InitialSetup". Each block writer emits its
// lines with its own indentation; the enclosing writer puts two blanks in front of
// every line it takes over.

namespace {

using Lines = std::vector<std::string>;

// These positions count along _TrkDataPrmName and the index that getTrkData and setTrkData take,
// so they must move together with that field order.
constexpr int kPitchBendField = 22;
constexpr int kPbLsbField = 23;
constexpr int kCc16Field = 31;
constexpr int kFirstUnsavedField = 35;  // Dummy1 ... RpnLsb are never saved
// Two 7-bit halves joined: 127 * 128 + 127.
constexpr int kMaxPitchBend = 16383;
constexpr int kMaxByte = 255;
constexpr double kMicrosecondsPerMinute = 60000000.0;
constexpr int kDefaultTempoBpm = 120;

constexpr const char* kInitialSetup = "InitialSetup";
constexpr const char* kTrkData = "trkData";
constexpr const char* kEffectData = "effectData";
constexpr const char* kDrumInstData = "drumInstData";
constexpr const char* kPartMode = "partMode";
constexpr const char* kEffectPart = "effectPart";
constexpr const char* kVarPartElement = "varPart";
constexpr const char* kInsElement = "ins";
constexpr const char* kMultiElement = "multi";
constexpr const char* kTs = "TS";
constexpr const char* kChord = "chord";
constexpr const char* kKs = "KS";
constexpr const char* kTempoElement = "tempo";
// Starts the name of an insertion element, which also carries the block number and the field, as
// in "TqIns3-" followed by the field name.
constexpr const char* kInsPrefix = "TqIns";
constexpr const char* kChannelNo = "no";

// The tempo as a project text keeps it, and what a read of that text gives back.
int storedBpm(u64 microseconds) {
  // A zero tempo is refused on update, but the field is public: never divide by it.
  return microseconds == 0
             ? kDefaultTempoBpm
             : static_cast<int>(kMicrosecondsPerMinute / static_cast<double>(microseconds) + 0.5);
}

// Needs a BPM above zero, which both callers check first. Together with storedBpm it rounds to
// nearest in each direction: 461000 microseconds become 130 BPM, and 130 BPM become 461538
// microseconds, not 461000.
u64 microsecondsOfStoredBpm(int bpm) {
  return static_cast<u64>(kMicrosecondsPerMinute / bpm + 0.5);
}

// Used by the writer and the reader alike, so a field left out here is neither written nor
// accepted from a text. The low pitch-bend byte is left out because it travels inside the
// pitch-bend element.
bool isSavedTrkField(int index) {
  return index != kPbLsbField && index != kCc16Field && index < kFirstUnsavedField;
}

// A leaf with a numeric value: "<name>value</name>" after `indent`.
std::string valueLine(const char* indent, std::string_view name, int value) {
  // A string_view need not end in a zero byte, which "%s" relies on, so the name is copied into a
  // string first.
  const std::string n(name);
  return infoCommonDecorator::formatXmlLine("%s<%s>%d</%s>\n", indent, n.c_str(), value, n.c_str());
}

// Writes the set fields of one effect block, named by its two name tables.
template <size_t N, size_t N1, size_t N2>
void appendEffectBlock(const std::array<u8, N>& values,
                       const std::array<std::string_view, N1>& names1,
                       const std::array<std::string_view, N2>& names2, Lines& lines) {
  // The two tables are read as one run of names, position N1 being the first name of the second
  // table; a block and its names must therefore have the same length.
  static_assert(N1 + N2 == N);
  for (size_t i = 0; i < N; ++i) {
    if (values[i] == CSetupData::kUnset) continue;
    // No indentation here: convToXmlEffect indents the collected lines, and convToXml indents them
    // once more.
    lines.push_back(valueLine("", i < N1 ? names1[i] : names2[i - N1], values[i]));
  }
}

// Sets `target` to the value of the element's text when it lies in 0-255.
void readByte(const tXmlElement& element, u8& target) {
  // The caller must have checked that the element has text, since front() on an empty vector is
  // undefined.
  const int value = infoCommonDecorator::convXmlDecimal(element.text.front());
  // A value out of range leaves the target as it was.
  if (value >= 0 && value <= kMaxByte) target = static_cast<u8>(value);
}

// Sets the field of one effect block that the element names; false when the name
// is none of the block's.
template <size_t N, size_t N1, size_t N2>
bool readEffectBlock(const tXmlElement& element, const std::array<std::string_view, N1>& names1,
                     const std::array<std::string_view, N2>& names2, std::array<u8, N>& values) {
  static_assert(N1 + N2 == N);
  for (size_t i = 0; i < N; ++i) {
    if ((i < N1 ? names1[i] : names2[i - N1]) == element.name) {
      readByte(element, values[i]);
      // The name alone decides the result: true is returned even if readByte refused the value, so
      // the caller doesn't go on to search other blocks for it.
      return true;
    }
  }
  return false;
}

// The insertion-record field name at a position 0-43.
std::string_view insFieldName(int index) {
  // The three name tables are treated as laid end to end, so index size1 is the first name of the
  // second table. The index isn't checked here; callers stay below kInsPrms.
  const int size1 = static_cast<int>(CSetupData::_XmlTqInsPrmName1.size());
  const int size2 = static_cast<int>(CSetupData::_XmlTqInsPrmName2.size());
  if (index < size1) return CSetupData::_XmlTqInsPrmName1[index];
  if (index < size1 + size2) return CSetupData::_XmlTqInsPrmName2[index - size1];
  return CSetupData::_XmlTqInsPrmName3[index - size1 - size2];
}

// The position of `name` among the 44 fields of an insertion record, or -1.
int insFieldOfName(std::string_view name) {
  // Searches through insFieldName, so that reading and writing can't disagree about which name
  // belongs to which position.
  for (int i = 0; i < CSetupData::kInsPrms; ++i) {
    if (insFieldName(i) == name) return i;
  }
  return -1;
}

// The chord type of a project-file word, 127 for a word no row holds.
u8 chordTypeOfName(const std::string& word) {
  const auto row = valueForName(chordTypeName, word);
  return row ? static_cast<u8>(*row) : kChordTypeNone;
}

}  // namespace

Result CSetupData::convToXml(Lines& lines) const {
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kInitialSetup));
  Lines block;
  convToXmlTrkData(block);
  convToXmlEffect(block);
  convToXmlDrumInst(block);
  // The three blocks share one scratch list and are indented in a single pass, in the order they
  // were written.
  XmlFormatter::appendIndented(block, lines);
  for (int part = 0; part < kChannels; ++part) {
    // Part 9 is written even in normal mode, so a reader always sees the drum part.
    if (partMode[part] == 0 && part != 9) continue;
    // The text holds part and mode together, so part 9 in mode 2 reads "9=2".
    lines.push_back(infoCommonDecorator::formatXmlLine("  <%s>%d=%d</%s>\n", kPartMode, part,
                                                       partMode[part], kPartMode));
  }
  // The list is used again, and without emptying it the earlier blocks would be written a second
  // time.
  block.clear();
  convToXmlEffectPart(block);
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(infoCommonDecorator::formatXmlLine("  <%s>%d/%d</%s>\n", kTs, ts.numerator,
                                                     ts.denominator, kTs));
  std::string chordText;
  infoCommonDecorator::convChordToXml(chord, chordText);
  lines.push_back(
      infoCommonDecorator::formatXmlLine("  <%s>%s</%s>\n", kChord, chordText.c_str(), kChord));
  // One table row stands for mode and key together: mode 1 with key 3 is row 15, which parseXml
  // splits again into 15 / 12 = 1 and 15 % 12 = 3.
  const std::string& keyText = nameForValue(keyName, ks.mode * 12 + ks.key);
  lines.push_back(infoCommonDecorator::formatXmlLine("  <%s>%s</%s>\n", kKs, keyText.c_str(), kKs));
  // Only whole beats per minute reach the text, so different tempos can produce the same line.
  lines.push_back(infoCommonDecorator::formatXmlLine("  <%s>%d</%s>\n", kTempoElement,
                                                     storedBpm(tempo.tempo), kTempoElement));
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kInitialSetup));
  return kOk;
}

// Each channel gets its element even if no field is set; parseXml passes over one that has no
// children.
Result CSetupData::convToXmlTrkData(Lines& lines) const {
  for (int ch = 0; ch < kChannels; ++ch) {
    const _my_ACC_TRK_DAT& trk = trkData[ch];
    lines.push_back(infoCommonDecorator::formatXmlLine("<%s no=\"%d\">\n", kTrkData, ch));
    for (int i = 0; i < kTrkFields; ++i) {
      if (!isSavedTrkField(i)) continue;
      if (i == kPitchBendField) {
        // Both halves must be data bytes, because one unset half would give a meaningless sum. A
        // centred bend of 64 and 0 is written as 64 * 128 + 0 = 8192.
        if (trk.PitchBend < 128 && trk.Pb_LSB < 128) {
          lines.push_back(valueLine("  ", _TrkDataPrmName[i], trk.PitchBend * 128 + trk.Pb_LSB));
        }
        // Skips the plain byte output below in either case, so the upper half is never written
        // alone under the same name.
        continue;
      }
      // Only data bytes are written; a stored 255 is unset.
      const u8 value = getTrkData(trk, i);
      if (value < 128) lines.push_back(valueLine("  ", _TrkDataPrmName[i], value));
    }
    lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kTrkData));
  }
  return kOk;
}

Result CSetupData::convToXmlEffect(Lines& lines) const {
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kEffectData));
  Lines block;
  convToXmlEffectRevPrm(block);
  convToXmlEffectChoPrm(block);
  convToXmlEffectDspPrm(block);
  convToXmlEffectInsPrm(block);
  // The four writers emit bare lines; this pass gives them two blanks, and convToXml adds two more
  // for the nesting inside the root element.
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kEffectData));
  return kOk;
}

Result CSetupData::convToXmlEffectRevPrm(Lines& lines) const {
  appendEffectBlock(effectRevPrm, _XmlTqRevPrmName1, _XmlTqRevPrmName2, lines);
  return kOk;
}

Result CSetupData::convToXmlEffectChoPrm(Lines& lines) const {
  appendEffectBlock(effectChoPrm, _XmlTqChoPrmName1, _XmlTqChoPrmName2, lines);
  return kOk;
}

Result CSetupData::convToXmlEffectDspPrm(Lines& lines) const {
  appendEffectBlock(effectDspPrm, _XmlTqDspPrmName1, _XmlTqDspPrmName2, lines);
  return kOk;
}

Result CSetupData::convToXmlEffectInsPrm(Lines& lines) const {
  for (int n = 0; n < kInsBlocks; ++n) {
    for (int i = 0; i < kInsPrms; ++i) {
      // Like the other effect blocks, only set values produce a line, so an untouched insertion
      // block leaves no trace in the text.
      const u8 value = effectInsPrm[n][i];
      if (value == kUnset) continue;
      const std::string name(insFieldName(i));
      lines.push_back(infoCommonDecorator::formatXmlLine("<%s%d-%s>%d</%s%d-%s>\n", kInsPrefix, n,
                                                         name.c_str(), value, kInsPrefix, n,
                                                         name.c_str()));
    }
  }
  return kOk;
}

Result CSetupData::convToXmlDrumInst(Lines& lines) const {
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kDrumInstData));
  for (int setup = 0; setup < kDrumSetups; ++setup) {
    for (int row = 0; row < kDrumPrms; ++row) {
      const std::string name(_XmlTqDrumPrmName[row]);
      // Every note of every parameter is visited, but the output grows only with the notes that
      // were changed.
      for (int note = 0; note < kNotes; ++note) {
        const u8 value = drumInst[setup][row][note];
        if (value == kUnset) continue;
        // The element name is the whole address: a parameter of note 36 in setup 0 starts with
        // "TqDrumInst0-36-". parseXmlDrumInst takes these three pieces apart again.
        lines.push_back(infoCommonDecorator::formatXmlLine(
            "  <TqDrumInst%d-%d-%s>%d</TqDrumInst%d-%d-%s>\n", setup, note, name.c_str(), value,
            setup, note, name.c_str()));
      }
    }
  }
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kDrumInstData));
  return kOk;
}

Result CSetupData::convToXmlEffectPart(Lines& lines) const {
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kEffectPart));
  if (effectPart.varPart != kUnset) {
    lines.push_back(valueLine("  ", kVarPartElement, effectPart.varPart));
  }
  // An entry packs the insertion number in the low byte and the part in the high byte: 0x0502 is
  // written with no="2" and the text 5.
  for (const u16 entry : effectPart.insPart) {
    lines.push_back(infoCommonDecorator::formatXmlLine("  <%s no=\"%d\">%d</%s>\n", kInsElement,
                                                       entry & 0xFF, entry >> 8, kInsElement));
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!effectPart.multi[ch]) continue;
    lines.push_back(infoCommonDecorator::formatXmlLine("  <%s ch=\"%d\">on</%s>\n", kMultiElement,
                                                       ch, kMultiElement));
  }
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kEffectPart));
  return kOk;
}

// Elements are applied as they come, so after a failure those before the faulty track block have
// already taken effect. Nothing is reset at the start, and the caller decides what missing
// elements fall back to.
Result CSetupData::parseXml(const std::vector<tXmlElement>& children) {
  enum Step : unsigned { kTrackData = 1 };
  for (const tXmlElement& element : children) {
    const bool hasText = !element.text.empty();
    const bool hasChildren = !element.children.empty();
    if (element.name == kTrkData) {
      // Tested before the channel number is read, so an empty track block can't make the read
      // fail.
      if (!hasChildren) continue;
      const Result r = parseXmlTrkData(element);
      if (failed(r)) return failStep(kTrackData, r);
    } else if (element.name == kEffectData) {
      if (hasChildren) parseXmlEffect(element.children);
    } else if (element.name == kDrumInstData) {
      if (hasChildren) parseXmlDrumInst(element.children);
    } else if (element.name == kEffectPart) {
      if (hasChildren) parseXmlEffectPart(element.children);
    } else if (!hasText) {
      // The branches below all call text.front(), so a leaf without text has to leave here.
      continue;
    } else if (element.name == kPartMode) {
      int part = 0;
      int mode = 0;
      // The part is used as an index, so both numbers are checked before anything is stored.
      if (infoCommonDecorator::get2ValumeFromXmlAtri(element.text.front(), '=', part, mode) &&
          part >= 0 && part < kChannels && mode >= 0 && mode <= kMaxByte) {
        partMode[part] = static_cast<u8>(mode);
      }
    } else if (element.name == kTs) {
      int numerator = 0;
      int denominator = 0;
      // Unlike the numerator, the denominator may be 0 here; it is stored and written back exactly
      // as it stands.
      if (infoCommonDecorator::get2ValumeFromXmlAtri(element.text.front(), '/', numerator,
                                                     denominator) &&
          numerator >= 1 && numerator <= kMaxByte && denominator >= 0 && denominator <= kMaxByte) {
        ts.numerator = static_cast<u8>(numerator);
        ts.denominator = static_cast<u8>(denominator);
      }
    } else if (element.name == kChord) {
      std::string root, type, bassRoot, bassType;
      if (infoCommonDecorator::get4StringFromXmlAtri(element.text.front(), ',', root, type,
                                                     bassRoot, bassType)) {
        chord = tChord{0, infoCommonDecorator::convPvChord(root), chordTypeOfName(type),
                       infoCommonDecorator::convPvChord(bassRoot), chordTypeOfName(bassType)};
      } else {
        // The other leaves keep their old value when the text can't be read, but an unreadable
        // chord replaces the current one with C and no type or bass.
        chord = tChord{0, kChordRootC, kChordTypeNone, kChordRootNone, kChordTypeNone};
      }
    } else if (element.name == kKs) {
      if (const auto row = valueForName(keyName, element.text.front())) {
        ks = tKS{0, static_cast<u8>(*row % 12), static_cast<u8>(*row / 12)};
      }
    } else if (element.name == kTempoElement) {
      const int bpm = infoCommonDecorator::convXmlDecimal(element.text.front());
      if (bpm > 0) {
        // Above 120 million BPM the quotient rounds to 0, which no reader can divide by.
        const u64 microseconds = microsecondsOfStoredBpm(bpm);
        if (microseconds > 0) tempo.tempo = microseconds;
      }
    }
  }
  return kOk;
}

// Call it after parseXml. The exact value is adopted only if the tempo read is the one its own
// rounding would give: 461000 fits a text of 130 BPM, which reads as 461538, while a text changed
// to 131 BPM reads as 458015 and stays in force.
void CSetupData::takeExactTempo(u64 exactMicroseconds) {
  // Slower than one beat in two minutes a text keeps 0, which reads as nothing.
  const int bpm = storedBpm(exactMicroseconds);
  // Zero needs its own test, because storedBpm answers 120 for it; the second test keeps the
  // conversion below from dividing by zero.
  if (exactMicroseconds == 0 || bpm <= 0) return;
  if (tempo.tempo == microsecondsOfStoredBpm(bpm)) {
    tempo.tempo = exactMicroseconds;
  }
}

Result CSetupData::parseXmlTrkData(const tXmlElement& element) {
  enum Step : unsigned { kChannelNumber = 1 };
  int ch = -1;
  // The channel starts at -1 and is checked on both sides, as it indexes trkData directly.
  if (!infoCommonDecorator::getNumFromXmlAtri(element.attr, kChannelNo, ch) || ch < 0 ||
      ch >= kChannels) {
    return failStep(kChannelNumber);
  }
  _my_ACC_TRK_DAT& trk = trkData[ch];
  for (const tXmlElement& child : element.children) {
    if (child.text.empty()) continue;
    for (int i = 0; i < kTrkFields; ++i) {
      if (!isSavedTrkField(i) || _TrkDataPrmName[i] != child.name) continue;
      const int value = infoCommonDecorator::convXmlDecimal(child.text.front());
      if (i == kPitchBendField) {
        // Splits what the writer joined: 8192 gives 64 and 0. The upper limit keeps both halves
        // within 0-127.
        if (value >= 0 && value <= kMaxPitchBend) {
          trk.PitchBend = static_cast<u8>(value / 128);
          trk.Pb_LSB = static_cast<u8>(value % 128);
        }
      } else if (value >= 0 && value <= kMaxByte) {
        setTrkData(trk, i, static_cast<u8>(value));
      }
    }
  }
  return kOk;
}

Result CSetupData::parseXmlEffect(const std::vector<tXmlElement>& children) {
  for (const tXmlElement& child : children) {
    if (child.text.empty()) continue;
    // The fields of these blocks carry no block prefix, so each name is looked up in the three
    // blocks in turn, and the first one that knows it ends the search.
    if (readEffectBlock(child, _XmlTqRevPrmName1, _XmlTqRevPrmName2, effectRevPrm) ||
        readEffectBlock(child, _XmlTqChoPrmName1, _XmlTqChoPrmName2, effectChoPrm) ||
        readEffectBlock(child, _XmlTqDspPrmName1, _XmlTqDspPrmName2, effectDspPrm)) {
      continue;
    }
    // Asking rfind for position 0 makes it a test for the prefix at the very start of the name.
    if (child.name.rfind(kInsPrefix, 0) != 0) continue;
    int n = -1;
    std::string field;
    if (!infoCommonDecorator::getInsEffectFromXmlAtri(child.name, kInsPrefix, n, field)) continue;
    const int index = insFieldOfName(field);
    // A field name found in no table gives index -1, which is refused here together with a block
    // number out of range.
    if (n >= 0 && n < kInsBlocks && index >= 0) readByte(child, effectInsPrm[n][index]);
  }
  return kOk;
}

Result CSetupData::parseXmlDrumInst(const std::vector<tXmlElement>& children) {
  for (const tXmlElement& child : children) {
    if (child.text.empty()) continue;
    int setup = -1;
    int note = -1;
    std::string name;
    if (!infoCommonDecorator::getDrumInstFromXmlAtri(child.name, setup, note, name)) continue;
    // These numbers come from the element name and index the drum table below, so they are checked
    // first.
    if (setup < 0 || setup >= kDrumSetups || note < 0 || note >= kNotes) continue;
    for (int row = 0; row < kDrumPrms; ++row) {
      if (_XmlTqDrumPrmName[row] == name) {
        readByte(child, drumInst[setup][row][note]);
        break;
      }
    }
  }
  return kOk;
}

Result CSetupData::parseXmlEffectPart(const std::vector<tXmlElement>& children) {
  for (const tXmlElement& child : children) {
    if (child.name == kVarPartElement) {
      if (!child.text.empty()) readByte(child, effectPart.varPart);
    } else if (child.name == kInsElement) {
      int no = -1;
      if (child.text.empty() || !infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", no) ||
          no < 0 || no > kMaxByte) {
        continue;
      }
      const int part = infoCommonDecorator::convXmlDecimal(child.text.front());
      // The insertion number is not limited to the 64 records here: the list keeps
      // whatever assignments the song made.
      if (part >= 0 && part <= kMaxByte) {
        // Entries are appended to what the list already holds, with no test for duplicates, so
        // reading the same text twice into one state doubles them. Insertion 2 on part 5 is stored
        // as 2 | (5 << 8) = 1282.
        effectPart.insPart.push_back(static_cast<u16>(no | (part << 8)));
      }
    } else if (child.name == kMultiElement) {
      int ch = -1;
      if (child.text.empty() || !infoCommonDecorator::getNumFromXmlAtri(child.attr, "ch", ch) ||
          ch < 0 || ch >= kChannels) {
        continue;
      }
      // Text other than "on" clears the mark, whereas a channel without an element keeps the mark
      // it had.
      effectPart.multi[ch] = child.text.front() == "on";
    }
  }
  return kOk;
}
