#include <memory>
#include <new>

#include "core/mixer/CSetupData.h"
#include "core/mixer/CSetupDataAllShort.h"
#include "core/model/CEvnt.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

// Records single events in a set-up state, the way the tone generator would take
// them, so that writers and players know what it holds at any point of a song.

namespace {

constexpr u8 kMaxSharpsFlats = 7;

// Steps of the system-exclusive update that reading an event's data can fail.
struct DataStep {
  enum : unsigned { kDataSize = 1, kDataCopy = 2, kDataSizeChanged = 3 };
};

// Steps of following one event; the meta types name the step of a failed read.
struct ChaseStep {
  enum : unsigned {
    kStatus = 1,
    kSysEx = 2,
    kMetaType = 3,
    kSequencerSpecific = 3,
    kTimeSignature = 4,
    kKeySignature = 5,
    kTempo = 6,
    kChannelMessage = 7,
  };
};

// The whole data of an event.
class EventData {
 public:
  Result read(const CEvnt& event) {
    if (failed(event.getSize(size_))) return failStep(DataStep::kDataSize);
    if (size_ == 0) return kOk;
    bytes_.reset(new (std::nothrow) u8[size_]);
    if (bytes_ == nullptr) return failStep(DataStep::kDataCopy);
    u64 copied = 0;
    if (failed(event.getData(bytes_.get(), size_, copied))) return failStep(DataStep::kDataCopy);
    if (copied != size_) return failStep(DataStep::kDataSizeChanged);
    return kOk;
  }
  u64 size() const { return size_; }
  // Index below size().
  u8 operator[](u64 i) const { return bytes_[i]; }

 private:
  u64 size_ = 0;
  std::unique_ptr<u8[]> bytes_;
};

// The meta events the state keeps are a few bytes long: each is read only when
// its size is exactly the expected one. `bad` is the step of a failed read.
template <u64 N>
Result readFixedMeta(const CEvnt& event, unsigned bad, bool& matches, u8 (&data)[N]) {
  matches = false;
  u64 size = 0;
  if (failed(event.getSize(size))) return failStep(bad);
  if (size != N) return kOk;
  u64 copied = 0;
  if (failed(event.getData(data, N, copied)) || copied != N) return failStep(bad);
  matches = true;
  return kOk;
}

Result chaseMeta(const CEvnt& event, CSetupData& state) {
  u8 metaType = 0;
  if (failed(event.getMetaType(metaType))) return failStep(ChaseStep::kMetaType);
  bool matches = false;
  switch (metaType) {
    case midi::kMetaTempo: {
      u8 data[3];
      if (Result r = readFixedMeta(event, ChaseStep::kTempo, matches, data); failed(r)) return r;
      if (matches) state.updateTempo((u64{data[0]} << 16) | (u64{data[1]} << 8) | data[2]);
      return kOk;
    }
    case midi::kMetaTimeSignature: {
      u8 data[4];
      if (Result r = readFixedMeta(event, ChaseStep::kTimeSignature, matches, data); failed(r)) {
        return r;
      }
      // 2^8 and above do not fit the denominator byte; shifting them would also
      // pass the width of the type.
      if (matches) state.updateTS(data[0], data[1] < 8 ? static_cast<u8>(1u << data[1]) : 0);
      return kOk;
    }
    case midi::kMetaKeySignature: {
      u8 data[2];
      if (Result r = readFixedMeta(event, ChaseStep::kKeySignature, matches, data); failed(r)) {
        return r;
      }
      if (!matches) return kOk;
      const s8 sharpsFlats = static_cast<s8>(data[0]);
      if (sharpsFlats > kMaxSharpsFlats || sharpsFlats < -kMaxSharpsFlats) {
        return failStep(ChaseStep::kKeySignature);
      }
      // Each sharp moves the tonic a fifth up; +12*7 keeps the remainder positive.
      u8 tonic = static_cast<u8>((7 * sharpsFlats + 12 * 7) % 12);
      if (data[1] == 1) tonic = static_cast<u8>((tonic + 9) % 12);  // relative minor
      state.updateKS(tonic, data[1]);
      return kOk;
    }
    case midi::kMetaSequencerSpecific: {
      u8 data[7];
      if (Result r = readFixedMeta(event, ChaseStep::kSequencerSpecific, matches, data);
          failed(r)) {
        return r;
      }
      if (matches && data[0] == 0x43 && data[1] == 0x7B && data[2] == 0x01) {
        state.updateChord(data[3], data[4], data[5], data[6]);
      }
      return kOk;
    }
    default:
      return kOk;
  }
}

// Steps 3-4 of both system-exclusive forms: TQ parameter changes and Cantilo
// parameters of at least 8 bytes.
void chaseTqParameter(const CEvnt& event, const EventData& data, CSetupData& state) {
  if (data.size() < 8) return;
  const CEvntAccessor accessor(event);
  if (accessor.isTqParameterChange()) {
    if (data[7] == midi::kSysExEnd) {
      state.updateTqMulti1(tTqPrm1{data[3], data[4], data[5], data[6]});
    } else if (data.size() == 9 && data[8] == midi::kSysExEnd) {
      state.updateTqMulti2(tTqPrm2{data[3], data[4], data[5], data[6], data[7]});
    }
  } else if (accessor.isCantiloParam()) {
    state.updateCantiloPrm(data[6], data[7]);
  }
}

// What differs between the forms: the playback state (null for the plain form)
// takes the extended system-exclusive branch, and one form keeps aftertouch.
struct ChaseForm {
  CSetupDataAllShort* play;
  bool aftertouch;
};

Result chaseEvnt(const CEvnt& event, CSetupData& state, ChaseForm form) {
  u8 status = 0;
  if (failed(event.getStatus(status))) return failStep(ChaseStep::kStatus);
  if (status == midi::kMeta) return chaseMeta(event, state);
  if (status == midi::kSysEx) {
    const Result r = form.play != nullptr
                         ? infoCommonDecorator::updateChaseEvntSysEx(event, *form.play)
                         : infoCommonDecorator::updateChaseEvntSysEx(event, state);
    return failed(r) ? failStep(ChaseStep::kSysEx, r) : kOk;
  }
  u64 time = 0;
  u8 ch = 0;
  u8 d1 = 0;
  u8 d2 = 0;
  if (!CEvntAccessor(event).getChMessageEvent(time, ch, status, d1, d2)) {
    return failStep(ChaseStep::kChannelMessage);
  }
  switch (status) {
    case midi::kPitchBend:
      state.updatePb(tPbEvnt{ch, static_cast<u16>(d2 * 128 + d1)});
      break;
    case midi::kProgramChange:
      state.updatePro(ch, d1);
      break;
    case midi::kControlChange:
      state.updateCtrl(tCtrlEvnt{ch, d1, d2});
      break;
    case midi::kChannelPressure:
      if (form.play != nullptr && form.aftertouch) form.play->updateAftr(ch, d1);
      break;
    default:
      break;
  }
  return kOk;
}

}  // namespace

