#include "core/model/CSmf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "core/model/CEvntAccessor.h"
#include "core/model/byteOrder.h"
#include "core/model/midiBytes.h"

namespace {

constexpr u64 kHeaderBodyBytes = 6;
constexpr u64 kMaxChunkBody = 0xFFFFFFFFULL;
constexpr char kTripletText[] = "Triplet";
constexpr u64 kTripletTextBytes = sizeof(kTripletText) - 1;

// A system-exclusive or meta event holding a copy of `length` bytes, or null when
// it cannot be allocated; dataResult receives the code of a failed data copy.
CEvnt* newLongEvnt(u8 status, u8 metaType, u64 time, const u8* bytes, u64 length,
                   Result& dataResult) {
  CEvnt* evnt = new (std::nothrow) CEvnt;
  if (evnt == nullptr) return nullptr;
  evnt->setStatus(status);
  evnt->setMetaType(metaType);
  evnt->setTime(time);
  dataResult = evnt->setData(bytes, length);
  if (failed(dataResult)) {
    delete evnt;
    return nullptr;
  }
  return evnt;
}

bool isEndOfTrack(const CEvnt& evnt) {
  u8 status = 0;
  u8 metaType = 0;
  evnt.getStatus(status);
  evnt.getMetaType(metaType);
  return status == midi::kMeta && metaType == midi::kMetaEndOfTrack;
}

// Data bytes the writer puts after a channel status, 0 for one it refuses.
int channelDataBytes(u8 status) {
  switch (status) {
    case midi::kNoteOff:
    case midi::kNoteOn:
    case midi::kPolyPressure:
    case midi::kControlChange:
    case midi::kPitchBend:
      return 2;
    case midi::kProgramChange:
    case midi::kChannelPressure:
      return 1;
    default:
      return 0;
  }
}

// The event as load() rebuilds it from store()'s bytes: a channel message keeps
// status, channel and its data bytes, a long one status, meta type and data.
// Throws std::bad_alloc.
std::unique_ptr<CEvnt> storedFormOf(const CEvnt& evnt) {
  u8 status = 0;
  u64 time = 0;
  evnt.getStatus(status);
  evnt.getTime(time);
  std::unique_ptr<CEvnt> copy;
  if (status < midi::kSysEx) {
    u8 ch = 0;
    u8 post[4] = {0, 0, 0, 0};
    evnt.getCh(ch);
    evnt.getPost(post[0], post[1], post[2], post[3]);
    copy.reset(new CEvnt);
    copy->setCh(ch);
    copy->setPost(post[0], channelDataBytes(status) == 2 ? post[1] : 0, 0, 0);
  } else {
    copy.reset(new CEvnt(evnt));
    u64 size = 0;
    u64 copied = 0;
    evnt.getSize(size);
    copy->getSize(copied);
    if (copied != size) throw std::bad_alloc();
    u8 metaType = 0;
    if (status == midi::kMeta) evnt.getMetaType(metaType);
    copy->setMetaType(metaType);
    copy->setCh(0);
    copy->setGateTime(0);
    copy->setPost(0, 0, 0, 0);
  }
  copy->setStatus(status);
  copy->setTime(time);
  return copy;
}

// Follows one track through the checks its bytes meet in store() and load().
class StoredFormCheck {
 public:
  // False for an event the writer or the reader refuses.
  bool accept(const CEvnt* evnt) {
    if (evnt == nullptr) return false;
    u64 time = 0;
    u8 status = 0;
    evnt->getTime(time);
    evnt->getStatus(status);
    // The reader measures a delta from the last event it keeps, so a dropped
    // end-of-track widens the next gap; the writer's own delta is never wider.
    if (time < previous_ || time - lastKept_ > CChunkBase::kMaxVarLenValue) return false;
    previous_ = time;
    if (status == midi::kSysEx || status == midi::kSysExEnd || status == midi::kMeta) {
      u64 size = 0;
      evnt->getSize(size);
      if (size > CChunkBase::kMaxVarLenValue) return false;
      chunkBytes_ += 2 * CChunkBase::kMaxVarLenBytes + 2 + size;
      if (!isEndOfTrack(*evnt)) lastKept_ = time;
      return true;
    }
    const int dataBytes = channelDataBytes(status);
    u8 ch = 0;
    u8 post[4] = {0, 0, 0, 0};
    evnt->getCh(ch);
    evnt->getPost(post[0], post[1], post[2], post[3]);
    if (dataBytes == 0 || ch >= midi::kChannelCount || post[0] > midi::kMaxDataByte ||
        (dataBytes == 2 && post[1] > midi::kMaxDataByte)) {
      return false;
    }
    chunkBytes_ += CChunkBase::kMaxVarLenBytes + 3;
    lastKept_ = time;
    return true;
  }
  // False for a chunk body its length field cannot hold.
  bool fits() const { return chunkBytes_ <= kMaxChunkBody; }

