#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/model/result.h"

// One chord-table record of the style loaded in the engine: read in place, written under
// the engine wrapper's lock, mirrored in a copy of its own, and re-read by the engine
// after a change. The engine refresh calls take the wrapper's lock themselves, so they
// always come after the record lock is released.
class CCtabTrk {
 public:
  // Parameter codes; 28-36 are named but not handled.
  enum Code {
    TrkName = 1,
    PartEdit,
    SourceRoot,
    SourceType,
    TrkSwByRoot,
    TrkSwByType,
    LowerSplit,
    UpperSplit,
    Ntr,
    Ntt,
    OnBass,
    HighKey,
    LoLimit,
    LoOctaveShiftCut,
    HiLimit,
    HiOctaveShiftCut,
    Rtr,
    AppendRoot,
    Ngen,
    NgenNote,
    NgenVelo,
    NgenLength,
    NgenCC,
    NgenCCNote,
    NgenCCVelo,
    NgenCCLength,
    OutCh,
    NttBass = 37,
    Preset = 38,
  };
  // Steps of the access functions' results, from their argument checks.
  enum AccessStep : unsigned { kNoRecord = 1, kValueCount = 1, kBadArgument = 2, kBadIndex = 3 };
  // Writes go to both sides unless the mode says one only.
  static constexpr s32 kWriteCopyOnly = 2;
  static constexpr s32 kWriteRecordOnly = 3;

  explicit CCtabTrk(u8 level);
  virtual ~CCtabTrk();

  static std::string getParamName(int code);
  static int getParamCode(const std::string& name);

  Result attach(u8* record, bool keep);
  bool hasRecord() const { return record_ != nullptr; }
  const u8* record() const { return record_; }
  const u8* copy() const { return copy_.data(); }
  void setCopy(const u8* bytes);
  u8 level() const { return level_; }
  s32 writeMode() const { return writeMode_; }
  void setWriteMode(s32 mode) { writeMode_ = mode; }

  Result getParam(int code, int index, std::vector<u8>& bytes, std::vector<u16>& words) const;
  Result setParam(int code, int index, const std::vector<u8>& bytes, const std::vector<u16>& words);

  // Typed access: one value of one parameter, the index being the zone, the
  // note-generation entry or the switch; no engine refresh.
  Result getValue(int code, int index, u16* out) const;
  Result setValue(int code, int index, u16 value);
  Result getTrkName(char* name, int* length, bool trim) const;
  Result setTrkName(const char* name, int length);
  bool getTrkSwByRoot(int root) const;
  bool getTrkSwByType(int type) const;
  Result getNtr(int zone, u8* out) const { return getByte(Ntr, zone, out); }
  Result setNtr(int zone, u8 v) { return setValue(Ntr, zone, v); }
  Result getNtt(int zone, u8* out) const { return getByte(Ntt, zone, out); }
  Result setNtt(int zone, u8 v) { return setValue(Ntt, zone, v); }
  Result getOnBass(int zone, u8* out) const { return getByte(OnBass, zone, out); }
  Result setOnBass(int zone, u8 v) { return setValue(OnBass, zone, v); }
  Result getNttBass(int zone, u8* out) const;
  Result setNttBass(int zone, u8 v) { return setValue(NttBass, zone, v); }
  Result getOutCh(u8* out) const { return getByte(OutCh, 0, out); }
  Result getLowerSplit(u8* out) const { return getByte(LowerSplit, 0, out); }
  Result getUpperSplit(u8* out) const { return getByte(UpperSplit, 0, out); }
  Result getSourceTrk(u8* out) const;
  Result setSourceTrk(u8 track);
  Result getPreset(int index, s32* out) const;
  Result setPreset(int index, s32 value);
  bool isPartEdit() const;

  Result getRecord(u8* out) const;
  Result setRecord(const u8* data);
  Result resetBassFlags();
  Result switchOn();
  static Result reapplyChord();
  Result trkOn(u8 first, u8 second);

  // Byte blocks 1-9 of a record, laid end to end in the caller's buffer.
  static int blockSize(int kind);
  Result getBlock(int kind, u8* buffer) const;
  Result setBlock(int kind, const u8* data);
  static Result getDefaultBlock(int kind, int track, u8* buffer);
  static Result getInitialBlock(int kind, int track, u8* buffer);
  static Result getDefaultRecord(int track, u8* out);
  static Result getInitialRecord(int track, u8* out);
  static bool isSameRecord(const u8* a, const u8* b);

  // Format levels: 2 the engine's own, 1 and 0 older forms with one zone.
  Result setLevel(u8 level);
  Result convert(u8 from, u8 to, u8 via);
  Result alignBass();

 private:
  Result getByte(int code, int zone, u8* out) const;
  // The value rules of one code on one side (record or copy).
  void writeSide(u8* side, int code, int index, u16 value) const;
  void recheckNtt(int zone);
  void followNtr(int zone);
  void refreshAfter(int code, int index, u8 oldChannel);
  void fullRefresh();
  void conversionStep(u8 from, u8 to);
  void removeGuitar();
  void nttDownMap();
  void nttUpMap();
  void expand();
  bool writesRecord() const { return writeMode_ != kWriteCopyOnly; }
  bool writesCopy() const { return writeMode_ != kWriteRecordOnly; }

  u8* record_ = nullptr;
  std::array<u8, 65> copy_{};
  u8 level_;
  s32 writeMode_ = 0;
  std::array<s32, 3> presets_{};
};
