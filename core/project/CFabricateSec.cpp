/*
 * Holds the sections of a style in one vector and gives access to them by list index, by section
 * number or by name. A number becomes a name through sectionName, and the name becomes the index
 * of a record; trackOf and zoneOf then lead on to one zone of one track. When an address leads
 * nowhere, queries return a fallback or nullptr and setters leave the list unchanged. Returned
 * pointers refer into the vector, so adding or removing sections can invalidate them. The XML part
 * writes the list, prices a later read of it and reads sections back into their numbered places.
 */
#include "core/project/CFabricateSec.h"

#include <algorithm>
#include <utility>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"

namespace {

using Lines = std::vector<std::string>;

// Entry k here is the Main of entry k in kFillSecNo, so fill 6 leads to Main 2. The loops run over
// the length of kFillSecNo and index this table with the same k, so both must stay equally long.
constexpr u8 kMainSecNo[] = {0, 1, 2, 3};
constexpr u8 kFillSecNo[] = {4, 5, 6, 7};

// The zone block of an assignment; nullptr for a code that names no zone.
template <typename Asgn>
auto zoneOf(Asgn& asgn, u8 zone) -> decltype(&asgn.prmMain) {
  // Hands out an address inside the assignment, so setCtab and setConv can write through it. The
  // return type follows the constness of the argument, which lets const queries share the
  // template.
  switch (zone) {
    case CFabricateSec::kZoneLo:
      return &asgn.prmLo;
    case CFabricateSec::kZoneMain:
      return &asgn.prmMain;
    case CFabricateSec::kZoneHi:
      return &asgn.prmHi;
    default:
      return nullptr;
  }
}

// The track record of a section; nullptr for no section or a track it lacks.
template <typename Section>
auto trackOf(Section* section, int trk) -> decltype(&section->trkInfo.front()) {
  // The null test must come first because the size is read through the pointer. It lets callers
  // pass the result of at() or byNo() straight in. With 16 tracks, trk 15 is the last one found
  // and 16 gives nullptr.
  if (section == nullptr || trk < 0 || static_cast<size_t>(trk) >= section->trkInfo.size()) {
    return nullptr;
  }
  return &section->trkInfo[static_cast<size_t>(trk)];
}

// The predicate is a plain function pointer, so the lambdas passed in must not capture anything.
// All three zones have to agree; the first difference ends the comparison.
bool sameZones(const tAsgnInfo& a, const tAsgnInfo& b,
               bool (*same)(const tCTabPrm&, const tCTabPrm&)) {
  return same(a.prmLo, b.prmLo) && same(a.prmMain, b.prmMain) && same(a.prmHi, b.prmHi);
}

}  // namespace

// --- Addressing ---

const CSecInfo* CFabricateSec::at(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= sections.size()) return nullptr;
  return &sections[static_cast<size_t>(index)];
}

CSecInfo* CFabricateSec::at(int index) {
  // Without as_const the call would pick this same overload and recurse without end. Casting the
  // const away is valid because this object is itself not const.
  return const_cast<CSecInfo*>(std::as_const(*this).at(index));
}

const CSecInfo* CFabricateSec::byNo(MAX_SECTION_T number) const {
  const int index = getSectionIndex(number);
  // getSectionIndex returns either -1 or a position inside the list, so no second bounds check is
  // needed.
  return index < 0 ? nullptr : &sections[static_cast<size_t>(index)];
}

CSecInfo* CFabricateSec::byNo(MAX_SECTION_T number) {
  return const_cast<CSecInfo*>(std::as_const(*this).byNo(number));
}

const CTrkInfo* CFabricateSec::trackAt(int index, int trk) const {
  return trackOf(at(index), trk);
}

CTrkInfo* CFabricateSec::trackAt(int index, int trk) {
  return trackOf(at(index), trk);
}

const tCTabPrm* CFabricateSec::zoneAt(int index, u8 trk, u8 zone) const {
  const CTrkInfo* track = trackAt(index, trk);
  // A bad section, a bad track and an unknown zone code all end in nullptr, which leaves
  // zoneFieldAt a single test for its fallback.
  return track == nullptr ? nullptr : zoneOf(track->asgn, zone);
}

