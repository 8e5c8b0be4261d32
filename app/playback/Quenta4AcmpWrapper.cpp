/*
 * Gives callers one locked way into the style engine's free functions. A method wraps its single
 * engine call in locked(), so calls from several threads take turns. The lock spans one call, not
 * a sequence: a load, a chord change and playback steps that belong together have to be ordered by
 * the caller. The section code lookup and getDefaultCtb2 do without the lock. Apart from
 * loadStyle's section index, arguments pass through unchanged.
 */
#include "app/playback/Quenta4AcmpWrapper.h"

#include <QMutexLocker>
#include <array>

#include "engine/acc/accControl.h"
#include "engine/acc/accQuery.h"
#include "engine/acc/accReadObject.h"
#include "engine/acc/accSectChange.h"
#include "engine/acc/accTrackBind.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/apm.h"
#include "engine/acc/ctb2Default.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"

// The fw functions take no engine handle, so a second instance would drive the same engine, not a
// separate one.
Quenta4AcmpWrapper gQuenta4AcmpWrapper;

namespace {

// Application section order (Main, Fill, Intro, Ending, break fills) to engine codes.
constexpr std::array<u8, 20> kSectionCodes = {8, 9, 10, 11, 16, 17, 18, 19, 0,  1,
                                              2, 3, 32, 33, 34, 35, 24, 25, 26, 27};

}  // namespace

// Index 0 gives 8, 4 gives 16, 8 gives 0 and 16 gives 24; an index of 20 or more falls back to 8,
// the code of index 0.
u8 Quenta4AcmpWrapper::sectionCodeOfIndex(u8 index) {
  return index < kSectionCodes.size() ? kSectionCodes[index] : kSectionCodes[0];
}

// Initialisation and shutdown are separate locked calls, so another thread's call can run between
// two of them; the caller has to hold others back until the engine is ready.
void Quenta4AcmpWrapper::initMyKernel() {
  // Returning a void expression is valid C++, so calls with and without a result share one form.
  return locked([&] { return fw::initMyKernel(); });
}
void Quenta4AcmpWrapper::initMyItron() {
  return locked([&] { return fw::initMyItron(); });
}
void Quenta4AcmpWrapper::initMyQuenta4() {
  return locked([&] { return fw::initMyQuenta4(); });
}
void Quenta4AcmpWrapper::termMyQuenta4() {
  return locked([&] { return fw::termMyQuenta4(); });
}
void Quenta4AcmpWrapper::execApm() {
  return locked([&] { return fw::apm_VExecApm(); });
}

