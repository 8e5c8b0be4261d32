// The engine's side of project files and undo snapshots: the project XML it
// writes and reads, and the open and save operations around the file objects.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chord/CSmfWrapper.h"
#include "core/convert/calvento.h"
#include "core/convert/internal/playableTempo.h"
#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/model/nameTables.h"
#include "core/project/StagedFile.h"
#include "core/project/TavirelXmlMngr.h"
#include "core/project/XmlNodes.h"
#include "core/project/prjMngr.h"
#include "core/project/projectFileForm.h"

namespace {

constexpr const char* kRoot = kProjectRootName;
constexpr const char* kVersion = "V1_2_0_001";
// Projects of the first releases carry this version and no usable environment.
constexpr const char* kFirstVersion = "rgtx672839";
constexpr const char* kOpenFailed = "open project file failed!";
constexpr const char* kSaveFailed = "save project file failed!";
// The reason of a project whose marker texts or section names run past what a song gives.
constexpr const char* kTextsPastSong = "its texts together are longer than a project holds: ";
constexpr const char* kSectionOutside = "a section in it lies outside its song: ";
constexpr const char* kPastProjectFile = "it is longer than a project file holds: ";
constexpr const char* kSavedOverFolder = "it is a folder: ";
// The reasons of a file the open cannot read whose first bytes show its form, and of one they
// show none for.
constexpr const char* kDamaged = "it is damaged or cut short: ";
constexpr const char* kNoProject = "it is not a project file, or it is damaged: ";

// Steps of convToXml.
enum XmlWriteStep : unsigned {
  kWriteSmfBuf = 1,
  kWriteVariConv = 3,
  kWriteSmfInfo = 4,
  kWriteAnadInfo = 5,
  kWriteMixer = 6,
};

// Step of the project saves.
struct ProjectSaveStep {
  enum : unsigned { kSave = 1 };
};

constexpr size_t base64Length(size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

// What the writers put before a value line inside the records.
constexpr size_t kIndentRoom = 64;
// A text taken from a song (a marker, a section named by one) at its bound once read,
// escaped for XML at up to six characters a byte, after its tick.
constexpr size_t kLongestSongTextLine = 6 * tMasterInfo::kMaxTextBytes + 24 + kIndentRoom;
// Every bar line's tick with its comma.
constexpr size_t kLongestBarLine = tMasterInfo::kMaxBarLines * 21 + kIndentRoom;
// The records take what the song reader can give, and no more.
static_assert(tMasterInfo::kMaxBarLines == parseSMF::kMaxBarLines);

struct StyleEnvField {
  const char* element;
  const std::array<std::string, 2>* names;
  u8 styleEnvPrm::*field;
};

const std::array<StyleEnvField, 4> kStyleEnvFields = {{
    {"QlfVersion", &qlfVersionName, &styleEnvPrm::QlfVersion},
    {"VariCount", &variCountName, &styleEnvPrm::VariCount},
    {"FillAcmp", &fillAcmpName, &styleEnvPrm::FillAcmp},
    {"indivTS", &indivTSName, &styleEnvPrm::indivTS},
}};

std::string element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">\n";
}

// Big-endian UTF-16 bytes; characters past the basic plane become surrogate
// pairs so the name reads back whole.
std::vector<char> encodeName(const std::wstring& name) {
  std::vector<char> bytes;
  auto unit = [&bytes](u32 value) {
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(value & 0xFF));
  };
  for (const wchar_t c : name) {
    const u32 code = static_cast<u32>(c);
    if (code > 0xFFFF && code <= 0x10FFFF) {
      const u32 v = code - 0x10000;
      unit(0xD800 | (v >> 10));
      unit(0xDC00 | (v & 0x3FF));
    } else {
      unit(code & 0xFFFF);
    }
  }
  return bytes;
}

