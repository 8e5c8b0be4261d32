#pragma once

#include <string>
#include <vector>

// The usage-event log as the editors reach it, with the names events give sections. The
// application shell implements it; tests record. UI thread only.
class UsageLogIF {
 public:
  virtual ~UsageLogIF() = default;

  virtual void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values) = 0;
  virtual std::string usageSectionName(int section) = 0;
  // Style part 8-15 as events and questions name it ("Bass"); empty where a log has no names.
  virtual std::string usagePartName(int /*part*/) { return {}; }
};
