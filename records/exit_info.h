#pragma once
// EXITINFO.BBS, the RemoteAccess 2.00 session record (2363 bytes) through which the BBS hands
// the caller's user record to the door and takes the door's changes back. The record is kept
// as the bytes read, with typed accessors for the fields the door uses, so everything the
// door does not change is written back exactly as it was read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

class ExitInfoRecord {
 public:
  static constexpr size_t kSize = 2363;

  // Offsets of the fields the door uses.
  struct Offset {
    static constexpr size_t kBaudRate = 0;
    static constexpr size_t kSystemCalls = 2;
    static constexpr size_t kUserName = 241;
    static constexpr size_t kLocation = 277;
    static constexpr size_t kAddress1 = 354;
    static constexpr size_t kAddress2 = 405;
    static constexpr size_t kAddress3 = 456;
    static constexpr size_t kHandle = 507;
    static constexpr size_t kDataPhone = 628;
    static constexpr size_t kVoicePhone = 644;
    static constexpr size_t kLastTime = 660;
    static constexpr size_t kLastDate = 666;
    static constexpr size_t kAttribute1 = 675;
    static constexpr size_t kAttribute2 = 676;
    static constexpr size_t kFlagsA = 677;  // B, C, D follow
    static constexpr size_t kNetmailCredit = 681;
    static constexpr size_t kMsgsPosted = 689;
    static constexpr size_t kSecurityLevel = 691;
    static constexpr size_t kLastRead = 693;
    static constexpr size_t kNumCalls = 697;
    static constexpr size_t kUploads = 701;
    static constexpr size_t kDownloads = 705;
    static constexpr size_t kUploadsK = 709;
    static constexpr size_t kDownloadsK = 713;
    static constexpr size_t kElapsed = 721;
    static constexpr size_t kScreenLength = 723;
    static constexpr size_t kFirstDate = 1128;
    static constexpr size_t kBirthDate = 1137;
    static constexpr size_t kSubscriptionDate = 1146;
    static constexpr size_t kDateFormat = 1157;
    static constexpr size_t kForwardTo = 1158;
    static constexpr size_t kDefaultProtocol = 1198;
    static constexpr size_t kFileGroup = 1199;
    static constexpr size_t kMsgGroup = 1207;
    static constexpr size_t kPagesThisCall = 1303;
    static constexpr size_t kWantChat = 1317;
  };

  // Bits of Attribute1 and Attribute2 that items switch.
  static constexpr uint8_t kNoKillBit = 16;        // Attribute1
  static constexpr uint8_t kXferPriorityBit = 32;  // Attribute1
  static constexpr uint8_t kHiddenBit = 8;         // Attribute2
  static constexpr uint8_t kPagePriorityBit = 16;  // Attribute2
  static constexpr uint8_t kPostBillBit = 128;     // Attribute2

  ExitInfoRecord();  // 2363 zero bytes

  // The record from the first 2363 bytes; Damaged when bytes is shorter.
  static Status FromBytes(std::string_view bytes, ExitInfoRecord* out);
  // All 2363 bytes as they are now.
  const std::string& bytes() const { return bytes_; }

  uint16_t BaudRate() const;
  int32_t SystemCalls() const;
  std::string UserName() const;
  std::string Location() const;
  std::string Address1() const;
  std::string Address2() const;
  std::string Address3() const;
  std::string Handle() const;
  std::string DataPhone() const;
  std::string VoicePhone() const;
  std::string LastTime() const;
  std::string LastDate() const;
  uint8_t Attribute1() const;
  uint8_t Attribute2() const;
  uint8_t FlagsA() const { return Flags(0); }
  uint8_t FlagsB() const { return Flags(1); }
  uint8_t FlagsC() const { return Flags(2); }
  uint8_t FlagsD() const { return Flags(3); }
  // Flag set 0 = A .. 3 = D (0 for any other set).
  uint8_t Flags(int set) const;
  int32_t NetmailCredit() const;
  uint16_t MsgsPosted() const;
  uint16_t SecurityLevel() const;
  int32_t LastRead() const;
  int32_t NumCalls() const;
  int32_t Uploads() const;
  int32_t Downloads() const;
  int32_t UploadsK() const;
  int32_t DownloadsK() const;
  int16_t Elapsed() const;
  uint16_t ScreenLength() const;
  std::string FirstDate() const;
  std::string BirthDate() const;
  std::string SubscriptionDate() const;
  uint8_t DateFormat() const;
  std::string ForwardTo() const;
  char DefaultProtocol() const;
  uint16_t FileGroup() const;
  uint16_t MsgGroup() const;
  uint16_t PagesThisCall() const;
  bool WantChat() const;  // the byte is not 0

