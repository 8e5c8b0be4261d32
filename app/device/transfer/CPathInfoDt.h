#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry of a folder listing read from the instrument.
struct FileInfoDt {
  uint32_t attribute = 0;  // the listing's attribute byte; 0x10 marks a folder
  uint32_t size = 0;
  std::string name;
  std::string timeText;  // 14 characters as listed
};

// One listed folder of the instrument and its entries in listing order.
class CPathInfoDt {
 public:
  bool setUpPathInfDt(const char* path);
  const std::string& path() const { return m_path; }

  static std::unique_ptr<FileInfoDt> getNewFileInfoDt(uint8_t attribute, uint32_t size,
                                                      const char* name, const char* timeText);
  void addFileInfoDt(std::unique_ptr<FileInfoDt> entry);

  // The first file (or folder) entry of that name, ignoring case, copied into out.
  bool chkSameFileName(const char* name, FileInfoDt* out) const;
  bool chkSameFolderName(const char* name, FileInfoDt* out) const;

  void clearPathInfoDt();
  size_t dispPathInfoDt() const { return m_entries.size(); }

 private:
  bool findEntry(const char* name, bool folder, FileInfoDt* out) const;

  std::string m_path;
  std::vector<std::unique_ptr<FileInfoDt>> m_entries;
};
