#pragma once

// Stands in for the conversion engine in the project-file tests: its project
// is an analysed song and a style environment, written and read in the
// project's own skeleton, and it can be told to fail, to limit one element's text, to
// write lines of its own or to take what it is told to read its project back.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/nameTables.h"
#include "core/model/readBudget.h"
#include "core/model/styleEnvPrm.h"
#include "core/project/CInfoSmf.h"
#include "core/project/XmlNodes.h"
#include "core/project/projectXmlEngine.h"

class FakeProjectXmlEngine : public projectXmlEngine {
 public:
  Result convToXml(bool forUndo, std::vector<std::string>& lines) const override {
    if (writeFailure) return writeFailure;
    lines.push_back("<TavirelProject>\n");
    if (!forUndo) lines.push_back("  <Ver>V1_2_0_001</Ver>\n");
    lines.push_back("  <StyleEnvPrm>\n");
    lines.push_back("    <QlfVersion>" + qlfVersionName[env.QlfVersion] + "</QlfVersion>\n");
    lines.push_back("    <VariCount>" + variCountName[env.VariCount] + "</VariCount>\n");
    lines.push_back("  </StyleEnvPrm>\n");
    std::vector<std::string> smf;
    if (const Result r = song.convToXml(smf)) return r;
    for (const std::string& line : smf) lines.push_back("  " + line);
    for (const auto& [line, times] : extraLines) lines.insert(lines.end(), times, line);
    lines.push_back("</TavirelProject>\n");
    return kOk;
  }

  Result parseXml(const XmlNodes& nodes, bool /*forUndo*/) override {
    ++parseCalls;
    if (parseFailure) return parseFailure;
    const tXmlElement* root = find(nodes.nodes, "TavirelProject");
    if (root == nullptr) return kOk;
    // Fresh records, taken only on success, as the interface asks.
    styleEnvPrm readEnv = env;
    parseXmlOnlyStyleEnv(nodes, readEnv);
    CInfoSmf readSong;
    if (const tXmlElement* smf = find(root->children, "smfInfo")) {
      if (const Result r = readSong.parseXml(smf->children)) return r;
    }
    if (!ReadBudget::draw(recordDraws)) return kRecordsPastBudget;
    env = readEnv;
    song = std::move(readSong);
    return kOk;
  }

  Result parseXmlOnlyStyleEnv(const XmlNodes& nodes, styleEnvPrm& out) const override {
    const tXmlElement* root = find(nodes.nodes, "TavirelProject");
    const tXmlElement* block = root ? find(root->children, "StyleEnvPrm") : nullptr;
    if (block == nullptr) return kOk;
    for (const tXmlElement& leaf : block->children) {
      if (leaf.text.empty()) continue;
      if (leaf.name == "QlfVersion") {
        if (auto row = valueForName(qlfVersionName, leaf.text[0])) out.QlfVersion = u8(*row);
      } else if (leaf.name == "VariCount") {
        if (auto row = valueForName(variCountName, leaf.text[0])) out.VariCount = u8(*row);
      }
    }
    return kOk;
  }

  TextLimit elementTextLimit(std::string_view name) const override {
    return name == limitedElement ? limit : TextLimit{};
  }

  size_t shortestTextLimit() const override {
    return limitedElement.empty() ? std::string_view::npos : limit.length;
  }

  tXmlReadCost projectReadCost() const override { return readCost; }

  CInfoSmf song;
  styleEnvPrm env;
  std::string limitedElement;
  TextLimit limit;
  // Each line written so many times over, inside the root.
  std::vector<std::pair<std::string, size_t>> extraLines;
  tXmlReadCost readCost;
  // What reading the records back draws from the open's budget beyond the song's.
  u64 recordDraws = 0;
  static constexpr Result kRecordsPastBudget = failStep(9);
  Result writeFailure = kOk;
  Result parseFailure = kOk;
  int parseCalls = 0;

 private:
  static const tXmlElement* find(const std::vector<tXmlElement>& list, const std::string& name) {
    for (const tXmlElement& element : list) {
      if (element.name == name) return &element;
    }
    return nullptr;
  }
};
