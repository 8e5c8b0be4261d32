/*
 * Serialises calls on a style engine: a method that reaches the engine takes mutex_ first,
 * forwards the call and returns the answer. Beside forwarding, the class keeps styleDataDirty,
 * which tells the caller through shouldMakeStyleData that the style data should be built again.
 * Opens and imports raise it only after a good result, while the edits that raise it do so before
 * the engine runs. The last part maps main-zone chord tables between names and indexes and picks
 * the menu by configuration and format version.
 */
#include "core/convert/TavirelCore.h"

#include <array>
#include <utility>

#include "core/convert/progress.h"
#include "core/model/nameTables.h"
#include "core/project/ctabCodes.h"

namespace {

// A re-analysis keeps the user's melody and assignment choices.
constexpr unsigned long kReanalyzeFlags = 16;

// Offered per format, in menu order; keep the small list in step with what the
// down-conversion rewrites, or a user could pick a table it would undo.
constexpr std::array<u8, 13> kCtabMainQlf2 = {0, 1, 2, 10, 3, 11, 12, 5, 4, 6, 7, 8, 13};
// Entries are indexes into ctabMainName, so index 10 is offered fourth. Compared with the list
// above, 6, 11 and 12 are left out.
constexpr std::array<u8, 10> kCtabMainQlf1 = {0, 1, 2, 10, 3, 5, 4, 7, 8, 13};

// Both bounds are inclusive. setEditedTempo and setTempoMainA ignore a tempo that fails this test.
bool playableTempo(short tempo) {
  return tempo >= TavirelCore::kMinTempo && tempo <= TavirelCore::kMaxTempo;
}

}  // namespace

// --- Song and style files ---

void TavirelCore::clear() {
  Lock lock(mutex_);
  engine.clear();
}

// Ownership of the document passes to the caller, who can hand it back through putBackDocument.
// Both calls raise the flag because the engine's document has changed hands.
std::unique_ptr<calvento> TavirelCore::takeDocument() {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.takeDocument();
}

void TavirelCore::putBackDocument(std::unique_ptr<calvento> kept) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.putBackDocument(std::move(kept));
}

Result TavirelCore::openSmf(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  const Result r = engine.openSmf(path);
  // Only a zero result raises the flag; a failed open reports its code and leaves the flag as it
  // was. The other full open calls follow the same pattern.
  if (!r) styleDataDirty = true;
  return r;
}

Result TavirelCore::openSty(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  const Result r = engine.openSty(path);
  if (!r) styleDataDirty = true;
  return r;
}

Result TavirelCore::importSEQ(const std::wstring& path) {
  Lock lock(mutex_);
  const Result r = engine.importSEQ(path);
  if (!r) styleDataDirty = true;
  return r;
}

// The mode is kept in this class and not in the engine, so clear and the document swaps leave it
// as it is.
u8 TavirelCore::getOriginMode() const {
  Lock lock(mutex_);
  return originMode_;
}

void TavirelCore::setOriginMode(u8 mode) {
  Lock lock(mutex_);
  originMode_ = mode;
}

std::wstring TavirelCore::getFileName() const {
  Lock lock(mutex_);
  return engine.fileName;
}

bool TavirelCore::shouldMakeStyleData() const {
  Lock lock(mutex_);
  // Reading the flag does not lower it, so asking twice gives the same answer unless another call
  // changes it in between.
  return styleDataDirty;
}

std::string TavirelCore::getStrErr() const {
  Lock lock(mutex_);
  return engine.getStrErr();
}

// --- Analysis ---

Result TavirelCore::analyzeSmf(unsigned long flags, bool estimateMelody) {
  Lock lock(mutex_);
  // Raised before the engine runs, so even a failed analysis leaves the style marked for
  // rebuilding. That costs at most a needless build, whereas missing a partial change would leave
  // stale data in use.
  styleDataDirty = true;
  return engine.analyzeSmf(flags, estimateMelody);
}

Result TavirelCore::reanalyzeSmfFromReanalyzeSetting() {
  Lock lock(mutex_);
  styleDataDirty = true;
  initProgress();
  return engine.analyzeSmf(kReanalyzeFlags, false);
}

// --- Projects and undo ---

Result TavirelCore::openProject(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  const Result r = engine.openProject(path);
  if (!r) styleDataDirty = true;
  return r;
}

Result TavirelCore::saveProject(const std::wstring& path) {
  Lock lock(mutex_);
  return engine.saveProject(path);
}

