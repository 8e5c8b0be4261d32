#pragma once

#include <array>
#include <cstdint>

// The GS-to-TQ converter of the MIDI intake in GS mode: each GS message comes back
// through the output function as the TQ messages that do its work (bank and part
// mode from the GS block settings, TQ parameter messages from GS parameters), or as
// itself where the meaning is the same; what TQ has no use for is dropped.

// Kinds handed to the output function.
enum GscOutputKind {
  kGscChannel = 0,
  kGscChannelMode = 1,  // controllers 121..127
  kGscSystem = 2,
  kGscEffect = 3,
  kGscDisplay = 4,
  kGscMultiPart = 5,
  kGscDrumSetup = 6,
};

using GscOutputFunc = void (*)(int kind, const unsigned char* bytes, unsigned int length,
                               void* context);

struct GSC_STATE {
  unsigned char buf[128];  // the message being converted
  unsigned int length;
  GscOutputFunc output;
  void* outputContext;
  uint8_t blockBankMsb[16];  // last bank select MSB per GS block
  uint8_t rhythm[16];        // TQ part mode per block: 0 normal, 2 or 3 rhythm
  uint8_t rxChannel[16];     // 127: off
  uint8_t rxProgram[16], rxControl[16], rxBankSel[16];
  uint8_t revMacro, revPreLpf, revLevel, revTime;
  uint8_t devNo;  // 0..15, 255 none
};

void gsc_ConvGsToTqConstruct(GSC_STATE* state, GscOutputFunc output, void* outputContext);
void gsc_ConvGsToTqSetDevNo(GSC_STATE* state, uint8_t deviceNumber);
// One complete MIDI message; longer than 128 bytes is ignored.
void gsc_ConvGsToTqSetInputData(GSC_STATE* state, const unsigned char* bytes, uint32_t length);
void gsc_GSReset(GSC_STATE* state);
// Blocks listening to a channel, in block order, then 127.
void gsc_ChToBlock(const GSC_STATE* state, uint8_t* out, uint8_t channel);
uint8_t gsc_BlockToPart(uint8_t block);
uint8_t gsc_UseForRhythm(const GSC_STATE* state, uint8_t block);
uint8_t gsc_CmBankSelectMSB(const GSC_STATE* state, uint8_t block);

extern const uint8_t gsc_BlkToPrtTbl[16];
extern const uint8_t gsc_RevMacroTbl[8][19];
extern const uint8_t gsc_ChoMacroTbl[8][19];
extern const uint8_t gsc_RevLPFTbl[8];
// GS reverb time to TQ: row 0 for the macros 0 and 5, row 1 for the others.
extern const std::array<std::array<uint8_t, 128>, 2> gsc_RevTimTbl;
extern const std::array<uint8_t, 128> gsc_ChoDptTbl;
extern const std::array<uint8_t, 128> gsc_ChoRatTbl;
extern const std::array<uint8_t, 128> gsc_ChoFbkTbl;
