#pragma once

#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"

// The primitives of the song and style byte formats: known chunk IDs and their
// one-byte codes, big-endian chunk lengths, little-endian wave-chunk values and
// variable-length numbers. Readers work on (data, len) with a position they
// advance; on failure the position stays where the failed check found it.
// Writers append to a byte vector.
class CChunkBase {
 public:
  // Chunk codes of the ID table; 3 is unused.
  static constexpr u8 kChunkMThd = 1;
  static constexpr u8 kChunkMTrk = 2;
  static constexpr u8 kChunkCASM = 4;
  static constexpr u8 kChunkCSEG = 5;
  static constexpr u8 kChunkSdec = 6;
  static constexpr u8 kChunkCtab = 7;
  static constexpr u8 kChunkCntt = 8;
  static constexpr u8 kChunkCtb2 = 18;
  static constexpr u8 kChunkUnknown = 255;

  static constexpr int kChunkCheckEntries = 40;
  // Four ID bytes exactly as in a file, then the chunk code.
  static const u8 s_btChunkCheck[kChunkCheckEntries][5];

  CChunkBase() = default;
  virtual ~CChunkBase() = default;

  // True when at least n bytes remain at pos. Never computes pos + n, so a length
  // read from a file cannot wrap; a pos past len leaves nothing.
  static bool hasBytes(u64 len, u64 pos, u64 n) { return pos <= len && n <= len - pos; }

  // True when p holds at least 4 bytes naming a table entry whose code is `code`.
  bool isChunkType(const u8* p, u64 len, u8 code) const;
  // code = 255 first. Codes: 1 data null; 2 fewer than 4 bytes left; 3 no entry
  // (pos unchanged). On a match pos advances by 4.
  Result getChunkType(const u8* data, u64 len, u64& pos, u8& code) const;
  // As getChunkType, but an unknown ID gives 0 with code 255 and pos advanced by 4.
  Result getChunkType2(const u8* data, u64 len, u64& pos, u8& code) const;
  // Writes the 4 ID bytes of a table code to out and sets *n to 4 (*n is the
  // room in out on entry); a code not in the table (except 255) writes nothing
  // and gives 0. Codes: 1 code 255; 2 out or n null; 3 *n below 4.
  Result getChunkTypeString(u8 code, u8* out, u64* n) const;
  // Writes the chunk's four-letter tag; fails with 1 for the "none" code 255, 2 for an unknown one.
  Result setChunkType(std::vector<u8>& out, u8 code) const;

  // Big-endian 32-bit length. Codes: 1 data null; 2 fewer than 4 bytes left.
  Result getChunkLength(const u8* data, u64 len, u64& pos, u64& value) const;
  // Appends the low 32 bits of value big-endian.
  Result setChunkLength(std::vector<u8>& out, u64 value) const;
  // Patches a length field already written (big-endian, low 32 bits kept); fails with
  // 1 for a null buffer and 2 when the field would run past the buffer's end.
  Result setChunkLength(u8* buf, u64 len, u64 index, u64 value) const;

  // Little-endian values of RIFF-style wave chunks. Codes: 1 data null; 2 too
  // few bytes left.
  Result getWaveChunkLength(const u8* data, u64 len, u64& pos, u64& value) const;
  Result getWaveChunkData(const u8* data, u64 len, u64& pos, u64& value) const;
  Result getWaveChunkData(const u8* data, u64 len, u64& pos, u16& value) const;

  // Variable-length numbers of at most four bytes (up to 0x0FFFFFFF), as the
  // format allows; a longer one would let a crafted delta wrap the track clock.
  // Codes: 1 data null; 2 the data ends before a byte with bit 7 clear; 3 a
  // fifth byte would be needed. The writers refuse a larger value with code 1
  // and write nothing, so no stored file holds what the readers refuse.
  static constexpr u64 kMaxVarLenBytes = 4;
  static constexpr u64 kMaxVarLenValue = 0x0FFFFFFF;
  Result getDeltaTime(const u8* data, u64 len, u64& pos, u64& value) const;
  Result getLength(const u8* data, u64 len, u64& pos, u64& value) const;
  Result setDeltaTime(std::vector<u8>& out, u64 value) const;
  Result setLength(std::vector<u8>& out, u64 value) const;

 private:
  // The table row of an ID or of a code, or -1.
  static int findId(const u8* id);
  static int findCode(u8 code);
};
