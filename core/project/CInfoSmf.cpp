/*
 * Answers queries about an analysed song and converts it to and from project XML. Per-track
 * queries go through track() or trackWithCountBar(), which turn an index past the records into a
 * null pointer that the query maps to a neutral result; whole-song queries loop over trkInfo
 * instead. Writing builds the master block first and then lets each track record append itself.
 * Reading goes by element name, fills the master in place, and builds each track record apart
 * before moving it to the slot of its channel number. A failure carries a step number wrapped
 * round the inner Result, and what was read or written before it is mostly left in place.
 */
#include "core/project/CInfoSmf.h"

#include <algorithm>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"

namespace {

using Lines = std::vector<std::string>;
using Decorator = infoCommonDecorator;

// The drum-channel record keeps its mixer values through an undo restore.

// A list block: opening line, value lines, closing line.
template <typename Record, typename LineOf>
void appendListBlock(const char* name, const std::vector<Record>& list, LineOf lineOf,
                     Lines& lines) {
  // An empty list still yields both tags with nothing between them.
  lines.push_back(Decorator::formatXmlLine("<%s>\n", name));
  for (const Record& record : list) lines.push_back(lineOf(record));
  lines.push_back(Decorator::formatXmlLine("</%s>\n", name));
}

// The unsigned tick is printed as signed, so a value with all 64 bits set comes out as -1.
// parseXmlMaster widens through s64 before going back to u64, which turns a -1 into the same bits
// again.
std::string signedTickLeaf(const char* name, u64 value) {
  return Decorator::formatXmlLine("  <%s>%lld</%s>\n", name, static_cast<long long>(value), name);
}

// Gives the list readers one shared failure code; parseXmlMaster then wraps it in the step of the
// list concerned.
Result listReadResult(bool read) {
  return read ? kOk : failStep(CInfoSmf::ListStep::kUnreadable);
}

}  // namespace

void CInfoSmf::clear() {
  trkInfo.clear();
  master.clear();
}

// Resets the records in place and does not drop them, because parseXml later takes the statistics
// missing from the XML out of the record with the same index. The first failure ends the loop,
// with the earlier records already reset.
Result CInfoSmf::resetForUndoParseXml() {
  enum Step : unsigned { kTrack = 1 };
  const int count = std::min(getTrkSize(), kMaxTracks);
  for (int i = 0; i < count; ++i) {
    // The flag is true for one index only, the drum channel, so the position in trkInfo must stay
    // equal to the channel number.
    const Result r = trkInfo[i].resetForUndoParseXml(i == midi::kDrumChannel);
    if (r) return failStep(kTrack, r);
  }
  return kOk;
}

void CInfoSmf::getTimeSignatures(std::vector<tTS>& out) const {
  if (master.ts.empty()) {
    out.push_back(tTS{0, 4, 4});
  } else {
    out = master.ts;
  }
}

bool CInfoSmf::isSectionMarkerExist(int variationMode) const {
  return master.sectionMarker.isExist(variationMode);
}

bool CInfoSmf::isPartMarkerExist() const {
  return master.partMarker.isExist();
}

// --- Per-track queries ---

const CTrkInfo* CInfoSmf::track(int trk) const {
  // Both ends are tested since the index is signed. The pointer refers into the vector's storage,
  // so it must not be kept across anything that resizes trkInfo, as parseXml can.
  if (trk < 0 || trk >= getTrkSize()) return nullptr;
  return &trkInfo[trk];
}

// Used by the setters: setting a value on a track without a record does nothing and creates no
// record.
CTrkInfo* CInfoSmf::track(int trk) {
  if (trk < 0 || trk >= getTrkSize()) return nullptr;
  return &trkInfo[trk];
}

const CTrkInfo* CInfoSmf::trackWithCountBar(int trk, int bar) const {
  const CTrkInfo* t = track(trk);
  // Each track has its own bar count, so the same bar can exist in one track and not in another.
  // With counts for 8 bars, bar 7 gives the track and bar 8 gives nullptr.
  if (t == nullptr || bar >= t->getCountNoteBarSize()) return nullptr;
  return t;
}

