#pragma once

// Reader and writer of the legacy binary project (.tvp), kept so old work opens.
// Older versions are upgraded while reading and saving writes only the newest, so
// opening and saving a file changes its version. It works on the engine's own
// members by reference and owns nothing.
//
// The record codecs inside the blocks are defined in prjMngrRecords.cpp.

#include <span>
#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"

// One byte per track that only this file carries.
struct tProcInfoTrk {
  u8 value = 0;
};

class prjMngr {
 public:
  using Block = std::span<const u8>;

  // Layout flags of a version: what its section records hold.
  static constexpr u8 kLayoutT002 = 0x01;          // 22-byte assignment record
  static constexpr u8 kLayoutNoConvAdjust = 0x02;  // 31-byte assignment record
  static constexpr u8 kLayoutNoChords = 0x04;      // sections carry no chord list
  // Upgrade flags of a version: what its assignment records need renumbered.
  static constexpr u8 kUpgradeConv = 0x01;
  static constexpr u8 kUpgradeCtab = 0x02;

  static constexpr size_t kAsgnRecordT002 = 22;
  static constexpr size_t kAsgnRecordT003 = 31;
  static constexpr size_t kAsgnRecord = 34;
  static constexpr size_t kChordRecord = 8;
  static constexpr size_t kFileHeader = 32;
  static constexpr size_t kAnadHeader = 24;

  prjMngr(std::vector<char>& smfBuf, CInfoSmf& infoSmf, CAnadInfo& anadInfo,
          std::vector<tProcInfoTrk>& procInfo)
      : smfBuf(smfBuf), infoSmf(infoSmf), anadInfo(anadInfo), procInfo(procInfo) {}
  prjMngr(const prjMngr&) = delete;
  prjMngr& operator=(const prjMngr&) = delete;
  virtual ~prjMngr() = default;

  // Failure steps of the file and of its blocks and records, one set per reader
  // or writer; a step that calls another carries its code nested.
  struct OpenStep {
    enum : unsigned {
      kCannotOpen = 1,
      kNotAProject = 2,  // not "CLVT"
      kUnknownVersion = 3,
      kCutShort = 4,             // a header word or block, or a length past the end
      kHeaderLength = 5,         // not 40
      kSongTooLarge = 6,         // a song block no song file may have
      kNoMemoryForAnalysis = 7,  // also for the records read from the blocks
      kAnalysisBlock = 8,
      kNoMemoryForProcess = 9,
      kProcessBlock = 10,
    };
  };
  struct SaveStep {
    enum : unsigned {
      kAnalysisBlock = 2,
      kOpen = 3,
      kWriteSong = 4,
      kWriteHeader = 5,
      kWriteBlocks = 6,
      kCommit = 7,        // flush, close or rename
      kWouldNotOpen = 8,  // an open would refuse the blocks (nested) or the song
    };
  };
  struct AnalysisStep {
    enum : unsigned {
      kHeader = 1,
      kCromaPastBlock = 2,
      kCroma = 3,
      kChordsNotInPlace = 4,
      kChordsPastBlock = 5,
      kChords = 6,
      kSectionsNotInPlace = 7,
      kSectionsPastBlock = 8,
      kSections = 9,
    };
  };
  struct ProcessStep {
    enum : unsigned { kCount = 1, kPastBlock = 2 };
  };
  struct CromaStep {
    enum : unsigned {
      kValues16Count = 1,
      kValues16 = 2,
      kGroupCount = 3,
      kGroupSize = 4,
      kGroupValues = 5,
      kValuesACount = 6,
      kValuesA = 7,
      kValue32 = 8,
      kValuesBCount = 9,
      kValuesB = 10,
      kValue64 = 11,
    };
  };
  struct MarkableChordStep {
    enum : unsigned { kChordCount = 1 };
  };
  struct SectionsStep {
    enum : unsigned {
      kSectionCount = 1,
      kStartTime = 2,
      kEndTime = 3,
      kNameLength = 4,
      kName = 5,
      kKeyFields = 7,
      kTrackCount = 8,
      kTrackRecord = 9,
      kTooManyTracks = 10,
      kChordCount = 11,
      kChords = 12,
      kTooManySections = 13,
      kNameTooLong = 14,  // longer than a song's text
    };
  };
  // A step whose list runs past the record.
  struct MasterStep {
    enum : unsigned { kTimes = 1, kBarLines = 2, kChords = 3 };
  };
  struct InfoSmfStep {
    enum : unsigned {
      kTrackCount = 1,
      kTrackOffset = 2,
      kTrackLength = 4,
      kMasterOffset = 6,
      kMasterLength = 7,
      kTrackNotInPlace = 8,
      kTrackPastBlock = 9,
      kTrackTooShort = 11,
      kMasterPastBlock = 12,
      kMaster = 13,
    };
  };

