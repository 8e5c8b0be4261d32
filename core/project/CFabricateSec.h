#pragma once

// The sections of the style being built, and the lookups that span them.
// List order is insertion order only; a section number finds the first record of
// that name, so a duplicate name stays hidden. Lookups give defaults instead of
// failing, so callers may index freely; do not add error paths to them.
//
// The assignment queries and fill rules that look across sections are defined
// in CFabricateSecAssign.cpp.

#include <array>
#include <string>
#include <vector>

#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CSecInfo.h"

struct tXmlElement;

// A section number 0-19 (20 and above address no section).
using MAX_SECTION_T = int;

// One channel playing a rhythm part in a Fill In AA-DD and an accompaniment
// part in a Main section.
struct tCrossFillMain {
  u8 ch = 0;
  u8 fillSecNo = 0;  // 4-7
  u8 mainSecNo = 0;  // 0-3
};

// Flags of the assignment condition, taken from the analysis configuration.
struct _tOutOfCOnditionPrm {
  u8 excludePbMoreHalfTone = 0;  // a track bending more than a half tone is out
  // A mono melody track may play everywhere; when clear, only in Intros and Endings.
  u8 allowMonoMelody = 0;
};

class CFabricateSec {
 public:
  // Zone codes of a track's assignment.
  static constexpr u8 kZoneLo = 0;
  static constexpr u8 kZoneMain = 1;
  static constexpr u8 kZoneHi = 2;
  // More places than the twenty sections of a style ever need; a project naming
  // a later one is damaged.
  static constexpr int kMaxSectionsOnRead = 256;

  CFabricateSec() = default;
  CFabricateSec(const CFabricateSec& other) = default;
  CFabricateSec& operator=(const CFabricateSec& other) = default;
  CFabricateSec(CFabricateSec&&) noexcept = default;
  CFabricateSec& operator=(CFabricateSec&&) noexcept = default;
  virtual ~CFabricateSec() = default;

  // --- Queries by section index ---
  int getSectionSize() const { return static_cast<int>(sections.size()); }
  const CSecInfo* getSection(int index) const;
  int getTrkSize(int index) const;
  const CTrkInfo* getTrk(int index, int trk) const;
  int getChordSize(int index) const;
  const tChord* getChord(int index, int chord) const;
  u64 getTimeS(int index) const;
  u64 getTimeE(int index) const;
  std::string getName(int index) const;
  bool emptyName(int index) const;
  // False when the names are equal, true when they differ or the index is bad.
  bool compareName(int index, const std::string& name) const;
  bool isFill(int index) const;
  u8 convSectionNo(int index) const;
  u8 getKeyR(int index) const;
  u8 getKeyMm(int index) const;
  u8 getKeySigMode(int index) const;
  u8 getKeySigSmf(int index) const;
  u8 getKeySigEst(int index) const;
  u8 getKeySigMan(int index) const;
  u8 getTsN(int index) const;
  u8 getTsD(int index) const;
  const tAsgnInfo* getAsgn(int index, u8 trk) const;
  u8 getAtri(int index, u8 trk) const;
  u8 getStylePart(int index, u8 trk) const;
  u8 getSplit(int index, u8 trk) const;
  u8 getHiKey(int index, u8 trk, u8 zone) const;
  u8 getLoLim(int index, u8 trk, u8 zone) const;
  u8 getHiLim(int index, u8 trk, u8 zone) const;
  s8 getConvAdjust(int index, u8 trk, u8 zone) const;
  bool getHasCrashNote(int index, u8 trk) const;
  bool hasLowerNoteAsAdaptChordProcess(int index, u8 trk) const;
  // The voice of the track's mixer state; all three 255 when nothing is addressed.
  void getPro(int index, int trk, u8& msb, u8& lsb, u8& program) const;
  // Index of the Main that the Fill In AA-DD at index belongs to; -1 otherwise.
  int getCorrespondMainSectionIndex(int index) const;

  // --- Equality with a track's values (false when nothing is addressed) ---
  bool isSameCtab(int index, u8 trk, tAsgnInfo asgn) const;
  bool isSameConv(int index, u8 trk, tAsgnInfo asgn) const;
  bool isSameLimit(int index, u8 trk, tAsgnInfo asgn) const;
  bool isSameConvAdjust(int index, u8 trk, tAsgnInfo asgn) const;
  bool isSameQntData(int index, u8 trk, tQntData qnt) const;

  // --- Queries by section number ---
  const CSecInfo* getSectionByNo(MAX_SECTION_T number) const;
  int getSectionIndex(MAX_SECTION_T number) const;
  const CTrkInfo* getTrkByNo(MAX_SECTION_T number, int trk) const;
  // 0 with the section's numerator and denominator in ts (its time untouched);
  // 1 when no section has the number.
  int getTS(MAX_SECTION_T number, tTS& ts) const;
  u8 getCtab(MAX_SECTION_T number, u8 trk, u8 zone) const;
  u8 getConv(MAX_SECTION_T number, u8 trk, u8 zone) const;
  // The key index in force; CSecInfo::kNoKeySig when none.
  u8 getSecKeySig(MAX_SECTION_T number) const;

