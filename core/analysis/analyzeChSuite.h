#pragma once

// Which of the 16 channels sound in each bar and how: every channel gets a
// role (long-running bone or melody channel, occasional grace channel, none)
// and every bar a label naming its channel suite; a single odd bar between two
// stretches may take its neighbour's label as a super label. The constructor
// runs the whole analysis into the two label lists.

#include <array>
#include <utility>
#include <vector>

#include "core/model/types.h"
#include "core/project/tChExistLabel.h"
#include "core/project/tChExistOfLabel.h"

class CBarProperty;
class CInfoSmf;
class CTrkInfo;

class analyzeChSuite {
 public:
  static constexpr int kChannels = 16;
  static constexpr u8 kRoleBone = 0;
  static constexpr u8 kRoleMelody = 1;
  static constexpr u8 kRoleGrace = 2;
  static constexpr u8 kRoleNone = 3;

  // With a grid step of 0 nothing is done and both lists stay untouched.
  analyzeChSuite(const CInfoSmf& song, const CBarProperty& bars, std::vector<tChExistLabel>& labels,
                 std::vector<tChExistOfLabel>& labelsOf, int gridStep);
  virtual ~analyzeChSuite() = default;

  // Copies the roles into the first 16 track records.
  void updateChRole(std::vector<CTrkInfo>& tracks) const;

  // --- Queries on the finished analysis ---
  bool existFirstQuartor(int ch, int bar) const;
  bool existNotFirstQuartor(int ch, int bar) const;
  bool existLastQuartor(int ch, int bar) const;
  // The channel's state in the bar's label; 3 outside the bars or channels.
  u8 getRole(int bar, int ch) const;
  bool existNoteByChExistLabel(int bar) const;
  void setChExistLabelSupper(int bar, u64 superLabel);
  void setChExistLabelBoth(int bar, u64 label, u64 superLabel);
  // Bit 0: some bar of first..last has no sounding melody-part channel; bit 1: some bar has one.
  int checkInstRegion(int first, int last) const;
  // (label, bar count) per super label, or label where there is none; most bars first.
  void makeMostOftenList(std::vector<std::pair<u64, u64>>& list) const;

 private:
  // Flags of one channel in one bar, in the order the analysis numbers them.
  enum Flag {
    kSecondHalf,
    kFirstHalf,
    kNotFirstRhythm,
    kOnFirstQuarter,
    kOnAfterFirstQuarter,
    kOnLastQuarter,
    kFlagCount
  };
  using ExistRecord = std::array<std::array<bool, kChannels>, kFlagCount>;
  struct Run {
    u64 start = 0;
    u64 length = 1;
    bool startedInFirstHalf = false;
    bool trailingNotes = false;
  };

  void makeExistMap();
  ExistRecord existRecordOf(int bar) const;
  void makeSeqMap();
  void evaMinBoneBars();
  void evaOverThreashOfmExistBoneCh();
  void evaChRole();
  void evaChExistLabel();
  void getherSupperLabel();
  void canGetherSupperlabel(int bar, bool& front, bool& back) const;
  void appendChExistSupperLabelFront(int bar, u64 label, u64 ownLabel);
  void appendChExistLabelBack(int bar, u64 label);
  // The bar is a bar of the list whose label has sounding channels.
  bool labelExists(int bar) const;
  int barCount() const { return static_cast<int>(labels_.size()); }
  bool flag(int bar, Flag f, int ch) const;
  // The flag computed afresh from the song, for the queries.
  bool freshFlag(int ch, int bar, Flag f) const;

  const CInfoSmf& song_;
  const CBarProperty& bars_;
  std::vector<tChExistLabel>& labels_;
  std::vector<tChExistOfLabel>& labelsOf_;
  std::vector<ExistRecord> exist_;
  std::array<u8, kChannels> roles_;
  std::array<std::vector<Run>, kChannels> runs_;
  int minBoneBars_ = 0;
  int gridStep_;
};