Result TavirelCore::openXmlProject(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  const Result r = engine.openXmlProject(path);
  if (!r) styleDataDirty = true;
  return r;
}

// Only the environment is wanted here, returned through env, so styleDataDirty is left alone,
// unlike in openXmlProject.
Result TavirelCore::openXmlProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  Lock lock(mutex_);
  initProgress();
  return engine.openXmlProjectOnlyStyleEnv(path, env);
}

Result TavirelCore::saveXmlProject(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  return engine.saveXmlProject(path);
}

Result TavirelCore::openXmlZlibProject(const std::wstring& path) {
  Lock lock(mutex_);
  initProgress();
  const Result r = engine.openXmlZlibProject(path);
  if (!r) styleDataDirty = true;
  return r;
}

Result TavirelCore::openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  Lock lock(mutex_);
  initProgress();
  return engine.openXmlZlibProjectOnlyStyleEnv(path, env);
}

void TavirelCore::keepProjectReadings(bool keep) {
  Lock lock(mutex_);
  engine.keepProjectReadings(keep);
}

Result TavirelCore::saveXmlZlibProject(const std::wstring& path) {
  Lock lock(mutex_);
  return engine.saveXmlZlibProject(path);
}

bool TavirelCore::hasBufferForSaveProjectFile() const {
  Lock lock(mutex_);
  return engine.hasBufferForSaveProjectFile();
}

// Produces the node form that parseXmlForUndo accepts, so a state taken here can be restored
// there.
Result TavirelCore::createCurrentXmlNodes(XmlNodes& nodes) const {
  Lock lock(mutex_);
  return engine.createCurrentXmlNodes(nodes);
}

Result TavirelCore::createCurrentXmlText(std::string& text) const {
  Lock lock(mutex_);
  return engine.createCurrentXmlText(text);
}

Result TavirelCore::parseXmlForUndo(const XmlNodes& nodes) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.parseXml(nodes, true);
}

Result TavirelCore::parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) {
  Lock lock(mutex_);
  return engine.parseXmlOnlyStyleEnv(nodes, env);
}

void TavirelCore::debugOutXml(const std::wstring& path) {
  Lock lock(mutex_);
  engine.debugOutXml(path);
}

// --- Section editing ---

Result TavirelCore::updateSectionByIdx(int section, unsigned long start, unsigned long end) {
  // The section edits below share one shape: take the lock, raise the flag, then return the
  // engine's result unchanged. Indexes and ranges are not checked here, so any rejection comes
  // from the engine.
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.updateSectionByIdx(section, start, end);
}

Result TavirelCore::updateSectionExtract(int section, unsigned long flags) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.updateSectionExtract(section, flags);
}

Result TavirelCore::recalcSectionRangeAsSetStyleTS(const tTS& ts) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.recalcSectionRangeAsSetStyleTS(ts);
}

Result TavirelCore::isAssignedSpecPartInSec(int section, int track, int part, int& other) const {
  Lock lock(mutex_);
  return engine.isAssignedSpecPartInSec(section, track, part, other);
}

Result TavirelCore::clearSectionByIdx(int section) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.clearSectionByIdx(section);
}

Result TavirelCore::swapSectionByIdx(int a, int b, calvento::err& e) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.swapSectionByIdx(a, b, e);
}

Result TavirelCore::setAnadInfoSec(int index, const CSecInfo& section) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setAnadInfoSec(index, section);
}

bool TavirelCore::getSecArea(int section, unsigned long& start, unsigned long& end) const {
  Lock lock(mutex_);
  return engine.getSecArea(section, start, end);
}

bool TavirelCore::hasCrossAssignMainFill() const {
  Lock lock(mutex_);
  return engine.hasCrossAssignMainFill();
}

// Returns the lowest index with a valid area, or -1 if there is none: with areas in sections 2 and
// 5 only, the result is 2.
int TavirelCore::findValidSectionByMaxSectionOrder() const {
  Lock lock(mutex_);
  for (int section = 0; section < calvento::kSectionCount; ++section) {
    unsigned long start = 0, end = 0;
    // Asks the engine directly and not the getSecArea wrapper, which would try to take the mutex a
    // second time. start and end are needed only to make the call.
    if (engine.getSecArea(section, start, end)) return section;
  }
  return -1;
}

