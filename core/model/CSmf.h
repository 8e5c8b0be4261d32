#pragma once

#include <vector>

#include "core/model/CChunkBase.h"
#include "core/model/CEvnt.h"
#include "core/model/CHead.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/types.h"

// A Standard MIDI File in memory: header, tracks, the running-status choice for
// writing and the raw bytes of chunks it does not interpret (kept, never written).
class CSmf : public CChunkBase {
 public:
  using TrkList = std::vector<CTrk*>;

  CSmf() = default;
  CSmf(const CSmf&) = delete;
  CSmf& operator=(const CSmf&) = delete;
  ~CSmf() override;

  // Back to the new state (format 0, 0 tracks, division 480, no tracks, no raw
  // chunks), then doInitialize. Code 5 (nested) if that fails.
  Result initialize();

  // Code 1 empty vector; 2 (nested) the image load failed.
  Result load(const std::vector<u8>& image);
  // Reads a file image, replacing the tracks. Codes: 1 data null or len 0;
  // 6 (nested) a header chunk failed; 7 (nested) a track chunk failed; 8 no track
  // chunk at all (a bare header, or bytes that are no song); 9 out of memory. A
  // failed load keeps the tracks read so far.
  Result load(const u8* data, u64 len);
  // Writes the file image into out; out is left empty on failure. Codes: 3
  // (nested) header; 4 (nested) tracks; 5 more tracks than a header can count.
  Result store(std::vector<u8>& out) const;

  // True when store() then load() give every track back, so copyStoredForm
  // applies; false for a song either of them refuses.
  bool hasExactStoredForm() const;
  // This song becomes what load() would read from source's store(), without the
  // bytes: each non-empty track closed by one end-of-track at its last tick,
  // fields the file cannot carry cleared, the header counting the tracks. Raw
  // chunks and the running-status flag stay. False, nothing changed, when
  // source has no exact stored form (the byte path then gives the error code).
  bool copyStoredForm(const CSmf& source);

  CHead& getHead() { return head_; }
  const CHead& getHead() const { return head_; }
  Result setHead(const CHead& head);
  const TrkList& getTrkList() const { return trkList_; }
  // The track at index, or null past the end.
  CTrk* getTrk(u64 index) const;
  // Takes ownership. Code 1 null.
  Result addTrk(CTrk* trk);
  // Removes and destroys the first entry holding trk. Code 1 not in the list.
  Result delTrk(CTrk* trk);
  // Destroys every track of the vector and empties it.
  Result clearTrk(TrkList& trks) const;

  // Non-zero (the default): the writer omits a channel status byte equal to the
  // previous one.
  void setRunningStatusFlag(u8 flag) { runningStatusFlag_ = flag; }
  u8 getRunningStatusFlag() const { return runningStatusFlag_; }
  // Every chunk read that is neither MThd nor MTrk, whole, in file order.
  const std::vector<u8>& getRawChunks() const { return rawChunks_; }

  // yes = meta event of type 03H; a null event gives 0 and false.
  Result isSequenceNameEvent(const CEvnt* evnt, bool& yes) const;
  // yes = marker meta event whose data begins with "Triplet"; null gives 0, false.
  Result isTripletMarkerEvent(const CEvnt* evnt, bool& yes) const;

  // Bare event bytes for the sequence import: every event before limit (time-0
  // names and triplet markers left out), then the delta time to the first event
  // at or after limit. No chunk ID, length or end-of-track is written.
  Result setMTrkChunkForImportSEQ(std::vector<u8>& out, const TrkList& trks, u64 limit) const;
  Result setTrackChunkForImportSEQ(std::vector<u8>& out, const CTrk* trk, u64 limit) const;
  Result setEventForImpotSEQ(std::vector<u8>& out, const CTrk* trk, u64 limit) const;

  // Replaces all tracks by one merged, time-ordered track that takes over their
  // events. Codes: 1 no track; 2 allocation; 4 (nested) end-of-track
  // allocation. On failure the tracks stay.
  Result mergeTrk();
  // Replaces all tracks by 16 channel tracks (channel 0 also takes every meta
  // and system-exclusive event), moving the events. Codes: 1 allocation; 3 an
  // event that is no valid channel message (tracks unchanged) or a note-off
  // that cannot be allocated; 4 closing note-off; 5 end-of-track of an empty
  // channel track. After an allocation failure the events moved so far are lost.
  Result separateTrk();