 private:
  u64 previous_ = 0;
  u64 lastKept_ = 0;
  // Bound of the chunk body, as if every status byte were written.
  u64 chunkBytes_ = 0;
};

// Appends to copy the stored form of trk (the reader drops end-of-track events
// inside a chunk and closes a non-empty one at its last event's tick). False
// for a track store() or load() refuses.
bool appendStoredForm(const CTrk& trk, CTrk& copy) {
  const CTrk::EvntList& events = trk.getEvntList();
  if (events.empty()) return true;
  CTrk::EvntList& out = copy.getEvntList();
  StoredFormCheck check;
  for (const CEvnt* evnt : events) {
    if (!check.accept(evnt)) return false;
    if (isEndOfTrack(*evnt)) continue;
    std::unique_ptr<CEvnt> stored = storedFormOf(*evnt);
    out.push_back(stored.get());
    stored.release();
  }
  if (!check.fits()) return false;
  u64 last = 0;
  events.back()->getTime(last);
  std::unique_ptr<CEvnt> endOfTrack(new CEvnt);
  endOfTrack->setStatus(midi::kMeta);
  endOfTrack->setMetaType(midi::kMetaEndOfTrack);
  endOfTrack->setTime(last);
  out.push_back(endOfTrack.get());
  endOfTrack.release();
  return true;
}

// Appends the length of the event's data as a variable-length number, then the data.
Result appendLengthAndData(const CChunkBase& codec, std::vector<u8>& out, const CEvnt* evnt) {
  u64 size = 0;
  evnt->getSize(size);
  if (const Result r = codec.setLength(out, size); failed(r)) return r;
  if (size == 0) return kOk;
  const std::size_t start = out.size();
  out.resize(start + size);
  u64 copied = 0;
  const Result result = evnt->getData(out.data() + start, size, copied);
  if (failed(result)) out.resize(start);
  return result;
}

}  // namespace

CSmf::~CSmf() {
  clearTrk(trkList_);
}

Result CSmf::initialize() {
  enum Step : unsigned { kInitialize = 5 };
  clearTrk(trkList_);
  head_ = CHead();
  rawChunks_.clear();
  const Result result = doInitialize();
  return failed(result) ? failStep(kInitialize, result) : kOk;
}

void CSmf::swap(CSmf& other) noexcept {
  std::swap(head_, other.head_);
  trkList_.swap(other.trkList_);
  std::swap(runningStatusFlag_, other.runningStatusFlag_);
  rawChunks_.swap(other.rawChunks_);
}

Result CSmf::load(const std::vector<u8>& image) {
  if (image.empty()) return failStep(LoadStep::kEmptyImage);
  const Result result = load(image.data(), image.size());
  return failed(result) ? failStep(LoadStep::kLoadImage, result) : kOk;
}

Result CSmf::load(const u8* data, u64 len) {
  try {
    return loadImage(data, len);
  } catch (const std::bad_alloc&) {
    // A list that cannot grow (an event list node, the raw-chunk buffer) ends the
    // load cleanly; what was read so far stays, as on any failed load.
    return failStep(LoadStep::kNoMemory);
  }
}

Result CSmf::loadImage(const u8* data, u64 len) {
  if (data == nullptr || len == 0) return failStep(LoadStep::kNoInput);
  clearTrk(trkList_);
  u64 pos = 0;
  while (pos < len) {
    u8 code = kChunkUnknown;
    // An unknown or cut-short ID is not an error here: the chunk is kept raw.
    getChunkType(data, len, pos, code);
    if (code == kChunkMThd) {
      const Result result = getHeaderChunk(data, len, pos, head_);
      if (failed(result)) return failStep(LoadStep::kHeaderChunk, result);
    } else if (code == kChunkMTrk) {
      const Result result = getInitialSetup(data, len, pos, trkList_);
      if (failed(result)) return failStep(LoadStep::kTrackChunk, result);
    } else {
      if (code == kChunkUnknown) pos += kIdBytes;
      // Trailing bytes after the last complete chunk end the reading successfully.
      if (failed(getUnsupportedChunk(data, len, pos))) break;
    }
  }
  // Without a track there is no song, and nothing a store could write back.
  return trkList_.empty() ? failStep(LoadStep::kNoTrack) : kOk;
}

Result CSmf::store(std::vector<u8>& out) const {
  out.clear();
  // The header counts the track chunks that follow it, whatever it was set to.
  if (trkList_.size() > std::numeric_limits<u16>::max()) return failStep(StoreStep::kTooManyTracks);
  CHead head = head_;
  head.numTrks = static_cast<s16>(static_cast<u16>(trkList_.size()));
  Result result = setMThdChunk(out, head);
  if (failed(result)) {
    out.clear();
    return failStep(StoreStep::kHeaderChunk, result);
  }
  result = setMTrkChunk(out, trkList_);
  if (failed(result)) {
    out.clear();
    return failStep(StoreStep::kTrackChunks, result);
  }
  return kOk;
}

