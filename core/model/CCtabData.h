#pragma once

#include "core/model/result.h"
#include "core/model/types.h"

// A chord-table record of one style track, as its chunk holds it.
// Multi-byte fields stay raw file bytes so that load and store round-trip exactly:
// convert when a field is read or set, never when the chunk is read.
class CCtabData {
 public:
  static constexpr u64 kChunkIdSize = 4;
  static constexpr u64 kInstNameSize = 8;
  static constexpr u64 kTrkSwByRootSize = 2;
  static constexpr u64 kTrkSwByChordTypeSize = 5;
  static constexpr u64 kNgenLengthSize = 2;
  static constexpr u8 kZoneCount = 3;  // 0 low, 1 main, 2 high
  static constexpr u8 kMainZone = 1;
  static constexpr u8 kNgenPairMax = 4;

  // The one step an accessor fails at: a null or empty buffer, or a zone or pair
  // index past its table.
  struct AccessStep {
    enum : unsigned { kNoBuffer = 1, kOutOfRange = 1 };
  };

  CCtabData();
  virtual ~CCtabData() = default;
  CCtabData(const CCtabData&) = default;
  CCtabData& operator=(const CCtabData&) = default;
  CCtabData(CCtabData&&) noexcept = default;
  CCtabData& operator=(CCtabData&&) noexcept = default;

  Result initialize();

  Result setChunkId(const u8* src, u64 len);
  Result getChunkId(u8* dst, u64& len) const;
  Result setInstName(const u8* src, u64 len);
  Result getInstName(u8* dst, u64& len) const;

  Result setTrkNo(u8 value);
  Result getTrkNo(u8& value) const;
  Result setPart(u8 value);
  Result getPart(u8& value) const;
  Result setPartEdit(u8 value);
  Result getPartEdit(u8& value) const;

  Result setTrkSwByRoot(const u8* src, u64 len);
  Result getTrkSwByRoot(u8* dst, u64& len) const;
  Result setTrkSwByChordType(const u8* src, u64 len);
  Result getTrkSwByChordType(u8* dst, u64& len) const;

  Result setSourceChordRoot(u8 value);
  Result getSourceChordRoot(u8& value) const;
  Result setSourceChordType(u8 value);
  Result getSourceChordType(u8& value) const;
  Result setLowerSplitPoint(u8 value);
  Result getLowerSplitPoint(u8& value) const;
  Result setUpperSplitPoint(u8 value);
  Result getUpperSplitPoint(u8& value) const;

  // Per-zone bytes; kOutOfRange for a zone above 2.
  Result setNtr(u8 zone, u8 value);
  Result getNtr(u8 zone, u8& value) const;
  Result setNttOnBass(u8 zone, u8 value);
  Result getNttOnBass(u8 zone, u8& value) const;
  Result setNtt(u8 zone, u8 value);
  Result getNtt(u8 zone, u8& value) const;
  Result setOnBass(u8 zone, u8 value);
  Result getOnBass(u8 zone, u8& value) const;
  Result setHighestKey(u8 zone, u8 value);
  Result getHighestKey(u8 zone, u8& value) const;
  Result setLowLimit(u8 zone, u8 value);
  Result getLowLimit(u8 zone, u8& value) const;
  Result setHighLimit(u8 zone, u8 value);
  Result getHighLimit(u8 zone, u8& value) const;
  Result setRtr(u8 zone, u8 value);
  Result getRtr(u8 zone, u8& value) const;

  Result setAppendRoot(u8 value);
  Result getAppendRoot(u8& value) const;

  Result setNgenCC(u8 value);
  Result getNgenCC(u8& value) const;
  Result setNgenCCLength(const u8* src, u64 len);
  Result getNgenCCLength(u8* dst, u64& len) const;
  Result setNgenCCNote(u8 value);
  Result getNgenCCNote(u8& value) const;
  Result setNgenCCVelo(u8 value);
  Result getNgenCCVelo(u8& value) const;

  Result setNgen(u8 value);
  Result getNgen(u8& value) const;
  Result setNgenLength(const u8* src, u64 len);
  Result getNgenLength(u8* dst, u64& len) const;
  // Storing pair `index` raises the pair count to index + 1; kOutOfRange for an
  // index above 3.
  Result setNgenNote(u8 index, u8 value);
  Result getNgenNote(u8 index, u8& value) const;
  Result setNgenVelo(u8 index, u8 value);
  Result getNgenVelo(u8 index, u8& value) const;
  // How many generator pairs are active; the writer stores only these, so keep it in step.
  s8 getNgenPairCount() const { return ngenPairCount_; }

  // Fill every field from the default table of a main-zone chord-table item:
  // QLF2.0 styles, auditions of QLF1.0 styles and exports of QLF1.0 styles.
  Result setDefault(u8 item);
  Result setDefault4V1_0Audition(u8 item);
  Result setDefault4V1_0Export(u8 item);
  Result setDefaultLoZone(u8 item, u8 split);
  Result setDefaultHiZone(u8 item, u8 split);
  // An outer zone that covers no keys carries the main zone's on-bass flag.
  Result unifyOnB();

  bool operator==(const CCtabData& other) const;

 private:
  struct Zone {
    u8 ntr = 0;
    u8 nttOnBass = 0;
    u8 highestKey = 0;
    u8 lowLimit = 0;
    u8 highLimit = 0;
    u8 rtr = 0;
    bool operator==(const Zone&) const = default;
  };
  enum class DefaultTable { kQlf2, kQlf1Audition, kQlf1Export };

  void fillDefault(DefaultTable table, u8 item);
  void clearAll();

  u8 chunkId_[kChunkIdSize];
  u8 trkNo_;
  u8 instName_[kInstNameSize];
  u8 part_;
  u8 partEdit_;
  u8 trkSwByRoot_[kTrkSwByRootSize];
  u8 trkSwByChordType_[kTrkSwByChordTypeSize];
  u8 sourceChordRoot_;
  u8 sourceChordType_;
  u8 lowerSplitPoint_;
  u8 upperSplitPoint_;
  Zone zone_[kZoneCount];
  u8 appendRoot_;
  u8 ngenCC_;
  u8 ngenCCLength_[kNgenLengthSize];
  u8 ngenCCNote_;
  u8 ngenCCVelo_;
  u8 ngen_;
  u8 ngenLength_[kNgenLengthSize];
  u8 ngenNote_[kNgenPairMax];
  u8 ngenVelo_[kNgenPairMax];
  s8 ngenPairCount_;
};
