#pragma once

// What the model-mode manager needs of the conversion facade: pushing a style
// environment and the project readers that choose one. The facade implements
// it; tests hand in a recording double.

#include <memory>
#include <string>

#include "core/convert/calvento.h"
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
  // Brackets one project open: in between, the environment read may keep what it read of the
  // file for the load of the same file (calvento::keepProjectReadings). Nothing by default.
  virtual void keepProjectReadings(bool /*keep*/) {}
  virtual Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) = 0;
  virtual Result openXmlProject(const std::wstring& path) = 0;
  virtual Result openXmlZlibProject(const std::wstring& path) = 0;
  virtual Result openProject(const std::wstring& path) = 0;
  virtual Result parseXmlForUndo(const XmlNodes& nodes) = 0;
  // A project open switches the mode, which converts the loaded style, before it
  // knows the file reads: the loaded document waits aside until then and comes
  // back when the open fails (calvento::takeDocument). A facade without a
  // document of its own keeps nothing.
  virtual std::unique_ptr<calvento> takeDocument() { return nullptr; }
  virtual void putBackDocument(std::unique_ptr<calvento> kept) { kept.reset(); }

 protected:
  modelModeFacade() = default;
  modelModeFacade(const modelModeFacade&) = default;
  modelModeFacade& operator=(const modelModeFacade&) = default;
};
