#pragma once

#include <vector>

#include "core/model/CCnttData.h"
#include "core/model/CCtabData.h"
#include "core/model/CSection.h"
#include "core/model/CSmf.h"
#include "core/model/result.h"
#include "core/model/types.h"

// A style file in memory: the Standard MIDI part (header and tracks) plus the
// segments of its channel-assignment chunk "CASM". The object owns its sections.
//
// Image layout written by store: MThd, one MTrk per track, then (only with
// sections) CASM holding one CSEG per named section; a CSEG holds Sdec (the names
// joined by commas), one Ctab or Ctb2 chunk per chord-table record and one Cntt
// chunk per note-transposition record.
class CSmfStyle : public CSmf {
 public:
  using SectionList = std::vector<CSection*>;

  CSmfStyle() = default;
  ~CSmfStyle() override;

  // Failure steps of the style's own reading and writing, one set per chunk or
  // record group; a step that calls another reader carries its code nested.
  struct LoadStep {
    enum : unsigned {
      kEmptyImage = 1,
      kNoData = 1,
      kLoadImage = 2,
      kChunkType = 4,  // an ID missing from the table or cut short
      kHeader = 5,
      kTrack = 6,
      kAssembly = 7,
      kUnsupported = 9,
      kNoTrack = 10,
      kNoMemory = 11,
    };
  };
  struct AssemblyStep {
    enum : unsigned { kNoData = 1, kLength = 2, kChunkType = 6, kSegment = 7, kNotASegment = 8 };
  };
  struct SegmentStep {
    enum : unsigned {
      kNoData = 1,
      kLength = 2,
      kEmpty = 3,
      kNoMemory = 4,
      kSectionInit = 5,
      kChunkType = 6,
      kDeclaration = 7,
      kCtab = 8,
      kCtb2 = 9,
      kCntt = 10,
      kUnknownChunk = 11,
      kNoSectionName = 12,  // no Sdec, or one of commas only
    };
  };
  // Steps 2-4 of the inner chunks (Sdec, Ctab, Ctb2, Cntt): their body length.
  struct BodyStep {
    enum : unsigned { kLength = 2, kEmptyBody = 3, kPastImage = 4 };
  };
  struct DeclarationStep {
    enum : unsigned { kNoData = 1, kNameList = 5 };
  };
  struct CtabStep {
    enum : unsigned {
      kNoData = 1,
      kNoMemory = 5,
      kChunkId = 6,
      kCommon = 7,
      kZones = 8,
      kNgen = 9
    };
  };
  struct Ctb2Step {
    enum : unsigned {
      kNoData = 1,
      kNoMemory = 5,
      kChunkIdText = 6,
      kChunkId = 7,
      kCommon = 8,
      kLowerSplit = 9,
      kUpperSplit = 10,
      kZone = 11,
      kAppendRoot = 12,
      kNgenCC = 13,
      kNgen = 14,
    };
  };
  struct CnttStep {
    enum : unsigned { kNoData = 1, kTrack = 5, kOnBass = 6, kNoMemory = 7 };
  };
  // Record groups: one step per field, in file order; a failing field nests a
  // FieldStep. The writers number the fields alike.
  struct CommonStep {
    enum : unsigned {
      kNoData = 1,
      kTrkNo = 2,
      kInstName = 3,
      kPart = 4,
      kPartEdit = 5,
      kTrkSwByRoot = 6,
      kTrkSwByChordType = 7,
      kSourceChordRoot = 8,
      kSourceChordType = 9,
    };
  };
  // The main zone of a Ctab chunk, standing for all three.
  struct ZoneAllStep {
    enum : unsigned {
      kNoData = 1,
      kNtr = 2,
      kNttOnBass = 3,
      kHighestKey = 4,
      kLowLimit = 5,
      kHighLimit = 6,
      kRtr = 7,
    };
  };
  // One zone of a Ctb2 chunk; its fields count one further, after the zone check.
  struct ZoneStep {
    enum : unsigned {
      kNoData = 1,
      kZone = 2,
      kNtr = 3,
      kNttOnBass = 4,
      kHighestKey = 5,
      kLowLimit = 6,
      kHighLimit = 7,
      kRtr = 8,
    };
  };
  struct NgenCCStep {
    enum : unsigned { kNoData = 1, kNgenCC = 2, kLength = 3, kNote = 4, kVelocity = 5 };
  };
  // The Ngen byte and its length share one step; a note or velocity that cannot
  // be stored nests kPair under it.
  struct NgenStep {
    enum : unsigned { kNoData = 1, kPair = 4, kNgen = 15 };
  };
  // What a failing field nests: the chunk ends before it, or storing it fails.
  struct FieldStep {
    enum : unsigned { kEndsEarly = 2, kStore = 3, kZoneEndsEarly = 3, kZoneStore = 4 };
  };
  struct StoreStep {
    enum : unsigned { kHeaderChunk = 4, kTrackChunks = 5, kAssemblyChunk = 6, kTooManyTracks = 7 };
  };
  struct AssemblyWriteStep {
    enum : unsigned { kNameList = 4, kSegmentChunk = 5 };
  };
  struct SegmentWriteStep {
    enum : unsigned {
      kNoSection = 1,
      kDeclaration = 3,
      kChunkId = 5,
      kCtabChunk = 6,
      kCtb2Chunk = 7,
      kUnknownChunkId = 8,
      kCnttChunk = 10,
    };
  };

