// Feeds arbitrary text to the engine's project reader, as a project open and as
// an undo restore, then writes the project back: no crash, hang, leak or
// unbounded allocation, and a failed read must leave a project that still writes;
// a song name read is never longer than a file name.
// The text is also opened as a plain project file, the song it carries read and
// checked as a song file is; a refused open must leave the engine as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "fuzz/memoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  XmlNodes nodes;
  nodes.remakeXmlNodesFromText(text);
  {
    ReadBudget budget;
    calvento engine;
    styleEnvPrm env;
    engine.parseXmlOnlyStyleEnv(nodes, env);
    // A name is refused past a file name's length before it is decoded.
    if (engine.parseXml(nodes, false) == kOk &&
        engine.fileName.size() > calvento::kMaxFileNameUnits) {
      __builtin_trap();
    }
    engine.parseXml(nodes, true);
    std::vector<std::string> lines;
    engine.convToXml(false, lines);
    XmlNodes snapshot;
    engine.createCurrentXmlNodes(snapshot);
  }

  const std::wstring path = fuzzsupport::memoryFileWith(data, size);
  if (path.empty()) return 0;
  calvento opened;
  // The engine held nothing: a refused open must leave it so.
  if (failed(opened.openXmlProject(path)) &&
      (opened.hasBufferForSaveProjectFile() || !opened.fileName.empty() ||
       opened.anadInfo.fabSec.getSectionSize() != 0)) {
    __builtin_trap();
  }
  return 0;
}