bool CSmf::hasExactStoredForm() const {
  if (trkList_.empty() || trkList_.size() > std::numeric_limits<u16>::max()) return false;
  for (const CTrk* trk : trkList_) {
    if (trk == nullptr) return false;
    StoredFormCheck check;
    for (const CEvnt* evnt : trk->getEvntList()) {
      if (!check.accept(evnt)) return false;
    }
    if (!check.fits()) return false;
  }
  return true;
}

bool CSmf::copyStoredForm(const CSmf& source) {
  const TrkList& tracks = source.trkList_;
  if (tracks.empty() || tracks.size() > std::numeric_limits<u16>::max()) return false;
  // Copied and checked in one walk: the events of a long song are far apart in
  // memory, and a second walk would meet each one cold again.
  TrkList copies;
  bool exact = true;
  try {
    copies.reserve(tracks.size());
    for (const CTrk* trk : tracks) {
      if (trk == nullptr) {
        exact = false;
        break;
      }
      copies.push_back(new CTrk);
      exact = appendStoredForm(*trk, *copies.back());
      if (!exact) break;
    }
  } catch (const std::bad_alloc&) {
    exact = false;
  }
  if (!exact) {
    clearTrk(copies);
    return false;
  }
  CHead head;
  head.format = source.head_.format;
  head.numTrks = static_cast<s16>(static_cast<u16>(copies.size()));
  head.division = source.head_.division;
  head_ = head;
  trkList_.swap(copies);
  clearTrk(copies);
  return true;
}

Result CSmf::setHead(const CHead& head) {
  head_ = head;
  return kOk;
}

CTrk* CSmf::getTrk(u64 index) const {
  return index < trkList_.size() ? trkList_[index] : nullptr;
}

Result CSmf::addTrk(CTrk* trk) {
  if (trk == nullptr) return failStep(ListStep::kNoTrack);
  trkList_.push_back(trk);
  return kOk;
}

Result CSmf::delTrk(CTrk* trk) {
  const auto it = std::find(trkList_.begin(), trkList_.end(), trk);
  if (it == trkList_.end()) return failStep(ListStep::kNotListed);
  trkList_.erase(it);
  delete trk;
  return kOk;
}

Result CSmf::clearTrk(TrkList& trks) const {
  for (CTrk* trk : trks) delete trk;
  trks.clear();
  return kOk;
}

Result CSmf::isSequenceNameEvent(const CEvnt* evnt, bool& yes) const {
  yes = false;
  if (evnt == nullptr) return kOk;
  u8 status = 0;
  u8 metaType = 0;
  evnt->getStatus(status);
  evnt->getMetaType(metaType);
  yes = status == midi::kMeta && metaType == midi::kMetaSequenceName;
  return kOk;
}

Result CSmf::isTripletMarkerEvent(const CEvnt* evnt, bool& yes) const {
  enum Step : unsigned { kMarkerText = 4 };
  yes = false;
  if (evnt == nullptr) return kOk;
  u8 status = 0;
  u8 metaType = 0;
  u64 size = 0;
  evnt->getStatus(status);
  evnt->getMetaType(metaType);
  evnt->getSize(size);
  if (status != midi::kMeta || metaType != midi::kMetaMarker || size < kTripletTextBytes) {
    return kOk;
  }
  const std::unique_ptr<u8[]> text(new (std::nothrow) u8[size]);
  if (!text) return failStep(kMarkerText);
  u64 copied = 0;
  const Result result = evnt->getData(text.get(), size, copied);
  if (failed(result)) return failStep(kMarkerText, result);
  yes = std::memcmp(text.get(), kTripletText, kTripletTextBytes) == 0;
  return kOk;
}

Result CSmf::setMTrkChunkForImportSEQ(std::vector<u8>& out, const TrkList& trks, u64 limit) const {
  if (trks.empty()) return failStep(TrackChunksStep::kNoTracks);
  std::vector<u8> bytes;
  for (const CTrk* trk : trks) {
    const Result result = setTrackChunkForImportSEQ(bytes, trk, limit);
    if (failed(result)) return failStep(TrackChunksStep::kTrackChunk, result);
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
  return kOk;
}

Result CSmf::setTrackChunkForImportSEQ(std::vector<u8>& out, const CTrk* trk, u64 limit) const {
  if (trk == nullptr) return failStep(TrackChunkStep::kNoTrack);
  std::vector<u8> bytes;
  const Result result = setEventForImpotSEQ(bytes, trk, limit);
  if (failed(result)) return failStep(TrackChunkStep::kEvents, result);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return kOk;
}

Result CSmf::setEventForImpotSEQ(std::vector<u8>& out, const CTrk* trk, u64 limit) const {
  if (trk == nullptr) return failStep(TrackEventsStep::kNoInput);
  u64 previous = 0;
  u8 runningStatus = 0;
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) return failStep(TrackEventsStep::kNoInput);
    u64 time = 0;
    evnt->getTime(time);
    if (time == 0) {
      // The importer sets its own name and triplet marker at the start.
      bool skip = false;
      Result result = isSequenceNameEvent(evnt, skip);
      if (failed(result)) return failStep(TrackEventsStep::kSequenceName, result);
      if (skip) continue;
      result = isTripletMarkerEvent(evnt, skip);
      if (failed(result)) return failStep(TrackEventsStep::kTripletMarker, result);
      if (skip) continue;
    }
    if (time < previous) return failStep(TrackEventsStep::kTimeOrder);
    if (time >= limit) {
      const Result result = setDeltaTime(out, time - previous);
      return failed(result) ? failStep(TrackEventsStep::kTrailingDelta, result) : kOk;
    }
    const Result result = setEvent(out, evnt, time - previous, runningStatus);
    if (failed(result)) return failStep(TrackEventsStep::kEvent, result);
    previous = time;
  }
  return kOk;
}

