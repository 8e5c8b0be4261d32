// The style image in memory and the style and sequence files. The image makers
// work on copies of the style and the mixer; only the sequence file export
// leaves its extraction's changes in the engine.

#include <memory>

#include "core/convert/CasmCombinerV1_0ForExportV1_0.h"
#include "core/convert/CasmCombinerV2_0ForAuditionV1_0.h"
#include "core/convert/CasmCombinerV2_0ForV2_0.h"
#include "core/convert/calvento.h"
#include "core/convert/internal/styleSizeLimit.h"
#include "core/project/StagedFile.h"

namespace {

enum SeqExportStep : unsigned {
  kSeqBuild = 1,
  kSeqNoSize = 2,
  kSeqOpenFile = 3,
  kSeqShortWrite = 5,
};

constexpr const char* kSequenceFailed = "export sequence file failed!";
constexpr const char* kNoSizeText = "export style file failed! No Size!";
constexpr const char* kWriteError = "write SMF error!";

// The two-variation form's fixed target.
constexpr styleEnvPrm kQlf1TwoVariations{0, 0, 1, 1};

enum class WriteOutcome { kDone, kCannotOpen, kShortWrite };

// A new file beside the target replaces it only once every byte is down, so a
// failed export never leaves a cut-off style behind.
WriteOutcome writeWhole(const std::wstring& path, const std::vector<unsigned char>& bytes) {
  const std::optional<std::string> utf8 = utf8Path(path);
  if (!utf8) return WriteOutcome::kCannotOpen;
  StagedFile file(*utf8);
  if (!file.isOpen()) return WriteOutcome::kCannotOpen;
  // The order matters: after a failed write the commit is not even tried, so the target isn't
  // replaced.
  if (!file.write(bytes.data(), bytes.size()) || !file.commit()) return WriteOutcome::kShortWrite;
  return WriteOutcome::kDone;
}

}  // namespace

_tTempoConvPrm calvento::tempoSettings() const {
  _tTempoConvPrm tempo;
  tempo.fixTempo = fixTempo;
  tempo.editTempo = editTempo;
  tempo.tempoMainA = tempoMainA;
  return tempo;
}

// Builds the sequence part of a style image, to which the callers then add the CASM. The target
// comes in as env and is not read from styleEnv, so a two-variation image can be built while the
// engine stays on its own format.
Result calvento::buildStyleSequence(bool forExport, bool smallFill, bool qlf1Header,
                                    styleEnvPrm env, CFabricateSec& style, ::mixerMngr& mixer,
                                    std::vector<unsigned char>& image) {
  extractSectionPassingPrm pass;
  pass.forExport = forExport;
  pass.smallFill = smallFill;
  // The parser works on a local tempo copy that is dropped on return, so a Main A tempo it changes
  // doesn't reach the engine, unlike in exportSEQ.
  _tTempoConvPrm tempo = tempoSettings();
  // Offsets of an earlier build must not outlive a failed one. They are zeroed here and replaced
  // only on success; until then getModifiedLocation returns ticks unshifted.
  locationOffset.fill(0);
  parseSMF parser(config, env);
  if (failed(
          parser.exportSEQ(true, qlf1Header, smfOrg, mixer, image, style, infoSmf, tempo, pass))) {
    image.clear();
    strErr = kSequenceFailed;
    return failStep(kImageSequence);
  }
  if (image.empty()) {
    strErr = kNoSizeText;
    return failStep(kImageNoSize);
  }
  locationOffset = pass.headOffset;
  return kOk;
}

Result calvento::makeStyImage(bool forExport, std::vector<unsigned char>& image) {
  CFabricateSec style = anadInfo.fabSec;
  return makeStyImageOf(forExport, style, image);
}

Result calvento::makeStyImageWithSections(const std::vector<CSecInfo>& records,
                                          std::vector<unsigned char>& image) {
  CFabricateSec style = anadInfo.fabSec;
  // The records go into a copy of the style, so trying out other sections doesn't alter the
  // engine's own.
  style.copySection(records);
  return makeStyImageOf(false, style, image);
}