int CInfoSmf::getDistributeBarSize(int trk) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getDistributeBarSize() : 0;
}

// Only the track index is checked here; the bar goes to the track record as given.
int CInfoSmf::getDistributeRhythmSize(int trk, int bar) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getDistributeRhythmSize(bar) : 0;
}

u8 CInfoSmf::getDistKind(int trk, int bar, int cell, int note) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getDistKind(bar, cell, note) : 0;
}

int CInfoSmf::getCountNoteBarSize(int trk) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getCountNoteBarSize() : 0;
}

int CInfoSmf::getCountNoteRhythmSize(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t ? t->getCountNoteRhythmSize(bar) : 0;
}

s64 CInfoSmf::getCountNoteBarNoteNum(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t ? t->getCountNoteBarNoteNum(bar) : 0;
}

u16 CInfoSmf::getCountNoteRhythm(int trk, int bar, int cell) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  // The number of cells belongs to the bar, so the bar has to be accepted before its cell count
  // can be asked for.
  if (t == nullptr || cell >= t->getCountNoteRhythmSize(bar)) return 0;
  return t->getCountNoteRhythm(bar, cell);
}

void CInfoSmf::getCountNoteKey(int trk, int bar, u64* words) const {
  if (words == nullptr) return;
  // The caller's buffer must hold four words. They are zeroed before the lookup, so a missing
  // track or bar leaves zeros and not old contents.
  std::fill(words, words + 4, 0);
  if (const CTrkInfo* t = trackWithCountBar(trk, bar)) t->getCountNoteKey(bar, words);
}

bool CInfoSmf::existDistributeInFirstHalf(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t && t->existDistributeInFirstHalf(bar);
}

bool CInfoSmf::existDistributeInSecondHalf(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t && t->existDistributeInSecondHalf(bar);
}

bool CInfoSmf::isOnlyOneNoteOnInBar(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t && t->isOnlyOneNoteOnInBar(bar);
}

bool CInfoSmf::isOnlyOneDuraionInBar(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t && t->isOnlyOneDuraionInBar(bar);
}

bool CInfoSmf::existNotFirstRhyhm(int trk, int bar) const {
  const CTrkInfo* t = trackWithCountBar(trk, bar);
  return t && t->existNotFirstRhyhm(bar);
}

int CInfoSmf::getLabelInfoSize(int trk) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getLabelInfoSize() : 0;
}

u64 CInfoSmf::getLabelInfoLabel(int trk, int i) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getLabelInfoLabel(i) : 0;
}

u8 CInfoSmf::getLabelInfoAtrb(int trk, int i) const {
  const CTrkInfo* t = track(trk);
  if (t == nullptr || i >= t->getLabelInfoSize()) return 0;
  return t->getLabelInfoAtrb(i);
}

bool CInfoSmf::getExistNote(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->getExistNote();
}

int CInfoSmf::getNoteOnCountInBar1stHalf(int trk, int bar, int slotCount) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getNoteOnCountInBar1stHalf(bar, slotCount) : 0;
}

int CInfoSmf::getNoteOnCountInBar2ndHalf(int trk, int bar, int firstSlot) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getNoteOnCountInBar2ndHalf(bar, firstSlot) : 0;
}

// The note comes before the bar here, unlike in getDistKind. Both are int, so swapped arguments
// would compile without a word.
int CInfoSmf::getNoteOnCountInBar(int trk, int note, int bar) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getNoteOnCountInBar(note, bar) : 0;
}

bool CInfoSmf::isDrum(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isDrum();
}

u8 CInfoSmf::getAtri(int trk) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getAtri() : 0;
}

void CInfoSmf::setAtri(int trk, u8 atri) {
  if (CTrkInfo* t = track(trk)) t->setAtri(atri);
}

bool CInfoSmf::isAtriDisable(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isAtriDisable();
}

bool CInfoSmf::isAtriDrum(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isAtriDrum();
}

bool CInfoSmf::isBoneChAtri(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isBoneChAtri();
}

bool CInfoSmf::isDrumKit(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isDrumKit();
}

