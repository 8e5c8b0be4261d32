#pragma once

// One object per open document: the song's bytes, the style being built, its
// mixers and settings live here. Called from the UI thread only, so no locks.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/parseSMF.h"
#include "core/convert/parseSty.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CSmf.h"
#include "core/model/CSmfStyle.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/TavirelXmlMngr.h"
#include "core/project/_tSecCandi.h"
#include "core/project/prjMngr.h"
#include "core/project/projectXmlEngine.h"

class XmlNodes;
class quantizedSongCache;
struct tXmlElement;

// A track's settings as the application shows them.
struct tConfigTrk {
  u8 atri = 0;
  tQntData qnt;
};

class calvento : public projectXmlEngine {
 public:
  // Song files larger than this are refused before anything is read; so is a
  // project's song.
  static constexpr u64 kMaxSmfSize = CSmf::kMaxFileSize;
  // Style files and imported sequences larger than this are refused.
  static constexpr u64 kMaxStySize = 3840000;

  calvento();
  calvento(const calvento&) = delete;
  calvento& operator=(const calvento&) = delete;
  ~calvento() override = default;

  // Forgets the song and the style; the configuration, style environment, size
  // limit, last error text and backups stay.
  void clear();
  void clearBuf() { smfBuf.clear(); }

  // Moves what an open replaces (song, records, style, mixers, tempos, style
  // environment, configuration) into the returned engine and leaves this one as
  // clear() does. The opens below, and callers opening in several steps, put it
  // back when they fail, so a failed open keeps what the user had.
  std::unique_ptr<calvento> takeDocument();
  // Drops whatever the engine holds for the taken document; null is ignored.
  void putBackDocument(std::unique_ptr<calvento> kept);

  // Opens a Standard MIDI File as the source of a conversion. Any failure leaves
  // the engine as it was, with an error text. A project's song is held to the same
  // steps, codes and texts.
  enum SmfOpenStep : unsigned {
    kSmfOpenFile = 2,
    kSmfFileSize = 3,
    kSmfNothingRead = 4,
    kSmfNotSmf = 5,
    kSmfReadSong = 6,
    kSmfValidate = 7,
  };
  Result openSmf(const std::wstring& path);
  static bool smfSizeFits(u64 size) { return size != 0 && size <= kMaxSmfSize; }
  // Opens a style file as the source of a conversion (calventoStySource.cpp);
  // any failure leaves the engine as it was.
  enum StyOpenStep : unsigned {
    kStyOpenFile = 2,
    kStyFileSize = 3,
    kStyNothingRead = 4,
    kStySections = 5,
    kStyPlaySong = 6,
    kStyRead = 7,
    kStyValidate = 8,
    kStyTextsPastProject = 9,
  };
  Result openSty(const std::wstring& path);
  // Re-times the style's sections from a sequence file's markers. The sequence
  // becomes the song a saved project carries, so it is held to a song file's size
  // and checks (kImportRead nests the song open's code). A failure leaves the
  // engine as it was, with a text.
  enum ImportStep : unsigned {
    kImportOpenFile = 1,
    kImportFileSize = 2,
    kImportNothingRead = 3,
    kImportRead = 4,
    kImportRetime = 5,
    kImportPlaySong = 6,
    kImportCommit = 8,
  };
  Result importSEQ(const std::wstring& path);
  // Division, tempos and time signatures of a read song.
  enum SmfValidateStep : unsigned { kSmfDivision = 1, kSmfTempo = 2, kSmfTimeSignature = 3 };
  Result validateSmf(const CInfoSmf& info);

  // BPM of the song's initial set-up, rounded.
  s16 getInitialTempo() const;
  void setEditedTempoByInitialSetup() { editTempo = getInitialTempo(); }
  // The song mixer's reset values from the track records.
  void remakeMixerForSmf();
  void remakeMixer();
  void backupSmfDebug();
  // Before an undo snapshot is read back: the song records, the analysis and the
  // mixers reset. Code 1 nests the song records' failure.
  enum UndoResetStep : unsigned { kInfoReset = 1 };
  Result resetForUndoParseXml();
  // Projects of the first format versions get the default style environment.
  Result updateProject_StyleEnv_V1_2();