  // Setters; strings are cut to their field's length and leave the bytes after the text.
  void SetBaudRate(uint16_t value);
  void SetSystemCalls(int32_t value);
  void SetUserName(std::string_view text);
  void SetLocation(std::string_view text);
  void SetAddress1(std::string_view text);
  void SetAddress2(std::string_view text);
  void SetAddress3(std::string_view text);
  void SetHandle(std::string_view text);
  void SetDataPhone(std::string_view text);
  void SetVoicePhone(std::string_view text);
  void SetLastTime(std::string_view text);
  void SetLastDate(std::string_view text);
  void SetAttribute1(uint8_t value);
  void SetAttribute2(uint8_t value);
  void SetFlags(int set, uint8_t value);  // set 0 = A .. 3 = D; others ignored
  void SetNetmailCredit(int32_t value);
  void SetMsgsPosted(uint16_t value);
  void SetSecurityLevel(uint16_t value);
  void SetLastRead(int32_t value);
  void SetNumCalls(int32_t value);
  void SetUploads(int32_t value);
  void SetDownloads(int32_t value);
  void SetUploadsK(int32_t value);
  void SetDownloadsK(int32_t value);
  void SetElapsed(int16_t value);
  void SetScreenLength(uint16_t value);
  void SetFirstDate(std::string_view text);
  void SetBirthDate(std::string_view text);
  void SetSubscriptionDate(std::string_view text);
  void SetDateFormat(uint8_t value);
  void SetForwardTo(std::string_view text);
  void SetDefaultProtocol(char value);
  void SetFileGroup(uint16_t value);
  void SetMsgGroup(uint16_t value);
  void SetPagesThisCall(uint16_t value);
  void SetWantChat(bool value);  // stores 1 or 0

  // The flag text of the status bar: flag 1 (bit 0) first, "X" set, "-" clear.
  std::string FlagText(int set) const;

  friend bool operator==(const ExitInfoRecord&, const ExitInfoRecord&) = default;

 private:
  std::string bytes_;
};

// Whether a date text of the record holds a date: exactly 6 digits once spaces, "-", "/"
// and "\" are removed ("12/31/95" and "12-31-95" do; "", "1-1-95", "1231995" do not).
bool IsValidRecordDate(std::string_view text);

// The file name the door reads: bbs_path with a backslash added when it ends in neither "\"
// nor "/", then "exitinfo.bbs"; just "exitinfo.bbs" when bbs_path is empty.
std::string ExitInfoPathFor(std::string_view bbs_path);

// Reads record 0 of the file (opened deny-none). NotFound when missing, Damaged when shorter
// than 2363 bytes; the door ends with exit code 5 or the run-time error respectively.
Status ReadExitInfo(FileSystem& files, std::string_view path, ExitInfoRecord* out);

// Writes the record back, replacing the file whole (a reader never sees half a record).
Status WriteExitInfo(FileSystem& files, std::string_view path, const ExitInfoRecord& record);

// The record's fields that screen macros and message templates show under the same letter:
// D data phone, E voice phone, F last date, G last time, M to V the counters (messages
// posted, last read, security level, calls, uploads, upload K, downloads, download K,
// minutes used today, screen length) in decimal. std::nullopt for any other letter.
std::optional<std::string> RecordFieldText(const ExitInfoRecord& r, char letter);

}  // namespace vdx
