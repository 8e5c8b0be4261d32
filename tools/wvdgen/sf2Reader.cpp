/*
 * Parses a RIFF "sfbk" byte buffer into an Sf2File. One pass over the nested chunks only notes
 * where the sample data and the seven record lists lie, as views into the caller's buffer. The
 * record sizes are then checked, the bytes copied into the output's vectors, and the zone and
 * generator indices tested last, on the decoded lists. A refusal at that last step therefore
 * leaves the output filled, so its contents count only when the result is true.
 */
#include "tools/wvdgen/sf2Reader.h"

#include <cstring>

#include "synth/image/littleEndian.h"

namespace {

struct Chunk {
  // Stays null until the chunk is found; a chunk found with no bytes has a non-null pointer and
  // size 0.
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

bool is(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}
std::string name20(const uint8_t* p) {
  // A name that fills all 20 bytes has no terminator, so the length is bounded here.
  size_t n = 0;
  while (n < 20 && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Walks the chunks of a list body; each sub-chunk must fit inside it.
class ChunkWalker {
 public:
  ChunkWalker(const uint8_t* body, uint32_t size) : p_(body), end_(body + size) {}
  // False means either the end or a bad size; only the latter sets broken. The flag is never
  // cleared, so one flag can serve several walkers. Fewer than 8 trailing bytes count as the end.
  bool Next(const uint8_t** id, Chunk* chunk, bool* broken) {
    if (end_ - p_ < 8) return false;
    const uint32_t size = le_U32(p_ + 4);
    if (size > static_cast<uint64_t>(end_ - p_) - 8) {
      *broken = true;
      return false;
    }
    *id = p_;
    *chunk = {p_ + 8, size};
    // Chunks start on even offsets: a size of 5 advances 8 + 5 + 1 = 14 bytes. The last chunk may
    // lack its pad byte, hence the clamp below.
    p_ += 8 + size + (size & 1);
    if (p_ > end_) p_ = end_;
    return true;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A record list: its size must be a whole number of records, at least the terminal one.
bool records(const Chunk& c, uint32_t recordSize, const char* what, uint32_t* count,
             std::string* error) {
  // Zero is a multiple of any record size, so the last test is needed. A count of at least 1 also
  // keeps the "n - 1" limits in sf2_Read from wrapping.
  if (!c.data || c.size % recordSize != 0 || c.size < recordSize)
    return fail(error, std::string("bad ") + what + " chunk");
  *count = c.size / recordSize;
  return true;
}

}  // namespace

bool sf2_Read(const uint8_t* data, size_t size, Sf2File* out, std::string* error) {
  if (!data || !out) return fail(error, "no input");
  *out = Sf2File{};
  if (size < 12 || !is(data, "RIFF") || !is(data + 8, "sfbk"))
    return fail(error, "not a SoundFont 2 file");
  const uint64_t riffSize = le_U32(data + 4);
  // The RIFF size counts from the form type at byte 8: a 100-byte file allows at most 92, leaving
  // 88 bytes of chunks from byte 12. Bytes past the RIFF chunk are ignored.
  if (riffSize < 4 || riffSize > size - 8) return fail(error, "truncated RIFF chunk");

  Chunk smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
  bool broken = false;
  ChunkWalker top(data + 12, static_cast<uint32_t>(riffSize - 4));
  const uint8_t* id;
  Chunk list;
  while (top.Next(&id, &list, &broken)) {
    // The size test guards the 4-byte list type read below.
    if (!is(id, "LIST") || list.size < 4) continue;
    ChunkWalker inner(list.data + 4, list.size - 4);
    const uint8_t* subId;
    Chunk sub;
    const bool sdta = is(list.data, "sdta"), pdta = is(list.data, "pdta");
    while (inner.Next(&subId, &sub, &broken)) {
      // A repeated chunk replaces the earlier one.
      if (sdta && is(subId, "smpl")) smpl = sub;
      if (!pdta) continue;
      if (is(subId, "phdr")) phdr = sub;
      if (is(subId, "pbag")) pbag = sub;
      if (is(subId, "pgen")) pgen = sub;
      if (is(subId, "inst")) inst = sub;
      if (is(subId, "ibag")) ibag = sub;
      if (is(subId, "igen")) igen = sub;
      if (is(subId, "shdr")) shdr = sub;
    }
  }
  if (broken) return fail(error, "a chunk runs past its list");
  if (!smpl.data) return fail(error, "no sample data");

  uint32_t nPhdr, nPbag, nPgen, nInst, nIbag, nIgen, nShdr;
  if (!records(phdr, 38, "phdr", &nPhdr, error) || !records(pbag, 4, "pbag", &nPbag, error) ||
      !records(pgen, 4, "pgen", &nPgen, error) || !records(inst, 22, "inst", &nInst, error) ||
      !records(ibag, 4, "ibag", &nIbag, error) || !records(igen, 4, "igen", &nIgen, error) ||
      !records(shdr, 46, "shdr", &nShdr, error))
    return false;

  // An odd last byte is dropped: 7 bytes give 3 samples.
  out->samples.resize(smpl.size / 2);
  for (size_t i = 0; i < out->samples.size(); ++i)
    out->samples[i] = static_cast<int16_t>(le_U16(smpl.data + 2 * i));

  for (uint32_t i = 0; i < nPhdr; ++i) {
    const uint8_t* r = phdr.data + 38 * i;
    out->presets.push_back({name20(r), le_U16(r + 20), le_U16(r + 22), le_U16(r + 24)});
  }
  for (uint32_t i = 0; i < nInst; ++i) {
    const uint8_t* r = inst.data + 22 * i;
    out->instruments.push_back({name20(r), le_U16(r + 20)});
  }
  auto zones = [](const Chunk& c, uint32_t n, std::vector<Sf2Zone>* zs) {
    for (uint32_t i = 0; i < n; ++i) zs->push_back({le_U16(c.data + 4 * i)});
  };
  zones(pbag, nPbag, &out->presetZones);
  zones(ibag, nIbag, &out->instrumentZones);
  auto gens = [](const Chunk& c, uint32_t n, std::vector<Sf2Generator>* gs) {
    for (uint32_t i = 0; i < n; ++i)
      gs->push_back({le_U16(c.data + 4 * i), le_U16(c.data + 4 * i + 2)});
  };
  gens(pgen, nPgen, &out->presetGenerators);
  gens(igen, nIgen, &out->instrumentGenerators);
  for (uint32_t i = 0; i < nShdr; ++i) {
    const uint8_t* r = shdr.data + 46 * i;
    Sf2Sample s;
    s.name = name20(r);
    s.start = le_U32(r + 20);
    s.end = le_U32(r + 24);
    s.loopStart = le_U32(r + 28);
    s.loopEnd = le_U32(r + 32);
    s.rate = le_U32(r + 36);
    s.originalPitch = r[40];
    s.correction = static_cast<int8_t>(r[41]);
    s.link = le_U16(r + 42);
    s.type = le_U16(r + 44);
    out->sampleHeaders.push_back(s);
  }

  // Zone and generator indices must rise and stay inside their lists, so that
  // entry i's range [first(i), first(i + 1)) is always readable.
  auto ordered = [](const auto& list, auto first, size_t limit) {
    for (size_t i = 0; i < list.size(); ++i) {
      // Equal neighbours pass and mean an empty range: 0, 2, 2, 5 with limit 5 is accepted, while
      // 0, 3, 2 is refused.
      if (first(list[i]) > limit) return false;
      if (i > 0 && first(list[i]) < first(list[i - 1])) return false;
    }
    return true;
  };
  // Each limit is the index of the terminal record in the list pointed into.
  if (!ordered(
          out->presets, [](const Sf2Preset& p) { return p.firstZone; }, nPbag - 1) ||
      !ordered(
          out->instruments, [](const Sf2Instrument& p) { return p.firstZone; }, nIbag - 1) ||
      !ordered(
          out->presetZones, [](const Sf2Zone& z) { return z.firstGenerator; }, nPgen - 1) ||
      !ordered(
          out->instrumentZones, [](const Sf2Zone& z) { return z.firstGenerator; }, nIgen - 1))
    return fail(error, "zone or generator indices out of order");
  return true;
}