  // Blocks of length 0 leave their records as they were; a failed open leaves
  // every record as it was.
  virtual Result openPrj(const std::wstring& path);
  // Refuses (kWouldNotOpen) a project whose blocks or song its open would refuse; the
  // previous file stays whole until the new one is complete.
  virtual Result savePrj(const std::wstring& path);
  // The system's error number of the last save that failed at its file; 0 for one that failed
  // before it or did not fail.
  int saveFileError() const { return fileError; }

  // --- Blocks ---
  // Each reader checks its whole block before it changes anything: a failure
  // leaves the engine's records as they were. The record readers below do the
  // same with their target.
  Result setAnadInfo(Block block, u8 layoutFlags, u8 upgradeFlags);
  Result createBufAnadInfo(std::vector<u8>& out) const;
  Result setProcInfo(Block block);
  Result createBufProcInfo(std::vector<u8>& out) const;

  // --- Records (prjMngrRecords.cpp); writers empty out first ---
  Result createBufAnaCroma(std::vector<u8>& out, const tAnalyzedCroma& croma) const;
  Result setAnaCroma(Block block, tAnalyzedCroma& croma) const;
  Result createBufMarkableChord(std::vector<u8>& out, const tMarkableChord& list) const;
  Result setMarkableChord(Block block, tMarkableChord& list) const;
  Result createBufFabriSec(std::vector<u8>& out, const CFabricateSec& fabSec) const;
  Result setFabriSec(Block block, u8 layoutFlags, u8 upgradeFlags, CFabricateSec& fabSec) const;
  // Always the 34-byte layout.
  Result createBufTrackInfo(std::vector<u8>& out, const CTrkInfo& trk) const;
  // record holds at least the layout's record size; the caller checks it.
  Result setTrkInfoSmf(Block record, u8 layoutFlags, u8 upgradeFlags, CTrkInfo& trk) const;
  Result createBufChord(std::vector<u8>& out, const tChord& chord) const;
  // record holds at least 8 bytes; the caller checks it.
  Result setChord(Block record, tChord& chord) const;
  // The analysed song's block; no file carries it.
  Result createBufInfoSmf(std::vector<u8>& out) const;
  Result setInfoSmf(Block block, u8 layoutFlags, u8 upgradeFlags);
  Result createBufMaster(std::vector<u8>& out, const tMasterInfo& master) const;
  Result setMaster(Block record, tMasterInfo& master) const;

  // Size of an assignment record in the layout the flags name.
  static size_t asgnRecordSize(u8 layoutFlags);

  // --- Upgrades of older assignment records ---
  // Key and note limits from the default chord-table records.
  static void convertT002toT003(tAsgnInfo& asgn);
  // Note-conversion modes 9-12 become 1-4.
  static void convertT003toT004(tAsgnInfo& asgn);
  static void convertT003toT004_sub(u8& conv);
  // Chord-table kinds renumbered.
  static void convertT004toT005(tAsgnInfo& asgn);
  static void convertT005toT006(tAsgnInfo& asgn);

 private:
  // What the analysis block carries, read whole before it replaces anything.
  struct AnadRecords {
    tAnalyzedCroma croma;
    tMarkableChord markableChord;
    CFabricateSec fabSec;
  };
  Result readAnadInfo(Block block, u8 layoutFlags, u8 upgradeFlags, AnadRecords& out) const;
  Result readProcInfo(Block block, std::vector<tProcInfoTrk>& out) const;

  std::vector<char>& smfBuf;
  CInfoSmf& infoSmf;
  CAnadInfo& anadInfo;
  std::vector<tProcInfoTrk>& procInfo;
  int fileError = 0;
};