// --- Queries by section index ---

const CSecInfo* CFabricateSec::getSection(int index) const {
  return at(index);
}

int CFabricateSec::getTrkSize(int index) const {
  const CSecInfo* s = at(index);
  return s == nullptr ? 0 : static_cast<int>(s->trkInfo.size());
}

const CTrkInfo* CFabricateSec::getTrk(int index, int trk) const {
  return trackAt(index, trk);
}

int CFabricateSec::getChordSize(int index) const {
  const CSecInfo* s = at(index);
  return s == nullptr ? 0 : static_cast<int>(s->chords.size());
}

const tChord* CFabricateSec::getChord(int index, int chord) const {
  const CSecInfo* s = at(index);
  if (s == nullptr || chord < 0 || static_cast<size_t>(chord) >= s->chords.size()) return nullptr;
  return &s->chords[static_cast<size_t>(chord)];
}

u64 CFabricateSec::getTimeS(int index) const {
  // The fallback has to be written with its exact type: Value is deduced from both the member
  // pointer and the fallback, and a plain 0 would deduce int and not compile.
  return fieldAt(index, &CSecInfo::timeS, u64{0});
}

u64 CFabricateSec::getTimeE(int index) const {
  return fieldAt(index, &CSecInfo::timeE, u64{0});
}

std::string CFabricateSec::getName(int index) const {
  const CSecInfo* s = at(index);
  return s == nullptr ? std::string() : s->name;
}

bool CFabricateSec::emptyName(int index) const {
  const CSecInfo* s = at(index);
  // A bad index counts as an empty name, so true does not prove that a section exists there.
  return s == nullptr || s->name.empty();
}

bool CFabricateSec::compareName(int index, const std::string& name) const {
  const CSecInfo* s = at(index);
  return s == nullptr || s->name != name;
}

bool CFabricateSec::isFill(int index) const {
  const CSecInfo* s = at(index);
  return s != nullptr && s->isFill();
}

u8 CFabricateSec::convSectionNo(int index) const {
  const CSecInfo* s = at(index);
  // The number is taken from the name and not from the position in the list, so the section at
  // index 0 may well be another number.
  return s == nullptr ? kNoSection : infoCommonDecorator::convSectionNo(s->name);
}

u8 CFabricateSec::getKeyR(int index) const {
  return fieldAt(index, &CSecInfo::keyR, u8{0});
}

u8 CFabricateSec::getKeyMm(int index) const {
  return fieldAt(index, &CSecInfo::keyMm, u8{0});
}

u8 CFabricateSec::getKeySigMode(int index) const {
  return fieldAt(index, &CSecInfo::keySigMode, u8{0});
}

u8 CFabricateSec::getKeySigSmf(int index) const {
  return fieldAt(index, &CSecInfo::keySigSmf, u8{0});
}

u8 CFabricateSec::getKeySigEst(int index) const {
  return fieldAt(index, &CSecInfo::keySigEst, u8{0});
}

u8 CFabricateSec::getKeySigMan(int index) const {
  return fieldAt(index, &CSecInfo::keySigMan, u8{0});
}

u8 CFabricateSec::getTsN(int index) const {
  // Together with the fallback in getTsD a missing section reads as 4/4, so the denominator is not
  // zero there.
  return fieldAt(index, &CSecInfo::tsN, u8{4});
}

u8 CFabricateSec::getTsD(int index) const {
  return fieldAt(index, &CSecInfo::tsD, u8{4});
}

const tAsgnInfo* CFabricateSec::getAsgn(int index, u8 trk) const {
  const CTrkInfo* t = trackAt(index, trk);
  return t == nullptr ? nullptr : &t->asgn;
}

u8 CFabricateSec::getAtri(int index, u8 trk) const {
  const tAsgnInfo* a = getAsgn(index, trk);
  return a == nullptr ? 0 : a->atri;
}

u8 CFabricateSec::getStylePart(int index, u8 trk) const {
  const tAsgnInfo* a = getAsgn(index, trk);
  return a == nullptr ? kPartNone : a->part;
}

u8 CFabricateSec::getSplit(int index, u8 trk) const {
  const tAsgnInfo* a = getAsgn(index, trk);
  return a == nullptr ? 16 : a->split;
}

