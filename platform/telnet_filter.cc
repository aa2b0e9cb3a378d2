/*
 * Sorts input bytes with a state machine kept in the object, so a command may begin in one call of
 * Feed and end in the next. Data goes to the output; an IAC leads through the command states and
 * back to data. A subnegotiation gathers in sub_ and is judged once IAC SE closes it.
 */
#include "platform/telnet_filter.h"

namespace vdx {
namespace {
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                        kSb = 250, kSe = 240;
constexpr unsigned char kIs = 0;
}  // namespace

void TelnetInputFilter::EndSubnegotiation() {
  // Byte 0 is the option and byte 1 must be IS, so the name starts at index 2. For SEND (1) the
  // name kept earlier stays.
  if (sub_.size() >= 2 && static_cast<unsigned char>(sub_[0]) == kTerminalType &&
      static_cast<unsigned char>(sub_[1]) == kIs) {
    terminal_type_ = sub_.substr(2, kMaxTerminalType);
  }
  sub_.clear();
}

void TelnetInputFilter::Feed(std::string_view in, std::string* out) {
  for (unsigned char b : in) {
    switch (state_) {
      case State::kData:
        if (b == kIac) {
          state_ = State::kIac;
          break;
        }
        // after_cr_ outlasts a command in between: CR, IAC NOP, LF still gives one CR.
        if (after_cr_ && (b == '\n' || b == 0)) {
          after_cr_ = false;
          break;
        }
        after_cr_ = b == '\r';
        out->push_back(static_cast<char>(b));
        break;
      case State::kIac:
        if (b == kIac) {
          state_ = State::kData;
          after_cr_ = false;
          out->push_back(static_cast<char>(b));
        } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
          state_ = State::kOption;
          verb_ = b;
        } else if (b == kSb) {
          state_ = State::kSub;
          sub_.clear();
        } else {
          state_ = State::kData;  // a two-byte command (NOP, AYT, GA, ...) or a stray SE
        }
        break;
      case State::kOption:
        state_ = State::kData;  // the option byte
        if (b == kTerminalType && verb_ == kWill) answer_ = Answer::kWill;
        if (b == kTerminalType && verb_ == kWont) answer_ = Answer::kWont;
        break;
      case State::kSub:
        if (b == kIac) {
          // Room for option, IS and 40 bytes of name, 42 in all; the rest is dropped, but the
          // state waits on for IAC SE.
          state_ = State::kSubIac;
        } else if (sub_.size() < kMaxTerminalType + 2) {
          sub_.push_back(static_cast<char>(b));
        }
        break;
      case State::kSubIac:
        if (b == kSe) {
          state_ = State::kData;
          EndSubnegotiation();
        } else if (b == kIac) {
          state_ = State::kSub;  // an escaped 0xFF inside the subnegotiation
          if (sub_.size() < kMaxTerminalType + 2) sub_.push_back(static_cast<char>(b));
        } else {
          // A command inside an unterminated subnegotiation: the peer broke it off, so the
          // command is taken as if it stood on its own.
          sub_.clear();
          state_ = State::kIac;
          // Goes one level deep only, as the kIac state entered above never calls Feed.
          Feed(std::string_view(reinterpret_cast<const char*>(&b), 1), out);
        }
        break;
    }
  }
}

}  // namespace vdx
