#pragma once

// Helpers shared by the readers, writers and analysers, as static functions only:
// state here would make every caller's throwaway object carry it.
// The definitions are spread over infoCommonDecorator<Topic>.cpp, and a group on
// set-up states or analysis records sits in those records' folder (core/mixer,
// core/project) so that core/model never includes them. Each group names its file.

#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CEvnt;
class CNoteAlncLabel;
class CSetupData;
class CSetupDataAllShort;
class chConv;
class mixerEditorForSmf;
class mixerMngr;
class CSecInfo;
class CSmf;
class CTrk;
class CTrkInfo;
class MeterIndex;
struct tCountNote;
struct tMasterInfo;
struct _tSecCandi;
struct tChExistLabel;
struct tQntData;

class infoCommonDecorator {
 public:
  infoCommonDecorator() = default;
  ~infoCommonDecorator() = default;

  // --- Chord names and chord text (infoCommonDecoratorChordText.cpp) ---
  // Root text of a chord-root code: letter and accidental, "-" for no root.
  static Result convChordRootName(int root, std::string& out);
  // Appends (does not replace) the display name of a chord type; major shows nothing.
  static Result convChordTypeName(int type, std::string& out);
  // Display name such as C#m7/G; the bass is shown only when it differs from the root.
  static Result convChordName(const tChord& chord, std::string& out);
  // Project-file text "root,type,bassRoot,bassType", e.g. C#,min7,-,-.
  static void convChordToXml(const tChord& chord, std::string& out);
  // Root code spelled at the start of text; what follows the accidental is ignored.
  static u8 convPvChord(std::string_view text);
  // Section number 0-19 of an exact section name, kNoSection when none matches.
  static u8 convSectionNo(std::string_view name);

  // --- XML attribute value forms and readers (infoCommonDecoratorXmlValue.cpp) ---
  // Every number read from project XML goes through convXmlDecimal: leading white
  // space, an optional sign and the decimal digits up to the first other
  // character; no digits give 0. Values beyond 32 bits are clamped to the nearest
  // 32-bit limit. Readers return true when they read; on false a scalar reader
  // leaves its outputs unchanged and a list reader keeps the entries it appended
  // before the failing line. List readers empty their list first.
  static int convXmlDecimal(std::string_view text);
  // The decimal value of text when it lies in [min, max]; otherwise false with
  // value unchanged. For numbers that size lists (tracks, bars, slots, cells).
  static bool getNumInRangeFromXmlText(std::string_view text, int min, int max, int& value);
  // Attribute number, accepted only when it lies in [min, max]; otherwise false
  // with value unchanged.
  static bool getNumInRangeFromXmlAtri(std::string_view attr, std::string_view name, int min,
                                       int max, int& value);
  // One XML line formatted like printf, without any length limit.
  static std::string formatXmlLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // A text that is a decimal number and nothing else, blanks around it aside: "3x", "" and
  // "-" are none. Its value as convXmlDecimal gives it.
  static bool readXmlNumber(std::string_view text, int& value);
  // Attribute number: the attribute of that name, name="12", whose quoted text is a
  // number (readXmlNumber). Without that attribute, or with anything else in its quotes, false.
  static bool getNumFromXmlAtri(std::string_view attr, std::string_view name, int& value);
  // Program triple "msb,lsb,program"; further pieces are ignored.
  static bool getProFromXmlAtri(const std::string& text, int& msb, int& lsb, int& program);
  // Note name with octave, C-2 = 0, C3 = 60, G8 = 127.
  static bool getNoteNoFromXmlAtri(const std::string& text, int& note);
  static std::string convNoteNoToXml(u8 note);
  // Bar-line list "0,1920,3840"; negative pieces are skipped. Always true.
  static bool getBarLineFromXmlAtri(const std::string& text, std::vector<u64>& ticks);
  // Value lines "tick:values", one record each.
  static bool getTsFromXmlAtri(const std::vector<std::string>& lines, std::vector<tTS>& list);
  static bool getChordFromXmlAtri(const std::vector<std::string>& lines, std::vector<tChord>& list);
  static bool getKsFromXmlAtri(const std::vector<std::string>& lines, std::vector<tKS>& list);
  static bool getTempoFromXmlAtri(const std::vector<std::string>& lines, std::vector<tTempo>& list);
  static bool getAllMarkerFromXmlAtri(const std::vector<std::string>& lines,
                                      std::vector<tAllMarker>& list);
  // Values inside element names: "TqIns2-Param" and "TqDrumInst1-36-Level".
  static bool getInsEffectFromXmlAtri(const std::string& name, const std::string& prefix,
                                      int& number, std::string& parameter);
  static bool getDrumInstFromXmlAtri(const std::string& name, int& first, int& second,
                                     std::string& parameter);
  // "4/4", "1=2", "1-2", "1, 2": two numbers around the first separator.
  static bool get2ValumeFromXmlAtri(const std::string& text, char separator, int& first,
                                    int& second);
  // "3-OK": a number before the first separator and the whole rest after it.
  static bool getValAndStrFromXmlAtri(const std::string& text, char separator, int& value,
                                      std::string& rest);
  // "a,b,c,d": four texts around the first three separators.
  static bool get4StringFromXmlAtri(const std::string& text, char separator, std::string& s1,
                                    std::string& s2, std::string& s3, std::string& s4);