u8 CFabricateSec::getHiKey(int index, u8 trk, u8 zone) const {
  return zoneFieldAt(index, trk, zone, &tCTabPrm::HiKey, u8{7});
}

u8 CFabricateSec::getLoLim(int index, u8 trk, u8 zone) const {
  // The fallbacks of getLoLim and getHiLim, 0 and 127, span the whole MIDI note range, so a
  // missing zone reads as unlimited.
  return zoneFieldAt(index, trk, zone, &tCTabPrm::LoLim, u8{0});
}

u8 CFabricateSec::getHiLim(int index, u8 trk, u8 zone) const {
  return zoneFieldAt(index, trk, zone, &tCTabPrm::HiLim, u8{127});
}

s8 CFabricateSec::getConvAdjust(int index, u8 trk, u8 zone) const {
  return zoneFieldAt(index, trk, zone, &tCTabPrm::convAdjust, s8{0});
}

bool CFabricateSec::getHasCrashNote(int index, u8 trk) const {
  const CTrkInfo* t = trackAt(index, trk);
  return t != nullptr && t->agregate.hasCrashNote != 0;
}

bool CFabricateSec::hasLowerNoteAsAdaptChordProcess(int index, u8 trk) const {
  const CTrkInfo* t = trackAt(index, trk);
  return t != nullptr && t->agregate.hasLowerNote;
}

void CFabricateSec::getPro(int index, int trk, u8& msb, u8& lsb, u8& program) const {
  // The outputs are filled before the lookup so that a missing section also yields 255.
  // getSectionPro differs here: it leaves them untouched when the section is missing.
  msb = lsb = program = 255;
  if (const CTrkInfo* t = trackAt(index, trk)) t->mixChMngr.getPro(msb, lsb, program);
}

int CFabricateSec::getCorrespondMainSectionIndex(int index) const {
  const CSecInfo* s = at(index);
  if (s == nullptr) return -1;
  for (size_t k = 0; k < std::size(kFillSecNo); ++k) {
    // Matches by name, then looks for the paired Main. A section named sectionName[5] is found at
    // k = 1 and yields the index of section 1. If that Main is absent the result is -1, the same
    // as for a section that is no fill. The index goes stale once sections before it are removed.
    if (s->name == sectionName[kFillSecNo[k]]) return getSectionIndex(kMainSecNo[k]);
  }
  return -1;
}

// --- Equality with a track's values ---

bool CFabricateSec::isSameCtab(int index, u8 trk, tAsgnInfo asgn) const {
  const tAsgnInfo* own = getAsgn(index, trk);
  // A missing track is ruled out before its zones are dereferenced, and so counts as different.
  return own != nullptr && sameZones(*own, asgn, [](const tCTabPrm& a, const tCTabPrm& b) {
           return a.ctab == b.ctab;
         });
}

bool CFabricateSec::isSameConv(int index, u8 trk, tAsgnInfo asgn) const {
  const tAsgnInfo* own = getAsgn(index, trk);
  return own != nullptr && sameZones(*own, asgn, [](const tCTabPrm& a, const tCTabPrm& b) {
           return a.conv == b.conv;
         });
}

bool CFabricateSec::isSameLimit(int index, u8 trk, tAsgnInfo asgn) const {
  const tAsgnInfo* own = getAsgn(index, trk);
  return own != nullptr && sameZones(*own, asgn, [](const tCTabPrm& a, const tCTabPrm& b) {
           // Key and note limits are judged together, so one differing value in one zone is enough
           // for false.
           return a.HiKey == b.HiKey && a.LoLim == b.LoLim && a.HiLim == b.HiLim;
         });
}

bool CFabricateSec::isSameConvAdjust(int index, u8 trk, tAsgnInfo asgn) const {
  const tAsgnInfo* own = getAsgn(index, trk);
  return own != nullptr && sameZones(*own, asgn, [](const tCTabPrm& a, const tCTabPrm& b) {
           return a.convAdjust == b.convAdjust;
         });
}

