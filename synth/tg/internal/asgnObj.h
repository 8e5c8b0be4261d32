#pragma once

#include <array>
#include <cstdint>

class CKEY_C;
class PART_C;
class UTG_C;

// One channel's place in the assignment: free-list and in-use-list links, the
// element key that drives it and its steal priority (larger is stolen first).
struct ASGNC_C {
  ASGNC_C* freePrev = nullptr;
  ASGNC_C* freeNext = nullptr;
  ASGNC_C* usePrev = nullptr;
  ASGNC_C* useNext = nullptr;
  CKEY_C* ckey = nullptr;
  uint16_t index = 0;
  uint16_t chNum = 0;
  uint16_t level = 0;
};

// A channel request: part, note and range selector (0 from the note keys).
struct ASS_IF_PRM {
  uint8_t part;
  uint8_t note;
  uint8_t range;
};

struct ASGN_OBJ_SETTING {
  uint16_t maxCh;
  uint16_t initCh;
  const uint16_t* realCh;  // 255 ends the table
};
extern const ASGN_OBJ_SETTING utg_tAsgnObjSetting;
extern const std::array<uint16_t, 128> utg_tCnvRealChNum;
extern const std::array<uint8_t, 16> utg_AssOST;  // search pattern per liberation step
extern const std::array<uint16_t, 257> utg_AssLiberateLvl;

// The channels of one assignment object: hands out the channels free longest,
// steals by the search order when none is free, and every 10 ticks liberates
// channels that have become inaudible and re-measures the others.
class ASGN_OBJ_C {
 public:
  static constexpr int kEntries = 32;

  void Init(UTG_C* tg, const ASGN_OBJ_SETTING& setting);
  ASGNC_C* LnkChKey(uint16_t entry, CKEY_C* key, uint16_t chNum);
  uint8_t GetCkey(CKEY_C** out, ASS_IF_PRM* prm, uint8_t n);
  void RlsNucc(ASGNC_C* entry, PART_C* part);
  void LnkNucc(ASGNC_C* entry, PART_C* part);
  CKEY_C* LiberateCkey(uint16_t k, ASS_IF_PRM* prm);
  CKEY_C* GetTruncateCh(uint8_t pattern, ASS_IF_PRM* prm);
  void ChgMaxCh(uint16_t n);
  void PeriodicJobs();
  uint16_t GetDampLvl(uint16_t entry, uint16_t threshold);
  uint16_t GetTruncateLvl(uint16_t entry, uint16_t dampLevel);
  uint16_t GetLibIndex() const;

  // The channel searches, by the criterion pattern of the search order.
  CKEY_C* MinChxxxxx(ASS_IF_PRM* prm) { return MinCh(false, false, false, prm); }
  CKEY_C* MinChxxxOx(ASS_IF_PRM* prm) { return MinCh(false, false, true, prm); }
  CKEY_C* MinChxOxxx(ASS_IF_PRM* prm) { return MinCh(false, true, false, prm); }
  CKEY_C* MinChxOxOx(ASS_IF_PRM*) { return nullptr; }
  CKEY_C* MinChOxxxx(ASS_IF_PRM* prm) { return MinCh(true, false, false, prm); }
  CKEY_C* MinChOxxOx(ASS_IF_PRM* prm) { return MinCh(true, false, true, prm); }
  CKEY_C* MinChOOxxx(ASS_IF_PRM* prm) { return MinCh(true, true, false, prm); }
  CKEY_C* MinChOOxOx(ASS_IF_PRM* prm) { return MinCh(true, true, true, prm); }
  bool IsThisKeyOffCh(const ASGNC_C* entry) const;
  bool IsThisLowestNote(const ASGNC_C* entry) const;
  void SearchLowestNoteF();

  using Search = CKEY_C* (ASGN_OBJ_C::*)(ASS_IF_PRM*);
  static const Search tGetMinChFX[32];

  uint16_t chCount = 0;
  uint16_t maxCh = 0;
  uint32_t useCount = 0;
  uint32_t partCount = 0;
  ASGNC_C* freeHead = nullptr;
  ASGNC_C* freeTail = nullptr;
  ASGNC_C* useHead = nullptr;
  ASGNC_C* useTail = nullptr;
  ASGNC_C entries[kEntries];
  UTG_C* tg = nullptr;
  uint16_t libStep = 0;
  uint16_t libCount = 0;

 private:
  CKEY_C* MinCh(bool lowest, bool keyedOff, bool range, ASS_IF_PRM* prm);
  void BuildFreeList();
  void UnlinkFree(ASGNC_C* entry);
  void UnlinkUse(ASGNC_C* entry);
};