// The reverse of encodeName. The name comes from a file: a folder part or a
// control character would let it name something other than a song's base name.
std::wstring decodeName(const std::vector<char>& bytes) {
  std::wstring name;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    u32 code = (static_cast<u32>(static_cast<u8>(bytes[i])) << 8) | static_cast<u8>(bytes[i + 1]);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
      const u32 low =
          (static_cast<u32>(static_cast<u8>(bytes[i + 2])) << 8) | static_cast<u8>(bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (code < 0x20 || code == 0x7F) continue;
    if (code == L'/' || code == L'\\') {
      name.clear();
      continue;
    }
    name.push_back(static_cast<wchar_t>(code));
  }
  return name;
}

// The stored tempo when it is one a style plays; nothing otherwise.
bool storedTempo(const std::string& text, s16& tempo) {
  const int value = std::atoi(text.c_str());
  if (value < kMinPlayableBpm || value > kMaxPlayableBpm) return false;
  tempo = static_cast<s16>(value);
  return true;
}

// A section's name longer than one text of a song, as the XML forms' reading and the older
// form's refuse it: a project holds no more of the names together either, so it is told as
// the totals' refusal is.
constexpr Result kSectionNamePastSong = failStep(
    calvento::kReadAnadInfo,
    failStep(CAnadInfo::XmlStep::kSections, failStep(CFabricateSec::XmlStep::kSection,
                                                     failStep(CSecInfo::XmlStep::kNameTooLong))));
// A marker text longer than one of a song, which makes the markers together longer too, and
// more bar lines than a song gives.
constexpr Result masterListPastSong(unsigned list) {
  return failStep(calvento::kReadSmfInfo,
                  failStep(CInfoSmf::XmlStep::kMaster,
                           failStep(list, failStep(CInfoSmf::ListStep::kPastSongBounds))));
}
constexpr Result kMarkerPastSong = masterListPastSong(CInfoSmf::MasterStep::kMarker);
constexpr Result kBarLinesPastSong = masterListPastSong(CInfoSmf::MasterStep::kBarLine);
constexpr Result kOlderSectionNamePastSong = failStep(
    prjMngr::OpenStep::kAnalysisBlock,
    failStep(prjMngr::AnalysisStep::kSections, failStep(prjMngr::SectionsStep::kNameTooLong)));

// The reason a project file gives for a line past its element's bound, or for texts past what
// a song gives, before the open's or the save's own text; empty for any other failure.
// refusedFor tells whether the file's result is the refusal of an engine code.
template <typename RefusedFor>
std::string boundReason(RefusedFor refusedFor) {
  if (refusedFor(failStep(calvento::kReadNameLength))) {
    return "its song's file name is longer than a file name can be: ";
  }
  if (refusedFor(failStep(calvento::kReadTextLength))) {
    return "a text in it is longer than a project holds: ";
  }
  if (refusedFor(failStep(calvento::kReadTextsPastSong)) || refusedFor(kSectionNamePastSong) ||
      refusedFor(kMarkerPastSong)) {
    return kTextsPastSong;
  }
  if (refusedFor(kBarLinesPastSong)) return "it holds more bar lines than a song can: ";
  return {};
}

// The reason of a save the system refused at the file (a folder that takes no file, one gone,
// a full disk), in the system's words.
std::string cannotBeWritten(int fileError) {
  return std::string("it cannot be written (") + std::strerror(fileError) + "): ";
}

// The reason a project open gives for a file whose bytes are of another form than its name
// said, with where that form opens; empty for any other failure.
std::string otherFormReason(ProjectFileForm found) {
  switch (found) {
    case ProjectFileForm::kPlain:
      return "it is a plain XML project, which opens under a name ending in \".xml\": ";
    case ProjectFileForm::kCompressed:
      return "it is a compressed project, which opens under a name ending in \".tvpl\" or "
             "\".tvp\": ";
    case ProjectFileForm::kOlderBinary:
      return "it is a project of the older binary form, which this open does not read: ";
    case ProjectFileForm::kSong:
      return "it is a song, which opens under a name ending in \".mid\" or \".midi\": ";
    case ProjectFileForm::kEmpty:
      return "it is empty: ";
    case ProjectFileForm::kUnknown:
      break;
  }
  return {};
}

