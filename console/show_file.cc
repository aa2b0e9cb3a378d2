#include "console/show_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/console.h"
#include "console/door_services.h"
#include "console/drop_files.h"
#include "console/local_ansi.h"
#include "console/output_queue.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/local_console.h"
#include "platform/proper_case.h"

namespace vdx {
namespace {

constexpr size_t kLineMax = 255;
constexpr size_t kBufferSize = 64 * 1024;
constexpr char kEsc = 27;

// Whether the byte at p (the byte before it: previous) keeps a run of lines from going to the
// caller as it stands: a code that acts (every code but ESC), chr(26), or a line feed that no
// carriage return comes before (such a line is sent with CR LF).
constexpr bool StopsPlainRun(unsigned char c, unsigned char previous) {
  return (c >= 1 && c <= 6) || c == 11 || c == 12 || c == 23 || c == 26 ||
         (c == '\n' && previous != '\r');
}

// The number of bytes at text before the first that StopsPlainRun (the byte before text is
// a line end). With SSE2 (every x86-64 processor) sixteen bytes are tested at a time, and only
// the sixteen that hold a stop are looked at one by one.
size_t PlainPrefix(const char* text, size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (size == 0 || StopsPlainRun(bytes[0], '\n')) return 0;
  size_t i = 1;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1), five = _mm_set1_epi8(5);
  const __m128i vt = _mm_set1_epi8(11), ff = _mm_set1_epi8(12), etb = _mm_set1_epi8(23);
  const __m128i eof = _mm_set1_epi8(26), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
    const __m128i low = _mm_sub_epi8(v, one);  // 1-6 become 0-5
    __m128i stop = _mm_cmpeq_epi8(_mm_min_epu8(low, five), low);
    stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, vt), _mm_cmpeq_epi8(v, ff)));
    stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, etb), _mm_cmpeq_epi8(v, eof)));
    stop = _mm_or_si128(stop, _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf)));
    const int mask = _mm_movemask_epi8(stop);
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (i < size && !StopsPlainRun(bytes[i], bytes[i - 1])) ++i;
  return i;
}

// Reads a screen file a line at a time. CR LF and LF end a line, chr(26) ends the file. A line
// longer than 255 characters comes in pieces of at most 255, all but the last without the line
// end. A read error ends the reading; error() tells it. The last line of a file may run to its
// very end without a line end (RunsToTheEnd).
class ScreenReader {
 public:
  explicit ScreenReader(OpenFile& file)
      : file_(&file), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
        data_(buffer_.get()) {}
  // A screen kept in memory, whole.
  explicit ScreenReader(std::string_view whole)
      : data_(whole.data()), len_(whole.size()), at_end_(true) {}

