#include "core/project/TavirelXmlMngr.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/RegularFile.h"
#include "core/project/StagedFile.h"
#include "core/project/XmlNodes.h"
#include "core/project/internal/elementTextGuard.h"

namespace {

using XmlOpenStep = TavirelXmlMngr::OpenStep;
struct XmlSaveStep {
  enum : unsigned { kCannotCreate = 1, kEngineText = 2, kCannotWrite = 3, kPastOpenBounds = 4 };
};

// zlib's fast level: a long song's project text runs to megabytes, and the
// default level took longer than analysing the song. Any inflater reads either.
constexpr int kProjectCompressionLevel = 2;

// Reads the whole file of at most maxLength bytes; fails with an open's steps.
template <typename Bytes>
Result readFile(const std::string& path, long maxLength, Bytes& bytes) {
  const RegularFile open = openRegularFile(path);
  std::FILE* file = open.get();
  if (file == nullptr) return failStep(XmlOpenStep::kCannotOpen);
  const long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (length < 1 || length > maxLength) return failStep(XmlOpenStep::kUnusableLength);
  bytes.assign(static_cast<size_t>(length), '\0');
  const bool read = std::fseek(file, 0, SEEK_SET) == 0 &&
                    std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return read ? kOk : failStep(XmlOpenStep::kCannotRead);
}

// Refuses a file whose first bytes show another project form than the reader's, before its
// bytes are read as this one's; a file of no form is left to the reading.
Result refuseOtherForm(std::string_view bytes, ProjectFileForm readersForm) {
  const ProjectFileForm found = projectFileFormOf(bytes);
  if (found == readersForm || found == ProjectFileForm::kUnknown) return kOk;
  return TavirelXmlMngr::otherFormRefusal(found);
}

// Whether the text ends, but for blanks, with the closing tag of a project: every writer ends
// it so, and a plain file cut after another closing tag reads as a project missing its tail.
bool endsAsProject(std::string_view text) {
  const size_t last = text.find_last_not_of(" \t\r\n");
  const std::string closing = std::string("</") + kProjectRootName + ">";
  return last != std::string_view::npos && text.substr(0, last + 1).ends_with(closing);
}

bool holdsProject(const XmlNodes& nodes) {
  return std::any_of(nodes.nodes.begin(), nodes.nodes.end(),
                     [](const tXmlElement& element) { return element.name == kProjectRootName; });
}

// Runs one open within a budget of its own for everything it sizes from the file, the
// engine's records included; memory running out anyway fails the open cleanly.
template <typename Body>
Result withinBudget(Body body) {
  ReadBudget budget;
  try {
    return body(budget);
  } catch (const std::bad_alloc&) {
    return failStep(XmlOpenStep::kNoMemory);
  }
}

// Fails with a save's steps: XmlSaveStep::kCannotCreate when no temporary file can be made
// beside the target, XmlSaveStep::kCannotWrite when a write, the flush, the close or the
// rename fails, with the system's error number in `error`; the previous file stays whole.
Result replaceFile(const std::string& target, const char* data, size_t size, int& error) {
  StagedFile file(target);
  const bool created = file.isOpen();
  const bool written = created && file.write(data, size) && file.commit();
  error = file.error();
  if (!created) return failStep(XmlSaveStep::kCannotCreate);
  return written ? kOk : failStep(XmlSaveStep::kCannotWrite);
}

}  // namespace

Result TavirelXmlMngr::openXml(const std::wstring& path) {
  return open(path, Form::kPlain, nullptr, nullptr);
}

Result TavirelXmlMngr::openXmlOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env,
                                           Reading* kept) {
  return open(path, Form::kPlain, &env, kept);
}

Result TavirelXmlMngr::openPrj(const std::wstring& path) {
  return open(path, Form::kCompressed, nullptr, nullptr);
}

Result TavirelXmlMngr::openPrjOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env,
                                           Reading* kept) {
  return open(path, Form::kCompressed, &env, kept);
}

