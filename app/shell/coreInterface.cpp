/*
 * Defines the global conversion objects and wraps the facade's file calls as plain functions with
 * integer results. The globals depend on their order here: the manager is given the facade's
 * address and the mode list, so both stand above it. The preview image doubles as the sign that
 * there is a preview to stop.
 */
#include "app/shell/coreInterface.h"

#include <memory>
#include <string>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/variConverterInfoLst.h"

namespace {

int smfOpenInProgress = 0;

// Owns the manager's mode objects; defined between the facade and the manager so that the
// modes outlive the manager at exit.
struct ModelModeList {
  ModelModeList() { makeModelModeList(modes); }
  ~ModelModeList() {
    for (ModelMode* mode : modes) delete mode;
  }
  ModelModeList(const ModelModeList&) = delete;
  ModelModeList& operator=(const ModelModeList&) = delete;
  std::vector<ModelMode*> modes;
};

}  // namespace

TavirelCore gTavirelCore;
namespace {
ModelModeList modelModeList;
}  // namespace
modelModeMngr gModelModeMngr(&gTavirelCore, modelModeList.modes);
std::vector<unsigned char> previewStyleImage;

int openSmfFile(const wchar_t* path) {
  // On the one UI thread, isOpeningSmf can see this 1 only when called from within openSmf.
  smfOpenInProgress = 1;
  const Result result = gTavirelCore.openSmf(std::wstring(path));
  smfOpenInProgress = 0;
  return static_cast<int>(result);
}

int isOpeningSmf(int* out) {
  if (out != nullptr) *out = smfOpenInProgress;
  return 0;
}

int exportStyFile(const wchar_t* path) {
  return static_cast<int>(gTavirelCore.exportSTY(std::wstring(path)));
}

int exportStyFileQlf1_0(const wchar_t* path, const variConverterInfoLst& list) {
  // The limit comes in units of 1024 bytes and the facade takes bytes: 50 would become 51200.
  const int limitKb = gModelModeMngr.getStyleSizeLimitByMode(kModelModeTra);
  return static_cast<int>(gTavirelCore.exportSTY_QLF1_0(std::wstring(path), list, limitKb * 1024));
}

bool getStyleSectionAreas(TavirelCore& core) {
  constexpr int kMainSections = 4;
  for (int section = 0; section < kMainSections; ++section) {
    unsigned long start = 0;
    unsigned long end = 0;
    // The first section found settles it; the bounds are only there because the call needs them.
    if (core.getSecArea(section, start, end)) return true;
  }
  return false;
}

bool hasStyleData() {
  return !previewStyleImage.empty();
}

int stopStylePreviewIfRunning() {
  // Both conditions must hold, so repeated calls do nothing more once the sequencer has stopped.
  if (hasStyleData() && gMidiAccessor.isSequencerRunning()) {
    gQuenta4AcmpWrapper.playStop(0);
    gMidiAccessor.stopSequencer();
  }
  return 0;
}

void makeModelModeList(std::vector<ModelMode*>& out) {
  // Only drops the pointers: modes already in the list must be deleted by their owner beforehand.
  out.clear();
  out.push_back(new TRAModelMode);
  out.push_back(new TRBModelMode);
}
