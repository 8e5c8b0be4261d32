#pragma once

// Follows a project text piece by piece as a file is read and stops at a text line
// longer than the engine takes in its element (projectXmlEngine::elementTextLimit):
// the line is refused before the whole text, and the node list made from it, take
// memory. Lines are read as the node list reads them: the text after a start tag up
// to the next tag or line end, each further line of the element on its own.

#include <string>
#include <string_view>

#include "core/model/result.h"
#include "core/project/projectXmlEngine.h"

class elementTextGuard {
 public:
  explicit elementTextGuard(const projectXmlEngine& engine) : engine_(engine) {}

  // False, with refusal() set, once a line runs past its element's limit.
  bool accept(std::string_view piece);
  Result refusal() const { return refusal_; }

 private:
  enum class State { kText, kTagName, kInTag };
  // The limit of the element whose text follows the tag just read.
  void startText();

  const projectXmlEngine& engine_;
  State state_ = State::kText;
  std::string name_;
  projectXmlEngine::TextLimit limit_;
  size_t line_ = 0;
  Result refusal_ = kOk;
};
