/*
 * Walks project text through three states, text, tag name and rest of tag, and counts each text
 * line against the limit looked up when its tag ended. State, name and count outlive a call, so a
 * piece may end anywhere, even inside a name.
 */
#include "core/project/internal/elementTextGuard.h"

#include <algorithm>

#include "core/project/internal/textMarks.h"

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

// A refusal is final: later calls skip the loop and return false.
bool elementTextGuard::accept(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && refusal_ == kOk) {
    switch (state_) {
      case State::kText: {
        const size_t stop = textmarks::next<'<', '\n'>(piece, i);
        line_ += stop - i;
        // Checked before the piece's end, so an overlong line is refused without waiting for its
        // line end. A line of exactly the limit passes.
        if (line_ > limit_.length) refusal_ = limit_.refusal;
        if (stop == piece.size()) return refusal_ == kOk;
        if (piece[stop] == '<') {
          state_ = State::kTagName;
          name_.clear();
        }
        line_ = 0;
        i = stop + 1;
        break;
      }
      case State::kTagName: {
        // "</name>" keeps its slash so that it reads as a closing tag.
        if (name_.empty() && piece[i] == '/') {
          name_.push_back('/');
          ++i;
          break;
        }
        size_t end = i;
        while (end < piece.size() && piece[end] != '>' && piece[end] != ' ' && piece[end] != '/') {
          ++end;
        }
        // With 60 characters held and 10 more arriving, 4 are kept; the rest are passed over.
        const size_t kept =
            std::min(end - i, kMaxNameLength - std::min(name_.size(), kMaxNameLength));
        name_.append(piece.data() + i, kept);
        if (end == piece.size()) return true;
        if (piece[end] == '>') {
          startText();
        } else {
          state_ = State::kInTag;
        }
        i = end + 1;
        break;
      }
      case State::kInTag: {
        const size_t end = textmarks::next<'>'>(piece, i);
        if (end == piece.size()) return true;
        i = end + 1;
        startText();
        break;
      }
    }
  }
  return refusal_ == kOk;
}