  // The next piece of a line; *line_ends is false for a piece that the rest of its line
  // follows. False at the end of the file.
  bool Next(std::string_view* piece, bool* line_ends) {
    line_.swap(carry_);
    carry_.clear();
    to_the_end_ = false;
    if (done_ && line_.empty()) return false;
    bool any = !line_.empty();
    *line_ends = false;
    while (!*line_ends) {
      if (pos_ == len_ && (done_ || !Fill())) {
        done_ = true;
        if (!any) return false;
        *line_ends = true;
        to_the_end_ = line_.empty() || line_.back() != '\r';
        break;
      }
      const char* start = data_ + pos_;
      const size_t avail = std::min(len_ - pos_, kLineMax + 1 - line_.size());
      const char* newline = static_cast<const char*>(std::memchr(start, '\n', avail));
      size_t n = newline ? static_cast<size_t>(newline - start) : avail;
      if (const void* mark = std::memchr(start, '\x1A', n)) {
        n = static_cast<size_t>(static_cast<const char*>(mark) - start);
        line_.append(start, n);
        pos_ = len_;
        done_ = true;
        any = any || n > 0;
        if (!any) return false;
        *line_ends = true;
        to_the_end_ = line_.empty() || line_.back() != '\r';
        break;
      }
      any = true;
      line_.append(start, n);
      pos_ += n;
      if (newline) {
        ++pos_;
        *line_ends = true;
      } else if (line_.size() > kLineMax) {
        // One more than a piece: a CR that the LF follows is the line end, anything else
        // starts the next piece.
        if (line_.back() == '\r' && Peek() == '\n') {
          ++pos_;
          *line_ends = true;
        } else {
          carry_.assign(line_, kLineMax, std::string::npos);
          line_.resize(kLineMax);
          *piece = line_;
          return true;
        }
      }
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    *piece = line_;
    return true;
  }

  // At the start of a line: the longest run of whole lines next in the file that go to the
  // caller byte for byte as they stand (no code that acts, no chr(26), every line ending in
  // CR LF), at most limit bytes; empty when the next line is not such a line.
  std::string_view TakePlainLines(size_t limit) {
    if (!carry_.empty() || done_) return {};
    if (pos_ == len_ && !Fill()) {
      done_ = true;
      return {};
    }
    const char* start = data_ + pos_;
    const size_t plain = PlainPrefix(start, std::min(len_ - pos_, limit));
    const void* last_line_end = memrchr(start, '\n', plain);
    if (!last_line_end) return {};
    const size_t n = static_cast<size_t>(static_cast<const char*>(last_line_end) - start) + 1;
    pos_ += n;
    return std::string_view(start, n);
  }

  IoError error() const { return error_; }
  // Whether the piece last returned ends the file (its last byte or chr(26)) with no line end.
  bool RunsToTheEnd() const { return to_the_end_; }
  // Whether all of the file has been taken.
  bool Exhausted() const { return at_end_ && pos_ == len_ && carry_.empty(); }
  // The whole file, when it came in one read (a screen to keep).
  std::optional<std::string_view> WholeFile() const {
    if (file_ == nullptr || error_ != kIoOk || !at_end_ || offset_ != len_) return std::nullopt;
    return std::string_view(data_, len_);
  }

 private:
  bool Fill() {
    if (file_ == nullptr || error_ != kIoOk || at_end_) return false;
    size_t got = 0;
    error_ = file_->ReadAt(offset_, buffer_.get(), kBufferSize, &got);
    if (error_ == kIoOk) offset_ += got;
    at_end_ = got < kBufferSize;  // a read comes short only at the end of the file
    pos_ = 0;
    len_ = error_ == kIoOk ? got : 0;
    return len_ > 0;
  }

  // The next byte without taking it; 0 at the end of the file.
  char Peek() {
    if (pos_ == len_ && !Fill()) return 0;
    return data_[pos_];
  }

  OpenFile* const file_ = nullptr;  // null for a screen kept in memory
  uint64_t offset_ = 0;  // of the next buffer in the file
  std::unique_ptr<char[]> buffer_;
  const char* data_;     // the buffer, or the screen kept in memory
  size_t pos_ = 0;
  size_t len_ = 0;
  bool at_end_ = false;  // the last read reached the end of the file
  bool done_ = false;
  bool to_the_end_ = false;
  IoError error_ = kIoOk;
  std::string line_;   // the piece last returned
  std::string carry_;  // the start of the next piece
};

// The screen file's control codes; every other byte is sent as it stands.
struct CodeTable {
  bool code[256] = {};
  constexpr CodeTable() {
    for (int c : {1, 2, 3, 4, 5, 6, 11, 12, 23, 27}) code[c] = true;
  }
};
constexpr CodeTable kCodes;
bool IsCode(char c) { return kCodes.code[static_cast<unsigned char>(c)]; }

// The codes that do more than pass through: all but ESC.
bool Acts(char c) { return c != kEsc && IsCode(c); }

// The position of the first code at or after i that acts (text and escape sequences only pass
// through), or the end: eight bytes at a time while none of them is below 32.
size_t ActingCodeAt(std::string_view text, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (;;) {
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (((word - 0x20 * kOnes) & ~word & 0x80 * kOnes) != 0) break;
      i += 8;
    }
    const size_t stop = std::min(text.size(), i + 8);
    while (i < stop && !Acts(text[i])) ++i;
    if (i < stop || i == text.size()) return i;
  }
}

