#pragma once

#include "app/qml/UsageLogIF.h"

// The editors' road to the usage-event log, with the log's own section names.
class SectionEditUsageLog : public UsageLogIF {
 public:
  void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override;
  std::string usageSectionName(int section) override;
  std::string usagePartName(int part) override;
};