// The reason of an open refused before the engine read anything: a file of another form, or
// one whose bytes the reader could not take, told by what the file holds. Empty for the rest.
std::string fileReason(Result fileResult, const std::wstring& path, bool compressed) {
  using Step = TavirelXmlMngr::OpenStep;
  for (const ProjectFileForm found : {ProjectFileForm::kPlain, ProjectFileForm::kCompressed,
                                      ProjectFileForm::kOlderBinary, ProjectFileForm::kSong}) {
    if (fileResult == TavirelXmlMngr::otherFormRefusal(found)) return otherFormReason(found);
  }
  if (fileResult == failStep(Step::kUnusableLength)) {
    const ProjectFileForm found = projectFileFormOfFile(path);
    return found == ProjectFileForm::kEmpty ? otherFormReason(found) : kPastProjectFile;
  }
  // A text that ends inside a tag or an element; a tree past the open's bounds, which the
  // save tells as a text longer than a project file holds.
  for (const Result nodesCode : {XmlNodes::kTextEndsInTagName, XmlNodes::kTextEndsInsideElement}) {
    if (fileResult == TavirelXmlMngr::nodeListFailure(nodesCode)) return kDamaged;
  }
  for (const Result nodesCode : {XmlNodes::kNestedTooDeep, XmlNodes::kTreeTooLarge}) {
    if (fileResult == TavirelXmlMngr::nodeListFailure(nodesCode)) return kPastProjectFile;
  }
  // Bytes of a regular file read whole: a stream that does not end, or a text whose project
  // does not.
  if (fileResult == failStep(Step::kCannotRead)) {
    const ProjectFileForm readersForm =
        compressed ? ProjectFileForm::kCompressed : ProjectFileForm::kPlain;
    return projectFileFormOfFile(path) == readersForm ? kDamaged : kNoProject;
  }
  return {};
}

// Whether every section lies in the song: none starts at or past its end, or does not end
// after it starts.
bool sectionsLieInSong(const CFabricateSec& style, const tMasterInfo& master) {
  return std::all_of(style.sections.begin(), style.sections.end(), [&](const CSecInfo& section) {
    return section.timeS < section.timeE && section.timeS < master.songLength;
  });
}

// False for a section that does not lie in the song. An end past the song's is held to the end
// of the section's bar that holds the song's end: a last bar refitted to a longer meter keeps
// its silence, while ticks beyond it hold nothing of the song and could make a section no
// export takes.
bool fitSectionsIntoSong(CFabricateSec& style, const tMasterInfo& master) {
  if (!sectionsLieInSong(style, master)) return false;
  for (CSecInfo& section : style.sections) {
    const u64 bar = barGeometry(master.division, section.tsN, section.tsD).bar;
    const u64 bars = (master.songLength - section.timeS + bar - 1) / bar;
    section.timeE = std::min(section.timeE, section.timeS + bars * bar);
  }
  return true;
}

}  // namespace

// --- Project XML ---

Result calvento::convToXml(bool forUndo, std::vector<std::string>& lines) const {
  lines.push_back(std::string("<") + kRoot + ">\n");
  if (!forUndo) {
    lines.push_back("  " + element("Ver", kVersion));
    convToXmlFileName(lines);
    std::vector<std::string> song;
    const Result r = convToXmlSmfBuf(song);
    XmlFormatter::appendIndented(std::move(song), lines);
    if (r) return failStep(kWriteSmfBuf, r);
  }
  std::vector<std::string> block;
  convToXmlStyleEnvPrm(block);
  XmlFormatter::appendIndented(std::move(block), lines);
  Result r = variConvInfo.convToXml(block);
  XmlFormatter::appendIndented(std::move(block), lines);
  if (r) return failStep(kWriteVariConv, r);

  // The song record and the analysis are most of a project: they write their
  // lines at their depth.
  r = infoSmf.convToXml(lines, 2);
  if (r) return failStep(kWriteSmfInfo, r);
  r = anadInfo.convToXml(lines, 2);
  if (r) return failStep(kWriteAnadInfo, r);
  r = mixerMngr.convToXml(block);
  XmlFormatter::appendIndented(std::move(block), lines);
  if (r) return failStep(kWriteMixer, r);

  lines.push_back("  " + element("editTempo", std::to_string(editTempo)));
  lines.push_back("  " + element("fixTempo", fixTempo ? "1" : "0"));
  lines.push_back("  " + element("tempoMainA", std::to_string(tempoMainA)));
  lines.push_back(std::string("</") + kRoot + ">\n");
  return kOk;
}