Result TavirelXmlMngr::openRead(Reading reading) {
  return withinBudget([&](const ReadBudget&) {
    if (!ReadBudget::draw(reading.treeDraws)) return nodeListFailure(XmlNodes::kTreeTooLarge);
    return parseProject(reading.nodes);
  });
}

Result TavirelXmlMngr::engineRejection(Result engineCode) {
  return failStep(XmlOpenStep::kEngineRecords, engineCode);
}

Result TavirelXmlMngr::nodeListFailure(Result nodesCode) {
  // The node list's code is a 32-bit value taken with its sign, so its top bit
  // fills the upper half of the nested code.
  const auto widened = static_cast<Result>(static_cast<s64>(static_cast<s32>(nodesCode)));
  return failStep(XmlOpenStep::kNodeList, widened);
}

Result TavirelXmlMngr::otherFormRefusal(ProjectFileForm found) {
  return failStep(XmlOpenStep::kOtherForm, failStep(static_cast<unsigned>(found)));
}

Result TavirelXmlMngr::checkWrittenLines(const projectXmlEngine& engine,
                                         const std::vector<std::string>& lines) {
  // The guard an open reads through, so that both hold a line to the same limit. A line that
  // ends, its line end within the shortest limit, holds no text any element refuses, and the
  // lines after the last other one cannot make one: the guard reads up to the line after it
  // (a line without its end goes on in the next), most often a few lines of the song's master.
  const size_t shortest = engine.shortestTextLimit();
  size_t length = 0;
  size_t guarded = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    length += line.size();
    if (line.empty() || line.back() != '\n' || line.size() - 1 > shortest) guarded = i + 2;
  }
  elementTextGuard guard(engine);
  for (size_t i = 0; i < std::min(guarded, lines.size()); ++i) {
    if (!guard.accept(lines[i])) return saveRefusal(guard.refusal());
  }
  return length > infoCommonDecorator::kMaxInflatedSize ? saveRefusal(kOk) : kOk;
}

Result TavirelXmlMngr::checkWrittenText(const projectXmlEngine& engine, const std::string& text) {
  // The node list an open reads the text into, and what it and the engine's records draw
  // from the open's budget: the same reading, without the tree.
  u64 treeDraws = 0;
  if (XmlNodes::measureText(text, treeDraws) != kOk) return saveRefusal(kOk);
  const tXmlReadCost records = engine.projectReadCost();
  if (!records.withinBounds || treeDraws > ReadBudget::kOpenBytes ||
      records.draws > ReadBudget::kOpenBytes - treeDraws) {
    return saveRefusal(kOk);
  }
  return kOk;
}

Result TavirelXmlMngr::saveRefusal(Result engineCode) {
  return failStep(XmlSaveStep::kPastOpenBounds, engineCode);
}

Result TavirelXmlMngr::saveXml(const std::wstring& path) {
  return save(path, Form::kPlain);
}

Result TavirelXmlMngr::savePrj(const std::wstring& path) {
  return save(path, Form::kCompressed);
}

Result TavirelXmlMngr::open(const std::wstring& path, Form form, styleEnvPrm* envOnly,
                            Reading* kept) {
  return withinBudget([&](const ReadBudget& budget) {
    Reading reading;
    if (const Result r = readTree(path, form, budget, reading)) return r;
    if (envOnly == nullptr) return parseProject(reading.nodes);
    if (const Result r = engine.parseXmlOnlyStyleEnv(reading.nodes, *envOnly)) {
      return engineRejection(r);
    }
    if (kept != nullptr) *kept = std::move(reading);
    return kOk;
  });
}

Result TavirelXmlMngr::parseProject(const XmlNodes& nodes) {
  const Result r = engine.parseXml(nodes, false);
  return r ? engineRejection(r) : kOk;
}

