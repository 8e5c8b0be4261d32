// Edits of the section songs between extraction and joining: what an export
// leaves out, and what a small-fill preview borrows from the Mains.

#include <array>
#include <cstdint>
#include <memory>

#include "core/convert/seqExtracterUtil.h"
#include "core/mixer/CSetupData.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntEditAccessor.h"
#include "core/model/CEvntListEditDecorator.h"
#include "core/model/cc03Section.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

constexpr int kFillToMain = 4;  // Fill In AA-DD (4-7) belong to Main A-D (0-3)

// The song position of a section number; past every song for none.
size_t positionOf(int number) {
  // SIZE_MAX is never below songs.size(), so a caller's single comparison catches a bad number and
  // a missing song alike. Negative numbers can arrive here: section 2 less kFillToMain gives -2.
  if (number < 0 || number > 19) return SIZE_MAX;
  return convSectionToDefaultOrder(static_cast<u8>(number));
}

// A copy of the event; a marker reading mainName is renamed to fillName.
std::unique_ptr<CEvnt> copyRenamed(const CEvnt& event, const std::string& mainName,
                                   const std::string& fillName) {
  auto copy = std::make_unique<CEvnt>(event);
  if (CEvntAccessor(event).compareMarker(mainName)) {
    CEvntEditAccessor(*copy).setLongMessageEvent(
        CEvntAccessor(event).getTime(), midi::kMeta, midi::kMetaMarker,
        reinterpret_cast<const u8*>(fillName.data()), fillName.size());
  }
  return copy;
}

// Copies the Main track's non-channel events before length into the fill's
// track: the Main's marker renamed to fillName, or left out without one.
void appendNonChannel(const CTrk& from, u64 length, const std::string& mainName,
                      const std::string* fillName, CTrk& to) {
  for (const CEvnt* event : from.getEvntList()) {
    const CEvntAccessor access(*event);
    // The break relies on the list being in time order. The end is exclusive: with a length of
    // 1920 an event at 1919 is copied and one at 1920 is not.
    if (access.getTime() >= length) break;
    if (!access.isNonChannelMessage()) continue;
    // A null fillName means the fill's track has kept its own events, so the Main's marker is
    // dropped instead of renamed.
    if (fillName != nullptr) {
      to.insertOwned(copyRenamed(*event, mainName, *fillName));
    } else if (!access.compareMarker(mainName)) {
      to.insertOwned(std::make_unique<CEvnt>(*event));
    }
  }
}

// The fill's track ends where the fill does.
Result endAt(u64 length, CTrk* to) {
  // A throwaway set-up state serves this one call; nothing recorded in it outlives the function.
  CSetupData written(true);
  return infoCommonDecorator::insertEOT(length, to, written);
}

// The fill and its Main of a Fill In AA-DD, as songs and records; a step code
// for the first thing missing.
struct FillAndMain {
  // All four point into the style and the song vector and own nothing, so they hold only while
  // neither is resized.
  const CSecInfo* fill = nullptr;
  const CSecInfo* main = nullptr;
  CSmf* fillSong = nullptr;
  CSmf* mainSong = nullptr;
};

Result findFillAndMain(const CFabricateSec& style, const CSecInfo* fill, std::vector<CSmf>& songs,
                       FillAndMain& out) {
  // A null fill becomes 20, one past the last section number, so positionOf finds no place for it
  // and the lookup ends with kNoFillSong.
  const int number = fill != nullptr ? fill->getSecNo() : 20;
  const size_t fillPos = positionOf(number);
  const size_t mainPos = positionOf(number - kFillToMain);
  // The checks run in the order of their step codes. Fill 5 looks for Main 1; a section numbered 0
  // to 3 has a negative Main number and ends with kNoMainSong.
  if (fillPos >= songs.size()) return failStep(seqExtracterUtil::kNoFillSong);
  if (mainPos >= songs.size()) return failStep(seqExtracterUtil::kNoMainSong);
  out.fill = fill;
  out.main = style.getSectionByNo(number - kFillToMain);
  if (out.main == nullptr) return failStep(seqExtracterUtil::kNoMainSection);
  out.fillSong = &songs[fillPos];
  out.mainSong = &songs[mainPos];
  return kOk;
}

}  // namespace

Result seqExtracterUtil::replaceAcmpForExport(bool smallFill, const CFabricateSec& style,
                                              std::vector<CSmf>& songs) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    // Without smallFill a fill is treated like any other section. A non-zero Result is a failure,
    // and sections edited before it are not restored.
    if (smallFill && style.isFill(i)) {
      if (const Result r = replaceAcmpForSmallQlfForExportForFill(style, i, songs)) {
        return failStep(kSmallFillReplace, r);
      }
    } else if (const Result r = removeUnusedSeqForExport(style, i, songs)) {
      return failStep(kUnusedRemoval, r);
    }
  }
  return kOk;
}

