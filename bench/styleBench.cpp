// Load and store throughput of a style image in memory: a sequence track with
// twenty sections of notes on the eight style parts, and a channel-assignment
// chunk with a chord-table and a note-transposition record per part and section.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/model/CSmfStyle.h"
#include "core/model/nameTables.h"

namespace {

constexpr u64 kTicksPerQuarter = 1920;
constexpr int kSections = static_cast<int>(sectionName.size());
constexpr int kBarsPerSection = 4;
constexpr u8 kFirstPart = 8;
constexpr u8 kPartCount = 8;
constexpr u8 kEighthsPerBar = 8;
// The body of one track chunk: a marker per section and, with notes, eighth
// notes on every part, the parts interleaved as a style's sequence track holds
// them (so running status rarely applies).
std::vector<u8> sequenceEvents(bool withNotes) {
  const CChunkBase codec;
  std::vector<u8> body;
  const auto append = [&](u64 delta, std::initializer_list<u8> bytes) {
    codec.setDeltaTime(body, delta);
    body.insert(body.end(), bytes);
  };
  constexpr u64 kEighth = kTicksPerQuarter / 2;
  constexpr u64 kGate = kEighth - 60;
  u64 pending = 0;  // ticks since the last event
  for (int section = 0; section < kSections; ++section) {
    const std::string& name = sectionName[section];
    append(pending, {0xFF, 0x06, static_cast<u8>(name.size())});
    body.insert(body.end(), name.begin(), name.end());
    pending = 0;
    for (int step = 0; withNotes && step < kBarsPerSection * kEighthsPerBar; ++step) {
      for (u8 part = 0; part < kPartCount; ++part) {
        const u8 note = static_cast<u8>(36 + part * 6 + step % 5);
        append(0, {static_cast<u8>(0x90 | (kFirstPart + part)), note, 100});
      }
      for (u8 part = 0; part < kPartCount; ++part) {
        const u8 note = static_cast<u8>(36 + part * 6 + step % 5);
        append(part == 0 ? kGate : 0, {static_cast<u8>(0x90 | (kFirstPart + part)), note, 0});
      }
      pending = kEighth - kGate;
    }
  }
  append(pending, {0xFF, 0x2F, 0x00});
  return body;
}

// A segment per section with a "Ctb2" table for the first four parts, a "Ctab"
// table for the others, and a note-transposition record per part.
std::vector<CSection*> sections(int rounds) {
  std::vector<CSection*> list;
  for (int section = 0; section < kSections * rounds; ++section) {
    auto* seg = new CSection();
    seg->setNameList(std::vector<std::string>{sectionName[section % kSections]});
    for (u8 part = 0; part < kPartCount; ++part) {
      const u8 track = kFirstPart + part;
      auto* ctab = new CCtabData();
      if (part < 4) {
        ctab->setDefault(part);
      } else {
        ctab->setDefault4V1_0Export(part);
      }
      ctab->setTrkNo(track);
      ctab->setPart(track);
      ctab->setNgen(part % 2);
      seg->addCtabData(ctab);
      auto* cntt = new CCnttData();
      cntt->setDefault(track);
      seg->addCnttData(cntt);
    }
    list.push_back(seg);
  }
  return list;
}

// The image as the style writer lays it out. withNotes false and many rounds of
// segments give an image that is almost all channel-assignment chunk.
std::vector<u8> styleImage(bool withNotes, int rounds) {
  const CChunkBase codec;
  const std::vector<u8> events = sequenceEvents(withNotes);
  std::vector<u8> raw = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x07, 0x80};
  codec.setChunkType(raw, CChunkBase::kChunkMTrk);
  codec.setChunkLength(raw, events.size());
  raw.insert(raw.end(), events.begin(), events.end());
  CSmfStyle style;
  std::vector<CSection*> list = sections(rounds);
  style.setCtabAssemblyChunk(raw, list);
  style.clearSection(list);
  // Read and write once so that the benchmarks work on the writer's own bytes.
  std::vector<u8> image;
  if (style.load(raw) != kOk || style.store(image) != kOk) image.clear();
  return image;
}

void BM_StyleLoad(benchmark::State& state) {
  const std::vector<u8> image = styleImage(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    CSmfStyle style;
    if (style.load(image) != kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(style.getSectionList().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
  state.counters["image_bytes"] = static_cast<double>(image.size());
}
// Args: with notes (1) or channel-assignment chunk alone (0), rounds of segments.
BENCHMARK(BM_StyleLoad)->ArgNames({"notes", "rounds"})->Args({1, 1})->Args({0, 10});

void BM_StyleStore(benchmark::State& state) {
  const std::vector<u8> image = styleImage(state.range(0) != 0, static_cast<int>(state.range(1)));
  CSmfStyle style;
  if (style.load(image) != kOk) state.SkipWithError("load failed");
  std::vector<u8> out;
  for (auto _ : state) {
    if (style.store(out) != kOk) state.SkipWithError("store failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
  state.counters["image_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_StyleStore)->ArgNames({"notes", "rounds"})->Args({1, 1})->Args({0, 10});

}  // namespace
