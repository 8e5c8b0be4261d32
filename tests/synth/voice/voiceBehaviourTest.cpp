#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "synth/voice/svtgModel.h"
#include "synth/voice/vtg.h"
#include "tests/synth/synthFixture.h"

namespace {

using namespace wsyn::sopw::svtg;

// The voice generator on its own bus block, with a quiet sine to play.
using synthtest::Voices;
constexpr double kQuietAmplitude = 0.1;

TEST(VoiceRouting, ConnectDeviceChoosesTheBuses) {
  struct Case {
    int device;
    bool dry, variation;
  };
  for (const Case& k : {Case{0, true, true}, Case{2, false, true}, Case{5, false, false}}) {
    Voices v(kQuietAmplitude);
    _VTG_CHNL* c = v.record(0);
    c->variationSend = 0;
    c->connectDevice = k.device;
    vtg_RegisterKeyOn(c);
    vtg_KeyOn(v.svtg.get());
    for (int i = 0; i < 3; ++i) v.page();
    EXPECT_EQ(v.energy(0) > 0, k.dry) << k.device;
    EXPECT_EQ(v.energy(6) > 0, k.variation) << k.device;
    EXPECT_EQ(v.energy(2), 0.0) << k.device;               // reverb send is silent in the record
    EXPECT_EQ(v.svtg->VoiceOf(c)->state, CSvtgCh::kHeld);  // the envelope runs either way
  }
}

TEST(VoiceRouting, ARoutingChangeFadesOutSwitchesAndFadesIn) {
  Voices v(kQuietAmplitude);
  _VTG_CHNL* c = v.record(0);
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  v.page();
  vtg_SetConnectDevice(c, 2, 0, 0, 255, 255, 0, 0, 0);
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  EXPECT_EQ(voice.snd.volumeState, 0);
  int pages = 0;
  while (voice.snd.volumeState == 0 && pages < 100) {
    v.page();
    ++pages;
    EXPECT_GT(v.energy(0) + v.energy(6), 0.0);
  }
  EXPECT_EQ(voice.snd.volumeState, 1);
  EXPECT_EQ(voice.snd.groupEnabled[0], 0);
  while (voice.snd.volumeState == 1 && pages < 200) {
    v.page();
    ++pages;
  }
  EXPECT_EQ(voice.snd.volumeState, 2);
  for (int i = 0; i < 40; ++i) v.page();  // the dry send glides to silence at its own rate
  EXPECT_EQ(v.energy(0), 0.0);
  EXPECT_GT(v.energy(6), 0.0);
}

TEST(VoiceBatches, FiveVoicesAreMixedAsFourAndOne) {
  Voices one(kQuietAmplitude), five(kQuietAmplitude);
  one.record(0);
  vtg_RegisterKeyOn(vtg_GetChnlPtr(0, one.svtg.get()));
  vtg_KeyOn(one.svtg.get());
  for (int ch = 0; ch < 5; ++ch) vtg_RegisterKeyOn(five.record(ch));
  vtg_KeyOn(five.svtg.get());  // five notes registered before one key-on start together
  for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(five.svtg->status[ch], kStatusSounding);
  one.page();
  five.page();
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(five.buses[i], 5.0f * one.buses[i], 1e-5f) << i;
}

TEST(VoiceEnvelope, KeyOffModesAndDamping) {
  Voices v(kQuietAmplitude);
  _VTG_CHNL* c = v.record(0);
  c->aegInitialLevel = 255;
  c->aegAttackRate = 20;  // a slow attack
  c->aegKeyOffMode = 1;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  v.page();
  vtg_KeyOff(c, 0, 0);
  EXPECT_EQ(voice.aeg.phase, CSvtgCh::kAttackAfterOff);  // the attack goes on
  EXPECT_EQ(vtg_GetStatus(c), 1);

  // A sounding voice is damped with its release rate ORed with 60H: the linear
  // fast release, whatever rate the damp names.
  Voices w(kQuietAmplitude);
  _VTG_CHNL* d = w.record(0);
  vtg_RegisterKeyOn(d);
  vtg_KeyOn(w.svtg.get());
  w.page();
  CSvtgCh& damped = *w.svtg->VoiceOf(d);
  vtg_Damp(d, 1, 0);
  EXPECT_EQ(damped.aeg.releaseRate, 96);
  EXPECT_EQ(damped.aeg.phase, CSvtgCh::kReleaseLinear);
  EXPECT_EQ(damped.state, CSvtgCh::kDamping);
  // A setter for the damped channel changes the record but not the fading voice.
  vtg_SetVolume(d, 200);
  EXPECT_EQ(d->volume, 200);
  EXPECT_EQ(damped.snd.volumeTarget, 0);
}

TEST(PitchEnvelope, AnEnvelopeThatIsOffStillGlidesToItsReleaseLevel) {
  Voices v(kQuietAmplitude);
  _VTG_CHNL* c = v.record(0);
  c->pegOn = 0;
  c->pegReleaseLevel = 1200;
  c->pegReleaseRate = 127;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  for (int i = 0; i < 3; ++i) v.page();
  EXPECT_EQ(voice.peg.level, 0);
  vtg_KeyOff(c, 0, 0);
  for (int i = 0; i < 20; ++i) v.page();
  EXPECT_EQ(vtg_GetPegLevel(c), 1200);
  EXPECT_EQ(vtg_GetPegSegment(c), 5);
}

}  // namespace