bool CInfoSmf::isDrumOrSfx(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isDrumOrSfx();
}

tQntData CInfoSmf::getQntData(int trk) const {
  const CTrkInfo* t = track(trk);
  return t ? t->getQntData() : tQntData();
}

void CInfoSmf::setQntData(int trk, tQntData setting) {
  if (CTrkInfo* t = track(trk)) t->setQntData(setting);
}

bool CInfoSmf::isEnable(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isEnable();
}

void CInfoSmf::setEnable(int trk, bool on) {
  if (CTrkInfo* t = track(trk)) t->setEnable(on);
}

bool CInfoSmf::isMelodyPart(int trk) const {
  const CTrkInfo* t = track(trk);
  return t && t->isMelodyPart();
}

void CInfoSmf::setMelodyPart(int trk, bool on) {
  if (CTrkInfo* t = track(trk)) t->setMelodyPart(on);
}

void CInfoSmf::getPro(int trk, tProNo& out) const {
  // Without a record out is not written, so it keeps whatever the caller put there.
  if (const CTrkInfo* t = track(trk)) t->getPro(out);
}

u8 CInfoSmf::getRole(int trk) const {
  const CTrkInfo* t = track(trk);
  // The fallback is the named role constant, not a plain 0 as in the other numeric queries.
  return t ? t->getRole() : CTrkInfo::kRoleNone;
}

// --- Whole-song queries ---

int CInfoSmf::getCountNoteBarSizeAllTrk() const {
  // The longest track decides: counts of 8, 12 and 0 give 12, and no tracks give 0. A bar below
  // the result can still lie past the end of a shorter track, so per-track checks remain
  // necessary.
  int largest = 0;
  for (const CTrkInfo& t : trkInfo) largest = std::max(largest, t.getCountNoteBarSize());
  return largest;
}

bool CInfoSmf::existNoteInBar(int bar) const {
  // With no track records any_of gives false, so an empty song has no notes in any bar.
  return std::any_of(trkInfo.begin(), trkInfo.end(),
                     [bar](const CTrkInfo& t) { return t.hasNoteInBar(bar); });
}

bool CInfoSmf::existNoteOnInBar(int bar) const {
  return std::any_of(trkInfo.begin(), trkInfo.end(),
                     [bar](const CTrkInfo& t) { return t.isNoteOnInBar(bar); });
}

bool CInfoSmf::hasNoteOnInMultiRhyhmPosition(int bar) const {
  return std::any_of(trkInfo.begin(), trkInfo.end(),
                     [bar](const CTrkInfo& t) { return t.hasNoteOnInMultiRhyhmPosition(bar); });
}

int CInfoSmf::getDrumNoteOnCountInBar(int bar) const {
  int sum = 0;
  for (const CTrkInfo& t : trkInfo) {
    // Drum tracks are found by asking each record, not by the channel number, so several tracks
    // can add to the sum.
    if (t.isDrum()) sum += t.getNoteOnCountInBar(bar);
  }
  return sum;
}

int CInfoSmf::getDrumNoteOnCountInBar1stHalf(int bar, int slotCount) const {
  int sum = 0;
  for (const CTrkInfo& t : trkInfo) {
    if (t.isDrum()) sum += t.getNoteOnCountInBar1stHalf(bar, slotCount);
  }
  return sum;
}

int CInfoSmf::getDrumNoteOnCountInBar2ndHalf(int bar, int firstSlot) const {
  int sum = 0;
  for (const CTrkInfo& t : trkInfo) {
    if (t.isDrum()) sum += t.getNoteOnCountInBar2ndHalf(bar, firstSlot);
  }
  return sum;
}

// Combines the two answer bits of the drum tracks. Bit 0x02 in one track settles the result as
// false at once, while bit 0x01 is only remembered, since a later track may still veto it. Answers
// 1 and 0 give true, 1 and 3 give false, and a song without drum tracks gives false.
bool CInfoSmf::existOnlyFirstRhyhmInDrumTrk(int bar) const {
  bool firstCellEmpty = false;
  for (const CTrkInfo& t : trkInfo) {
    if (!t.isDrum()) continue;
    const u8 answer = t.existOnlyFirstRhyhm(bar);
    if (answer & 0x02) return false;
    if (answer & 0x01) firstCellEmpty = true;
  }
  return firstCellEmpty;
}