size_t CSmf::eventCount() const {
  size_t count = 0;
  for (const CTrk* trk : trkList_) {
    if (trk != nullptr) count += trk->getEvntList().size();
  }
  return count;
}

Result CSmf::mergeTrk() {
  if (trkList_.empty()) return failStep(MergeStep::kNoTracks);
  std::unique_ptr<CTrk> merged(new (std::nothrow) CTrk);
  if (!merged) return failStep(MergeStep::kNoTrackMemory);
  std::unique_ptr<CEvnt> endOfTrack(new (std::nothrow) CEvnt);
  if (!endOfTrack) return failStep(MergeStep::kEndOfTrack, failStep(MergeStep::kNoEventMemory));
  endOfTrack->setStatus(midi::kMeta);
  endOfTrack->setMetaType(midi::kMetaEndOfTrack);
  CTrk::EvntList& out = merged->getEvntList();
  out.push_back(endOfTrack.get());
  endOfTrack.release();

  // The events move, node and all, in one stable merge by tick (the earlier
  // track first at equal ticks). The end-of-track events stay behind and go
  // with their tracks; nothing can fail once the first node has moved.
  struct Node {
    u64 time;
    CTrk::EvntList* from;
    CTrk::EvntList::iterator at;
  };
  const auto earlier = [](const Node& a, const Node& b) { return a.time < b.time; };
  std::vector<Node> nodes;
  nodes.reserve(eventCount());
  std::vector<size_t> runs{0};
  u64 endTime = 0;
  for (CTrk* trk : trkList_) {
    if (trk == nullptr) continue;
    CTrk::EvntList& list = trk->getEvntList();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == nullptr) continue;
      endTime = std::max(endTime, CTrk::endTimeOf(**it));
      u64 time = 0;
      (*it)->getTime(time);
      if (!isEndOfTrack(**it)) nodes.push_back({time, &list, it});
    }
    const auto first = nodes.begin() + static_cast<std::ptrdiff_t>(runs.back());
    if (!std::is_sorted(first, nodes.end(), earlier)) std::stable_sort(first, nodes.end(), earlier);
    runs.push_back(nodes.size());
  }
  const size_t runCount = runs.size() - 1;
  const auto at = [&](size_t run) {
    return nodes.begin() + static_cast<std::ptrdiff_t>(runs[run]);
  };
  for (size_t width = 1; width < runCount; width *= 2) {
    for (size_t i = 0; i + width < runCount; i += 2 * width) {
      std::inplace_merge(at(i), at(i + width), at(std::min(i + 2 * width, runCount)), earlier);
    }
  }
  const auto closing = std::prev(out.end());
  for (const Node& node : nodes) out.splice(closing, *node.from, node.at);
  (*closing)->setTime(endTime);

  clearTrk(trkList_);
  trkList_.push_back(merged.release());
  return kOk;
}