Result seqExtracterUtil::removeUnusedSeqForExport(const CFabricateSec& style, int sectionIndex,
                                                  std::vector<CSmf>& songs) const {
  enum Step : unsigned {
    kNoSong = 1,
    kNoSection = 2,
    kNullTrack = 3,
    kKeepMarkerOnly = 4,
    kRemoveChannelMessages = 5,
  };
  const CSecInfo* section = style.getSection(sectionIndex);
  const size_t position = positionOf(section != nullptr ? section->getSecNo() : 20);
  if (section != nullptr && position >= songs.size()) return failStep(kNoSong);
  if (section == nullptr) return failStep(kNoSection);
  CSmf& song = songs[position];
  for (size_t i = 0; i < section->trkInfo.size(); ++i) {
    CTrk* trk = song.getTrk(i);
    // Each record needs a track of the same index; a gap stops here, while the small-fill
    // replacement passes over it.
    if (trk == nullptr) return failStep(kNullTrack);
    const CTrkInfo& record = section->trkInfo[i];
    if (record.isAssignedRhythmPart() || record.isAssignedAcmpPart()) continue;
    CEvntListEditDecorator events(trk->getEvntList());
    // Track 0 carries the song's set-up and markers, so it only loses its notes.
    if (i == 0) {
      if (const Result r = events.removeChMessage()) return failStep(kRemoveChannelMessages, r);
    } else if (const Result r = events.keepOnlySectionMarker(section->name)) {
      return failStep(kKeepMarkerOnly, r);
    }
  }
  return kOk;
}

Result seqExtracterUtil::replaceAcmpForSmallQlfForExportForFill(const CFabricateSec& style,
                                                                int fillIndex,
                                                                std::vector<CSmf>& songs) const {
  enum Step : unsigned { kEmptyFill = 3, kKeepMarkerOnly = 4, kRemoveLongMessages = 5 };
  FillAndMain found;
  if (const Result r = findFillAndMain(style, style.getSection(fillIndex), songs, found)) return r;
  if (found.fill->timeE <= found.fill->timeS) return failStep(kEmptyFill);
  for (size_t i = 0; i < found.fill->trkInfo.size(); ++i) {
    CTrk* trk = found.fillSong->getTrk(i);
    if (trk == nullptr) continue;
    CEvntListEditDecorator events(trk->getEvntList());
    // Only rhythm tracks keep their playing; a fill track assigned to accompaniment is cut down to
    // the section marker like an unassigned one.
    if (found.fill->trkInfo[i].isAssignedRhythmPart()) {
      if (const Result r = events.removeLongMessage(found.fill->name)) {
        return failStep(kRemoveLongMessages, r);
      }
    } else if (const Result r = events.keepOnlySectionMarker(found.fill->name)) {
      return failStep(kKeepMarkerOnly, r);
    }
  }
  return kOk;
}

Result seqExtracterUtil::replaceAcmpForTraFillForAudition(const CFabricateSec& style,
                                                          std::vector<CSmf>& songs) const {
  enum Step : unsigned {
    kEmptyFill = 4,
    kMainMessagesOverRhythm = 5,
    kMainTrack = 6,
    kMainMessagesOnly = 7,
  };
  for (int index = 0; index < style.getSectionSize(); ++index) {
    if (!style.isFill(index)) continue;
    FillAndMain found;
    // Lookup failures pass through with their codes 1 to 3, and this method's own codes continue
    // from 4, so a caller can tell them apart.
    if (const Result r = findFillAndMain(style, style.getSection(index), songs, found)) return r;
    const CSecInfo& fill = *found.fill;
    // An end at or before the start would give no usable unsigned length. With start 7680 and end
    // 9600 the length is 1920 ticks.
    if (fill.timeE <= fill.timeS) return failStep(kEmptyFill);
    const u64 length = fill.timeE - fill.timeS;
    for (size_t i = 0; i < fill.trkInfo.size(); ++i) {
      const u8 trk = static_cast<u8>(i);
      const bool rhythm = fill.trkInfo[i].isAssignedRhythmPart();
      // The Main may have fewer track records than the fill; a track past its last record counts
      // as having no accompaniment.
      const bool mainAcmp =
          i < found.main->trkInfo.size() && found.main->trkInfo[i].isAssignedAcmpPart();
      // The fill's own rhythm wins over the Main. Otherwise a Main accompaniment track is copied
      // with its notes, and a track without one takes just the Main's non-channel events. A rhythm
      // track above 0 matches no branch and stays as it is.
      if (!rhythm && mainAcmp) {
        if (const Result r = replaceTrkSeq(*found.mainSong, trk, length, found.main->name,
                                           fill.name, *found.fillSong)) {
          return failStep(kMainTrack, r);
        }
      } else if (!rhythm) {
        if (const Result r = replaceLongMessageRemoveChMessage(
                *found.mainSong, trk, length, found.main->name, fill.name, *found.fillSong)) {
          return failStep(kMainMessagesOnly, r);
        }
      } else if (i == 0) {
        if (const Result r = replaceLongMessageLeaveChMessage(
                *found.mainSong, trk, length, found.main->name, fill.name, *found.fillSong)) {
          return failStep(kMainMessagesOverRhythm, r);
        }
      }
    }
  }
  return kOk;
}

