/*
 * Writes the CASM chunk of a saved style as a step that can stop and resume. The step first
 * collects in lCtabSet the sections that have chord tables. Each further pass stages one CSEG for
 * the lowest section left, together with later sections that share its list, and copies it out.
 * Once the set is empty the CASM length is patched. Progress lives in saveState, so a call that
 * returned early goes on with the next piece.
 */
#include "engine/acc/internal/styleSaveCtab.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/acc/accObjects.h"
#include "engine/acc/accTrackBind.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"

namespace fw {

namespace {

constexpr u8 kStageSegments = 1;
constexpr u8 kStageCtabEnd = 2;
constexpr u32 kQlf1Body = 27;
constexpr u32 kQlf1NgenBody = 37;
constexpr u8 kPartMayPlay = 0x80;

bool partOn(u8 part) {
  // The range test guards the table lookup; a part number beyond the tracks counts as off.
  return part < kStyleTrackCount && (svH(hdr::hRvcePartOn) & ht_Bit[part]) != 0;
}

// A work record of the save area with its whole size, or null.
u8* recordAt(u32 ofs, u32& size) {
  const u8* head = svAt(ofs, ctab::kHeadSize);
  // The length at byte 4 is big-endian and leaves out the head, which is added here. A record that
  // ends before its PartEdit byte is refused, so callers may read the fields up to that byte.
  size = head != nullptr ? rdBe32(head + 4) + ctab::kHeadSize : 0;
  return size > ctab::kPartEdit ? svAt(ofs, size) : nullptr;
}

void stageName(u32 s) {
  const std::string_view name = acc_btSectMarkerName[s];
  acc_VWriteStyleWk(static_cast<u32>(name.size()), reinterpret_cast<const u8*>(name.data()));
}

void stageTrackList(u32 list) {
  for (u32 rec = acc_LCtabRecordAt(list); rec != 0; rec = acc_LNextCtabRecord(rec)) {
    u32 size = 0;
    const u8* r = recordAt(rec, size);
    if (r != nullptr && acc_OIsCtb2(rec) && partOn(r[ctab::kPart])) {
      acc_LSaveStyleCtabTrack(r, size);
    }
  }
}

void stageDefaultRecord(u32 t) {
  std::array<u8, kCtabDefaultRecordSize> record{};
  // The default table starts with track 8, so t must be 8 or more; track 10 takes the third
  // record.
  std::copy_n(acc_btCtabDefault.begin() + (t - 8) * kCtabDefaultRecordSize, record.size(),
              record.begin());
  std::memcpy(record.data(), "Ctb2", 4);
  const u8 part = record[ctab::kPart];
  // A default record for part 0 is kept without asking whether the part is on.
  if (part == 0 || partOn(part)) acc_LSaveStyleCtabTrack(record.data(), record.size());
}

// Records of a section's own list: parts below 8 move up, only records that may play,
// of tracks without their own table and of parts that are on, with PartEdit bit 0 kept.
void stageSectionList(u32 s, u32 list) {
  for (u32 rec = acc_LCtabRecordAt(list); rec != 0; rec = acc_LNextCtabRecord(rec)) {
    u32 size = 0;
    u8* r = recordAt(rec, size);
    if (r == nullptr || !acc_OIsCtb2(rec)) continue;
    // Changes the work record itself: part 3 becomes 11 and stays so after the save.
    if (r[ctab::kPart] < 8) r[ctab::kPart] |= 8;
    const u8 edit = r[ctab::kPartEdit];
    const u8 track = r[ctab::kTrkNo];
    // A track with its own table is staged from that table by stageSegment, so its record in the
    // section list is left out.
    const bool ownTable = track < kStyleTrackCount && svTrkCtab(s, track) != 0;
    if ((edit & kPartMayPlay) == 0 || ownTable || !partOn(r[ctab::kPart])) continue;
    // The may-play bit is not saved, but it is put back afterwards because stageCnttRecords tests
    // it on the same list. An edit byte of 0x83 is saved as 0x01 and left as 0x81.
    r[ctab::kPartEdit] = edit & 1;
    acc_LSaveStyleCtabTrack(r, size);
    r[ctab::kPartEdit] = static_cast<u8>((edit & 1) | kPartMayPlay);
  }
}

void stageCnttRecords(u32 list) {
  for (u32 rec = acc_LCtabRecordAt(list); rec != 0; rec = acc_LNextCtabRecord(rec)) {
    u32 size = 0;
    const u8* r = recordAt(rec, size);
    if (r != nullptr && acc_OIsCtb2(rec) && (r[ctab::kPartEdit] & kPartMayPlay) != 0) {
      acc_LSaveStyleCnttChunk(r, size);
    }
  }
}

void putWorkBe32(u32 at, u32 v) {
  putBe32(saveState.bStyleWk.data() + at, v);
}

// Builds the CSEG of the lowest section still in the set.
void stageSegment() {
  StyleSaveState& save = saveState;
  // The set must not be empty here; the caller tests that. With bits 2 and 3 set, section 2 is
  // taken.
  const u32 s = static_cast<u32>(std::countr_zero(save.lCtabSet));
  save.lCtabSet &= ~lt_Bit[s];
  acc_VSaveStageBegin();
  // Sixteen bytes of heads, with the CSEG length at 4 and the Sdec length at 12; both are filled
  // in at the end.
  acc_VWriteStyleWkList({'C', 'S', 'E', 'G', 0, 0, 0, 0, 'S', 'd', 'e', 'c', 0, 0, 0, 0});
  stageName(s);
  const u32 list = svSectCtab(s);
  const bool tracks = acc_BChkCtabTrackAddress(s) != 0;
  if (!tracks) {
    for (u32 t = s + 1; t < kSectionCount; ++t) {
      // Sections share a segment only when they use the same list and neither has track tables of
      // its own.
      if ((save.lCtabSet & lt_Bit[t]) == 0 || svSectCtab(t) != list ||
          acc_BChkCtabTrackAddress(t) != 0) {
        continue;
      }
      // Leaves the set even if its name is not written below, so that no later segment is built
      // for it.
      save.lCtabSet &= ~lt_Bit[t];
      if ((svL(hdr::lSectFlg) & lt_Bit[t]) == 0) continue;
      acc_VWriteStyleWkList({','});
      stageName(t);
    }
  }
  // Taken before any record is staged, while only the section names follow the 16 bytes of heads.
  const u32 sdecLength = save.lStyleWkSize - 16;
  if (list == 0) {
    for (u32 t = 0; t < kStyleTrackCount; ++t) {
      const u32 own = svTrkCtab(s, t);
      if (own != 0) {
        stageTrackList(own);
      } else if (t >= 8) {
        // Without a section list, tracks from 8 up fall back to a default record, and lower tracks
        // get none.
        stageDefaultRecord(t);
      }
    }
  } else {
    stageSectionList(s, list);
    for (u32 t = 0; t < kStyleTrackCount; ++t) {
      if (const u32 own = svTrkCtab(s, t)) stageTrackList(own);
    }
    if (styleLoad.bQLFVer == 1) stageCnttRecords(list);
  }
  if (save.stagingOverflow) return;
  putWorkBe32(4, save.lStyleWkSize - 8);
  putWorkBe32(12, sdecLength);
}

}  // namespace

u8 acc_BChkCtabTrackAddress(u32 s) {
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    if (svTrkCtab(s, t) != 0) return kNone;
  }
  return 0;
}

