/*
 * Opens and saves the binary project file: a 32-byte header followed by the song, the analysis
 * block and the process block. openPrj reads the blocks in that order, decodes them into local
 * objects through readAnadInfo and readProcInfo, and replaces the engine's data once everything
 * has passed. savePrj goes the other way: it encodes the blocks, decodes them again as a check,
 * and then writes through a StagedFile. setAnadInfo and setProcInfo use the same two readers for a
 * block that is already in memory.
 */
#include "core/project/prjMngr.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>

#include "core/model/CSmf.h"
#include "core/model/byteOrder.h"
#include "core/model/readBudget.h"
#include "core/project/RegularFile.h"
#include "core/project/StagedFile.h"

namespace {

constexpr char kMagic[4] = {'C', 'L', 'V', 'T'};
// The header is 32 bytes, yet every file of this format says 40 here and
// counts both offsets from 40; readers require it and ignore the offsets.
constexpr u32 kHeaderLengthWord = 40;

// The name is four characters with no terminating zero, so it is compared with memcmp. The two
// flag bytes go unchanged to the section and assignment readers.
struct VersionFlags {
  char name[4];
  u8 layout;
  u8 upgrade;
};
// The last entry is the one saves use, so its flags must describe what the record writers produce:
// 34-byte assignment records and a chord list per section, which is 0 and 0. A "T003" file has
// layout 6 and upgrade 3: 31-byte records, no chord lists, and both renumberings applied.
constexpr VersionFlags kVersions[] = {
    {{'T', '0', '0', '2'}, prjMngr::kLayoutT002, prjMngr::kUpgradeCtab | prjMngr::kUpgradeConv},
    {{'T', '0', '0', '3'},
     prjMngr::kLayoutNoConvAdjust | prjMngr::kLayoutNoChords,
     prjMngr::kUpgradeCtab | prjMngr::kUpgradeConv},
    {{'T', '0', '0', '4'},
     prjMngr::kLayoutNoConvAdjust | prjMngr::kLayoutNoChords,
     prjMngr::kUpgradeCtab},
    {{'T', '0', '0', '5'}, prjMngr::kLayoutNoChords, 0},
    {{'T', '0', '0', '6'}, 0, 0},
};
// Saves write the newest version.
constexpr const VersionFlags& kWritten = kVersions[std::size(kVersions) - 1];

enum class BlockRead { kOk, kShort, kNoMemory };

// Reads a block whose length has already been checked against the file's size.
template <typename Byte>
BlockRead readBlock(std::FILE* file, u32 length, std::vector<Byte>& block) {
  try {
    // assign also replaces what an earlier block left behind, so openPrj can use one buffer for
    // the analysis and the process block.
    block.assign(length, Byte{});
  } catch (const std::bad_alloc&) {
    return BlockRead::kNoMemory;
  }
  return std::fread(block.data(), 1, length, file) == length ? BlockRead::kOk : BlockRead::kShort;
}

bool readWord(std::FILE* file, u32& value) {
  u8 bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  value = static_cast<u32>(loadBig(bytes, 4));
  return true;
}

// Bytes from the current position to the end of the file.
u64 bytesLeft(std::FILE* file) {
  struct stat info {};
  const long position = std::ftell(file);
  // When the position or size cannot be had, nothing counts as left, and a block with a nonzero
  // length is then refused as cut short.
  if (position < 0 || ::fstat(::fileno(file), &info) != 0 || info.st_size < position) return 0;
  return static_cast<u64>(info.st_size - position);
}

}  // namespace

