/*
 * Checks parameter, data and query calls and routes them to the master volume, the tone generator
 * or the effect unit. A data call is accepted only when its kind and its record size both match;
 * anything else gives kResultBadArgument. The data calls rely on toneGenerator and effectUnit, so
 * Initialize has to succeed first, which STQ032_Create ensures for the models it returns.
 */
#include "synth/core/sutgModel.h"

#include <cmath>
#include <cstring>
#include <new>

#include "synth/effect/suefIF.h"
#include "synth/tg/utg.h"

namespace wsyn::sopw::STQ032 {

namespace {
enum AdditionalKind {
  kRawWords = 0,
  kTgParameter = 1,
  kVoiceInfo = 2,
  kAdjustLevel = 3,
  kEffectTableMode = 5
};
}

uint32_t CSutgModel::SetParameter(int id, int, float value) {
  if (id != 0) return kResultBadArgument;
  // A NaN fails both comparisons of the clamp below and would pass through it unchanged.
  if (std::isnan(value)) return kResultBadArgument;
  masterVolumeParam = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  SetMasterVolume(masterVolumeParam);
  return kResultOk;
}

uint32_t CSutgModel::GetParameter(int id, int, float* out) {
  if (!out || id != 0) return kResultBadArgument;
  *out = masterVolumeParam;
  return kResultOk;
}

uint32_t CSutgModel::SetAdditionalData(int kind, const void* data, unsigned long size) {
  if (!data) return kResultBadArgument;
  if (kind == kRawWords && size == sizeof(WSYN_RAW_WORDS)) {
    WSYN_RAW_WORDS raw;
    // Copied out because data is untyped and may not be aligned for the record.
    std::memcpy(&raw, data, sizeof(raw));
    if (!raw.bytes) return kResultBadArgument;
    toneGenerator->MessageHandler(raw.bytes, raw.count);
    return kResultOk;
  }
  if (kind == kAdjustLevel && size == sizeof(float)) {
    float level;
    std::memcpy(&level, data, sizeof(level));
    if (std::isnan(level)) return kResultBadArgument;
    SetAdjustLevel(level);
    return kResultOk;
  }
  if (kind == kEffectTableMode && size == sizeof(int32_t)) {
    int32_t mode;
    std::memcpy(&mode, data, sizeof(mode));
    // Modes 0 and 1 pass as they are; any other value, -1 as well as 7, becomes 2.
    effectUnit->ProcessMessage(kCodeTableSet, 0, mode == 0 ? 0 : (mode == 1 ? 1 : 2));
    return kResultOk;
  }
  return kResultBadArgument;
}

uint32_t CSutgModel::GetAdditionalData(int kind, void* data, unsigned long size) {
  if (!data) return kResultBadArgument;
  if (kind == kTgParameter && size == sizeof(WSYN_TG_PARAMETER_QUERY)) {
    auto* query = static_cast<WSYN_TG_PARAMETER_QUERY*>(data);
    if (!query->address) return kResultBadArgument;
    // The answer goes into the caller's own record, which is why data is not const here.
    query->result = toneGenerator->GetTgParameter(query->address);
    return kResultOk;
  }
  if (kind == kVoiceInfo && size == sizeof(WSYN_VOICE_INFO_QUERY)) {
    auto* query = static_cast<WSYN_VOICE_INFO_QUERY*>(data);
    if (!query->info) return kResultBadArgument;
    toneGenerator->GetVceInfo(query->bankMsb, query->bankLsb, query->program, query->info);
    return kResultOk;
  }
  return kResultBadArgument;
}

}  // namespace wsyn::sopw::STQ032

CWsynIF* STQ032_Create(T_WVD* wvd) {
  if (!wvd) return nullptr;
  auto* model = new (std::nothrow) wsyn::sopw::STQ032::CSutgModel();
  if (!model) return nullptr;
  if (!model->Initialize(wvd)) {
    delete model;
    return nullptr;
  }
  return model;
}
