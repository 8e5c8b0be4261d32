/*
 * Handles one section of a song: it tells the section's kind from its name, looks up and resets
 * the part settings of its tracks, cuts a chord list to its length, and converts it to and from
 * XML. The name is the only source for the kind, so changing it changes what the kind queries
 * answer. Writing puts the section's own values first and the track records after them, while
 * reading accepts the children in any order. The name, tick and key helpers work in pairs, so a
 * change to one direction needs the matching change in the other.
 */
#include "core/project/CSecInfo.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "core/project/ctabCodes.h"
#include "core/project/tMasterInfo.h"

namespace {

using Lines = std::vector<std::string>;
using Decorator = infoCommonDecorator;

// Main chord-table items of the two drum tables (ctabMainName rows).

constexpr std::string_view kBreakName = "Fill In BA";

// A leading blank of a name. The literal text is escaped on writing, so it never reads back as
// one; a file written before, which kept no such blank, reads as it did.
constexpr std::string_view kBlankReference = "&#32;";

std::string closeLine(const char* name) {
  return Decorator::formatXmlLine("</%s>\n", name);
}

// The word goes in unescaped, so the caller must have made it fit for XML. Passing it as a C
// string ends it at the first zero byte.
std::string wordLeaf(const char* name, const std::string& word) {
  return Decorator::formatXmlLine("  <%s>%s</%s>\n", name, word.c_str(), name);
}

// Printed unsigned, because readTick ignores negative values and a large tick shown with a minus
// sign would be lost.
std::string tickLeaf(const char* name, u64 tick) {
  return Decorator::formatXmlLine("  <%s>%llu</%s>\n", name, static_cast<unsigned long long>(tick),
                                  name);
}

const char* keySigModeWord(u8 mode) {
  switch (mode) {
    case CSecInfo::kKeySigSmf:
      return "KeySigSmf";
    case CSecInfo::kKeySigEst:
      return "KeySigEst";
    case CSecInfo::kKeySigMan:
      return "KeySigMan";
    default:
      // parseXml knows no such word and reads it as kKeySigEst, so an unknown mode does not
      // survive a save and load.
      return "-";
  }
}

// A tick as the writer gives it, over the whole 64-bit range: leading blanks, an
// optional sign, the leading digits. A negative value or one past 64 bits is
// ignored (false); a text without digits reads 0.
bool readTick(std::string_view text, u64& tick) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  u64 value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const u64 digit = static_cast<u64>(text[i] - '0');
    // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next digit 5
    // gives exactly the 64-bit maximum and passes, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // "-0" is still accepted as 0.
  if (negative && value != 0) return false;
  // Written only on success, so a refused text leaves the caller's tick as it was. Characters
  // after the digits are ignored: "480x" gives 480.
  tick = value;
  return true;
}

}  // namespace

// Copies the defaults from a newly built section, so they are kept in one place. The chords and
// track records are not touched and must be cleared separately if needed.
void CSecInfo::init() {
  const CSecInfo fresh;
  timeS = fresh.timeS;
  timeE = fresh.timeE;
  name = fresh.name;
  keyR = fresh.keyR;
  keyMm = fresh.keyMm;
  keySigMode = fresh.keySigMode;
  keySigSmf = fresh.keySigSmf;
  keySigEst = fresh.keySigEst;
  keySigMan = fresh.keySigMan;
  keySigEstRule = fresh.keySigEstRule;
  tsN = fresh.tsN;
  tsD = fresh.tsD;
}

bool CSecInfo::isMain() const {
  return name.starts_with("Main");
}

bool CSecInfo::isFillBreak() const {
  return name.starts_with("Fill");
}

bool CSecInfo::isBreak() const {
  // The whole name must match, so "Fill In BA" is a break while "Fill In AA" is a fill;
  // isFillBreak() is true for both.
  return name == kBreakName;
}

bool CSecInfo::isFill() const {
  return isFillBreak() && !isBreak();
}

bool CSecInfo::isIntro() const {
  return name.starts_with("Intro");
}

bool CSecInfo::isEnding() const {
  return name.starts_with("Ending");
}

u8 CSecInfo::getSecNo() const {
  return Decorator::convSectionNo(name);
}

bool CSecInfo::hasDrumCtab(u8 trk) const {
  if (trk >= trkInfo.size()) return false;
  // Only the main parameters count; the low and high ones may hold other tables.
  const u8 ctab = trkInfo[trk].asgn.prmMain.ctab;
  return ctab == ctabItem::kDrumCymbal || ctab == ctabItem::kDrumNoCymbal;
}

