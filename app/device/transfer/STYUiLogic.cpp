/*
 * Checks a style name, hands the bytes to the transfer functions and turns the result code into
 * the text the user sees. The name checks and the transfer layer share one range of codes, which
 * index the message table, and the empty text stands for success. Usage events go to a logger kept
 * in a locked slot; while none is set they are dropped.
 */
#include "app/device/transfer/STYUiLogic.h"

#include <QString>

#include <array>
#include <cwctype>
#include <mutex>
#include <regex>

#include "app/device/transfer/FileTransfer.h"
#include "app/device/transfer/fileIO.h"

namespace {

// Counts the name with its extension. The folder is added later, so a name that passes here can
// still be too long for makeFilePath.
constexpr size_t kMaxNameLength = 254;

// The position is the code: kSameFile is 12 and gives the overwrite question, kInstrumentBusy is
// 20 and gives the last text. A new code needs its text at the matching index.
const std::array<std::string, 21> kMessages = {
    "",
    "file path is invalid",
    "file path is too long",
    "char code is invalid (only Latin1)",
    "/, \\, :, *, ?, <, >, |, \u00A5 are forbidden for file name",
    "filename must include .sty",
    "first char of space( ) and dot(.) are forbidden for file name",
    "over file size(>200KB)",
    "no connections",
    "instrument path error",
    "condition error",
    "can't send becase there are the same folder",
    "A file with the same name already exists.\nAre you sure you want to overwrite?",
    "can't delete the same file",
    "memory get error",
    "over memory size",
    "send error",
    "mode off error. please push exit button in your instrument.",
    "can't get model name",
    "can't find user drive",
    "Data transfer failed because your instrument is busy with another operation. Make sure your "
    "instrument is not in any operation or playing any Songs/Styles when transferring, and try "
    "again.",
};
// A code no layer produces still reads as a failure, never as the empty success text.
constexpr int kUnknownCodeMessage = Tavirel::FileTransfer::kSendFailed;

struct LoggerSlot {
  std::mutex lock;
  UsageEventLogger logger;
};
LoggerSlot& loggerSlot() {
  static LoggerSlot slot;
  return slot;
}

// Searched in the Latin-1 name; the yen sign's byte is added at run time.
const std::regex& forbiddenCharacters() {
  static const std::regex expression(std::string(R"(/|\\|:|\*|\?|"|<|>|\|)") + "|" +
                                     QString(QChar(0x00A5)).toLatin1().toStdString());
  return expression;
}

}  // namespace

// Codes outside the table, such as -1 or 21, give "send error".
const std::string& fileTransferMessage(int code) {
  if (code < 0 || code >= static_cast<int>(kMessages.size())) return kMessages[kUnknownCodeMessage];
  return kMessages[static_cast<size_t>(code)];
}

void setFileTransferUsageLogger(UsageEventLogger logger) {
  std::lock_guard lock(loggerSlot().lock);
  loggerSlot().logger = std::move(logger);
}

// Keys and values belong together by position. The logger is called outside the lock, so it may
// itself replace the logger without a deadlock.
void logFileTransferUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values) {
  UsageEventLogger logger;
  {
    std::lock_guard lock(loggerSlot().lock);
    logger = loggerSlot().logger;
  }
  if (logger) logger(name, keys, values);
}

// Returns the outcome text; the name itself goes only to the usage event.
std::string STYUiLogic_GetModelName() {
  char name[Tavirel::FileTransfer::kModelNameBufSize] = {};
  const int code = FileTransfer_getModelName(name);
  if (code == Tavirel::FileTransfer::kSuccess) {
    logFileTransferUsageEvent("model_name", {"Method", "ModelName"},
                              {"STYUiLogic_GetModelName", name});
  }
  return fileTransferMessage(code);
}

std::string STYUiLogic_ExportStyToInstrument(const uint8_t* bytes, size_t size,
                                             const std::wstring& name) {
  const int code = STYUiLogic_SendStyToInstrument(bytes, size, name, false);
  // Logged whatever the outcome was.
  logFileTransferUsageEvent("style_file_export_to_insrument", {"Method"},
                            {"STYUiLogic_ExportStyToInstrument"});
  return fileTransferMessage(code);
}

std::string STYUiLogic_ExportStyToInstrumentSameFileOK(const uint8_t* bytes, size_t size,
                                                       const std::wstring& name) {
  return fileTransferMessage(STYUiLogic_SendStyToInstrument(bytes, size, name, true));
}

// The first failing check decides the code, and nothing is sent unless all of them pass.
int STYUiLogic_SendStyToInstrument(const uint8_t* bytes, size_t size, const std::wstring& name,
                                   bool overwrite) {
  std::wstring folder, extension, base;
  fileIO::divideFileName(name, &folder, &extension, &base);
  if (extension != L".sty") return kNameNotSty;

  // Control characters are dropped, not refused: a name "a", tab, "b.sty" is sent as "ab.sty".
  // This comes before the other checks, so a leading tab cannot hide a dot from the
  // first-character test, and dropped characters do not count towards the length.
  std::wstring printable;
  for (wchar_t c : name) {
    if (!std::iswcntrl(static_cast<wint_t>(c))) printable += c;
  }
  std::string latin1;
  const int converted = STYUiLogic_ToLatin1Name(printable, &latin1);
  if (converted != 0) return converted;
  if (std::regex_search(latin1, forbiddenCharacters())) return kNameForbiddenChar;
  if (latin1.empty() || latin1[0] == ' ' || latin1[0] == '.') return kNameBadFirstChar;

  const auto length = static_cast<unsigned>(size);
  return overwrite ? FileTransfer_execWithData_SameFileOK(bytes, length, latin1.c_str())
                   : FileTransfer_execWithData(bytes, length, latin1.c_str());
}

// Characters outside Latin-1 are lost in the conversion, so converting back and comparing finds
// them: "é" survives as one byte, while a Japanese character does not. The output is written only
// on success.
int STYUiLogic_ToLatin1Name(const std::wstring& name, std::string* latin1) {
  if (name.size() > kMaxNameLength) return kNameTooLong;
  const QString text = QString::fromStdWString(name);
  const QByteArray bytes = text.toLatin1();
  if (QString::fromLatin1(bytes) != text) return kNameNotLatin1;
  *latin1 = bytes.toStdString();
  return 0;
}
