#pragma once

#include <memory>
#include <vector>

#include "app/device/transfer/CPathInfoDt.h"

// The folders listed during one send attempt; answers whether a name is taken there.
class CFileInfoDtModule {
 public:
  void clearPathInfoArr() { m_paths.clear(); }
  void addPathInfoDt(std::unique_ptr<CPathInfoDt> record);
  // The first record of that folder path, ignoring case, or null.
  const CPathInfoDt* getPathInfoDt(const char* path) const;

  // Looks the name of a full path up in the listing of its folder.
  bool chkSameFile(const char* fullPath, FileInfoDt* out) const;
  bool chkSameFolder(const char* fullPath, FileInfoDt* out) const;

  size_t dispFileInfoDtModule() const { return m_paths.size(); }

 private:
  std::vector<std::unique_ptr<CPathInfoDt>> m_paths;
};

extern CFileInfoDtModule G_fileInfoDtModule;