Result prjMngr::openPrj(const std::wstring& path) {
  const std::optional<std::string> utf8 = utf8Path(path);
  if (!utf8) return failStep(OpenStep::kCannotOpen);
  const RegularFile open = openRegularFile(*utf8);
  std::FILE* file = open.get();
  if (file == nullptr) return failStep(OpenStep::kCannotOpen);

  char word[4];
  if (std::fread(word, 1, 4, file) != 4 || std::memcmp(word, kMagic, 4) != 0) {
    return failStep(OpenStep::kNotAProject);
  }
  if (std::fread(word, 1, 4, file) != 4) return failStep(OpenStep::kUnknownVersion);
  const VersionFlags* version = nullptr;
  for (const VersionFlags& known : kVersions) {
    if (std::memcmp(word, known.name, 4) == 0) version = &known;
  }
  if (version == nullptr) return failStep(OpenStep::kUnknownVersion);
  u32 headerLength = 0;
  if (!readWord(file, headerLength)) return failStep(OpenStep::kCutShort);
  if (headerLength != kHeaderLengthWord) return failStep(OpenStep::kHeaderLength);
  // Magic, version, length word and these five words make up the 32 bytes. The song starts right
  // after them, and the other blocks follow without a seek, so the order of the reads below must
  // match the order of the writes in savePrj.
  u32 header[5] = {};  // song length, analysis offset and length, process offset and length
  for (u32& value : header) {
    if (!readWord(file, value)) return failStep(OpenStep::kCutShort);
  }
  const u32 songLength = header[0];
  const u32 anadLength = header[2];
  const u32 procLength = header[4];

  // Each length is held against what the file still holds before anything is
  // allocated, so a damaged header cannot ask for gigabytes. Everything is read
  // and checked into local objects first: a failed open leaves the open project
  // as it was.
  ReadBudget budget;
  std::vector<char> song;
  // These stay empty for a block of length 0, which is how the end of the function knows to leave
  // the records alone.
  std::optional<AnadRecords> anad;
  std::optional<std::vector<tProcInfoTrk>> proc;
  try {
    if (songLength > bytesLeft(file)) return failStep(OpenStep::kCutShort);
    // Refused before it is read, as a song file of that size is.
    if (songLength > CSmf::kMaxFileSize) return failStep(OpenStep::kSongTooLarge);
    if (songLength != 0 && readBlock(file, songLength, song) != BlockRead::kOk) {
      return failStep(OpenStep::kCutShort);
    }
    std::vector<u8> block;
    if (anadLength != 0) {
      if (anadLength > bytesLeft(file)) return failStep(OpenStep::kCutShort);
      const BlockRead read = readBlock(file, anadLength, block);
      if (read != BlockRead::kOk) {
        return read == BlockRead::kShort ? failStep(OpenStep::kCutShort)
                                         : failStep(OpenStep::kNoMemoryForAnalysis);
      }
      anad.emplace();
      if (const Result r = readAnadInfo(block, version->layout, version->upgrade, *anad)) {
        return failStep(OpenStep::kAnalysisBlock, r);
      }
    }
    if (procLength != 0) {
      if (procLength > bytesLeft(file)) return failStep(OpenStep::kCutShort);
      const BlockRead read = readBlock(file, procLength, block);
      if (read != BlockRead::kOk) {
        return read == BlockRead::kShort ? failStep(OpenStep::kCutShort)
                                         : failStep(OpenStep::kNoMemoryForProcess);
      }
      proc.emplace();
      if (const Result r = readProcInfo(block, *proc)) return failStep(OpenStep::kProcessBlock, r);
    }
  } catch (const std::bad_alloc&) {
    // Catches a shortage while the decoded records grow; readBlock reports one for the raw bytes
    // itself.
    return failStep(OpenStep::kNoMemoryForAnalysis);
  }

  // No failure is returned past this point, so the new project replaces the old one as a whole.
  smfBuf = std::move(song);
  if (anad) {
    anadInfo.croma = std::move(anad->croma);
    anadInfo.markableChord = std::move(anad->markableChord);
    anadInfo.fabSec = std::move(anad->fabSec);
  }
  if (proc) procInfo = std::move(*proc);
  return kOk;
}

