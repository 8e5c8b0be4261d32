// The engine's style-file sources: a style opened as the song to convert, and a
// sequence file whose markers re-time the sections of the style being built.

#include <cstdio>
#include <string>

#include "core/chord/CSmfAccessor.h"
#include "core/chord/CSmfWrapper.h"
#include "core/convert/calvento.h"
#include "core/convert/fileIO.h"
#include "core/project/RegularFile.h"

namespace {

// The whole file into bytes; false when it reads short.
bool readWhole(std::FILE* file, u64 size, std::vector<char>& bytes) {
  bytes.assign(size, '\0');
  return std::fread(bytes.data(), 1, size, file) == size;
}

std::wstring baseName(const std::wstring& path) {
  std::wstring folder, extension, name;
  fileIO().divideFileName(path, folder, extension, name);
  return name;
}

}  // namespace

Result calvento::openSty(const std::wstring& path) {
  return openInPlaceOfDocument(&calvento::loadSty, path);
}

Result calvento::loadSty(const std::wstring& path) {
  strErr.clear();
  RegularFile file = openRegularFile(path);
  if (!file) return failOpen(failStep(kStyOpenFile), "read Sty error!");
  const u64 size = fileIO().getSize(file.get());
  if (size == 0 || size > kMaxStySize) {
    return failOpen(failStep(kStyFileSize), "read Sty error! (invalid file size)");
  }
  if (!readWhole(file.get(), size, smfBuf)) {
    return failOpen(failStep(kStyNothingRead), "Sty no size!");
  }
  fileName = baseName(path);
  file.reset();

  // Later steps expect a whole style: a reader failure ends the open.
  Result r = styParser.read(smfBuf, smfOrg, smfWrk, smfQnt, infoSmf, mixerMngr);
  if (failed(r)) return failOpen(failStep(kStyRead, r), "Sty read error!");
  if (failed(r = validateSmf(infoSmf))) return failOpen(failStep(kStyValidate, r), nullptr);
  r = styParser.makeStylePart(smfOrg, infoSmf.master, anadInfo.fabSec);
  if (failed(r)) return failOpen(failStep(kStySections, r), "Sty read error!");
  // A style may be larger than a song, its markers too; no edit or save could keep more.
  if (!textsFitProject(infoSmf.master, anadInfo.fabSec)) {
    return failOpen(failStep(kStyTextsPastProject), "Sty read error!");
  }
  r = CSmfWrapper(smfWrk).makeSmfForPlay(smfForPlay);
  if (failed(r)) return failOpen(failStep(kStyPlaySong, r), "Sty read error!");

  editTempo = getInitialTempo();
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
  return kOk;
}

Result calvento::importSEQ(const std::wstring& path) {
  strErr.clear();
  // Reading the sequence estimates its quantise grid and key into the configuration.
  const CalventoConfig kept = config;
  const Result r = importSequence(path);
  if (failed(r)) {
    config = kept;
    strErr = textNamingFile(path, strErr);
  }
  return r;
}

Result calvento::importSequence(const std::wstring& path) {
  RegularFile file = openRegularFile(path);
  if (!file) {
    strErr = "read SMF error!";
    return failStep(kImportOpenFile);
  }
  // The failures a song file's open has no text for.
  const auto fail = [&](unsigned step, Result inner, const std::string& reason) {
    strErr = "import sequence failed! (" + reason + ")";
    return failStep(step, inner);
  };
  const u64 size = fileIO().getSize(file.get());
  if (size == 0) return fail(kImportFileSize, kOk, "empty file");
  // A style file may be larger, but a project saved after the import could not open again.
  if (size > kMaxSmfSize) {
    return fail(kImportFileSize, kOk, "file larger than " + std::to_string(kMaxSmfSize) + " bytes");
  }
  std::vector<char> bytes;
  if (!readWhole(file.get(), size, bytes)) {
    strErr = "SMF no size!";
    return failStep(kImportNothingRead);
  }
  file.reset();

  // Everything is read into copies; the engine takes them only when all succeeded.
  CSmfStyle song;
  CSmf work, qnt, play;
  CInfoSmf info;
  CFabricateSec style = anadInfo.fabSec;
  ::mixerMngr mixer(mixerMngr, style);
  Result r = readCheckedSong(bytes, {song, work, qnt}, info, mixer, false);
  if (failed(r)) return failStep(kImportRead, r);
  if (failed(r = styParser.importSEQ(info.master, style))) {
    strErr = styParser.getStyErrorText();
    return failStep(kImportRetime, r);
  }
  if (failed(r = CSmfWrapper(work).makeSmfForPlay(play))) {
    return fail(kImportPlaySong, r, "the sequence cannot be made playable");
  }

  r = CSmfAccessor(&smfOrg).copyFrom(song);
  if (!failed(r)) r = CSmfAccessor(&smfWrk).copyFrom(work);
  if (!failed(r)) r = CSmfAccessor(&smfQnt).copyFrom(qnt);
  if (!failed(r)) r = CSmfAccessor(&smfForPlay).copyFrom(play);
  if (failed(r)) return fail(kImportCommit, r, "the sequence cannot be taken into the style");
  mixerMngr = mixer;  // copies the re-timed style into the engine's
  infoSmf = std::move(info);
  smfBuf = std::move(bytes);
  fileName = baseName(path);
  isSeqImported = true;

  editTempo = getInitialTempo();
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
  return kOk;
}
