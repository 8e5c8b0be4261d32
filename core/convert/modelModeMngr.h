#pragma once

// Ties the style environment to the target keyboard lines. The current mode
// and the facade's environment change together: every switch pushes the new
// mode's environment, and a failed project load switches back.

#include <string>
#include <vector>

#include "core/convert/ModelMode.h"
#include "core/convert/modelModeFacade.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"

class XmlNodes;

class modelModeMngr {
 public:
  // modes are indexed by ModelModeType and owned by the caller; a mode may be missing (null).
  modelModeMngr(modelModeFacade* core, std::vector<ModelMode*> modes);

  bool isTra() const { return currentMode == kModelModeTra; }
  bool isTrb() const { return currentMode == kModelModeTrb; }
  bool isMutableStyleSizeLimit() const;
  // Kilobytes of a fixed limit; -1 when the user sets it or there is no such mode.
  int getStyleSizeLimit() const { return getStyleSizeLimitByMode(currentMode); }
  int getStyleSizeLimitByMode(int mode) const;
  std::string getCurrentModeName() const;
  // Codes: 1 index outside the list, 2 mode missing. Nothing changes on failure.
  Result changeModelMode(int mode);
  // Whether switching to mode would turn a four-variation style into a two-variation one.
  bool isChange4varTo2vari(int mode) const;
  // Whether byte 0 / 1 / 2 / 3 of the mode's environment equals v.
  bool isQlfVersion(int mode, u8 v) const { return envByteIs(mode, 0, v); }
  bool isVariMode(int mode, u8 v) const { return envByteIs(mode, 1, v); }
  bool isFillAcmpMode(int mode, u8 v) const { return envByteIs(mode, 2, v); }
  bool isIndivTS(int mode, u8 v) const { return envByteIs(mode, 3, v); }

  // The mode closest to a stored environment: the format version decides first,
  // then fill mode, meter mode and variation count; ties keep the lower index.
  // mode is -1 and code 1 for an empty list.
  Result searchStyleEnvToNearestModelMode(const styleEnvPrm& env, int& mode) const;

  // Choose and apply the mode of a project before it is read. Codes: 1 reading
  // the environment, 2 search, 3 no mode or index outside the list, 4 mode missing.
  Result preProcOpenXmlProject(const std::wstring& path, int& mode);
  Result preProcOpenXmlZlibProject(const std::wstring& path, int& mode);
  // Codes: 1 pre-step, 2 load (the previous mode is back in force). Either
  // failure leaves the loaded document as it was.
  Result openXmlProject(const std::wstring& path, int& mode);
  Result openXmlZlibProject(const std::wstring& path, int& mode);
  // Older binary projects store no environment: no mode is chosen. Code 2 load.
  Result openProject(const std::wstring& path, int& mode);
  // Undo of a mode change. Codes: 1 reading, 2 search; a mode that cannot be
  // applied leaves the current one.
  Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, int& mode);
  // Code 1 the facade's restore failed.
  Result parseXmlForUndo(const XmlNodes& nodes);

  modelModeFacade* core;
  std::vector<ModelMode*> modes;
  int currentMode = kModelModeTrb;

 private:
  // The mode object at a valid index 0..1, else null.
  const ModelMode* modeAt(int mode) const;
  bool envByteIs(int mode, int byte, u8 v) const;
  void makeCurrent(int mode);
  Result applyNearestMode(Result readResult, const styleEnvPrm& env, int& mode);
  using PreStep = Result (modelModeMngr::*)(const std::wstring&, int&);
  using Load = Result (modelModeFacade::*)(const std::wstring&);
  Result openWithMode(PreStep pre, Load load, const std::wstring& path, int& mode);
};
