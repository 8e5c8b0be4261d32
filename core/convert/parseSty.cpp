/*
 * Loads one byte buffer twice, as a style and as a song, and turns section markers into sections
 * whose tracks point back at the style's own chord-table records. Once read has filled the master
 * info, makeStylePart can build the sections, and importSEQ can move them onto the markers of
 * another sequence. For an audition, makeCasmWithSty builds new segments from the sections and
 * calls makeCtabDataWithSty for tracks that keep their source record. Sections and segments are
 * matched by name, so a renamed section no longer finds its source record.
 */
#include "core/convert/parseSty.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/chord/CSmfAccessor.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/model/tChord.h"
#include "core/project/ctabCodes.h"

namespace {

// Steps of read.
enum ReadStep : unsigned {
  // These numbers are passed to failStep and must agree with the list at the declaration of read.
  kLoadStyle = 1,
  kLoadSong = 2,
  kDivision = 3,
  kRetrackSong = 4,
  kRetrackStyle = 5,
  kZeroLengthSong = 6,
  kZeroLengthStyle = 7,
  kCheckTracks = 8,
};

// Steps of makeCasmWithSty and makeCtabDataWithSty.
struct StyCasmStep {
  enum : unsigned { kNames = 2, kCopyRecord = 6, kAddRecord = 7 };
};
struct StyCopyStep {
  enum : unsigned { kNameList = 1, kNoRecord = 2, kNoSegment = 3 };
};

// Caps both the tracks pushed to a section and the records made for a segment.
constexpr int kStyleTracks = 16;

// The source chord a conversion kind plays from; nothing for kinds that keep the default.
std::optional<u8> sourceChordOfConv(u8 conv) {
  // Values 0, 4, 12 and those above 15 are unlisted, so the record keeps the chord it got from
  // setDefault. For chord-table kinds 1 and 4 the caller overwrites whatever is chosen here.
  switch (conv) {
    case 1:
    case 5:
    case 8:
    case 10:
    case 11:
    case 13:
    case 14:
      return kChordTypeMaj7;
    case 2:
    case 6:
      return kChordTypeMin;
    case 3:
    case 7:
      return kChordTypeMaj;
    case 9:
    case 15:
      return kChordTypeMin11;
    default:
      return std::nullopt;
  }
}

// The key in force of a section, by its key-signature mode.
u8 sectionKey(const CSecInfo& section) {
  // Any mode other than the two tested falls back to keySigSmf.
  if (section.keySigMode == CSecInfo::kKeySigEst) return section.keySigEst;
  if (section.keySigMode == CSecInfo::kKeySigMan) return section.keySigMan;
  return section.keySigSmf;
}

// The index of the first segment named `name`; -1 when none, or a failure code.
Result findSegment(const std::vector<CSection*>& segments, const std::string& name, int& index) {
  // Set first, because a search without a match still returns kOk and callers tell it by the -1.
  // Null entries are skipped, and the earliest segment wins when a name occurs twice. A failing
  // getNameList ends the search even if a later segment would match.
  index = -1;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i] == nullptr) continue;
    std::vector<std::string> names;
    if (const Result r = segments[i]->getNameList(names)) return r;
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      index = static_cast<int>(i);
      return kOk;
    }
  }
  return kOk;
}

}  // namespace

// The configuration is held by reference for the track check in read, so it must outlive this
// object.
parseSty::parseSty(CalventoConfig& config, styleEnvPrm& styleEnv)
    : parseSMF(config, styleEnv), config_(config) {}

