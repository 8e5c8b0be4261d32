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

  // The largest song file the engine takes as a document's song, whichever road
  // brings it: a song file, or the song a project carries inside it.
  static constexpr u64 kMaxFileSize = 768000;

  CSmf() = default;
  CSmf(const CSmf&) = delete;
  CSmf& operator=(const CSmf&) = delete;
  ~CSmf() override;

  // Failure steps, one set per operation or family of operations. A step that
  // calls another operation carries that operation's code nested under it.
  struct LoadStep {
    enum : unsigned {
      kEmptyImage = 1,
      kNoInput = 1,
      kLoadImage = 2,
      kHeaderChunk = 6,
      kTrackChunk = 7,
      kNoTrack = 8,  // a bare header, or bytes that are no song
      kNoMemory = 9,
    };
  };
  struct HeaderStep {
    enum : unsigned { kNoInput = 1, kChunkLength = 2, kHeaderSize = 3 };
  };
  struct TrackStep {
    enum : unsigned { kNoInput = 1, kNoMemory = 2, kChunkLength = 4, kEvents = 5 };
  };
  struct EventReadStep {
    enum : unsigned {
      kNoInput = 1,
      kDeltaTime = 3,
      kStatus = 4,
      kMetaEvent = 5,
      kSysExEvent = 6,
      kNoteEvent = 7,
      kThreeByteEvent = 8,
      kTwoByteEvent = 9,
      kNoStatus = 10,
      kPastChunk = 11,
      kTickRange = 12,
      kNoMemory = 14,
    };
  };
  struct MetaReadStep {
    enum : unsigned {
      kNoInput = 1,
      kMetaType = 2,
      kLength = 3,
      kPastImage = 4,
      kData = 5,
      kNoMemory = 7,
    };
  };
  struct SysExReadStep {
    enum : unsigned { kNoInput = 1, kLength = 2, kPastImage = 3, kData = 4, kNoMemory = 6 };
  };
  struct ChannelReadStep {
    enum : unsigned { kNoInput = 1, kPastImage = 2, kDataByte = 3, kNoMemory = 5 };
  };
  struct RawChunkStep {
    enum : unsigned { kNoInput = 1, kChunkLength = 2, kPastImage = 4 };
  };
  struct StatusStep {
    enum : unsigned { kNoInput = 1, kPastImage = 2 };
  };
  struct StoreStep {
    enum : unsigned { kHeaderChunk = 3, kTrackChunks = 4, kTooManyTracks = 5 };
  };
  struct TrackChunksStep {
    enum : unsigned { kNoTracks = 1, kTrackChunk = 2 };
  };
  struct TrackChunkStep {
    enum : unsigned { kNoTrack = 1, kChunkType = 2, kChunkTooLong = 3, kEvents = 4 };
  };
  struct TrackEventsStep {
    enum : unsigned {
      kNoTrack = 1,
      kNoInput = 1,
      kNoEvent = 2,
      kSequenceName = 2,
      kTimeOrder = 3,
      kEvent = 4,
      kTrailingDelta = 6,
      kTripletMarker = 7,
    };
  };
  struct EventWriteStep {
    enum : unsigned {
      kNoEvent = 1,
      kMetaEvent = 4,
      kSysExEvent = 5,
      kNoteEvent = 6,
      kThreeByteEvent = 7,
      kTwoByteEvent = 8,
      kUnknownStatus = 9,
    };
  };
  struct MetaWriteStep {
    enum : unsigned { kNoEvent = 1, kDeltaTime = 2, kData = 5 };
  };
  struct SysExWriteStep {
    enum : unsigned { kNoEvent = 1, kDeltaTime = 2, kData = 4 };
  };
  struct ChannelWriteStep {
    enum : unsigned { kNoEvent = 1, kDeltaTime = 2, kChannel = 3, kDataByte = 4 };
  };
  struct ListStep {
    enum : unsigned { kNoTrack = 1, kNotListed = 1 };
  };
  struct MergeStep {
    enum : unsigned { kNoTracks = 1, kNoTrackMemory = 2, kEndOfTrack = 4, kNoEventMemory = 6 };
  };
  struct SeparateStep {
    enum : unsigned { kNoTrackMemory = 1, kSortByChannel = 3, kCloseNotes = 4, kEndOfTrack = 5 };
  };

  // Back to the new state (format 0, 0 tracks, division 480, no tracks, no raw
  // chunks), then doInitialize. Code 5 (nested) if that fails.
  Result initialize();
  // Trades everything with other, tracks by pointer: nothing is copied. A style
  // trades its sections too through its own swap.
  void swap(CSmf& other) noexcept;

  Result load(const std::vector<u8>& image);
  // Reads a file image, replacing the tracks. A failed load keeps the tracks read
  // so far.
  Result load(const u8* data, u64 len);
  // Writes the file image into out; out is left empty on failure.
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
  // Takes ownership.
  Result addTrk(CTrk* trk);
  // Removes and destroys the first entry holding trk.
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
  // events. On failure the tracks stay.
  Result mergeTrk();
  // Replaces all tracks by 16 channel tracks (channel 0 also takes every meta
  // and system-exclusive event), moving the events. An event that is no valid
  // channel message fails kSortByChannel with the tracks unchanged; after an
  // allocation failure the events moved so far are lost.
  Result separateTrk();

  // --- Building blocks shared with the style file ---

  // MThd body after its ID; a length other than 6 fails kHeaderSize.
  Result getHeaderChunk(const u8* data, u64 len, u64& pos, CHead& head) const;
  // MTrk body after its ID into a new track appended to trks at once.
  Result getInitialSetup(const u8* data, u64 len, u64& pos, TrkList& trks) const;
  // The events of a track chunk body of chunkLength bytes; a failed track still
  // ends with an end of track.
  Result getEvent(const u8* data, u64 len, u64& pos, u64 chunkLength, CTrk* trk) const;
  // Keeps a chunk (after its ID) raw and skips it.
  Result getUnsupportedChunk(const u8* data, u64 len, u64& pos);
  // Read one byte (0 first).
  Result getStatus(const u8* data, u64 len, u64& pos, u8& status) const;
  Result getMetaType(const u8* data, u64 len, u64& pos, u8& metaType) const;

  // Appends the MThd chunk with the header's values as given.
  Result setMThdChunk(std::vector<u8>& out, const CHead& head) const;
  // One MTrk chunk per track.
  Result setMTrkChunk(std::vector<u8>& out, const TrkList& trks) const;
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
  // A length or data beyond what reads back fails the data step.
  Result setEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result setMetaEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const;
  Result setSysExEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const;
  Result setNoteEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result set03Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;
  Result set02Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const;

 private:
  Result loadImage(const u8* data, u64 len);
  // Events of all tracks, for sizing a walk's list once: regrowing copied it each time.
  size_t eventCount() const;
  // The events of one track for a track chunk.
  Result setTrackEvents(std::vector<u8>& out, const CTrk* trk) const;
  // A channel message's status byte and data bytes, the status left out when
  // running status allows. A channel above 15 or a data byte above 7F fails
  // (either would be read back as another message).
  Result setChannelEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus,
                         int dataBytes) const;
  // A channel message of dataBytes data bytes into trk; a data byte above 7F is
  // refused rather than guessed at.
  Result getChannelEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk,
                         int dataBytes) const;

  CHead head_;
  TrkList trkList_;
  u8 runningStatusFlag_ = 1;
  std::vector<u8> rawChunks_;
};