  // Value lines of the master record's lists, each with two leading blanks and
  // its line end: "  0,1920,3840\n", "  0:4,4\n", "  0:C,Maj,-,-\n",
  // "  480:A min\n", "  0:120\n" and the escaped marker line "  960:text\n". An
  // empty bar-line list gives no line; a line feed inside a marker text is
  // written as "&#10;" so that it stays one value line.
  static std::string convBarLineToXmlLine(const std::vector<u64>& ticks);
  static std::string convTsToXmlLine(const tTS& ts);
  static std::string convChordToXmlLine(const tChord& chord);
  static std::string convKsToXmlLine(const tKS& ks);
  static std::string convTempoToXmlLine(const tTempo& tempo);
  static std::string convMarkerToXmlLine(const tAllMarker& marker);

  // --- Base64 and compressed strings (infoCommonDecoratorBase64.cpp) ---
  // Base64 (standard alphabet, "=" padding, no line breaks); the output is replaced.
  static void base64_encode(const std::vector<char>& bytes, std::string& text);
  // Decoding ends at the first "=" or other character outside the alphabet.
  static void base64_decode(const std::string& text, std::vector<char>& bytes);
  // The number of bytes base64_decode gives for text, found without decoding, so a
  // reader can refuse an oversized value before allocating for it.
  static size_t base64_decoded_size(const std::string& text);
  // zlib stream of text appended to bytes, at zlib's default level unless a
  // level from 1 (fastest) to 9 (smallest) is given. Returns 0 when the stream
  // is complete, else the zlib error and bytes as they were.
  static constexpr int kZlibDefaultLevel = -1;
  static int compress_string(const std::string& text, std::vector<char>& bytes,
                             int level = kZlibDefaultLevel);
  // The same stream of the lines joined, fed to zlib through a small buffer:
  // a long song's project text is never held whole a second time.
  static int compress_lines(const std::vector<std::string>& lines, std::vector<char>& bytes,
                            int level = kZlibDefaultLevel);
  // Inflated zlib stream appended to text. Returns 0 only when the stream ended,
  // checked, with the input; a damaged, truncated or foreign stream, or bytes after
  // its end, return the zlib error, one that inflates past kMaxInflatedSize
  // Z_MEM_ERROR, and leave text as it was. keep, when given, sees every inflated piece before
  // it is appended; false from it stops the inflation there as a damaged stream.
  static int decompress_string(const std::vector<char>& bytes, std::string& text,
                               const std::function<bool(std::string_view)>& keep = nullptr);
  // Bound on inflated text, so a crafted file cannot exhaust memory.
  static constexpr size_t kMaxInflatedSize = size_t{256} << 20;

