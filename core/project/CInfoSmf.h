#pragma once

// The analysed song: the master record (song length, note-time extremes,
// resolution, bar lines, time and key signatures, chords, tempo, markers) and
// one track record per MIDI channel, index = channel. The conversion engine
// owns one; it is saved as the "smfInfo" element of the project XML.

#include <string>
#include <utility>
#include <vector>

#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CTrkInfo.h"
#include "core/project/tMasterInfo.h"

struct tXmlElement;

class CInfoSmf {
 public:
  // One track record per MIDI channel; a project naming another channel is damaged.
  static constexpr int kMaxTracks = 16;

  CInfoSmf() = default;
  virtual ~CInfoSmf() = default;
  CInfoSmf(const CInfoSmf&) = default;
  CInfoSmf& operator=(const CInfoSmf&) = default;
  CInfoSmf(CInfoSmf&&) noexcept = default;
  CInfoSmf& operator=(CInfoSmf&&) noexcept = default;

  void clear();
  // Before an undo snapshot is read back; the master record is left to the reader.
  Result resetForUndoParseXml();
  // The song's time signatures, or one 4/4 at tick 0 when it has none.
  void getTimeSignatures(std::vector<tTS>& out) const;
  bool isSectionMarkerExist(int variationMode) const;
  bool isPartMarkerExist() const;

  // --- Per-track queries: a track or bar outside the records gives the default ---
  int getDistributeBarSize(int trk) const;
  int getDistributeRhythmSize(int trk, int bar) const;
  u8 getDistKind(int trk, int bar, int cell, int note) const;
  int getCountNoteBarSize(int trk) const;
  int getCountNoteRhythmSize(int trk, int bar) const;
  s64 getCountNoteBarNoteNum(int trk, int bar) const;
  u16 getCountNoteRhythm(int trk, int bar, int cell) const;
  void getCountNoteKey(int trk, int bar, u64* words) const;
  bool existDistributeInFirstHalf(int trk, int bar) const;
  bool existDistributeInSecondHalf(int trk, int bar) const;
  bool isOnlyOneNoteOnInBar(int trk, int bar) const;
  bool isOnlyOneDuraionInBar(int trk, int bar) const;
  bool existNotFirstRhyhm(int trk, int bar) const;
  int getLabelInfoSize(int trk) const;
  u64 getLabelInfoLabel(int trk, int i) const;
  u8 getLabelInfoAtrb(int trk, int i) const;
  bool getExistNote(int trk) const;
  int getNoteOnCountInBar1stHalf(int trk, int bar, int slotCount) const;
  int getNoteOnCountInBar2ndHalf(int trk, int bar, int firstSlot) const;
  int getNoteOnCountInBar(int trk, int note, int bar) const;
  bool isDrum(int trk) const;
  u8 getAtri(int trk) const;
  void setAtri(int trk, u8 atri);
  bool isAtriDisable(int trk) const;
  bool isAtriDrum(int trk) const;
  bool isBoneChAtri(int trk) const;
  bool isDrumKit(int trk) const;
  bool isDrumOrSfx(int trk) const;
  tQntData getQntData(int trk) const;
  void setQntData(int trk, tQntData setting);
  bool isEnable(int trk) const;
  void setEnable(int trk, bool on);
  bool isMelodyPart(int trk) const;
  void setMelodyPart(int trk, bool on);
  void getPro(int trk, tProNo& out) const;
  u8 getRole(int trk) const;

  // --- Whole-song queries over all track records ---
  int getTrkSize() const { return static_cast<int>(trkInfo.size()); }
  int getCountNoteBarSizeAllTrk() const;
  bool existNoteInBar(int bar) const;
  bool existNoteOnInBar(int bar) const;
  bool hasNoteOnInMultiRhyhmPosition(int bar) const;
  int getDrumNoteOnCountInBar(int bar) const;
  int getDrumNoteOnCountInBar1stHalf(int bar, int slotCount) const;
  int getDrumNoteOnCountInBar2ndHalf(int bar, int firstSlot) const;
  bool existOnlyFirstRhyhmInDrumTrk(int bar) const;
  int getLastMultiRhythmPositionBar() const;
  // Appends (note count of the bar over the tracks that cover it, bar) from bar 0
  // up to the first bar no track covers.
  void getNoteNumSumInBarList(std::vector<std::pair<int, int>>& out) const;

  // --- Project XML ("smfInfo") ---
  // indent: blanks in front of every line, those of the elements that hold the
  // record; the track records go straight into lines at their depth.
  Result convToXml(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlMaster(std::vector<std::string>& lines) const;
  Result convToXmlBarLine(std::vector<std::string>& lines) const;
  Result convToXmlTS(std::vector<std::string>& lines) const;
  Result convToXmlChord(std::vector<std::string>& lines) const;
  Result convToXmlKS(std::vector<std::string>& lines) const;
  Result convToXmlTempo(std::vector<std::string>& lines) const;
  Result convToXmlAllMarker(std::vector<std::string>& lines) const;
  // Reads the children of the "smfInfo" element; kTrack also takes a track number
  // outside 0-15. The master fails at the step of its list, and the list readers with
  // kUnreadable for a line their value reader refuses and kPastSongBounds for more bar
  // lines, or a longer marker text, than a song gives (tMasterInfo::kMaxBarLines,
  // kMaxTextBytes).
  struct XmlStep {
    enum : unsigned { kMaster = 1, kTrack = 2 };
  };
  struct MasterStep {
    enum : unsigned { kBarLine = 1, kTS = 2, kChord = 3, kKS = 4, kTempo = 5, kMarker = 6 };
  };
  struct ListStep {
    enum : unsigned { kUnreadable = 1, kPastSongBounds = 2 };
  };
  Result parseXml(const std::vector<tXmlElement>& elements);
  Result parseXmlMaster(const tXmlElement& element);
  Result parseXmlBarLine(const std::string& text);
  Result parseXmlTS(const std::vector<std::string>& lines);
  Result parseXmlChord(const std::vector<std::string>& lines);
  Result parseXmlKS(const std::vector<std::string>& lines);
  Result parseXmlTempo(const std::vector<std::string>& lines);
  Result parseXmlAllMarker(const std::vector<std::string>& lines);
  // What parseXml takes to read, into an empty record, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const;

  tMasterInfo master;
  std::vector<CTrkInfo> trkInfo;

 private:
  const CTrkInfo* track(int trk) const;
  CTrkInfo* track(int trk);
  // The track when the bar lies within its note counts, else nullptr.
  const CTrkInfo* trackWithCountBar(int trk, int bar) const;
};
