/*
 * Converts a style image between its bytes and an object holding tracks and sections. Loading
 * walks the top-level chunks, passing along a cursor `pos` that stands just after a chunk ID; the
 * CASM reader descends into CSEG segments, and these into names, chord tables and transposition
 * records. Storing walks the same tree in a fixed order, appending to one vector and patching each
 * length once its body is complete. The field tables near the top drive both directions, so reader
 * and writer agree on order and sizes. Failures travel up as nested step codes: a failed load
 * keeps what it had read, while a failed store leaves nothing.
 */
#include "core/model/CSmfStyle.h"

#include <limits>
#include <memory>
#include <new>

namespace {

constexpr u64 kChunkHeaderSize = 8;  // ID and 32-bit length
constexpr u64 kChunkLengthOffset = 4;
constexpr u8 kMainZone = CCtabData::kMainZone;

// Reads `size` bytes of a record field and hands them to `store`. The bytes must
// lie before `end`, the end of the record's own chunk, so that a short chunk
// fails with the missing field's code instead of borrowing the next chunk's
// bytes. Inner codes: endCode when the chunk ends first, storeCode (nested) when
// storing fails.
template <typename Store>
Result readField(const u8* data, u64 end, u64& pos, u64 size, Store store, unsigned endCode,
                 unsigned storeCode) {
  // The first test protects the second: with pos beyond end, the unsigned difference would wrap to
  // a huge number and pass. With end 20 and pos 18, a size of 2 fits and a size of 3 fails.
  if (pos > end || end - pos < size) return failStep(endCode);
  // pos moves only after store succeeds, so on failure it still points at the first byte of the
  // failing field.
  if (Result r = store(data + pos); failed(r)) return failStep(storeCode, r);
  pos += size;
  return kOk;
}

// Reads a field of a record into a scratch buffer and appends it.
template <typename Load>
Result writeField(std::vector<u8>& out, u64 size, Load load) {
  enum Step : unsigned { kLoad = 2 };
  // size must not exceed these 8 bytes: load writes through a bare pointer and the insert copies
  // size bytes from here. A wider table field needs a larger buffer.
  u8 bytes[8];
  if (Result r = load(bytes); failed(r)) return failStep(kLoad, r);
  out.insert(out.end(), bytes, bytes + size);
  return kOk;
}

// One field of the common part of "Ctab" and "Ctb2", in file order, with its
// step in the group reader and writer.
struct CommonField {
  unsigned step;
  // The byte count that the reader consumes and the writer appends; store and load must handle
  // exactly this many bytes.
  u64 size;
  // Plain function pointers are enough because the lambdas in the tables capture nothing, which
  // also lets the tables be constexpr.
  Result (*store)(CCtabData&, const u8*);
  Result (*load)(const CCtabData&, u8*);
};

// getCtabCommon and setCtabCommon both walk this array, so its order is the byte order of the
// image. Moving an entry changes both directions together: a store followed by a load would still
// match, but existing images would be misread.
constexpr CommonField kCommonFields[] = {
    {CSmfStyle::CommonStep::kTrkNo, 1, [](CCtabData& r, const u8* p) { return r.setTrkNo(*p); },
     [](const CCtabData& r, u8* p) { return r.getTrkNo(*p); }},
    {CSmfStyle::CommonStep::kInstName, CCtabData::kInstNameSize,
     [](CCtabData& r, const u8* p) { return r.setInstName(p, CCtabData::kInstNameSize); },
     [](const CCtabData& r, u8* p) {
       u64 n = CCtabData::kInstNameSize;
       return r.getInstName(p, n);
     }},
    {CSmfStyle::CommonStep::kPart, 1, [](CCtabData& r, const u8* p) { return r.setPart(*p); },
     [](const CCtabData& r, u8* p) { return r.getPart(*p); }},
    {CSmfStyle::CommonStep::kPartEdit, 1,
     [](CCtabData& r, const u8* p) { return r.setPartEdit(*p); },
     [](const CCtabData& r, u8* p) { return r.getPartEdit(*p); }},
    {CSmfStyle::CommonStep::kTrkSwByRoot, CCtabData::kTrkSwByRootSize,
     [](CCtabData& r, const u8* p) { return r.setTrkSwByRoot(p, CCtabData::kTrkSwByRootSize); },
     [](const CCtabData& r, u8* p) {
       u64 n = CCtabData::kTrkSwByRootSize;
       return r.getTrkSwByRoot(p, n);
     }},
    {CSmfStyle::CommonStep::kTrkSwByChordType, CCtabData::kTrkSwByChordTypeSize,
     [](CCtabData& r, const u8* p) {
       return r.setTrkSwByChordType(p, CCtabData::kTrkSwByChordTypeSize);
     },
     [](const CCtabData& r, u8* p) {
       u64 n = CCtabData::kTrkSwByChordTypeSize;
       return r.getTrkSwByChordType(p, n);
     }},
    {CSmfStyle::CommonStep::kSourceChordRoot, 1,
     [](CCtabData& r, const u8* p) { return r.setSourceChordRoot(*p); },
     [](const CCtabData& r, u8* p) { return r.getSourceChordRoot(*p); }},
    {CSmfStyle::CommonStep::kSourceChordType, 1,
     [](CCtabData& r, const u8* p) { return r.setSourceChordType(*p); },
     [](const CCtabData& r, u8* p) { return r.getSourceChordType(*p); }},
};

// The NgenCC group, in file order, with its steps.
constexpr CommonField kNgenCCFields[] = {
    {CSmfStyle::NgenCCStep::kNgenCC, 1, [](CCtabData& r, const u8* p) { return r.setNgenCC(*p); },
     [](const CCtabData& r, u8* p) { return r.getNgenCC(*p); }},
    {CSmfStyle::NgenCCStep::kLength, CCtabData::kNgenLengthSize,
     [](CCtabData& r, const u8* p) { return r.setNgenCCLength(p, CCtabData::kNgenLengthSize); },
     [](const CCtabData& r, u8* p) {
       u64 n = CCtabData::kNgenLengthSize;
       return r.getNgenCCLength(p, n);
     }},
    {CSmfStyle::NgenCCStep::kNote, 1, [](CCtabData& r, const u8* p) { return r.setNgenCCNote(*p); },
     [](const CCtabData& r, u8* p) { return r.getNgenCCNote(*p); }},
    {CSmfStyle::NgenCCStep::kVelocity, 1,
     [](CCtabData& r, const u8* p) { return r.setNgenCCVelo(*p); },
     [](const CCtabData& r, u8* p) { return r.getNgenCCVelo(*p); }},
};

// The six bytes of a zone in file order.
struct ZoneField {
  // Setter and getter take the zone as their first argument, so one table serves whichever zone
  // the caller names.
  Result (CCtabData::*set)(u8, u8);
  Result (CCtabData::*get)(u8, u8&) const;
};

// The order matters twice: it is the byte order, and the callers count their step up by one per
// entry. It must therefore follow the enumerators of both ZoneAllStep (2 to 7) and ZoneStep (3 to
// 8), which is also why no step is kept here.
constexpr ZoneField kZoneFields[] = {
    {&CCtabData::setNtr, &CCtabData::getNtr},
    {&CCtabData::setNttOnBass, &CCtabData::getNttOnBass},
    {&CCtabData::setHighestKey, &CCtabData::getHighestKey},
    {&CCtabData::setLowLimit, &CCtabData::getLowLimit},
    {&CCtabData::setHighLimit, &CCtabData::getHighLimit},
    {&CCtabData::setRtr, &CCtabData::getRtr},
};

}  // namespace

