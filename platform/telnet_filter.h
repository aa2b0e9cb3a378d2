#pragma once
// The input side of a telnet caller's line, as a pure state machine over bytes: IAC
// commands, option negotiation and subnegotiations are dropped, IAC IAC is a data byte 0xFF,
// and CR LF and CR NUL each become one CR. The state survives input split at any byte, so a
// command cut across two reads is still recognised. (On output the line doubles 0xFF.)

#include <string>
#include <string_view>

namespace vdx {

class TelnetInputFilter {
 public:
  // Filters bytes received from the network and appends the caller's data bytes to *out.
  void Feed(std::string_view in, std::string* out);

 private:
  enum class State { kData, kIac, kOption, kSub, kSubIac };
  State state_ = State::kData;
  bool after_cr_ = false;  // the last data byte was CR: a following LF or NUL is dropped
};

}  // namespace vdx