Result CSmf::separateTrk() {
  std::array<std::unique_ptr<CTrk>, midi::kChannelCount> channelTrks;
  for (auto& trk : channelTrks) {
    trk.reset(new (std::nothrow) CTrk);
    if (!trk) return failStep(SeparateStep::kNoTrackMemory);
  }
  // Every event is read once and checked before any moves, so a refused song
  // keeps its tracks; the moves then work from this list alone.
  struct Entry {
    CTrk::EvntList* from;
    CTrk::EvntList::iterator at;
    u64 time;
    u8 ch;
    u8 status;
    u8 note;
    u8 velocity;
  };
  std::vector<Entry> entries;
  entries.reserve(eventCount());
  for (CTrk* trk : trkList_) {
    if (trk == nullptr) continue;
    CTrk::EvntList& list = trk->getEvntList();
    for (auto it = list.begin(); it != list.end(); ++it) {
      Entry entry{&list, it, 0, 0, 0, 0, 0};
      // Meta and system-exclusive events pass as channel 0 with zero data bytes.
      if (*it == nullptr || !CEvntAccessor(**it).getChMessageEvent(
                                entry.time, entry.ch, entry.status, entry.note, entry.velocity)) {
        return failStep(SeparateStep::kSortByChannel);
      }
      entries.push_back(entry);
    }
  }
  std::array<u64, midi::kChannelCount> latestTime{};
  // Whether each note of each channel sounds.
  std::array<std::array<bool, midi::kNoteCount>, midi::kChannelCount> sounding{};

  for (const Entry& entry : entries) {
    latestTime[entry.ch] = std::max(latestTime[entry.ch], entry.time);
    CTrk& target = *channelTrks[entry.ch];
    bool& isSounding = sounding[entry.ch][entry.note];
    if (entry.status == midi::kNoteOn && entry.velocity > 0) {
      if (isSounding) {
        // A re-struck note ends the sounding one where the new one starts.
        CEvnt* noteOff = new (std::nothrow) CEvnt(**entry.at);
        if (noteOff == nullptr) return failStep(SeparateStep::kSortByChannel);
        noteOff->setStatus(midi::kNoteOff);
        noteOff->setPost(entry.note, 0, 0, 0);
        target.insertEvnt(noteOff);
      }
      isSounding = true;
    } else if (entry.status == midi::kNoteOff || entry.status == midi::kNoteOn) {
      // The first note-off ends the note however often it was struck, as a
      // sound module hears it; a note-off of a silent note stays behind and
      // goes with its track. Counting strokes held a re-struck note to the end.
      if (!isSounding) continue;
      isSounding = false;
    }
    target.insertFrom(*entry.from, entry.at);
  }

  for (int ch = 0; ch < midi::kChannelCount; ++ch) {
    for (int note = 0; note < midi::kNoteCount; ++note) {
      if (!sounding[ch][note]) continue;
      CEvnt* noteOff = new (std::nothrow) CEvnt;
      if (noteOff == nullptr) return failStep(SeparateStep::kCloseNotes);
      noteOff->setStatus(midi::kNoteOff);
      noteOff->setCh(static_cast<u8>(ch));
      noteOff->setPost(static_cast<u8>(note), 0, 0, 0);
      noteOff->setTime(latestTime[ch]);
      channelTrks[ch]->insertEvnt(noteOff);
    }
  }

  clearTrk(trkList_);
  for (auto& trk : channelTrks) {
    if (trk->getEvntList().empty()) {
      CEvnt* endOfTrack = new (std::nothrow) CEvnt;
      if (endOfTrack == nullptr) return failStep(SeparateStep::kEndOfTrack);
      endOfTrack->setStatus(midi::kMeta);
      endOfTrack->setMetaType(midi::kMetaEndOfTrack);
      trk->insertEvnt(endOfTrack);
    }
    trkList_.push_back(trk.release());
  }
  return kOk;
}

Result CSmf::getHeaderChunk(const u8* data, u64 len, u64& pos, CHead& head) const {
  if (data == nullptr) return failStep(HeaderStep::kNoInput);
  u64 length = 0;
  const Result result = getChunkLength(data, len, pos, length);
  if (failed(result)) return failStep(HeaderStep::kChunkLength, result);
  // Longer headers are allowed by the standard but refused here.
  if (length != kHeaderBodyBytes || !hasBytes(len, pos, kHeaderBodyBytes)) {
    return failStep(HeaderStep::kHeaderSize);
  }
  head.format = static_cast<s16>(loadBig(data + pos, 2));
  head.numTrks = static_cast<s16>(loadBig(data + pos + 2, 2));
  head.division = static_cast<s16>(loadBig(data + pos + 4, 2));
  pos += kHeaderBodyBytes;
  return kOk;
}

Result CSmf::getInitialSetup(const u8* data, u64 len, u64& pos, TrkList& trks) const {
  if (data == nullptr) return failStep(TrackStep::kNoInput);
  CTrk* trk = new (std::nothrow) CTrk;
  if (trk == nullptr) return failStep(TrackStep::kNoMemory);
  // Listed at once so that a failing track keeps what was read of it.
  trks.push_back(trk);
  u64 length = 0;
  Result result = getChunkLength(data, len, pos, length);
  if (failed(result)) return failStep(TrackStep::kChunkLength, result);
  result = getEvent(data, len, pos, length, trk);
  if (failed(result)) return failStep(TrackStep::kEvents, result);
  return kOk;
}

