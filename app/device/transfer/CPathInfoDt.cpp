/*
 * Keeps the path and entries of one instrument folder, filled while the folder is being listed and
 * searched by name afterwards. Listing code builds an entry with getNewFileInfoDt() and hands it
 * to addFileInfoDt(); both lookups run through findEntry().
 */
#include "app/device/transfer/CPathInfoDt.h"

#include "app/device/transfer/interimString.h"
#include "app/device/transfer/vxdProtocol.h"

bool CPathInfoDt::setUpPathInfDt(const char* path) {
  if (path == nullptr) return false;
  m_path = path;
  return true;
}

std::unique_ptr<FileInfoDt> CPathInfoDt::getNewFileInfoDt(uint8_t attribute, uint32_t size,
                                                          const char* name, const char* timeText) {
  if (name == nullptr || timeText == nullptr) return nullptr;
  auto entry = std::make_unique<FileInfoDt>();
  entry->attribute = attribute;
  entry->size = size;
  entry->name = name;
  entry->timeText = timeText;
  return entry;
}

// Takes ownership; a null entry, which getNewFileInfoDt() gives for a missing text, is dropped.
void CPathInfoDt::addFileInfoDt(std::unique_ptr<FileInfoDt> entry) {
  if (entry != nullptr) m_entries.push_back(std::move(entry));
}

bool CPathInfoDt::findEntry(const char* name, bool folder, FileInfoDt* out) const {
  for (const auto& entry : m_entries) {
    const bool isFolder = (entry->attribute & vxd::kFolderAttribute) != 0;
    // The kind must match as well as the name, so a folder never hides a file of the same name;
    // out stays untouched on a miss.
    if (isFolder != folder || interimStricmp(entry->name.c_str(), name) != 0) continue;
    if (out != nullptr) *out = *entry;
    return true;
  }
  return false;
}

bool CPathInfoDt::chkSameFileName(const char* name, FileInfoDt* out) const {
  return findEntry(name, false, out);
}

bool CPathInfoDt::chkSameFolderName(const char* name, FileInfoDt* out) const {
  return findEntry(name, true, out);
}

void CPathInfoDt::clearPathInfoDt() {
  m_path.clear();
  m_entries.clear();
}
