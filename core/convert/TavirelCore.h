#pragma once

// Thin front of the engine for the application. One lock serialises every
// call, so the transfer thread's image requests never meet a UI edit; it is
// recursive because the progress callback may call back in on the same thread.
// Lock order: the application's engine wrapper lock comes first; code holding
// this lock, the progress callback's events included, never takes that one.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/modelModeFacade.h"

class TavirelCore : public modelModeFacade {
 public:
  // Free selection of note conversion: every main-zone chord table is offered.
  static constexpr size_t kSysFreeConvSelection = 14;
  // Tempos the style can play; others are not taken.
  static constexpr int kMinTempo = 5;
  static constexpr int kMaxTempo = 500;

  TavirelCore() = default;
  TavirelCore(const TavirelCore&) = delete;
  TavirelCore& operator=(const TavirelCore&) = delete;
  ~TavirelCore() override = default;

  // --- Song and style files ---
  void clear();
  // An open of several steps (read, model mode, analysis) moves the loaded
  // document aside first and puts it back when a step fails (calvento::takeDocument).
  std::unique_ptr<calvento> takeDocument() override;
  void putBackDocument(std::unique_ptr<calvento> kept) override;
  Result openSmf(const std::wstring& path);
  Result openSty(const std::wstring& path);
  Result importSEQ(const std::wstring& path);
  bool shouldMakeStyleData() const;
  std::string getStrErr() const;
  // 0: the style under construction comes from a song, 1: from a style file. The application
  // clears it before it opens a song.
  u8 getOriginMode() const;
  void setOriginMode(u8 mode);
  // The song read last, or the one an opened project holds: its file name without folder.
  std::wstring getFileName() const;

  // --- Analysis ---
  Result analyzeSmf(unsigned long flags, bool estimateMelody);
  // Again with the user's melody and assignment choices; restarts the progress count.
  Result reanalyzeSmfFromReanalyzeSetting();