  // --- Time conversion and bar snapping (infoCommonDecoratorTime.cpp) ---
  // Time-signature lists are in time order; 4/4 from tick 0 holds where a list
  // says nothing. Bar and beat lengths are 64-bit; a signature that measures no
  // tick (denominator 0, numerator 0, a beat below one tick) counts as 4/4.
  // Position of a tick: measure and beat from 1, tick within the beat from 0. A
  // signature change off a bar line counts the partial bar before it as no bar.
  static Result convTickToMessure(u64 tick, const std::vector<tTS>& ts, u16 division, u64& measure,
                                  u16& beat, u16& tickInBeat);
  // Failure steps of convMessureToTick: a tick or a beat before the governing
  // signature's own position in its measure, a signature that starts past its
  // last beat, a measure before the signature's (measure 0), a position beyond
  // the 64-bit tick range.
  struct MeasureStep {
    enum : unsigned {
      kTickBeforeOrigin = 1,
      kBeatBeforeOrigin = 2,
      kOriginPastBar = 3,
      kMeasureBeforeOrigin = 4,
      kOverflow = 5,
    };
  };
  // Beats and ticks past the bar run on into the next bars.
  static Result convMessureToTick(u64 measure, u16 beat, u16 tickInBeat, const std::vector<tTS>& ts,
                                  u16 division, u64& tick);
  // Index of the bar that holds tick: 0 before the first bar line or for no bar
  // lines, the last index past the last one.
  static u64 convTimeToBar(u64 tick, const std::vector<u64>& barLines);
  // A bar start of the signature in force, down or up; a tick before the first
  // signature (or no signatures) comes back unchanged.
  static u64 snapBarTime(u16 division, const std::vector<tTS>& ts, u64 tick, bool snapDown);
  // The nearer bar start; a tick half-way goes down.
  static u64 snapBarTimeNear(u16 division, const std::vector<tTS>& ts, u64 tick);
  // The same over an index of the list, for callers that snap many ticks.
  static u64 snapBarTime(const MeterIndex& meters, u64 tick, bool snapDown);
  static u64 snapBarTimeNear(const MeterIndex& meters, u64 tick);
  // A point of the grid of whole bars of ts through anchor (clamped at 0). count 0:
  // the grid point next to target on target's side of the anchor; with
  // inclusiveUp the target itself counts above it and not below, without it the
  // reverse. count > 0: that many bars from the anchor towards target (upwards
  // with inclusiveUp when target equals the anchor, downwards without).
  static u64 snapBarLength(u16 division, const tTS& ts, u64 target, u64 anchor, bool inclusiveUp,
                           u64 count);
  // count 0: the nearer grid point around target, a tie going down; count > 0 as
  // snapBarLength.
  static u64 snapBarLengthNear(u16 division, const tTS& ts, u64 target, u64 anchor, u64 count);
  // Ticks that [start, end] lacks to a whole number of bars; 0 when it has none.
  static u64 getLackOfBarLengthUnit(u16 division, u8 numerator, u8 denominator, u64 start, u64 end);
  // kOutOfRange: a tick that would leave the 64-bit range (below 0 included).
  struct TimeOffsetStep {
    enum : unsigned { kNoTrack = 1, kEventTime = 2, kSetTime = 3, kOutOfRange = 4 };
  };
  // Shifts every event of each track from its first note-on on; on any failure but
  // kSetTime nothing has moved.
  static Result timeOffset(s64 offset, CSmf& song);

  // --- Per-bar queries of the analysed song (core/project/infoCommonDecoratorBars.cpp) ---
  // Appends the numerator in force at each bar line (4 where none is).
  static Result makeTSNbyBar(const tMasterInfo& master, std::vector<int>& numerators);
  // True when a bar of [first, end) with notes starts in [from, to); bars beyond
  // either list are not looked at.
  static bool existNoteInArea(u64 first, u64 end, u64 from, u64 to,
                              const std::vector<u64>& barLines,
                              const std::vector<tCountNote>& counts);