bool CFabricateSec::isSameQntData(int index, u8 trk, tQntData qnt) const {
  const tAsgnInfo* own = getAsgn(index, trk);
  return own != nullptr && own->qnt.qntEnable == qnt.qntEnable && own->qnt.qntLen == qnt.qntLen &&
         own->qnt.qntSlitRatio == qnt.qntSlitRatio && own->qnt.qntOffsetRatio == qnt.qntOffsetRatio;
}

// --- Queries by section number ---

const CSecInfo* CFabricateSec::getSectionByNo(MAX_SECTION_T number) const {
  return byNo(number);
}

int CFabricateSec::getSectionIndex(MAX_SECTION_T number) const {
  // The name table sets the valid range, and this check keeps a bad number from reading outside
  // it.
  if (number < 0 || static_cast<size_t>(number) >= sectionName.size()) return -1;
  const std::string& wanted = sectionName[static_cast<size_t>(number)];
  for (size_t i = 0; i < sections.size(); ++i) {
    // The number is not stored in the list but found by exact name on each call. Renaming a
    // section therefore changes which number reaches it.
    if (sections[i].name == wanted) return static_cast<int>(i);
  }
  return -1;
}

const CTrkInfo* CFabricateSec::getTrkByNo(MAX_SECTION_T number, int trk) const {
  return trackOf(byNo(number), trk);
}

int CFabricateSec::getTS(MAX_SECTION_T number, tTS& ts) const {
  const CSecInfo* s = byNo(number);
  if (s == nullptr) return 1;
  ts.numerator = s->tsN;
  ts.denominator = s->tsD;
  return 0;
}

u8 CFabricateSec::getCtab(MAX_SECTION_T number, u8 trk, u8 zone) const {
  const CTrkInfo* t = getTrkByNo(number, trk);
  const tCTabPrm* z = t == nullptr ? nullptr : zoneOf(t->asgn, zone);
  // A missing section, track or zone all give 13, which a caller cannot tell from a stored 13.
  // getConv uses 0 in the same way.
  return z == nullptr ? 13 : z->ctab;
}

u8 CFabricateSec::getConv(MAX_SECTION_T number, u8 trk, u8 zone) const {
  const CTrkInfo* t = getTrkByNo(number, trk);
  const tCTabPrm* z = t == nullptr ? nullptr : zoneOf(t->asgn, zone);
  return z == nullptr ? 0 : z->conv;
}

u8 CFabricateSec::getSecKeySig(MAX_SECTION_T number) const {
  const CSecInfo* s = byNo(number);
  if (s == nullptr) return CSecInfo::kNoKeySig;
  // The mode picks one of three keys stored side by side. The other two stay in the section, so a
  // change of mode alone brings them back into force.
  switch (s->keySigMode) {
    case CSecInfo::kKeySigSmf:
      return s->keySigSmf;
    case CSecInfo::kKeySigEst:
      return s->keySigEst;
    case CSecInfo::kKeySigMan:
      return s->keySigMan;
    default:
      return CSecInfo::kNoKeySig;
  }
}

// --- Other lookups ---

const CSecInfo* CFabricateSec::getCorrespondMainSection(const CSecInfo& fill) const {
  for (size_t k = 0; k < std::size(kFillSecNo); ++k) {
    // Only the name of the given section is used, so it need not be in this list. The Main,
    // however, is looked up in this list.
    if (fill.name == sectionName[kFillSecNo[k]]) return byNo(kMainSecNo[k]);
  }
  return nullptr;
}

Result CFabricateSec::searchSection(const std::string& name, int& index) const {
  // Set first so that a name without a match leaves -1. The result is kOk either way, so callers
  // must test index to learn whether something was found.
  index = -1;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].name == name) {
      index = static_cast<int>(i);
      break;
    }
  }
  return kOk;
}

const CSecInfo* CFabricateSec::backSection() const {
  // back() on an empty vector is undefined, hence the test before it.
  return sections.empty() ? nullptr : &sections.back();
}

// --- Setters by section index ---

void CFabricateSec::setTimeS(int index, u64 tick) {
  if (CSecInfo* s = at(index)) s->timeS = tick;
}

void CFabricateSec::setTimeE(int index, u64 tick) {
  if (CSecInfo* s = at(index)) s->timeE = tick;
}

