#pragma once

#include <QString>
#include <string>
#include <vector>

// Usage events from anywhere in the application: a name and named text parameters, sent
// only while the user allows it. Names and texts are UTF-8.

void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                   const std::vector<std::string>& values);
void logUsageEventWithText(const std::string& name, const std::string& key,
                           const std::string& value);
// Waits for the reply a short while; for the event at exit, which must leave before the
// process ends.
void logUsageEventAndWait(const std::string& name, const std::string& key,
                          const std::string& value);
// The installation's id, made from the local time of the first start and stored in the
// settings (and made again when the stored one is malformed); firstStart tells whether it
// was made now.
QString usageUserId(bool* firstStart);
void startUsageLogging(const QString& userId, bool firstStart);
void logEnvironmentInfo();
// Parameter texts of section numbers 0-17 and part numbers 8-15; empty outside the table.
void usageSectionName(int section, std::string* out);
void usagePartName(int part, std::string* out);