  // --- Other lookups ---
  // The Main A-D of a Fill In AA-DD; nullptr for other names or an absent Main.
  const CSecInfo* getCorrespondMainSection(const CSecInfo& fill) const;
  // index receives the first section with exactly that name, or -1. Returns 0.
  Result searchSection(const std::string& name, int& index) const;
  const CSecInfo* backSection() const;

  // --- Setters by section index ---
  void setTimeS(int index, u64 tick);
  void setTimeE(int index, u64 tick);
  void setName(int index, const std::string& name);
  void setSection(int index, const CSecInfo& section);
  void setStylePart(int index, u8 trk, u8 part);
  void setAsgn(int index, u8 trk, const tAsgnInfo& asgn);
  void pushTrk(int index, CTrkInfo trk);

  // --- Setters by section number ---
  // The section becomes a copy of the given one, name included.
  void setSectionByNo(MAX_SECTION_T number, const CSecInfo& section);
  // Makes the user's key signature the one in force.
  void setSecKeySig(MAX_SECTION_T number, u8 keyIndex);
  void setCtab(MAX_SECTION_T number, u8 trk, u8 zone, u8 value);
  void setConv(MAX_SECTION_T number, u8 trk, u8 zone, u8 value);
  // 0, or 1 when no section has the number.
  int updateTsForSec(const tTS& ts, MAX_SECTION_T number);

  // --- List operations ---
  void clear() { sections.clear(); }
  void pushSection(CSecInfo section);
  void copySection(const std::vector<CSecInfo>& source);
  void clearSectionByNo(MAX_SECTION_T number);
  void clearSectionByName(const std::string& name);
  // Exchanges which region carries which of the two numbers (only names move).
  void swapSectionByNo(MAX_SECTION_T a, MAX_SECTION_T b);
  void clearStylePart();
  void updateTsForSecAll(const tTS& ts);
  bool hasMultipleSectionTS(const tTS& ts) const;
  // The section's chords in song ticks, sorted by time.
  void collectChord(int index, std::vector<tChord>& out) const;

  // --- Project XML ("fabSec") ---
  // A failing section gives its code nested under kSection; its lines are dropped.
  // indent: blanks in front of every line, those of the elements that hold the
  // style; the sections go straight into lines at their depth.
  Result convToXml(std::vector<std::string>& lines, size_t indent = 0) const;
  // Reads the children of "fabSec" into their places; the list is not emptied
  // first. A failing or misnumbered section gives its code nested under kSection.
  struct XmlStep {
    enum : unsigned { kSection = 1 };
  };
  Result parseXml(const std::vector<tXmlElement>& elements);
  // What parseXml takes to read, into an empty list, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const;

  // --- Assignment queries and fill rules (CFabricateSecAssign.cpp) ---
  // Channel of each style part 8-15 in the first section, by number, assigning it; -1 none.
  void getRelationOfChPart(std::array<int, 8>& relation) const;
  // A number of 20 or more means any section, tried from Main A on.
  u8 getPartFromCh(u8 number, u8 ch) const;
  u8 getChFromPart(u8 number, u8 part) const;
  // True when every named section from the first giving the part to ch on gives it to ch.
  bool isIndivAsgnForPart(u8 ch, u8 part) const;
  void getSectionPro(u8 number, u8 ch, u8& msb, u8& lsb, u8& program) const;
  void getSectionCc(u8 number, u8 ch, u8 controller, u8& value) const;
  u8 getSectionSetupCc(u8 number, u8 ch, u8 controller) const;
  // True when the volume of style part 8 + partIndex takes more than one value.
  bool hasMultiValueOfVolumeForStyle(int partIndex) const;
  // True when the channel must not get a part in the section at the index.
  bool outOfCondition(u8 index, u8 ch, bool enabled, _tOutOfCOnditionPrm prm) const;
  bool hasCrossAssignMainFill() const;
  void getCrossAssignListMainFill(std::vector<tCrossFillMain>& list) const;
  // Clears the Fill's side (true) or the Main's side (false) of every conflict. Returns 0.
  Result resolveCrossAssignMainFill(bool clearFill);
  // Gives each fill the accompaniment and chords of its Main; stops at a fill without one.
  void replaceAcmpForTraFill();

  std::vector<CSecInfo> sections;

 private:
  const CSecInfo* at(int index) const;
  CSecInfo* at(int index);
  const CSecInfo* byNo(MAX_SECTION_T number) const;
  CSecInfo* byNo(MAX_SECTION_T number);
  const CTrkInfo* trackAt(int index, int trk) const;
  CTrkInfo* trackAt(int index, int trk);
  const tCTabPrm* zoneAt(int index, u8 trk, u8 zone) const;
  // A field of the section, or fallback when the index addresses nothing.
  template <typename Value>
  Value fieldAt(int index, Value CSecInfo::*field, Value fallback) const {
    const CSecInfo* s = at(index);
    return s == nullptr ? fallback : s->*field;
  }
  template <typename Value>
  Value zoneFieldAt(int index, u8 trk, u8 zone, Value tCTabPrm::*field, Value fallback) const {
    const tCTabPrm* z = zoneAt(index, trk, zone);
    return z == nullptr ? fallback : z->*field;
  }
};