// Encodes, checks, then writes, in that order. Failures before the StagedFile exists return
// through failStep directly and leave fileError at 0; later ones go through failedAt, which picks
// up the file's error number.
Result prjMngr::savePrj(const std::wstring& path) {
  fileError = 0;
  std::vector<u8> anadBlock;
  if (const Result r = createBufAnadInfo(anadBlock)) return failStep(SaveStep::kAnalysisBlock, r);
  std::vector<u8> procBlock;
  createBufProcInfo(procBlock);
  // Read back as an open reads them, within an open's budget, before the file is touched: a
  // project that would not open again is refused, and the old file stays. The blocks are a
  // small part of a save.
  if (smfBuf.size() > CSmf::kMaxFileSize) return failStep(SaveStep::kWouldNotOpen);
  {
    ReadBudget budget;
    AnadRecords anadCheck;
    std::vector<tProcInfoTrk> procCheck;
    // The flags are those openPrj will look up for the version name written below, so the check
    // takes the same path through the readers.
    if (const Result r = readAnadInfo(anadBlock, kWritten.layout, kWritten.upgrade, anadCheck)) {
      return failStep(SaveStep::kWouldNotOpen, r);
    }
    if (const Result r = readProcInfo(procBlock, procCheck)) {
      return failStep(SaveStep::kWouldNotOpen, r);
    }
  }

  const std::optional<std::string> utf8 = utf8Path(path);
  if (!utf8) return failStep(SaveStep::kOpen);
  StagedFile file(*utf8);
  // Taken whichever call fails, before the file goes.
  const auto failedAt = [this, &file](unsigned step) {
    fileError = file.error();
    return failStep(step);
  };
  if (!file.isOpen()) return failedAt(SaveStep::kOpen);

  const u64 songLength = smfBuf.size();
  // A byte at a time: gcc's instrumented flow analysis takes a range insert into the empty
  // vector for an overflow.
  std::vector<u8> header;
  for (const char c : kMagic) header.push_back(static_cast<u8>(c));
  for (const char c : kWritten.name) header.push_back(static_cast<u8>(c));
  put32(header, kHeaderLengthWord);
  put32(header, songLength);
  // With a song of 1000 bytes and an analysis block of 200, the offsets written are 1040 and 1240,
  // although the blocks really begin at bytes 1032 and 1232.
  put32(header, kHeaderLengthWord + songLength);
  put32(header, anadBlock.size());
  put32(header, kHeaderLengthWord + songLength + anadBlock.size());
  put32(header, procBlock.size());
  if (!file.write(header.data(), header.size())) return failedAt(SaveStep::kWriteHeader);
  if (!file.write(smfBuf.data(), smfBuf.size())) return failedAt(SaveStep::kWriteSong);
  if (!file.write(anadBlock.data(), anadBlock.size()) ||
      !file.write(procBlock.data(), procBlock.size())) {
    return failedAt(SaveStep::kWriteBlocks);
  }
  return file.commit() ? kOk : failedAt(SaveStep::kCommit);
}

Result prjMngr::setAnadInfo(Block block, u8 layoutFlags, u8 upgradeFlags) {
  AnadRecords read;
  if (const Result r = readAnadInfo(block, layoutFlags, upgradeFlags, read)) return r;
  anadInfo.croma = std::move(read.croma);
  anadInfo.markableChord = std::move(read.markableChord);
  anadInfo.fabSec = std::move(read.fabSec);
  return kOk;
}