int CInfoSmf::getLastMultiRhythmPositionBar() const {
  // The size is cast to int before 1 is taken off, so an empty bar list starts at -1 and the loop
  // does not run. Searching from the end lets the first hit be the answer.
  for (int bar = static_cast<int>(master.barLine.size()) - 1; bar >= 0; --bar) {
    if (hasNoteOnInMultiRhyhmPosition(bar)) return bar;
  }
  // No hit also reads as 0, the same as a hit in bar 0; a caller that must tell them apart has to
  // ask for bar 0 itself.
  return 0;
}

void CInfoSmf::getNoteNumSumInBarList(std::vector<std::pair<int, int>>& out) const {
  // The loop has no upper bound of its own and ends at the first bar beyond all tracks. Coverage
  // has no gaps, because each track covers bar 0 up to its count. Tracks with note counts 4, 1 and
  // 2, 0, 5 give (6, 0), (1, 1) and (5, 2).
  for (int bar = 0;; ++bar) {
    bool covered = false;
    s64 sum = 0;
    for (const CTrkInfo& t : trkInfo) {
      if (t.getCountNoteBarSize() <= bar) continue;
      covered = true;
      sum += t.getCountNoteBarNoteNum(bar);
    }
    if (!covered) return;
    out.emplace_back(static_cast<int>(sum), bar);
  }
}

// --- Project XML: writing ---

Result CInfoSmf::convToXml(Lines& lines, size_t indent) const {
  // Same number as XmlStep::kTrack, so a track failure carries the same step in writing and in
  // reading; resetForUndoParseXml numbers its steps separately.
  enum Step : unsigned { kTrack = 2 };
  constexpr size_t kNesting = 2;
  const std::string blanks(indent, ' ');
  lines.push_back(blanks + Decorator::formatXmlLine("<%s>\n", "smfInfo"));
  Lines block;
  // The master writers start at the left margin, so their lines are collected apart and shifted
  // afterwards. The track records take the indent as an argument. The result is not tested because
  // convToXmlMaster has no failing path.
  convToXmlMaster(block);
  XmlFormatter::appendIndented(std::move(block), lines, indent + kNesting);
  for (int j = 0; j < getTrkSize(); ++j) {
    const size_t before = lines.size();
    const Result r = trkInfo[j].convToXml(j, lines, indent + kNesting);
    if (r) {
      // Removes the half-written track. The opening tag, the master and earlier tracks stay in
      // lines without a closing tag, so after a failure the output is not a complete element.
      lines.resize(before);
      return failStep(kTrack, r);
    }
  }
  lines.push_back(blanks + Decorator::formatXmlLine("</%s>\n", "smfInfo"));
  return kOk;
}

Result CInfoSmf::convToXmlMaster(Lines& lines) const {
  lines.push_back(Decorator::formatXmlLine("<%s>\n", "master"));
  lines.push_back(signedTickLeaf("SongLength", master.songLength));
  lines.push_back(signedTickLeaf("FirstNoteOnTime", master.firstNoteOnTime));
  lines.push_back(signedTickLeaf("LastNoteOnTime", master.lastNoteOnTime));
  lines.push_back(signedTickLeaf("LastNoteOffTime", master.lastNoteOffTime));
  lines.push_back(signedTickLeaf("division", master.division));
  // The leaves above bring their own two blanks, while the list blocks begin at the margin and get
  // their indent from appendIndented.
  Lines block;
  convToXmlBarLine(block);
  convToXmlTS(block);
  convToXmlChord(block);
  convToXmlKS(block);
  convToXmlTempo(block);
  convToXmlAllMarker(block);
  XmlFormatter::appendIndented(std::move(block), lines);
  lines.push_back(Decorator::formatXmlLine("</%s>\n", "master"));
  return kOk;
}