  // --- Track merging and chord-detection timing (infoCommonDecoratorChordTiming.cpp) ---
  // Groups of note-ons that start together; the events stay owned by their track.
  using ChordGroup = std::vector<CEvnt*>;
  // Channel masks: bit n selects MIDI channel n of each event.
  // Appends copies of the masked note events, then sorts destination stably by
  // tick. Codes: 1 a copy that cannot be allocated, 2 status, 3 channel, 4 sort.
  static Result mergeNoteToSingleTrk(const CTrk& source, u16 mask, CTrk& destination);
  // kNote includes a note number above 127; after kSilentNoteOff, a note-off of a
  // pitch that is not sounding, what was appended stays.
  struct MultiToSingleStep {
    enum : unsigned { kStatus = 1, kNote = 2, kCopy = 3, kSilentNoteOff = 4 };
  };
  // Folds overlapping notes of one pitch (any channel) into one note on channel 0.
  static Result multiToSingle(const CTrk& source, CTrk& destination);
  struct ChordMergeStep {
    enum : unsigned {
      kNoTracks = 1,
      kInitialize = 2,
      kHead = 3,
      kNoMemory = 4,
      kNoTrack = 5,
      kMergeNotes = 6,
      kFold = 9,
      kAddTrack = 10,
    };
  };
  // destination becomes source's header and one track of the masked notes, folded.
  static Result mergeTrkForChordDetect(const CSmf& source, u16 mask, CSmf& destination);
  // The quantise grid of the setting; the tracks, mask and meter do not change it.
  static u64 getMinimumQntLength(const std::vector<CTrkInfo>& tracks, u16 mask, u16 division,
                                 const std::vector<tTS>& ts, const tQntData& setting);
  // Appends to destination one track of the masked channels' notes, repeated chords
  // joined, and adds the ticks worth a chord detection to timings; on failure
  // destination is unchanged.
  struct ChordTimingStep {
    enum : unsigned {
      kGroupChords = 2,
      kJoinGroups = 3,
      kNoMemory = 4,
      kMergeNotes = 6,
      kTimings = 7,
      kAddTrack = 8,
    };
  };
  static Result researchImportantTimingForChordDetect(const CSmf& song, u16 mask, u64 qntLength,
                                                      u16 division, const std::vector<tTS>& ts,
                                                      CSmf& destination, std::vector<u64>& timings);
  // Appends chord groups of the track's note-ons: a group holds different notes
  // starting within a quarter of qntLength after its first. Codes: 2 status,
  // 3 data bytes, 4 time, 5 data bytes of a grouped note.
  static Result groupingChordNote(const CTrk& trk, u64 qntLength, u16 division,
                                  const std::vector<tTS>& ts, std::vector<ChordGroup>& groups);
  // Same note numbers in both; sorts both groups by note number as it goes.
  static bool isSameNotesInGroup(ChordGroup& a, ChordGroup& b);

  // --- Section-candidate label tests and part checks (core/project/infoCommonDecoratorLabel.cpp)
  // --- Bar i covers [barLines[i], barLines[i + 1]); label lists hold one label per bar. The label
  // of a bar is its alternative label (low 32 bits) when the caller asks for alternatives and that
  // is not 0, else its label. Every bar, candidate and track index is bounded by the lists it
  // reads: a bar beyond the labels or the bar lines has no label, a candidate index beyond the list
  // addresses nothing.
  // True when a bar of candidate c shares its label with a bar of an assigned
  // Main (kind 1).
  static bool isAssignedChExistLabel(int c, bool useAlternative,
                                     const std::vector<_tSecCandi>& candidates,
                                     const std::vector<u64>& barLines,
                                     const std::vector<tChExistLabel>& labels);
  // The same with the rhythm labels against every assigned candidate (kinds 0-2).
  static bool isAssignedRhythmLabel(int c, bool useAlternative,
                                    const std::vector<_tSecCandi>& candidates,
                                    const std::vector<u64>& barLines,
                                    const std::vector<CNoteAlncLabel>& labels);
  // True when candidate c (kind 9 or 10) overlaps no assigned candidate and none
  // of its bars repeats the label (alternatives on) of an already assigned bar.
  // The overlap test is the section search's: a candidate lying wholly inside
  // c's region is not caught.
  static bool canAssignedAsChExistLabel(int c, const std::vector<_tSecCandi>& candidates,
                                        const std::vector<u64>& barLines,
                                        const std::vector<tChExistLabel>& labels);
  // True when bar a holds more notes over the tracks than bar b (32-bit sums).
  static bool moreRhythmCompareBars(int a, int b, const std::vector<CTrkInfo>& tracks);
  // True when more than 70 % of the track's notes are chromatic.
  static bool isSeemCroma(const CTrkInfo& track);
  // found receives another track of the section with the part, or -1. Fails with
  // step 1 when the section has no track trk.
  static Result checkSamePartAssign(const CSecInfo& section, u8 trk, u8 part, int& found);
  // The same over channels 0-15 without the check; always 0.
  static Result checkSamePartAssignCfg(const CSecInfo& section, u8 trk, u8 part, int& found);
  // Category bits of a main chord-table item; 0 for items above 12.
  static u64 getCtabCategory(u8 item);
  // 1 stable, 2 active, 3 guitar; 0 for mode 0 and modes above 15.
  static u8 getConvCategory(u8 mode);
  // A read-only probe of a note event: it reports the first read that fails and
  // prints nothing, so release builds keep only the checks.
  static Result debugPrintNote(const CEvnt& event, u16 division, const std::vector<tTS>& ts,
                               const std::string& text);

