/*
 * Keeps a section's names beside two lists of heap records that it owns. Records enter by
 * setDefault, by the add methods, which take over the caller's pointer, or by assignment, which
 * copies them; they leave through destroyRecords, which also serves the destructor. Lookup goes by
 * the track number a record reports, not by its position.
 */
#include "core/model/CSection.h"

#include <new>

namespace {

constexpr u8 kDefaultTrackCount = 16;
constexpr char kNameSeparator = ',';

// A null entry is harmless to delete, but a record listed twice would be deleted twice, so a list
// must hold each record once.
template <typename Record>
void destroyRecords(std::vector<Record*>& records) {
  for (Record* record : records) delete record;
  records.clear();
}

// Appends a copy of every non-null record; a copy that cannot be allocated is skipped.
template <typename Record>
void copyRecords(const std::vector<Record*>& from, std::vector<Record*>& to) {
  for (const Record* record : from) {
    if (record == nullptr) continue;
    Record* copy = new (std::nothrow) Record(*record);
    if (copy != nullptr) to.push_back(copy);
  }
}

template <typename Record>
Record* findByTrack(const std::vector<Record*>& records, u8 track) {
  for (Record* record : records) {
    u8 trkNo = 0;
    if (record != nullptr && record->getTrkNo(trkNo) == kOk && trkNo == track) return record;
  }
  return nullptr;
}

template <typename Record>
bool sameRecords(const std::vector<Record*>& a, const std::vector<Record*>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Equal pointers cover the case of two nulls, so past this line at most one side is null, and
    // the values are compared only when neither is.
    if (a[i] == b[i]) continue;
    if (a[i] == nullptr || b[i] == nullptr || !(*a[i] == *b[i])) return false;
  }
  return true;
}

}  // namespace

CSection::~CSection() {
  initialize();
}

CSection& CSection::operator=(const CSection& other) {
  // Without this test, clearing would destroy the very records about to be copied.
  if (this == &other) return *this;
  clearCtabDataList();
  copyRecords(other.ctabDataList_, ctabDataList_);
  clearCnttDataList();
  copyRecords(other.cnttDataList_, cnttDataList_);
  nameList_ = other.nameList_;
  return *this;
}

Result CSection::initialize() {
  clearCtabDataList();
  clearCnttDataList();
  nameList_.clear();
  return kOk;
}

Result CSection::setDefault() {
  enum Step : unsigned { kNoCtabMemory = 2, kCtabDefault = 3, kNoCnttMemory = 4, kCnttDefault = 5 };
  initialize();
  nameList_.push_back("Dummy");
  for (u8 track = 0; track < kDefaultTrackCount; ++track) {
    CCtabData* ctab = new (std::nothrow) CCtabData();
    if (ctab == nullptr) return failStep(kNoCtabMemory);
    if (Result r = ctab->setDefault(track); failed(r)) {
      delete ctab;
      return failStep(kCtabDefault, r);
    }
    ctabDataList_.push_back(ctab);
    CCnttData* cntt = new (std::nothrow) CCnttData();
    if (cntt == nullptr) return failStep(kNoCnttMemory);
    if (Result r = cntt->setDefault(track); failed(r)) {
      // Not yet in a list, so nothing else would free it. A failure here at track 3 leaves four
      // ctab and three cntt records in the section.
      delete cntt;
      return failStep(kCnttDefault, r);
    }
    cnttDataList_.push_back(cntt);
  }
  return kOk;
}

Result CSection::clearNameList() {
  nameList_.clear();
  return kOk;
}

Result CSection::setNameList(const char* text, u64 len) {
  if (text == nullptr || len == 0) return failStep(NameListStep::kNoText);
  nameList_.clear();
  u64 start = 0;
  // i runs up to len so that the end closes the last name as a separator would; testing i < len
  // first keeps text[len] unread. For "A,,B" with len 4, i = 1 stores A, i = 2 stores nothing and
  // i = 4 stores B.
  for (u64 i = 0; i <= len; ++i) {
    if (i < len && text[i] != kNameSeparator) continue;
    if (i > start) nameList_.emplace_back(text + start, i - start);
    start = i + 1;
  }
  return kOk;
}

Result CSection::setNameList(const std::vector<std::string>& names) {
  nameList_ = names;
  return kOk;
}

Result CSection::getNameList(std::vector<u8>& out) const {
  out.clear();
  for (const std::string& name : nameList_) {
    // The test looks at the bytes written, not at the position, so an empty first name gets no
    // comma: an empty name and then A give "A", while A and then an empty name give "A,".
    if (!out.empty()) out.push_back(static_cast<u8>(kNameSeparator));
    out.insert(out.end(), name.begin(), name.end());
  }
  return kOk;
}

Result CSection::getNameList(std::vector<std::string>& out) const {
  out = nameList_;
  return kOk;
}

Result CSection::clearSectionName(std::vector<std::string>& names) const {
  names.clear();
  return kOk;
}

Result CSection::addCtabData(CCtabData* record) {
  if (record == nullptr) return failStep(AddStep::kNoRecord);
  ctabDataList_.push_back(record);
  return kOk;
}

Result CSection::addCnttData(CCnttData* record) {
  if (record == nullptr) return failStep(AddStep::kNoRecord);
  cnttDataList_.push_back(record);
  return kOk;
}

Result CSection::clearCtabDataList() {
  return clearCtabData(ctabDataList_);
}
Result CSection::clearCnttDataList() {
  return clearCnttData(cnttDataList_);
}

// Destroys the records of whichever list is passed. Passing a copy of the section's own list would
// leave the section with dead pointers.
Result CSection::clearCtabData(std::vector<CCtabData*>& records) const {
  destroyRecords(records);
  return kOk;
}

Result CSection::clearCnttData(std::vector<CCnttData*>& records) const {
  destroyRecords(records);
  return kOk;
}

CCtabData* CSection::getCtabData(u8 track) const {
  return findByTrack(ctabDataList_, track);
}
CCnttData* CSection::getCnttData(u8 track) const {
  return findByTrack(cnttDataList_, track);
}

Result CSection::unifyOnB() {
  enum Step : unsigned { kUnifyRecord = 1 };
  for (CCtabData* record : ctabDataList_) {
    if (record == nullptr) continue;
    // Stops at the first failure, with the records before it already processed.
    if (Result r = record->unifyOnB(); failed(r)) return failStep(kUnifyRecord, r);
  }
  return kOk;
}

bool CSection::operator==(const CSection& other) const {
  return nameList_ == other.nameList_ && sameRecords(ctabDataList_, other.ctabDataList_) &&
         sameRecords(cnttDataList_, other.cnttDataList_);
}
