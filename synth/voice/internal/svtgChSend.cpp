// Volume, pan and sends of a voice: counts add before the conversion to gain, so
// the levels multiply; each level follows its target at a fixed per-page step.
#include "synth/voice/internal/egMath.h"
#include "synth/voice/internal/svtgCh.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {
// Routing by connectDevice: dry, reverb, chorus, variation, right side.
const uint8_t kRouting[4][5] = {{1, 1, 1, 1, 1}, {1, 1, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}};

int16_t sendLevelOf(const _VTG_CHNL& r, int group) {
  switch (group) {
    case 0:
      return r.dryLevel;
    case 1:
      return r.reverbSend;
    case 2:
      return r.chorusSend;
    default:
      return r.variationSend;
  }
}
}  // namespace

void CSvtgCh::readRouting() {
  const int32_t device = record->connectDevice;
  // A device outside 0 to 2 takes the last row, which turns off the four groups and the right
  // side.
  const uint8_t* row = kRouting[(device >= 0 && device <= 2) ? device : 3];
  for (int g = 0; g < 4; ++g) snd.groupEnabled[g] = row[g];
  snd.rightEnabled = row[4];
}

// A group or side switched off by the routing aims at silence whatever its record level, so the
// routing has to be read first.
void CSvtgCh::readLevels() {
  for (int g = 0; g < 4; ++g)
    snd.sendTarget[g] = snd.groupEnabled[g] ? LevelToEgCnt(sendLevelOf(*record, g)) : kEgSilence;
  snd.panLeftTarget = LevelToEgCnt(record->panLeft);
  snd.panRightTarget = snd.rightEnabled ? LevelToEgCnt(record->panRight) : kEgSilence;
}

// Levels jump to their targets and start equals end, so the first page has no glide. Needs
// SetupKeyOnAEG first, since the amplitude comes from its pageStartGain.
void CSvtgCh::SetupKeyOnSend() {
  snd.volumeTarget = LevelToEgCnt(record->volume);
  snd.volumeStep = common->decay[ClampRate(record->volumeRate)];
  if (bound) {
    readRouting();
    readLevels();
  }
  snd.volumeState = 2;
  snd.volume = snd.volumeTarget;
  snd.panLeft = snd.panLeftTarget;
  snd.panRight = snd.panRightTarget;
  const int32_t left = snd.volume + lfoAm + snd.panLeft;
  const int32_t right = snd.volume + lfoAm + snd.panRight;
  const float amplitude = aeg.pageStartGain * snd.outputScale;
  for (int g = 0; g < 4; ++g) {
    snd.send[g] = snd.sendTarget[g];
    snd.startLeft[g] = snd.endLeft[g] = ConvertEgCntToLinear(snd.send[g] + left) * amplitude;
    snd.startRight[g] = snd.endRight[g] = ConvertEgCntToLinear(snd.send[g] + right) * amplitude;
    // A group silent on both sides is left out by GeneratePageSend.
    snd.groupActive[g] = (snd.endLeft[g] != 0.0f || snd.endRight[g] != 0.0f) ? 1 : 0;
  }
}

// Audio thread: no allocation.
void CSvtgCh::SetupParameterSend() {
  switch (snd.volumeState) {
    case 0:
      if (MoveToward(snd.volume, kEgSilence, snd.routingFadeStep)) {
        // The routing is swapped at silence, as a swap at full volume could click.
        if (bound) {
          readRouting();
          readLevels();
        }
        snd.volumeState = 1;
      }
      break;
    case 1:
      if (MoveToward(snd.volume, snd.volumeTarget, snd.routingFadeStep)) snd.volumeState = 2;
      break;
    default:
      MoveToward(snd.volume, snd.volumeTarget, snd.volumeStep);
      break;
  }
  MoveToward(snd.panLeft, snd.panLeftTarget, snd.panStep);
  MoveToward(snd.panRight, snd.panRightTarget, snd.panStep);
  const int32_t left = snd.volume + lfoAm + snd.panLeft;
  const int32_t right = snd.volume + lfoAm + snd.panRight;
  const float amplitude = aeg.gain * snd.outputScale;
  for (int g = 0; g < 4; ++g) {
    MoveToward(snd.send[g], snd.sendTarget[g], snd.sendStep);
    const float newLeft = ConvertEgCntToLinear(snd.send[g] + left) * amplitude;
    const float newRight = ConvertEgCntToLinear(snd.send[g] + right) * amplitude;
    // Both ends must be silent before a group is dropped: a fall from 0.5 to 0 still plays one
    // page as a ramp, and the page after it is skipped.
    if (snd.endLeft[g] == 0.0f && snd.endRight[g] == 0.0f && newLeft == 0.0f && newRight == 0.0f) {
      snd.groupActive[g] = 0;
      snd.startLeft[g] = snd.startRight[g] = 0.0f;
      continue;
    }
    snd.groupActive[g] = 1;
    snd.startLeft[g] = snd.endLeft[g];
    snd.startRight[g] = snd.endRight[g];
    snd.endLeft[g] = newLeft;
    snd.endRight[g] = newRight;
  }
}

// Turns the page's end points into per-sample steps: 0.5 to 0.25 over 64 samples gives
// -0.00390625. Inactive groups write nothing for this lane.
void CSvtgCh::GeneratePageSend(int lane) {
  for (int g = 0; g < 4; ++g) {
    if (!snd.groupActive[g]) continue;
    CSvtgCmn::SendGroup& s = common->batch.send[g];
    s.active[lane] = 1.0f;
    s.leftStart[lane] = snd.startLeft[g];
    s.rightStart[lane] = snd.startRight[g];
    s.leftInc[lane] = (snd.endLeft[g] - snd.startLeft[g]) * invPageLength;
    s.rightInc[lane] = (snd.endRight[g] - snd.startRight[g]) * invPageLength;
  }
}

// Starts the fade only; the new device is read once the volume is silent. A second change during
// the fade-in fades out again.
void CSvtgCh::UpdateConnectDevice() {
  if (bound) snd.volumeState = 0;
}

void CSvtgCh::UpdateVolume() {
  if (bound) snd.volumeTarget = LevelToEgCnt(record->volume);
}

void CSvtgCh::UpdateVolumeRate() {
  if (bound) snd.volumeStep = common->decay[ClampRate(record->volumeRate)];
}

void CSvtgCh::UpdatePanLeftLevel() {
  if (bound) snd.panLeftTarget = LevelToEgCnt(record->panLeft);
}

void CSvtgCh::UpdatePanRightLevel() {
  if (bound) snd.panRightTarget = snd.rightEnabled ? LevelToEgCnt(record->panRight) : kEgSilence;
}

// While a routing change is pending this uses the old switches; readLevels sets the target again
// once the new routing is read.
void CSvtgCh::UpdateSend(int group) {
  if (!bound || group < 0 || group > 3) return;
  snd.sendTarget[group] =
      snd.groupEnabled[group] ? LevelToEgCnt(sendLevelOf(*record, group)) : kEgSilence;
}

}  // namespace wsyn::sopw::svtg
