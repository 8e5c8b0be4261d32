#pragma once

#include "core/model/result.h"
#include "core/model/types.h"

// One note-transposition record of a style track: the contents of a "Cntt" chunk.
// The Ntt byte holds the Ntt value in bits 0-6 and the on-bass flag in bit 7.
class CCnttData {
 public:
  CCnttData() = default;
  virtual ~CCnttData() = default;
  CCnttData(const CCnttData&) = default;
  CCnttData& operator=(const CCnttData&) = default;
  CCnttData(CCnttData&&) noexcept = default;
  CCnttData& operator=(CCnttData&&) noexcept = default;

  Result initialize();

  Result setTrkNo(u8 value);
  Result getTrkNo(u8& value) const;
  Result setNttOnBass(u8 value);
  Result getNttOnBass(u8& value) const;
  Result setNtt(u8 value);
  Result getNtt(u8& value) const;
  Result setOnBass(u8 value);
  Result getOnBass(u8& value) const;

  // The default Ntt byte of a style track; code 2 for a track above 15.
  Result setDefault(u8 track);

  bool operator==(const CCnttData& other) const = default;

 private:
  u8 trkNo_ = 0;
  u8 nttOnBass_ = 0;
};
