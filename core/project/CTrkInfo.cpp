/*
 * Answers questions about one track's settings, note counts and mixer data, and carries that
 * record to and from project XML. Three stores feed the answers: agregate holds sums and counts
 * per bar, distribute holds the notes per slot, and mixChMngr holds the mixer values. The count
 * getters share one bounds-checked lookup, while slot questions are passed on to distribute.
 * Writing walks the record in a fixed element order; reading goes by element name and leaves a
 * field alone when its element is missing, so the values present before parseXml matter. Reading
 * also limits how far a file can grow the count vectors, and xmlReadCost predicts that growth by
 * the same rules.
 */
#include "core/project/CTrkInfo.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "core/project/ctabCodes.h"
#include "core/project/internal/XmlLineWriter.h"
#include "core/project/internal/decimalText.h"

namespace {

using Lines = std::vector<std::string>;
using Decorator = infoCommonDecorator;

// Attributes (atriName rows) that make a track a foundation-channel candidate.

constexpr u8 kCtabHiVasta = 1;
// Conversion modes the main zone of older projects cannot name; they are
// written as "Stable for Main" with the true word in a second leaf.

// Cells of the note counts a project file may create over the whole track.
constexpr u64 kMaxCountCellsOnRead = CDistributeInfo::kMaxSlotsOnRead;

// Whether a bar's count marks any note number, which the writer then puts in its file.
bool holdsNoteNumbers(const tCountNote& count) {
  return std::any_of(count.NoteNo.begin(), count.NoteNo.end(), [](u64 word) { return word != 0; });
}

// A 64-bit counter is written as the signed 32-bit value of its low half.
int lowHalf(u64 value) {
  // The upper 32 bits are dropped and bit 31 becomes the sign: 4294967301 (2^32 + 5) is written as
  // 5, and 4294967295 as -1.
  return static_cast<int>(static_cast<u32>(value));
}

// Values joined by commas, the form of the few leaves that hold several numbers.
std::string commaList(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) {
    // An empty text marks the first value, which works because std::to_string never gives an empty
    // string; {0, 112, 5} becomes "0,112,5".
    if (!text.empty()) text += ',';
    text += std::to_string(value);
  }
  return text;
}

// Words are escaped: "Root & 5th" written raw would make the file ill-formed.
void wordLeaf(XmlLineWriter& out, std::string_view name, const std::string& word) {
  out.leaf(name, XmlFormatter::escapeXml(word));
}

void numberLeaf(XmlLineWriter& out, std::string_view name, int value) {
  // The decimalText temporary lives until the end of this statement, so its view must be used
  // inside the call and not kept in a variable.
  out.leaf(name, decimalText(value).view());
}

void noteLeaf(XmlLineWriter& out, std::string_view name, u8 note) {
  wordLeaf(out, name, Decorator::convNoteNoToXml(note));
}

// The leaf's value text; nullptr for a leaf without text, which changes nothing.
const std::string* leafText(const tXmlElement& element) {
  // The pointer leads into the element and is good only as long as the element is. Only the first
  // piece of text is looked at.
  return element.text.empty() ? nullptr : &element.text.front();
}

// Turns a word into its row number in the table. There are three outcomes: a leaf without text
// leaves the field alone, a known word stores its row, and an unknown word stores the fallback the
// caller passes. Since rows are the stored values, reordering a name table changes what existing
// files mean.
template <typename Field, std::size_t N>
void readWord(const tXmlElement& element, const std::array<std::string, N>& table, Field unknown,
              Field& field) {
  const std::string* text = leafText(element);
  if (text == nullptr) return;
  // Unescaping also reads the raw "&" of files written before words were escaped.
  const auto row = valueForName(table, XmlFormatter::unescapeXml(*text));
  field = row ? static_cast<Field>(*row) : unknown;
}

// Unlike readWord, this has no fallback: a missing, unreadable or out-of-range number such as 300
// leaves the field as it was.
void readLeafByte(const tXmlElement& element, u8& field) {
  const std::string* text = leafText(element);
  int value = 0;
  if (text != nullptr && Decorator::getNumInRangeFromXmlText(*text, 0, 255, value)) {
    field = static_cast<u8>(value);
  }
}

void readNote(const tXmlElement& element, u8& field) {
  const std::string* text = leafText(element);
  int note = 0;
  // The range test comes before the cast, which would otherwise fold 256 to 0. A rejected note
  // leaves the field unchanged.
  if (text != nullptr && Decorator::getNoteNoFromXmlAtri(*text, note) && note >= 0 && note <= 255) {
    field = static_cast<u8>(note);
  }
}

}  // namespace

CTrkInfo::CTrkInfo() {
  // The starting values are set in init() alone, so a new record and a re-initialised one agree.
  init();
}

void CTrkInfo::init() {
  role = kRoleNone;
  asgn = tAsgnInfo();
  agregate = tAggregateInfo();
  enable = true;
  melo = false;
  distribute.init();
  labelInfo.clear();
  // The mixer is reset with false here, while resetForUndoParseXml lets its caller choose the
  // flag.
  mixChMngr.reset(false);
}

