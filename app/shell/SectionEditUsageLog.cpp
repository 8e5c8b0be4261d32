/*
 * Passes events and name lookups on to global functions of the same names; the leading :: keeps a
 * member from calling itself.
 */
#include "app/shell/SectionEditUsageLog.h"

#include "app/shell/usageEvents.h"

void SectionEditUsageLog::logUsageEvent(const std::string& name,
                                        const std::vector<std::string>& keys,
                                        const std::vector<std::string>& values) {
  ::logUsageEvent(name, keys, values);
}

std::string SectionEditUsageLog::usageSectionName(int section) {
  // Stays empty unless the lookup fills it.
  std::string name;
  ::usageSectionName(section, &name);
  return name;
}

std::string SectionEditUsageLog::usagePartName(int part) {
  std::string name;
  ::usagePartName(part, &name);
  return name;
}