// The list holds bare owning pointers, which the vector would not free by itself.
CSmfStyle::~CSmfStyle() {
  clearSection(sectionList_);
}

// The section pointers move with their vectors, so a CSection obtained earlier from either object
// stays valid but now belongs to the other one.
void CSmfStyle::swap(CSmfStyle& other) noexcept {
  CSmf::swap(other);
  sectionList_.swap(other.sectionList_);
}

Result CSmfStyle::doInitialize() {
  return clearSection(sectionList_);
}

// The pointers must come from new and belong to this vector alone, since each one is deleted. A
// null entry does no harm, and the result is kOk in all cases, which is why callers ignore it.
Result CSmfStyle::clearSection(SectionList& sections) const {
  for (CSection* section : sections) delete section;
  sections.clear();
  return kOk;
}

// The list keeps ownership. A later load, loadSection or initialization destroys the section
// behind the returned pointer.
CSection* CSmfStyle::getSection(u64 index) const {
  return index < sectionList_.size() ? sectionList_[index] : nullptr;
}

// The argument must be a list other than this object's own, because the clearing on entry would
// empty it before any copy is made.
Result CSmfStyle::loadSection(const SectionList& sections) {
  clearSection(sectionList_);
  for (const CSection* section : sections) {
    // Skipping a null closes the gap, so indexes can shift: from {a, null, b} the copy of b lands
    // at index 1 instead of 2.
    if (section == nullptr) continue;
    CSection* copy = new (std::nothrow) CSection();
    if (copy == nullptr) continue;
    *copy = *section;
    sectionList_.push_back(copy);
  }
  return kOk;
}

// The loop ends only because delTrk takes the track out of the list. Asking for the front anew
// each time avoids holding an iterator across a removal.
void CSmfStyle::clearTracks() {
  while (!getTrkList().empty()) delTrk(getTrkList().front());
}

// ---------------------------------------------------------------- reading

Result CSmfStyle::load(const std::vector<u8>& image) {
  if (image.empty()) return failStep(LoadStep::kEmptyImage);
  // Errors of the pointer overload arrive one level deeper here, under kLoadImage, than when that
  // overload is called directly.
  if (Result r = load(image.data(), image.size()); failed(r))
    return failStep(LoadStep::kLoadImage, r);
  return kOk;
}

Result CSmfStyle::load(const u8* data, u64 len) {
  // Growing vectors and strings report lack of memory by throwing. The catch turns that into a
  // step code, so callers handle it like other failures; other exceptions pass through.
  try {
    return loadImage(data, len);
  } catch (const std::bad_alloc&) {
    return failStep(LoadStep::kNoMemory);
  }
}