void CFabricateSec::setName(int index, const std::string& name) {
  // Changing the name also changes the number that finds this section. If an earlier record has
  // the new name, lookups by number keep returning that one.
  if (CSecInfo* s = at(index)) s->name = name;
}

void CFabricateSec::setSection(int index, const CSecInfo& section) {
  if (CSecInfo* s = at(index)) *s = section;
}

void CFabricateSec::setStylePart(int index, u8 trk, u8 part) {
  if (CTrkInfo* t = trackAt(index, trk)) t->asgn.part = part;
}

void CFabricateSec::setAsgn(int index, u8 trk, const tAsgnInfo& asgn) {
  // Replaces the whole assignment, including part, attribute, split, zones and quantize data.
  // setStylePart changes the part alone.
  if (CTrkInfo* t = trackAt(index, trk)) t->asgn = asgn;
}

void CFabricateSec::pushTrk(int index, CTrkInfo trk) {
  // The new track takes the next free track index, which is the old size: after 3 tracks it
  // becomes track 3. With a bad index it is dropped.
  if (CSecInfo* s = at(index)) s->trkInfo.push_back(std::move(trk));
}

// --- Setters by section number ---

void CFabricateSec::setSectionByNo(MAX_SECTION_T number, const CSecInfo& section) {
  // The name is overwritten too. If the given section has another name, this number no longer
  // finds the record afterwards.
  if (CSecInfo* s = byNo(number)) *s = section;
}

void CFabricateSec::setSecKeySig(MAX_SECTION_T number, u8 keyIndex) {
  CSecInfo* s = byNo(number);
  if (s == nullptr) return;
  // Mode and value must change together: with the mode left as it was, getSecKeySig could go on
  // returning another key. After a call with 5 it returns 5.
  s->keySigMode = CSecInfo::kKeySigMan;
  s->keySigMan = keyIndex;
}

void CFabricateSec::setCtab(MAX_SECTION_T number, u8 trk, u8 zone, u8 value) {
  CTrkInfo* t = trackOf(byNo(number), trk);
  tCTabPrm* z = t == nullptr ? nullptr : zoneOf(t->asgn, zone);
  if (z != nullptr) z->ctab = value;
}

void CFabricateSec::setConv(MAX_SECTION_T number, u8 trk, u8 zone, u8 value) {
  CTrkInfo* t = trackOf(byNo(number), trk);
  tCTabPrm* z = t == nullptr ? nullptr : zoneOf(t->asgn, zone);
  if (z != nullptr) z->conv = value;
}

int CFabricateSec::updateTsForSec(const tTS& ts, MAX_SECTION_T number) {
  CSecInfo* s = byNo(number);
  if (s == nullptr) return 1;
  s->tsN = ts.numerator;
  s->tsD = ts.denominator;
  return 0;
}

// --- List operations ---

void CFabricateSec::pushSection(CSecInfo section) {
  // Growing the vector may move all records, so pointers from earlier lookups must not be used
  // after this call.
  sections.push_back(std::move(section));
}

void CFabricateSec::copySection(const std::vector<CSecInfo>& source) {
  sections = source;
}

void CFabricateSec::clearSectionByNo(MAX_SECTION_T number) {
  const int index = getSectionIndex(number);
  // Removes one record. Later sections move down by one index, and a second record of the same
  // name, until now hidden, becomes the one the number finds.
  if (index >= 0) sections.erase(sections.begin() + index);
}

void CFabricateSec::clearSectionByName(const std::string& name) {
  // Compares the name directly, so it also reaches sections whose name is not in sectionName, the
  // empty name included.
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&name](const CSecInfo& s) { return s.name == name; });
  if (found != sections.end()) sections.erase(found);
}

void CFabricateSec::swapSectionByNo(MAX_SECTION_T a, MAX_SECTION_T b) {
  // Both positions are looked up before a name changes; afterwards the numbers would lead to the
  // other records.
  const int indexA = getSectionIndex(a);
  const int indexB = getSectionIndex(b);
  if (indexB < 0) return;
  CSecInfo& sectionB = sections[static_cast<size_t>(indexB)];
  if (indexA >= 0) {
    std::swap(sections[static_cast<size_t>(indexA)].name, sectionB.name);
  } else if (a >= 0 && static_cast<size_t>(a) < sectionName.size()) {
    // With no section numbered a, the section of b simply takes over that name. The range test
    // keeps a bad number from reading outside the name table.
    sectionB.name = sectionName[static_cast<size_t>(a)];
  }
}

