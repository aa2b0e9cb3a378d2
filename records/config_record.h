#pragma once
// VENDAX.CFG: the sysop's settings, one record of 1024 bytes. The configuration program
// creates and saves it; the door reads it once at start-up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

inline constexpr char kConfigFileName[] = "VENDAX.CFG";

struct ConfigRecord {
  static constexpr size_t kSize = 1024;
  static constexpr size_t kPathMax = 80;
  static constexpr size_t kAddressToMax = 50;
  static constexpr size_t kCurrencyMax = 3;
  static constexpr size_t kCardNameMax = 40;
  static constexpr int kBuiltInCards = 5;  // BankCard, MasterCard, Visa, American Express, Diners
  static constexpr int kCardNameCount = 10;

  std::string LogFile;       // activity log path, may hold "*N"; empty = no activity log
  std::string ReceiptsPath;  // directory of VENDAX.TRA; empty = current directory
  std::string MessageBase;   // directory of the Hudson message base
  int16_t MsgArea = 0;       // board the door posts in; 0 = no posting
  std::string AddressTo;     // the sysop's name; empty: the sysop DORINFO1.DEF names
  bool RefuseCC = false;     // refuse numbers that fail validation
  bool PhonePrompt = true;   // ask for a contact phone number
  std::string CurrencySymbol;
  std::array<bool, kBuiltInCards> CardActive{};       // CardActive n is CardActive[n - 1]
  std::array<std::string, kCardNameCount> CardNames;  // CardNames n is CardNames[n - 1]
  uint16_t MinPagingLevel = 0;

  // The record's bytes as read (or the defaults of a new file). Encode() lays the fields over
  // them, so reserved bytes and the unused bytes of strings are carried over on every save.
  std::string raw = std::string(kSize, '\0');

  // The record of a new file: the defaults, reserved bytes zero.
  static ConfigRecord Defaults();
  // Decodes one record; Damaged when bytes is shorter than kSize (extra bytes are ignored).
  static Status Decode(std::string_view bytes, ConfigRecord* out);
  // The 1024 bytes to store.
  std::string Encode() const;

  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

// Reads record 0 of the file. NotFound when it is missing, Damaged when shorter than 1024.
Status LoadConfig(FileSystem& files, std::string_view path, ConfigRecord* out);

// The configuration program's open: loads the file, or when it is missing writes a new one
// with the defaults and returns them (*created says which). A damaged file is not replaced.
Status LoadOrCreateConfig(FileSystem& files, std::string_view path, ConfigRecord* out,
                                bool* created);

// Replaces the file whole with the record (never left half-written).
Status SaveConfig(FileSystem& files, std::string_view path, const ConfigRecord& record);

// The activity log's path: log_file upper-cased, its first "*N" replaced by the line number
// with every space removed ("c:\logs\door*n.log", "3" -> "C:\LOGS\DOOR3.LOG").
std::string ExpandedLogPath(std::string_view log_file, std::string_view line_number);

}  // namespace vdx