Result seqExtracterUtil::replaceTrkSeq(const CSmf& mainSong, u8 trk, u64 length,
                                       const std::string& mainName, const std::string& fillName,
                                       CSmf& fillSong) const {
  enum Step : unsigned { kNoTrack = 1, kCloseNote = 1, kEndOfTrack = 2 };
  const CTrk* from = mainSong.getTrk(trk);
  CTrk* to = fillSong.getTrk(trk);
  // Both tracks are checked before anything is deleted, so a missing one leaves the fill's track
  // as it was.
  if (from == nullptr || to == nullptr) return failStep(kNoTrack);
  CEvntListEditDecorator(to->getEvntList()).deleteAllInEvntList();

  // Counts open strokes per note number, because a note can be struck again before its first off.
  // Channels are not told apart, so the track is taken as holding one.
  std::array<int, 128> sounding{};
  for (const CEvnt* event : from->getEvntList()) {
    const CEvntAccessor access(*event);
    if (access.getTime() >= length) break;
    u8 note = 0, p1 = 0, p2 = 0, p3 = 0;
    event->getPost(note, p1, p2, p3);
    // This runs for every event, also those that are no notes, so the mask keeps the index inside
    // the 128 counters.
    note &= 0x7F;
    if (access.isNoteOn()) {
      ++sounding[note];
    } else if (access.isNoteOff()) {
      // An off without its on would end a note the fill never started.
      if (sounding[note] == 0) continue;
      --sounding[note];
    }
    to->insertOwned(copyRenamed(*event, mainName, fillName));
  }
  for (u8 note = 0; note < 128; ++note) {
    // Each open stroke gets its own off: note 60 struck at 0 and 240 with one off at 480 leaves a
    // count of 1, so one off is written at length, ahead of the end of track.
    for (; sounding[note] > 0; --sounding[note]) {
      const Result r = infoCommonDecorator::insertNoteOff(note, 0, trk & 0x0F, length, to);
      if (r) return failStep(kCloseNote, r);
    }
  }
  const Result r = endAt(length, to);
  return r ? failStep(kEndOfTrack, r) : kOk;
}

Result seqExtracterUtil::replaceLongMessageRemoveChMessage(const CSmf& mainSong, u8 trk, u64 length,
                                                           const std::string& mainName,
                                                           const std::string& fillName,
                                                           CSmf& fillSong) const {
  enum Step : unsigned { kEndOfTrack = 2 };
  const CTrk* from = mainSong.getTrk(trk);
  CTrk* to = fillSong.getTrk(trk);
  // A missing track on either side is no failure here and leaves the fill's track alone;
  // replaceTrkSeq reports the same case as an error.
  if (from == nullptr || to == nullptr) return kOk;
  CEvntListEditDecorator(to->getEvntList()).deleteAllInEvntList();
  appendNonChannel(*from, length, mainName, &fillName, *to);
  const Result r = endAt(length, to);
  return r ? failStep(kEndOfTrack, r) : kOk;
}

Result seqExtracterUtil::replaceLongMessageLeaveChMessage(const CSmf& mainSong, u8 trk, u64 length,
                                                          const std::string& mainName,
                                                          const std::string& fillName,
                                                          CSmf& fillSong) const {
  enum Step : unsigned { kRemoveLongMessages = 1, kEndOfTrack = 2 };
  const CTrk* from = mainSong.getTrk(trk);
  CTrk* to = fillSong.getTrk(trk);
  if (from == nullptr || to == nullptr) return kOk;
  // The fill's own long messages must go before the Main's are added; the other way round the
  // removal would meet the new copies too.
  if (const Result r = CEvntListEditDecorator(to->getEvntList()).removeLongMessage(fillName)) {
    return failStep(kRemoveLongMessages, r);
  }
  appendNonChannel(*from, length, mainName, nullptr, *to);
  const Result r = endAt(length, to);
  return r ? failStep(kEndOfTrack, r) : kOk;
}

Result seqExtracterUtil::makeNonChannelEventList(const CTrk::EvntList& from,
                                                 CTrk::EvntList& to) const {
  // The two lists must be different ones, since clearing comes first and would empty the source.
  // The copies made below belong to the destination list.
  CTrk::clearEvnt(to);
  for (const CEvnt* event : from) {
    if (CEvntAccessor(*event).isNonChannelMessage()) to.push_back(new CEvnt(*event));
  }
  return kOk;
}

bool seqExtracterUtil::judgeExtractWhichEvntList(const CTrk::EvntList& a, const CTrk::EvntList& b,
                                                 CTrk::EvntList::const_iterator positionA,
                                                 CTrk::EvntList::const_iterator positionB) const {
  // The end of a is tested first, so false is also the answer when both lists are used up; the
  // caller has to check b before taking from it.
  if (positionA == a.end()) return false;
  if (positionB == b.end()) return true;
  // On equal times a goes first: its events at tick 480 all come before those of b at 480.
  return CEvntAccessor(**positionA).getTime() <= CEvntAccessor(**positionB).getTime();
}
