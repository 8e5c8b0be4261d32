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

  // Code 1 empty vector; 2 (nested) the image load failed.
  Result load(const std::vector<u8>& image);
  // Reads a style image, replacing tracks and sections; the header and the raw
  // chunks are not reset. A failed load keeps what was read up to the failure.
  // Codes: 1 data null or len 0; 4 (nested) a chunk ID that is missing from the
  // table or cut short; 5 (nested) MThd; 6 (nested) MTrk; 7 (nested) CASM;
  // 9 (nested) another chunk kept raw; 10 no track chunk at all; 11 out of memory.
  Result load(const u8* data, u64 len);
  // Writes the image; out is empty on failure. The header counts the track
  // chunks actually written. Codes: 4 (nested) MThd; 5 (nested) MTrk (an empty
  // track list fails); 6 (nested) CASM; 7 more tracks than a header can count.
  Result store(std::vector<u8>& out) const;

  const SectionList& getSectionList() const { return sectionList_; }
  // Destroys the sections of the vector and empties it.
  Result clearSection(SectionList& sections) const;
  // The section at index, or null past the end.
  CSection* getSection(u64 index) const;
  // Replaces the sections by copies of the non-null sections given; the caller
  // keeps its own.
  Result loadSection(const SectionList& sections);

  // --- Chunk readers: pos is just after the chunk ID and advances ---

  // Codes: 1 data null; 2 (nested) length; 6 (nested) inner chunk ID; 7 (nested)
  // CSEG; 8 an inner chunk other than CSEG (pos moves to the CASM end).
  Result getCtabAssemblyChunk(const u8* data, u64 len, u64& pos, SectionList& sections) const;
  // Appends the new section at once, so a failing segment keeps what was read.
  // Codes: 1 data null; 2 (nested) length; 3 length 0; 4 allocation; 5 (nested)
  // initialise; 6 (nested) inner chunk ID; 7-10 (nested) Sdec, Ctab, Ctb2, Cntt;
  // 11 another inner chunk (pos moves to the CSEG end); 12 no section name (no
  // Sdec, or one of commas only).
  Result getCtabSegmentChunk(const u8* data, u64 len, u64& pos, SectionList& sections) const;
  // Codes: 1 data or section null; 2 (nested) length; 3 length 0; 4 body beyond
  // the data; 5 (nested) names.
  Result getSectionDeclarationChunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  // Every field is bounded by the end of the record's own chunk. Codes: 1 data or
  // section null; 2 (nested) length; 3 length 0; 4 body beyond the data;
  // 5 allocation; 6 (nested) chunk ID; 7 (nested) common part; 8 (nested) zone;
  // 9 (nested) Ngen group.
  Result getCtabChunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  // Codes as getCtabChunk up to 5; 6 (nested) ID bytes; 7 (nested) storing the
  // ID; 8 common part; 9 lower and 10 upper split point; 11 a zone; 12 append
  // root; 13 NgenCC group; 14 Ngen group (all nested).
  Result getCtb2Chunk(const u8* data, u64 len, u64& pos, CSection* section) const;
  // Codes: 1-4 as getCtabChunk; 5 (nested) track number; 6 (nested) Ntt byte;
  // 7 allocation.
  Result getNttChunk(const u8* data, u64 len, u64& pos, CSection* section) const;

  // --- Chunk writers: append to out; out is unchanged on failure ---

  // Nothing for an empty list. Codes: 2 (nested) ID; 3 (nested) length
  // placeholder; 4 (nested) names; 5 (nested) CSEG. Sections without names are
  // skipped.
  Result setCtabAssemblyChunk(std::vector<u8>& out, const SectionList& sections) const;
  // Codes: 1 null section; 2 (nested) ID; 3 (nested) placeholder or Sdec;
  // 5 (nested) a record's chunk ID; 6/7 (nested) Ctab/Ctb2; 8 a chunk ID that is
  // neither; 10 (nested) Cntt.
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