// The end of the run of bytes without control codes that starts at i: eight bytes at a time
// while none of them is below 32 (all codes are), then byte by byte.
size_t PlainRunEnd(std::string_view text, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  while (i + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (((word - 0x20 * kOnes) & ~word & 0x80 * kOnes) != 0) break;
    i += 8;
  }
  while (i < text.size() && !IsCode(text[i])) ++i;
  return i;
}

std::string YesNo(bool yes) { return yes ? "YES" : "NO"; }

// An argument of 0 to highest; anything else counts as 0.
int InRange(int value, int highest) { return value < 0 || value > highest ? 0 : value; }

class Display {
 public:
  Display(DoorServices& services, SessionValues& session, int text_colour, int pause_kind,
          int prompt_colour)
      : services_(services),
        console_(services.console()),
        session_(session),
        text_colour_(InRange(text_colour, 15)),
        pause_kind_(InRange(pause_kind, kPauseMore)),
        prompt_colour_(InRange(prompt_colour, 15)) {}

  Status Run(std::string_view name, std::string_view directory) {
    // The status line is brought up to date before the sysop's screen is next drawn, so the
    // caller's screen need not wait for it.
    console_.StatusDue();
    // The macros show what the BBS and the door last stored in the session record. A session
    // without EXITINFO.BBS has its record in memory only.
    if (session_.writes_bbs_record()) {
      if (Status s = RefreshSessionRecord(); !s.ok()) return s;
    }

    const ScreenChoice screen =
        ChooseScreen(services_.files(), name, directory, console_.ansi_mode());
    const std::shared_ptr<const std::string> kept =
        screen.settled ? services_.screens().Recall(screen.path, *screen.settled) : nullptr;
    std::unique_ptr<OpenFile> file;
    if (!kept && services_.files().Open(screen.path, OpenMode::kRead, &file) != kIoOk) {
      console_.Print(OnBlack(pc::kBlue), "ShowFile Error: missing file: ");
      console_.PrintLn(OnBlack(pc::kMagenta), screen.path);
      return Status::Ok();
    }
    if (text_colour_ != 0) console_.SetColour(OnBlack(text_colour_));
    ScreenReader reader = kept ? ScreenReader(*kept) : ScreenReader(*file);
    std::string_view piece;
    bool line_ends = false;
    bool stopped = false;
    while (!stopped) {
      if (TakesWholeLines()) {
        // Lines that go as they stand leave in runs of up to a write's size, with a look for a
        // hotkey after each.
        const std::string_view lines = reader.TakePlainLines(OutputQueue::kFlushThreshold);
        if (!lines.empty()) {
          // Counted for the pauses that a chr(4) in the file can turn on again.
          if (prompt_colour_ != 0 && pause_kind_ != kPauseNone) {
            line_count_ += static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
          }
          // The end of the screen leaves before the look for a hotkey, which can no longer
          // change what is sent.
          if (reader.Exhausted()) {
            console_.SendScreenEnd(lines);
          } else {
            console_.SendScreen(lines);
          }
          stopped = HotkeyStop();
          continue;
        }
      }
      if (!reader.Next(&piece, &line_ends)) break;
      if (line_ends) ++line_count_;
      if (piece.empty() && line_ends && !in_line_) {
        console_.SendScreen("\r\n");
        continue;
      }
      in_line_ = !line_ends;
      // Stopped by a hotkey or the caller's "N".
      // A last line with no line end in the file gets none either: a screen can leave the
      // cursor after its closing prompt ("Your choice: "), as the sysop drew it.
      stopped = !ShowLine(piece, line_ends && !reader.RunsToTheEnd()) ||
                (line_ends && !Page());
    }
    // What was shown leaves now, in as few writes as the line allows.
    console_.Flush();
    if (reader.error() != kIoOk) return Status::IoFailure(reader.error(), {});
    if (screen.settled) {
      if (const std::optional<std::string_view> whole = reader.WholeFile()) {
        services_.screens().Remember(screen.path, *screen.settled, *whole);
      }
    }
    if (stopped) return Status::Ok();
    if (file) file->Close();
    console_.RedrawStatus();
    return Status::Ok();
  }

