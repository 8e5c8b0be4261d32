/*
 * Fills in a channel's routing, pan and send registers at key-on. A plain or left channel gets
 * fixed values, while the right channel of a stereo pair copies its left one, so the left channel
 * must be keyed on first.
 */
#include "synth/tg/drvMixer.h"

#include "synth/tg/drvCh.h"

namespace {
constexpr int16_t kCentre = 24;  // both sides of pan 64 at part pan 64
constexpr int16_t kDry = 8;      // full dry level with its fixed offset
constexpr int16_t kOff = 255;
}  // namespace

void DRV_MIXER::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_MIXER::CalcCnct() {
  connection = {0, 0};
}

void DRV_MIXER::SetKeyOn() {
  // CalcCnct is virtual and must run first, because the two registers are copied from the
  // connection it chooses.
  CalcCnct();
  ch->chnl->connectDevice = static_cast<int32_t>(connection.type);
  ch->chnl->connectAux = connection.block;
}

void DRV_MIXER::SetKeyOnRt(DRV_CH_C* left) {
  connection = left->mixer->connection;
  ch->chnl->connectDevice = left->chnl->connectDevice;
  ch->chnl->connectAux = left->chnl->connectAux;
}

void DRV_MIXER::GetCnctInfo(UTG_D_CNCTN* out) const {
  if (out) *out = connection;
}

void DRV_PAN::Init(DRV_CH_C* channel, UTG_C* owner, DRV_RND* source) {
  ch = channel;
  tg = owner;
  random = source;
}

void DRV_PAN::SetKeyOn(UTG_D_CNCTN*) {
  ch->chnl->panLeft = ch->chnl->panRight = kCentre;
}

void DRV_PAN::SetKeyOnLt(UTG_D_CNCTN* connection) {
  // Sets both sides, then closes the right one; panLeft keeps the level that SetKeyOnRt later
  // reads.
  SetKeyOn(connection);
  ch->chnl->panRight = kOff;
}

void DRV_PAN::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* left) {
  ch->chnl->panLeft = kOff;
  // With 24 in the left channel's panLeft, this channel ends with 255 left and 24 right.
  ch->chnl->panRight = left->chnl->panLeft;
}

void DRV_SND::Init(DRV_CH_C* channel) {
  ch = channel;
}

void DRV_SND::SetKeyOn(UTG_D_CNCTN*) {
  _VTG_CHNL& r = *ch->chnl;
  r.dryLevel = kDry;
  r.reverbSend = r.chorusSend = r.variationSend = r.insertionSend = r.individualSend = kOff;
}

void DRV_SND::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& l = *left->chnl;
  r.dryLevel = l.dryLevel;
  r.reverbSend = l.reverbSend;
  r.chorusSend = l.chorusSend;
  r.variationSend = l.variationSend;
  r.insertionSend = l.insertionSend;
  r.individualSend = l.individualSend;
}