Result CSmfStyle::loadImage(const u8* data, u64 len) {
  // Tested before anything is cleared, so a null or empty argument leaves the present tracks and
  // sections in place.
  if (data == nullptr || len == 0) return failStep(LoadStep::kNoData);
  clearTracks();
  clearSection(sectionList_);
  u64 pos = 0;
  // The end test sits at the bottom of the loop, which is fine because len is above 0 here. Each
  // pass reads one ID and leaves pos to the reader chosen for it.
  for (;;) {
    u8 code = kChunkUnknown;
    // Unlike a plain song, an unknown ID or trailing bytes fail a style image.
    if (Result r = getChunkType(data, len, pos, code); failed(r))
      return failStep(LoadStep::kChunkType, r);
    Result r = kOk;
    // No order among the chunks is demanded. The one overall condition is checked at the end: at
    // least one track must have been added.
    switch (code) {
      case kChunkMThd:
        r = getHeaderChunk(data, len, pos, getHead());
        if (failed(r)) return failStep(LoadStep::kHeader, r);
        break;
      case kChunkMTrk: {
        // The tracks come out as bare pointers that this list will not free, so they go to addTrk
        // before r is tested and the function may return.
        TrkList read;
        r = getInitialSetup(data, len, pos, read);
        // A failing track stays with what was read.
        for (CTrk* trk : read) addTrk(trk);
        if (failed(r)) return failStep(LoadStep::kTrack, r);
        break;
      }
      case kChunkCASM:
        // Reads straight into the member list, so a second CASM chunk adds its sections after
        // those of the first, and a failure keeps the sections read so far.
        r = getCtabAssemblyChunk(data, len, pos, sectionList_);
        if (failed(r)) return failStep(LoadStep::kAssembly, r);
        break;
      default:
        // Only IDs that getChunkType accepts come this far; an unrecognised one has already failed
        // the load. store has no step that writes these chunks back.
        r = getUnsupportedChunk(data, len, pos);
        if (failed(r)) return failStep(LoadStep::kUnsupported, r);
        break;
    }
    // Without a track there is no style, and nothing a store could write back.
    if (pos >= len) return getTrkList().empty() ? failStep(LoadStep::kNoTrack) : kOk;
  }
}

Result CSmfStyle::getCtabAssemblyChunk(const u8* data, u64 len, u64& pos,
                                       SectionList& sections) const {
  if (data == nullptr) return failStep(AssemblyStep::kNoData);
  u64 length = 0;
  if (Result r = getChunkLength(data, len, pos, length); failed(r))
    return failStep(AssemblyStep::kLength, r);
  // pos has moved past the length field by now. For a CASM whose ID starts at 100, the body starts
  // at 108, and a length of 50 gives an end of 158. A length of 0 skips the loop, so an empty CASM
  // is accepted and adds no section.
  const u64 end = pos + length;
  while (pos < end) {
    u8 code = kChunkUnknown;
    if (Result r = getChunkType(data, len, pos, code); failed(r))
      return failStep(AssemblyStep::kChunkType, r);
    if (code != kChunkCSEG) {
      pos = end;
      return failStep(AssemblyStep::kNotASegment);
    }
    if (Result r = getCtabSegmentChunk(data, len, pos, sections); failed(r)) {
      return failStep(AssemblyStep::kSegment, r);
    }
  }
  return kOk;
}

Result CSmfStyle::getCtabSegmentChunk(const u8* data, u64 len, u64& pos,
                                      SectionList& sections) const {
  if (data == nullptr) return failStep(SegmentStep::kNoData);
  u64 length = 0;
  if (Result r = getChunkLength(data, len, pos, length); failed(r))
    return failStep(SegmentStep::kLength, r);
  // Unlike an empty CASM, an empty segment fails at once, before a section is created, because it
  // cannot hold the names required below.
  if (length == 0) return failStep(SegmentStep::kEmpty);
  CSection* section = new (std::nothrow) CSection();
  if (section == nullptr) return failStep(SegmentStep::kNoMemory);
  if (Result r = section->initialize(); failed(r)) {
    // The section is in no list yet, so it has to be deleted by hand here.
    delete section;
    return failStep(SegmentStep::kSectionInit, r);
  }
  // From here on the list owns the section, and the later failure returns must not delete it. A
  // caller that sees a failure may thus find a partly filled section at the end of the list.
  sections.push_back(section);
  const u64 end = pos + length;
  while (pos < end) {
    u8 code = kChunkUnknown;
    if (Result r = getChunkType(data, len, pos, code); failed(r))
      return failStep(SegmentStep::kChunkType, r);
    Result r = kOk;
    // The inner chunks may come in any order and may repeat. Several Ctab, Ctb2 or Cntt chunks
    // each add a record to the same section.
    switch (code) {
      case kChunkSdec:
        r = getSectionDeclarationChunk(data, len, pos, section);
        if (failed(r)) return failStep(SegmentStep::kDeclaration, r);
        break;
      case kChunkCtab:
        r = getCtabChunk(data, len, pos, section);
        if (failed(r)) return failStep(SegmentStep::kCtab, r);
        break;
      case kChunkCtb2:
        r = getCtb2Chunk(data, len, pos, section);
        if (failed(r)) return failStep(SegmentStep::kCtb2, r);
        break;
      case kChunkCntt:
        r = getNttChunk(data, len, pos, section);
        if (failed(r)) return failStep(SegmentStep::kCntt, r);
        break;
      default:
        pos = end;
        return failStep(SegmentStep::kUnknownChunk);
    }
  }
  // The writer leaves a segment without names out, taking its chord tables with
  // it; reading one would let a load succeed that no store can give back.
  std::vector<std::string> names;
  // This can be asked only after the whole segment has been read, since Sdec may stand anywhere in
  // it. A segment that fails here remains in the list.
  section->getNameList(names);
  if (names.empty()) return failStep(SegmentStep::kNoSectionName);
  return kOk;
}