u8 CSecInfo::getAssingedCh(u8 part) const {
  // Channels are 0-15, so the search never meets the 255 that means none.
  for (size_t ch = 0; ch < trkInfo.size() && ch < 255; ++ch) {
    // If several channels hold the same part, the lowest one is returned.
    if (trkInfo[ch].asgn.part == part) return static_cast<u8>(ch);
  }
  return 255;
}

void CSecInfo::shrinkParamForQLF1_0() {
  for (CTrkInfo& trk : trkInfo) {
    // The part and its main parameters stay; clearStylePart() is the variant that removes those
    // too.
    trk.asgn.prmLo.resetPrm();
    trk.asgn.prmHi.resetPrm();
    trk.asgn.split = 0;
  }
}

void CSecInfo::clearStylePart() {
  for (CTrkInfo& trk : trkInfo) {
    trk.asgn.part = kPartNone;
    trk.asgn.prmMain.resetPrm();
    trk.asgn.prmLo.resetPrm();
    trk.asgn.prmHi.resetPrm();
    trk.asgn.split = 0;
  }
}

void CSecInfo::copyChordInfo(const std::vector<tChord>& source) {
  // source may be this section's own list.
  std::vector<tChord> inside;
  // Chord times are measured from the start of the section, so they are compared with its length
  // and not with timeE. From 1920 to 3840 the length is 1920: a chord at 1919 is kept and one at
  // 1920 is not. The subtraction is unsigned, so timeE must not lie before timeS.
  const u64 length = timeE - timeS;
  for (const tChord& chord : source) {
    // Stopping here relies on the source being sorted by time; an early chord placed after a late
    // one would be left out.
    if (chord.time >= length) break;
    inside.push_back(chord);
  }
  chords = std::move(inside);
}

// --- Project XML: writing ---

Result CSecInfo::convToXml(int number, Lines& lines, size_t indent) const {
  enum Step : unsigned { kTrackRecord = 2 };
  constexpr size_t kNesting = 2;
  // Collected at the left margin and shifted once as a whole, since the leaf helpers know nothing
  // of the outer indent.
  Lines own;
  own.push_back(Decorator::formatXmlLine("<%s no=\"%d\">\n", "secInfo", number));
  own.push_back(tickLeaf("timeS", timeS));
  own.push_back(tickLeaf("timeE", timeE));
  // Names are the twenty fixed ones, which escaping leaves as they are; a name
  // set from elsewhere must not make the project ill-formed.
  own.push_back(wordLeaf("name", nameToXml(name)));
  // Key and mode share one row number, twelve rows to a mode: keyR 9 with keyMm 1 is row 21, which
  // parseXml splits again into 21 % 12 = 9 and 21 / 12 = 1.
  own.push_back(wordLeaf("key", nameForValue(keyName, keyMm * 12u + keyR)));
  Lines block;
  convToXmlChord(block);
  XmlFormatter::appendIndented(std::move(block), own);
  own.push_back(wordLeaf("keySigMode", keySigModeWord(keySigMode)));
  own.push_back(wordLeaf("keySigSmf", nameForValue(keyName, keySigSmf)));
  own.push_back(wordLeaf("keySigEst", nameForValue(keyName, keySigEst)));
  own.push_back(wordLeaf("keySigMan", nameForValue(keyName, keySigMan)));
  own.push_back(Decorator::formatXmlLine("  <%s>%d/%d</%s>\n", "TS", tsN, tsD, "TS"));
  XmlFormatter::appendIndented(std::move(own), lines, indent);
  for (size_t j = 0; j < trkInfo.size(); ++j) {
    const size_t before = lines.size();
    const Result r = trkInfo[j].convToXml(static_cast<int>(j), lines, indent + kNesting);
    if (r) {
      // Drops only the failing track's lines; the section's opening part remains without its
      // closing tag, so the caller cannot use the output as it stands.
      lines.resize(before);
      return failStep(kTrackRecord, r);
    }
  }
  lines.push_back(std::string(indent, ' ') + closeLine("secInfo"));
  return kOk;
}

Result CSecInfo::convToXmlChord(Lines& lines) const {
  lines.push_back(Decorator::formatXmlLine("<%s>\n", "chord"));
  for (const tChord& chord : chords) lines.push_back(Decorator::convChordToXmlLine(chord));
  lines.push_back(closeLine("chord"));
  return kOk;
}

std::string CSecInfo::nameToXml(const std::string& name) {
  // The search gives npos for an empty or all-blank name, and the minimum turns that into the full
  // length. Thus "  A" has 2 leading blanks and "   " has 3 with nothing after them.
  const size_t blanks = std::min(name.find_first_not_of(' '), name.size());
  std::string text;
  text.reserve(blanks * kBlankReference.size() + name.size() - blanks);
  for (size_t i = 0; i < blanks; ++i) text += kBlankReference;
  // Only the rest is escaped, because escaping the references as well would turn them into literal
  // text.
  return text + XmlFormatter::escapeXmlLine(name.substr(blanks));
}