// Walks the three parts of the block in file order: chroma, markable chords, sections. A failure
// can leave out partly filled, so callers pass a local object and move from it only after success.
Result prjMngr::readAnadInfo(Block block, u8 layoutFlags, u8 upgradeFlags, AnadRecords& out) const {
  byteReader in(block);
  u32 words[6] = {};  // header length, then length, offset, length, offset, length
  for (u32& value : words) {
    if (!in.take32(value)) return failStep(AnalysisStep::kHeader);
  }
  if (words[0] != kAnadHeader) return failStep(AnalysisStep::kHeader);
  // The sums are made in 64 bits. In 32 bits a chroma length of 0xFFFFFFF0 plus the 24-byte header
  // would wrap to 8 and pass the check.
  const u64 length = block.size();
  const u64 cromaLength = words[1];
  if (kAnadHeader + cromaLength > length) return failStep(AnalysisStep::kCromaPastBlock);
  if (const Result r = setAnaCroma(block.subspan(kAnadHeader, cromaLength), out.croma)) {
    return failStep(AnalysisStep::kCroma, r);
  }
  const u64 chordOffset = words[2];
  const u64 chordLength = words[3];
  // The parts must touch: with a 28-byte chroma record the chords have to start at 24 + 28 = 52. A
  // gap or an overlap is refused.
  if (chordOffset != kAnadHeader + cromaLength) return failStep(AnalysisStep::kChordsNotInPlace);
  if (chordOffset + chordLength > length) return failStep(AnalysisStep::kChordsPastBlock);
  if (const Result r =
          setMarkableChord(block.subspan(chordOffset, chordLength), out.markableChord)) {
    return failStep(AnalysisStep::kChords, r);
  }
  const u64 sectionOffset = words[4];
  const u64 sectionLength = words[5];
  if (sectionOffset != chordOffset + chordLength)
    return failStep(AnalysisStep::kSectionsNotInPlace);
  // Bytes left over after the sections are accepted and not read.
  if (sectionOffset + sectionLength > length) return failStep(AnalysisStep::kSectionsPastBlock);
  if (const Result r = setFabriSec(block.subspan(sectionOffset, sectionLength), layoutFlags,
                                   upgradeFlags, out.fabSec)) {
    return failStep(AnalysisStep::kSections, r);
  }
  return kOk;
}

// The parts are encoded into their own buffers first, because the header needs their sizes. With
// no data at all the block is 60 bytes: 24 of header, 28 of chroma record, and a 4-byte count each
// for chords and sections.
Result prjMngr::createBufAnadInfo(std::vector<u8>& out) const {
  enum Step : unsigned { kSections = 3 };
  out.clear();
  std::vector<u8> croma;
  std::vector<u8> chords;
  std::vector<u8> sections;
  createBufAnaCroma(croma, anadInfo.croma);
  createBufMarkableChord(chords, anadInfo.markableChord);
  if (const Result r = createBufFabriSec(sections, anadInfo.fabSec)) return failStep(kSections, r);
  put32(out, kAnadHeader);
  put32(out, croma.size());
  put32(out, kAnadHeader + croma.size());
  put32(out, chords.size());
  put32(out, kAnadHeader + croma.size() + chords.size());
  put32(out, sections.size());
  out.insert(out.end(), croma.begin(), croma.end());
  out.insert(out.end(), chords.begin(), chords.end());
  out.insert(out.end(), sections.begin(), sections.end());
  return kOk;
}

Result prjMngr::setProcInfo(Block block) {
  std::vector<tProcInfoTrk> read;
  if (const Result r = readProcInfo(block, read)) return r;
  procInfo = std::move(read);
  return kOk;
}

Result prjMngr::readProcInfo(Block block, std::vector<tProcInfoTrk>& out) const {
  byteReader in(block);
  u32 count = 0;
  if (!in.take32(count)) return failStep(ProcessStep::kCount);
  // A track takes one byte, so the count is also the number of bytes needed. With that settled
  // here, the take8 calls in the loop need no check.
  if (!in.has(count)) return failStep(ProcessStep::kPastBlock);
  out.clear();
  if (count & 0x80000000U) return kOk;
  for (u32 i = 0; i < count; ++i) {
    tProcInfoTrk trk;
    in.take8(trk.value);
    out.push_back(trk);
  }
  return kOk;
}

// A 4-byte count and then one byte per track, so three tracks give 7 bytes and an empty list still
// gives 4.
Result prjMngr::createBufProcInfo(std::vector<u8>& out) const {
  out.clear();
  put32(out, procInfo.size());
  for (const tProcInfoTrk& trk : procInfo) put8(out, trk.value);
  return kOk;
}
