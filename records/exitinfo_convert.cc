#include "records/exitinfo_convert.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/session_end.h"
#include "records/bbs_version.h"
#include "records/binary_fields.h"
#include "records/exit_info.h"
#include "records/record_file.h"

namespace vdx {
namespace {

constexpr int kLayoutCount = 5;

constexpr std::array<ExitInfoLayoutInfo, kLayoutCount> kLayouts = {{
    {ExitInfoLayout::kRa110, 1493, "110", "RA 1.10"},
    {ExitInfoLayout::kQbbs275, 644, "275", "QBBS 2.75"},
    {ExitInfoLayout::kQbbs276, 702, "276", "QBBS 2.76"},
    {ExitInfoLayout::kQbbs280, 903, "280", "QBBS 2.80"},
    {ExitInfoLayout::kSbbs117, 644, "117", "SuperBBS 1.17"},
}};

// How one field travels between an old layout and the 2.00 record.
enum class Kind {
  kNone,         // not taken over: the 2.00 field stays zero, the old bytes stay
  kBytes,        // the bytes as they are
  kString,       // string(s): length byte and that many characters
  kWidenZero,    // 16-bit word widened to 32 bits with zeros; back as the low 16 bits
  kWidenSign,    // 16-bit integer widened with its sign; back as the low 16 bits
  kByteToWord,   // byte(s) widened to words with zeros; back as the low byte
  kPasswordCrc,  // check value of the password string; never written back
  kCheckStored,  // a password check value the old layout stores itself; never written back
  kSex,          // 2.00 sex from bit 6 of the old byte, and back
  kSexBackOnly,  // only written back to bit 6 of the old byte
  kPackedDate,   // DOS packed date and time to and from the "MM-DD-YY" text
  kClearOnBack,  // an old byte set to 0 when written back
};

// The old layout's side of a field: where it lies and how it is carried.
struct Cell {
  Kind kind = Kind::kNone;
  size_t at = 0;
  int count = 1;       // repeated entries (strings, widened bytes)
  size_t old_max = 0;  // the old string's largest length
};

constexpr Cell No{};
constexpr Cell B(size_t at) { return {Kind::kBytes, at}; }
constexpr Cell S(size_t at, size_t old_max, int count = 1) {
  return {Kind::kString, at, count, old_max};
}
constexpr Cell Z(size_t at) { return {Kind::kWidenZero, at}; }
constexpr Cell G(size_t at) { return {Kind::kWidenSign, at}; }
constexpr Cell W(size_t at, int count = 1) { return {Kind::kByteToWord, at, count}; }
constexpr Cell Crc(size_t at) { return {Kind::kPasswordCrc, at}; }
constexpr Cell Check(size_t at) { return {Kind::kCheckStored, at}; }
constexpr Cell Sex(size_t at) { return {Kind::kSex, at}; }
constexpr Cell SexBack(size_t at) { return {Kind::kSexBackOnly, at}; }
constexpr Cell Packed(size_t at) { return {Kind::kPackedDate, at}; }
constexpr Cell Clear(size_t at) { return {Kind::kClearOnBack, at}; }

// One field of the 2.00 record and where each old layout keeps it. size is the field's size
// in bytes; for strings the size of one entry (largest length + 1).
struct Row {
  size_t ra_at;
  size_t size;
  std::array<Cell, kLayoutCount> cells;  // RA 1.10, QBBS 2.75, 2.76, 2.80, SuperBBS 1.17
};

// Rows are applied in this order, forward and back; a later row may overwrite an earlier one
// (the QuickBBS and SuperBBS name at 241 is written back first, then the handle over it).
const std::vector<Row>& MappingTable() {
  static const std::vector<Row> table = {
      {0, 2, {B(0), B(0), B(0), B(0), B(0)}},           // BaudRate
      {2, 168, {B(2), No, No, No, No}},                 // system information
      {170, 71, {B(170), B(170), B(170), B(170), No}},  // time log
      {241, 36, {S(241, 35), S(241, 35), S(241, 35), S(241, 35), S(241, 35)}},  // UserName
      {277, 26, {S(277, 25), S(277, 25), S(277, 25), S(277, 25), S(277, 25)}},  // Location
      {507, 36, {S(929, 35), S(241, 35), S(241, 35), S(241, 35), S(241, 35)}},  // Handle
      {543, 81, {S(965, 80), No, No, No, No}},                                  // Comment
      {624, 4, {Crc(303), Crc(303), Crc(303), Check(305), No}},                 // password check
      {628, 16, {S(319, 12), S(319, 12), S(319, 12), S(319, 12), S(319, 12)}},  // DataPhone
      {644, 16, {S(332, 12), S(332, 12), S(332, 12), S(332, 12), S(332, 12)}},  // VoicePhone
      {660, 6, {S(345, 5), S(345, 5), S(345, 5), S(345, 5), S(345, 5)}},        // LastTime
      {666, 9, {S(351, 8), S(351, 8), S(351, 8), S(351, 8), S(351, 8)}},        // LastDate
      {675, 1, {B(360), B(360), B(360), B(360), B(360)}},                       // Attribute1
      {676, 1, {B(392), No, No, No, No}},                                       // Attribute2
      {677, 4, {B(361), B(361), B(361), B(361), B(361)}},                       // FlagsA..FlagsD
      {681, 4, {Z(365), Z(365), Z(365), Z(365), G(365)}},                       // NetmailCredit
      {685, 4, {Z(367), Z(367), Z(367), Z(367), G(367)}},                       // pending credit
      {689, 2, {B(369), B(369), B(369), B(369), No}},                           // MsgsPosted
      {691, 2, {B(373), B(373), B(373), B(373), B(373)}},                       // SecurityLevel
      {693, 4, {Z(371), Z(371), Z(371), Z(371), Z(371)}},                       // LastRead
      {697, 4, {Z(375), Z(375), Z(375), Z(375), Z(375)}},                       // NumCalls
      {701, 4, {Z(377), Z(377), Z(377), Z(377), Z(377)}},                       // Uploads
      {705, 4, {Z(379), Z(379), Z(379), Z(379), Z(379)}},                       // Downloads
      {709, 4, {Z(381), Z(381), Z(381), Z(381), Z(381)}},                       // UploadsK
      {713, 4, {Z(383), Z(383), Z(383), Z(383), Z(383)}},                       // DownloadsK
      {717, 4, {G(385), Z(385), G(385), G(385), G(385)}},                       // kilobytes today
      {721, 2, {B(387), B(387), B(387), B(387), B(387)}},                       // Elapsed
      {723, 2, {B(389), B(389), B(389), B(389), B(389)}},                       // ScreenLength
      {725, 1, {B(391), No, No, No, No}},                                       // password changes
      {726, 2, {W(393), No, No, No, No}},                                       // user group
      {728, 2, {W(1055, 25), No, No, No, No}},                                  // combined areas
      {1128, 9, {S(1046, 8), No, No, No, No}},                                  // FirstDate
      {1137, 9, {S(1080, 8), Packed(395), No, No, No}},                         // BirthDate
      {1146, 9, {S(1089, 8), No, No, No, No}},                                  // SubscriptionDate
      {1155, 1, {B(1098), No, No, No, No}},                                     // screen width
      {1156, 1, {B(1101), No, No, No, No}},                                     // language
      {1157, 1, {B(1102), No, No, No, No}},                                     // DateFormat
      {1158, 36, {S(1103, 35), No, No, No, No}},                                // ForwardTo
      {1194, 2, {W(1099), No, No, No, No}},                                     // message area
      {1196, 2, {W(1100), No, No, No, No}},                                     // file area
      {1202, 1, {No, Sex(360), Sex(360), Sex(360), SexBack(360)}},              // sex
      {1257, 19, {B(399), No, No, No, No}},                                     // event information
      {1276, 1, {B(418), B(418), B(418), B(418), B(418)}},                      // netmail entered
      {1277, 1, {B(419), B(419), B(419), B(419), B(419)}},                      // echomail entered
      {1278, 6, {S(420, 5), S(420, 5), S(420, 5), S(420, 5), S(420, 5)}},       // login time
      {1284, 9, {S(426, 8), S(426, 8), S(426, 8), S(426, 8), S(426, 8)}},       // login date
      {1293, 2, {B(435), B(435), B(435), B(435), B(435)}},                      // time limit
      {1295, 4, {B(437), B(437), B(437), B(437), B(437)}},                      // login seconds
      {1299, 2, {B(445), B(445), B(445), B(445), B(445)}},  // user record number
      {1301, 2, {B(447), B(447), B(447), B(447), B(447)}},  // read-through
      {1303, 2, {B(449), B(449), B(449), B(449), B(449)}},  // PagesThisCall
      {1305, 2, {B(451), B(451), B(451), B(451), B(451)}},  // download limit
      {1307, 6, {S(453, 5), No, No, No, No}},               // time of creation
      {1313, 4, {Crc(459), No, No, No, No}},                // logon password
      {1317, 1, {B(475), B(453), B(453), B(453), B(453)}},  // WantChat
      {1318, 2, {B(476), No, No, No, No}},                  // deducted time
      {1320, 9, {S(478, 8, 50), S(455, 8, 20), S(455, 8, 20), S(455, 8, 20), S(455, 8, 20)}},
      {1770, 1, {B(928), B(454), B(454), B(454), B(454)}},  // menu stack pointer
      {1971, 1, {B(1182), No, B(650), B(650), No}},         // error-free connection
      {1972, 1, {B(1183), No, No, No, No}},                 // sysop next
      {1973, 1, {B(1184), No, No, No, No}},                 // EMSI session
      {1974, 41, {S(1185, 40, 5), No, No, No, No}},         // EMSI texts
      {2179, 3, {B(1390), No, No, No, No}},                 // after the EMSI texts
      {2182, 81, {No, No, S(651, 48), S(651, 48), No}},     // page reason
      {0, 0, {No, No, Clear(700), Clear(700), No}},         // after the page reason
  };
  return table;
}

size_t IndexOf(ExitInfoLayout layout) { return static_cast<size_t>(layout); }

// The CRC-32 register (reflected polynomial 0xEDB88320) started at 0xFFFFFFFF and run over
// the text, without the final inversion.
uint32_t PasswordCheckValue(std::string_view text) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : text) crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc;
}