// section is the application's index, not an engine code: 4 becomes 16 before the engine sees it.
// The section getters below pass their u32 on untranslated.
s32 Quenta4AcmpWrapper::loadStyle(const u8* image, u32 size, u8 importSeq, u8 indivTimeSignature,
                                  u8 section) {
  return locked([&] {
    return fw::my_acc_oLoadStyle(image, size, importSeq, indivTimeSignature,
                                 sectionCodeOfIndex(section));
  });
}
// The lock is held until the save returns, so other wrapped calls wait that long, and the buffers
// passed in must stay valid throughout.
s32 Quenta4AcmpWrapper::savePattern(const void* context, const char* name, u8* block, u32 size,
                                    const u8* order, const u8* setup, u32 setupSize, u8 fullStyle,
                                    u8 skipEmpty) {
  return locked([&] {
    return fw::my_acc_oSavePattern(context, name, block, size, order, setup, setupSize, fullStyle,
                                   skipEmpty);
  });
}
void Quenta4AcmpWrapper::setQlfVersion(u8 version) {
  return locked([&] { return fw::my_acc_oSetQlfVersion(version); });
}
u8 Quenta4AcmpWrapper::getQlfVersion() {
  return locked([&] { return fw::my_acc_oGetQlfVersion(); });
}
// The engine's value is narrowed to s16 here, as is the time base below.
s16 Quenta4AcmpWrapper::getPresetTempo() {
  return locked([&] { return static_cast<s16>(fw::my_acc_oGetPresetTempo()); });
}
s16 Quenta4AcmpWrapper::getPresetTimeBase() {
  return locked([&] { return static_cast<s16>(fw::my_acc_oGetPresetTimeBase()); });
}
u16 Quenta4AcmpWrapper::getPresetTimeSignature() {
  return locked([&] { return fw::my_acc_oGetPresetTimeSignature(); });
}
u32 Quenta4AcmpWrapper::getSectionTicks(u32 section) {
  return locked([&] { return fw::my_acc_oGetSectionTicks(section); });
}
// The lock covers fetching the pointer, not reading through it later, so the caller must keep a
// style load from overlapping with its reads. The same goes for the other getters that return
// pointers into the loaded style.
const u8* Quenta4AcmpWrapper::getSectionSeqPtr(u32 section) {
  return locked([&] { return fw::my_acc_oGetSectionSeqPtr(section); });
}
u8 Quenta4AcmpWrapper::getSectionSeqMeasure(u32 section) {
  return locked([&] { return fw::my_acc_oGetSectionSeqMeasure(section); });
}
// Both values are written before the lock is released, so numerator and denominator belong to the
// same meter.
void Quenta4AcmpWrapper::getMeter(u8* numerator, u8* denominator) {
  return locked([&] { return fw::my_acc_oGetMeter(numerator, denominator); });
}
const u8* Quenta4AcmpWrapper::getCtabPtr(u32 block) {
  return locked([&] { return fw::my_acc_oGetCtabPtr(block); });
}
u32 Quenta4AcmpWrapper::getCtabNumber(u32 section) {
  return locked([&] { return fw::my_acc_oGetCtabNumber(section); });
}
const u8* Quenta4AcmpWrapper::getSectionCtabPtr(u32 section) {
  return locked([&] { return fw::my_acc_oGetSectionCtabPtr(section); });
}
void Quenta4AcmpWrapper::setSectionCtabPtr(u32 section, const u8* block) {
  return locked([&] { return fw::my_acc_oSetSectionCtabPtr(section, block); });
}
const s8* Quenta4AcmpWrapper::getNttPtr(u8 index) {
  return locked([&] { return fw::my_acc_oGetNttPtr(index); });
}
const u8* Quenta4AcmpWrapper::getGuitarNttPtr(u32 type, u32 group, u32 root) {
  return locked([&] { return fw::my_acc_oGetGuitarNttPtr(type, group, root); });
}
const u8* Quenta4AcmpWrapper::getAstPtr(u8 index) {
  return locked([&] { return fw::my_acc_oGetAstPtr(index); });
}
u32 Quenta4AcmpWrapper::getChunkLength(const u8* chunk) {
  return locked([&] { return fw::my_acc_LTrkObjGetChunkLength(chunk); });
}
u16 Quenta4AcmpWrapper::getDivision() {
  return locked([&] { return fw::my_acc_oGetDivision(); });
}
// Reading the division and then setting a new one takes two lock periods, so another thread can
// change it in between.
void Quenta4AcmpWrapper::setDivision(u16 ticks) {
  return locked([&] { return fw::my_acc_oSetDivision(ticks); });
}
u8 Quenta4AcmpWrapper::getTriplet() {
  return locked([&] { return fw::my_acc_oGetTriplet(); });
}
void Quenta4AcmpWrapper::setTriplet(u8 triplet) {
  return locked([&] { return fw::my_acc_oSetTriplet(triplet); });
}
u16 Quenta4AcmpWrapper::getSectionTimeSignature(u32 section) {
  return locked([&] { return fw::my_acc_oGetSectionTimeSignature(section); });
}

u32 Quenta4AcmpWrapper::playStart() {
  return locked([&] { return fw::acc_LPlayStart(); });
}
u32 Quenta4AcmpWrapper::playSequence() {
  return locked([&] { return fw::acc_LPlaySequence(); });
}
void Quenta4AcmpWrapper::playStop(u32 tickCorrection) {
  return locked([&] { return fw::acc_VPlayStop(tickCorrection); });
}
void Quenta4AcmpWrapper::playPause(u32 tickCorrection) {
  return locked([&] { return fw::acc_VPlayPause(tickCorrection); });
}
// Root, type and both bass values go in as one call, so no other wrapped call runs with half of a
// chord set.
void Quenta4AcmpWrapper::changeChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  return locked([&] { return fw::acc_VChgChord(root, type, bassRoot, bassType); });
}
// word is not translated here: a plain section index does not go through sectionCodeOfIndex as it
// does in loadStyle.
void Quenta4AcmpWrapper::changeSection(u32 word, u8 flag) {
  return locked([&] { return fw::acc_VSectChgSectNum(word, flag); });
}
void Quenta4AcmpWrapper::changeSectionByPanelSwitch(u32 panelSwitch) {
  return locked([&] { return fw::acc_VSectChgPanelSw(panelSwitch); });
}
void Quenta4AcmpWrapper::partControl(u32 word) {
  return locked([&] { return fw::acc_VPartCtrl(word); });
}
u32 Quenta4AcmpWrapper::normalDeltaTime(u32 ticks) {
  return locked([&] { return fw::my_acc_LNormalDeltaTime(ticks); });
}
u32 Quenta4AcmpWrapper::getTotalTime() {
  return locked([&] { return fw::my_acc_getTotalTimTime(); });
}
void Quenta4AcmpWrapper::reapplyChord() {
  return locked([&] { return fw::my_acc_VChgChord(); });
}
// Root and type are fetched under one lock, so a chord change through this wrapper cannot split
// the pair.
void Quenta4AcmpWrapper::getChord(u8* root, u8* type) {
  return locked([&] { return fw::my_acc_VGetChord(root, type); });
}

