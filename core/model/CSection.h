#pragma once

#include <string>
#include <vector>

#include "core/model/CCnttData.h"
#include "core/model/CCtabData.h"
#include "core/model/result.h"
#include "core/model/types.h"

// One segment of a style's channel-assignment block: the names of the sections
// it serves and, per style track, a chord-table and a note-transposition record.
// The section owns every record in its lists.
class CSection {
 public:
  CSection() = default;
  virtual ~CSection();
  // Copying goes through operator=, which deep-copies the records.
  CSection(const CSection&) = delete;
  CSection& operator=(const CSection& other);

  Result initialize();
  // One "Dummy" segment with the default records of tracks 0-15.
  Result setDefault();

  Result clearNameList();
  // Replaces the names by the non-empty comma-separated pieces of the len bytes.
  struct NameListStep {
    enum : unsigned { kNoText = 1 };
  };
  Result setNameList(const char* text, u64 len);
  Result setNameList(const std::vector<std::string>& names);
  // The names joined by single commas.
  Result getNameList(std::vector<u8>& out) const;
  Result getNameList(std::vector<std::string>& out) const;
  Result clearSectionName(std::vector<std::string>& names) const;

  // Append a record and take ownership of it.
  struct AddStep {
    enum : unsigned { kNoRecord = 1 };
  };
  Result addCtabData(CCtabData* record);
  Result addCnttData(CCnttData* record);
  Result clearCtabDataList();
  Result clearCnttDataList();
  Result clearCtabData(std::vector<CCtabData*>& records) const;
  Result clearCnttData(std::vector<CCnttData*>& records) const;
  const std::vector<CCtabData*>& getCtabDataList() const { return ctabDataList_; }
  const std::vector<CCnttData*>& getCnttDataList() const { return cnttDataList_; }
  // The first record of the track, or null.
  CCtabData* getCtabData(u8 track) const;
  CCnttData* getCnttData(u8 track) const;

  Result unifyOnB();

  bool operator==(const CSection& other) const;

 private:
  std::vector<std::string> nameList_;
  std::vector<CCtabData*> ctabDataList_;
  std::vector<CCnttData*> cnttDataList_;
};