  // --- Projects and undo ---
  Result openProject(const std::wstring& path) override;
  Result saveProject(const std::wstring& path);
  Result openXmlProject(const std::wstring& path) override;
  Result openXmlProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) override;
  Result saveXmlProject(const std::wstring& path);
  Result openXmlZlibProject(const std::wstring& path) override;
  Result openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) override;
  void keepProjectReadings(bool keep) override;
  Result saveXmlZlibProject(const std::wstring& path);
  bool hasBufferForSaveProjectFile() const;
  Result createCurrentXmlNodes(XmlNodes& nodes) const;
  Result createCurrentXmlText(std::string& text) const;
  Result parseXmlForUndo(const XmlNodes& nodes) override;
  Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) override;
  void debugOutXml(const std::wstring& path);

  // --- Section editing ---
  Result updateSectionByIdx(int section, unsigned long start, unsigned long end);
  Result updateSectionExtract(int section, unsigned long flags);
  Result isAssignedSpecPartInSec(int section, int track, int part, int& other) const;
  Result clearSectionByIdx(int section);
  Result swapSectionByIdx(int a, int b, calvento::err& e);
  Result setAnadInfoSec(int index, const CSecInfo& section);
  bool getSecArea(int section, unsigned long& start, unsigned long& end) const;
  bool hasCrossAssignMainFill() const;
  // The first section number, in number order, whose area is not empty; -1 for none.
  int findValidSectionByMaxSectionOrder() const;
  u8 getAtri(int section, u8 part) const;
  u8 getSecKeySig(int section) const;
  Result setSecKeySig(int section, u8 key);
  void onChangedKeySig(CSecInfo& section);
  Result stylePartChanged(int section, int track, int part, bool withCtab, calvento::err& e);
  Result swapPart(int section, int track1, int track2, calvento::err& e);
  u8 getCtab(int section, u8 part, u8 zone) const;
  Result setCtab(int section, u8 part, u8 zone, u8 value);
  u8 getConv(int section, u8 part, u8 zone) const;
  Result setConv(int section, u8 part, u8 zone, u8 value);
  unsigned long snap(unsigned long tick, std::vector<unsigned long>& grid);
  unsigned long getModifiedLocation(unsigned char section, unsigned long tick);
  Result updateProcInfo(int index, unsigned char value);
  Result recalcSectionRangeAsSetStyleTS(const tTS& ts);
  bool isSectionMarkerExist() const;
  bool isPartMarkerExist() const;

  // --- Track settings ---
  void setSmfInfoAtri(int track, int attribute);
  bool isSmfTrkEnable(int track) const;
  bool isSmfTrkMelo(int track) const;
  void setSmfInfoTrkEnable(int track, bool on);
  void setSmfInfoTrkMelo(int track, bool on);
  void setSmfInfoQntEnable(int track, bool on);
  void setSmfInfoQntLenIndex(int track, int index);
  void setSmfInfoQntSlitRatioIndex(int track, int index);
  void setSmfInfoQntOffsetRatioIndex(int track, int index);
  void clearAtri(unsigned char track);
  void getConfigTrk(int track, tConfigTrk& out) const;
  int getTrkSize() const;

  // --- Tempo, meter, style settings and limits ---
  tTS getStyleTS() const;
  Result setStyleTS(tTS ts);
  s16 getEditedTempo() const;
  s16 getInitialTempo() const;
  // A tempo outside kMinTempo..kMaxTempo is not taken; the fixed flag always is.
  void setEditedTempo(short tempo, bool fix);
  s16 getTempoMainA() const;
  void setTempoMainA(short tempo);
  bool isFixTempo() const;
  void setFixTempo(bool fix);
  unsigned long getLastTime() const;
  unsigned long getSongLength() const;
  const styleEnvPrm& getStyleEnv() const;
  // Converts the style under construction to the new environment.
  Result setStyleEnv(const styleEnvPrm& env) override;
  unsigned long getStySizeLimit() const;
  void setStySizeLimit(unsigned long bytes);
  unsigned long getSumDeltaTimeLimit() const;
  void setSumDeltaTimeLimit(unsigned long ticks);
  bool enableVariConvInfo() const;
  void getSelectSectionForTra6Section(selectSectionForTra6Section& out) const;
  // Made from the style first when the engine holds none.
  variConverterInfoLst getVariConvInfo();
  // The list the next switch to two variations folds the style by.
  void setVariConvInfo(const variConverterInfoLst& list);

  // --- Style images and files (TavirelCoreStyle.cpp) ---
  // The transfer thread asks for images too: the facade's lock serialises them
  // with the UI thread's edits. Building an image marks the style data current.
  Result makeStyImage(bool forExport, std::vector<unsigned char>& image);
  // A preview image; with reference sections they give the chord tables.
  Result prepareAuditionForSectionPlay(const std::vector<CSection*>* sections,
                                       std::vector<unsigned char>& image);
  // A preview of the style with its sections replaced by `records` (a settings dialog's
  // working copy, auditioned before it is applied); the facade's own sections stay.
  Result prepareAuditionWithSections(const std::vector<CSecInfo>& records,
                                     std::vector<unsigned char>& image);
  Result exportSTY(const std::wstring& path);
  Result exportSEQ(const std::wstring& path);
  Result exportSTY_QLF1_0(const std::wstring& path, const variConverterInfoLst& list,
                          int sizeLimit);

  // --- Volumes and song programs ---
  u8 getStyleVolume(u8 part) const;
  void setStyleVolume(u8 part, u8 volume);
  u8 getSectionSetupVolume(u8 section, u8 part) const;
  bool hasMultiValueOfStyleVolume(u8 part) const;
  void resetStyleVolume(u8 part);
  bool isEditedStyleVolume(u8 part) const;
  void getSmfPro(u8 ch, u8& msb, u8& lsb, u8& program) const;
  void setSmfPro(u8 ch, u8 msb, u8 lsb, u8 program);
  u8 getSmfVolume(u8 ch) const;
  void setSmfVolume(u8 ch, u8 volume);

  // --- Mixers ---
  mixerMngr& getMixerMngr();
  void procForOpenStyleMixer();
  bool checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep, int& action,
                                    int& value) const;
  void remakeStyleMixer();
  void updateMixerMngr(const mixerData& data);
  void updateMixerMngr(const tMixerForSmf& values);
  // A value copy for a dialog to hand back on cancel.
  mixerMngr backupMixerMngr();
  void restoreMixerMngr(const mixerMngr& saved);
  tMixerForSmf getMixerOrgForSmf();
  tMixerForSmf getMixerEditForSmf();
  void setMixerEditForSmf(const tMixerForSmf& values);
  mixerEditorForSmf& getMixerEditorForSmf();

  // --- Read access to the engine's records (UI thread) ---
  const CInfoSmf& getInfoSmf() const { return engine.infoSmf; }
  const CAnadInfo& getAnadInfo() const { return engine.anadInfo; }
  const std::vector<tProcInfoTrk>& getProcInfo() const { return engine.procInfo; }
  const std::vector<_tSecCandi>& getCandidate() const { return engine.candidate; }
  const CSmfStyle::SectionList& getOrgSectionList() const { return engine.smfOrg.getSectionList(); }
  CSmf& getSmfWrk() { return engine.smfWrk; }
  // The engine's configuration; the dialogs edit its system settings in place.
  CalventoConfig& getConfig() { return engine.config; }
  const CalventoConfig& getConfig() const { return engine.config; }
  CSmf& getSmfForPlay() { return engine.smfForPlay; }

  // --- Main-zone chord-table names ---
  void getCtabMainList(std::vector<std::string>& list) const;
  static u8 convItemToIndexCtabMain(const std::string& name);
  static std::string convIndexToItemCtabMain(unsigned char index);

  // --- Developer hooks, present and inert ---
  Result debugExportSMF(const std::wstring&) { return kOk; }
  Result debugExportSmfQnt(const std::wstring&) { return kOk; }
  Result debugExportAuditionSty(const std::wstring&) { return kOk; }
  void makeDevelopInfo(bool, std::vector<std::string>&) const {}
  void makeDevelopInfoRhythmAna(bool, std::vector<std::string>&) const {}
  void makeDevelopInfoSectionEstimation(bool, std::vector<std::string>&) const {}
  void makeDevelopInfoLabelAnalysis(bool, std::vector<std::string>&) const {}

 private:
  using Lock = std::lock_guard<std::recursive_mutex>;

  mutable std::recursive_mutex mutex_;
  calvento engine;
  bool styleDataDirty = true;
  u8 originMode_ = 0;
};