Result CInfoSmf::convToXmlBarLine(Lines& lines) const {
  lines.push_back(Decorator::formatXmlLine("<%s>\n", "BarLine"));
  // All bar lines share one text line. The guard matters because the reader counts even an empty
  // piece as a bar line, so a value line for an empty list could come back as a bar.
  if (!master.barLine.empty()) lines.push_back(Decorator::convBarLineToXmlLine(master.barLine));
  lines.push_back(Decorator::formatXmlLine("</%s>\n", "BarLine"));
  return kOk;
}

Result CInfoSmf::convToXmlTS(Lines& lines) const {
  // The tag here, as in the other list writers, must match the name parseXmlMaster compares; an
  // element with another name is passed over without an error.
  appendListBlock("TS", master.ts, Decorator::convTsToXmlLine, lines);
  return kOk;
}

Result CInfoSmf::convToXmlChord(Lines& lines) const {
  appendListBlock("chord", master.chord, Decorator::convChordToXmlLine, lines);
  return kOk;
}

Result CInfoSmf::convToXmlKS(Lines& lines) const {
  appendListBlock("KS", master.ks, Decorator::convKsToXmlLine, lines);
  return kOk;
}

Result CInfoSmf::convToXmlTempo(Lines& lines) const {
  appendListBlock("tempo", master.tempo, Decorator::convTempoToXmlLine, lines);
  return kOk;
}

Result CInfoSmf::convToXmlAllMarker(Lines& lines) const {
  appendListBlock("marker", master.allMarker, Decorator::convMarkerToXmlLine, lines);
  return kOk;
}

// --- Project XML: reading ---

Result CInfoSmf::parseXml(const std::vector<tXmlElement>& elements) {
  // Elements are matched by name, so their order is free and unknown ones are skipped. A failure
  // returns at once, with the elements read before it already stored.
  for (const tXmlElement& element : elements) {
    if (element.name == "master") {
      if (element.children.empty()) continue;
      const Result r = parseXmlMaster(element);
      if (r) return failStep(XmlStep::kMaster, r);
    } else if (element.name == "trkInfo") {
      // Read into a separate record, so a damaged element leaves the existing track untouched.
      CTrkInfo fresh;
      int number = -1;
      const Result r = fresh.parseXml(element, number);
      // One record per MIDI channel: a number above 15 names no channel.
      if (r || number < 0 || number >= kMaxTracks) return failStep(XmlStep::kTrack, r);
      if (number >= getTrkSize()) {
        // The budget is drawn before the vector grows, so a refusal comes ahead of the allocation.
        // With 2 records and number 5, four are drawn and the size becomes 6; tracks 2 to 4 are
        // default records unless their own elements fill them.
        if (!ReadBudget::drawItems(number + 1 - getTrkSize(), sizeof(CTrkInfo))) {
          return failStep(XmlStep::kTrack);
        }
        trkInfo.resize(number + 1);
      }
      // The element leaves out statistics of the song, which an undo keeps.
      fresh.takeUnsavedStatistics(trkInfo[number]);
      // Has to come after the statistics are taken over, since it overwrites the record they come
      // from. If a number occurs twice, the later element wins.
      trkInfo[number] = std::move(fresh);
    }
  }
  return kOk;
}

// Mirrors the draws of parseXml: reading tracks 0 to n - 1 into an empty song draws n records in
// total, whatever the steps. More than kMaxTracks records are out of bounds because parseXml
// refuses their numbers.
tXmlReadCost CInfoSmf::xmlReadCost() const {
  // The master's lists draw nothing: they take what their lines hold.
  tXmlReadCost cost{.draws = trkInfo.size() * sizeof(CTrkInfo),
                    .withinBounds = trkInfo.size() <= static_cast<size_t>(kMaxTracks)};
  for (const CTrkInfo& track : trkInfo) cost += track.xmlReadCost();
  return cost;
}