namespace {

// Reads the length of an inner chunk whose body must be non-empty and lie within
// the image; the length is compared with the bytes left so nothing can wrap.
Result getBodyLength(const CChunkBase& codec, const u8* data, u64 len, u64& pos, u64& length) {
  // The codes given here are 2 to 4, and the four chunk readers return them unwrapped. That is why
  // their own steps, apart from kNoData, begin at 5.
  if (Result r = codec.getChunkLength(data, len, pos, length); failed(r)) {
    return failStep(CSmfStyle::BodyStep::kLength, r);
  }
  if (length == 0) return failStep(CSmfStyle::BodyStep::kEmptyBody);
  // A body ending exactly at the image end passes: with len 100 and pos 90, a length of 10 is
  // accepted and 11 is not. Once this holds, pos + length cannot exceed len, so the group readers
  // need only the chunk end as their limit.
  if (length > len - pos) return failStep(CSmfStyle::BodyStep::kPastImage);
  return kOk;
}

}  // namespace

Result CSmfStyle::getSectionDeclarationChunk(const u8* data, u64 len, u64& pos,
                                             CSection* section) const {
  if (data == nullptr || section == nullptr) return failStep(DeclarationStep::kNoData);
  u64 length = 0;
  if (Result r = getBodyLength(*this, data, len, pos, length); failed(r)) return r;
  // The whole body is the name text. It is passed with its length because the bytes right after it
  // may already belong to the next chunk.
  if (Result r = section->setNameList(reinterpret_cast<const char*>(data + pos), length);
      failed(r)) {
    return failStep(DeclarationStep::kNameList, r);
  }
  pos += length;
  return kOk;
}

Result CSmfStyle::getCtabChunk(const u8* data, u64 len, u64& pos, CSection* section) const {
  if (data == nullptr || section == nullptr) return failStep(CtabStep::kNoData);
  u64 length = 0;
  if (Result r = getBodyLength(*this, data, len, pos, length); failed(r)) return r;
  const u64 chunkEnd = pos + length;
  // The record is built apart from the section and joins it only when complete, so an early return
  // frees it and the section never sees half a record. The section itself is handled the other way
  // and joins its list at once.
  std::unique_ptr<CCtabData> record(new (std::nothrow) CCtabData());
  if (record == nullptr) return failStep(CtabStep::kNoMemory);
  static constexpr u8 kCtabId[] = {'C', 't', 'a', 'b'};
  // The record remembers which kind of chunk it came from; setCtabSegmentChunk later picks the
  // writer by this ID.
  if (Result r = record->setChunkId(kCtabId, sizeof kCtabId); failed(r)) {
    return failStep(CtabStep::kChunkId, r);
  }
  // The three group readers share pos and must run in this order, each starting where the one
  // before stopped. All of them stop at chunkEnd, not at the end of the image.
  if (Result r = getCtabCommon(data, chunkEnd, pos, record.get()); failed(r)) {
    return failStep(CtabStep::kCommon, r);
  }
  if (Result r = getCtabZoneAllGroup(data, chunkEnd, pos, record.get()); failed(r)) {
    return failStep(CtabStep::kZones, r);
  }
  if (Result r = getCtabNgenGroup(data, chunkEnd, pos, record.get()); failed(r)) {
    return failStep(CtabStep::kNgen, r);
  }
  // Bytes after the last field are skipped.
  pos = chunkEnd;
  // release() hands the record to the section, so this has to stay the last step, with no failure
  // return after it.
  section->addCtabData(record.release());
  return kOk;
}