Result calvento::convToXmlFileName(std::vector<std::string>& lines) const {
  if (fileName.empty()) return kOk;
  std::string text;
  infoCommonDecorator::base64_encode(encodeName(fileName), text);
  lines.push_back("  " + element("FileName", text));
  return kOk;
}

Result calvento::convToXmlSmfBuf(std::vector<std::string>& lines) const {
  enum Step : unsigned { kReadBackSize = 1, kReadBackBytes = 2 };
  if (smfBuf.empty()) return kOk;
  std::string text;
  infoCommonDecorator::base64_encode(smfBuf, text);
  lines.push_back(element("SmfBuf", text));
  // The song is the one part of a project nothing else can rebuild: read it back.
  std::vector<char> check;
  infoCommonDecorator::base64_decode(text, check);
  if (check.size() != smfBuf.size()) return failStep(kReadBackSize);
  if (check != smfBuf) return failStep(kReadBackBytes);
  return kOk;
}

Result calvento::convToXmlStyleEnvPrm(std::vector<std::string>& lines) const {
  lines.push_back("<StyleEnvPrm>\n");
  for (const StyleEnvField& f : kStyleEnvFields) {
    const u8 value = styleEnv.*f.field;
    if (value <= 1) lines.push_back("  " + element(f.element, (*f.names)[value]));
  }
  lines.push_back("</StyleEnvPrm>\n");
  return kOk;
}