  // Replaces the environment and converts the style under construction in
  // place; conversions run only towards the smaller format. Returns the style
  // mixer rebuild's result (calventoStyleEnv.cpp). An environment with a byte
  // no export knows is refused with a text before anything changes.
  enum StyleEnvStep : unsigned { kUnknownEnvValue = 1 };
  Result setStyleEnv(const styleEnvPrm& env);
  const styleEnvPrm& getStyleEnv() const { return styleEnv; }
  // The single conversions; they act on any style handed in. Small fills keep
  // only the rhythm parts in fills.
  Result convertFillAcmp(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                         CFabricateSec& style) const;
  // From a meter per section to one meter: every section takes the style's
  // meter and is refitted to its bars (mixer: the one bound to style).
  Result convertIndivTsMode(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                            CFabricateSec& style, ::mixerMngr& mixer);
  Result recalcSectionRangeAsSetStyleTS(const tTS& ts, CFabricateSec& style, ::mixerMngr& mixer,
                                        const styleEnvPrm& env);
  // From four to two variations: the style keeps the sections of the
  // engine's list, which is then made anew from it.
  Result convertVariMode(u8 oldVariCount, u8 newVariCount, CFabricateSec& style);
  // Codes: 1 down-conversion, 2 up-conversion.
  Result convertQlfVersion(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                           CFabricateSec& style) const;
  Result convertQlfVersion_downToQLF1_0(const styleEnvPrm& newEnv, CFabricateSec& style) const;
  Result convertQlfVersion_upToQLF2_0(const styleEnvPrm& newEnv, CFabricateSec& style) const;

  // The text of a failure with a file: "<file name>: <reason>", so that the user can
  // tell which file of several failed. Every open and the sequence import give their
  // failures so; the reason alone when the path names no file.
  static std::string textNamingFile(const std::wstring& path, const std::string& reason);
  const std::string& getStrErr() const { return strErr; }

