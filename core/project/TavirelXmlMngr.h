#pragma once

// Moves the whole project between the conversion engine and a file: the
// compressed project (.tvpl, one zlib stream of the project XML text) and the
// plain project (.xml, the text itself). Either form can also give up only its
// style environment, so the keyboard model can be chosen before the project
// opens. The engine builds one on the stack per open or save.

#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/XmlNodes.h"
#include "core/project/projectFileForm.h"
#include "core/project/projectXmlEngine.h"

class ReadBudget;
struct styleEnvPrm;

class TavirelXmlMngr {
 public:
  explicit TavirelXmlMngr(projectXmlEngine& engine) : engine(engine) {}

  // Open: step 1 the file cannot be opened, 2 it is empty or too long (plain
  // text past the inflate bound, a compressed file past the longest stream zlib
  // makes of such a text, or one that inflates past that bound), 3 it cannot
  // be read whole (or, compressed, does not inflate whole and alone; plain, holds a project
  // that does not end with the project's closing tag, blanks after it aside), 4 the text
  // forms no node list (or too large a tree), 5 the engine rejects the project
  // (its records past the open's memory budget included), 6 out of memory, 7 its first bytes
  // are those of another project form or a song (otherFormRefusal).
  struct OpenStep {
    enum : unsigned {
      kCannotOpen = 1,
      kUnusableLength = 2,
      kCannotRead = 3,
      kNodeList = 4,
      kEngineRecords = 5,
      kNoMemory = 6,
      kOtherForm = 7,
    };
  };
  Result openXml(const std::wstring& path);
  Result openPrj(const std::wstring& path);
  // The tree an environment-only open built from its file and what the tree drew from the
  // open's budget, so that the full open of the same file need not read it again.
  struct Reading {
    XmlNodes nodes;
    u64 treeDraws = 0;
  };
  // A successful read leaves its tree in kept when one is given.
  Result openXmlOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env, Reading* kept = nullptr);
  Result openPrjOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env, Reading* kept = nullptr);
  // The full open of a kept reading: it draws what the tree drew before the engine's records
  // do, so a project at the budget's edge opens or is refused as an open of its file is.
  Result openRead(Reading reading);
  // What the opens return when the engine rejects the project with engineCode,
  // for an engine that tells one of its refusals from the others.
  static Result engineRejection(Result engineCode);
  // What the opens return when the text forms no node list, with the list's code.
  static Result nodeListFailure(Result nodesCode);
  // What the opens return for a file whose first bytes show the other XML form, the older
  // binary one or a song.
  static Result otherFormRefusal(ProjectFileForm found);

  // Save: step 1 the file cannot be created, 2 the engine cannot write its
  // project, 3 compressing or writing the file fails, 4 an open would refuse the
  // text (checkWrittenLines, checkWrittenText). The previous file stays as it was until the new one
  // is complete.
  Result saveXml(const std::wstring& path);
  Result savePrj(const std::wstring& path);
  // The system's error number of the last save that failed at its file; 0 for one that failed
  // before it or did not fail.
  int saveFileError() const { return fileError; }
  // Hold a project text the engine wrote to everything an open of either form reads
  // it by, the lines first and then the text they make: each line within the
  // engine's limit for its element, the whole within the inflate bound; the node
  // list it makes, and that list with the engine's records (projectReadCost) within
  // the open's read budget. A refusal is saveRefusal of the engine's code for the
  // line, or of 0 for the rest.
  static Result checkWrittenLines(const projectXmlEngine& engine,
                                  const std::vector<std::string>& lines);
  static Result checkWrittenText(const projectXmlEngine& engine, const std::string& text);
  static Result saveRefusal(Result engineCode);

 private:
  enum class Form { kPlain, kCompressed };

  Result open(const std::wstring& path, Form form, styleEnvPrm* envOnly, Reading* kept);
  // Reads, inflates and guards the file into its tree, drawn from budget.
  Result readTree(const std::wstring& path, Form form, const ReadBudget& budget, Reading& reading);
  Result parseProject(const XmlNodes& nodes);
  Result save(const std::wstring& path, Form form);

  projectXmlEngine& engine;
  int fileError = 0;
};
