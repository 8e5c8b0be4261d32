#pragma once

// What the project files need of the conversion engine: its whole project as
// XML text lines, and the readers that take a parsed project back. The engine
// implements it; the project-file object holds a reference and wraps file
// access and compression around these calls.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/result.h"
#include "core/project/tXmlReadCost.h"

class XmlNodes;
struct styleEnvPrm;

// The element a project text is: convToXml's first line opens it and its last closes it.
inline constexpr const char* kProjectRootName = "TavirelProject";

class projectXmlEngine {
 public:
  virtual ~projectXmlEngine() = default;

  // Appends the project as lines, each ending in "\n", from the opening line of
  // kProjectRootName to its closing line. forUndo leaves out the version, the
  // file name and the song bytes.
  virtual Result convToXml(bool forUndo, std::vector<std::string>& lines) const = 0;
  // Reads a project node list; forUndo first resets what an undo restores. A
  // list without the project root reads nothing and succeeds. An implementation
  // reads into fresh records and takes them only when the whole project read, so
  // a failed open leaves the open project as it was (the file readers above it
  // already check the whole text first).
  virtual Result parseXml(const XmlNodes& nodes, bool forUndo) = 0;
  // Reads only the "StyleEnvPrm" block of a project into env; a project without
  // one leaves env unchanged.
  virtual Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& env) const = 0;
  // The longest text line the engine takes in an element of this name, and its
  // code for a longer one. The project files refuse such a line with that code
  // while they read the file, before the text takes memory; no limit by default.
  struct TextLimit {
    size_t length = std::string_view::npos;
    Result refusal = kOk;
  };
  virtual TextLimit elementTextLimit(std::string_view /*name*/) const { return {}; }
  // The shortest length elementTextLimit gives any element: a line no longer holds no text
  // any element refuses.
  virtual size_t shortestTextLimit() const { return std::string_view::npos; }
  // What parseXml takes, beyond the node list, to read the text convToXml(false, ...)
  // writes now into a fresh engine: a save holds it to an open's read budget. Nothing by
  // default.
  virtual tXmlReadCost projectReadCost() const { return {}; }

 protected:
  projectXmlEngine() = default;
  projectXmlEngine(const projectXmlEngine&) = default;
  projectXmlEngine& operator=(const projectXmlEngine&) = default;
};