  // --- Chord-tone relations (infoCommonDecoratorChordTone.cpp) ---
  // Chord-tone table entries: interval (semitones above the root) of a chord type.
  static constexpr u8 kChordTone = 1;
  static constexpr u8 kTension = 2;
  static constexpr u8 kNoChordTone = 3;
  // The table entry; kNoChordTone for a type above 58 or an interval above 11.
  static u8 getChordTbl(u8 type, u8 interval);
  // Bit 0: every chord tone of a is one of b; bit 1: the reverse. Nothing for a
  // type above 58. A chord without chord tones lies in every chord.
  static void checkSuperSub(tChord a, tChord b, u8& flags);
  // True when every chord tone lies in the scale (1 marks a scale tone, indexed
  // by semitones above the key). A key above 11 is taken modulo 12.
  static bool isSubOfScale(const std::array<u8, 12>& scale, u8 key, const tChord& chord);
  // True when a chord in [tick - range, tick + range) has another root code than
  // the chord before it (C for the first). Chords are in tick order.
  static bool isChdRootChang(const std::vector<tChord>& chords, u64 tick, u64 range);

  // --- Chase state update (core/mixer/infoCommonDecoratorChase.cpp) ---
  // Records one event in a set-up state; events that change nothing there give 0.
  // Malformed lengths of known meta and system-exclusive events are ignored. Codes:
  // 1 status, 2 system exclusive (nested), 3 meta type or sequencer-specific data,
  // 4 time signature, 5 key signature (also sharps/flats outside -7..7), 6 tempo,
  // 7 channel or data bytes (a channel above 15 or a data byte above 127 included).
  static Result updateChaseEvnt(const CEvnt& event, CSetupData& state);
  // Playback form: the extended state and its system-exclusive branch.
  static Result updateChaseEvntForPlay(const CEvnt& event, CSetupDataAllShort& state);
  // The song player's form: records channel aftertouch as well; the song mixer and
  // the flag do not change what is recorded.
  static Result updateChaseEvntForPlay(const CEvnt& event, const mixerEditorForSmf& mixer,
                                       bool flag, CSetupDataAllShort& state);
  // System on resets, TQ parameter changes and Cantilo parameters. Codes: 1 size,
  // 2 data, 3 data of another size than reported.
  static Result updateChaseEvntSysEx(const CEvnt& event, CSetupData& state);
  // Adds the master volumes and the General MIDI Off and GM2 On resets.
  static Result updateChaseEvntSysEx(const CEvnt& event, CSetupDataAllShort& state);

