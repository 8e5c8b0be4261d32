/*
 * Turns the quick-setting records of the save area into an OTSc chunk with four MTrk tracks, and
 * stores the style's database record as a step of its own. The chunk writer and the track writer
 * are loops over stage numbers kept in saveState, so a non-zero result from the output routines
 * can end a call and the next call resumes from there. bStepStage walks the chunk, bOTSSwCount the
 * records and bCntFlg the stages inside one track. The stages queue their messages through small
 * helpers, and lengths are patched once the sizes are known.
 */
#include "engine/acc/internal/styleSaveOts.h"

#include <algorithm>
#include <cctype>

#include "engine/acc/accQuery.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleSetupLoad.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/sysServices.h"

namespace fw {

namespace {

constexpr u8 kStageTracks = 1;
constexpr u8 kStageOtsEnd = 2;
constexpr u8 kTrackEnd = 9;
constexpr u32 kOtsRecordCountSaved = 4;
constexpr u32 kPathSize = 256;
constexpr u32 kEmptyTwpRecord = 8;
// Voice and organ areas of panel parts 0..3 inside a record (parts 2 and 3 swapped).
constexpr u32 kVoiceArea[4] = {60, 120, 240, 180};
constexpr u32 kOrganArea[4] = {604, 626, 670, 648};
constexpr u32 kOrganBytes = 17;

// Byte of the save area's OTS area (0 outside it).
u8 ots(u32 pos) {
  const StyleArea area = acc_LGetTempTopAdr(saveState.saveAreaKind);
  return area.top != nullptr && pos < kOtsAreaSize && pos < area.size ? area.top[pos] : 0;
}

bool present(u32 n) {
  return n < kOtsRecordCountSaved && ots(kOtsMarkFirst + n) == kOtsMarkPresent;
}

// The leading 0x00 is the delta time, and the byte after 0xF0 is the event length, which counts
// what follows it including the closing 0xF7, here 9 bytes. The next three helpers keep the same
// rule, so a longer message needs a larger length byte.
void ex50(u8 a, u8 b, u8 c, u8 v) {
  acc_VWriteStyleWkList({0x00, 0xF0, 0x09, 0x43, 0x73, 0x01, 0x50, a, b, c, v, 0xF7});
}

void ex51Pair(u8 a, u8 b, u8 c, u8 msb, u8 lsb) {
  acc_VWriteStyleWkList({0x00, 0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, a, b, c, 0x02, msb, lsb, 0xF7});
}

void tq1(u8 h, u8 m, u8 l, u8 v) {
  acc_VWriteStyleWkList({0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, h, m, l, v, 0xF7});
}

void tq2(u8 h, u8 m, u8 l, u8 first, u8 second) {
  acc_VWriteStyleWkList({0x00, 0xF0, 0x09, 0x43, 0x10, 0x4C, h, m, l, first, second, 0xF7});
}

void cc(u8 p, u8 c, u8 v) {
  acc_VWriteStyleWkList({0x00, static_cast<u8>(0xB0 | p), c, v});
}

// Serves registered (0x65) and non-registered (0x63) numbers alike, because in both pairs the LSB
// controller is one below the MSB controller. The number must be selected first, since data entry
// 0x06 acts on the last selected one.
void paramNumber(u8 p, u8 msbCc, u8 msb, u8 lsb, u8 v) {
  cc(p, msbCc, msb);
  cc(p, static_cast<u8>(msbCc - 1), lsb);
  cc(p, 0x06, v);
}

void stageAcmp(u32 r) {
  ex50(0x05, 0x01, 0x01, ots(r + 55));
  ex50(0x05, 0x01, 0x02, ots(r + 56));
}

// The offsets passed to b count from the part's voice area. Bank MSB and LSB go out ahead of the
// program change because a bank select takes effect with the program change that follows it.
void stageVoicePara(u32 r) {
  for (u8 p = 0; p < 4; ++p) {
    const u32 v = r + kVoiceArea[p];
    const auto b = [v](u32 k) { return ots(v + k); };
    ex50(0x08, p, 0x00, b(4));
    cc(p, 0x00, b(5));
    cc(p, 0x20, b(6));
    acc_VWriteStyleWkList({0x00, static_cast<u8>(0xC0 | p), b(7)});
    cc(p, 0x48, b(8));
    paramNumber(p, 0x63, 0x01, 0x66, b(9));
    cc(p, 0x49, b(10));
    paramNumber(p, 0x63, 0x01, 0x64, b(11));
    paramNumber(p, 0x63, 0x01, 0x09, b(12));
    paramNumber(p, 0x63, 0x01, 0x08, b(13));
    paramNumber(p, 0x63, 0x01, 0x0A, b(14));
    // The stored switch is inverted on its way out: 0x7F becomes 0 and 0x00 becomes 1. Other
    // values write no message.
    if (b(15) == 0x7F) tq1(0x08, p, 0x05, 0);
    if (b(15) == 0x00) tq1(0x08, p, 0x05, 1);
    ex50(0x08, p, 0x04, b(16));
    cc(p, 0x07, b(17));
    cc(p, 0x0A, b(26));
    cc(p, 0x47, b(18));
    cc(p, 0x4A, b(19));
    paramNumber(p, 0x65, 0x00, 0x01, b(27));
    cc(p, 0x41, b(20));
    cc(p, 0x05, b(21));
    tq1(0x08, p, 0x0C, b(23));
    tq1(0x08, p, 0x0D, b(24));
    ex50(0x08, p, 0x03, b(25));
    constexpr u8 kEq[] = {0x76, 0x72, 0x77, 0x73};
    for (u32 k = 0; k < 4; ++k) tq1(0x08, p, kEq[k], b(28 + k));
    paramNumber(p, 0x65, 0x00, 0x00, b(32));
    cc(p, 0x5B, b(33));
    cc(p, 0x5D, b(34));
    tq1(0x08, p, 0x1E, b(35));
    tq1(0x0A, p, 0x40, b(36));
    constexpr u8 kLfo[] = {0x20, 0x21, 0x22, 0x4E};
    for (u32 k = 0; k < 4; ++k) tq1(0x08, p, kLfo[k], b(37 + k));
    tq1(0x0A, p, 0x42, b(41));
    for (u8 k = 0; k < 3; ++k) tq1(0x08, p, static_cast<u8>(0x50 + k), b(42u + k));
  }
}

void stageVoiceDsp(u32 r) {
  for (u8 p = 0; p < 4; ++p) {
    const u32 v = r + kVoiceArea[p];
    const auto b = [v](u32 k) { return ots(v + k); };
    // Stored low byte first, with 0xFFFF meaning no message. The number is split into 7-bit
    // halves, so 0x0123 goes out as msb 0x02 and lsb 0x23.
    const u16 userType = static_cast<u16>(b(48) | b(49) << 8);
    if (userType != 0xFFFF) {
      ex51Pair(0x08, p, 0x11, static_cast<u8>(userType >> 7 & 0x7F),
               static_cast<u8>(userType & 0x7F));
    }
    const u16 second = static_cast<u16>(b(50) | b(51) << 8);
    if (second < est_HGetEffUserTypNum()) {
      ex51Pair(0x08, p, 0x00, static_cast<u8>(second >> 7 & 0x7F), static_cast<u8>(second & 0x7F));
    }
    tq2(0x03, p, 0x00, b(52), b(53));
    ex50(0x08, p, 0x08, b(46));
    ex50(0x08, p, 0x01, b(47));
    if (ton_BGetInsPrmSize() == 0x7F) {
      tq2(0x03, p, 0x42, 0x00, b(54));
    } else {
      tq1(0x03, p, 0x0B, b(54));
    }
    // Depends on the pair sent by the tq2 call above; 0x7F is stored as 1 and other values as 0.
    if (b(52) == 0x77 && b(53) == 0x00) tq1(0x03, p, 0x25, b(56) == 0x7F ? 1 : 0);
  }
  // 238 is offset 58 in the voice area of part 3, which starts at 180, so this value goes out
  // once, after the loop.
  ex50(0x08, 0x03, 0x02, ots(r + 238));
}

// The harmony conversions are stand-ins that answer success without a table; the
// stored values go out unchanged then.
void stageHarmony(u32 r) {
  ex50(0x04, 0x00, 0x00, ots(r + 304));
  // A result of 0 means success. On failure just this message is left out and the rest of the
  // stage is still written.
  if (sos_SHConvHrmTypEngToMsbLsb() == 0) {
    acc_VWriteStyleWkList({0x00, 0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, 0x04, 0x00, 0x00, 0x02, 0x00,
                           ots(r + 305), 0xF7});
  }
  ex50(0x04, 0x00, 0x05, ots(r + 306));
  if (sos_SHConvHrmAssEngToMidi() == 0) ex50(0x04, 0x00, 0x02, ots(r + 307));
  ex50(0x04, 0x00, 0x03, ots(r + 308));
  ex50(0x04, 0x00, 0x04, ots(r + 309));
}

void stageControllers(u32 r) {
  constexpr u32 kPedal[2] = {318, 324};
  for (u8 k = 0; k < 2; ++k) {
    const u16 type = rsm_fn_HConvPdlSwTypIntToMidi();
    if (type == 0xFFFF) continue;
    const u32 at = kPedal[k];
    // The length 0x11 counts the 17 bytes up to and including 0xF7, while the inner 0x08 counts
    // the eight data bytes starting at 0x10 + k.
    acc_VWriteStyleWkList({0x00,
                           0xF0,
                           0x11,
                           0x43,
                           0x73,
                           0x01,
                           0x51,
                           0x00,
                           0x01,
                           0x00,
                           0x08,
                           static_cast<u8>(0x10 + k),
                           static_cast<u8>(type >> 8),
                           static_cast<u8>(type),
                           ots(r + at + 1),
                           ots(r + at + 2),
                           ots(r + at + 3),
                           ots(r + at + 4),
                           ots(r + at + 5),
                           0xF7});
  }
}

bool factoryPath(u32 path) {
  for (u32 i = 0; i < kFactoryPathPrefix.size(); ++i) {
    // Only the stored side needs lowering, as the prefix is already lower case. A path shorter
    // than the prefix fails at its terminating zero.
    if (std::tolower(ots(path + i)) != kFactoryPathPrefix[i]) return false;
  }
  return true;
}

void stagePad(u32 r) {
  const u16 bank = static_cast<u16>(ots(r + 334) | ots(r + 335) << 8);
  u8 msb = 0;
  u8 lsb = 0;
  if (rsm_MpGetMSBLSBFromSeqNum(bank, &msb, &lsb) == 0) ex51Pair(0x07, 0x00, 0x00, msb, lsb);
  ex50(0x07, 0x00, 0x00, ots(r + 336));
  const u32 path = r + 344;
  // The relative form asks the file service to shorten the path; its stand-in keeps it.
  const bool relative = sys_OChkRelativePathMemoryMode() == 1 && !factoryPath(path);
  if (relative) fil_com_CnvPath_AbstoRel();
  // 0x82 0x04 is a variable-length quantity: 2 * 128 + 4 = 260, the four bytes from 0x43 on plus
  // 256 path bytes. The path therefore goes out at full size whatever its text length, and
  // kPathSize must change together with these two bytes.
  acc_VWriteStyleWkList(
      {0x00, 0xFF, 0x7F, 0x82, 0x04, 0x43, 0x73, 0x0C, static_cast<u8>(relative ? 0x03 : 0x01)});
  for (u32 i = 0; i < kPathSize; ++i) acc_VWriteStyleWkList({ots(path + i)});
}

void stageOrgan(u32 r) {
  for (u8 p = 0; p < 4; ++p) {
    const u32 v = r + kVoiceArea[p];
    if (ots(v + 5) != 0x00 || ots(v + 6) != 0x7E || ots(v + 7) != 0x10) continue;
    const u32 organ = r + kOrganArea[p];
    acc_VWriteStyleWkList(
        {0x00, 0xF0, 0x21, 0x43, 0x73, 0x01, 0x06, 0x0B, 0x00, 0x00, 0x01, 0x06, p});
    // The sum starts at p because the part number, already written as the last header byte,
    // belongs to the checksummed data. The loop adds 17 stored bytes and four zero fillers.
    u32 sum = p;
    for (u32 i = 0; i < 21; ++i) {
      const u8 byte = i < kOrganBytes ? ots(organ + i) : 0;
      sum += byte;
      acc_VWriteStyleWkList({byte});
    }
    // Brings the low seven bits of the total to zero: a sum of 0x185 leaves 0x05 and gives 0x7B.
    // The outer mask turns 0x80 into 0 when the sum is already a multiple of 128.
    acc_VWriteStyleWkList({static_cast<u8>((0x80 - (sum & 0x7F)) & 0x7F), 0xF7});
    ex50(0x08, p, 0x07, ots(organ + kOrganBytes));
  }
}

}  // namespace

u8 acc_BChkOTSData() {
  for (u32 n = 0; n < kOtsRecordCountSaved; ++n) {
    if (present(n)) return kOtsMarkPresent;
  }
  return 0;
}

// Writes the track of record n, one stage per pass, and returns kSaveStepDone after the
// end-of-track stage. The output call at the top of the loop comes before the stage test, so the
// length is taken only once that call has returned 0.
u8 acc_VWriteOTSData(u8 n) {
  StyleSaveState& s = saveState;
  const u32 r = kOtsRecordFirst + kOtsRecordSize * n;
  for (;;) {
    if (const u8 res = acc_BSaveStyleWriteDisk()) return res;
    const u8 stage = s.bCntFlg;
    if (stage > kTrackEnd) {
      s.bCntFlg = 0;
      // Includes the 8-byte MTrk header, which the length patch later subtracts.
      s.lOTSSwLength[n] = s.lStyleTotalSize - s.lOTSSwStart[n];
      return kSaveStepDone;
    }
    acc_VSaveStageBegin();
    u8 next = static_cast<u8>(stage + 1);
    switch (stage) {
      case 0:
        s.lOTSSwStart[n] = s.lStyleTotalSize;
        acc_VWriteStyleWkList({'M', 'T', 'r', 'k', 0, 0, 0, 0});
        if (present(n)) {
          stageAcmp(r);
        } else {
          // An absent record still gets a track, holding just the end-of-track event: 8 + 4 = 12
          // bytes, patched as length 4. The chunk thus keeps four tracks in record order.
          next = kTrackEnd;
        }
        break;
      case 2:
        stageVoicePara(r);
        break;
      case 3:
        stageVoiceDsp(r);
        break;
      case 4:
        stageHarmony(r);
        break;
      case 5:
        stageControllers(r);
        break;
      case 6:
        stagePad(r);
        break;
      case 7:
        stageOrgan(r);
        break;
      case kTrackEnd:
        acc_VWriteStyleWkList({0x00, 0xFF, 0x2F, 0x00});
        break;
      default:  // stages 1 and 8 write nothing
        break;
    }
    // Stored before the output call, so that a call ended by a non-zero result resumes with the
    // following stage instead of writing this one twice.
    s.bCntFlg = next;
    if (const u8 res = acc_BSaveStageOut()) return res;
  }
}

u8 acc_BSaveStyleOTS() {
  StyleSaveState& s = saveState;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    switch (s.bStepStage) {
      case kStageStart:
        // With no record present the chunk is left out entirely and the save moves on to the
        // database step.
        if (acc_BChkOTSData() == 0) {
          s.bStylePart = kStepTwp;
          s.bStepStage = 0;
          return kSaveStepDone;
        }
        s.bOTSSwCount = 0;
        s.bCntFlg = 0;
        s.lChunkStart = s.lStyleTotalSize;
        s.lStyleChunkSize = 0;
        acc_VSaveStageBegin();
        acc_VWriteStyleWkList({'O', 'T', 'S', 'c', 0, 0, 0, 0});
        s.bStepStage = kStageTracks;
        if (const u8 r = acc_BSaveStageOut()) return r;
        break;
      case kStageTracks:
        if (s.bOTSSwCount >= kOtsRecordCountSaved) {
          s.bStepStage = kStageOtsEnd;
          break;
        }
        // The counter advances only after a zero result. Otherwise bOTSSwCount and bCntFlg keep
        // their values and the next call re-enters the same track.
        if (const u8 r = acc_VWriteOTSData(s.bOTSSwCount)) return r;
        ++s.bOTSSwCount;
        break;
      default:
        // The caller writes these lengths from the patch table.
        acc_VSaveLengthPatch(s.lChunkStart + 4, s.lStyleChunkSize - 8, false);
        // Adding 4 skips the tag to reach the length field, and subtracting 8 takes off tag and
        // length. Absent records are patched too, since their tracks were written.
        for (u32 n = 0; n < kOtsRecordCountSaved; ++n) {
          acc_VSaveLengthPatch(s.lOTSSwStart[n] + 4, s.lOTSSwLength[n] - 8, false);
        }
        s.bStylePart = kStepTwp;
        s.bStepStage = 0;
        return kSaveStepDone;
    }
  }
}

