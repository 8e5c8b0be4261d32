#pragma once

// State of the engine's style saver and its block output. Writers stage bytes in a
// 2048-byte buffer or point at the save area, and one pending copy moves them into the
// caller's block; a full block stops the copy and the next call resumes at that byte.
// Every position is kept in the one state record, so a save can stop anywhere.

#include <array>
#include <initializer_list>
#include <memory>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"
#include "engine/acc/styleSaveEntry.h"

namespace fw {

inline constexpr u32 kSaveStagingSize = 2048;
inline constexpr u32 kPatchCapacity = 7;  // MTrk, CASM, OTSc and four OTS tracks
inline constexpr u32 kSaveAreaKind = 2;   // play work area the saver reads
inline constexpr u32 kAreaDataLimit = 0x10000000;
inline constexpr u16 kNoSaveOpen = 0xFFFF;
inline constexpr u16 kSaveRunning = 127;
inline constexpr u16 kDefaultDivision = 1920;
inline constexpr u32 kFileNameSize = 32;
inline constexpr u32 kFfsHeaderSize = 12;
inline constexpr u32 kOtsJobSize = 21944;
inline constexpr u32 kMergeSources = 17;  // 16 track sequences and the section sequence
inline constexpr u32 kSectionSource = 16;
// The path id of a style without a database record.
inline constexpr u16 kNoPath = 0xFFFF;
// The section flags of a header, one bit a section.
inline constexpr u32 kSectBits = 0xFFFFF;

// Results of every step and writer. 3 is the saver's own: a piece that cannot be built
// (it does not fit the staging buffer, or the division is 0) ends the save.
inline constexpr u8 kSaveStepDone = 0;
inline constexpr u8 kSaveFinished = 1;
inline constexpr u8 kSaveBlockFull = 2;
inline constexpr u8 kSaveFailed = 3;

// Steps of the style save; the pattern save uses 1..4 with its own writers.
inline constexpr u8 kStepHeader = 1;
inline constexpr u8 kStepSetup = 2;
inline constexpr u8 kStepSource = 3;
inline constexpr u8 kStepCtab = 4;
inline constexpr u8 kStepOts = 5;
inline constexpr u8 kStepTwp = 6;
// The stage (bStepStage) at which every step begins.
inline constexpr u8 kStageStart = 0;

// Quick-setting job of the internal-form save, handed to the registration service.
struct OtsSaveJob {
  u8* areaTop = nullptr;
  u32 headerOfs = kOtsAreaSize;
  u8* block = nullptr;
  u32 blockSize = 0;
};

struct StyleSaveState {
  u16 acc_division = kDefaultDivision;  // a save without a set division still loads
  StyleSaveInfo my_acc_sStyleSaveInfo;
  StyleSaveRequest my_acc_sSaveData;

  // Sequencing and block output.
  u8 bStylePart = 0;
  u8 bStyleFlag = 0;
  u8 bStepStage = 0;  // position inside the running step; 0 when a step begins
  u8* pbDiskBuf = nullptr;
  u8* pbDiskBufEnd = nullptr;
  u8* pbBlockTop = nullptr;
  u32 lBlockStart = 0;  // image position of the current block's first byte
  std::array<u8, kSaveStagingSize> bStyleWk{};
  u32 lStyleWkSize = 0;
  bool stagingOverflow = false;
  bool pendingFromArea = false;  // pending bytes lie in the save area, else in staging
  u32 lStyleBuf = 0;             // first pending byte: header offset or staging offset
  u32 lDataCount = 0;
  u32 lDataSize = 0;
  u32 lStyleTotalSize = 0;
  u32 lStyleChunkSize = 0;
  std::array<u32, kPatchCapacity> lStyleDataAddress{};
  std::array<u32, kPatchCapacity> lStyleDataSize{};
  u8 bStyleSizeCount = 0;
  u32 saveAreaKind = kSaveAreaKind;
  std::array<char, kFileNameSize> bFileName{};
  const char* pSaveCurrentPath = nullptr;
  u32 lSaveDoneStyleSize = 0;
  u16 shStyleNum = kNoSaveOpen;
  std::unique_ptr<OtsSaveJob> psOTSSaveWk;
  s32 slSaveOTSSize = 0;
  std::array<u8, kFfsHeaderSize> sSaveHeaderToFFS{};
  u8 bCntFlg = 0;
  u8 bFullStyle = 0;  // pattern save: the image carries the whole style

  // Header, initial setup and revoice writers.
  u8 bStyleTrack = 0;
  u32 lStyleReadPtr = 0;  // drum-list cursor (header offset), 0 between lists
  std::array<u8, 16> bNrpnCtrlNumMsb{};
  std::array<u8, 16> bNrpnCtrlNumLsb{};
  u16 hDrumTrkOnOff = 0;
  u16 hDrumPartOnOff = 0;
  u8 bRvceTrkNum = 0;
  u16 hPartOnOff = 0;
  std::array<u32, 16> lRvceDataFlg{};
  u32 lSetupReadPos = 0;  // caller setup stream of the pattern save
  u8 setupRunStatus = 0;
  bool setupAtHead = true;
  bool setupLastWritten = false;

