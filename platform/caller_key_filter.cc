#include "platform/caller_key_filter.h"

namespace vdx {
namespace {

constexpr unsigned char kEsc = 27;

bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

void CallerKeyFilter::Feed(std::string_view in, int64_t now_ms, std::string* out) {
  Settle(now_ms, out);
  for (unsigned char b : in) {
    Take(b, out);
    last_ms_ = now_ms;
  }
}

void CallerKeyFilter::Take(unsigned char b, std::string* out) {
  switch (state_) {
    case State::kData:
      if (b == kEsc) {
        state_ = State::kEsc;
      } else {
        out->push_back(static_cast<char>(b));
      }
      return;
    case State::kEsc:
      if (b == '[') {
        state_ = State::kCsi;
        length_ = 0;
      } else if (b == 'O') {
        state_ = State::kSs3;
      } else {
        // The held Esc was a key of its own; this byte starts afresh (it may be an Esc).
        out->push_back(static_cast<char>(kEsc));
        state_ = State::kData;
        Take(b, out);
      }
      return;
    case State::kCsi:
      if (IsFinal(b)) {
        state_ = State::kData;  // the whole sequence dropped
      } else if (IsParameterOrIntermediate(b) && ++length_ <= kMaxSequence) {
        // still inside
      } else if (IsParameterOrIntermediate(b)) {
        state_ = State::kData;  // no key's sequence is this long: dropped so far
      } else {
        state_ = State::kData;  // broken off: the byte is read as usual
        Take(b, out);
      }
      return;
    case State::kSs3:
      state_ = State::kData;
      if (!IsParameterOrIntermediate(b) && !IsFinal(b)) Take(b, out);
      return;
  }
}

void CallerKeyFilter::Settle(int64_t now_ms, std::string* out) {
  if (state_ == State::kData || now_ms - last_ms_ < kLoneEscMs) return;
  if (state_ == State::kEsc) out->push_back(static_cast<char>(kEsc));
  state_ = State::kData;
}

int CallerKeyFilter::MsUntilDue(int64_t now_ms) const {
  if (state_ == State::kData) return -1;
  const int64_t left = last_ms_ + kLoneEscMs - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace vdx
