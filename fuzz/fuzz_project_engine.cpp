// Feeds arbitrary text to the engine's project reader, as a project open and as
// an undo restore, then writes the project back: no crash, hang, leak or
// unbounded allocation, and a failed read must leave a project that still writes;
// a song name read is never longer than a file name, and a project read writes a
// text that a save takes and an open reads again, drawing what the save counted.
// The text is also opened as a plain and as a compressed project file (the open of the form
// its first bytes do not show refuses it), the song it carries read and checked as a song
// file is; a refused open must leave the engine as it was, and one that opens must write
// what a save takes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/readBudget.h"
#include "core/project/TavirelXmlMngr.h"
#include "core/project/XmlNodes.h"
#include "fuzz/memoryFile.h"

namespace {

// Whether the engine's project is a text a save takes, and, when reading is asked, one that
// reads again within an open's allowance of its own, drawing from it what the save's check
// counted: what the save takes must read.
bool savedTextReads(const calvento& engine, bool reading) {
  std::vector<std::string> lines;
  if (engine.convToXml(false, lines) != kOk ||
      TavirelXmlMngr::checkWrittenLines(engine, lines) != kOk) {
    return false;
  }
  std::string text;
  for (const std::string& line : lines) text += line;
  if (TavirelXmlMngr::checkWrittenText(engine, text) != kOk) return false;
  if (!reading) return true;
  u64 counted = 0;
  XmlNodes::measureText(text, counted);
  counted += engine.projectReadCost().draws;
  ReadBudget budget;
  XmlNodes nodes;
  return nodes.remakeXmlNodesFromText(std::move(text)) == kOk &&
         calvento().parseXml(nodes, false) == kOk &&
         ReadBudget::kOpenBytes - budget.remaining() == counted;
}

}  // namespace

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
    const bool read = engine.parseXml(nodes, false) == kOk;
    if (read && engine.fileName.size() > calvento::kMaxFileNameUnits) __builtin_trap();
    if (read && !savedTextReads(engine, true)) __builtin_trap();
    engine.parseXml(nodes, true);
    std::vector<std::string> lines;
    engine.convToXml(false, lines);
    XmlNodes snapshot;
    engine.createCurrentXmlNodes(snapshot);
  }

  const std::wstring path = fuzzsupport::memoryFileWith(data, size);
  if (path.empty()) return 0;
  for (const auto open : {&calvento::openXmlProject, &calvento::openXmlZlibProject}) {
    calvento opened;
    const bool read = !failed((opened.*open)(path));
    // The engine held nothing: a refused open must leave it so.
    if (!read && (opened.hasBufferForSaveProjectFile() || !opened.fileName.empty() ||
                  opened.anadInfo.fabSec.getSectionSize() != 0)) {
      __builtin_trap();
    }
    if (read && !savedTextReads(opened, false)) __builtin_trap();
  }
  return 0;
}