Result CInfoSmf::parseXmlMaster(const tXmlElement& element) {
  for (const tXmlElement& child : element.children) {
    // An element without text keeps the value already in the master, so an empty list block does
    // not clear a list.
    if (child.text.empty()) continue;
    const std::string& name = child.name;
    const std::string& first = child.text.front();
    Result r = kOk;
    // Stays 0 for the plain values, whose branches leave r at kOk and so never reach the failing
    // return with it.
    unsigned step = 0;
    if (name == "SongLength") {
      master.songLength = static_cast<u64>(static_cast<s64>(Decorator::convXmlDecimal(first)));
    } else if (name == "FirstNoteOnTime") {
      master.firstNoteOnTime = static_cast<u64>(static_cast<s64>(Decorator::convXmlDecimal(first)));
    } else if (name == "LastNoteOnTime") {
      master.lastNoteOnTime = static_cast<u64>(static_cast<s64>(Decorator::convXmlDecimal(first)));
    } else if (name == "LastNoteOffTime") {
      master.lastNoteOffTime = static_cast<u64>(static_cast<s64>(Decorator::convXmlDecimal(first)));
    } else if (name == "division") {
      int division = 0;
      // A value the range check refuses leaves the old division and is not an error. The upper
      // bound is the largest u16, so the cast loses nothing.
      if (Decorator::getNumInRangeFromXmlText(first, 0, 65535, division)) {
        master.division = static_cast<u16>(division);
      }
    } else if (name == "BarLine") {
      step = MasterStep::kBarLine;
      // Only the first text line is used, matching the single line the writer makes; the other
      // lists get all their lines.
      r = parseXmlBarLine(first);
    } else if (name == "TS") {
      step = MasterStep::kTS;
      r = parseXmlTS(child.text);
    } else if (name == "chord") {
      step = MasterStep::kChord;
      r = parseXmlChord(child.text);
    } else if (name == "KS") {
      step = MasterStep::kKS;
      r = parseXmlKS(child.text);
    } else if (name == "tempo") {
      step = MasterStep::kTempo;
      r = parseXmlTempo(child.text);
    } else if (name == "marker") {
      step = MasterStep::kMarker;
      r = parseXmlAllMarker(child.text);
    }
    if (r) return failStep(step, r);
  }
  return kOk;
}

Result CInfoSmf::parseXmlBarLine(const std::string& text) {
  // Counted before the list is made: every piece, an empty one too, reads as a bar line, and
  // a line of commas would otherwise become millions of them.
  const size_t pieces = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  // Pieces are commas plus one: "0,480,960" counts 3. Exactly kMaxBarLines is accepted, and a
  // refusal comes before the list is touched.
  if (pieces > tMasterInfo::kMaxBarLines) return failStep(ListStep::kPastSongBounds);
  return listReadResult(Decorator::getBarLineFromXmlAtri(text, master.barLine));
}

Result CInfoSmf::parseXmlTS(const Lines& lines) {
  return listReadResult(Decorator::getTsFromXmlAtri(lines, master.ts));
}

Result CInfoSmf::parseXmlChord(const Lines& lines) {
  return listReadResult(Decorator::getChordFromXmlAtri(lines, master.chord));
}

Result CInfoSmf::parseXmlKS(const Lines& lines) {
  return listReadResult(Decorator::getKsFromXmlAtri(lines, master.ks));
}

Result CInfoSmf::parseXmlTempo(const Lines& lines) {
  return listReadResult(Decorator::getTempoFromXmlAtri(lines, master.tempo));
}

Result CInfoSmf::parseXmlAllMarker(const Lines& lines) {
  // The markers are stored before their lengths are checked, so after a kPastSongBounds failure
  // the list still holds the overlong text and should be discarded with the rest.
  if (!Decorator::getAllMarkerFromXmlAtri(lines, master.allMarker)) {
    return failStep(ListStep::kUnreadable);
  }
  // Measured unescaped: the writer escapes it again, up to six characters a byte.
  for (const tAllMarker& marker : master.allMarker) {
    // The limit counts bytes, not characters, and a text of exactly kMaxTextBytes passes.
    if (marker.text.size() > tMasterInfo::kMaxTextBytes) return failStep(ListStep::kPastSongBounds);
  }
  return kOk;
}