  // --- Building blocks shared with the style file ---

  // MThd body after its ID. Codes: 1 data null; 2 (nested) length; 3 length not
  // 6 or fewer than 6 bytes left.
  Result getHeaderChunk(const u8* data, u64 len, u64& pos, CHead& head) const;
  // MTrk body after its ID into a new track appended to trks at once. Codes:
  // 1 data null; 2 allocation; 4 (nested) length; 5 (nested) events.
  Result getInitialSetup(const u8* data, u64 len, u64& pos, TrkList& trks) const;
  // The events of a track chunk body of chunkLength bytes. Codes are the local
  // steps of the definition; a failed track still ends with an end of track.
  Result getEvent(const u8* data, u64 len, u64& pos, u64 chunkLength, CTrk* trk) const;
  // Keeps a chunk (after its ID) raw and skips it. Codes: 1 data null; 2 (nested)
  // length; 4 body beyond the data.
  Result getUnsupportedChunk(const u8* data, u64 len, u64& pos);
  // Read one byte (0 first). Codes: 1 data null; 2 no byte left.
  Result getStatus(const u8* data, u64 len, u64& pos, u8& status) const;
  Result getMetaType(const u8* data, u64 len, u64& pos, u8& metaType) const;

  // Appends the MThd chunk with the header's values as given.
  Result setMThdChunk(std::vector<u8>& out, const CHead& head) const;
  // One MTrk chunk per track. Codes: 1 empty list; 2 (nested) null or failing track.
  Result setMTrkChunk(std::vector<u8>& out, const TrkList& trks) const;
  // Codes: 1 null track; 2 ID; 3 length placeholder; 4 (nested) events.
  Result setTrackChunk(std::vector<u8>& out, const CTrk* trk) const;
  Result setStatus(std::vector<u8>& out, u8 status) const;
  Result setMetaType(std::vector<u8>& out, u8 metaType) const;
  // Appends 00 FF 2F 00.
  Result setEndOfTrackEvent(std::vector<u8>& out) const;

 protected:
  // Lets a derived file clear its own data at the end of initialize.
  virtual Result doInitialize() { return kOk; }

  // Per-event readers; pos is at the byte after the status byte.
  Result getMetaEvent(const u8* data, u64 len, u64& pos, u64 time, bool lastEvent,
                      bool& closedByEndOfTrack, CTrk* trk) const;
  Result getSysExEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const;
  Result getNoteEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const;
  Result get03Event(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const;
  Result get02Event(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const;

  // Per-event writers; runningStatus is the status byte in effect (0 = none).
  // Meta and system-exclusive codes: 1 null event; 2 (nested) a delta time, and
  // 5 (meta) or 4 (system exclusive) the length or data, beyond what reads back.
  Result setEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result setMetaEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const;
  Result setSysExEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const;
  Result setNoteEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result set03Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result set02Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;

 private:
  Result loadImage(const u8* data, u64 len);
  // The events of one track for a track chunk. Codes: 1 null track; 2 time;
  // 3 out of time order; 4 (nested) event writer.
  Result setTrackEvents(std::vector<u8>& out, const CTrk* trk) const;
  // A channel message's status byte and data bytes, the status left out when
  // running status allows. Codes: 1 null event; 2 (nested) a delta time beyond
  // four bytes; 3 channel above 15; 4 a data byte above 7F (either would be read
  // back as another message).
  Result setChannelEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus,
                         int dataBytes) const;
  // A channel message of dataBytes data bytes into trk. Codes: 1 null input;
  // 2 the data ends; 3 a data byte above 7F, refused rather than guessed at;
  // 5 allocation.
  Result getChannelEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk,
                         int dataBytes) const;

  CHead head_;
  TrkList trkList_;
  u8 runningStatusFlag_ = 1;
  std::vector<u8> rawChunks_;
};