 private:
  // The session record read again from EXITINFO.BBS, unless the file is as it was when a
  // screen last read it. That file is looked at by the name it was found by: one look, where
  // the name as asked for ("exitinfo.bbs" for EXITINFO.BBS) would need its directory too.
  Status RefreshSessionRecord() {
    FileSystem& files = services_.files();
    if (session_.exit_info_stamp &&
        files.SettledStamp(session_.exit_info_found) == session_.exit_info_stamp) {
      return Status::Ok();
    }
    session_.exit_info_stamp.reset();
    const std::string record_path = session_.exit_info_path.empty()
                                        ? ExitInfoPathFor(session_.bbs_path)
                                        : session_.exit_info_path;
    const std::optional<std::string> found = files.ResolveExisting(record_path);
    const std::optional<FileStamp> stamp = found ? files.SettledStamp(*found) : std::nullopt;
    if (Status s = ReadSessionRecord(record_path, &session_.exit_info, services_); !s.ok()) {
      return s;
    }
    if (stamp) {
      session_.exit_info_stamp = stamp;
      session_.exit_info_found = *found;
    }
    for (int set = 0; set < 4; ++set) {
      session_.flag_texts[set] = BitText(session_.exit_info.Flags(set));
    }
    return Status::Ok();
  }

  // Sends one piece of a line (with the line end when line_ends); false when a hotkey stopped
  // the display. Every character makes a piece of output (empty for most control codes) and
  // the hotkeys are looked at after each one, so a key stops the display at the next
  // character; a run of plain characters goes in one step while no look is due (no key can
  // have come meanwhile: nothing has left). Output is collected in run_ and sent before
  // anything that waits or changes the screen and when a hotkey stops the display, so the
  // caller gets exactly what character-by-character sending would have sent.
  bool ShowLine(std::string_view line, bool line_ends) {
    std::string& run = run_;
    run.clear();
    for (size_t i = 0; i < line.size(); ++i) {
      if (!console_.keys().WatchDue()) {
        // No look for a hotkey is due, and none becomes due before the next code that acts
        // (sequences and text only pass through): all up to it goes in one step.
        const size_t end = ActingCodeAt(line, i);
        run.append(line.substr(i, end - i));
        i = end;
        if (i == line.size()) break;
      }
      const char c = line[i];
      const bool has_next = i + 1 < line.size();
      if (!IsCode(c)) {
        const size_t end = console_.keys().WatchDue() ? i + 1 : PlainRunEnd(line, i + 1);
        run.append(line.substr(i, end - i));
        i = end - 1;
      } else {
        switch (c) {
          case 1:  // wait for Enter
            Send(run);
            while (console_.GetKey() != 13) {
            }
            break;
          case 4:  // paging on again
            non_stop_ = false;
            break;
          case 5:  // no more pauses in this file
            non_stop_ = true;
            break;
          case 12:
            Send(run);
            console_.ClearScreen();
            break;
          case 23:  // a two-second pause
            Send(run);
            console_.Sleep(2000);
            break;
          case 6:  // a caller macro; its letter is consumed
            if (has_next) run += CallerMacro(line[++i]);
            break;
          case 11:  // a system macro, a colour change or an inter-node prompt
            if (has_next) i = SystemCode(line, i + 1, run);
            break;
          case kEsc:
            if (has_next && line[i + 1] == '[') {
              // The whole sequence at once; one the line cuts short goes as it stands.
              size_t end = i + 2;
              while (end < line.size() && !IsSequenceFinal(line[end])) ++end;
              end = std::min(end + 1, line.size());
              run.append(line.substr(i, end - i));
              i = end - 1;
            } else {
              run += c;
            }
            break;
          default:  // chr(2), chr(3): nothing
            break;
        }
      }
      // The last character's piece ends with the line end; its check follows below.
      if (i + 1 < line.size() && HotkeyStop()) {
        Send(run);
        return false;
      }
    }
    if (line_ends) run += "\r\n";
    Send(run);
    return !HotkeyStop();
  }

