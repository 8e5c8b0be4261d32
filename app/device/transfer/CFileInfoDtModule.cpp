/*
 * Answers whether the last name of a full path appears in a recorded folder listing. The module
 * owns its records in the order added; a check splits the path, searches for the folder's record
 * and lets that record compare the name.
 */
#include "app/device/transfer/CFileInfoDtModule.h"

#include <string>

#include "app/device/transfer/interimString.h"

CFileInfoDtModule G_fileInfoDtModule;

void CFileInfoDtModule::addPathInfoDt(std::unique_ptr<CPathInfoDt> record) {
  if (record != nullptr) m_paths.push_back(std::move(record));
}

const CPathInfoDt* CFileInfoDtModule::getPathInfoDt(const char* path) const {
  for (const auto& record : m_paths) {
    if (interimStricmp(record->path().c_str(), path) == 0) return record.get();
  }
  return nullptr;
}

bool CFileInfoDtModule::chkSameFile(const char* fullPath, FileInfoDt* out) const {
  std::string name;
  std::string folder;
  if (!getFilNameAndPath(fullPath, &name, &folder)) return false;
  const CPathInfoDt* record = getPathInfoDt(folder.c_str());
  // False also covers a path that cannot be split and a folder without a record, so it does not
  // prove the name is free.
  return record != nullptr && record->chkSameFileName(name.c_str(), out);
}

bool CFileInfoDtModule::chkSameFolder(const char* fullPath, FileInfoDt* out) const {
  std::string name;
  std::string folder;
  if (!getFilNameAndPath(fullPath, &name, &folder)) return false;
  const CPathInfoDt* record = getPathInfoDt(folder.c_str());
  return record != nullptr && record->chkSameFolderName(name.c_str(), out);
}
