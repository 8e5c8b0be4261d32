#pragma once

// Stateless helpers of song reading and section extraction: per-track
// re-quantising, zero-length notes, chord and key of an area, appending
// songs, moving a cymbal off a section end and the song-length limit.

#include <string>
#include <vector>

#include "core/convert/quantize.h"
#include "core/mixer/chConv.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CSecInfo.h"
#include "core/project/CTrkInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tMasterInfo.h"

class seqExtracterUtil {
 public:
  virtual ~seqExtracterUtil() = default;

  // destination = each channel track of source snapped by its own parameters,
  // without zero-length notes.
  Result reformEachTrk(const CInfoSmf& info, const quantize::TrkPrms& prms, const CSmf& source,
                       CSmf& destination) const;
  Result removeZeroLengthNote(CSmf& song) const;

  // Channel masks: bit i for track (channel) i.
  Result getChFilterForChordDetectAtri(u8 atri, const std::vector<CTrkInfo>& records,
                                       u16& mask) const;
  // Every channel but the drum and sound-effect tracks.
  Result getChFilterForChordDetect(const std::vector<CTrkInfo>& records, u16& mask) const;

  // The section's chords, detected on the section song.
  Result detectChordInArea(const std::vector<CTrkInfo>& records, u16 division,
                           const std::vector<tTS>& ts, bool consolidate, CSecInfo& section,
                           const CSmf& sectionSong, const tQntData& setting) const;
  // The song's chords of the section region, times from the section start; the
  // chord in force at the start comes first when no chord starts there.
  Result copyChordInArea(const std::vector<tChord>& chords, CSecInfo& section) const;
  // Song key, estimated key and the key in force of the section.
  Result updateKeySigInfo(const CSmf& sectionSong, const tMasterInfo& master,
                          CSecInfo& section) const;

  // Appends source after the last event of destination, track by track. With
  // convert, TQ multi-part and insertion-effect messages are renumbered for the
  // channel conversion and other system-exclusive messages dropped.
  Result appendSmf(const CSmf& source, const chConv& conv, bool convert, CSmf& destination) const;

  // Moves a bar-line cymbal note `distance` ticks earlier unless its previous
  // stroke (lastOn, lastOff; -1 none) would collide; strict also refuses while
  // that stroke still sounds.
  Result moveCrash(u8 note, u64 distance, s64 lastOn, s64 lastOff, bool strict,
                   CalventoConfig& config, bool& moved, CEvnt& event, u64& tick) const;

  // The last note-on and note-off must exist, and they and every other event of
  // song lie below the configured limit.
  enum LengthLimitStep : unsigned { kBeyondLengthLimit = 1, kNoNoteOff = 2, kNoNoteOn = 3 };
  Result checkSumDeltaTimeLimit(const CalventoConfig& config, const tMasterInfo& master,
                                const CSmf& song) const;

  // --- Section-song replacements before the songs are joined
  // (seqExtracterUtilReplace.cpp). songs holds one song per default-order
  // position; a section is addressed by its index in the style. ---
  // Stops at the first failure; later sections stay as extracted.
  enum ExportReplaceStep : unsigned { kSmallFillReplace = 1, kUnusedRemoval = 2 };
  // The fill replacements fail first on the fill's song, its Main's song or its
  // Main missing.
  enum FillLookupStep : unsigned { kNoFillSong = 1, kNoMainSong = 2, kNoMainSection = 3 };
  Result replaceAcmpForExport(bool smallFill, const CFabricateSec& style,
                              std::vector<CSmf>& songs) const;
  Result removeUnusedSeqForExport(const CFabricateSec& style, int sectionIndex,
                                  std::vector<CSmf>& songs) const;
  Result replaceAcmpForSmallQlfForExportForFill(const CFabricateSec& style, int fillIndex,
                                                std::vector<CSmf>& songs) const;
  // For the four-variation preview engine, which has no small fill set.
  Result replaceAcmpForTraFillForAudition(const CFabricateSec& style,
                                          std::vector<CSmf>& songs) const;
  // The fill's track becomes the Main's track cut at length, notes still
  // sounding there closed.
  Result replaceTrkSeq(const CSmf& mainSong, u8 trk, u64 length, const std::string& mainName,
                       const std::string& fillName, CSmf& fillSong) const;
  // The fill's track becomes the Main's non-channel events before length.
  Result replaceLongMessageRemoveChMessage(const CSmf& mainSong, u8 trk, u64 length,
                                           const std::string& mainName, const std::string& fillName,
                                           CSmf& fillSong) const;
  // The fill's track keeps its channel messages and takes the Main's other
  // non-channel events before length.
  Result replaceLongMessageLeaveChMessage(const CSmf& mainSong, u8 trk, u64 length,
                                          const std::string& mainName, const std::string& fillName,
                                          CSmf& fillSong) const;
  // to becomes copies of the non-channel events of from; its own events are destroyed.
  Result makeNonChannelEventList(const CTrk::EvntList& from, CTrk::EvntList& to) const;
  // The merge step of two time-ordered lists: true when the next event comes from a.
  bool judgeExtractWhichEvntList(const CTrk::EvntList& a, const CTrk::EvntList& b,
                                 CTrk::EvntList::const_iterator positionA,
                                 CTrk::EvntList::const_iterator positionB) const;
};