  // --- Event insertion (infoCommonDecoratorInsert.cpp) ---
  // Each builds one event at tick and inserts it by time into trk, which owns it
  // from then on; on failure the event is deleted and trk is as it was. Channels
  // are 0-15 and data bytes 0-127: anything else is refused, never written.
  // Their failure steps, one set per inserter; an inserter built on another
  // carries its code nested.
  // kStatus: not a channel status 80H-E0H with a zero low nibble; kInsert also
  // takes a null track.
  struct ShortMessageStep {
    enum : unsigned { kStatus = 2, kChannel = 3, kDataBytes = 4, kTime = 5, kInsert = 6 };
  };
  // The one step of an inserter built on a single other one.
  struct WrapStep {
    enum : unsigned { kShortMessage = 1, kMetaEvent = 1, kSysEx = 1 };
  };
  // Which control of an RPN or NRPN failed; the controls before it stay.
  struct ParameterStep {
    enum : unsigned { kSelectMsb = 1, kSelectLsb = 2, kDataEntry = 3 };
  };
  // The control nests insertShortMessage's code under WrapStep::kShortMessage.
  struct SectionCodeStep {
    enum : unsigned { kSectionControl = 1, kUnknownSection = 2 };
  };
  struct MoveEotStep {
    enum : unsigned { kNoTrack = 1, kStatus = 2, kMetaType = 3, kTime = 4 };
  };
  struct PvChordStep {
    enum : unsigned {
      kNoTracks = 1,
      kNoFirstTrack = 2,
      kStatus = 5,
      kMetaType = 6,
      kData = 7,
      kTime = 8,
      kInsert = 9,
    };
  };
  // kChase: recording the event in the set-up state.
  struct MetaEventStep {
    enum : unsigned {
      kNoTrack = 1,
      kStatus = 3,
      kMetaType = 4,
      kData = 5,
      kTime = 6,
      kInsert = 7,
      kChase = 8,
    };
  };
  struct TimeSignatureStep {
    enum : unsigned { kMetaEvent = 1, kNoDenominator = 2 };
  };
  // A key above 11 in major or in minor, a mode neither 0 nor 1.
  struct KeySignatureStep {
    enum : unsigned { kMajorKey = 1, kMinorKey = 2, kMode = 3, kMetaEvent = 4 };
  };
  // kInsert also takes a null track.
  struct SysExStep {
    enum : unsigned { kStatus = 2, kData = 3, kTime = 4, kInsert = 5, kChase = 6 };
  };
  struct RenumberStep {
    enum : unsigned { kNoEvent = 1, kReadStatus = 2, kReadSize = 3, kReadData = 4, kWriteBack = 5 };
  };

  static Result insertShortMessage(u8 status, u8 ch, u8 data1, u8 data2, u64 tick, CTrk* trk);
  static Result insertCtrl(u8 controller, u8 value, u8 ch, u64 tick, CTrk* trk);
  static Result insertNoteOn(u8 note, u8 velocity, u8 ch, u64 tick, CTrk* trk);
  // A real note-off status, never a note-on with velocity 0.
  static Result insertNoteOff(u8 note, u8 velocity, u8 ch, u64 tick, CTrk* trk);
  static Result insertPro(u8 program, u8 ch, u64 tick, CTrk* trk);
  // value is the 14-bit bend; bits above 13 are dropped.
  static Result insertPb(u16 value, u8 ch, u64 tick, CTrk* trk);
  // Select MSB, select LSB and data entry at one tick.
  static Result insertRPN(u8 msb, u8 lsb, u8 data, u8 ch, u64 tick, CTrk* trk);
  static Result insertNRPN(u8 msb, u8 lsb, u8 data, u8 ch, u64 tick, CTrk* trk);

  // Control change 3 on channel 0 with the section code of an exact section name.
  static Result insertSectionCc3(u64 tick, CTrk* trk, std::string_view sectionName);
  // The track's last end-of-track event gets tick and goes last, whatever the ticks
  // of the others. No end-of-track event: 0, nothing changed.
  static Result moveEOT(u64 tick, CTrk* trk);
  // One song-format chord event per chord, at its own time, into the first track;
  // bass byte 7FH for a bass type 7FH on the root itself. No set-up state is
  // updated. The chords written before a failure stay.
  static Result makePvChord(const std::vector<tChord>& chords, CSmf& song);