Result CSmf::getEvent(const u8* data, u64 len, u64& pos, u64 chunkLength, CTrk* trk) const {
  if (data == nullptr || trk == nullptr) return failStep(EventReadStep::kNoInput);
  if (chunkLength == 0) return kOk;
  const u64 end = chunkLength > ~pos ? ~u64{0} : pos + chunkLength;
  u64 time = 0;
  u8 runningStatus = 0;
  bool closedByEndOfTrack = false;
  // Delta times only move forward and their sum never wraps, so events appended
  // to an empty track are in order and the sort can be skipped.
  const bool ordered = trk->getEvntList().empty();
  // Time of the last event kept. A dropped event (an end of track before the
  // chunk's end) leaves its delta to the next one; a gap past what a delta can
  // hold could not be written back, so it fails the track.
  u64 lastKept = 0;
  size_t kept = trk->getEvntList().size();
  Result result = kOk;
  while (pos < end) {
    u64 delta = 0;
    // Most delta times are a single byte; the general reader takes the others.
    if (pos < len && data[pos] < 0x80) {
      delta = data[pos++];
    } else {
      result = getDeltaTime(data, len, pos, delta);
    }
    if (failed(result)) {
      result = failStep(EventReadStep::kDeltaTime, result);
      break;
    }
    if (delta > ~time || time + delta - lastKept > kMaxVarLenValue) {
      result = failStep(EventReadStep::kTickRange);
      break;
    }
    time += delta;
    u8 status = 0;
    result = getStatus(data, len, pos, status);
    if (failed(result)) {
      result = failStep(EventReadStep::kStatus, result);
      break;
    }
    if (status == midi::kSysEx || status == midi::kSysExEnd) {
      result = getSysExEvent(data, len, pos, status, time, trk);
      if (failed(result)) result = failStep(EventReadStep::kSysExEvent, result);
    } else if (status == midi::kMeta) {
      // Only an end-of-track whose type and length are the chunk's last two
      // bytes closes the chunk; any other one is dropped.
      const bool lastEvent = end - pos == 2;
      result = getMetaEvent(data, len, pos, time, lastEvent, closedByEndOfTrack, trk);
      if (failed(result)) result = failStep(EventReadStep::kMetaEvent, result);
    } else if (status >= midi::kSysEx || (status < midi::kNoteOff && runningStatus == 0)) {
      // System common and real-time bytes, or a data byte with no status to repeat.
      result = failStep(EventReadStep::kNoStatus);
    } else {
      if (status < midi::kNoteOff) {
        // A data byte: running status. Meta and system-exclusive events leave it
        // in effect, unlike the standard, so files that rely on that still read.
        --pos;
        status = runningStatus;
      }
      runningStatus = status;
      const u8 kind = status & 0xF0;
      if (kind == midi::kNoteOff || kind == midi::kNoteOn) {
        result = getNoteEvent(data, len, pos, status, time, trk);
        if (failed(result)) result = failStep(EventReadStep::kNoteEvent, result);
      } else if (kind == midi::kProgramChange || kind == midi::kChannelPressure) {
        result = get02Event(data, len, pos, status, time, trk);
        if (failed(result)) result = failStep(EventReadStep::kTwoByteEvent, result);
      } else {
        result = get03Event(data, len, pos, status, time, trk);
        if (failed(result)) result = failStep(EventReadStep::kThreeByteEvent, result);
      }
    }
    if (failed(result)) break;
    if (trk->getEvntList().size() != kept) {
      kept = trk->getEvntList().size();
      lastKept = time;
    }
  }
  if (pos > end) {
    result |= failStep(EventReadStep::kPastChunk);
    pos = end;
  }
  if (failed(result) || !closedByEndOfTrack) {
    // Every track read, even a failing one, ends with an end-of-track event.
    CEvnt* endOfTrack = new (std::nothrow) CEvnt;
    if (endOfTrack == nullptr) {
      result |= failStep(EventReadStep::kNoMemory);
    } else {
      endOfTrack->setStatus(midi::kMeta);
      endOfTrack->setMetaType(midi::kMetaEndOfTrack);
      endOfTrack->setTime(time);
      trk->pushBackEvent(endOfTrack);
    }
  }
  if (!ordered) trk->sortEvent();
  return result;
}

Result CSmf::getUnsupportedChunk(const u8* data, u64 len, u64& pos) {
  if (data == nullptr || pos < kIdBytes) return failStep(RawChunkStep::kNoInput);
  const u64 idPos = pos - kIdBytes;
  u64 length = 0;
  const Result result = getChunkLength(data, len, pos, length);
  if (failed(result)) return failStep(RawChunkStep::kChunkLength, result);
  if (!hasBytes(len, pos, length)) return failStep(RawChunkStep::kPastImage);
  rawChunks_.insert(rawChunks_.end(), data + idPos, data + pos + length);
  pos += length;
  return kOk;
}

Result CSmf::getStatus(const u8* data, u64 len, u64& pos, u8& status) const {
  status = 0;
  if (data == nullptr) return failStep(StatusStep::kNoInput);
  if (pos >= len) return failStep(StatusStep::kPastImage);
  status = data[pos++];
  return kOk;
}

Result CSmf::getMetaType(const u8* data, u64 len, u64& pos, u8& metaType) const {
  return getStatus(data, len, pos, metaType);
}

Result CSmf::setMThdChunk(std::vector<u8>& out, const CHead& head) const {
  enum Step : unsigned { kChunkType = 1 };
  const Result result = setChunkType(out, kChunkMThd);
  if (failed(result)) return failStep(kChunkType, result);
  setChunkLength(out, kHeaderBodyBytes);
  put16(out, static_cast<u16>(head.format));
  put16(out, static_cast<u16>(head.numTrks));
  put16(out, static_cast<u16>(head.division));
  return kOk;
}

Result CSmf::setMTrkChunk(std::vector<u8>& out, const TrkList& trks) const {
  if (trks.empty()) return failStep(TrackChunksStep::kNoTracks);
  for (const CTrk* trk : trks) {
    const Result result = setTrackChunk(out, trk);
    if (failed(result)) return failStep(TrackChunksStep::kTrackChunk, result);
  }
  return kOk;
}