// The track-wide calls from here on each hold the lock for the whole pass, so other wrapped calls
// come before or after it, not in the middle.
void Quenta4AcmpWrapper::allTracksOff() {
  return locked([&] { return fw::acc_VTrkObjAllTrkOff(); });
}
void Quenta4AcmpWrapper::allTracksOffWithoutNgen() {
  return locked([&] { return fw::acc_VTrkObjAllTrkOffWithoutNgen(); });
}
void Quenta4AcmpWrapper::rhythmTracksOff() {
  return locked([&] { return fw::acc_VTrkObjRhmTrkOff(); });
}
void Quenta4AcmpWrapper::allTracksInitKeyOnBuffer() {
  return locked([&] { return fw::acc_VTrkObjAllTrkInitTrkDatKonBuf(); });
}
void Quenta4AcmpWrapper::rhythmTracksInitKeyOnBuffer() {
  return locked([&] { return fw::acc_VTrkObjRhmTrkInitTrkDatKonBuf(); });
}
void Quenta4AcmpWrapper::allTracksSendInitData() {
  return locked([&] { return fw::acc_VTrkObjAllTrkSendInitData(); });
}
void Quenta4AcmpWrapper::allTracksCheckNgenOff() {
  return locked([&] { return fw::acc_VTrkObjAllTrkChkNgenOff(); });
}
void Quenta4AcmpWrapper::allTracksNgenGateTime(u32 ticks) {
  return locked([&] { return fw::acc_VTrkObjAllTrkNgenGateTime(ticks); });
}
void Quenta4AcmpWrapper::allTracksUpdateDeltaTime(u32 ticks) {
  return locked([&] { return fw::acc_VTrkObjAllTrkUpdateDeltaTime(ticks); });
}
// length bytes must stay readable at bytes until the call returns.
u32 Quenta4AcmpWrapper::readEventData(const u8* bytes, u32 length) {
  return locked([&] { return fw::acc_LReadObjReadEventData1(bytes, length); });
}
void Quenta4AcmpWrapper::trackOn(const u8* record, u16 channelPair) {
  return locked([&] { return fw::acc_VTrkObjTrkOn(record, channelPair); });
}
void Quenta4AcmpWrapper::trackOn2(const u8* record) {
  return locked([&] { return fw::acc_VTrkObjTrkOn2(record); });
}
void Quenta4AcmpWrapper::resetCtabDataPtr(const u8* record) {
  return locked([&] { return fw::acc_VTrkObjResetCtabDataPtr(record); });
}
void Quenta4AcmpWrapper::resetCtabOutCh(const u8* record, u8 channel) {
  return locked([&] { return fw::acc_VTrkObjResetCtabOutCh(record, channel); });
}
void Quenta4AcmpWrapper::resetCtabNgen(const u8* record) {
  return locked([&] { return fw::acc_VTrkObjResetCtabNgen(record); });
}
void Quenta4AcmpWrapper::resetCtabNgenForCC(const u8* record) {
  return locked([&] { return fw::acc_VTrkObjResetCtabNgenForCC(record); });
}
void Quenta4AcmpWrapper::noteOffOutCh(u8 channel) {
  return locked([&] { return fw::acc_VTrkObjNoteOffOutCh(channel); });
}
void Quenta4AcmpWrapper::resetRpnNrpn() {
  return locked([&] { return fw::my_acc_VTrkObjResetRpnNrpn(); });
}
void Quenta4AcmpWrapper::resetSetupData() {
  return locked([&] { return fw::my_acc_VTrkObjResetSetupData(); });
}
void Quenta4AcmpWrapper::setSetupInitFlag() {
  return locked([&] { return fw::my_acc_VTrkObjSetSetupInitFlg(); });
}

// Called without locked(), so it neither waits for a running engine call nor holds one back;
// anything added here that touches changing engine state would need the lock.
const u8* Quenta4AcmpWrapper::getDefaultCtb2(u32 track) {
  return fw::acc_GetCtb2Default(track);
}
