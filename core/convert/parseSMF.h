#pragma once

// The song reader of the conversion core: turns the bytes of a Standard MIDI File
// into the normalised song (one track per channel), its two quantised working
// copies, the master information, the initial set-up and the per-track records;
// then cuts the style's sections out of it (parseSMFExtract*.cpp) and writes the
// set-up heads of sections and of the style (parseSMFSetupImage.cpp).

#include <list>
#include <string>
#include <vector>

#include "core/convert/extractSectionPassingPrm.h"

#include "core/mixer/CSetupData.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CEvnt.h"
#include "core/model/CSection.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CSecInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tMasterInfo.h"

struct TrkExtract;
struct TrackLeadIn;
struct LeadInPoint;
struct ChaseFailSteps;
class quantizedSongCache;
class sectionLeadIns;
struct songPatternVerdicts;

class parseSMF {
 public:
  // Extraction flags (the engine's analysis flags as the extraction reads them).
  static constexpr u64 kEvaRefill = 0x01;
  static constexpr u64 kEvaCheck = 0x02;
  static constexpr u64 kEvaKeepPartAssign = 0x04;
  static constexpr u64 kEvaKeepEnable = 0x10;
  static constexpr u64 kEvaChordKey = 0x20;
  static constexpr u64 kEvaKeepChConv = 0x40;
  static constexpr u64 kEvaRecheck = 0x80;

  // Bars beyond this are refused: a far End-of-Track or time signature would
  // otherwise lay bar lines until memory runs out.
  static constexpr size_t kMaxBarLines = size_t{1} << 20;

  parseSMF(CalventoConfig& config, styleEnvPrm& styleEnv);
  virtual ~parseSMF() = default;

  // What was filled before a failure stays.
  enum ReadStep : unsigned {
    kReadLoad = 1,
    kReadRetrack = 3,
    kReadReform = 4,
    kReadTrackCheck = 5,
    kReadDivision = 6,
  };
  virtual Result read(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                      CInfoSmf& info, mixerMngr& mixer);
  // The same for the song bytes of an older binary project; the per-track check
  // starts from a fresh set-up state.
  virtual Result remakeFromPrj(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                               CInfoSmf& info, mixerMngr& mixer);

  // Normalises the song in place to format 1 with 16 channel tracks, collecting
  // the master information on the way when asked.
  enum RetrackStep : unsigned {
    kNullSourceTrack = 1,
    kMergeTracks = 1,
    kBankSelect = 2,
    kCollectMaster = 3,
    kSeparateTracks = 4,
    kZeroLengthNotes = 5,
    kFormat1Head = 8,
    kSongLength = 9,
  };
  Result retrackAndCollectMasterAndIniSetup(bool collect, CSmf& song, tMasterInfo& master,
                                            CSetupData& setup);
  // Estimates the quantise grid into the configuration and builds the two
  // quantised copies. Ticks four progress steps.
  Result reform(CInfoSmf& info, const CSmf& song, CSmf& workSong, CSmf& qntSong);

  Result collectPartMarker(const CTrk* trk, tMasterInfo& master) const;
  Result checkMasterPartMarker(const CEvnt& evnt, u64 channel, tMasterInfo& master) const;
  // Drops bank selects while General MIDI is on (never the track's first event).
  Result removeBankSelOfGm(CSmf& song) const;
  // The master collection over the merged one-track song.
  enum CollectStep : unsigned {
    kCollectNotOneTrack = 1,
    kCollectNoTrack = 2,
    kCollectEventRead = 3,
    kCollectChase = 4,
    kCollectMetaType = 5,
    kCollectChord = 6,
    kCollectTimeSignature = 7,
    kCollectKeySignature = 8,
    kCollectTempo = 9,
    kCollectAllMarker = 10,
    kCollectSecMarker = 11,
    kTooManyBars = 12,
  };
  Result collectMasterAndIniSetup(CSmf& song, tMasterInfo& master, CSetupData& setup);