// --- Project XML: reading ---

std::string CSecInfo::nameFromXml(std::string_view text) {
  size_t blanks = 0;
  while (text.substr(blanks * kBlankReference.size()).starts_with(kBlankReference)) ++blanks;
  // The references are taken off before unescaping, so a name that contains that text literally is
  // not mistaken for blanks. The cut never starts past the end, as blanks counts matched
  // references only.
  return std::string(blanks, ' ') +
         XmlFormatter::unescapeXmlLine(text.substr(blanks * kBlankReference.size()));
}

tXmlReadCost CSecInfo::xmlReadCost() const {
  // Equals what parseXml draws when it fills an empty section, however the track list grows.
  tXmlReadCost cost{.draws = trkInfo.size() * sizeof(CTrkInfo),
                    .withinBounds = trkInfo.size() <= static_cast<size_t>(kMaxTracks)};
  for (const CTrkInfo& track : trkInfo) cost += track.xmlReadCost();
  return cost;
}

Result CSecInfo::parseXml(const tXmlElement& element, int& number) {
  number = -1;
  if (!Decorator::getNumFromXmlAtri(element.attr, "no", number)) {
    return failStep(XmlStep::kNoNumber);
  }
  for (const tXmlElement& child : element.children) {
    const std::string& tag = child.name;
    if (tag == "trkInfo") {
      // A parent element: its values are in its children, not in text.
      CTrkInfo fresh;
      int channel = -1;
      const Result r = fresh.parseXml(child, channel);
      if (r || channel < 0 || channel >= kMaxTracks) return failStep(XmlStep::kTrackRecord, r);
      if (static_cast<size_t>(channel) >= trkInfo.size()) {
        // Draws only the missing records, and before the resize, so a refused budget allocates
        // nothing. With 3 records and channel 9, seven are drawn.
        if (!ReadBudget::drawItems(channel + 1 - trkInfo.size(), sizeof(CTrkInfo))) {
          return failStep(XmlStep::kTrackRecord);
        }
        trkInfo.resize(channel + 1);
      }
      // Replaces the whole record; unlike CInfoSmf::parseXml, nothing is carried over from the old
      // one.
      trkInfo[channel] = std::move(fresh);
      continue;
    }
    if (child.text.empty()) continue;
    const std::string& value = child.text.front();
    if (tag == "timeS") {
      // The result is not looked at: a refused tick keeps the earlier value and reading goes on.
      readTick(value, timeS);
    } else if (tag == "timeE") {
      readTick(value, timeE);
    } else if (tag == "name") {
      std::string text = nameFromXml(value);
      // A section named by a song's marker can be that long; the writer escapes it again.
      if (text.size() > tMasterInfo::kMaxTextBytes) return failStep(XmlStep::kNameTooLong);
      name = std::move(text);
    } else if (tag == "key") {
      // An unknown key name leaves the key unchanged, whereas the key signature fields below fall
      // back to row 0.
      if (const auto row = valueForName(keyName, value)) {
        keyR = static_cast<u8>(*row % 12);
        keyMm = static_cast<u8>(*row / 12);
      }
    } else if (tag == "chord") {
      if (!Decorator::getChordFromXmlAtri(child.text, chords)) return failStep(XmlStep::kChordList);
    } else if (tag == "keySigMode") {
      keySigMode = value == "KeySigSmf"   ? kKeySigSmf
                   : value == "KeySigMan" ? kKeySigMan
                                          : kKeySigEst;
    } else if (tag == "keySigSmf" || tag == "keySigEst" || tag == "keySigMan") {
      u8& field = tag == "keySigSmf" ? keySigSmf : tag == "keySigEst" ? keySigEst : keySigMan;
      field = static_cast<u8>(valueForName(keyName, value).value_or(0));
    } else if (tag == "TS") {
      int numerator = 0;
      int denominator = 0;
      // Both numbers are stored or neither, so "3/4" is taken while "3/5" keeps the old signature
      // whole. The numerator limits also make it fit a u8 and keep out 0.
      if (Decorator::get2ValumeFromXmlAtri(value, '/', numerator, denominator) && numerator >= 1 &&
          numerator <= 255 &&
          (denominator == 2 || denominator == 4 || denominator == 8 || denominator == 16)) {
        tsN = static_cast<u8>(numerator);
        tsD = static_cast<u8>(denominator);
      }
    }
  }
  return kOk;
}
