/*
 * Switches between the keyboard modes of a list and opens projects in the mode whose environment
 * lies nearest to the one the project stores. An open sets the loaded document aside, reads just
 * the file's environment, searches the list, pushes the chosen mode's environment through the
 * facade and then loads the file. If either stage fails, the document set aside goes back.
 * makeCurrent is where an environment is pushed, so callers validate the index before they reach
 * it.
 */
#include "core/convert/modelModeMngr.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

enum ChangeStep : unsigned { kIndexOutside = 1, kModeMissing = 2 };
enum SearchStep : unsigned { kEmptyList = 1 };
enum PreStep : unsigned { kReadEnv = 1, kSearch = 2, kNoValidIndex = 3, kNoMode = 4 };
struct ModeOpenStep {
  enum : unsigned { kPreStep = 1, kLoad = 2 };
};
enum UndoStep : unsigned { kRestore = 1 };

// Bytes of the packed environment in the order they decide the nearest mode.
constexpr int kSearchOrder[] = {0, 2, 3, 1};

// The pre-step's reading of the file serves the load of the same open and ends with it,
// however the open ends: a later open must read its file afresh.
class ProjectReadingsKept {
 public:
  explicit ProjectReadingsKept(modelModeFacade& core) : core_(core) {
    core_.keepProjectReadings(true);
  }
  ~ProjectReadingsKept() { core_.keepProjectReadings(false); }
  // A copy would run the destructor a second time and end the keeping while the open is still
  // under way.
  ProjectReadingsKept(const ProjectReadingsKept&) = delete;
  ProjectReadingsKept& operator=(const ProjectReadingsKept&) = delete;

 private:
  modelModeFacade& core_;
};

}  // namespace

modelModeMngr::modelModeMngr(modelModeFacade* facade, std::vector<ModelMode*> modeList)
    : core(facade), modes(std::move(modeList)) {}

// The upper bound is kModelModeTrb, not the list size, so a list of three modes still gives null
// for index 2. changeModelMode(2) then passes its index test and fails with kModeMissing.
const ModelMode* modelModeMngr::modeAt(int mode) const {
  if (mode < kModelModeTra || mode > kModelModeTrb) return nullptr;
  if (static_cast<size_t>(mode) >= modes.size()) return nullptr;
  return modes[static_cast<size_t>(mode)];
}

// A missing mode matches no value, so the nearest-mode search drops it as soon as another
// candidate matches a byte.
bool modelModeMngr::envByteIs(int mode, int byte, u8 v) const {
  const ModelMode* m = modeAt(mode);
  return m != nullptr && styleEnvPrm::unpack(m->getStyleEnvPrm()).byteAt(byte) == v;
}

bool modelModeMngr::isMutableStyleSizeLimit() const {
  const ModelMode* m = modeAt(currentMode);
  return m != nullptr && m->isMutableStyleSizeLimit();
}

int modelModeMngr::getStyleSizeLimitByMode(int mode) const {
  const ModelMode* m = modeAt(mode);
  if (m == nullptr || m->isMutableStyleSizeLimit()) return -1;
  return m->getStyleSizeLimit();
}

std::string modelModeMngr::getCurrentModeName() const {
  const ModelMode* m = modeAt(currentMode);
  return m == nullptr ? std::string() : m->getName();
}

// Precondition: modeAt(mode) is not null, because the list is indexed and dereferenced here
// without a test. Without a facade just the index changes.
void modelModeMngr::makeCurrent(int mode) {
  if (core != nullptr) core->setStyleEnv(styleEnvPrm::unpack(modes[mode]->getStyleEnvPrm()));
  currentMode = mode;
}

Result modelModeMngr::changeModelMode(int mode) {
  if (mode < 0 || static_cast<size_t>(mode) >= modes.size()) return failStep(kIndexOutside);
  if (modeAt(mode) == nullptr) return failStep(kModeMissing);
  makeCurrent(mode);
  return kOk;
}

bool modelModeMngr::isChange4varTo2vari(int mode) const {
  return mode == kModelModeTra && currentMode == kModelModeTrb;
}

