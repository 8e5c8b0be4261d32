#pragma once

// Analysis results and user choices for one song channel (the index is the channel).
// A plain value on purpose: every section copies all sixteen, so a shared or
// pointed-to member here would let one section's edit leak into another.

#include <string>
#include <utility>
#include <vector>

#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/mixerChMngr.h"
#include "core/project/tAggregateInfo.h"
#include "core/project/tAsgnInfo.h"
#include "core/project/tXmlReadCost.h"

class polyTracker;
struct tMasterInfo;
struct tXmlElement;

class CTrkInfo {
 public:
  // Role of the channel, roleName row.
  static constexpr u8 kRoleNone = 3;

  CTrkInfo();
  CTrkInfo(const CTrkInfo& other) = default;
  // Member-wise deep copy; a record assigned to itself keeps its data.
  CTrkInfo& operator=(const CTrkInfo& other) = default;
  CTrkInfo(CTrkInfo&&) noexcept = default;
  CTrkInfo& operator=(CTrkInfo&&) noexcept = default;
  virtual ~CTrkInfo() = default;

  // Back to the born state: every field at its initial value, lists empty,
  // distribution empty, mixer values unset.
  void init();
  // Before an undo snapshot is read back: not enabled, no melody, mixer reset.
  Result resetForUndoParseXml(bool flag);
  // Takes over only the other record's mixer values.
  void updateMixMngr(const CTrkInfo& other);
  // Takes over the song statistics a project file leaves out (the overlap and melodic-step
  // counts the melody estimate reads) from the other record of the same song.
  void takeUnsavedStatistics(const CTrkInfo& other);

  // --- Accessors ---
  u8 getRole() const { return role; }
  u8 getAtri() const { return asgn.atri; }
  void setAtri(u8 atri) { asgn.atri = atri; }
  bool isEnable() const { return enable; }
  void setEnable(bool on) { enable = on; }
  bool isMelodyPart() const { return melo; }
  void setMelodyPart(bool on) { melo = on; }
  void getPro(tProNo& out) const { out = asgn.pro; }
  tQntData getQntData() const { return asgn.qnt; }
  void setQntData(tQntData setting) { asgn.qnt = setting; }
  bool getExistNote() const { return agregate.existNote != 0; }

  // --- Classification ---
  bool isAssignedRhythmPart() const;
  bool isAssignedAcmpPart() const;
  bool isDrumKit() const;
  bool isDrum() const;
  bool isDrumOrSfx() const;
  bool isAtriDrum() const;
  bool isBoneChAtri() const;
  bool isAtriDisable() const;
  bool hasNonZeroVolume() const;
  // The split point, and the top of the main zone (95 below a "vasta" high zone).
  void getSplSph(u8& split, u8& sph) const;

  // --- Note counts per bar (0-based bars; outside the list the defaults) ---
  int getCountNoteBarSize() const { return static_cast<int>(agregate.countNote.size()); }
  bool hasNoteInBar(int bar) const;
  s64 getCountNoteBarNoteNum(int bar) const;
  void getCountNoteKey(int bar, u64* words) const;
  u8 getDistributeArea(int bar) const;
  bool existDistributeInFirstHalf(int bar) const;
  bool existDistributeInSecondHalf(int bar) const;
  int getCountNoteRhythmSize(int bar) const;
  u16 getCountNoteRhythm(int bar, int cell) const;
  bool existNotFirstRhyhm(int bar) const;
  // 4 for a bar without cells; else bit 0 when cell 0 is empty and bit 1 when a
  // later cell holds notes, so 0 means notes start only in the first cell.
  u8 existOnlyFirstRhyhm(int bar) const;
  bool hasNoteOnInMultiRhyhmPosition(int bar) const;
  // Sets the half-bar bits of each bar's count from the distribution.
  Result updateDurationArea();
  // Removes every DBC entry equal to one of the list; returns the entries left.
  int updateDbcInfo(const std::vector<std::pair<u8, int>>& removals);

  // --- Note-alliance labels ---
  int getLabelInfoSize() const { return static_cast<int>(labelInfo.size()); }
  u64 getLabelInfoLabel(int i) const;
  u8 getLabelInfoAtrb(int i) const;

