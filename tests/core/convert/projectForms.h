#pragma once

// The three project files the engine writes and reads, for cases that run over each.

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "core/project/prjMngr.h"
#include "tests/core/project/tvpBytes.h"
#include "tests/core/project/xmlText.h"

namespace projectforms {

using ProjectCall = Result (calvento::*)(const std::wstring&);

struct ProjectForm {
  const char* extension;
  ProjectCall save;
  ProjectCall open;
  // The older binary form keeps no analysed song: an open rebuilds it from the song.
  bool keepsAnalysedSong;
};

inline constexpr ProjectForm kProjectForms[] = {
    {"tvpl", &calvento::saveXmlZlibProject, &calvento::openXmlZlibProject, true},
    {"xml", &calvento::saveXmlProject, &calvento::openXmlProject, true},
    {"tvp", &calvento::saveProject, &calvento::openProject, false},
};

inline void PrintTo(const ProjectForm& form, std::ostream* out) {
  *out << form.extension;
}

// What an open of the XML forms draws from its read budget for a project text: the node list
// and the records of a fresh engine, read as the open reads them.
inline u64 openReadingDraws(const std::string& text) {
  constexpr u64 kAll = ~u64{0};
  ReadBudget budget(kAll);
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  calvento fresh;
  EXPECT_EQ(fresh.parseXml(nodes, false), kOk);
  return kAll - budget.remaining();
}

// What a save's check counts of the open's budget for the engine's project text.
inline u64 saveCheckDraws(const calvento& engine, const std::string& text) {
  u64 tree = 0;
  EXPECT_EQ(XmlNodes::measureText(text, tree), kOk);
  return tree + engine.projectReadCost().draws;
}

// The file a save of the form would write for the engine, made without the save's checks:
// what a damaged or hand-edited file gives, which a save itself refuses to write. alterText
// edits the project's text first, in the forms that hold one.
inline std::string writeUnchecked(calvento& engine, const ProjectForm& form,
                                  const std::string& path,
                                  const std::function<void(std::string&)>& alterText = {}) {
  std::vector<char> bytes;
  const std::string extension = form.extension;
  if (extension == "tvp") {
    Bytes anad;
    Bytes proc;
    prjMngr blocks(engine.smfBuf, engine.infoSmf, engine.anadInfo, engine.procInfo);
    EXPECT_EQ(blocks.createBufAnadInfo(anad), kOk);
    EXPECT_EQ(blocks.createBufProcInfo(proc), kOk);
    const Bytes file =
        tvpFile("T006", Bytes(engine.smfBuf.begin(), engine.smfBuf.end()), anad, proc);
    bytes.assign(file.begin(), file.end());
  } else {
    std::string text = xmltext::projectTextOf(engine);
    if (alterText) alterText(text);
    if (extension == "xml") {
      bytes.assign(text.begin(), text.end());
    } else {
      EXPECT_EQ(infoCommonDecorator::compress_string(text, bytes), 0);
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return path;
}

}  // namespace projectforms