Result TavirelXmlMngr::readTree(const std::wstring& path, Form form, const ReadBudget& budget,
                                Reading& reading) {
  const std::optional<std::string> utf8 = utf8Path(path);
  if (!utf8) return failStep(XmlOpenStep::kCannotOpen);
  // A text line the engine would refuse (a song past the song-file size) is
  // refused as the text is read, before the text and its node list take memory.
  elementTextGuard guard(engine);
  std::string text;
  if (form == Form::kPlain) {
    // Plain text gets the bound inflated text has, so neither form can feed the
    // node list more than the other. Read straight into the text: one copy of the file.
    const auto maxLength = static_cast<long>(infoCommonDecorator::kMaxInflatedSize);
    if (const Result r = readFile(*utf8, maxLength, text)) return r;
    if (const Result r = refuseOtherForm(text, ProjectFileForm::kPlain)) return r;
    if (!guard.accept(text)) return engineRejection(guard.refusal());
  } else {
    // No zlib writer makes a longer stream of a text within the inflate bound: a longer file
    // is padded or foreign, and reading it whole would only take memory.
    const auto maxLength = static_cast<long>(compressBound(infoCommonDecorator::kMaxInflatedSize));
    std::vector<char> bytes;
    if (const Result r = readFile(*utf8, maxLength, bytes)) return r;
    if (const Result r = refuseOtherForm(std::string_view(bytes.data(), bytes.size()),
                                         ProjectFileForm::kCompressed)) {
      return r;
    }
    const int inflated = infoCommonDecorator::decompress_string(
        bytes, text, [&guard](std::string_view piece) { return guard.accept(piece); });
    if (guard.refusal() != kOk) return engineRejection(guard.refusal());
    // A stream of more text than a project holds is told as a plain file of that length is.
    if (inflated == Z_MEM_ERROR) return failStep(XmlOpenStep::kUnusableLength);
    // A damaged, truncated or foreign stream must not open as a shortened project.
    if (inflated != 0) return failStep(XmlOpenStep::kCannotRead);
    // The inflater's growth leaves up to as much again unused: given back before the tree
    // is made, so that the text takes what the tree draws for it, its length.
    text.shrink_to_fit();
  }

  // Only a plain file: a stream that does not end is refused as it inflates.
  const bool cutShort = form == Form::kPlain && !endsAsProject(text);
  XmlNodes& nodes = reading.nodes;
  const u64 unspent = budget.remaining();
  // Moved, not copied: the node list keeps the text, and a second copy of a
  // large file would take as much as the budget allows the whole open.
  if (const Result r = nodes.remakeXmlNodesFromText(std::move(text))) {
    return nodeListFailure(r);
  }
  reading.treeDraws = unspent - budget.remaining();
  // A text of no project is left to the engine, which reads nothing of it.
  if (cutShort && holdsProject(nodes)) return failStep(XmlOpenStep::kCannotRead);
  // The elements hold what the engine reads; the whole text beside them would
  // double what a large project takes while the engine reads it.
  nodes.sourceText = std::string();
  return kOk;
}

Result TavirelXmlMngr::save(const std::wstring& path, Form form) {
  fileError = 0;
  const std::optional<std::string> utf8 = utf8Path(path);
  if (!utf8) return failStep(XmlSaveStep::kCannotCreate);
  // The whole content is built before the file is touched.
  std::vector<std::string> lines;
  if (const Result r = engine.convToXml(false, lines)) return failStep(XmlSaveStep::kEngineText, r);
  // A text the writers make past an open's bounds would give a file that never opens.
  if (const Result r = checkWrittenLines(engine, lines)) return r;
  std::string text = XmlFormatter::joined(lines);
  lines = std::vector<std::string>();
  if (const Result r = checkWrittenText(engine, text)) return r;
  if (form == Form::kCompressed) {
    std::vector<char> compressed;
    const int result =
        infoCommonDecorator::compress_string(text, compressed, kProjectCompressionLevel);
    text = std::string();
    if (result != 0) return failStep(XmlSaveStep::kCannotWrite);
    return replaceFile(*utf8, compressed.data(), compressed.size(), fileError);
  }
  return replaceFile(*utf8, text.data(), text.size(), fileError);
}