  // The chr(11) code whose letter is at line[at]: appends its output to run (or changes the
  // colour) and returns the position of its last character.
  size_t SystemCode(std::string_view line, size_t at, std::string& run) {
    const char letter = line[at];
    if (letter == '[') {
      // Background and foreground as two hexadecimal digits; cut off, it changes nothing.
      if (at + 2 >= line.size()) return line.size() - 1;
      Send(run);
      console_.ChangeColour(ColourFromCode(line[at + 1], line[at + 2]));
      return at + 2;
    }
    if (letter == ']') {
      // The prompt numbers RemoteAccess writes into its inter-node messages. Another number
      // is shown, and then once more as the ordinary text that follows.
      static constexpr struct {
        const char* digits;
        const char* text;
      } kPrompts[] = {{"497", "***MESSAGE*** from"},
                      {"496", "on node"},
                      {"258", "Press (RETURN) to continue:"}};
      const std::string digits(line.substr(at + 1, 3));
      for (const auto& prompt : kPrompts) {
        if (digits == prompt.digits) {
          run += prompt.text;
          return at + 3;
        }
      }
      run += digits;
      return at;
    }
    run += SystemMacro(letter);
    return at;
  }

  // Sends the collected output. The local screen keeps the cursor above a status line at
  // every line feed; a piece that ends otherwise has it kept there now.
  void Send(std::string& run) {
    if (run.empty()) return;
    console_.SendScreen(run);
    if (run.back() != '\n') KeepCursor();
    run.clear();
  }

  void KeepCursor() {
    if (console_.status_line_shown()) console_.KeepCursorAboveStatus();
  }

  // Whether the next lines may go in one run: at the start of a line, with no look for a
  // hotkey due and no pause to count lines for.
  bool TakesWholeLines() const {
    return !in_line_ && !console_.keys().WatchDue() &&
           (prompt_colour_ == 0 || pause_kind_ == kPauseNone || non_stop_);
  }

  // Whether a hotkey stops the display: one already caught by the console (a clear screen or
  // a prompt prints, and printing watches the hotkeys too), or a key waiting now, which is
  // read and kept as the next key when it is one.
  bool HotkeyStop() { return console_.keys().WatchHotkeys(); }

  // The pause after a non-empty line; false when the caller answered "N".
  bool Page() {
    if (prompt_colour_ == 0 || pause_kind_ == kPauseNone || non_stop_) return true;
    if (line_count_ + 1 <= session_.page_length) return true;
    line_count_ = 0;
    if (pause_kind_ == kPausePaused) {
      KeepCursor();
      console_.SetColour(OnBlack(prompt_colour_));
      console_.PromptKey("---PAUSED---", prompt_colour_);
      if (text_colour_ != 0) console_.SetColour(OnBlack(text_colour_));
      return true;
    }
    console_.SetColour(OnBlack(prompt_colour_));
    console_.Print(OnBlack(prompt_colour_), "More? (Y,n) ");
    unsigned char answer;
    do {
      answer = UpCase(console_.GetKey());
      if (answer == 13) answer = 'Y';
    } while (answer != 'Y' && answer != 'N');
    for (int i = 0; i < 12; ++i) console_.EraseChar(' ');
    if (text_colour_ != 0) console_.SetColour(OnBlack(text_colour_));
    return answer == 'Y';
  }

