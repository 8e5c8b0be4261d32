#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The user-facing side of a transfer: name checks, the message text of every outcome, and
// the usage events a transfer reports.

// Name-check outcomes; the transfer's own codes follow them in one table of texts.
enum StyleNameCheck : int {
  kNameTooLong = 2,
  kNameNotLatin1 = 3,
  kNameForbiddenChar = 4,
  kNameNotSty = 5,
  kNameBadFirstChar = 6,
};

// The user's text for a transfer or name-check code (UTF-8); empty means success.
const std::string& fileTransferMessage(int code);
inline constexpr int kSameFileMessageCode = 12;

// Records usage events; set by the application, none until then.
using UsageEventLogger =
    std::function<void(const std::string& name, const std::vector<std::string>& keys,
                       const std::vector<std::string>& values)>;
void setFileTransferUsageLogger(UsageEventLogger logger);
void logFileTransferUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values);

std::string STYUiLogic_GetModelName();
std::string STYUiLogic_ExportStyToInstrument(const uint8_t* bytes, size_t size,
                                             const std::wstring& name);
std::string STYUiLogic_ExportStyToInstrumentSameFileOK(const uint8_t* bytes, size_t size,
                                                       const std::wstring& name);
int STYUiLogic_SendStyToInstrument(const uint8_t* bytes, size_t size, const std::wstring& name,
                                   bool overwrite);
int STYUiLogic_ToLatin1Name(const std::wstring& name, std::string* latin1);