Result parseSty::read(std::vector<char>& bytes, CSmfStyle& style, CSmf& song, CSmf& /*unused*/,
                      CInfoSmf& info, mixerMngr& mixer) {
  mixer.initialSetup.resetForNewSmf();
  const auto* data = reinterpret_cast<const u8*>(bytes.data());
  style.initialize();
  Result r = style.load(data, bytes.size());
  if (failed(r)) return failStep(kLoadStyle, r);
  song.initialize();
  r = song.load(data, bytes.size());
  if (failed(r)) return failStep(kLoadSong, r);
  // The analysers divide by the division and size tables from it, as for a song.
  r = CSmfAccessor(&style).remakeDivision();
  if (!failed(r)) r = CSmfAccessor(&song).remakeDivision();
  if (failed(r)) return failStep(kDivision, r);

  info.master.clear();
  // Set after the clear, and after remakeDivision, so that the stored value is the remade one.
  info.master.division = static_cast<u16>(style.getHead().division);
  r = retrackAndCollectMasterAndIniSetup(false, song, info.master, mixer.initialSetup);
  if (failed(r)) return failStep(kRetrackSong, r);
  r = retrackAndCollectMasterAndIniSetup(true, style, info.master, mixer.initialSetup);
  if (failed(r)) return failStep(kRetrackStyle, r);
  // Zero-length notes are removed from both before checkTrkInfo judges the style's tracks.
  r = seqExtracterUtil().removeZeroLengthNote(song);
  if (failed(r)) return failStep(kZeroLengthSong, r);
  r = seqExtracterUtil().removeZeroLengthNote(style);
  if (failed(r)) return failStep(kZeroLengthStyle, r);
  r = checkerTrkInfo(config_).checkTrkInfo(style, 1, CSetupData(true), info.master, 0,
                                           checkerTrkInfo::kDecideAtri, info.trkInfo);
  if (failed(r)) return failStep(kCheckTracks, r);
  mixer.makeSectionSetup();
  return kOk;
}

Result parseSty::makeStylePart(const CSmfStyle& style, const tMasterInfo& master,
                               CFabricateSec& fabricated) const {
  enum Step : unsigned { kSegmentSearch = 1, kSegmentPart = 2 };
  fabricated.clear();
  CSecInfo open;
  bool first = true;
  // A section's end is known only at the next marker, so each marker closes the section before it.
  // Markers at 0 and 1920 with the last bar line at 5760 give sections 0 to 1920 and 1920 to 5760.
  for (const SectionMarker& marker : master.sectionMarker.list()) {
    open.timeE = marker.tick;
    if (!first) fabricated.pushSection(open);
    first = false;
    open.name = marker.text;
    open.timeS = marker.tick;
  }
  // The last marker has no successor and ends at the last bar line; without bar lines it yields no
  // section.
  if (!master.barLine.empty()) {
    open.timeE = master.barLine.back();
    fabricated.pushSection(open);
  }

  const std::vector<CSection*>& segments = style.getSectionList();
  if (segments.empty()) return kOk;
  for (int s = 0; s < fabricated.getSectionSize(); ++s) {
    int found = -1;
    if (const Result r = findSegment(segments, fabricated.getName(s), found)) {
      return failStep(kSegmentSearch, r);
    }
    // A section the style has no segment for stays without tracks; that is not a failure.
    if (found < 0) continue;
    for (int t = 0; t < kStyleTracks; ++t) {
      CTrkInfo record;
      if (const CCtabData* ctab = segments[found]->getCtabData(static_cast<u8>(t))) {
        u8 part = kPartNone;
        if (const Result r = ctab->getPart(part)) return failStep(kSegmentPart, r);
        // For a part beyond kPartPhrase2 the record keeps its defaults and is not marked as
        // style-originated.
        if (part <= kPartPhrase2) {
          record.asgn.part = part;
          record.asgn.prmMain.ctab = kCtabStyOriginated;
        }
      }
      // Pushed even when the track has no table, so that the position in the section equals the
      // track number. makeCasmWithSty later looks up the source record by that position.
      fabricated.pushTrk(s, record);
    }
  }
  return kOk;
}

Result parseSty::importSEQ(const tMasterInfo& master, CFabricateSec& fabricated) {
  // Cleared so that a message from an earlier run does not outlast a successful one.
  styErr_.clear();
  std::vector<bool> matched(fabricated.sections.size(), false);
  const std::vector<SectionMarker>& markers = master.sectionMarker.list();
  for (size_t i = 0; i < markers.size(); ++i) {
    int j = -1;
    fabricated.searchSection(markers[i].text, j);
    if (j < 0) {
      styErr_ = "no match section was found!";
      return failStep(kImportNoMatch);
    }
    const u64 start = markers[i].tick;
    u64 end = 0;
    // A marker lasts until the next one, and the last needs a bar line after its start. With the
    // last marker at 1920, a final bar line at 5760 gives 1920 to 5760, while one at 1920 leaves
    // no length and fails.
    if (i + 1 < markers.size()) {
      end = markers[i + 1].tick;
    } else if (!master.barLine.empty() && master.barLine.back() > start) {
      end = master.barLine.back();
    } else {
      styErr_ = "no section length!";
      return failStep(kImportNoLength);
    }
    // Times are written at once, so sections moved before a later failure keep their new times. If
    // two markers lead to the same section, the later span stays.
    fabricated.setTimeS(j, start);
    fabricated.setTimeE(j, end);
    matched[static_cast<size_t>(j)] = true;
  }
  // An unmatched section would still carry its old times, which do not belong to this sequence.
  for (size_t j = 0; j < matched.size(); ++j) {
    if (matched[j]) continue;
    styErr_ = "no sequence for" + fabricated.sections[j].name;
    return failStep(kImportUnmatched);
  }
  return kOk;
}