u8 TavirelCore::getAtri(int section, u8 part) const {
  Lock lock(mutex_);
  return engine.getAtri(section, part);
}

u8 TavirelCore::getSecKeySig(int section) const {
  Lock lock(mutex_);
  return engine.getSecKeySig(section);
}

Result TavirelCore::setSecKeySig(int section, u8 key) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setSecKeySig(section, key);
}

void TavirelCore::onChangedKeySig(CSecInfo& section) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.onChangedKeySig(section);
}

Result TavirelCore::stylePartChanged(int section, int track, int part, bool withCtab,
                                     calvento::err& e) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.stylePartChanged(section, track, part, withCtab, e);
}

Result TavirelCore::swapPart(int section, int track1, int track2, calvento::err& e) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.swapPart(section, track1, track2, e);
}

u8 TavirelCore::getCtab(int section, u8 part, u8 zone) const {
  Lock lock(mutex_);
  return engine.getCtab(section, part, zone);
}

// value is passed on unchecked. convItemToIndexCtabMain returns ctabItem::kNone for an unknown
// name, so test for that before storing its result.
Result TavirelCore::setCtab(int section, u8 part, u8 zone, u8 value) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setCtab(section, part, zone, value);
}

u8 TavirelCore::getConv(int section, u8 part, u8 zone) const {
  Lock lock(mutex_);
  return engine.getConv(section, part, zone);
}

Result TavirelCore::setConv(int section, u8 part, u8 zone, u8 value) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setConv(section, part, zone, value);
}

unsigned long TavirelCore::snap(unsigned long tick, std::vector<unsigned long>& grid) {
  Lock lock(mutex_);
  return engine.snap(tick, grid);
}

unsigned long TavirelCore::getModifiedLocation(unsigned char section, unsigned long tick) {
  Lock lock(mutex_);
  return engine.getModifiedLocation(section, tick);
}

Result TavirelCore::updateProcInfo(int index, unsigned char value) {
  Lock lock(mutex_);
  return engine.updateProcInfo(index, value);
}

bool TavirelCore::isSectionMarkerExist() const {
  Lock lock(mutex_);
  return engine.isSectionMarkerExist();
}

bool TavirelCore::isPartMarkerExist() const {
  Lock lock(mutex_);
  return engine.isPartMarkerExist();
}

// --- Track settings ---

void TavirelCore::setSmfInfoAtri(int track, int attribute) {
  Lock lock(mutex_);
  // The setSmfInfo setters raise the flag even when the new value equals the old one, since no
  // comparison is made.
  styleDataDirty = true;
  engine.setSmfInfoAtri(track, attribute);
}

bool TavirelCore::isSmfTrkEnable(int track) const {
  Lock lock(mutex_);
  return engine.isSmfInfoTrkEnable(track);
}

bool TavirelCore::isSmfTrkMelo(int track) const {
  Lock lock(mutex_);
  return engine.isSmfInfoTrkMelo(track);
}

void TavirelCore::setSmfInfoTrkEnable(int track, bool on) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoTrkEnable(track, on);
}

void TavirelCore::setSmfInfoTrkMelo(int track, bool on) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoTrkMelo(track, on);
}

void TavirelCore::setSmfInfoQntEnable(int track, bool on) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoQntEnable(track, on);
}

void TavirelCore::setSmfInfoQntLenIndex(int track, int index) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoQntLenIndex(track, index);
}

void TavirelCore::setSmfInfoQntSlitRatioIndex(int track, int index) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoQntSlitRatioIndex(track, index);
}

void TavirelCore::setSmfInfoQntOffsetRatioIndex(int track, int index) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfInfoQntOffsetRatioIndex(track, index);
}

void TavirelCore::clearAtri(unsigned char track) {
  Lock lock(mutex_);
  engine.clearAtri(track);
}

void TavirelCore::getConfigTrk(int track, tConfigTrk& out) const {
  Lock lock(mutex_);
  engine.getConfigTrk(track, out);
}

int TavirelCore::getTrkSize() const {
  Lock lock(mutex_);
  return engine.infoSmf.getTrkSize();
}

// --- Tempo, meter, style settings and limits ---

tTS TavirelCore::getStyleTS() const {
  Lock lock(mutex_);
  // The style's meter lives in the mixer's initial setup, not in a field of its own, so replacing
  // the mixer data can change what this returns.
  return engine.mixerMngr.initialSetup.ts;
}

Result TavirelCore::setStyleTS(tTS ts) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setStyleTS(ts);
}