  // --- Distribution (forwarded to distribute) ---
  bool isNoteOnInDistribute(int bar, int slot, int note) const;
  bool isInDuraionInDistribute(int bar, int slot, int note) const;
  bool isInDuraionNoOnInDistribute(int bar, int slot, int note) const;
  bool isOnlyOneNoteOnInBar(int bar) const;
  bool isOnlyOneDuraionInBar(int bar) const;
  bool isNoteOnInBar(int bar) const;
  int getNoteOnCountInBar(int bar) const;
  int getNoteOnCountInBar(int note, int bar) const;
  int getNoteOnCountInBar1stHalf(int bar, int slotCount) const;
  int getNoteOnCountInBar2ndHalf(int bar, int firstSlot) const;
  u8 getDistKind(int bar, int slot, int note) const;
  int getDistributeBarSize() const;
  int getDistributeRhythmSize(int bar) const;
  Result updateDurationInfoOnDistribute(u64 slotLength, const std::vector<u64>& barLine,
                                        s64& count);
  Result replaceDbcDistribute(const u8* notes, int noteCount,
                              const std::vector<std::pair<u8, int>>& unused);
  Result checkContinuousCymbal(const u8* notes, int noteCount, const std::vector<int>& divisions,
                               std::vector<std::pair<u8, int>>& runs) const;
  Result researchNoteDistribute(u64 unused, u64 tick, const tMasterInfo& master, bool noteOn,
                                u8 note, const polyTracker& tracker, u64 slotLength);
  Result copyDistribute(u64 firstBar, u64 lastBar, CTrkInfo& destination) const;

  // --- Project XML ("trkInfo") ---
  // Failure steps of the readers, one set per element; a step that reads a child
  // element carries its code nested.
  struct XmlStep {
    enum : unsigned { kNoNumber = 1, kAgregate = 2, kMixer = 3, kDistribute = 4 };
  };
  struct AgregateStep {
    enum : unsigned { kCountNote = 1, kDbc = 2 };
  };
  // Out of range: a bar or cell number that no song reaches.
  struct CountNoteStep {
    enum : unsigned {
      kNoBar = 1,
      kBarOutOfRange = 2,
      kNoteNumbers = 3,
      kNoCell = 4,
      kCellOutOfRange = 5,
      kNotCountNote = 6,
    };
  };
  struct DbcStep {
    enum : unsigned { kNoText = 1, kUnreadable = 2, kOutOfRange = 3 };
  };
  // indent: blanks in front of every line, those of the elements that hold the
  // record; its distribution map goes straight into lines at its depth.
  Result convToXml(int number, std::vector<std::string>& lines, size_t indent = 0) const;
  // The parts of the record, each element's lines at indent.
  Result convToXmlAsgn(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlAsgnPrm(const std::string& name, const tCTabPrm& prm,
                          std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlAsgnQnt(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlAgregate(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlAgregateCountNote(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlAgregateDbc(std::vector<std::string>& lines, size_t indent = 0) const;
  // Fills a newly constructed record; number receives the element's "no" (-1 first).
  Result parseXml(const tXmlElement& element, int& number);
  // What parseXml takes to read, into a new record, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const;
  Result parseXmlAsgn(const tXmlElement& element);
  Result parseXmlAsgnPrm(const tXmlElement& element, tCTabPrm& prm);
  Result parseXmlAsgnQnt(const tXmlElement& element);
  Result parseXmlAgregate(const tXmlElement& element);
  Result parseXmlAgregateCountNote(const tXmlElement& element);
  Result parseXmlAgregateDbc(const tXmlElement& element);

  u8 role = kRoleNone;
  tAsgnInfo asgn;
  tAggregateInfo agregate;
  bool enable = true;
  bool melo = false;
  CDistributeInfo distribute;
  std::vector<CNoteAlncLabel> labelInfo;
  mixerChMngr mixChMngr;

 private:
  const tCountNote* countNoteOfBar(int bar) const;
  Result parseXmlAgregateCountNoteWithin(const tXmlElement& element, u64& cellBudget);
};