Result parseSty::makeCasmWithSty(const std::vector<CSection*>& reference,
                                 const CFabricateSec& fabricated,
                                 std::vector<CSection*>& out) const {
  for (const CSecInfo& section : fabricated.sections) {
    auto segment = std::make_unique<CSection>();
    if (const Result r = segment->setNameList(std::vector<std::string>{section.name})) {
      return failStep(StyCasmStep::kNames, r);
    }
    // Keys 0 to 11 count as major and 12 upwards as minor, so key 14 is minor.
    const bool minor = sectionKey(section) >= 12;
    for (size_t t = 0; t < section.trkInfo.size() && t < kStyleTracks; ++t) {
      const tAsgnInfo& asgn = section.trkInfo[t].asgn;
      const u8 kind = asgn.prmMain.ctab;
      auto record = std::make_unique<CCtabData>();
      // Tested before the part check, so a track that keeps its source table is copied whatever
      // its part. A missing source record fails the whole call.
      if (kind == kCtabStyOriginated) {
        const Result r = makeCtabDataWithSty(reference, section.name, static_cast<u8>(t), *record);
        if (r) return failStep(StyCasmStep::kCopyRecord, r);
      } else if (kind >= ctabItem::kNone || asgn.part > kPartPhrase2) {
        continue;
      } else {
        // The defaults go in first, because the setters below replace single values of them.
        record->setDefault(kind);
        if (asgn.prmLo.ctab == 0) record->setDefaultLoZone(0, asgn.split);
        record->setPart(asgn.part);
        record->setTrkNo(static_cast<u8>(t));
        if (const std::optional<u8> chord = sourceChordOfConv(asgn.prmMain.conv)) {
          record->setSourceChordType(*chord);
        }
        // Bass(Intro) and Maj-min(Intro) follow the key unless the conversion fixes major.
        if (kind == 1 || kind == 4) {
          // This replaces the chord chosen above: kind 1 with conversion 2 in a major key gets
          // minor first and ends as major.
          const bool major = asgn.prmMain.conv == 12 || !minor;
          record->setSourceChordType(major ? kChordTypeMaj : kChordTypeMin);
        }
        // The split note belongs to the upper zone: a split of 60 ends zone 0 at 59 and starts
        // zone 1 at 60. Split 0 is excluded because 0 - 1 would become 255 as a u8.
        if (asgn.split != 0 && asgn.prmLo.conv >= 1 && asgn.prmLo.conv <= 15) {
          record->setHighLimit(0, static_cast<u8>(asgn.split - 1));
          record->setLowLimit(1, asgn.split);
        }
      }
      if (const Result r = segment->addCtabData(record.release())) {
        return failStep(StyCasmStep::kAddRecord, r);
      }
    }
    // Only a finished segment reaches the list; one that fails midway is freed by its unique_ptr.
    out.push_back(segment.release());
  }
  return kOk;
}

Result parseSty::makeCtabDataWithSty(const std::vector<CSection*>& reference,
                                     const std::string& name, u8 trk, CCtabData& out) const {
  // An empty reference list fails with the same step as a name that no segment carries.
  if (reference.empty()) return failStep(StyCopyStep::kNoSegment);
  int found = -1;
  if (const Result r = findSegment(reference, name, found)) {
    return failStep(StyCopyStep::kNameList, r);
  }
  if (found < 0) return failStep(StyCopyStep::kNoSegment);
  const CCtabData* record = reference[static_cast<size_t>(found)]->getCtabData(trk);
  if (record == nullptr) return failStep(StyCopyStep::kNoRecord);
  // The whole record is copied and the caller changes nothing in it afterwards, so part and track
  // number stay those of the source.
  out = *record;
  return kOk;
}