// Narrows a list of all indices byte by byte. Say byte 0 should be 5 and two modes hold 4 and 6:
// neither matches, so both stay. If byte 2 should be 1 and just mode 1 holds that, mode 0 is
// erased and the answer is 1.
Result modelModeMngr::searchStyleEnvToNearestModelMode(const styleEnvPrm& env, int& mode) const {
  mode = -1;
  if (modes.empty()) return failStep(kEmptyList);
  // A single entry wins without a look at env, even when it is null, so callers still test modeAt
  // before applying it.
  if (modes.size() == 1) {
    mode = 0;
    return kOk;
  }
  std::vector<int> candidates(modes.size());
  for (size_t i = 0; i < candidates.size(); ++i) candidates[i] = static_cast<int>(i);
  for (const int byte : kSearchOrder) {
    if (candidates.size() <= 1) break;
    const u8 wanted = env.byteAt(byte);
    auto matches = [&](int index) { return envByteIs(index, byte, wanted); };
    // A byte no candidate shares decides nothing.
    if (std::none_of(candidates.begin(), candidates.end(), matches)) continue;
    std::erase_if(candidates, [&](int index) { return !matches(index); });
  }
  // The list cannot be empty here: it starts with two or more entries, and an erase runs only when
  // at least one of them matches. Erasing keeps the order, so the front is the lowest index left.
  mode = candidates.front();
  return kOk;
}

// makeCurrent comes last, so a failure in here leaves the current mode and the facade's
// environment alone.
Result modelModeMngr::applyNearestMode(Result readResult, const styleEnvPrm& env, int& mode) {
  if (failed(readResult)) return failStep(kReadEnv, readResult);
  const Result r = searchStyleEnvToNearestModelMode(env, mode);
  if (failed(r)) return failStep(kSearch, r);
  if (mode < 0 || static_cast<size_t>(mode) >= modes.size()) return failStep(kNoValidIndex);
  if (modeAt(mode) == nullptr) return failStep(kNoMode);
  makeCurrent(mode);
  return kOk;
}

Result modelModeMngr::preProcOpenXmlProject(const std::wstring& path, int& mode) {
  styleEnvPrm env;
  // env is bound by reference, so the search sees what the read filled in, whatever order the
  // arguments are evaluated in.
  return applyNearestMode(core->openXmlProjectOnlyStyleEnv(path, env), env, mode);
}

Result modelModeMngr::preProcOpenXmlZlibProject(const std::wstring& path, int& mode) {
  styleEnvPrm env;
  return applyNearestMode(core->openXmlZlibProjectOnlyStyleEnv(path, env), env, mode);
}

Result modelModeMngr::openWithMode(PreStep pre, Load load, const std::wstring& path, int& mode) {
  // Saved first, because a successful pre-step overwrites currentMode before the load has run.
  const int previous = currentMode;
  const ProjectReadingsKept readings(*core);
  std::unique_ptr<calvento> kept = core->takeDocument();
  const Result preResult = (this->*pre)(path, mode);
  if (failed(preResult)) {
    // No mode needs restoring here: the pre-step switches only as its final act, after its last
    // possible failure.
    core->putBackDocument(std::move(kept));
    return failStep(ModeOpenStep::kPreStep, preResult);
  }
  const Result r = (core->*load)(path);
  if (!failed(r)) return kOk;
  if (kept) {
    // The document brings its own environment back; pushing the previous mode's
    // would convert an empty engine and wipe the failed open's text.
    core->putBackDocument(std::move(kept));
    if (modeAt(previous) != nullptr) currentMode = previous;
  } else if (modeAt(previous) != nullptr) {
    // With no document kept, nothing brings the old environment back, so it is pushed again along
    // with the index.
    makeCurrent(previous);
  }
  return failStep(ModeOpenStep::kLoad, r);
}

Result modelModeMngr::openXmlProject(const std::wstring& path, int& mode) {
  return openWithMode(&modelModeMngr::preProcOpenXmlProject, &modelModeFacade::openXmlProject, path,
                      mode);
}

Result modelModeMngr::openXmlZlibProject(const std::wstring& path, int& mode) {
  return openWithMode(&modelModeMngr::preProcOpenXmlZlibProject,
                      &modelModeFacade::openXmlZlibProject, path, mode);
}

// mode is not written, so the caller's variable keeps its value.
Result modelModeMngr::openProject(const std::wstring& path, int& /*mode*/) {
  const Result r = core->openProject(path);
  return failed(r) ? failStep(ModeOpenStep::kLoad, r) : kOk;
}

Result modelModeMngr::parseXmlOnlyStyleEnv(const XmlNodes& nodes, int& mode) {
  styleEnvPrm env;
  const Result read = core->parseXmlOnlyStyleEnv(nodes, env);
  if (failed(read)) return failStep(kReadEnv, read);
  const Result r = searchStyleEnvToNearestModelMode(env, mode);
  if (failed(r)) return failStep(kSearch, r);
  // Unlike applyNearestMode, a null entry is no failure here: mode still reports the index found
  // and the result is kOk.
  if (modeAt(mode) != nullptr) makeCurrent(mode);
  return kOk;
}

Result modelModeMngr::parseXmlForUndo(const XmlNodes& nodes) {
  const Result r = core->parseXmlForUndo(nodes);
  return failed(r) ? failStep(kRestore, r) : kOk;
}
