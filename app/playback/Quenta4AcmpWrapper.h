#pragma once

#include <QMutex>
#include <QMutexLocker>

#include "core/model/types.h"

// The one gate to the accompaniment engine: each method holds the mutex for exactly the
// engine call it forwards. The mutex is not recursive, so nothing that runs inside an
// engine call (the engine hooks) may call back in here.
// Lock order: this mutex, then the conversion core's, then the leaves (the preview queue and
// set-up chase, the chord memory, the channel activity, the device and synthesizer locks).
// Hooks may take the core's lock; nothing may come here holding it. Only the UI thread holds
// the core's lock for long, during an open, and the window holds back its own calls into the
// engine while that open runs events.
class Quenta4AcmpWrapper {
 public:
  Quenta4AcmpWrapper() = default;
  virtual ~Quenta4AcmpWrapper() = default;
  Quenta4AcmpWrapper(const Quenta4AcmpWrapper&) = delete;
  Quenta4AcmpWrapper& operator=(const Quenta4AcmpWrapper&) = delete;

  // The engine's section code of a section index (index 0-19; anything else Main A).
  static u8 sectionCodeOfIndex(u8 index);

  void initMyKernel();
  void initMyItron();
  void initMyQuenta4();
  void termMyQuenta4();
  void execApm();

  s32 loadStyle(const u8* image, u32 size, u8 importSeq, u8 indivTimeSignature, u8 section);
  s32 savePattern(const void* context, const char* name, u8* block, u32 size, const u8* order,
                  const u8* setup, u32 setupSize, u8 fullStyle, u8 skipEmpty);
  void setQlfVersion(u8 version);
  u8 getQlfVersion();
  s16 getPresetTempo();
  s16 getPresetTimeBase();
  u16 getPresetTimeSignature();
  u32 getSectionTicks(u32 section);
  const u8* getSectionSeqPtr(u32 section);
  u8 getSectionSeqMeasure(u32 section);
  void getMeter(u8* numerator, u8* denominator);
  const u8* getCtabPtr(u32 block);
  u32 getCtabNumber(u32 section);
  const u8* getSectionCtabPtr(u32 section);
  void setSectionCtabPtr(u32 section, const u8* block);
  const s8* getNttPtr(u8 index);
  const u8* getGuitarNttPtr(u32 type, u32 group, u32 root);
  const u8* getAstPtr(u8 index);
  u32 getChunkLength(const u8* chunk);
  u16 getDivision();
  void setDivision(u16 ticks);
  u8 getTriplet();
  void setTriplet(u8 triplet);
  u16 getSectionTimeSignature(u32 section);

  u32 playStart();
  u32 playSequence();
  void playStop(u32 tickCorrection);
  void playPause(u32 tickCorrection);
  void changeChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
  void changeSection(u32 word, u8 flag);
  void changeSectionByPanelSwitch(u32 panelSwitch);
  void partControl(u32 word);
  u32 normalDeltaTime(u32 ticks);
  u32 getTotalTime();
  void reapplyChord();
  void getChord(u8* root, u8* type);

  void allTracksOff();
  void allTracksOffWithoutNgen();
  void rhythmTracksOff();
  void allTracksInitKeyOnBuffer();
  void rhythmTracksInitKeyOnBuffer();
  void allTracksSendInitData();
  void allTracksCheckNgenOff();
  void allTracksNgenGateTime(u32 ticks);
  void allTracksUpdateDeltaTime(u32 ticks);
  u32 readEventData(const u8* bytes, u32 length);
  void trackOn(const u8* record, u16 channelPair);
  void trackOn2(const u8* record);
  void resetCtabDataPtr(const u8* record);
  void resetCtabOutCh(const u8* record, u8 channel);
  void resetCtabNgen(const u8* record);
  void resetCtabNgenForCC(const u8* record);
  void noteOffOutCh(u8 channel);
  void resetRpnNrpn();
  void resetSetupData();
  void setSetupInitFlag();

  // Constant data: no lock. Null for a track above 15.
  static const u8* getDefaultCtb2(u32 track);

  // The channel-table layer writes records in place under this same lock.
  QMutex& mutex() { return mutex_; }

 private:
  // One engine call under the lock; it is released also when the call unwinds.
  template <typename Call>
  auto locked(Call call) {
    QMutexLocker locker(&mutex_);
    return call();
  }

  QMutex mutex_;
};

extern Quenta4AcmpWrapper gQuenta4AcmpWrapper;