// Prepares a record that is about to be read again. Role, assignment, counts, distribution and
// labels stay. Note that enable becomes false here but true in init(), so after this call a file
// without an "enable" leaf leaves the track disabled.
Result CTrkInfo::resetForUndoParseXml(bool flag) {
  enable = false;
  melo = false;
  mixChMngr.reset(flag);
  return kOk;
}

void CTrkInfo::updateMixMngr(const CTrkInfo& other) {
  mixChMngr = other.mixChMngr;
}

// convToXmlAgregate does not write these four values, so a record rebuilt from XML lacks them;
// they are carried over from a record that still has them. A statistic newly left out of the XML
// belongs here too.
void CTrkInfo::takeUnsavedStatistics(const CTrkInfo& other) {
  agregate.fewPoly = other.agregate.fewPoly;
  agregate.polyNoteCount = other.agregate.polyNoteCount;
  agregate.meloSeq = other.agregate.meloSeq;
  agregate.meloSeqCount = other.agregate.meloSeqCount;
}

// --- Classification ---

bool CTrkInfo::isAssignedRhythmPart() const {
  return asgn.part == kPartRhythm1 || asgn.part == kPartRhythm2;
}

bool CTrkInfo::isAssignedAcmpPart() const {
  // This is a range test, so it relies on the part constants from kPartBass to kPartPhrase2 being
  // consecutive; a constant inserted between them counts as accompaniment at once.
  return asgn.part >= kPartBass && asgn.part <= kPartPhrase2;
}

bool CTrkInfo::isDrumKit() const {
  const tProNo& pro = asgn.pro;
  // Both lower bytes must be 7-bit values before the bank is considered: msb 127 with program 200
  // is no drum kit.
  if (pro.lsb >= 128 || pro.program >= 128) return false;
  return pro.msb == 54 || pro.msb == 62 || pro.msb == 120 || pro.msb == 127;
}

bool CTrkInfo::isDrum() const {
  // Program 117 counts whatever the bank bytes hold, even when isDrumKit turned the voice down for
  // an lsb of 128 or more.
  return isDrumKit() || asgn.pro.program == 117;
}

bool CTrkInfo::isDrumOrSfx() const {
  const tProNo& pro = asgn.pro;
  // msb 126 is accepted only with 7-bit lsb and program, the same condition isDrumKit sets for its
  // own banks.
  return isDrum() || (pro.lsb < 128 && pro.program < 128 && pro.msb == 126);
}

bool CTrkInfo::isAtriDrum() const {
  return asgn.atri == trkAtri::kDrum;
}

bool CTrkInfo::isBoneChAtri() const {
  switch (asgn.atri) {
    case trkAtri::kPad:
    case trkAtri::kChord:
    case trkAtri::kMeloChord:
    case trkAtri::kBass:
    case trkAtri::kArpeggio:
    case trkAtri::kOther:
      return true;
    // An attribute added later ends up here and is no candidate until it gets its own case above.
    default:
      return false;
  }
}

bool CTrkInfo::isAtriDisable() const {
  // Three independent reasons disable a track: it has no notes, its attribute is 0, kCantilo or
  // kScore, or its volume never rises above zero. The volume is asked last, so the mixer data is
  // searched only when the cheaper tests have not decided.
  if (agregate.existNote == 0) return true;
  if (asgn.atri == 0 || asgn.atri == trkAtri::kCantilo || asgn.atri == trkAtri::kScore) return true;
  return !hasNonZeroVolume();
}

bool CTrkInfo::hasNonZeroVolume() const {
  u8 max = 0;
  u8 min = 0;
  // The maximum is passed before the minimum; swapping them would compile and call a track silent
  // as soon as its volume touched zero once. Both start at 0, so if the call sets neither, the
  // track counts as having no volume.
  mixChMngr.getCcMaxMin(midi::kControlVolume, max, min);
  return max != 0;
}

void CTrkInfo::getSplSph(u8& split, u8& sph) const {
  split = asgn.split;
  // The result depends only on the row number in prmHi.ctab: row 1 gives 95, any other row gives
  // 127.
  sph = asgn.prmHi.ctab == kCtabHiVasta ? 95 : 127;
}

// --- Note counts ---

const tCountNote* CTrkInfo::countNoteOfBar(int bar) const {
  // The count getters below rely on this check, which is why a bar outside the vector reads as
  // zero, false or an empty rhythm instead of failing. The returned pointer goes stale once
  // countNote is resized.
  if (bar < 0 || static_cast<size_t>(bar) >= agregate.countNote.size()) return nullptr;
  return &agregate.countNote[bar];
}

bool CTrkInfo::hasNoteInBar(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  return count != nullptr && count->numNote != 0;
}

s64 CTrkInfo::getCountNoteBarNoteNum(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  return count != nullptr ? count->numNote : 0;
}

void CTrkInfo::getCountNoteKey(int bar, u64* words) const {
  if (words == nullptr) return;
  // The caller's array needs room for four words. They are cleared first, so a bar that is not
  // held yields four zeros and not leftovers.
  std::fill(words, words + 4, 0);
  if (const tCountNote* count = countNoteOfBar(bar)) {
    std::copy(count->NoteNo.begin(), count->NoteNo.end(), words);
  }
}