u32 acc_LWriteStyleTWP(u32 used) {
  // The comparison keeps the unsigned subtraction from wrapping when used is already past the
  // limit; the room is then 0.
  const u32 room = used < kAreaDataLimit ? kAreaDataLimit - used : 0;
  return std::min(rsm_tw_LGetMDBDataSize_FNRc(), room);
}

u8 acc_BSaveStyleTWP() {
  // Output left over from an earlier call is finished first, and its completion ends the step.
  // Falling through instead would start the record again.
  if (acc_OSavePending()) {
    const u8 r = acc_BSaveStyleWriteDisk();
    return r == kSaveStepDone ? kSaveFinished : r;
  }
  if (svH(hdr::hPathId) == kNoPath || svL(hdr::lPresetFlg) != 0) return kSaveFinished;
  const u32 used = svL(hdr::lDataSize);
  const u32 size = std::min(rsm_tw_LGetMDBData_FNRc(), acc_LSaveAreaRoom());
  // A size of 8 counts as an empty record, so nothing is written for it, just as for 0.
  if (size == 0 || size == kEmptyTwpRecord) return kSaveFinished;
  const u8 r = acc_BSaveAreaOut(used, size);
  return r == kSaveStepDone ? kSaveFinished : r;
}

}  // namespace fw