constexpr size_t kPasswordMax = 15;
constexpr uint8_t kFemaleBit = 64;

// "MM-DD-YY" of a DOS packed date and time (time in the low word, date in the high word).
std::string PackedDateText(std::string_view old_record, size_t at) {
  const uint16_t date = GetU16(old_record, at + 2);
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02u", (date >> 5) & 15u, date & 31u,
                (1980u + (date >> 9)) % 100u);
  return text;
}

bool TwoDigits(std::string_view text, size_t at, unsigned* value) {
  if (text.size() < at + 2) return false;
  const char a = text[at];
  const char b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *value = static_cast<unsigned>((a - '0') * 10 + (b - '0'));
  return true;
}

// Writes the 2.00 birth date text back as the packed date. An unchanged text leaves the stored
// date and time exactly as they were; a text that is no date leaves them too. A two-digit
// year is placed in the packed date's range 1980..2079.
void PutPackedDate(std::string& old_record, size_t at, std::string_view text) {
  if (text == PackedDateText(old_record, at)) return;
  unsigned month = 0, day = 0, year = 0;
  if (!TwoDigits(text, 0, &month) || !TwoDigits(text, 3, &day) || !TwoDigits(text, 6, &year)) {
    return;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return;
  year += 1900;
  if (year < 1980) year += 100;
  PutU16(old_record, at + 2, static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day));
}