u8 CTrkInfo::getDistributeArea(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  // Bit 0 stands for the first half of the bar and bit 1 for the second, as updateDurationArea
  // sets them. The value is only as fresh as the last call of that method or the last file read.
  return count != nullptr ? count->area : 0;
}

bool CTrkInfo::existDistributeInFirstHalf(int bar) const {
  return (getDistributeArea(bar) & 0x01) != 0;
}

bool CTrkInfo::existDistributeInSecondHalf(int bar) const {
  return (getDistributeArea(bar) & 0x02) != 0;
}

int CTrkInfo::getCountNoteRhythmSize(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  return count != nullptr ? static_cast<int>(count->rhythm.size()) : 0;
}

u16 CTrkInfo::getCountNoteRhythm(int bar, int cell) const {
  const tCountNote* count = countNoteOfBar(bar);
  if (count == nullptr || cell < 0 || static_cast<size_t>(cell) >= count->rhythm.size()) return 0;
  return count->rhythm[cell];
}

bool CTrkInfo::existNotFirstRhyhm(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  // The size test also protects begin() + 1 below, which would step past the end of an empty
  // vector.
  if (count == nullptr || count->rhythm.size() < 2) return false;
  return std::any_of(count->rhythm.begin() + 1, count->rhythm.end(),
                     [](u16 cell) { return cell != 0; });
}

// Gives a code, not a yes or no. Bit 0 is set when the first cell is empty, bit 1 when a later
// cell is filled, and 4 means there are no cells. So {3,0,0,0} gives 0 (only the first cell is
// filled), {0,0,0,0} gives 1, {3,0,2,0} gives 2 and {0,0,2,0} gives 3.
u8 CTrkInfo::existOnlyFirstRhyhm(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  if (count == nullptr || count->rhythm.empty()) return 4;
  u8 answer = count->rhythm.front() == 0 ? 0x01 : 0x00;
  if (existNotFirstRhyhm(bar)) answer |= 0x02;
  return answer;
}

bool CTrkInfo::hasNoteOnInMultiRhyhmPosition(int bar) const {
  const tCountNote* count = countNoteOfBar(bar);
  if (count == nullptr) return false;
  // Filled cells are counted, not notes: {3,0,0,0} has three in one cell and gives false, while
  // {1,0,1,0} gives true.
  return std::count_if(count->rhythm.begin(), count->rhythm.end(),
                       [](u16 cell) { return cell != 0; }) >= 2;
}

Result CTrkInfo::updateDurationArea() {
  // Bars the note counts do not hold are left alone.
  const int bars = std::min(distribute.getBarSize(), getCountNoteBarSize());
  for (int i = 0; i < bars; ++i) {
    u8& area = agregate.countNote[i].area;
    // The two half-bar bits are cleared before they are set again, so a half that has become empty
    // loses its bit. Other bits survive: 0x07 becomes 0x04 here, and 0x05 if only the first half
    // is occupied.
    area = static_cast<u8>(area & ~0x03);
    if (distribute.researchDistributeInFirstHalf(i)) area |= 0x01;
    if (distribute.researchDistributeInSecondHalf(i)) area |= 0x02;
  }
  return kOk;
}

int CTrkInfo::updateDbcInfo(const std::vector<std::pair<u8, int>>& removals) {
  // An entry goes only when note and bar both match a removal, so removing {49, 2} leaves {49, 3}
  // in place. Duplicates of a matching pair all go.
  std::erase_if(agregate.dbc, [&](const std::pair<u8, s32>& entry) {
    return std::find(removals.begin(), removals.end(),
                     std::pair<u8, int>(entry.first, entry.second)) != removals.end();
  });
  // This is the number of entries left, not the number removed.
  return static_cast<int>(agregate.dbc.size());
}

// --- Labels ---

u64 CTrkInfo::getLabelInfoLabel(int i) const {
  // An index outside the list gives 0, which a caller cannot tell from a stored 0.
  if (i < 0 || static_cast<size_t>(i) >= labelInfo.size()) return 0;
  return labelInfo[i].label;
}

u8 CTrkInfo::getLabelInfoAtrb(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= labelInfo.size()) return 0;
  return labelInfo[i].atrb;
}

// --- Distribution ---

bool CTrkInfo::isNoteOnInDistribute(int bar, int slot, int note) const {
  // The position is passed on unchanged here and in the queries that follow, so how a bar or slot
  // out of range is answered is up to distribute.
  return distribute.isNoteOnInDistribute(bar, slot, note);
}

bool CTrkInfo::isInDuraionInDistribute(int bar, int slot, int note) const {
  return distribute.isInDuraionInDistribute(bar, slot, note);
}

bool CTrkInfo::isInDuraionNoOnInDistribute(int bar, int slot, int note) const {
  return distribute.isInDuraionNoOnInDistribute(bar, slot, note);
}

