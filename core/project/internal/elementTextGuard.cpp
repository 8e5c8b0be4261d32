#include "core/project/internal/elementTextGuard.h"

namespace {

// Longer names are kept cut: no element the engine limits has one.
constexpr size_t kMaxNameLength = 64;

}  // namespace

void elementTextGuard::startText() {
  state_ = State::kText;
  line_ = 0;
  // A closing tag's text belongs to no element.
  limit_ = name_.empty() || name_.front() == '/' ? projectXmlEngine::TextLimit{}
                                                 : engine_.elementTextLimit(name_);
}

bool elementTextGuard::accept(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && refusal_ == kOk) {
    switch (state_) {
      case State::kText: {
        const size_t stop = piece.find_first_of("<\n", i);
        const size_t run = (stop == std::string_view::npos ? piece.size() : stop) - i;
        line_ += run;
        if (line_ > limit_.length) refusal_ = limit_.refusal;
        if (stop == std::string_view::npos) return refusal_ == kOk;
        if (piece[stop] == '<') {
          state_ = State::kTagName;
          name_.clear();
        }
        line_ = 0;
        i = stop + 1;
        break;
      }
      case State::kTagName: {
        const char c = piece[i++];
        if (c == '>') {
          startText();
        } else if (c == ' ' || c == '/') {
          // "</name>" keeps its slash so that it reads as a closing tag.
          if (c == '/' && name_.empty()) {
            name_.push_back(c);
          } else {
            state_ = State::kInTag;
          }
        } else if (name_.size() < kMaxNameLength) {
          name_.push_back(c);
        }
        break;
      }
      case State::kInTag: {
        const size_t end = piece.find('>', i);
        if (end == std::string_view::npos) return true;
        i = end + 1;
        startText();
        break;
      }
    }
  }
  return refusal_ == kOk;
}
