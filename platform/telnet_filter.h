#pragma once
// The input side of a telnet caller's line, as a pure state machine over bytes: IAC
// commands, option negotiation and subnegotiations are dropped, IAC IAC is a data byte 0xFF,
// and CR LF and CR NUL each become one CR. The state survives input split at any byte, so a
// command cut across two reads is still recognised. (On output the line doubles 0xFF.)
// Of what it drops, the filter keeps the client's answers about TERMINAL-TYPE (option 24):
// whether it will send its terminal type, and the name it sent.

#include <optional>
#include <string>
#include <string_view>

namespace vdx {

class TelnetInputFilter {
 public:
  static constexpr unsigned char kTerminalType = 24;
  static constexpr size_t kMaxTerminalType = 40;  // a longer name is cut

  // Filters bytes received from the network and appends the caller's data bytes to *out.
  void Feed(std::string_view in, std::string* out);

  // The client's last answer to DO TERMINAL-TYPE.
  enum class Answer { kNone, kWill, kWont };
  Answer terminal_type_answer() const { return answer_; }
  // The terminal type the client sent (IS), once it has.
  const std::optional<std::string>& terminal_type() const { return terminal_type_; }

 private:
  enum class State { kData, kIac, kOption, kSub, kSubIac };
  void EndSubnegotiation();

  State state_ = State::kData;
  bool after_cr_ = false;      // the last data byte was CR: a following LF or NUL is dropped
  unsigned char verb_ = 0;     // WILL, WONT, DO or DONT, while its option byte is awaited
  std::string sub_;            // the start of the subnegotiation being read
  Answer answer_ = Answer::kNone;
  std::optional<std::string> terminal_type_;
};

// The bytes that ask a client for its terminal type: DO TERMINAL-TYPE, and once it will,
// SB TERMINAL-TYPE SEND SE.
inline constexpr char kDoTerminalType[] = "\xFF\xFD\x18";
inline constexpr char kSendTerminalType[] = "\xFF\xFA\x18\x01\xFF\xF0";

}  // namespace vdx