bool CTrkInfo::isOnlyOneNoteOnInBar(int bar) const {
  return distribute.isOnlyOneNoteOnInBar(bar);
}

bool CTrkInfo::isOnlyOneDuraionInBar(int bar) const {
  return distribute.isOnlyOneDuraionInBar(bar);
}

bool CTrkInfo::isNoteOnInBar(int bar) const {
  return distribute.isNoteOnInBar(bar);
}

int CTrkInfo::getNoteOnCountInBar(int bar) const {
  return distribute.getNoteOnCountInBar(bar);
}

int CTrkInfo::getNoteOnCountInBar(int note, int bar) const {
  return distribute.getNoteOnCountInBar(note, bar);
}

int CTrkInfo::getNoteOnCountInBar1stHalf(int bar, int slotCount) const {
  return distribute.getNoteOnCountInBar1stHalf(bar, slotCount);
}

int CTrkInfo::getNoteOnCountInBar2ndHalf(int bar, int firstSlot) const {
  return distribute.getNoteOnCountInBar2ndHalf(bar, firstSlot);
}

u8 CTrkInfo::getDistKind(int bar, int slot, int note) const {
  return distribute.getDistKind(bar, slot, note);
}

int CTrkInfo::getDistributeBarSize() const {
  return distribute.getBarSize();
}

int CTrkInfo::getDistributeRhythmSize(int bar) const {
  // A bar at or past the end has no slots and is answered with 0 without asking distribute for it.
  return bar < distribute.getBarSize() ? distribute.getRhythmSize(bar) : 0;
}

Result CTrkInfo::updateDurationInfoOnDistribute(u64 slotLength, const std::vector<u64>& barLine,
                                                s64& count) {
  return distribute.updateDurationInfoOnDistribute(slotLength, barLine, count);
}

Result CTrkInfo::replaceDbcDistribute(const u8* notes, int noteCount,
                                      const std::vector<std::pair<u8, int>>& unused) {
  return distribute.replaceDbcDistribute(notes, noteCount, unused);
}

Result CTrkInfo::checkContinuousCymbal(const u8* notes, int noteCount,
                                       const std::vector<int>& divisions,
                                       std::vector<std::pair<u8, int>>& runs) const {
  return distribute.checkContinuousCymbal(notes, noteCount, divisions, runs);
}

Result CTrkInfo::researchNoteDistribute(u64 unused, u64 tick, const tMasterInfo& master,
                                        bool noteOn, u8 note, const polyTracker& tracker,
                                        u64 slotLength) {
  // The note counts live in agregate, not in distribute, so they are handed over together with the
  // event.
  return distribute.researchNoteDistribute(unused, tick, master, noteOn, note, tracker, slotLength,
                                           agregate.countNote);
}

Result CTrkInfo::copyDistribute(u64 firstBar, u64 lastBar, CTrkInfo& destination) const {
  // Only the distribution is passed on; the destination's counts, DBC entries and assignment are
  // not touched.
  return distribute.copyDistribute(firstBar, lastBar, destination.distribute);
}

// --- Project XML: writing ---

Result CTrkInfo::convToXml(int number, Lines& lines, size_t indent) const {
  // These numbers become part of the nested result code, so changing them changes the codes that
  // callers see.
  enum Step : unsigned { kDistribute = 3, kMixer = 4 };
  XmlLineWriter out(lines, indent);
  out.open("trkInfo", "no", std::to_string(number));
  XmlLineWriter body = out.nested();
  wordLeaf(body, "role", nameForValue(roleName, role));
  // The helpers append to the same lines vector, so the order of these calls is the order of the
  // elements in the file.
  convToXmlAsgn(lines, body.indent());
  convToXmlAgregate(lines, body.indent());
  numberLeaf(body, "enable", enable ? 1 : 0);
  numberLeaf(body, "melo", melo ? 1 : 0);

  // If the distribution fails, its partial lines are cut off again. The opening "trkInfo" line and
  // what followed it stay without a closing tag, so after an error the caller must not use the
  // lines as a finished document.
  const size_t before = lines.size();
  Result r = distribute.convToXml(lines, body.indent());
  if (r) {
    lines.resize(before);
    return failStep(kDistribute, r);
  }
  // The mixer writes into a block of its own, which is indented and appended only on success; a
  // failure therefore adds none of its lines.
  Lines block;
  r = mixChMngr.convToXml(block);
  if (r) return failStep(kMixer, r);
  XmlFormatter::appendIndented(std::move(block), lines, body.indent());
  out.close("trkInfo");
  return kOk;
}

Result CTrkInfo::convToXmlAsgn(Lines& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  out.open("asgn");
  XmlLineWriter body = out.nested();
  // The order msb, lsb, program is the one parseXmlAsgn takes the three numbers back in.
  body.leaf("pro", commaList({asgn.pro.msb, asgn.pro.lsb, asgn.pro.program}));
  wordLeaf(body, "atri", nameForValue(atriName, asgn.atri));
  wordLeaf(body, "part", nameForValue(partName, asgn.part));
  convToXmlAsgnPrm("prmMain", asgn.prmMain, lines, body.indent());
  convToXmlAsgnPrm("prmLo", asgn.prmLo, lines, body.indent());
  convToXmlAsgnPrm("prmHi", asgn.prmHi, lines, body.indent());
  noteLeaf(body, "split", asgn.split);
  convToXmlAsgnQnt(lines, body.indent());
  out.close("asgn");
  return kOk;
}