Result CSmf::setTrackChunk(std::vector<u8>& out, const CTrk* trk) const {
  if (trk == nullptr) return failStep(TrackChunkStep::kNoTrack);
  const std::size_t start = out.size();
  Result result = setChunkType(out, kChunkMTrk);
  if (failed(result)) return failStep(TrackChunkStep::kChunkType, result);
  const std::size_t lengthIndex = out.size();
  setChunkLength(out, 0);
  // The events go straight after the placeholder, which is patched once their
  // size is known; a failure takes the whole chunk back out.
  result = setTrackEvents(out, trk);
  if (failed(result)) {
    out.resize(start);
    return failStep(TrackChunkStep::kEvents, result);
  }
  const u64 bodySize = out.size() - lengthIndex - 4;
  if (bodySize > kMaxChunkBody) {
    out.resize(start);
    return failStep(TrackChunkStep::kChunkTooLong);
  }
  return setChunkLength(out.data(), out.size(), lengthIndex, bodySize);
}

Result CSmf::setStatus(std::vector<u8>& out, u8 status) const {
  out.push_back(status);
  return kOk;
}

Result CSmf::setMetaType(std::vector<u8>& out, u8 metaType) const {
  out.push_back(metaType);
  return kOk;
}

Result CSmf::setEndOfTrackEvent(std::vector<u8>& out) const {
  const u8 bytes[] = {0x00, midi::kMeta, midi::kMetaEndOfTrack, 0x00};
  out.insert(out.end(), bytes, bytes + sizeof(bytes));
  return kOk;
}

Result CSmf::getMetaEvent(const u8* data, u64 len, u64& pos, u64 time, bool lastEvent,
                          bool& closedByEndOfTrack, CTrk* trk) const {
  if (data == nullptr || trk == nullptr) return failStep(MetaReadStep::kNoInput);
  u8 metaType = 0;
  Result result = getMetaType(data, len, pos, metaType);
  if (failed(result)) return failStep(MetaReadStep::kMetaType, result);
  u64 length = 0;
  result = getLength(data, len, pos, length);
  if (failed(result)) return failStep(MetaReadStep::kLength, result);
  if (!hasBytes(len, pos, length)) return failStep(MetaReadStep::kPastImage);
  if (metaType == midi::kMetaEndOfTrack) {
    if (!lastEvent) {
      pos += length;
      return kOk;
    }
    closedByEndOfTrack = true;
  }
  Result dataResult = kOk;
  CEvnt* evnt = newLongEvnt(midi::kMeta, metaType, time, data + pos, length, dataResult);
  pos += length;
  if (failed(dataResult)) return failStep(MetaReadStep::kData, dataResult);
  if (evnt == nullptr) return failStep(MetaReadStep::kNoMemory);
  return trk->pushBackEvent(evnt);
}

Result CSmf::getSysExEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time,
                           CTrk* trk) const {
  if (data == nullptr || trk == nullptr) return failStep(SysExReadStep::kNoInput);
  u64 length = 0;
  Result result = getLength(data, len, pos, length);
  if (failed(result)) return failStep(SysExReadStep::kLength, result);
  if (!hasBytes(len, pos, length)) return failStep(SysExReadStep::kPastImage);
  Result dataResult = kOk;
  CEvnt* evnt = newLongEvnt(status, 0, time, data + pos, length, dataResult);
  pos += length;
  if (failed(dataResult)) return failStep(SysExReadStep::kData, dataResult);
  if (evnt == nullptr) return failStep(SysExReadStep::kNoMemory);
  return trk->pushBackEvent(evnt);
}

Result CSmf::getNoteEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const {
  return getChannelEvent(data, len, pos, status, time, trk, 2);
}

Result CSmf::get03Event(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const {
  return getChannelEvent(data, len, pos, status, time, trk, 2);
}

Result CSmf::get02Event(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk) const {
  return getChannelEvent(data, len, pos, status, time, trk, 1);
}

Result CSmf::getChannelEvent(const u8* data, u64 len, u64& pos, u8 status, u64 time, CTrk* trk,
                             int dataBytes) const {
  if (data == nullptr || trk == nullptr) return failStep(ChannelReadStep::kNoInput);
  if (!hasBytes(len, pos, static_cast<u64>(dataBytes)))
    return failStep(ChannelReadStep::kPastImage);
  if (data[pos] > midi::kMaxDataByte || (dataBytes == 2 && data[pos + 1] > midi::kMaxDataByte)) {
    return failStep(ChannelReadStep::kDataByte);
  }
  CEvnt* evnt = new (std::nothrow) CEvnt;
  if (evnt == nullptr) return failStep(ChannelReadStep::kNoMemory);
  evnt->setStatus(status & 0xF0);
  evnt->setCh(status & 0x0F);
  evnt->setTime(time);
  evnt->setPost(data[pos], dataBytes == 2 ? data[pos + 1] : 0, 0, 0);
  pos += static_cast<u64>(dataBytes);
  return trk->pushBackEvent(evnt);
}

Result CSmf::setTrackEvents(std::vector<u8>& out, const CTrk* trk) const {
  if (trk == nullptr) return failStep(TrackEventsStep::kNoTrack);
  u64 previous = 0;
  u8 runningStatus = 0;
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) return failStep(TrackEventsStep::kNoEvent);
    u64 time = 0;
    evnt->getTime(time);
    if (time < previous) return failStep(TrackEventsStep::kTimeOrder);
    const Result result = setEvent(out, evnt, time - previous, runningStatus);
    if (failed(result)) return failStep(TrackEventsStep::kEvent, result);
    previous = time;
  }
  return kOk;
}