Result calvento::parseXml(const XmlNodes& nodes, bool forUndo) {
  // Copies of everything a project sets; the engine takes them only at the end.
  CInfoSmf info = infoSmf;
  CAnadInfo anad = anadInfo;
  ::mixerMngr mixer(mixerMngr, anad.fabSec);
  std::wstring name = fileName;
  std::vector<char> song = smfBuf;
  styleEnvPrm env = styleEnv;
  variConverterInfoLst variConv = variConvInfo;
  s16 edited = editTempo;
  s16 mainA = tempoMainA;
  bool fixed = fixTempo;

  if (forUndo) {
    const Result r = info.resetForUndoParseXml();
    // The same code as resetForUndoParseXml's own failure.
    if (r) return failStep(kReadReset, failStep(kInfoReset, r));
    anad.resetForUndoParseXml();
    mixer.init();
  }

  for (const tXmlElement& root : nodes.nodes) {
    if (root.name != kRoot) continue;
    for (const tXmlElement& e : root.children) {
      // Before any decoding: a name or song text of any length would take its memory.
      const TextLimit limit = elementTextLimit(e.name);
      for (const std::string& line : e.text) {
        if (line.size() > limit.length) return limit.refusal;
      }
      const bool hasText = !e.text.empty();
      // Not copied: a song's text is most of a project.
      static const std::string kNoText;
      const std::string& text = hasText ? e.text.front() : kNoText;
      Result r = kOk;
      if (e.name == "Ver") {
        if (hasText && text == kFirstVersion) env = styleEnvPrm{};
      } else if (e.name == "FileName") {
        // An undo step never brings a song, so it keeps the song's name too.
        if (forUndo || !hasText) continue;
        std::vector<char> bytes;
        infoCommonDecorator::base64_decode(text, bytes);
        name = decodeName(bytes);
      } else if (e.name == "SmfBuf") {
        // An undo step would swap the bytes under songs built from the old ones.
        if (forUndo || !hasText) continue;
        // Sized from the text: decoding an oversized song would allocate it first.
        if (!smfSizeFits(infoCommonDecorator::base64_decoded_size(text))) {
          return failStep(kReadSongSize);
        }
        song.clear();
        infoCommonDecorator::base64_decode(text, song);
      } else if (e.name == "StyleEnvPrm") {
        parseXmlStyleEnvPrm(e, env);
      } else if (e.name == variConverterInfoLst::kXmlName) {
        if ((r = variConv.parseXml(e))) return failStep(kReadVariConv, r);
      } else if (e.name == "smfInfo") {
        if ((r = info.parseXml(e.children))) return failStep(kReadSmfInfo, r);
      } else if (e.name == "anadInfo") {
        if ((r = anad.parseXml(e.children))) return failStep(kReadAnadInfo, r);
      } else if (e.name == "Mixer") {
        if ((r = mixer.parseXml(e.children))) return failStep(kReadMixer, r);
      } else if (e.name == "editTempo") {
        if (hasText) storedTempo(text, edited);
      } else if (e.name == "tempoMainA") {
        if (hasText) storedTempo(text, mainA);
      } else if (e.name == "fixTempo") {
        const int value = hasText ? std::atoi(text.c_str()) : -1;
        if (value == 0 || value == 1) fixed = value == 1;
      }
    }
  }
  if (!textsFitProject(info.master, anad.fabSec)) return failStep(kReadTextsPastSong);
  if (forUndo) {
    // An undo keeps the song, and so the master that is the song's. A step taken before a
    // sequence import holds sections of the song before it, which the open would refuse.
    info.master = infoSmf.master;
    if (!fitSectionsIntoSong(anad.fabSec, info.master)) return failStep(kReadSectionOutside);
    // Nor does an edit change the set-up's tempo, which the engine holds as its song gave it.
    mixer.initialSetup.takeExactTempo(mixerMngr.initialSetup.tempo.tempo);
  }

  // The mixer copies its style into the bound one, so it goes before the analysis.
  mixerMngr = mixer;
  anadInfo = std::move(anad);
  infoSmf = std::move(info);
  fileName = std::move(name);
  smfBuf = std::move(song);
  styleEnv = env;
  variConvInfo = std::move(variConv);
  editTempo = edited;
  tempoMainA = mainA;
  fixTempo = fixed;
  return kOk;
}

Result calvento::parseXmlStyleEnvPrm(const tXmlElement& element, styleEnvPrm& env) const {
  for (const StyleEnvField& f : kStyleEnvFields) {
    for (const tXmlElement& child : element.children) {
      if (child.name != f.element || child.text.empty()) continue;
      const std::string& text = child.text.front();
      if (text == (*f.names)[0]) env.*f.field = 0;
      if (text == (*f.names)[1]) env.*f.field = 1;
    }
  }
  return kOk;
}

bool calvento::textsFitProject(const tMasterInfo& master, const CFabricateSec& style) {
  u64 markers = 0;
  for (const tAllMarker& marker : master.allMarker) markers += marker.text.size();
  u64 names = 0;
  for (const CSecInfo& section : style.sections) names += section.name.size();
  return markers <= tMasterInfo::kMaxTextBytes && names <= tMasterInfo::kMaxTextBytes;
}

tXmlReadCost calvento::projectReadCost() const {
  // The mixers and the master's lists draw nothing: they take what their lines hold.
  tXmlReadCost cost = infoSmf.xmlReadCost();
  cost += anadInfo.xmlReadCost();
  return cost;
}

const std::array<calvento::ElementTextBound, 5> calvento::kElementTextBounds = {{
    {"SmfBuf", base64Length(kMaxSmfSize), kReadSongSize},
    // Two bytes a unit.
    {"FileName", base64Length(2 * kMaxFileNameUnits), kReadNameLength},
    {"BarLine", kLongestBarLine, kReadTextLength},
    {"marker", kLongestSongTextLine, kReadTextLength},
    {"name", kLongestSongTextLine, kReadTextLength},
}};