Result CTrkInfo::convToXmlAsgnPrm(const std::string& name, const tCTabPrm& prm, Lines& lines,
                                  size_t indent) const {
  const bool main = name == "prmMain";
  const bool low = name == "prmLo";
  const bool high = name == "prmHi";
  // Any other element name writes nothing and still counts as success, as in parseXmlAsgnPrm.
  if (!main && !low && !high) return kOk;
  XmlLineWriter out(lines, indent);
  out.open(name);
  XmlLineWriter body = out.nested();
  // All three zones write "ctab" with the main table's word, since that is the leaf the reader
  // uses. The low and high zones add the word from their own table for the same row: row 1 of
  // prmHi is named from ctabMainName here and from ctabHiName below.
  wordLeaf(body, "ctab", nameForValue(ctabMainName, prm.ctab));
  if (low) wordLeaf(body, "ctab_V1_2", nameForValue(ctabLoName, prm.ctab));
  if (high) wordLeaf(body, "ctab_V1_2", nameForValue(ctabHiName, prm.ctab));
  const bool lowCutMode =
      prm.conv == convRule::kStableLowRoot || prm.conv == convRule::kStableMin11LowCut;
  if (main && lowCutMode) {
    // Order matters: the reader stores both leaves in the same field and the later one wins.
    // Written the other way round, the true mode would be read back as kStableMain.
    wordLeaf(body, "conv", convName[convRule::kStableMain]);
    wordLeaf(body, "conv_V1_2", convName[prm.conv]);
  } else {
    wordLeaf(body, "conv", nameForValue(convName, prm.conv));
  }
  numberLeaf(body, "convAdjust", prm.convAdjust);
  // The remainder keeps the index within one octave of names: a HiKey of 14 is written as the name
  // in row 2.
  wordLeaf(body, "HiKey", noteName[prm.HiKey % 12]);
  noteLeaf(body, "LoLim", prm.LoLim);
  noteLeaf(body, "HiLim", prm.HiLim);
  out.close(name);
  return kOk;
}

Result CTrkInfo::convToXmlAsgnQnt(Lines& lines, size_t indent) const {
  const tQntData& qnt = asgn.qnt;
  XmlLineWriter out(lines, indent);
  out.open("qntData");
  XmlLineWriter body = out.nested();
  numberLeaf(body, "qntEnable", qnt.qntEnable ? 1 : 0);
  wordLeaf(body, "qntLen", nameForValue(qntLenName, qnt.qntLen));
  wordLeaf(body, "qntSlitRatio", nameForValue(qntSlitRatioName, qnt.qntSlitRatio));
  wordLeaf(body, "qntOffsetRatio", nameForValue(qntOffsetRatioName, qnt.qntOffsetRatio));
  out.close("qntData");
  return kOk;
}

Result CTrkInfo::convToXmlAgregate(Lines& lines, size_t indent) const {
  const tAggregateInfo& a = agregate;
  XmlLineWriter out(lines, indent);
  out.open("agregate");
  XmlLineWriter body = out.nested();
  numberLeaf(body, "existNote", a.existNote);
  numberLeaf(body, "minNote", a.minNote);
  numberLeaf(body, "maxNote", a.maxNote);
  numberLeaf(body, "sumUpperBass", lowHalf(a.sumUpperBass));
  numberLeaf(body, "sumLowerBass", lowHalf(a.sumLowerBass));
  numberLeaf(body, "sumLongNote", lowHalf(a.sumLongNote));
  numberLeaf(body, "sumShortNote", lowHalf(a.sumShortNote));
  numberLeaf(body, "sumTooShortNote", lowHalf(a.sumTooShortNote));
  numberLeaf(body, "sumChord", lowHalf(a.sumChord));
  numberLeaf(body, "sumVocalRange", lowHalf(a.sumVocalRange));
  numberLeaf(body, "sumCroma", lowHalf(a.sumCroma));
  numberLeaf(body, "mono", a.mono);
  numberLeaf(body, "hasCrashNote", a.hasCrashNote);
  numberLeaf(body, "hasPbMoreHalfTone", a.hasPbMoreHalfTone);
  convToXmlAgregateCountNote(lines, body.indent());
  convToXmlAgregateDbc(lines, body.indent());
  out.close("agregate");
  return kOk;
}