  // Failure steps the master meta checks below share.
  enum MetaCheckStep : unsigned {
    kNoMeter = 1,
    kMetaData = 3,
    kSharpsOutOfRange = 5,
    kBadMeter = 6,
    kMeterBarsTooMany = 7,
  };
  Result checkMasterChord(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  // Lays the bar lines of the running meter up to the event, then takes its meter.
  Result checkMasterTS(const CEvnt& evnt, u64 tick, u64& previousTsTick, tMasterInfo& master,
                       u8& numerator, u8& denominator) const;
  Result checkMasterKS(const CEvnt& evnt, u64 tick, tMasterInfo& master, u8& key, u8& mode) const;
  Result checkMasterTempo(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  Result checkMasterAllMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  Result checkMasterSecMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  // Picks the style meter: a pick-up bar in another meter does not become it.
  void updateStyleMeter(const std::vector<tTS>& ts, const std::vector<u64>& barLines,
                        u64 firstNoteOn, CSetupData& setup) const;

  // --- The style's sequence (parseSMFExport.cpp) ---
  // The set-up head, then every section song in the default order, in one
  // track. forStyleImage is false for the sequence file; qlf1Header asks for
  // the two-variation head. Codes: 1 no section, 2 set-up head, 3 empty song,
  // 4 extraction, 5 merge, 6 joining, 7 store, 9 appending a section.
  Result exportSEQ(bool forStyleImage, bool qlf1Header, const CSmf& song, mixerMngr& mixer,
                   std::vector<unsigned char>& out, CFabricateSec& style, CInfoSmf& info,
                   _tTempoConvPrm& tempo, extractSectionPassingPrm& pass);
  // The QLF2.0 chunk rules, for the section preview.
  Result makeCasm(CFabricateSec& style, std::vector<CSection*>& sections);
  Result combineQLF(std::vector<unsigned char>& image, std::vector<CSection*>& sections);

  const std::string& getErrorText() const { return strErr_; }

  // --- Section extraction (parseSMFExtract.cpp, parseSMFExtractTrk.cpp) ---
  // flag false only for the sequence written to a file: each section then starts
  // with its section code and its head follows the style mixer.
  // Every section of the style into sectionSongs[position of the default order];
  // positions without a section stay empty.
  Result extractAndEvaAtri(bool flag, const CSmf& song, u16 format, const CInfoSmf& info, u64 flags,
                           std::vector<CSmf>& sectionSongs, mixerMngr& mixer, CFabricateSec& style,
                           extractSectionPassingPrm& pass, _tTempoConvPrm& tempo);
  // Re-extracts the style's section 0 and appends it to out (no bar completion). Edits that
  // extract several sections one by one may pass the quantised copies of song and info.
  Result extractAndEvaAtriForSection(bool flag, const CSmf& song, u16 format, const CInfoSmf& info,
                                     u64 flags, CSmf& out, mixerMngr& mixer, CFabricateSec& style,
                                     extractSectionPassingPrm& pass, _tTempoConvPrm& tempo,
                                     quantizedSongCache* quantizedSongs = nullptr);
  // Cut, per-track check, chords and key of one section.
  enum EvaluateStep : unsigned {
    kNoSection = 1,
    kQuantise = 2,
    kCut = 3,
    kFormat0 = 4,
    kRequantise = 5,
    kTrackCheck = 6,
    kCopyChords = 7,
    kDetectChords = 8,
    kKeySigInfo = 9,
  };
  Result extractAndEvaAtri1(bool flag, const CSmf& song, u16 format, const CInfoSmf& info,
                            u64 flags, mixerMngr& mixer, int sectionIndex, CFabricateSec& style,
                            CSmf& out, extractSectionPassingPrm& pass, _tTempoConvPrm& tempo);
  // Part parameters and chord-table fitting of one extracted section. Code 5 fitting.
  Result extractAndEvaAtri2(const CInfoSmf& info, u64 flags, CSecInfo& section, CSmf& sectionSong);
  // One region into out, one track per source track, ticks from the region start.
  enum AreaStep : unsigned {
    kEmptyRegion = 1,
    kAreaMarker = 2,
    kAreaSectionCode = 3,
    kAreaNewTrack = 4,
    kAreaHead = 4,
    kAreaTrackWalk = 5,
    kAreaTrackSort = 5,
    kAreaMasterEvents = 6,
    kAreaClosingNoteOff = 7,
    kAreaInsertEot = 8,
    kAreaMoveEot = 9,
    kAreaZeroLengthNotes = 9,
    kAreaChSysExList = 10,
  };
  Result extractArea(bool flag, const CSecInfo& section, const CSmf& source, const CInfoSmf& info,
                     mixerMngr& mixer, CSmf& out, CSetupData& chase, extractSectionPassingPrm& pass,
                     _tTempoConvPrm& tempo);
  // The same, resuming each track's walk from the other regions leadIns holds.
  Result extractArea(bool flag, const CSecInfo& section, const CSmf& source, const CInfoSmf& info,
                     mixerMngr& mixer, CSmf& out, CSetupData& chase, extractSectionPassingPrm& pass,
                     _tTempoConvPrm& tempo, sectionLeadIns& leadIns);
  // Pads the section song to whole bars: silence ahead for Intros, fills and
  // sections at tick 0, behind for the others.
  Result adjustBarLengthUnit(const CSecInfo& section, u16 division, CSmf& sectionSong,
                             extractSectionPassingPrm& pass);
  // Moves the first note-off of note after the event at `after` in track trk by offset.
  enum NoteOffMoveStep : unsigned {
    kNoTrackIndex = 1,
    kNullTrack = 2,
    kEventStatus = 3,
    kEventData = 4,
    kEventTime = 5,
    kSetEventTime = 6,
    kMoveBeforeZero = 7,
  };
  Result changeTimeOfNoteOff(u8 trk, u8 note, s64 offset, CTrk::EvntList::const_iterator after,
                             CSmf& song) const;
  // A song tempo scaled by the user's tempo edit against Main A's tempo.
  enum TempoEditStep : unsigned { kNoTempoEvent = 1, kTempoData = 4, kSetTempoData = 6 };
  static Result convTempoByEdited(const _tTempoConvPrm& tempo, CEvnt* evnt);
  // The multi-part parameter changes that travel with a channel rather than with
  // the first track.
  static bool isProperChSysEx(const CEvnt& evnt);

  // --- Set-up heads (parseSMFSetupImage.cpp) ---
  // The one-track image that opens a style: meter, tempo, format marker, resets
  // and the set-up of every channel. Codes: 2 head, 3 channels, 4 end of track.
  Result makeInitialSetupImage(bool flag, bool qlf1Marker, const extractSectionPassingPrm& pass,
                               const tMasterInfo& master, s16 editTempo, mixerMngr& mixer,
                               CSmf& out);
  Result makeInitialSetupImageHeaderFix(bool qlf1Marker, const CSetupData& reference,
                                        const tMasterInfo& master, s16 editTempo, CTrk* trk,
                                        CSetupData& written, u64& tick);
  Result makeInitialSetupImageAsStyleChange(bool forExport, const tMasterInfo& master, u64 spacing,
                                            mixerMngr& mixer, CTrk* trk, CSetupData& written,
                                            u64& tick);
  // Meter, chord, key and tempo at the head of a section's first track.
  Result makeMasterEventForFirstTrack(const CSetupData& chase, bool isMainA, mixerMngr& mixer,
                                      CTrk* trk, CSetupData& written, _tTempoConvPrm& tempo,
                                      const tTS& sectionTs);
  // What one channel must re-state at a section head, against the reference.
  Result makeSectionSetup(bool forExport, u8 sectionNo, const CSetupData& reference,
                          const CSetupData& current, u8 ch, u64 tick, u8 part, mixerMngr& mixer,
                          CTrk* trk, extractSectionPassingPrm& pass);
  // The first track's multi-part messages of [from, to] that isProperChSysEx takes.
  Result makeChSysExListForSectionRegion(const CSmf& song, u64 from, u64 to,
                                         std::list<const CEvnt*>& out) const;

 private:
  // extractAndEvaAtri1 on a quantised copy, track walks and pattern verdicts shared
  // with the other sections of the run.
  Result extractAndEvaAtri1(bool flag, const CSmf& song, u16 format, const CInfoSmf& info,
                            u64 flags, mixerMngr& mixer, int sectionIndex, CFabricateSec& style,
                            CSmf& out, extractSectionPassingPrm& pass, _tTempoConvPrm& tempo,
                            quantizedSongCache& quantizedSongs, sectionLeadIns& leadIns,
                            songPatternVerdicts& verdicts);
  // Steps of one channel track's walk through a region.
  Result extractAreaTrk(TrkExtract& x, sectionLeadIns& leadIns);
  // The walk before the region start, resumed from the nearest earlier point
  // kept; it records its chase updates instead of making them.
  const LeadInPoint& walkBeforeStart(TrkExtract& x, TrackLeadIn& leadIn,
                                     const sectionLeadIns& leadIns);
  // Replays the recorded chase updates and takes over the point's records.
  Result resumeAt(TrkExtract& x, const TrackLeadIn& leadIn, const LeadInPoint& point);
  Result walkTrkEvent(TrkExtract& x, CTrk::EvntList::const_iterator at, u64 t);
  Result chaseBeforeStart(TrkExtract& x, const CEvnt& evnt, ChaseFailSteps steps);
  Result extractChSysEx(TrkExtract& x, u64 tick);
  Result firstProcForTrkExtract(TrkExtract& x);
  Result runPendingHead(TrkExtract& x);
  Result doExtractEvent(TrkExtract& x, const CEvnt& evnt, u64 tick);
  Result judgeExtractAreaNoteOnEvent(TrkExtract& x, CTrk::EvntList::const_iterator at, u64 tick,
                                     u8 note, u8 velocity);
  Result judgeExtractAreaNoteOffEvent(TrkExtract& x, const CEvnt& evnt, u64 tick, u8 note);
  Result judgeExtractAreaOtherEvent(TrkExtract& x, const CEvnt& evnt, u64 tick);
  Result extractNoteOffAsSustainOff(TrkExtract& x, u64 tick);
  Result makeChaseNoteEventForStart(TrkExtract& x);
  // The part assignment steps of the evaluation (parseSMFPartAssign.cpp).
  // Re-fits the part parameters of a section whose chords and key changed.
  void refitPartParam(CSecInfo& section) const;
  Result updatePartAssignForSection(const CSmf& song, const CInfoSmf& info, CFabricateSec& style,
                                    mixerMngr& mixer) const;

  // System settings the evaluation reads.
  static constexpr size_t kSysRefitByKeySig = 11;
  static constexpr size_t kSysEstimateSplit = 17;

  // Both open roads: load, bring the division into range, collect, quantise, check.
  Result readWithSetup(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                       CInfoSmf& info, mixerMngr& mixer, bool freshCheckSetup);

  CalventoConfig& config_;
  styleEnvPrm& styleEnv_;
  std::string strErr_;
};