  // --- Editing (calventoEdit.cpp). Sections by number 0-19, found by name. ---
  // Failure kinds of the edits that report one.
  static constexpr int kSectionCount = 20;
  static bool isSectionNumber(int section) { return section >= 0 && section < kSectionCount; }
  using err = int;
  static constexpr err kErrNone = 0;
  static constexpr err kErrStyleRule = 1;  // a crossed Main/Fill assignment, or the assigner's rule
  static constexpr err kErrOther = 2;
  // Adds or moves a section and re-extracts it (calventoSectionEdit.cpp); a
  // failure leaves the style as it was. The long form works on any style and mixer.
  enum SectionUpdateStep : unsigned {
    kEditedSectionGone = 1,
    kSectionReextract = 2,
    kNothingReextracted = 3,
    kNotASectionNumber = 4,
    kCrossAssignResolve = 5,
  };
  enum SectionExtractStep : unsigned {
    kExtractRecordGone = 1,
    kExtractRun = 2,
    kNoSectionToExtract = 3,
  };
  Result updateSectionByIdx(int section, unsigned long start, unsigned long end);
  // quantizedSongs, when given, are copies of smfOrg under infoSmf shared with other sections.
  Result updateSectionByIdx(CFabricateSec& style, ::mixerMngr& mixer, const styleEnvPrm& env,
                            int section, unsigned long start, unsigned long end,
                            quantizedSongCache* quantizedSongs = nullptr);
  Result updateSectionExtract(int section, unsigned long flags);
  // One meter for the whole style, every section refitted to its bars.
  Result recalcSectionRangeAsSetStyleTS(const tTS& ts);
  Result clearSectionByIdx(int section);
  // Refused (kErrStyleRule) when a QLF1.0 style would get a crossed Main/Fill
  // assignment; the style is then unchanged.
  enum SectionSwapStep : unsigned { kSwapCrossesMainFill = 1 };
  Result swapSectionByIdx(int a, int b, err& e);
  Result setAnadInfoSec(int index, const CSecInfo& section);
  // A track below 0 fails as the part check fails a track past the section's.
  enum SpecPartStep : unsigned {
    kSpecSectionNumber = 1,
    kSpecSectionSearch = 2,
    kSpecNoSection = 2,
    kSpecNoRecord = 3,
    kSpecPartCheck = 4,
  };
  Result isAssignedSpecPartInSec(int section, int track, int part, int& other) const;
  bool getSecArea(int section, unsigned long& start, unsigned long& end) const;
  bool getSecArea(const CFabricateSec& style, int section, unsigned long& start,
                  unsigned long& end) const;
  bool hasCrossAssignMainFill() const { return anadInfo.fabSec.hasCrossAssignMainFill(); }
  u8 getAtri(int section, u8 part) const;
  // Whole bars of the section's meter; the edge a user drags last is the one that moves.
  Result updateSectionLengthBasedOnBeat(CFabricateSec& style, int section, int& start,
                                        int& end) const;
  Result GetSnapBarLengthNear(CFabricateSec& style, unsigned int section, unsigned int* out,
                              unsigned int anchor, unsigned int position,
                              unsigned int barCount) const;
  // The nearest grid point (the song's first and last tick close the grid).
  unsigned long snap(unsigned long tick, std::vector<unsigned long>& grid) const;
  unsigned long getModifiedLocation(unsigned char section, unsigned long tick) const;
  void resetLocationOffset() { locationOffset.fill(0); }
  bool isSectionMarkerExist() const;
  bool isPartMarkerExist() const { return infoSmf.isPartMarkerExist(); }
  // A meter an export cannot write (numerator 1-32 over 2, 4, 8 or 16) is
  // refused with a text and leaves the style as it was.
  enum StyleMeterStep : unsigned { kUnwritableMeter = 1 };
  Result setStyleTS(tTS ts);
  u8 getSecKeySig(int section) const;
  // With the key-signature setting on, the section's part parameters follow the key.
  Result setSecKeySig(int section, u8 key);
  void onChangedKeySig(CSecInfo& section) const;
  // Part edits through the part assigner (calventoPartEdit.cpp); a refused edit
  // leaves the style as it was.
  enum PartEditStep : unsigned { kPartEdit = 1 };
  Result stylePartChanged(int section, int track, int part, bool withCtab, err& e);
  Result swapPart(int section, int track1, int track2, err& e);
  u8 getCtab(int section, u8 part, u8 zone) const;
  Result setCtab(int section, u8 part, u8 zone, u8 value);
  u8 getConv(int section, u8 part, u8 zone) const;
  Result setConv(int section, u8 part, u8 zone, u8 value);
  // Track settings; an out-of-range track or value changes nothing.
  void setSmfInfoAtri(int track, int atri);
  void clearAtri(unsigned char track);
  bool isSmfInfoTrkEnable(int track) const { return infoSmf.isEnable(track); }
  bool isSmfInfoTrkMelo(int track) const { return infoSmf.isMelodyPart(track); }
  void setSmfInfoTrkEnable(int track, bool on) { infoSmf.setEnable(track, on); }
  void setSmfInfoTrkMelo(int track, bool on) { infoSmf.setMelodyPart(track, on); }
  void setSmfInfoQntEnable(int track, bool on);
  void setSmfInfoQntLenIndex(int track, int index);
  void setSmfInfoQntSlitRatioIndex(int track, int index);
  void setSmfInfoQntOffsetRatioIndex(int track, int index);
  void getConfigTrk(int track, tConfigTrk& out) const;
  // Volumes and song programs.
  u8 getStyleVolume(u8 part) const { return mixerMngr.getStyleMixerVolume(part); }
  void setStyleVolume(u8 part, u8 volume) { mixerMngr.setStyleMixerVolume(part, volume); }
  void resetStyleVolume(u8 part) { mixerMngr.resetStyleMixerVolume(part); }
  bool isEditedStyleVolume(u8 part) const { return mixerMngr.isEditedVolume(part); }
  u8 getSectionSetupVolume(u8 section, u8 part) const;
  bool hasMultiValueOfStyleVolume(u8 part) const;
  void getSmfPro(u8 ch, u8& msb, u8& lsb, u8& program) const;
  void setSmfPro(u8, u8, u8, u8) {}
  u8 getSmfVolume(u8) const { return 100; }
  void setSmfVolume(u8, u8) {}
  // Mixers.
  mixerData getMixer() const { return mixerMngr.styleMixer.mixEdit; }
  void procForOpenStyleMixer();
  void updateMixerMngr(const mixerData& data) { mixerMngr.styleMixer.procForAcceptMixer(data); }
  void updateMixerMngr(const tMixerForSmf& values);
  void setMixerEditForSmf(const tMixerForSmf& values);
  tMixerForSmf getMixerOrgForSmf() const;
  tMixerForSmf getMixerEditForSmf() const;
  void restoreMixerMngr(const ::mixerMngr& saved) { mixerMngr.restoreMixerMngr(saved); }
  // After the song mixer's edits: the style's song values follow them, the user's style edits stay.
  void remakeStyleMixer() { mixerMngr.remakeForStyleKeepingEdits(); }
  void updateAsgnPart() { mixerMngr.updateAsgnPart(); }
  void remakeSpecificMixer(::mixerMngr& m) const { m.remakeForStyle(); }
  void updateAsgnPartSpecificMixer(::mixerMngr& m) const { m.updateAsgnPart(); }
  // In the small fill set a fill's accompaniment parts follow their Main's mixer.
  bool checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep, int& action,
                                    int& value) const;

  // --- Projects and undo snapshots (calventoProject.cpp) ---
  // A failed open leaves the engine as it was, never a half-read project. The
  // project's song passes every check of a song file before any work on it; a
  // refused song fails the open with a text naming the file and the song's reason.
  // A refused song nests the song file open's code under kProjectSongRefused.
  // A section that starts at or past the song's end, or ends before it starts, is
  // refused (kProjectSectionOutside); one ending past the song's end keeps at most the
  // bar that holds that end. The project's master (its length, division, bar lines,
  // meters, keys, chords, tempos and markers) is its song's. A save
  // writes only what its open takes, and its failures name the file as the opens' do.
  enum ProjectOpenStep : unsigned {
    kProjectOnlyEnv = 1,
    kProjectFile = 2,
    kProjectSongRefused = 3,
    kProjectPlaySong = 4,
    kProjectSectionOutside = 5,
  };
  Result openProject(const std::wstring& path);
  Result saveProject(const std::wstring& path);
  Result openXmlProject(const std::wstring& path);
  Result openXmlZlibProject(const std::wstring& path);
  Result openXmlProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env);
  Result openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env);
  // While kept, an environment-only read that succeeds keeps its file's tree for the next load,
  // which takes it for the same file and form: a project open through the model modes reads
  // its file once. Ending the keeping drops what is left, so no tree outlives its open.
  void keepProjectReadings(bool keep);
  Result saveXmlProject(const std::wstring& path);
  Result saveXmlZlibProject(const std::wstring& path);
  Result debugOutXml(const std::wstring& path);
  bool hasBufferForSaveProjectFile() const { return !smfBuf.empty(); }
  Result convToXml(bool forUndo, std::vector<std::string>& lines) const override;
  Result convToXmlFileName(std::vector<std::string>& lines) const;
  Result convToXmlSmfBuf(std::vector<std::string>& lines) const;
  Result convToXmlStyleEnvPrm(std::vector<std::string>& lines) const;
  // Reads into copies and takes them only when the whole list read, so a failed
  // read or undo leaves the engine as it was. A song past the song-file size, or a
  // name past a file name's, is refused before it is decoded; an undo keeps the song
  // and its name, and is refused (kReadSectionOutside) where a section of its step lies
  // outside that song.
  Result parseXml(const XmlNodes& nodes, bool forUndo) override;
  Result parseXmlStyleEnvPrm(const tXmlElement& element, styleEnvPrm& env) const;
  Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) const override;
  // The longest text line a project holds in an element, from what the writers can
  // make of a song the engine takes; a project file stops at a longer one as it is
  // read, and parseXml refuses one among the project's own elements before decoding.
  struct ElementTextBound {
    std::string_view element;
    size_t longestLine;
    unsigned refusalStep;  // of parseXml
  };
  // The song's name is a file's base name: a file name has at most this many UTF-16
  // units on the systems the application runs on (NAME_MAX, 255 bytes or units).
  static constexpr size_t kMaxFileNameUnits = 255;
  // Elements the table leaves out hold a number or a word of the name tables.
  static constexpr size_t kLongestValueLine = 255;
  enum XmlReadStep : unsigned {
    kReadReset = 1,
    kReadSongSize = 2,
    kReadNameLength = 3,
    kReadVariConv = 4,
    kReadSmfInfo = 5,
    kReadAnadInfo = 6,
    kReadMixer = 7,
    kReadTextLength = 8,
    kReadTextsPastSong = 9,
    kReadSectionOutside = 10,
  };
  static const std::array<ElementTextBound, 5> kElementTextBounds;
  TextLimit elementTextLimit(std::string_view name) const override;
  size_t shortestTextLimit() const override { return kLongestValueLine; }
  tXmlReadCost projectReadCost() const override;
  // Whether the song's marker texts, and the sections' names, each come in all to no
  // more than a song gives (tMasterInfo::kMaxTextBytes, as any one of them): a project
  // holds no more. Its opens and the undo's reading refuse more (kReadTextsPastSong),
  // its saves and snapshots do not make it, and a style whose markers run past it is
  // refused as a source.
  static bool textsFitProject(const tMasterInfo& master, const CFabricateSec& style);
  // Undo keeps no song bytes, so restoring a step never reloads the song.
  Result createCurrentXmlNodes(XmlNodes& nodes) const;
  // The same snapshot's text alone, refused (and left empty) where the nodes would be: an undo
  // step keeps only the text, and a tree nobody reads costs as much again as writing it.
  Result createCurrentXmlText(std::string& text) const;

  // --- The analysis run (calventoAnalyze.cpp) ---
  // Melody, song analysis, extraction of every section, part assignment and part
  // parameters. Ticks progress five times; any failure clears the engine.
  enum AnalyzeStep : unsigned {
    kAnalyzeNoSong = 1,
    kAnalyzeMelody = 2,
    kAnalyzeExtraction = 3,
    kAnalyzeAssignment = 4,
    kAnalyzePartParam = 5,
  };
  Result analyzeSmf(u64 flags, bool estimateMelody);
  Result assignStylePart(bool fromMarker, const styleEnvPrm& env, CFabricateSec& style,
                         ::mixerMngr& mixer);
  Result postProcAssignStylePart(bool unused, CFabricateSec& style);
  Result remakeStyleMixerAsRetainEditValue(::mixerMngr& mixer);
  Result updateTsForSecAll(const tTS& ts);
  // An index outside procInfo changes nothing.
  enum ProcInfoStep : unsigned { kNoProcEntry = 1 };
  Result updateProcInfo(int index, u8 value);
  // The last tick of the working song.
  u64 getLastTime() const;

  // --- The four-to-two variation list (calventoVariConv.cpp) ---
  void makeDefaultVariConvInfo();
  // Filled with the default first when empty.
  const variConverterInfoLst& getVariConvInfo();
  void getSelectSectionForTra6Section(selectSectionForTra6Section& out) const;

  bool isSeqImported = false;
  CalventoConfig config;
  std::wstring fileName;  // base name of the opened song
  std::vector<char> smfBuf;
  CInfoSmf infoSmf;
  CAnadInfo anadInfo;
  std::vector<tProcInfoTrk> procInfo;
  std::vector<_tSecCandi> candidate;
  variConverterInfoLst variConvInfo;
  s16 editTempo = 120;
  bool fixTempo = false;
  s16 tempoMainA = 120;
  u64 stySizeLimit = 0x20000;
  styleEnvPrm styleEnv;
  parseSMF smfParser;
  parseSty styParser;
  CSmfStyle smfOrg;  // normalised source, one track per channel
  CSmf smfWrk;       // quantised with the configured setting
  CSmf smfQnt;       // always quantised
  CSmf smfForPlay;
  ::mixerMngr mixerMngr;
  std::array<u64, 20> locationOffset{};
  std::string strErr;
  CSmfStyle backupStyle;
  CSmf backupSmf;
  CInfoSmf backupInfoSmf;

  // --- The style image and the style and sequence files (calventoExport.cpp) ---
  // Built on copies of the style and mixer. forExport for a file or a keyboard,
  // else a preview. The image must stay below the size limit.
  enum ImageStep : unsigned {
    kImageSequence = 1,
    kImageNoSize = 2,
    kImageUnknownVersion = 3,
    kImageCasm = 4,
    kImageTooLarge = 9,
  };
  Result makeStyImage(bool forExport, std::vector<unsigned char>& image);
  // The preview of a copy of the style whose sections are `records` (a dialog's working
  // copy); the engine's own sections stay. Codes as the image's.
  Result makeStyImageWithSections(const std::vector<CSecInfo>& records,
                                  std::vector<unsigned char>& image);
  // The preview when the caller holds reference sections; the first two steps
  // as the image's.
  enum AuditionStep : unsigned {
    kAuditionCasmFromStyle = 3,
    kAuditionCasmFromReference = 4,
    kAuditionCombine = 5,
    kAuditionNoReference = 6,
  };
  Result makeStyImageForAudition(const std::vector<CSection*>* referenceSections,
                                 std::vector<unsigned char>& image);
  enum ExportStep : unsigned { kExportImage = 1, kExportOpenFile = 2, kExportShortWrite = 4 };
  Result exportSTY(const std::wstring& path);
  // The sequence alone, built on the engine's own style and mixer. Codes: 1
  // build, 2 empty, 3 file cannot be made, 5 write.
  Result exportSEQ(const std::wstring& path);
  // The two-variation QLF1.0 image of a copy folded by the list; the engine's
  // own style, environment and list stay. sizeLimit in bytes.
  Result makeStyImage_QLF1_0(bool forExport, const variConverterInfoLst& list,
                             std::vector<unsigned char>& image, int sizeLimit);
  Result exportSTY_QLF1_0(const std::wstring& path, const variConverterInfoLst& list,
                          int sizeLimit);

 private:
  // The undo snapshot's text, as both snapshot forms write it.
  Result writeCurrentXmlText(std::string& text) const;
  // Trades the document (see takeDocument) with other's; nothing is copied but
  // the mixers' values, and each mixer stays bound to its own engine's style.
  void swapDocument(calvento& other);
  // Runs one of the loads below in place of the loaded document, which comes
  // back when the load fails.
  using Load = Result (calvento::*)(const std::wstring&);
  Result openInPlaceOfDocument(Load load, const std::wstring& path);
  // The opens' own work, each starting from an empty document.
  Result loadSmf(const std::wstring& path);
  Result loadSty(const std::wstring& path);
  Result loadProject(const std::wstring& path);
  Result loadXmlProject(const std::wstring& path);
  Result loadXmlZlibProject(const std::wstring& path);
  Result loadXmlProjectForm(bool compressed, const std::wstring& path);
  Result makeStyImageOf(bool forExport, CFabricateSec& style, std::vector<unsigned char>& image);
  // Sets the error text, keeps a copy of the failed state, clears the engine.
  Result failOpen(Result code, const char* text);
  // Every song the engine takes, from a song file, inside a project or as an imported
  // sequence, passes here before any other work on it: a song file's size and head,
  // the reading (bar count, song length and per-track check included) and the
  // validation. bytes are read into songs, info and mixer; codes and texts as
  // loadSmf's. freshCheckSetup: the older binary project's per-track check.
  struct SongObjects {
    CSmf& org;
    CSmf& wrk;
    CSmf& qnt;
  };
  Result readCheckedSong(std::vector<char>& bytes, SongObjects songs, CInfoSmf& info,
                         ::mixerMngr& mixer, bool freshCheckSetup);
  Result refuseSmfSize();
  // The project refused for its song's code; the song's text becomes the reason of
  // the project's.
  Result projectSongRefusal(Result songCode);
  // What an open of a project answers for its file's result, the song's size
  // refused while the file was read included; the reason looks at the file at the path
  // for a refusal of its bytes.
  Result projectFileFailure(Result fileResult, unsigned step, const std::wstring& path,
                            bool compressed);
  // What a save of the XML forms answers for its file's result, a text that an open
  // would refuse included, or the system's error at the file; its text names the file.
  Result projectSaveFailure(const std::wstring& path, Result fileResult, int fileError);
  // A save's failure, its text naming the file after the reason.
  Result refuseSave(const std::wstring& path, const std::string& reason);
  Result saveXmlProjectForm(bool compressed, const std::wstring& path);
  // One of the project file's readers of the style environment alone; failures name
  // the file.
  using EnvRead = Result (TavirelXmlMngr::*)(const std::wstring&, styleEnvPrm&,
                                             TavirelXmlMngr::Reading*);
  Result openStyleEnvOnly(EnvRead read, const std::wstring& path, styleEnvPrm& env);
  struct KeptReading {
    std::wstring path;
    bool compressed = false;
    TavirelXmlMngr::Reading reading;
  };
  bool keepsReadings = false;
  std::optional<KeptReading> keptReading;
  // The song objects of a project open, read and checked from the stored song bytes;
  // the stored records are then held to that song: its length, and every section
  // inside it.
  Result remakeFromProject(bool binary);
  // The import's own work; importSEQ names the file in its failures.
  Result importSequence(const std::wstring& path);
  // Fits every section's part parameters, each on a copy stored back on success.
  // Codes: 1 part parameters, 2 parameters without the key.
  Result accommodatePartParamAll(CFabricateSec& style) const;
  _tTempoConvPrm tempoSettings() const;
  // The sequence of an image into image, with the location offsets it leaves.
  Result buildStyleSequence(bool forExport, bool smallFill, bool qlf1Header, styleEnvPrm env,
                            CFabricateSec& style, ::mixerMngr& mixer,
                            std::vector<unsigned char>& image);
  Result writeStyImage(const std::wstring& path, Result imageResult,
                       const std::vector<unsigned char>& bytes);
};