Result CTrkInfo::convToXmlAgregateCountNote(Lines& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  XmlLineWriter body = out.nested();
  for (size_t bar = 0; bar < agregate.countNote.size(); ++bar) {
    const tCountNote& count = agregate.countNote[bar];
    // The position of the opening line is kept so that it can be taken back if nothing follows. A
    // size of open + 1 at the end of the loop means the bar holds only that line.
    const size_t open = out.size();
    out.open("CountNote", "bar", decimalText(static_cast<int>(bar)).view());
    if (count.numNote != 0) numberLeaf(body, "numNote", lowHalf(count.numNote));
    const auto& words = count.NoteNo;
    if (holdsNoteNumbers(count)) {
      body.leaf("NoteNo", commaList({lowHalf(words[0]), lowHalf(words[1]), lowHalf(words[2]),
                                     lowHalf(words[3])}));
    }
    if (count.area != 0) numberLeaf(body, "area", count.area);
    for (size_t cell = 0; cell < count.rhythm.size(); ++cell) {
      // Empty cells are skipped, which is why the others carry their number. The rhythm {0,5,0,0}
      // writes only cell 1 and is read back with two cells, the trailing zeros being lost.
      // xmlReadCost counts on exactly this.
      if (count.rhythm[cell] == 0) continue;
      body.leaf("rhythm", "no", decimalText(static_cast<int>(cell)).view(),
                decimalText(count.rhythm[cell]).view());
    }
    // A bar without counts writes nothing.
    if (out.size() == open + 1) {
      out.dropFrom(open);
      continue;
    }
    out.close("CountNote");
  }
  return kOk;
}

Result CTrkInfo::convToXmlAgregateDbc(Lines& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  // Each entry becomes one leaf, such as "49,2" for note 49 in bar 2, and a repeated entry is
  // written again.
  for (const auto& [note, bar] : agregate.dbc) out.leaf("DBC", commaList({note, bar}));
  return kOk;
}

// --- Project XML: reading ---

Result CTrkInfo::parseXml(const tXmlElement& element, int& number) {
  // The number is set to -1 before anything can fail, so a caller never sees an old channel.
  // Unknown elements are skipped, and on a failure the fields already read keep their new values.
  number = -1;
  if (!Decorator::getNumFromXmlAtri(element.attr, "no", number)) {
    return failStep(XmlStep::kNoNumber);
  }
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    if (name == "role") {
      readWord(child, roleName, kRoleNone, role);
    } else if (name == "asgn") {
      // The result is not checked because parseXmlAsgn returns kOk on every path; damaged leaves
      // there keep the old value or take a fallback.
      parseXmlAsgn(child);
    } else if (name == "agregate") {
      const Result r = parseXmlAgregate(child);
      if (r) return failStep(XmlStep::kAgregate, r);
    } else if (name == "enable") {
      // Only the number 1 enables the track, whereas any number other than 0 sets melo.
      if (const std::string* text = leafText(child)) enable = Decorator::convXmlDecimal(*text) == 1;
    } else if (name == "melo") {
      if (const std::string* text = leafText(child)) melo = Decorator::convXmlDecimal(*text) != 0;
    } else if (name == "mixChMngr") {
      const Result r = mixChMngr.parseXml(child);
      if (r) return failStep(XmlStep::kMixer, r);
    } else if (name == "distribute") {
      const Result r = distribute.parseXml(child);
      if (r) return failStep(XmlStep::kDistribute, r);
    }
  }
  return kOk;
}

Result CTrkInfo::parseXmlAsgn(const tXmlElement& element) {
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    if (name == "pro") {
      const std::string* text = leafText(child);
      int msb = 0;
      int lsb = 0;
      int program = 0;
      if (text == nullptr || !Decorator::getProFromXmlAtri(*text, msb, lsb, program)) continue;
      const auto isByte = [](int v) { return v >= 0 && v <= 255; };
      // The voice is replaced as a whole or not at all; one number outside 0-255 leaves the old
      // three bytes in place.
      if (isByte(msb) && isByte(lsb) && isByte(program)) {
        asgn.pro = {static_cast<u8>(msb), static_cast<u8>(lsb), static_cast<u8>(program)};
      }
    } else if (name == "atri") {
      readWord(child, atriName, u8{0}, asgn.atri);
    } else if (name == "part") {
      readWord(child, partName, kPartNone, asgn.part);
    } else if (name == "prmMain") {
      parseXmlAsgnPrm(child, asgn.prmMain);
    } else if (name == "prmLo") {
      parseXmlAsgnPrm(child, asgn.prmLo);
    } else if (name == "prmHi") {
      parseXmlAsgnPrm(child, asgn.prmHi);
    } else if (name == "split") {
      readNote(child, asgn.split);
    } else if (name == "qntData") {
      if (!child.children.empty()) parseXmlAsgnQnt(child);
    }
  }
  return kOk;
}