u32 acc_LSaveStyleCtabTrack(const u8* r, u32 size) {
  if (styleLoad.bQLFVer >= 2) {
    acc_VWriteStyleWk(size, r);
    return size;
  }
  // The older record: the head fields, the main zone without its limits' neighbours and
  // the note generator only when it is used.
  std::array<u8, ctab::kNgenNotes + 8> body{};
  std::copy_n(r, std::min<u32>(size, static_cast<u32>(body.size())), body.begin());
  const u8 ngen = body[ctab::kNgen];
  u8 ntt = body[ctab::kMainZone + 1];
  if (styleLoad.bQLFVer == 0) {
    // One chain, so each value is mapped once: 0x81 becomes 3 and is not carried on to 4. The mask
    // ignores bits 0 and 7, so 5 and 0x85 stay while 6 and 7 become 0.
    if (ntt == 3) {
      ntt = 4;
    } else if (ntt == 0x81) {
      ntt = 3;
    } else if ((ntt & 0x7E) > 5) {
      ntt = 0;
    }
  }
  // The body is 20 + 2 + 4 + 1 = 27 bytes, and the note generator's 10 more make 37. These lengths
  // must match the writes below.
  const u32 length = ngen != 0 ? kQlf1NgenBody : kQlf1Body;
  acc_VWriteStyleWkList({'C', 't', 'a', 'b', 0, 0, 0, static_cast<u8>(length)});
  acc_VWriteStyleWk(20, body.data() + ctab::kTrkNo);
  acc_VWriteStyleWkList({body[ctab::kMainZone], ntt});
  acc_VWriteStyleWk(4, body.data() + ctab::kMainZone + 2);
  acc_VWriteStyleWkList({ngen});
  if (ngen != 0) acc_VWriteStyleWk(10, body.data() + ctab::kNgenLength);
  return size;
}

u32 acc_LSaveStyleCnttChunk(const u8* r, u32 size) {
  if (styleLoad.bQLFVer != 1 || size <= ctab::kMainZone + 1) return size;
  // Carries the track and the second byte of the main zone; the size test above makes sure that
  // byte exists.
  acc_VWriteStyleWkList({'C', 'n', 't', 't', 0, 0, 0, 2, r[ctab::kTrkNo], r[ctab::kMainZone + 1]});
  return size;
}

u8 acc_BSaveStyleCtab() {
  StyleSaveState& s = saveState;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    switch (s.bStepStage) {
      case kStageStart:
        s.lCtabSet = 0;
        for (u32 sect = 0; sect < kSectionCount; ++sect) {
          if (svSectCtab(sect) != 0 || acc_BChkCtabTrackAddress(sect) != 0) {
            s.lCtabSet |= lt_Bit[sect];
          }
        }
        // With no table in any section the CASM chunk is left out altogether.
        if (s.lCtabSet == 0) {
          s.bStylePart = kStepOts;
          s.bStepStage = 0;
          return kSaveStepDone;
        }
        s.lChunkStart = s.lStyleTotalSize;
        s.lStyleChunkSize = 0;
        acc_VSaveStageBegin();
        acc_VWriteStyleWkList({'C', 'A', 'S', 'M', 0, 0, 0, 0});
        // The stage moves on before the copy, so a resumed call does not stage the CASM head
        // twice.
        s.bStepStage = kStageSegments;
        if (const u8 r = acc_BSaveStageOut()) return r;
        break;
      case kStageSegments:
        if (s.lCtabSet == 0) {
          s.bStepStage = kStageCtabEnd;
          break;
        }
        stageSegment();
        // stageSegment has already taken its sections out of the set, so returning here loses or
        // repeats none.
        if (const u8 r = acc_BSaveStageOut()) return r;
        break;
      default:
        // The counted size includes the tag and the length field, which the stored length leaves
        // out.
        acc_VSaveLengthPatch(s.lChunkStart + 4, s.lStyleChunkSize - 8, true);
        s.bStylePart = kStepOts;
        s.bStepStage = 0;
        return kSaveStepDone;
    }
  }
}

}  // namespace fw
