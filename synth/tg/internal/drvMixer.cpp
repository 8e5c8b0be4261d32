/*
 * Fetches a channel's connection from the effect resources, keeps it and writes it to the channel
 * record; a right channel copies its left one instead of asking again.
 */
#include "synth/tg/internal/drvMixer.h"

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

void DRV_MIXER::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_MIXER::CalcCnct() {
  tg->tgr.GetConnection(ch->part, &connection, ch->intSetup, ch->eachSetup, ch->keyNote);
}

void DRV_MIXER::SetKeyOn() {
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

void DRV_MIXER::ChgRealTimeCnct() {
  // The connection is renewed first, because the send levels, the pan and the amplitude below are
  // all worked out from it.
  CalcCnct();
  UTGD_SND_INFO s{};
  ch->snd.CalcSnd(&s, &connection);
  vtg_SetConnectDevice(ch->chnl, static_cast<int32_t>(connection.type), connection.block, s.dry,
                       s.reverb, s.chorus, s.variation, s.insertion, s.individual);
  ch->pan.ChgRealTimePan(&connection);
  ch->amp->ChgRealTimeAmp(&connection);
}
