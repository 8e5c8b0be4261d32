#pragma once

// What the model-mode manager needs of the conversion facade: pushing a style
// environment and the project readers that choose one. The facade implements
// it; tests hand in a recording double.

#include <string>

#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"

class XmlNodes;

class modelModeFacade {
 public:
  virtual ~modelModeFacade() = default;

  virtual Result setStyleEnv(const styleEnvPrm& env) = 0;
  // Read only the stored environment; env keeps its value for a missing key.
  virtual Result openXmlProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) = 0;
  virtual Result openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) = 0;
  virtual Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) = 0;
  virtual Result openXmlProject(const std::wstring& path) = 0;
  virtual Result openXmlZlibProject(const std::wstring& path) = 0;
  virtual Result openProject(const std::wstring& path) = 0;
  virtual Result parseXmlForUndo(const XmlNodes& nodes) = 0;

 protected:
  modelModeFacade() = default;
  modelModeFacade(const modelModeFacade&) = default;
  modelModeFacade& operator=(const modelModeFacade&) = default;
};