// The elements the table leaves out hold the shortest lines (shortestTextLimit).
static_assert(base64Length(calvento::kMaxSmfSize) >= calvento::kLongestValueLine &&
              base64Length(2 * calvento::kMaxFileNameUnits) >= calvento::kLongestValueLine &&
              kLongestBarLine >= calvento::kLongestValueLine &&
              kLongestSongTextLine >= calvento::kLongestValueLine);

projectXmlEngine::TextLimit calvento::elementTextLimit(std::string_view name) const {
  for (const ElementTextBound& bound : kElementTextBounds) {
    if (bound.element == name) return {bound.longestLine, failStep(bound.refusalStep)};
  }
  return {kLongestValueLine, failStep(kReadTextLength)};
}

Result calvento::parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) const {
  for (const tXmlElement& root : nodes.nodes) {
    if (root.name != kRoot) continue;
    for (const tXmlElement& child : root.children) {
      if (child.name == "StyleEnvPrm") return parseXmlStyleEnvPrm(child, env);
    }
  }
  return kOk;
}

namespace {
enum SnapshotStep : unsigned { kWriteXml = 1, kReadNodes = 2, kTextsPastProject = 3 };
}  // namespace

Result calvento::writeCurrentXmlText(std::string& text) const {
  text.clear();
  // The snapshot is read back by parseXml, which refuses such texts.
  if (!textsFitProject(infoSmf.master, anadInfo.fabSec)) return failStep(kTextsPastProject);
  std::vector<std::string> lines;
  if (const Result r = convToXml(true, lines)) return failStep(kWriteXml, r);
  text = XmlFormatter::joined(lines);
  return kOk;
}

Result calvento::createCurrentXmlNodes(XmlNodes& nodes) const {
  std::string text;
  if (const Result r = writeCurrentXmlText(text)) return r;
  if (const Result r = nodes.remakeXmlNodesFromText(std::move(text)))
    return failStep(kReadNodes, r);
  return kOk;
}

Result calvento::createCurrentXmlText(std::string& text) const {
  if (const Result r = writeCurrentXmlText(text)) return r;
  // The measure answers what the tree's reading would, with no read budget in force, as there
  // is none where an edit takes its snapshot.
  u64 draws = 0;
  if (const Result r = XmlNodes::measureText(text, draws)) {
    text.clear();
    return failStep(kReadNodes, r);
  }
  return kOk;
}

// --- Project files ---

Result calvento::projectSongRefusal(Result songCode) {
  strErr = "its song is refused: " + strErr;
  return failStep(kProjectSongRefused, songCode);
}

Result calvento::projectFileFailure(Result fileResult, unsigned step, const std::wstring& path,
                                    bool compressed) {
  if (fileResult == TavirelXmlMngr::engineRejection(failStep(kReadSongSize)))
    return projectSongRefusal(refuseSmfSize());
  strErr = fileReason(fileResult, path, compressed) + boundReason([fileResult](Result engineCode) {
             return fileResult == TavirelXmlMngr::engineRejection(engineCode);
           }) +
           kOpenFailed;
  return failStep(step);
}

Result calvento::projectSaveFailure(const std::wstring& path, Result fileResult, int fileError) {
  const auto refusedFor = [fileResult](Result engineCode) {
    return fileResult == TavirelXmlMngr::saveRefusal(engineCode);
  };
  std::string reason = boundReason(refusedFor);
  if (refusedFor(kOk)) reason = kPastProjectFile;
  if (fileError != 0) reason = cannotBeWritten(fileError);
  return refuseSave(path, reason);
}

Result calvento::refuseSave(const std::wstring& path, const std::string& reason) {
  strErr = textNamingFile(path, reason + kSaveFailed);
  return failStep(ProjectSaveStep::kSave);
}