Result infoCommonDecorator::updateChaseEvnt(const CEvnt& event, CSetupData& state) {
  return chaseEvnt(event, state, ChaseForm{.play = nullptr, .aftertouch = false});
}

Result infoCommonDecorator::updateChaseEvntForPlay(const CEvnt& event, CSetupDataAllShort& state) {
  return chaseEvnt(event, state, ChaseForm{.play = &state, .aftertouch = false});
}

Result infoCommonDecorator::updateChaseEvntForPlay(const CEvnt& event,
                                                   const mixerEditorForSmf& /*mixer*/,
                                                   bool /*flag*/, CSetupDataAllShort& state) {
  return chaseEvnt(event, state, ChaseForm{.play = &state, .aftertouch = true});
}

Result infoCommonDecorator::updateChaseEvntSysEx(const CEvnt& event, CSetupData& state) {
  EventData data;
  if (Result r = data.read(event); failed(r)) return r;
  const CEvntAccessor accessor(event);
  if (accessor.isTqOn() || accessor.isGmOn()) {
    state.resetByTQon();
    return kOk;
  }
  chaseTqParameter(event, data, state);
  return kOk;
}

Result infoCommonDecorator::updateChaseEvntSysEx(const CEvnt& event, CSetupDataAllShort& state) {
  EventData data;
  if (Result r = data.read(event); failed(r)) return r;
  const CEvntAccessor accessor(event);
  if (data.size() == 7 && accessor.isMasterVolume()) {
    state.updateMasterVolume(data[5]);
    return kOk;
  }
  if (data.size() == 8 && accessor.isTqMasterVolume()) {
    state.updateTqMasterVolume(data[6]);
    return kOk;
  }
  if (accessor.isTqOn() || accessor.isGmOn() || accessor.isGmOff() || accessor.isGm2On()) {
    state.resetByTQon();
    return kOk;
  }
  chaseTqParameter(event, data, state);
  return kOk;
}