s16 TavirelCore::getEditedTempo() const {
  Lock lock(mutex_);
  return engine.editTempo;
}

s16 TavirelCore::getInitialTempo() const {
  Lock lock(mutex_);
  return engine.getInitialTempo();
}

// The two arguments are handled independently: a tempo out of range is dropped and the earlier one
// kept, while fix still takes effect. No error is reported, so read getEditedTempo to learn which
// tempo stands.
void TavirelCore::setEditedTempo(short tempo, bool fix) {
  Lock lock(mutex_);
  styleDataDirty = true;
  if (playableTempo(tempo)) engine.editTempo = tempo;
  engine.fixTempo = fix;
}

s16 TavirelCore::getTempoMainA() const {
  Lock lock(mutex_);
  return engine.tempoMainA;
}

void TavirelCore::setTempoMainA(short tempo) {
  Lock lock(mutex_);
  styleDataDirty = true;
  if (playableTempo(tempo)) engine.tempoMainA = tempo;
}

bool TavirelCore::isFixTempo() const {
  Lock lock(mutex_);
  return engine.fixTempo;
}

// Writes the same field as the fix argument of setEditedTempo, so the later call wins.
void TavirelCore::setFixTempo(bool fix) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.fixTempo = fix;
}

unsigned long TavirelCore::getLastTime() const {
  Lock lock(mutex_);
  return engine.getLastTime();
}

unsigned long TavirelCore::getSongLength() const {
  Lock lock(mutex_);
  return engine.infoSmf.master.songLength;
}

const styleEnvPrm& TavirelCore::getStyleEnv() const {
  Lock lock(mutex_);
  return engine.styleEnv;
}

// getCtabMainList picks its menu by the QlfVersion of the environment, so a list fetched before
// this call may no longer suit the style.
Result TavirelCore::setStyleEnv(const styleEnvPrm& env) {
  Lock lock(mutex_);
  styleDataDirty = true;
  return engine.setStyleEnv(env);
}

unsigned long TavirelCore::getStySizeLimit() const {
  Lock lock(mutex_);
  return engine.stySizeLimit;
}

// The value is stored as given. ModelMode::getStyleSizeLimit counts in kilobytes and uses -1 for
// no limit, so its result needs converting before it comes here; -1 would turn into the largest
// unsigned long.
void TavirelCore::setStySizeLimit(unsigned long bytes) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.stySizeLimit = bytes;
}

unsigned long TavirelCore::getSumDeltaTimeLimit() const {
  Lock lock(mutex_);
  return engine.config.sumDeltaTimeLimit;
}

void TavirelCore::setSumDeltaTimeLimit(unsigned long ticks) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.config.sumDeltaTimeLimit = ticks;
}

// A query despite its name: true when the conversion list holds at least one pair.
bool TavirelCore::enableVariConvInfo() const {
  Lock lock(mutex_);
  return !engine.variConvInfo.pairs.empty();
}

void TavirelCore::getSelectSectionForTra6Section(selectSectionForTra6Section& out) const {
  Lock lock(mutex_);
  engine.getSelectSectionForTra6Section(out);
}

variConverterInfoLst TavirelCore::getVariConvInfo() {
  Lock lock(mutex_);
  return engine.getVariConvInfo();
}

void TavirelCore::setVariConvInfo(const variConverterInfoLst& list) {
  Lock lock(mutex_);
  engine.variConvInfo = list;
}

// --- Volumes and song programs ---

u8 TavirelCore::getStyleVolume(u8 part) const {
  Lock lock(mutex_);
  return engine.getStyleVolume(part);
}

void TavirelCore::setStyleVolume(u8 part, u8 volume) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setStyleVolume(part, volume);
}

u8 TavirelCore::getSectionSetupVolume(u8 section, u8 part) const {
  Lock lock(mutex_);
  return engine.getSectionSetupVolume(section, part);
}

bool TavirelCore::hasMultiValueOfStyleVolume(u8 part) const {
  Lock lock(mutex_);
  return engine.hasMultiValueOfStyleVolume(part);
}

void TavirelCore::resetStyleVolume(u8 part) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.resetStyleVolume(part);
}

bool TavirelCore::isEditedStyleVolume(u8 part) const {
  Lock lock(mutex_);
  return engine.isEditedStyleVolume(part);
}