Result calvento::remakeFromProject(bool binary) {
  if (smfBuf.empty()) {
    // Nothing to read, which is no song file's fault.
    strErr = "the project holds no song: remake by project file failed!";
    return failOpen(failStep(kProjectSongRefused, failStep(kSmfFileSize)), nullptr);
  }
  Result r = kOk;
  if (binary) {
    r = readCheckedSong(smfBuf, {smfOrg, smfWrk, smfQnt}, infoSmf, mixerMngr, true);
  } else {
    // The stored track records carry the user's edits and stay. No edit changes the
    // master: the stored one only repeats the song's, in forms that lose (a tempo in whole
    // beats a minute can pass the song's range), and one other than the song's is damage,
    // so the song's replaces it.
    CInfoSmf songInfo;
    CFabricateSec noStyle;
    ::mixerMngr songMixer(noStyle);
    r = readCheckedSong(smfBuf, {smfOrg, smfWrk, smfQnt}, songInfo, songMixer, false);
    if (!failed(r)) {
      infoSmf.master = std::move(songInfo.master);
      // Nor does one change the set-up's tempo: a stored one that is the song's, in whole
      // beats a minute, is the song's.
      mixerMngr.initialSetup.takeExactTempo(songMixer.initialSetup.tempo.tempo);
      // The file leaves out some of the song's statistics: the song's check has them again.
      const size_t tracks = std::min(infoSmf.trkInfo.size(), songInfo.trkInfo.size());
      for (size_t i = 0; i < tracks; ++i) {
        infoSmf.trkInfo[i].takeUnsavedStatistics(songInfo.trkInfo[i]);
      }
    }
  }
  if (failed(r)) return failOpen(projectSongRefusal(r), nullptr);
  if (!fitSectionsIntoSong(anadInfo.fabSec, infoSmf.master)) {
    strErr = std::string(kSectionOutside) + kOpenFailed;
    return failOpen(failStep(kProjectSectionOutside), nullptr);
  }
  if (variConvInfo.pairs.empty()) makeDefaultVariConvInfo();
  const Result m = CSmfWrapper(smfWrk).makeSmfForPlay(smfForPlay);
  if (m) {
    return failOpen(failStep(kProjectPlaySong, m), "remake SmfForPlay by project file failed!");
  }
  return kOk;
}

Result calvento::openProject(const std::wstring& path) {
  return openInPlaceOfDocument(&calvento::loadProject, path);
}

Result calvento::loadProject(const std::wstring& path) {
  strErr.clear();
  const Result r = prjMngr(smfBuf, infoSmf, anadInfo, procInfo).openPrj(path);
  if (r == failStep(prjMngr::OpenStep::kSongTooLarge)) {
    return failOpen(projectSongRefusal(refuseSmfSize()), nullptr);
  }
  // The form keeps no markers, so only the names count; its analysed song is made from its
  // song below.
  if (r == kOlderSectionNamePastSong || (!r && !textsFitProject(tMasterInfo(), anadInfo.fabSec))) {
    return failOpen(failStep(kProjectFile), (std::string(kTextsPastSong) + kOpenFailed).c_str());
  }
  if (r == failStep(prjMngr::OpenStep::kNotAProject)) {
    const ProjectFileForm found = projectFileFormOfFile(path);
    const std::string reason =
        (found == ProjectFileForm::kUnknown ? kNoProject : otherFormReason(found)) + kOpenFailed;
    return failOpen(failStep(kProjectFile), reason.c_str());
  }
  if (r == failStep(prjMngr::OpenStep::kCutShort)) {
    return failOpen(failStep(kProjectFile), (std::string(kDamaged) + kOpenFailed).c_str());
  }
  if (r) return failOpen(failStep(kProjectFile), kOpenFailed);
  if (const Result m = remakeFromProject(true)) return m;
  editTempo = getInitialTempo();
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
  return kOk;
}

Result calvento::saveProject(const std::wstring& path) {
  strErr.clear();
  if (namesFolder(path)) return refuseSave(path, kSavedOverFolder);
  // The form keeps no markers: only the names count.
  if (!textsFitProject(tMasterInfo(), anadInfo.fabSec)) return refuseSave(path, kTextsPastSong);
  if (!sectionsLieInSong(anadInfo.fabSec, infoSmf.master)) return refuseSave(path, kSectionOutside);
  prjMngr project(smfBuf, infoSmf, anadInfo, procInfo);
  if (const Result r = project.savePrj(path)) {
    if (project.saveFileError() != 0) {
      return refuseSave(path, cannotBeWritten(project.saveFileError()));
    }
    const bool wouldNotOpen = (r & 0xF) == prjMngr::SaveStep::kWouldNotOpen;
    return refuseSave(path, wouldNotOpen ? "it would not open again: " : "");
  }
  return kOk;
}