Result CTrkInfo::parseXmlAsgnPrm(const tXmlElement& element, tCTabPrm& prm) {
  if (element.name != "prmMain" && element.name != "prmLo" && element.name != "prmHi") {
    return kOk;
  }
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    // A zone's item comes back through its "ctab" word by row; "ctab_V1_2" only names it.
    if (name == "ctab") {
      // An unknown word does not keep the old row but stores 13; an unknown conversion word
      // likewise stores 16.
      readWord(child, ctabMainName, u8{13}, prm.ctab);
    } else if (name == "conv" || name == "conv_V1_2") {
      readWord(child, convName, u8{16}, prm.conv);
    } else if (name == "convAdjust") {
      const std::string* text = leafText(child);
      int value = 0;
      if (text != nullptr && Decorator::getNumInRangeFromXmlText(*text, -128, 127, value)) {
        prm.convAdjust = static_cast<s8>(value);
      }
    } else if (name == "HiKey") {
      const std::string* text = leafText(child);
      if (text == nullptr) continue;
      // An unknown key name leaves HiKey as it was, unlike the ctab and conv words, which fall
      // back to a fixed row.
      if (const auto row = valueForName(noteName, *text)) prm.HiKey = static_cast<u8>(*row);
    } else if (name == "LoLim") {
      readNote(child, prm.LoLim);
    } else if (name == "HiLim") {
      readNote(child, prm.HiLim);
    }
  }
  return kOk;
}

Result CTrkInfo::parseXmlAsgnQnt(const tXmlElement& element) {
  tQntData& qnt = asgn.qnt;
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    if (name == "qntEnable") {
      if (const std::string* text = leafText(child)) {
        qnt.qntEnable = Decorator::convXmlDecimal(*text) != 0;
      }
    } else if (name == "qntLen") {
      readWord(child, qntLenName, u64{12}, qnt.qntLen);
    } else if (name == "qntSlitRatio") {
      readWord(child, qntSlitRatioName, u8{2}, qnt.qntSlitRatio);
    } else if (name == "qntOffsetRatio") {
      readWord(child, qntOffsetRatioName, u8{3}, qnt.qntOffsetRatio);
    }
  }
  return kOk;
}

// Must be kept in step with convToXmlAgregateCountNote and parseXmlAgregateCountNoteWithin: a
// change in what is written, or in what the reader draws from ReadBudget, has to be made here too.
tXmlReadCost CTrkInfo::xmlReadCost() const {
  // As the count-note reader takes what convToXmlAgregateCountNote writes: bars up to the last
  // one written, and in each the cells up to its last counted one, against
  // kMaxCountCellsOnRead over the track.
  tXmlReadCost cost = distribute.xmlReadCost();
  // Example: of three bars only the middle one has counts, with rhythm {0,5,0,0}. Its trailing
  // zeros are trimmed to two cells, so bars becomes 2 and cells 2, and the draw grows by two
  // tCountNote and two u16.
  const std::vector<tCountNote>& counts = agregate.countNote;
  u64 bars = 0;
  u64 cells = 0;
  for (size_t bar = 0; bar < counts.size(); ++bar) {
    const tCountNote& count = counts[bar];
    size_t counted = count.rhythm.size();
    while (counted != 0 && count.rhythm[counted - 1] == 0) --counted;
    const bool written =
        count.numNote != 0 || count.area != 0 || counted != 0 || holdsNoteNumbers(count);
    if (!written) continue;
    // This takes the position, not a tally, because the reader resizes to bar + 1 and so also pays
    // for the empty bars before it.
    bars = bar + 1;
    cells += counted;
  }
  cost.draws += bars * sizeof(tCountNote) + cells * sizeof(u16);
  cost.withinBounds = cost.withinBounds && cells <= kMaxCountCellsOnRead;
  return cost;
}

Result CTrkInfo::parseXmlAgregate(const tXmlElement& element) {
  tAggregateInfo& a = agregate;
  u64 cellsUsed = 0;
  // Cells the record already holds count against the limit, so reading into a filled record cannot
  // exceed it either. The comparison below keeps the unsigned subtraction from wrapping when the
  // limit is already passed.
  for (const tCountNote& count : a.countNote) cellsUsed += count.rhythm.size();
  u64 cellBudget = cellsUsed < kMaxCountCellsOnRead ? kMaxCountCellsOnRead - cellsUsed : 0;
  // These two tables tie leaf names to fields. A new number needs a row here and a line with the
  // same name in convToXmlAgregate, or it will not survive saving and loading.
  const std::pair<const char*, u8*> bytes[] = {
      {"existNote", &a.existNote},       {"minNote", &a.minNote},
      {"maxNote", &a.maxNote},           {"mono", &a.mono},
      {"hasCrashNote", &a.hasCrashNote}, {"hasPbMoreHalfTone", &a.hasPbMoreHalfTone}};
  const std::pair<const char*, s64*> sums[] = {
      {"sumUpperBass", &a.sumUpperBass},       {"sumLowerBass", &a.sumLowerBass},
      {"sumLongNote", &a.sumLongNote},         {"sumShortNote", &a.sumShortNote},
      {"sumTooShortNote", &a.sumTooShortNote}, {"sumChord", &a.sumChord},
      {"sumVocalRange", &a.sumVocalRange},     {"sumCroma", &a.sumCroma}};
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    if (name == "CountNote") {
      // One budget is shared by all CountNote elements of the track, so many small bars are
      // limited just like one large one.
      const Result r = parseXmlAgregateCountNoteWithin(child, cellBudget);
      if (r) return failStep(AgregateStep::kCountNote, r);
      continue;
    }
    if (name == "DBC") {
      const Result r = parseXmlAgregateDbc(child);
      if (r) return failStep(AgregateStep::kDbc, r);
      continue;
    }
    for (const auto& [leaf, field] : bytes) {
      if (name == leaf) readLeafByte(child, *field);
    }
    for (const auto& [leaf, field] : sums) {
      const std::string* text = leafText(child);
      if (name == leaf && text != nullptr) *field = Decorator::convXmlDecimal(*text);
    }
  }
  return kOk;
}