// The caller must pass a style of its own, since the build may change it. The mixer is likewise a
// copy made for that style.
Result calvento::makeStyImageOf(bool forExport, CFabricateSec& style,
                                std::vector<unsigned char>& image) {
  strErr.clear();
  image.clear();
  ::mixerMngr mixer(mixerMngr, style);
  Result r =
      buildStyleSequence(forExport, styleEnv.FillAcmp == 1, false, styleEnv, style, mixer, image);
  if (failed(r)) return r;

  std::unique_ptr<CasmCombiner> combiner;
  // Version 1 uses the same combiner for export and playing, while version 0 has one for each. For
  // an unknown version the sequence already built is discarded, and strErr stays empty, so
  // writeStyImage fills in its general text.
  if (styleEnv.QlfVersion == 1) {
    combiner = std::make_unique<CasmCombinerV2_0ForV2_0>();
  } else if (styleEnv.QlfVersion == 0 && forExport) {
    combiner = std::make_unique<CasmCombinerV1_0ForExportV1_0>();
  } else if (styleEnv.QlfVersion == 0) {
    combiner = std::make_unique<CasmCombinerV2_0ForAuditionV1_0>();
  } else {
    image.clear();
    return failStep(kImageUnknownVersion);
  }
  if (!combiner->build(style, image)) {
    strErr = combiner->getErrorText();
    return failStep(kImageCasm);
  }
  // The size is checked only after the combiner has run, so the limit applies to the finished
  // image and not just to its sequence part.
  const std::optional<std::string> tooLarge = styleSizeLimitError(
      image.size(), static_cast<s64>(stySizeLimit), StyleSizeWording::kStyleImage);
  if (tooLarge) {
    image.clear();
    strErr = *tooLarge;
    return failStep(kImageTooLarge);
  }
  return kOk;
}

Result calvento::makeStyImageForAudition(const std::vector<CSection*>* referenceSections,
                                         std::vector<unsigned char>& image) {
  strErr.clear();
  image.clear();
  CFabricateSec style = anadInfo.fabSec;
  ::mixerMngr mixer(mixerMngr, style);
  Result r =
      buildStyleSequence(false, styleEnv.FillAcmp == 1, false, styleEnv, style, mixer, image);
  if (failed(r)) return r;
  // This check must come before the reference sections are dereferenced below. As it follows the
  // sequence build, a failed build is reported first.
  if (referenceSections == nullptr) {
    image.clear();
    return failStep(kAuditionNoReference);
  }
  std::vector<CSection*> sections;
  // The sections are owned by this method and must be deleted on each way out, including the early
  // returns. The guard refers to the vector, so it also sees entries added later, and being
  // declared after it, it runs before the vector is destroyed.
  struct Release {
    std::vector<CSection*>& list;
    ~Release() {
      for (CSection* s : list) delete s;
    }
  } release{sections};
  // An imported sequence takes its CASM from the reference sections; otherwise it is made from the
  // style itself.
  if (isSeqImported) {
    r = styParser.makeCasmWithSty(*referenceSections, style, sections);
    if (failed(r)) {
      image.clear();
      strErr = "create CASM(refer to sty) failed!";
      return failStep(kAuditionCasmFromReference, r);
    }
  } else {
    // The preview engine plays QLF2.0 records whatever the target format.
    r = smfParser.makeCasm(style, sections);
    if (failed(r)) {
      image.clear();
      strErr = "create CASM failed!";
      return failStep(kAuditionCasmFromStyle, r);
    }
  }
  r = smfParser.combineQLF(image, sections);
  if (failed(r)) {
    image.clear();
    strErr = "combine CASM failed!";
    return failStep(kAuditionCombine, r);
  }
  return kOk;
}

Result calvento::exportSTY(const std::wstring& path) {
  strErr.clear();
  std::vector<unsigned char> bytes;
  const Result r = makeStyImage(true, bytes);
  return writeStyImage(path, r, bytes);
}

// A failed image returns before the file is touched. A more exact text already in strErr is kept,
// and the image's code is wrapped in the export step.
Result calvento::writeStyImage(const std::wstring& path, Result imageResult,
                               const std::vector<unsigned char>& bytes) {
  if (failed(imageResult)) {
    if (strErr.empty()) strErr = "sty image creation failed!";
    return failStep(kExportImage, imageResult);
  }
  switch (writeWhole(path, bytes)) {
    case WriteOutcome::kCannotOpen:
      strErr = kWriteError;
      return failStep(kExportOpenFile);
    case WriteOutcome::kShortWrite:
      strErr = kWriteError;
      return failStep(kExportShortWrite);
    default:
      return kOk;
  }
}