Result calvento::openXmlProject(const std::wstring& path) {
  return openInPlaceOfDocument(&calvento::loadXmlProject, path);
}

Result calvento::loadXmlProject(const std::wstring& path) {
  return loadXmlProjectForm(false, path);
}

Result calvento::loadXmlProjectForm(bool compressed, const std::wstring& path) {
  strErr.clear();
  TavirelXmlMngr project(*this);
  std::optional<KeptReading> kept = std::exchange(keptReading, std::nullopt);
  const bool read = kept && kept->path == path && kept->compressed == compressed;
  const Result r = read         ? project.openRead(std::move(kept->reading))
                   : compressed ? project.openPrj(path)
                                : project.openXml(path);
  if (r) return failOpen(projectFileFailure(r, kProjectFile, path, compressed), nullptr);
  // A text of no project reads as a project of nothing: it is no project without its song.
  if (smfBuf.empty() && projectFileFormOfFile(path) == ProjectFileForm::kUnknown) {
    return failOpen(failStep(kProjectFile), (std::string(kNoProject) + kOpenFailed).c_str());
  }
  return remakeFromProject(false);
}

Result calvento::openXmlZlibProject(const std::wstring& path) {
  return openInPlaceOfDocument(&calvento::loadXmlZlibProject, path);
}

Result calvento::loadXmlZlibProject(const std::wstring& path) {
  return loadXmlProjectForm(true, path);
}

// Reading the environment alone changes nothing in the engine: the document
// stays until an open knows its file reads.
Result calvento::openXmlProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  return openStyleEnvOnly(&TavirelXmlMngr::openXmlOnlyStyleEnv, path, env);
}

Result calvento::openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) {
  return openStyleEnvOnly(&TavirelXmlMngr::openPrjOnlyStyleEnv, path, env);
}

void calvento::keepProjectReadings(bool keep) {
  keepsReadings = keep;
  keptReading.reset();
}

Result calvento::openStyleEnvOnly(EnvRead read, const std::wstring& path, styleEnvPrm& env) {
  strErr.clear();
  keptReading.reset();
  const bool compressed = read == &TavirelXmlMngr::openPrjOnlyStyleEnv;
  TavirelXmlMngr project(*this);
  TavirelXmlMngr::Reading reading;
  const Result r = (project.*read)(path, env, keepsReadings ? &reading : nullptr);
  if (!r) {
    if (keepsReadings) keptReading = KeptReading{path, compressed, std::move(reading)};
    return kOk;
  }
  const Result failure = projectFileFailure(r, kProjectOnlyEnv, path, compressed);
  strErr = textNamingFile(path, strErr);
  return failure;
}

Result calvento::saveXmlProject(const std::wstring& path) {
  return saveXmlProjectForm(false, path);
}

Result calvento::saveXmlZlibProject(const std::wstring& path) {
  return saveXmlProjectForm(true, path);
}

Result calvento::saveXmlProjectForm(bool compressed, const std::wstring& path) {
  strErr.clear();
  if (namesFolder(path)) return refuseSave(path, kSavedOverFolder);
  if (!textsFitProject(infoSmf.master, anadInfo.fabSec)) return refuseSave(path, kTextsPastSong);
  if (!sectionsLieInSong(anadInfo.fabSec, infoSmf.master)) return refuseSave(path, kSectionOutside);
  TavirelXmlMngr project(*this);
  const Result r = compressed ? project.savePrj(path) : project.saveXml(path);
  return r ? projectSaveFailure(path, r, project.saveFileError()) : kOk;
}

Result calvento::debugOutXml(const std::wstring& path) {
  return saveXmlProject(path);
}