Result CSmfStyle::getCtb2Chunk(const u8* data, u64 len, u64& pos, CSection* section) const {
  if (data == nullptr || section == nullptr) return failStep(Ctb2Step::kNoData);
  u64 length = 0;
  if (Result r = getBodyLength(*this, data, len, pos, length); failed(r)) return r;
  const u64 chunkEnd = pos + length;
  std::unique_ptr<CCtabData> record(new (std::nothrow) CCtabData());
  if (record == nullptr) return failStep(Ctb2Step::kNoMemory);
  u8 id[CCtabData::kChunkIdSize];
  u64 idSize = sizeof id;
  // idSize goes in as the buffer size, and the value the call leaves there is passed on to
  // setChunkId.
  if (Result r = getChunkTypeString(kChunkCtb2, id, &idSize); failed(r)) {
    return failStep(Ctb2Step::kChunkIdText, r);
  }
  if (Result r = record->setChunkId(id, idSize); failed(r)) return failStep(Ctb2Step::kChunkId, r);
  if (Result r = getCtabCommon(data, chunkEnd, pos, record.get()); failed(r)) {
    return failStep(Ctb2Step::kCommon, r);
  }
  // A plain reference for the lambdas to capture. They run inside readField before it returns, so
  // they cannot outlive the record.
  CCtabData& rec = *record;
  // The two split points lie between the common part and the zones, and only in a Ctb2 chunk. They
  // are in no shared table, so a change here must be repeated in setCtb2Chunk.
  if (Result r = readField(
          data, chunkEnd, pos, 1, [&rec](const u8* p) { return rec.setLowerSplitPoint(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(Ctb2Step::kLowerSplit, r);
  }
  if (Result r = readField(
          data, chunkEnd, pos, 1, [&rec](const u8* p) { return rec.setUpperSplitPoint(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(Ctb2Step::kUpperSplit, r);
  }
  // Zones follow one another in ascending order, six bytes each. The failure code tells which
  // field failed but not in which zone.
  for (u8 zone = 0; zone < CCtabData::kZoneCount; ++zone) {
    if (Result r = getCtabZoneGroup(data, chunkEnd, pos, zone, &rec); failed(r)) {
      return failStep(Ctb2Step::kZone, r);
    }
  }
  if (Result r = readField(
          data, chunkEnd, pos, 1, [&rec](const u8* p) { return rec.setAppendRoot(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(Ctb2Step::kAppendRoot, r);
  }
  if (Result r = getCtabNgenCCGroup(data, chunkEnd, pos, &rec); failed(r)) {
    return failStep(Ctb2Step::kNgenCC, r);
  }
  if (Result r = getCtabNgenGroup(data, chunkEnd, pos, &rec); failed(r)) {
    return failStep(Ctb2Step::kNgen, r);
  }
  // Moves over any bytes after the last known field, so that a longer chunk still leaves pos on
  // the next chunk ID.
  pos = chunkEnd;
  section->addCtabData(record.release());
  return kOk;
}

Result CSmfStyle::getNttChunk(const u8* data, u64 len, u64& pos, CSection* section) const {
  if (data == nullptr || section == nullptr) return failStep(CnttStep::kNoData);
  u64 length = 0;
  if (Result r = getBodyLength(*this, data, len, pos, length); failed(r)) return r;
  const u64 chunkEnd = pos + length;
  std::unique_ptr<CCnttData> record(new (std::nothrow) CCnttData());
  if (record == nullptr) return failStep(CnttStep::kNoMemory);
  CCnttData& rec = *record;
  // Two bytes are required. A body of only one byte is read here and then fails at the next field,
  // with kOnBass nesting kEndsEarly.
  if (Result r = readField(
          data, chunkEnd, pos, 1, [&rec](const u8* p) { return rec.setTrkNo(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(CnttStep::kTrack, r);
  }
  if (Result r = readField(
          data, chunkEnd, pos, 1, [&rec](const u8* p) { return rec.setNttOnBass(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(CnttStep::kOnBass, r);
  }
  pos = chunkEnd;
  section->addCnttData(record.release());
  return kOk;
}

Result CSmfStyle::getCtabCommon(const u8* data, u64 end, u64& pos, CCtabData* record) const {
  if (data == nullptr || record == nullptr) return failStep(CommonStep::kNoData);
  // Stops at the first failing field. Values stored before it remain in the record, which the
  // calling chunk reader then discards.
  for (const CommonField& field : kCommonFields) {
    if (Result r = readField(
            data, end, pos, field.size, [&](const u8* p) { return field.store(*record, p); },
            FieldStep::kEndsEarly, FieldStep::kStore);
        failed(r)) {
      return failStep(field.step, r);
    }
  }
  return kOk;
}

Result CSmfStyle::getCtabZoneAllGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const {
  if (data == nullptr || record == nullptr) return failStep(ZoneAllStep::kNoData);
  // Counts along with kZoneFields: a failure at the third entry reports 2 + 2 = 4, which is
  // kHighestKey.
  unsigned step = ZoneAllStep::kNtr;
  for (const ZoneField& field : kZoneFields) {
    // A "Ctab" chunk carries the main zone only; it stands for all three.
    auto storeAll = [&](const u8* p) {
      // One byte of the image is stored once per zone. setCtabChunk writes back kMainZone only, so
      // differences given later to the other zones of such a record do not reach the image.
      for (u8 zone = 0; zone < CCtabData::kZoneCount; ++zone) {
        if (Result r = (record->*field.set)(zone, *p); failed(r)) return r;
      }
      return kOk;
    };
    if (Result r = readField(data, end, pos, 1, storeAll, FieldStep::kEndsEarly, FieldStep::kStore);
        failed(r)) {
      return failStep(step, r);
    }
    ++step;
  }
  return kOk;
}

Result CSmfStyle::getCtabZoneGroup(const u8* data, u64 end, u64& pos, u8 zone,
                                   CCtabData* record) const {
  if (data == nullptr || record == nullptr) return failStep(ZoneStep::kNoData);
  if (zone >= CCtabData::kZoneCount) return failStep(ZoneStep::kZone);
  // Starts one higher than in getCtabZoneAllGroup, because step 2 is taken by the zone check. The
  // third entry therefore reports 5 here.
  unsigned step = ZoneStep::kNtr;
  for (const ZoneField& field : kZoneFields) {
    auto store = [&](const u8* p) { return (record->*field.set)(zone, *p); };
    // The nested codes are also one higher than in the other groups. A nested 3 means the chunk
    // ended early here, but a failed store elsewhere, so it can be read only together with the
    // step around it.
    if (Result r =
            readField(data, end, pos, 1, store, FieldStep::kZoneEndsEarly, FieldStep::kZoneStore);
        failed(r)) {
      return failStep(step, r);
    }
    ++step;
  }
  return kOk;
}

Result CSmfStyle::getCtabNgenCCGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const {
  if (data == nullptr || record == nullptr) return failStep(NgenCCStep::kNoData);
  // These fields are mandatory: unlike the Ngen group after it, a chunk that ends within this one
  // fails.
  for (const CommonField& field : kNgenCCFields) {
    if (Result r = readField(
            data, end, pos, field.size, [&](const u8* p) { return field.store(*record, p); },
            FieldStep::kEndsEarly, FieldStep::kStore);
        failed(r)) {
      return failStep(field.step, r);
    }
  }
  return kOk;
}

// The Ngen byte is mandatory; the length and up to four note/velocity pairs
// follow only when the chunk holds more bytes. A pair cut short by the chunk end
// keeps its note.
Result CSmfStyle::getCtabNgenGroup(const u8* data, u64 end, u64& pos, CCtabData* record) const {
  if (data == nullptr || record == nullptr) return failStep(NgenStep::kNoData);
  if (Result r = readField(
          data, end, pos, 1, [record](const u8* p) { return record->setNgen(*p); },
          FieldStep::kEndsEarly, FieldStep::kStore);
      failed(r)) {
    return failStep(NgenStep::kNgen, r);
  }
  // A chunk ending right after the Ngen byte is complete. As soon as one more byte follows, the
  // whole length field must fit, or the read fails.
  if (pos < end) {
    if (Result r = readField(
            data, end, pos, CCtabData::kNgenLengthSize,
            [record](const u8* p) { return record->setNgenLength(p, CCtabData::kNgenLengthSize); },
            FieldStep::kEndsEarly, FieldStep::kStore);
        failed(r)) {
      return failStep(NgenStep::kNgen, r);
    }
  }
  // The image holds no pair count; the number of pairs follows from the bytes left. Five bytes
  // give two full pairs and the note of a third, whose velocity is never set. Bytes beyond the
  // last possible pair are left for the chunk reader to skip.
  for (u8 pair = 0; pair < CCtabData::kNgenPairMax && pos < end; ++pair) {
    // Reading data[pos] needs no readField here, since the loop condition guarantees a byte for
    // the note and the test below guarantees one for the velocity.
    if (Result r = record->setNgenNote(pair, data[pos]); failed(r)) {
      return failStep(NgenStep::kNgen, failStep(NgenStep::kPair, r));
    }
    if (++pos >= end) break;
    if (Result r = record->setNgenVelo(pair, data[pos]); failed(r)) {
      return failStep(NgenStep::kNgen, failStep(NgenStep::kPair, r));
    }
    ++pos;
  }
  return kOk;
}

// ---------------------------------------------------------------- writing

Result CSmfStyle::beginChunk(std::vector<u8>& out, u8 code) const {
  enum Step : unsigned { kChunkType = 2, kChunkLength = 3 };
  // A failure after the ID has been appended is not undone here. Each caller notes out.size()
  // beforehand and cuts the vector back to it.
  if (Result r = setChunkType(out, code); failed(r)) return failStep(kChunkType, r);
  if (Result r = setChunkLength(out, 0); failed(r)) return failStep(kChunkLength, r);
  return kOk;
}

// chunkStart is the size out had before beginChunk, and the whole body must have been appended by
// now. A chunk begun at 100, with out now at 130 bytes, gets 130 - 100 - 8 = 22 written at offset
// 104. Nested chunks count in full, headers included.
void CSmfStyle::endChunk(std::vector<u8>& out, u64 chunkStart) const {
  // Cannot fail: the placeholder lies inside out.
  setChunkLength(out.data(), out.size(), chunkStart + kChunkLengthOffset,
                 out.size() - chunkStart - kChunkHeaderSize);
}

Result CSmfStyle::store(std::vector<u8>& out) const {
  out.clear();
  // The header counts the track chunks actually written, whatever it was read as.
  CHead head = getHead();
  // The header has 16 bits for the count, so 65535 tracks is the most it can state.
  if (getTrkList().size() > std::numeric_limits<u16>::max())
    return failStep(StoreStep::kTooManyTracks);
  // The field is signed, but its 16 bits carry an unsigned count: 40000 tracks are held as -25536,
  // which has the same bit pattern. Only the local copy changes, so the header in memory keeps its
  // own number.
  head.numTrks = static_cast<s16>(static_cast<u16>(getTrkList().size()));
  if (Result r = setMThdChunk(out, head); failed(r)) {
    out.clear();
    return failStep(StoreStep::kHeaderChunk, r);
  }
  if (Result r = setMTrkChunk(out, getTrkList()); failed(r)) {
    out.clear();
    return failStep(StoreStep::kTrackChunks, r);
  }
  if (Result r = setCtabAssemblyChunk(out, sectionList_); failed(r)) {
    // The assembly writer has already removed its own bytes, but the header and tracks before it
    // are still in out and could pass for a complete image.
    out.clear();
    return failStep(StoreStep::kAssemblyChunk, r);
  }
  return kOk;
}

Result CSmfStyle::setCtabAssemblyChunk(std::vector<u8>& out, const SectionList& sections) const {
  // Without sections no CASM chunk is written at all, not even an empty one.
  if (sections.empty()) return kOk;
  const u64 start = out.size();
  if (Result r = beginChunk(out, kChunkCASM); failed(r)) {
    out.resize(start);
    return r;
  }
  std::vector<u8> names;
  for (const CSection* section : sections) {
    // The pointer is used without a null test, so the list must not hold null; getCtabSegmentChunk
    // and loadSection both keep it that way. Reusing names relies on getNameList replacing the old
    // content, as a leftover name would get an unnamed section past the next test.
    if (Result r = section->getNameList(names); failed(r)) {
      out.resize(start);
      return failStep(AssemblyWriteStep::kNameList, r);
    }
    // Such a segment would be refused on reading with kNoSectionName.
    if (names.empty()) continue;
    if (Result r = setCtabSegmentChunk(out, section); failed(r)) {
      out.resize(start);
      return failStep(AssemblyWriteStep::kSegmentChunk, r);
    }
  }
  // If no section had a name, this closes a CASM of length 0, which getCtabAssemblyChunk accepts.
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setCtabSegmentChunk(std::vector<u8>& out, const CSection* section) const {
  if (section == nullptr) return failStep(SegmentWriteStep::kNoSection);
  const u64 start = out.size();
  // Cuts out back to where this chunk began. Every failure from here on must return through it,
  // because the ID, the placeholder or earlier inner chunks may already have been appended.
  auto fail = [&out, start](Result r) {
    out.resize(start);
    return r;
  };
  if (Result r = beginChunk(out, kChunkCSEG); failed(r)) return fail(r);
  if (Result r = setSectionDeclarationChunk(out, section); failed(r)) {
    return fail(failStep(SegmentWriteStep::kDeclaration, r));
  }
  // All chord tables come first and the Cntt records after them, whatever their order when read. A
  // segment that had a Cntt chunk before a Ctab chunk is therefore stored rearranged.
  for (const CCtabData* record : section->getCtabDataList()) {
    u8 id[CCtabData::kChunkIdSize];
    u64 idSize = sizeof id;
    if (Result r = record->getChunkId(id, idSize); failed(r))
      return fail(failStep(SegmentWriteStep::kChunkId, r));
    if (isChunkType(id, idSize, kChunkCtab)) {
      if (Result r = setCtabChunk(out, record); failed(r))
        return fail(failStep(SegmentWriteStep::kCtabChunk, r));
    } else if (isChunkType(id, idSize, kChunkCtb2)) {
      if (Result r = setCtb2Chunk(out, record); failed(r))
        return fail(failStep(SegmentWriteStep::kCtb2Chunk, r));
    } else {
      // A record with any other ID fails the whole store; it is not skipped.
      return fail(failStep(SegmentWriteStep::kUnknownChunkId));
    }
  }
  for (const CCnttData* record : section->getCnttDataList()) {
    if (Result r = setCnttChunk(out, record); failed(r))
      return fail(failStep(SegmentWriteStep::kCnttChunk, r));
  }
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setSectionDeclarationChunk(std::vector<u8>& out, const CSection* section) const {
  // Steps 2 and 3 are left free because beginChunk's codes are returned unwrapped. The other chunk
  // writers with local steps leave the same gap.
  enum Step : unsigned { kNoSection = 1, kNameList = 4 };
  if (section == nullptr) return failStep(kNoSection);
  std::vector<u8> names;
  // Fetched before the chunk is begun, so a failure here has nothing to undo.
  if (Result r = section->getNameList(names); failed(r)) return failStep(kNameList, r);
  const u64 start = out.size();
  if (Result r = beginChunk(out, kChunkSdec); failed(r)) {
    out.resize(start);
    return r;
  }
  // The names should not be empty, as the reader refuses an Sdec without a body;
  // setCtabAssemblyChunk sees to that by skipping unnamed sections.
  out.insert(out.end(), names.begin(), names.end());
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setCtabChunk(std::vector<u8>& out, const CCtabData* record) const {
  enum Step : unsigned { kNoRecord = 1, kCommon = 4, kZone = 5, kNgen = 6 };
  if (record == nullptr) return failStep(kNoRecord);
  const u64 start = out.size();
  auto fail = [&out, start](Result r) {
    out.resize(start);
    return r;
  };
  if (Result r = beginChunk(out, kChunkCtab); failed(r)) return fail(r);
  if (Result r = setCtabCommon(out, record); failed(r)) return fail(failStep(kCommon, r));
  // Nests ZoneStep codes, whereas reading a Ctab nests ZoneAllStep codes. The same first field is
  // thus reported as 3 when writing and as 2 when reading.
  if (Result r = setCtabZoneGroup(out, record, kMainZone); failed(r)) {
    return fail(failStep(kZone, r));
  }
  if (Result r = setCtabNgenGroup(out, record); failed(r)) return fail(failStep(kNgen, r));
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setCtb2Chunk(std::vector<u8>& out, const CCtabData* record) const {
  enum Step : unsigned {
    kNoRecord = 1,
    kCommon = 4,
    kLowerSplit = 5,
    kUpperSplit = 6,
    kZones = 7,
    kAppendRoot = 8,
    kNgenCC = 9,
    kNgen = 10
  };
  if (record == nullptr) return failStep(kNoRecord);
  const u64 start = out.size();
  auto fail = [&out, start](Result r) {
    out.resize(start);
    return r;
  };
  if (Result r = beginChunk(out, kChunkCtb2); failed(r)) return fail(r);
  if (Result r = setCtabCommon(out, record); failed(r)) return fail(failStep(kCommon, r));
  // From here the order of calls is the layout of the chunk and must mirror getCtb2Chunk step by
  // step.
  if (Result r = writeField(out, 1, [record](u8* p) { return record->getLowerSplitPoint(*p); });
      failed(r)) {
    return fail(failStep(kLowerSplit, r));
  }
  if (Result r = writeField(out, 1, [record](u8* p) { return record->getUpperSplitPoint(*p); });
      failed(r)) {
    return fail(failStep(kUpperSplit, r));
  }
  for (u8 zone = 0; zone < CCtabData::kZoneCount; ++zone) {
    if (Result r = setCtabZoneGroup(out, record, zone); failed(r)) return fail(failStep(kZones, r));
  }
  if (Result r = writeField(out, 1, [record](u8* p) { return record->getAppendRoot(*p); });
      failed(r)) {
    return fail(failStep(kAppendRoot, r));
  }
  if (Result r = setCtabNgenCCGroup(out, record); failed(r)) return fail(failStep(kNgenCC, r));
  if (Result r = setCtabNgenGroup(out, record); failed(r)) return fail(failStep(kNgen, r));
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setCnttChunk(std::vector<u8>& out, const CCnttData* record) const {
  enum Step : unsigned { kNoRecord = 1, kTrack = 4, kOnBass = 5 };
  if (record == nullptr) return failStep(kNoRecord);
  const u64 start = out.size();
  auto fail = [&out, start](Result r) {
    out.resize(start);
    return r;
  };
  if (Result r = beginChunk(out, kChunkCntt); failed(r)) return fail(r);
  // This byte and the next make up the whole body, so the finished chunk takes 8 + 2 = 10 bytes.
  if (Result r = writeField(out, 1, [record](u8* p) { return record->getTrkNo(*p); }); failed(r)) {
    return fail(failStep(kTrack, r));
  }
  if (Result r = writeField(out, 1, [record](u8* p) { return record->getNttOnBass(*p); });
      failed(r)) {
    return fail(failStep(kOnBass, r));
  }
  endChunk(out, start);
  return kOk;
}

Result CSmfStyle::setCtabCommon(std::vector<u8>& out, const CCtabData* record) const {
  enum Step : unsigned { kNoRecord = 1 };
  if (record == nullptr) return failStep(kNoRecord);
  // The group writers do not undo fields already appended when a later one fails; the chunk writer
  // calling them cuts out back.
  for (const CommonField& field : kCommonFields) {
    if (Result r = writeField(out, field.size, [&](u8* p) { return field.load(*record, p); });
        failed(r)) {
      return failStep(field.step, r);
    }
  }
  return kOk;
}

Result CSmfStyle::setCtabZoneGroup(std::vector<u8>& out, const CCtabData* record, u8 zone) const {
  enum Step : unsigned { kNoRecord = 1, kZone = 2, kRead = 3 };
  if (record == nullptr) return failStep(kNoRecord);
  if (zone >= CCtabData::kZoneCount) return failStep(kZone);
  unsigned step = ZoneStep::kNtr;
  for (const ZoneField& field : kZoneFields) {
    u8 value = 0;
    if (Result r = (record->*field.get)(zone, value); failed(r)) {
      // The outer code names the field, and kRead inside it marks that the getter failed.
      return failStep(step, failStep(kRead, r));
    }
    out.push_back(value);
    ++step;
  }
  return kOk;
}

Result CSmfStyle::setCtabNgenCCGroup(std::vector<u8>& out, const CCtabData* record) const {
  enum Step : unsigned { kNoRecord = 1 };
  if (record == nullptr) return failStep(kNoRecord);
  for (const CommonField& field : kNgenCCFields) {
    if (Result r = writeField(out, field.size, [&](u8* p) { return field.load(*record, p); });
        failed(r)) {
      return failStep(field.step, r);
    }
  }
  return kOk;
}

// The length and the pairs are written only when Ngen is on and pairs are in use.
Result CSmfStyle::setCtabNgenGroup(std::vector<u8>& out, const CCtabData* record) const {
  enum Step : unsigned { kNoRecord = 1, kRead = 3, kLength = 4, kPairNote = 5, kPairVelocity = 6 };
  if (record == nullptr) return failStep(kNoRecord);
  u8 ngen = 0;
  if (Result r = record->getNgen(ngen); failed(r)) return failStep(kRead, r);
  out.push_back(ngen);
  const s8 pairCount = record->getNgenPairCount();
  // Stopping here leaves the chunk ending at the Ngen byte, which the reader takes as complete.
  // Pairs and length held by a record whose Ngen is 0 are therefore gone after a store and reload.
  // The count is signed, so a negative one is treated as none.
  if (ngen == 0 || pairCount <= 0) return kOk;
  if (Result r = writeField(out, CCtabData::kNgenLengthSize,
                            [record](u8* p) {
                              u64 n = CCtabData::kNgenLengthSize;
                              return record->getNgenLength(p, n);
                            });
      failed(r)) {
    return failStep(kLength, r);
  }
  // Note and velocity alternate as the reader expects: two pairs give note 0, velocity 0, note 1,
  // velocity 1. Their number is not written, since the chunk length implies it.
  for (u8 pair = 0; pair < pairCount; ++pair) {
    u8 note = 0;
    u8 velo = 0;
    if (Result r = record->getNgenNote(pair, note); failed(r)) {
      return failStep(kPairNote, failStep(kRead, r));
    }
    if (Result r = record->getNgenVelo(pair, velo); failed(r)) {
      return failStep(kPairVelocity, failStep(kRead, r));
    }
    // Both values have been fetched by now, so a failing getter never leaves a note without its
    // velocity in out.
    out.push_back(note);
    out.push_back(velo);
  }
  return kOk;
}