void Forward(const Row& row, const Cell& cell, std::string_view old_record, std::string& ra) {
  switch (cell.kind) {
    case Kind::kNone:
    case Kind::kSexBackOnly:
    case Kind::kClearOnBack:
      break;
    case Kind::kBytes:
    case Kind::kCheckStored:
      PutBytes(ra, row.ra_at, GetBytes(old_record, cell.at, row.size));
      break;
    case Kind::kString:
      for (int i = 0; i < cell.count; ++i) {
        PutString(ra, row.ra_at + i * row.size, row.size - 1,
                  GetString(old_record, cell.at + i * (cell.old_max + 1), cell.old_max));
      }
      break;
    case Kind::kWidenZero:
      PutU32(ra, row.ra_at, GetU16(old_record, cell.at));
      break;
    case Kind::kWidenSign:
      PutI32(ra, row.ra_at, GetI16(old_record, cell.at));
      break;
    case Kind::kByteToWord:
      for (int i = 0; i < cell.count; ++i) {
        PutU16(ra, row.ra_at + 2 * i, GetU8(old_record, cell.at + i));
      }
      break;
    case Kind::kPasswordCrc:
      PutU32(ra, row.ra_at, PasswordCheckValue(GetString(old_record, cell.at, kPasswordMax)));
      break;
    case Kind::kSex:
      PutU8(ra, row.ra_at, (GetU8(old_record, cell.at) & kFemaleBit) ? 2 : 1);
      break;
    case Kind::kPackedDate:
      PutString(ra, row.ra_at, row.size - 1, PackedDateText(old_record, cell.at));
      break;
  }
}