void TavirelCore::getSmfPro(u8 ch, u8& msb, u8& lsb, u8& program) const {
  Lock lock(mutex_);
  engine.getSmfPro(ch, msb, lsb, program);
}

// All three bytes are written under one lock, so getSmfPro cannot return the bank of one setting
// with the program of another.
void TavirelCore::setSmfPro(u8 ch, u8 msb, u8 lsb, u8 program) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfPro(ch, msb, lsb, program);
}

u8 TavirelCore::getSmfVolume(u8 ch) const {
  Lock lock(mutex_);
  return engine.getSmfVolume(ch);
}

void TavirelCore::setSmfVolume(u8 ch, u8 volume) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setSmfVolume(ch, volume);
}

// --- Mixers ---

mixerMngr& TavirelCore::getMixerMngr() {
  Lock lock(mutex_);
  return engine.mixerMngr;
}

void TavirelCore::procForOpenStyleMixer() {
  Lock lock(mutex_);
  engine.procForOpenStyleMixer();
}

bool TavirelCore::checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep,
                                               int& action, int& value) const {
  Lock lock(mutex_);
  return engine.checkEventForExtractForStyle(section, part, status, data, keep, action, value);
}

void TavirelCore::remakeStyleMixer() {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.remakeStyleMixer();
}

void TavirelCore::updateMixerMngr(const mixerData& data) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.updateMixerMngr(data);
}

void TavirelCore::updateMixerMngr(const tMixerForSmf& values) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.updateMixerMngr(values);
}

// Copied while the lock is held, so no other call through this class changes it midway. The caller
// keeps the copy and can give it to restoreMixerMngr, which marks the style data for rebuilding.
mixerMngr TavirelCore::backupMixerMngr() {
  Lock lock(mutex_);
  return engine.mixerMngr;
}

void TavirelCore::restoreMixerMngr(const mixerMngr& saved) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.restoreMixerMngr(saved);
}

tMixerForSmf TavirelCore::getMixerOrgForSmf() {
  Lock lock(mutex_);
  return engine.getMixerOrgForSmf();
}

// Returned by value, so changes to the result reach the engine only through setMixerEditForSmf.
tMixerForSmf TavirelCore::getMixerEditForSmf() {
  Lock lock(mutex_);
  return engine.getMixerEditForSmf();
}

void TavirelCore::setMixerEditForSmf(const tMixerForSmf& values) {
  Lock lock(mutex_);
  styleDataDirty = true;
  engine.setMixerEditForSmf(values);
}

mixerEditorForSmf& TavirelCore::getMixerEditorForSmf() {
  Lock lock(mutex_);
  return engine.mixerMngr.smfMixer;
}

// --- Main-zone chord-table names ---

void TavirelCore::getCtabMainList(std::vector<std::string>& list) const {
  Lock lock(mutex_);
  // list is replaced and not extended; without this the format menus below would be appended to
  // the caller's old entries.
  list.clear();
  // The free-selection setting outranks the format: a nonzero value offers each name in table
  // order, whatever QlfVersion says.
  if (engine.config.sys[kSysFreeConvSelection] != 0) {
    list.assign(ctabMainName.begin(), ctabMainName.end());
  } else if (engine.styleEnv.QlfVersion != 0) {
    // A row in the menu is not a table index: row 5, counted from zero, is index 11 here but index
    // 5 in the smaller list. Translate a chosen name with convItemToIndexCtabMain and not by its
    // position.
    for (const u8 i : kCtabMainQlf2) list.push_back(ctabMainName[i]);
  } else {
    // Version 0 selects the ten-entry menu. Its indexes go up to 13 and are not bounds-checked, so
    // ctabMainName must have at least 14 entries.
    for (const u8 i : kCtabMainQlf1) list.push_back(ctabMainName[i]);
  }
}

// The comparison is exact and case-sensitive; the first match wins, and a name not in the table
// gives ctabItem::kNone. Only the name table is read and no engine state, so no lock is taken.
u8 TavirelCore::convItemToIndexCtabMain(const std::string& name) {
  for (size_t i = 0; i < ctabMainName.size(); ++i) {
    if (ctabMainName[i] == name) return static_cast<u8>(i);
  }
  return ctabItem::kNone;
}

std::string TavirelCore::convIndexToItemCtabMain(unsigned char index) {
  // An index equal to the table size or above gives an empty string, so the lookup cannot run past
  // the end.
  return index < ctabMainName.size() ? ctabMainName[index] : std::string();
}