Result calvento::exportSEQ(const std::wstring& path) {
  strErr.clear();
  extractSectionPassingPrm pass;
  pass.forExport = true;
  pass.smallFill = styleEnv.FillAcmp == 1;
  locationOffset.fill(0);
  _tTempoConvPrm tempo = tempoSettings();
  std::vector<unsigned char> bytes;
  // The engine's own style and mixer: what the extraction re-evaluates stays.
  if (failed(smfParser.exportSEQ(false, false, smfOrg, mixerMngr, bytes, anadInfo.fabSec, infoSmf,
                                 tempo, pass))) {
    // The parser's own message tells more than the general one, so that is used only when the
    // parser gives none.
    strErr = smfParser.getErrorText().empty() ? kSequenceFailed : smfParser.getErrorText();
    return failStep(kSeqBuild);
  }
  if (bytes.empty()) {
    strErr = kNoSizeText;
    return failStep(kSeqNoSize);
  }
  // Both values are taken over once the bytes exist, whatever the file write below yields, because
  // the engine's style and mixer have by then been through the extraction.
  locationOffset = pass.headOffset;
  tempoMainA = tempo.tempoMainA;
  switch (writeWhole(path, bytes)) {
    case WriteOutcome::kCannotOpen:
      strErr = kWriteError;
      return failStep(kSeqOpenFile);
    case WriteOutcome::kShortWrite:
      strErr = kWriteError;
      return failStep(kSeqShortWrite);
    default:
      return kOk;
  }
}

// Turns a copy of the style into the two-variation form and builds its image. The listed sections
// are put in first, then the meter mode, fill accompaniment and version are converted, and the
// mixer edits are restored last, just before the build. The size limit comes from the caller, not
// from stySizeLimit.
Result calvento::makeStyImage_QLF1_0(bool forExport, const variConverterInfoLst& list,
                                     std::vector<unsigned char>& image, int sizeLimit) {
  strErr.clear();
  image.clear();
  CFabricateSec style = anadInfo.fabSec;
  ::mixerMngr mixer(mixerMngr, style);
  // The refits below rebuild the copy's mixer on their way; its edits come from here.
  const mixerEditor before = mixer.styleMixer;
  list.replaceSection(style);
  {
    // Refitting sections also remakes the engine's list and Main A tempo; the
    // copy's conversion must leave them as they were.
    const variConverterInfoLst keptList = variConvInfo;
    const s16 keptTempoMainA = tempoMainA;
    convertIndivTsMode(styleEnv, kQlf1TwoVariations, style, mixer);
    variConvInfo = keptList;
    tempoMainA = keptTempoMainA;
  }
  convertFillAcmp(styleEnv, kQlf1TwoVariations, style);
  // A style already at version 0 needs no downgrade, though the other conversions still run.
  if (styleEnv.QlfVersion != 0) convertQlfVersion_downToQLF1_0(kQlf1TwoVariations, style);
  if (style.hasCrossAssignMainFill()) {
    style.resolveCrossAssignMainFill(false);
    // Only the part parameters are refitted: the engine's own mixers and playable
    // song stay those of its four-variation style.
    accommodatePartParamAll(style);
  }
  // This has to follow the last refit, as a later rebuild of the mixer would lose the restored
  // edits.
  mixer.remakeStyleMixerAsRetainEditValue(before);

  // Small fill and the QLF1 header are always on here, whatever styleEnv says, to match the fixed
  // target.
  Result r = buildStyleSequence(forExport, true, true, kQlf1TwoVariations, style, mixer, image);
  if (failed(r)) return r;
  CasmCombinerV1_0ForExportV1_0 combiner;
  if (!combiner.build(style, image)) {
    strErr = combiner.getErrorText();
    return failStep(kImageCasm);
  }
  const std::optional<std::string> tooLarge =
      styleSizeLimitError(image.size(), sizeLimit, StyleSizeWording::kTwoVariation);
  if (tooLarge) {
    image.clear();
    strErr = *tooLarge;
    return failStep(kImageTooLarge);
  }
  return kOk;
}

Result calvento::exportSTY_QLF1_0(const std::wstring& path, const variConverterInfoLst& list,
                                  int sizeLimit) {
  strErr.clear();
  std::vector<unsigned char> bytes;
  const Result r = makeStyImage_QLF1_0(true, list, bytes, sizeLimit);
  return writeStyImage(path, r, bytes);
}
