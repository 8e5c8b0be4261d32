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

  // Every chunk starts with four ID bytes.
  static constexpr u64 kIdBytes = 4;

  static constexpr int kChunkCheckEntries = 40;
  // Four ID bytes exactly as in a file, then the chunk code.
  static const u8 s_btChunkCheck[kChunkCheckEntries][5];

  // Failure steps of the readers: no data, too few bytes left, and what the bytes
  // of a chunk ID (getChunkType) or of a variable-length number (getDeltaTime) say.
  struct ReadStep {
    enum : unsigned { kNoData = 1, kPastData = 2, kUnknownId = 3, kTooLong = 3 };
  };
  // Failure steps of the ID lookups: the "none" code 255, no room or no output,
  // a code outside the table (setChunkType).
  struct IdStep {
    enum : unsigned { kNoneCode = 1, kNoOutput = 2, kUnknownCode = 2, kOutputTooSmall = 3 };
  };
  // Failure steps of the writers: a value too large for a variable-length number,
  // a null buffer or a field past its end (the length patch).
  struct WriteStep {
    enum : unsigned { kTooLarge = 1, kNoBuffer = 1, kPastBuffer = 2 };
  };

  CChunkBase() = default;
  virtual ~CChunkBase() = default;

  // True when at least n bytes remain at pos. Never computes pos + n, so a length
  // read from a file cannot wrap; a pos past len leaves nothing.
  static bool hasBytes(u64 len, u64 pos, u64 n) { return pos <= len && n <= len - pos; }

  // True when p holds at least 4 bytes naming a table entry whose code is `code`.
  bool isChunkType(const u8* p, u64 len, u8 code) const;
  // code = 255 first; an ID not in the table leaves pos unchanged. On a match pos
  // advances by 4.
  Result getChunkType(const u8* data, u64 len, u64& pos, u8& code) const;
  // As getChunkType, but an unknown ID gives 0 with code 255 and pos advanced by 4.
  Result getChunkType2(const u8* data, u64 len, u64& pos, u8& code) const;
  // Writes the 4 ID bytes of a table code to out and sets *n to 4 (*n is the
  // room in out on entry); a code not in the table (except 255) writes nothing
  // and gives 0.
  Result getChunkTypeString(u8 code, u8* out, u64* n) const;
  // Writes the chunk's four-letter tag.
  Result setChunkType(std::vector<u8>& out, u8 code) const;

  // Big-endian 32-bit length.
  Result getChunkLength(const u8* data, u64 len, u64& pos, u64& value) const;
  // Appends the low 32 bits of value big-endian.
  Result setChunkLength(std::vector<u8>& out, u64 value) const;
  // Patches a length field already written (big-endian, low 32 bits kept).
  Result setChunkLength(u8* buf, u64 len, u64 index, u64 value) const;

  // Little-endian values of RIFF-style wave chunks.
  Result getWaveChunkLength(const u8* data, u64 len, u64& pos, u64& value) const;
  Result getWaveChunkData(const u8* data, u64 len, u64& pos, u64& value) const;
  Result getWaveChunkData(const u8* data, u64 len, u64& pos, u16& value) const;

  // Variable-length numbers of at most four bytes (up to 0x0FFFFFFF), as the
  // format allows; a longer one would let a crafted delta wrap the track clock.
  // kPastData when the data ends before a byte with bit 7 clear, kTooLong when a
  // fifth byte would be needed. The writers refuse a larger value (kTooLarge)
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