  // --- Events recorded in a set-up state (core/mixer/infoCommonDecoratorInsertState.cpp) ---
  // Built as above, then recorded in state; a failure of that record leaves the
  // event in the track.
  static Result insertMetaEvent(u8 metaType, const u8* data, u64 length, u64 tick, CTrk* trk,
                                CSetupData& state);
  // A denominator of 0 has no exponent and is refused; others write the integer
  // part of its base-2 logarithm.
  static Result insertTimeSignature(const tTS& ts, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertKeySignature(const tKS& ks, u64 tick, CTrk* trk, CSetupData& state);
  // The low 24 bits of the tempo; scale does not change the value written.
  static Result insertTempo(const tTempo& tempo, u64 tick, double scale, CTrk* trk,
                            CSetupData& state);
  // Song-format chord: 43 7B 01 root type bassRoot bassType.
  static Result insertChord(const tChord& chord, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertCopyRight(const std::string& text, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertSeqName(const std::string& text, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertMarker(const std::string& text, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertEOT(u64 tick, CTrk* trk, CSetupData& state);

  // data is the message after F0H, closing F7H included. Every byte but a closing
  // F7H must be a data byte.
  static Result insertSysEx(const u8* data, u64 length, u64 tick, CTrk* trk, CSetupData& state);
  static Result insertGMon(u64 tick, CTrk* trk, CSetupData& state);
  static Result insertTQon(u64 tick, CTrk* trk, CSetupData& state);
  static Result insertTqParamChange1(u8 high, u8 mid, u8 low, u8 data, u64 tick, CTrk* trk,
                                     CSetupData& state);
  static Result insertTqParamChange2(u8 high, u8 mid, u8 low, u8 data1, u8 data2, u64 tick,
                                     CTrk* trk, CSetupData& state);

  // Renumber the part of a TQ multi-part parameter (dry level, EQ) or the block of
  // an insertion-effect parameter for the converted channel layout. converted tells
  // that the event was recognised.
  static Result convPartForMultiPartPrm(const chConv& conv, CEvnt* event, bool& converted);
  static Result convPartForInsEffect(const chConv& conv, CEvnt* event, bool& converted);

  // --- Set-up output (core/mixer/infoCommonDecoratorSetup.cpp) ---
  // Writers of a tone-generator set-up into trk. Each message (or RPN/NRPN triple)
  // goes at tick, which then grows by step. Source holds the values to set up,
  // reference what the receiver holds already; output records what is written
  // (always the source value, also where a mixer replaced the value written). A
  // value of 255 (pitch bend 0xFFFF) is not set and never written. The first failed
  // write stops the writer: its code is wrapped as step 1, then as its group's step;
  // what was written before stays. Section 20 is the initial set-up; part 16 or
  // more is none. Writers named ForInitial take the mixer's song set-up state.
  static Result insertTqParamChangeRev(const CSetupData& source, u64 step, CTrk* trk,
                                       CSetupData& output, u64& tick);
  static Result insertTqParamChangeCho(const CSetupData& source, u64 step, CTrk* trk,
                                       CSetupData& output, u64& tick);
  static Result insertTqParamChangeDspForInitial(u64 step, const mixerMngr& mixer, CTrk* trk,
                                                 CSetupData& output, u64& tick);
  static Result insertTqParamChangeDspForSection(const CSetupData& reference,
                                                 const CSetupData& source, u64 step, CTrk* trk,
                                                 CSetupData& output, u64& tick);
  static Result insertTqParamChangeInsForInitial(u64 step, const mixerMngr& mixer, CTrk* trk,
                                                 CSetupData& output, u64& tick);
  static Result insertTqParamChangeInsForSection(const CSetupData& reference,
                                                 const CSetupData& source, u64 step, CTrk* trk,
                                                 CSetupData& output, u64& tick);
  static Result insertTqParamChangeMultiForInitial(u64 step, const mixerMngr& mixer, CTrk* trk,
                                                   CSetupData& output, u64& tick);
  // Carries the unconverted part: the extracted track is renumbered later.
  static Result insertTqParamChangeMultiForSection(const CSetupData& reference,
                                                   const CSetupData& source, u64 step,
                                                   const chConv& conv, CTrk* trk,
                                                   CSetupData& output, u64& tick);
  static Result insertTqParamChangeDrumInst(const CSetupData& source, u64 step, CTrk* trk,
                                            CSetupData& output, u64& tick);
  // Bank MSB, bank LSB and program of one channel, when they differ from the
  // reference or the style mixer replaces them; nothing when it mutes the part.
  static Result insertInitialSetupShortMessagePgOnly(bool useMixer, u8 section,
                                                     const CSetupData& reference,
                                                     const CSetupData& source, u8 ch, u64 step,
                                                     u8 part, const mixerMngr& mixer, CTrk* trk,
                                                     CSetupData& output, u64& tick);
  // Controllers, RPNs, NRPNs and pitch bend of one channel that differ from the
  // reference or from what the previous section left (20: none yet).
  static Result insertInitialSetupShortMessage(bool useMixer, u8 section,
                                               const CSetupData& reference,
                                               const CSetupData& source, u8 ch, u64 step, u8 part,
                                               u8 previousSection, const mixerMngr& mixer,
                                               CTrk* trk, CSetupData& output, u64& tick);
};