Result CTrkInfo::parseXmlAgregateCountNote(const tXmlElement& element) {
  // A single element read on its own starts with the full budget, without regard to the cells
  // already held.
  u64 cellBudget = kMaxCountCellsOnRead;
  return parseXmlAgregateCountNoteWithin(element, cellBudget);
}

Result CTrkInfo::parseXmlAgregateCountNoteWithin(const tXmlElement& element, u64& cellBudget) {
  if (element.name != "CountNote") return failStep(CountNoteStep::kNotCountNote);
  int bar = 0;
  if (!Decorator::getNumFromXmlAtri(element.attr, "bar", bar))
    return failStep(CountNoteStep::kNoBar);
  // A bar number past what a song can hold comes from a damaged file.
  if (bar < 0 || bar >= CDistributeInfo::kMaxBars) return failStep(CountNoteStep::kBarOutOfRange);
  std::vector<tCountNote>& countNote = agregate.countNote;
  if (static_cast<size_t>(bar) >= countNote.size()) {
    // The growth is charged before the memory is taken: with 3 bars held, bar 7 draws 5 items and
    // then resizes to 8. A refused draw gives the same code as a bar number out of range.
    if (!ReadBudget::drawItems(bar + 1 - countNote.size(), sizeof(tCountNote))) {
      return failStep(CountNoteStep::kBarOutOfRange);
    }
    countNote.resize(bar + 1);
  }
  // The reference is taken only after the resize, which may move the vector's storage and would
  // leave an earlier one dangling.
  tCountNote& count = countNote[bar];
  for (const tXmlElement& child : element.children) {
    const std::string& name = child.name;
    const std::string* text = leafText(child);
    if (name == "numNote") {
      if (text != nullptr) count.numNote = Decorator::convXmlDecimal(*text);
    } else if (name == "NoteNo") {
      if (text == nullptr) continue;
      std::array<std::string, 4> fields;
      // The text has to split into four numbers; if it does not, the whole element fails, while an
      // empty leaf is merely skipped.
      if (!Decorator::get4StringFromXmlAtri(*text, ',', fields[0], fields[1], fields[2],
                                            fields[3])) {
        return failStep(CountNoteStep::kNoteNumbers);
      }
      for (size_t i = 0; i < fields.size(); ++i) {
        count.NoteNo[i] = static_cast<u64>(static_cast<s64>(Decorator::convXmlDecimal(fields[i])));
      }
    } else if (name == "area") {
      readLeafByte(child, count.area);
    } else if (name == "rhythm") {
      int cell = 0;
      if (!Decorator::getNumFromXmlAtri(child.attr, "no", cell))
        return failStep(CountNoteStep::kNoCell);
      if (cell < 0 || cell >= CDistributeInfo::kMaxSlotsPerBar)
        return failStep(CountNoteStep::kCellOutOfRange);
      if (static_cast<size_t>(cell) >= count.rhythm.size()) {
        // Only new cells are charged: with 4 cells held, cell 9 costs 6, and a cell that already
        // exists costs nothing. The track's budget is tested first, so a cell it refuses draws
        // nothing from ReadBudget.
        const u64 growth = static_cast<u64>(cell) + 1 - count.rhythm.size();
        if (growth > cellBudget || !ReadBudget::drawItems(growth, sizeof(u16))) {
          return failStep(CountNoteStep::kCellOutOfRange);
        }
        cellBudget -= growth;
        count.rhythm.resize(cell + 1);
      }
      int value = 0;
      if (text != nullptr && Decorator::getNumInRangeFromXmlText(*text, 0, 65535, value)) {
        // A missing or out-of-range value leaves the cell alone, so a newly created cell stays 0,
        // though the vector has already grown.
        count.rhythm[cell] = static_cast<u16>(value);
      }
    }
  }
  return kOk;
}

Result CTrkInfo::parseXmlAgregateDbc(const tXmlElement& element) {
  if (element.name != "DBC") return kOk;
  const std::string* text = leafText(element);
  if (text == nullptr) return failStep(DbcStep::kNoText);
  int note = 0;
  int bar = 0;
  if (!Decorator::get2ValumeFromXmlAtri(*text, ',', note, bar))
    return failStep(DbcStep::kUnreadable);
  // The note must fit a byte before the cast below. The bar only has to be non-negative; it is
  // stored as a number and does not index anything here.
  if (note < 0 || note > 255 || bar < 0) return failStep(DbcStep::kOutOfRange);
  // Entries are appended without a check for duplicates, so reading into a record that already has
  // some adds to them.
  agregate.dbc.emplace_back(static_cast<u8>(note), bar);
  return kOk;
}