Result CSmf::setEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus) const {
  if (evnt == nullptr) return failStep(EventWriteStep::kNoEvent);
  u8 status = 0;
  evnt->getStatus(status);
  Result result = kOk;
  switch (status) {
    case midi::kSysEx:
    case midi::kSysExEnd:
      result = setSysExEvent(out, evnt, delta);
      runningStatus = 0;
      return failed(result) ? failStep(EventWriteStep::kSysExEvent, result) : kOk;
    case midi::kMeta:
      result = setMetaEvent(out, evnt, delta);
      runningStatus = 0;
      return failed(result) ? failStep(EventWriteStep::kMetaEvent, result) : kOk;
    case midi::kNoteOff:
    case midi::kNoteOn:
      result = setNoteEvent(out, evnt, delta, runningStatus);
      return failed(result) ? failStep(EventWriteStep::kNoteEvent, result) : kOk;
    case midi::kPolyPressure:
    case midi::kControlChange:
    case midi::kPitchBend:
      result = set03Event(out, evnt, delta, runningStatus);
      return failed(result) ? failStep(EventWriteStep::kThreeByteEvent, result) : kOk;
    case midi::kProgramChange:
    case midi::kChannelPressure:
      result = set02Event(out, evnt, delta, runningStatus);
      return failed(result) ? failStep(EventWriteStep::kTwoByteEvent, result) : kOk;
    default:
      return failStep(EventWriteStep::kUnknownStatus);
  }
}

Result CSmf::setMetaEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const {
  if (evnt == nullptr) return failStep(MetaWriteStep::kNoEvent);
  u8 metaType = 0;
  evnt->getMetaType(metaType);
  if (const Result r = setDeltaTime(out, delta); failed(r))
    return failStep(MetaWriteStep::kDeltaTime, r);
  setStatus(out, midi::kMeta);
  setMetaType(out, metaType);
  const Result result = appendLengthAndData(*this, out, evnt);
  return failed(result) ? failStep(MetaWriteStep::kData, result) : kOk;
}

Result CSmf::setSysExEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta) const {
  if (evnt == nullptr) return failStep(SysExWriteStep::kNoEvent);
  u8 status = 0;
  evnt->getStatus(status);
  if (const Result r = setDeltaTime(out, delta); failed(r))
    return failStep(SysExWriteStep::kDeltaTime, r);
  setStatus(out, status);
  const Result result = appendLengthAndData(*this, out, evnt);
  return failed(result) ? failStep(SysExWriteStep::kData, result) : kOk;
}

Result CSmf::setNoteEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta,
                          u8& runningStatus) const {
  return setChannelEvent(out, evnt, delta, runningStatus, 2);
}

Result CSmf::set03Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta,
                        u8& runningStatus) const {
  return setChannelEvent(out, evnt, delta, runningStatus, 2);
}

Result CSmf::set02Event(std::vector<u8>& out, const CEvnt* evnt, u64 delta,
                        u8& runningStatus) const {
  return setChannelEvent(out, evnt, delta, runningStatus, 1);
}

Result CSmf::setChannelEvent(std::vector<u8>& out, const CEvnt* evnt, u64 delta, u8& runningStatus,
                             int dataBytes) const {
  if (evnt == nullptr) return failStep(ChannelWriteStep::kNoEvent);
  u8 status = 0;
  u8 ch = 0;
  u8 post[4] = {0, 0, 0, 0};
  evnt->getStatus(status);
  evnt->getCh(ch);
  // A channel above 15 would spill into the status nibble and corrupt the stream.
  if (ch >= midi::kChannelCount) return failStep(ChannelWriteStep::kChannel);
  evnt->getPost(post[0], post[1], post[2], post[3]);
  if (post[0] > midi::kMaxDataByte || (dataBytes == 2 && post[1] > midi::kMaxDataByte)) {
    return failStep(ChannelWriteStep::kDataByte);
  }
  if (const Result r = setDeltaTime(out, delta); failed(r))
    return failStep(ChannelWriteStep::kDeltaTime, r);
  const u8 statusByte = status | ch;
  if (runningStatusFlag_ == 0 || statusByte != runningStatus) setStatus(out, statusByte);
  runningStatus = statusByte;
  out.push_back(post[0]);
  if (dataBytes == 2) out.push_back(post[1]);
  return kOk;
}