  // Section merge.
  std::array<u32, kMergeSources> lSeqPtr{};  // read position (header offset), 0 = done
  std::array<u32, kMergeSources> lSeqEnd{};  // end of each source's chunk
  std::array<u32, kMergeSources> lSeqDeltaTime{};
  std::array<u8, kMergeSources> bSeqRunStatus{};
  u32 lWriteSeqDeltaTime = 0;
  u32 lLengthDeltaTime = 0;
  std::array<std::array<u8, 128>, 16> bSeqNtOnBuf{};
  std::array<u8, 16> bCtrlChgRpnMsb{};
  std::array<u8, 16> bCtrlChgRpnLsb{};
  std::array<u8, 16> bCtrlChgNrpnMsb{};
  std::array<u8, 16> bCtrlChgNrpnLsb{};
  u8 bStyleSection = kNone;
  u32 lStyleWrSectFlg = 0;
  bool sectionWroteEvent = false;
  // Where a pattern section began, so an empty one can be taken back.
  u8* rollbackCursor = nullptr;
  u32 rollbackTotal = 0;
  u32 rollbackChunk = 0;
  u8 rollbackPatches = 0;

  // Compact copy of the playing style: source, destination (grown when it is a play
  // area) and the source path a ghost record names.
  StyleRef copySrc;
  StyleArea copyDst;
  u32 copyDstKind = 0;
  const char* copySourcePath = nullptr;

  // Chord tables and quick settings.
  u32 lChunkStart = 0;  // image position of the CASM or OTSc chunk
  u32 lCtabSet = 0;     // sections whose chord tables are still to be written
  u8 bOTSSwCount = 0;
  std::array<u32, 4> lOTSSwLength{};
  std::array<u32, 4> lOTSSwStart{};
};
extern StyleSaveState saveState;

// --- the save area ------------------------------------------------------------------
// Header of the save area, sized to the bytes its area really has.
StyleRef acc_saveHeader();
u8 svB(u32 field);
u16 svH(u32 field);
u32 svL(u32 field);
void svSetB(u32 field, u8 v);
void svSetH(u32 field, u16 v);
void svSetL(u32 field, u32 v);
u32 svSectSeq(u32 s);
u32 svSectCtab(u32 s);
u32 svTrkSeq(u32 s, u32 t);
u32 svTrkCtab(u32 s, u32 t);
// Bytes at a header offset of the save area; null when they leave the area.
u8* svAt(u32 ofs, u32 len);
// Room left for data behind the save area's header (its area limit less lDataSize).
u32 acc_LSaveAreaRoom();

// --- block output ----------------------------------------------------------------
// Takes the request's block as the write cursor.
void acc_VSaveSetBlock(u8* block, u32 size);
bool acc_OSavePending();
// Finishes the pending copy: 0 when complete, 2 when the block filled first.
u8 acc_BSaveStyleWriteDisk();
// Starts a new staged piece.
void acc_VSaveStageBegin();
// Appends count bytes to the staging buffer; a piece that would overflow it is marked.
void acc_VWriteStyleWk(u32 count, const u8* bytes);
void acc_VWriteStyleWkList(std::initializer_list<u8> bytes);
// Copies the staged piece out: 0, 2, or 3 when it overflowed the staging buffer.
u8 acc_BSaveStageOut();
// Copies size bytes of the save area from a header offset.
u8 acc_BSaveAreaOut(u32 ofs, u32 size);
// Records a chunk length for the caller's patch table; with `inPlace` it is also written
// into the block when the field lies in the current block.
void acc_VSaveLengthPatch(u32 fieldPos, u32 value, bool inPlace);

// --- shared conversions ------------------------------------------------------------
// Engine ticks in the image's division (64-bit scaling).
u32 acc_LSaveTicks(u32 ticks);
// Stages a delta time of engine ticks as a variable-length number.
void acc_VWriteDeltaTimeWork(u32 ticks);
// Decodes a variable-length number of at most four bytes; returns its byte count (0
// when it leaves the given bytes).
u32 acc_VGetDeltaTime(const u8* bytes, u32 avail, u32& value);
// Ticks of one measure of time signature numerator << 8 | power.
u32 acc_LMeasureTicks(u16 timeSig, u16 timeBase);
// Stages a TQ parameter change (without delta): two data bytes unless the second is 0xFF.
void acc_VWriteTqStyleWk(u8 high, u8 mid, u8 low, u8 first, u8 second = 0xFF);

// Chord-table lists of the save area: `ofs` itself when a whole record starts there, and
// the record after it; 0 at the list's 0xFF or where the list leaves the area.
u32 acc_LCtabRecordAt(u32 ofs);
u32 acc_LNextCtabRecord(u32 ofs);
// The record at `ofs` is a "Ctb2" work record.
bool acc_OIsCtb2(u32 ofs);

// Moves the running save to its next step.
void acc_VSaveNextStep();

}  // namespace fw
