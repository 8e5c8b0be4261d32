// The facade's style-image and style-file operations.

#include "core/convert/TavirelCore.h"

Result TavirelCore::makeStyImage(bool forExport, std::vector<unsigned char>& image) {
  Lock lock(mutex_);
  styleDataDirty = false;
  return engine.makeStyImage(forExport, image);
}

// A null pointer takes the plain preview, the same build as makeStyImage with forExport false; a
// list that exists but is empty still goes to the audition build.
Result TavirelCore::prepareAuditionForSectionPlay(const std::vector<CSection*>* sections,
                                                  std::vector<unsigned char>& image) {
  Lock lock(mutex_);
  styleDataDirty = false;
  if (sections != nullptr) return engine.makeStyImageForAudition(sections, image);
  return engine.makeStyImage(false, image);
}

// styleDataDirty stays as it is: the image shows the caller's records, so it says nothing about
// the engine's own sections.
Result TavirelCore::prepareAuditionWithSections(const std::vector<CSecInfo>& records,
                                                std::vector<unsigned char>& image) {
  Lock lock(mutex_);
  return engine.makeStyImageWithSections(records, image);
}

// The lock is held until the engine's export returns, so an image request from the transfer thread
// waits for it.
Result TavirelCore::exportSTY(const std::wstring& path) {
  Lock lock(mutex_);
  return engine.exportSTY(path);
}

Result TavirelCore::exportSEQ(const std::wstring& path) {
  Lock lock(mutex_);
  return engine.exportSEQ(path);
}

Result TavirelCore::exportSTY_QLF1_0(const std::wstring& path, const variConverterInfoLst& list,
                                     int sizeLimit) {
  Lock lock(mutex_);
  return engine.exportSTY_QLF1_0(path, list, sizeLimit);
}