void Back(const Row& row, const Cell& cell, std::string_view ra, std::string& old_record) {
  switch (cell.kind) {
    case Kind::kNone:
    case Kind::kPasswordCrc:
    case Kind::kCheckStored:
      break;
    case Kind::kBytes:
      PutBytes(old_record, cell.at, GetBytes(ra, row.ra_at, row.size));
      break;
    case Kind::kString:
      for (int i = 0; i < cell.count; ++i) {
        PutString(old_record, cell.at + i * (cell.old_max + 1), cell.old_max,
                  GetString(ra, row.ra_at + i * row.size, row.size - 1));
      }
      break;
    case Kind::kWidenZero:
    case Kind::kWidenSign:
      PutU16(old_record, cell.at, static_cast<uint16_t>(GetU32(ra, row.ra_at)));
      break;
    case Kind::kByteToWord:
      for (int i = 0; i < cell.count; ++i) {
        PutU8(old_record, cell.at + i, static_cast<uint8_t>(GetU16(ra, row.ra_at + 2 * i)));
      }
      break;
    case Kind::kSex:
    case Kind::kSexBackOnly: {
      const uint8_t sex = GetU8(ra, row.ra_at);
      const uint8_t stored = GetU8(old_record, cell.at);
      if (sex == 1) PutU8(old_record, cell.at, stored & static_cast<uint8_t>(~kFemaleBit));
      if (sex == 2) PutU8(old_record, cell.at, stored | kFemaleBit);
      break;
    }
    case Kind::kPackedDate:
      PutPackedDate(old_record, cell.at, GetString(ra, row.ra_at, row.size - 1));
      break;
    case Kind::kClearOnBack:
      PutU8(old_record, cell.at, 0);
      break;
  }
}

std::string ErrorLine(IoError error, std::string_view action, std::string_view bbs_path,
                      std::string_view file_text) {
  std::string line = "Error " + std::to_string(error);
  line += action;
  line += bbs_path;
  line += file_text;
  return line;
}

Status ConvertBackOne(FileSystem& files, const ExitInfoLayoutInfo& info,
                            std::string_view bbs_path, DebugLog& log) {
  const std::string name = info.log_name;
  const std::string ext = info.extension;
  const std::string backup = std::string(bbs_path) + "EXITINFO." + ext;
  const std::string path = std::string(bbs_path) + "EXITINFO.BBS";
  auto fail = [&](const Status& s, std::string_view action, std::string_view file_text) {
    log.Log(ErrorLine(s.io_error(), action, bbs_path, file_text));
    return Status::IoFailure(s.io_error(), "EXITINFO.BBS not converted back to " + name +
                                                     ", backup " + backup +
                                                     " kept: " + s.message());
  };

  log.Log("Opening " + name + " ExitInfo." + ext);
  std::string old_record;
  Status s = ReadRecordAt(files, backup, 0, info.record_size, &old_record);
  if (!s.ok()) {
    return fail(s, s.IsDamaged() ? " Trying To Read " : " Trying To Open ", "ExitInfo." + ext);
  }

  log.Log("Opening " + path);
  uint64_t size = 0;
  s = RecordFileSize(files, path, &size);
  if (!s.ok()) return fail(s, " Trying To Open ", "EXITINFO.BBS  (RA 2.00)");
  log.Log("Reading");
  std::string ra;
  s = ReadRecordAt(files, path, 0, ExitInfoRecord::kSize, &ra);
  if (!s.ok()) return fail(s, " Trying To Read ", "EXITINFO.BBS  (RA 2.00)");

  // EXITINFO.BBS is replaced whole below, so it is never missing in between.
  log.Log("Deleting " + path);
  log.Log("Transfering RA 2.00 Data back to " + name + " Format");
  const std::string converted = ConvertFromRa200(info.layout, old_record, ra);

  log.Log("Creating " + path);
  log.Log("Writing");
  if (IoError e = files.ReplaceFile(path, converted); e != kIoOk) {
    return fail(Status::IoFailure(e, "cannot write " + path), " Trying To Open ",
                "EXITINFO.BBS  (" + name + ")");
  }

  log.Log("Deleting " + std::string(bbs_path) + "Exitinfo." + ext);
  if (IoError e = files.Remove(backup); e != kIoOk) {
    log.Log(ErrorLine(e, " Trying To Delete ", bbs_path, "Exitinfo." + ext));
    return Status::IoFailure(e, "EXITINFO.BBS converted back to " + name +
                                          ", but the backup " + backup + " cannot be deleted");
  }
  log.Log("Finished");
  return Status::Ok();
}

}  // namespace