  std::string CallerMacro(char letter) {
    const ExitInfoRecord& r = session_.exit_info;
    switch (letter) {
      case 'A': return session_.caller_name;
      case 'B': return ProperCase(session_.caller_location);
      case 'C': return "Hidden";
      case 'H': return session_.flag_texts[0];
      case 'I': return session_.flag_texts[1];
      case 'J': return session_.flag_texts[2];
      case 'K': return session_.flag_texts[3];
      case 'L': return NumberText(r.NetmailCredit());
      case 'W': return ProperCase(session_.caller_first);
      case 'X': return YesNo(console_.ansi_mode());
      case 'Y': return YesNo(r.Attribute1() & (1 << 2));
      case 'Z': return YesNo(r.Attribute1() & (1 << 1));
      case '0': return YesNo(r.Attribute1() & (1 << 6));
      case '1': return YesNo(r.Attribute1() & (1 << 7));
      case '2': return YesNo(r.Attribute2() & (1 << 0));
      case '3': return r.Handle();
      case '4': return r.FirstDate();
      case '5': return r.BirthDate();
      case '6': return r.SubscriptionDate();
      case '$': return r.Address1();
      case '%': return r.Address2();
      case '&': return r.Address3();
      case '<':
        switch (r.DateFormat()) {
          case 0: return "DD-MM-YY ";
          case 1: return "MM-DD-YY ";
          case 2: return "YY-MM-DD ";
          case 3: return "DD-Mmm-YY";
          default: return "";
        }
      default: return RecordFieldText(r, letter).value_or("N/A");
    }
  }

  std::string SystemMacro(char letter) {
    const ExitInfoRecord& r = session_.exit_info;
    switch (letter) {
      case 'A': return NumberText(r.SystemCalls());
      case 'F': return NumberText(r.PagesThisCall());
      case 'I': return TimeText(services_.clock().Now());
      case 'J': return DateText(services_.clock().Now());
      case 'L':
      case 'N':
      case 'P': return "0";
      case 'M':
      case 'U': return NumberText(r.Elapsed());
      case 'O': return NumberText(console_.minutes_left());
      case 'R': return session_.baud_text.substr(0, session_.baud_text.find(' '));
      case 'S': return NumberText(r.Downloads());
      case 'T': return NumberText(r.DownloadsK());
      case 'V': return NumberText(r.ScreenLength());
      case 'W': return session_.caller_first;
      case 'X':
      case 'Y':
      case 'Z':
      case '0':
      case '1':
      case '2': return CallerMacro(letter);
      default: return "N/A";
    }
  }

  DoorServices& services_;
  Console& console_;
  SessionValues& session_;
  const int text_colour_;
  const int pause_kind_;
  const int prompt_colour_;
  int line_count_ = 0;
  bool non_stop_ = false;
  bool in_line_ = false;  // the pieces of a long line are being shown
  std::string run_;       // output of the piece being shown
};

}  // namespace

ScreenChoice ChooseScreen(FileSystem& files, std::string_view name, std::string_view directory,
                          bool ansi) {
  const std::string base = UpperCase(WithTrailingSeparator(directory) + std::string(name));
  if (name.find('.') != std::string_view::npos) {
    return {base, files.SettledStamp(base)};
  }
  if (ansi) {
    // One look in the usual case: a settled stamp shows the file is there.
    const std::string path = base + ".ANS";
    std::optional<FileStamp> settled = files.SettledStamp(path);
    if (settled || files.FileExists(path)) return {path, settled};
  }
  const std::string path = base + ".ASC";
  return {path, files.SettledStamp(path)};
}


Status ShowFile(DoorServices& services, SessionValues& session, int text_colour,
                 int pause_kind, int prompt_colour, std::string_view name,
                 std::string_view directory) {
  Display display(services, session, text_colour, pause_kind, prompt_colour);
  return display.Run(name, directory);
}

}  // namespace vdx