  Result load(const std::vector<u8>& image);
  // Reads a style image, replacing tracks and sections; the header and the raw
  // chunks are not reset. A failed load keeps what was read up to the failure.
  Result load(const u8* data, u64 len);
  // Writes the image; out is empty on failure. The header counts the track
  // chunks actually written; an empty track list fails.
  Result store(std::vector<u8>& out) const;

  // Trades the song and the sections with other, nothing copied.
  void swap(CSmfStyle& other) noexcept;

  const SectionList& getSectionList() const { return sectionList_; }
  // Destroys the sections of the vector and empties it.
  Result clearSection(SectionList& sections) const;
  // The section at index, or null past the end.
  CSection* getSection(u64 index) const;
  // Replaces the sections by copies of the non-null sections given; the caller
  // keeps its own.
  Result loadSection(const SectionList& sections);

  // --- Chunk readers: pos is just after the chunk ID and advances ---

  // An inner chunk other than CSEG moves pos to the CASM end.
  Result getCtabAssemblyChunk(const u8* data, u64 len, u64& pos, SectionList& sections) const;
  // Appends the new section at once, so a failing segment keeps what was read;
  // an unknown inner chunk moves pos to the CSEG end.
  Result getCtabSegmentChunk(const u8* data, u64 len, u64& pos, SectionList& sections) const;
  Result getSectionDeclarationChunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  // Every field is bounded by the end of the record's own chunk.
  Result getCtabChunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  Result getCtb2Chunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  Result getNttChunk(const u8* data, u64 len, u64& pos, CSection* section) const;

  // --- Chunk writers: append to out; out is unchanged on failure ---

  // Nothing for an empty list; sections without names are skipped. The writers
  // pass beginChunk's codes (steps 2 and 3) on as they are.
  Result setCtabAssemblyChunk(std::vector<u8>& out, const SectionList& sections) const;
  Result setCtabSegmentChunk(std::vector<u8>& out, const CSection* section) const;
  // Codes: 1 null section; 2 ID; 3 placeholder; 4 names (nested).
  Result setSectionDeclarationChunk(std::vector<u8>& out, const CSection* section) const;
  // Main zone only. Codes: 1 null record; 2 ID; 3 placeholder; 4 common part;
  // 5 zone; 6 Ngen group (nested).
  Result setCtabChunk(std::vector<u8>& out, const CCtabData* record) const;
  // Codes: 1-4 as setCtabChunk; 5 lower and 6 upper split point; 7 a zone;
  // 8 append root; 9 NgenCC group; 10 Ngen group (nested).
  Result setCtb2Chunk(std::vector<u8>& out, const CCtabData* record) const;
  // Codes: 1 null record; 2 ID; 3 placeholder; 4 track number; 5 Ntt byte.
  Result setCnttChunk(std::vector<u8>& out, const CCnttData* record) const;

 protected:
  Result doInitialize() override;

 private:
  Result loadImage(const u8* data, u64 len);
  // Group readers over [pos, end), end being the end of the record's chunk.
  Result getCtabCommon(const u8* data, u64 end, u64& pos, CCtabData* record) const;
  Result getCtabZoneAllGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const;
  Result getCtabZoneGroup(const u8* data, u64 end, u64& pos, u8 zone, CCtabData* record) const;
  Result getCtabNgenCCGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const;
  Result getCtabNgenGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const;

  Result setCtabCommon(std::vector<u8>& out, const CCtabData* record) const;
  Result setCtabZoneGroup(std::vector<u8>& out, const CCtabData* record, u8 zone) const;
  Result setCtabNgenCCGroup(std::vector<u8>& out, const CCtabData* record) const;
  Result setCtabNgenGroup(std::vector<u8>& out, const CCtabData* record) const;

  // Appends the ID and a length placeholder; every chunk writer numbers these
  // steps alike. Codes: 2 (nested) ID; 3 (nested) placeholder.
  Result beginChunk(std::vector<u8>& out, u8 code) const;
  // Patches the placeholder at chunkStart with the size of what follows it.
  void endChunk(std::vector<u8>& out, u64 chunkStart) const;
  void clearTracks();

  SectionList sectionList_;
};
