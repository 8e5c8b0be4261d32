// The style's sequence: the set-up head, then every section song in the
// default order, joined into one track.

#include <memory>
#include <new>

#include "core/convert/CasmCombinerV2_0ForV2_0.h"
#include "core/convert/parseSMF.h"
#include "core/convert/progress.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/model/cc03Section.h"
#include "core/model/nameTables.h"

namespace {

// Builds the exported sequence as bytes: each section is cut from the song into a song of its own,
// these are strung together in the default order, merged, and appended to a set-up song that is
// then stored. The pass parameters carry the running set-up from one section cut to the next, so
// they are seeded from the mixer before anything else is made. A checked step that fails ends the
// export with its own number; the replacement edits report nothing back here. makeCasm and
// combineQLF stand apart and just forward to the combiner.
struct ExportStep {
  enum : unsigned {
    kStyleEmpty = 1,
    kSetupImage = 2,
    kEmptySequence = 3,
    kExtract = 4,
    kMerge = 5,
    kAppendToSetup = 6,
    kStore = 7,
    // The numbers do not follow the run order: sections are appended (9) before the tracks are
    // merged (5).
    kAppendSection = 9,
  };
};

}  // namespace

Result parseSMF::exportSEQ(bool forStyleImage, bool qlf1Header, const CSmf& song, mixerMngr& mixer,
                           std::vector<unsigned char>& out, CFabricateSec& style, CInfoSmf& info,
                           _tTempoConvPrm& tempo, extractSectionPassingPrm& pass) {
  pass.setup = mixer.initialSetup;
  if (style.getSectionSize() == 0) return failStep(ExportStep::kStyleEmpty);

  CSmf setupSong;
  Result r = makeInitialSetupImage(forStyleImage, qlf1Header, pass, info.master, tempo.editTempo,
                                   mixer, setupSong);
  if (failed(r)) return failStep(ExportStep::kSetupImage, r);

  CSmf sequence;
  r = sequence.setHead(song.getHead());
  if (failed(r)) return failStep(ExportStep::kEmptySequence, r);
  for (size_t i = 0; i < song.getTrkList().size(); ++i) {
    std::unique_ptr<CTrk> track(new (std::nothrow) CTrk);
    if (!track || failed(sequence.addTrk(track.get()))) return failStep(ExportStep::kEmptySequence);
    // addTrk owns the track from here on; when it fails, the unique_ptr still holds the track and
    // frees it.
    track.release();
  }

  std::vector<CSmf> sectionSongs(kStyleSectionCount);
  r = extractAndEvaAtri(forStyleImage, song, 1, info, 0x42, sectionSongs, mixer, style, pass,
                        tempo);
  if (failed(r)) return failStep(ExportStep::kExtract, r);

  // The replacements are best effort: a section they cannot edit stays as extracted.
  const seqExtracterUtil util;
  if (styleEnv_.FillAcmp == 1) {
    if (pass.forExport) {
      util.replaceAcmpForExport(true, style, sectionSongs);
    } else {
      util.replaceAcmpForTraFillForAudition(style, sectionSongs);
    }
    style.replaceAcmpForTraFill();
  } else if (pass.forExport) {
    util.replaceAcmpForExport(false, style, sectionSongs);
  }
  updateProgress();

  for (u8 position = 0; position < kStyleSectionCount; ++position) {
    const s64 number = convFromCc03ToSection(getDefaultCc03Oder(position));
    if (number < 0 || number >= kStyleSectionCount) continue;
    const std::string& name = sectionName[static_cast<size_t>(number)];
    for (int index = 0; index < style.getSectionSize(); ++index) {
      // A nonzero compareName skips this entry. Two entries that both give zero append the same
      // section song twice.
      if (style.compareName(index, name)) continue;
      r = util.appendSmf(sectionSongs[position], mixer.chPartConv, false, sequence);
      if (failed(r)) return failStep(ExportStep::kAppendSection, r);
    }
  }
  // Merging waits until the last section is in, because appendSmf fills a sequence that still has
  // one track per song track.
  r = sequence.mergeTrk();
  if (failed(r)) return failStep(ExportStep::kMerge, r);
  r = util.appendSmf(sequence, mixer.chPartConv, true, setupSong);
  if (failed(r)) return failStep(ExportStep::kAppendToSetup, r);
  r = setupSong.store(out);
  if (failed(r)) return failStep(ExportStep::kStore, r);
  return kOk;
}

Result parseSMF::makeCasm(CFabricateSec& style, std::vector<CSection*>& sections) {
  return CasmCombinerV2_0ForV2_0().makeCasm(style, sections);
}

Result parseSMF::combineQLF(std::vector<unsigned char>& image, std::vector<CSection*>& sections) {
  return CasmCombinerV2_0ForV2_0().combineQLF(image, sections);
}