void CFabricateSec::clearStylePart() {
  for (CSecInfo& s : sections) s.clearStylePart();
}

void CFabricateSec::updateTsForSecAll(const tTS& ts) {
  for (CSecInfo& s : sections) {
    s.tsN = ts.numerator;
    s.tsD = ts.denominator;
  }
}

bool CFabricateSec::hasMultipleSectionTS(const tTS& ts) const {
  return std::any_of(sections.begin(), sections.end(), [&ts](const CSecInfo& s) {
    // Numerator and denominator are compared as they stand, so 2/2 differs from 4/4. One differing
    // section is enough for true, and an empty list gives false.
    return s.tsN != ts.numerator || s.tsD != ts.denominator;
  });
}

void CFabricateSec::collectChord(int index, std::vector<tChord>& out) const {
  out.clear();
  const CSecInfo* s = at(index);
  if (s == nullptr) return;
  // The loop variable is a copy, so the stored chords keep their times relative to the section.
  // With timeS 1920, a chord at 480 comes out at 2400.
  for (tChord chord : s->chords) {
    chord.time += s->timeS;
    out.push_back(chord);
  }
  // Stable, so chords at one tick keep their order from the section.
  std::stable_sort(out.begin(), out.end(),
                   [](const tChord& x, const tChord& y) { return x.time < y.time; });
}

// --- Project XML ---

Result CFabricateSec::convToXml(Lines& lines, size_t indent) const {
  // The value equals XmlStep::kSection, so write and read failures nest under the same step.
  enum Step : unsigned { kSection = 1 };
  constexpr size_t kNesting = 2;
  const std::string blanks(indent, ' ');
  lines.push_back(blanks + infoCommonDecorator::formatXmlLine("<%s>\n", "fabSec"));
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t before = lines.size();
    const Result r = sections[i].convToXml(static_cast<int>(i), lines, indent + kNesting);
    if (r) {
      // Cuts off what the failing section already wrote. The opening tag and the earlier sections
      // remain without a closing tag, so the lines are not a complete element after a failure.
      lines.resize(before);
      return failStep(kSection, r);
    }
  }
  lines.push_back(blanks + infoCommonDecorator::formatXmlLine("</%s>\n", "fabSec"));
  return kOk;
}

tXmlReadCost CFabricateSec::xmlReadCost() const {
  // Mirrors what parseXml draws: growing an empty list to n places costs n records in total,
  // whether in one step or several. 256 sections are within bounds because their last number is
  // 255; one more would be refused on reading.
  tXmlReadCost cost{.draws = sections.size() * sizeof(CSecInfo),
                    .withinBounds = sections.size() <= static_cast<size_t>(kMaxSectionsOnRead)};
  for (const CSecInfo& section : sections) cost += section.xmlReadCost();
  return cost;
}

Result CFabricateSec::parseXml(const std::vector<tXmlElement>& elements) {
  for (const tXmlElement& element : elements) {
    if (element.name != "secInfo") continue;
    // Each section is read into a separate record, so a failure leaves the place it was meant for
    // untouched. Sections stored before the failure stay in the list.
    CSecInfo fresh;
    int number = -1;
    const Result r = fresh.parseXml(element, number);
    // number starts at -1, so an element that sets no number fails here as well.
    if (r || number < 0 || number >= kMaxSectionsOnRead) return failStep(XmlStep::kSection, r);
    if (static_cast<size_t>(number) >= sections.size()) {
      // The budget is charged for the growth alone, and before the memory is taken. With 2
      // sections present and number 5, that is 5 + 1 - 2 = 4 records. Skipped places are filled
      // with default sections.
      if (!ReadBudget::drawItems(number + 1 - sections.size(), sizeof(CSecInfo))) {
        return failStep(XmlStep::kSection);
      }
      sections.resize(number + 1);
    }
    // A number that appears twice overwrites the earlier record, so the last one stays.
    sections[static_cast<size_t>(number)] = std::move(fresh);
  }
  return kOk;
}