const ExitInfoLayoutInfo& LayoutInfo(ExitInfoLayout layout) { return kLayouts[IndexOf(layout)]; }

std::string ConvertToRa200(ExitInfoLayout layout, std::string_view old_record) {
  std::string record(LayoutInfo(layout).record_size, '\0');
  PutBytes(record, 0, old_record);
  std::string ra(ExitInfoRecord::kSize, '\0');
  for (const Row& row : MappingTable()) Forward(row, row.cells[IndexOf(layout)], record, ra);
  return ra;
}

std::string ConvertFromRa200(ExitInfoLayout layout, std::string_view old_record,
                             std::string_view ra200_record) {
  std::string record(LayoutInfo(layout).record_size, '\0');
  PutBytes(record, 0, old_record);
  std::string ra(ExitInfoRecord::kSize, '\0');
  PutBytes(ra, 0, ra200_record);
  for (const Row& row : MappingTable()) Back(row, row.cells[IndexOf(layout)], ra, record);
  return record;
}

Status ConvertForward(FileSystem& files, ExitInfoLayout layout, std::string_view bbs_path,
                      DebugLog& log) {
  const ExitInfoLayoutInfo& info = LayoutInfo(layout);
  const std::string name = info.log_name;
  const std::string ext = info.extension;
  const std::string path = std::string(bbs_path) + "EXITINFO.BBS";
  const std::string backup = std::string(bbs_path) + "EXITINFO." + ext;
  auto fail = [&](IoError error, std::string_view action, std::string_view file_text) {
    const std::string line = ErrorLine(error, action, bbs_path, file_text);
    log.Log(line);
    return Status::End(5, line);  // the error log tells the cause too
  };

  log.Log("Opening " + name + " ExitInfo.Bbs");
  std::string old_record;
  if (Status s = ReadRecordAt(files, path, 0, info.record_size, &old_record); !s.ok()) {
    return fail(s.io_error(), s.IsDamaged() ? " Trying To Read " : " Trying To Open ",
                "EXITINFO.BBS");
  }

  log.Log("Creating " + backup + " (BackUp)");
  if (IoError e = files.ReplaceFile(backup, old_record); e != kIoOk) {
    return fail(e, " Trying To Create ", "EXITINFO." + ext + "  (Temp File)");
  }

  // EXITINFO.BBS is replaced whole below, so it is never missing in between.
  log.Log("Deleting " + path);
  log.Log("Transfering " + name + " Data to RA 2.00 Format");
  const std::string ra = ConvertToRa200(layout, old_record);

  log.Log("Creating " + path);
  if (IoError e = files.ReplaceFile(path, ra); e != kIoOk) {
    return fail(e, " Trying To Create ", "EXITINFO.BBS  (RA 2.00)");
  }
  log.Log("Finished");
  return Status::Ok();
}

Status ConvertBack(FileSystem& files, std::string_view bbs_path, DebugLog& log,
                         BbsVersionFlags& flags) {
  log.Log("ExitInfo.BBS Conversion Routines");
  std::vector<ExitInfoLayout> order;
  if (flags.converted_from) order.push_back(*flags.converted_from);
  for (const ExitInfoLayoutInfo& info : kLayouts) {
    if (info.layout != flags.converted_from) order.push_back(info.layout);
  }
  Status result;
  for (const ExitInfoLayout layout : order) {
    const ExitInfoLayoutInfo& info = LayoutInfo(layout);
    if (!files.FileExists(std::string(bbs_path) + "EXITINFO." + info.extension)) continue;
    const Status s = ConvertBackOne(files, info, bbs_path, log);
    if (!s.ok() && result.ok()) result = s;
  }
  flags.ConvertedFlag = false;
  flags.converted_from.reset();
  log.Log(flags.RemoteAccess200 ? "RA200 is true" : "RA200 is NOT true... hmmm");
  return result;
}

Status ConvertBackIfConverted(FileSystem& files, std::string_view bbs_path, DebugLog& log,
                                    BbsVersionFlags& flags) {
  if (!flags.ConvertedFlag) return Status::Ok();
  return ConvertBack(files, bbs_path, log, flags);
}

}  // namespace vdx
