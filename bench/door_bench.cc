// Door console benchmarks, each over a real process on a socket pair (the door side is this
// program run again as a child with /H<fd>, exactly as a BBS starts the door for a telnet
// caller):
//
//   door_bench idle [seconds]    processor time of a door waiting at a prompt (goal < 0.1 %)
//   door_bench throughput [free] 4 MiB through Print against a plain write loop (goal <= 1.5x);
//                                the reader and the writer on two fixed processors, or with
//                                "free" wherever the scheduler puts them
//   door_bench screens [runs]    screen files through ShowFile against a plain writer: 4 MiB
//                                (goal <= 3x) and 4 KiB (goal <= 1.5x), headless and with the
//                                sysop's terminal on a pseudo-terminal; best and median of
//                                9 runs unless told
//   door_bench sysop [samples] [only]
//                                the real door (vendax beside this program's folder) on a
//                                sample node as a sysop runs it, its screen VDXMAIN.ANS
//                                shown again for the caller's Enter at the main menu, against
//                                a plain server that answers a key with the same bytes: 4 MiB
//                                screens of plain text, ANSI art and colours only, with the
//                                status line shown (the default) or off (F10) on the sysop's
//                                terminal, or headless; a 4 KiB menu, also to a telnet caller
//                                over TCP (goals <= 3x and <= 1.3x);
//                                with only, just the cases whose names begin with it ("4 KiB")
//   door_bench memory            peak resident memory of a short session (goal < 8 MiB)
//   door_bench cost              in this process: the door's own work per Print, to a line
//                                that makes no system call
//   door_bench all               idle (for 30 seconds), throughput, screens and memory
//
// Build without sanitizers for meaningful figures:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDX_BENCH=ON -DVDX_TESTS=OFF
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/door_services.h"
#include "console/show_file.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/file_system.h"
#include "platform/local_console.h"
#include "records/exit_info.h"
#include "records/session_values.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPayload = 4u << 20;

double Seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; }
double CpuSeconds(const rusage& r) { return Seconds(r.ru_utime) + Seconds(r.ru_stime); }

// The bytes a throughput run sends: printable text without line ends, no 0xFF.
std::string PayloadChunk(size_t size, size_t index) {
  std::string chunk(size, ' ');
  for (size_t i = 0; i < size; ++i) chunk[i] = static_cast<char>('!' + (index * 7 + i) % 90);
  return chunk;
}

// The whole payload in chunks, made before the clock starts.
std::vector<std::string> Payload(size_t chunk) {
  std::vector<std::string> parts;
  for (size_t sent = 0, i = 0; sent < kPayload; sent += chunk, ++i) {
    parts.push_back(PayloadChunk(std::min(chunk, kPayload - sent), i));
  }
  return parts;
}

// A screen file of about size bytes as ANSI art is drawn: lines of colour sequences, block
// characters and text, each ending in CR LF; no control codes, so what the door sends is the
// file as it stands.
std::string ScreenFile(size_t size) {
  static const char* kColours[] = {"\x1b[0;1;33;44m", "\x1b[0;36m", "\x1b[1;5;37;41m",
                                   "\x1b[0;32;40m", "\x1b[0;1;35m"};
  std::string screen;
  screen.reserve(size + 128);
  for (size_t line = 0; screen.size() < size; ++line) {
    std::string text;
    for (int piece = 0; piece < 4; ++piece) {
      text += kColours[(line + static_cast<size_t>(piece)) % 5];
      for (int i = 0; i < 8; ++i) text += static_cast<char>(0xB0 + (line + i) % 4);
      text += " Vendax ";
    }
    text += "\x1b[0m\r\n";
    screen += text;
  }
  screen.resize(size - 2);
  // The cut may fall inside a sequence or a line: end on a whole line.
  screen.resize(screen.rfind("\r\n") + 2);
  return screen;
}

// Tells the parent the writer is ready (a line on ready_fd) and blocks until it says go (one
// byte on go_fd), so both writers of a throughput run, the door and the plain loop, start
// alike: asleep, woken by the reader, after a second's sleep (the door's banner pause; the
// plain loop sleeps as long). A door that has just slept through its banner pause and a plain
// loop that writes at once are placed apart by the scheduler (the door on the reader's
// processor, taking turns with it on every write, the fresh plain loop on a processor of its
// own), and the comparison would measure that instead of the door.
void AwaitGo(int ready_fd, int go_fd) {
  (void)!write(ready_fd, "ready\n", 6);
  char go = 0;
  (void)!read(go_fd, &go, 1);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::exit(4);
  (void)!write(fd, bytes.data(), bytes.size());
  close(fd);
}

// ---------------------------------------------------------------------------------------------
// The door side (child).

int ChildMain(char** argv) {
  const std::string mode = argv[2];
  const int result_fd = std::atoi(argv[3]);
  const size_t chunk = std::strtoul(argv[4], nullptr, 10);
  const int go_fd = std::atoi(argv[5]);
  // The program name, the two positional parameters (unused here) and /H<fd>.
  char node_dir[] = ".";
  char line_number[] = "1";
  std::vector<char*> door_args = {argv[0], node_dir, line_number, argv[6]};
  return vdx::RunDoorProgram(static_cast<int>(door_args.size()), door_args.data(),
                             [&](vdx::DoorServices& s) {
    vdx::Console& c = s.console();
    c.SetLocalMode(false);
    c.SetMinutesLeft(600);
    if (!c.OpenComm()) vdx::EndSession(99);
    if (mode == "idle") {
      c.Print(0, 7, false, "Your choice? ");
      c.Flush();
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      c.GetKey();
      getrusage(RUSAGE_SELF, &after);
      const std::string line = std::to_string(CpuSeconds(after) - CpuSeconds(before)) + "\n";
      (void)!write(result_fd, line.data(), line.size());
    } else if (mode == "print" || mode == "print-noecho") {
      if (mode == "print-noecho") c.SetLocalDisplay(false);
      const std::vector<std::string> parts = Payload(chunk);
      AwaitGo(result_fd, go_fd);
      for (const std::string& part : parts) c.Print(0, 7, false, part);
    } else if (mode == "showfile") {
      // The screen and a session record in the directory the parent made for this size.
      const std::string dir = std::getenv("VDX_BENCH_SCREENS");
      vdx::SessionValues session;
      session.bbs_path = dir;
      session.exit_info_path = dir + "EXITINFO.BBS";
      c.SetAnsiMode(true);
      c.SetHotKeys(true, "PQ\r");  // as the main menu shows it
      // Once before the timed showing, as a door shows its screens again and again (the
      // parent reads these bytes before it says go).
      (void)vdx::ShowFile(s, session, 0, vdx::kPauseNone, 0, "VDXMAIN", dir);
      // A door waits for the caller's key between two screens, and draws the sysop's screen
      // before it waits; so does this one before it waits for the start signal.
      c.Sleep(0);
      AwaitGo(result_fd, go_fd);
      (void)vdx::ShowFile(s, session, 0, vdx::kPauseNone, 0, "VDXMAIN", dir);
    } else if (mode == "session") {
      c.ClearScreen();
      for (int i = 0; i < 200; ++i) c.PrintLn(0, 7, false, PayloadChunk(70, static_cast<size_t>(i)));
      c.Print(0, 14, false, "Name: ");
      c.InputLine("", vdx::kInputAny, 30);
      c.InputWrap(60, 8, 7);
      c.AskYesNo("Sure? ", 14);
    }
  });
}

// A plain write loop of the same bytes (the yardstick for throughput): the payload in its
// pieces, or a screen of chunk bytes in one piece.
int PlainMain(int fd, size_t chunk, bool screen, int ready_fd, int go_fd) {
  const std::vector<std::string> parts =
      screen ? std::vector<std::string>{ScreenFile(chunk)} : Payload(chunk);
  sleep(1);  // as the door's banner pause
  // A screen is written once before the timed run, as the door shows it once before.
  for (const std::string& part : screen ? parts : std::vector<std::string>{}) {
    for (size_t done = 0; done < part.size();) {
      const ssize_t n = write(fd, part.data() + done, part.size() - done);
      if (n <= 0) return 1;
      done += static_cast<size_t>(n);
    }
  }
  AwaitGo(ready_fd, go_fd);
  for (const std::string& part : parts) {
    size_t done = 0;
    while (done < part.size()) {
      const ssize_t n = write(fd, part.data() + done, part.size() - done);
      if (n <= 0) return 1;
      done += static_cast<size_t>(n);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The caller side (parent).

// Processors for a throughput run: the reader on one, the writer on another, the same two for
// the door and the plain loop (-1: wherever the scheduler puts them).
int reader_cpu = -1;
int writer_cpu = -1;

void PinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Picks the last two processors this process may use (the first ones take more interrupts);
// none when it has only one.
void ChooseProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  std::vector<int> cpus;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && cpus.size() < 2; --cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  if (cpus.size() < 2) return;
  reader_cpu = cpus[1];
  writer_cpu = cpus[0];
}

// The sysop's terminal of a door under test: a pseudo-terminal of 80 x 25 whose other side the
// parent drains, as a terminal shows what it is sent.
struct SysopTerminal {
  int master = -1;
  int slave = -1;
  std::shared_ptr<std::thread> reader;

  void Open() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::exit(2);
  }
  // In the door's process: standard input and output are the terminal; without one, /dev/null
  // (headless).
  void Attach() const {
    if (slave < 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      return;
    }
    close(master);
    setsid();
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", "xterm", 1);
  }
  // In the parent, once the door runs: reads all it draws until its side closes.
  void Drain() {
    if (slave < 0) return;
    close(slave);
    const int fd = master;
    reader = std::make_shared<std::thread>([fd] {
      char buf[65536];
      for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;  // EIO once the door's side is closed
      }
    });
  }
  void Close() {
    if (!reader) return;
    reader->join();
    close(master);
  }
};

struct Child {
  pid_t pid = -1;
  int sock = -1;    // the caller's end
  int result = -1;  // what the child reports
  int go = -1;      // one byte here starts a throughput run
  SysopTerminal terminal;  // with_terminal: the sysop's
};

// with_terminal: the door's standard input and output are a pseudo-terminal the parent drains
// (the sysop watching); otherwise /dev/null (headless).
Child Spawn(const std::string& mode, size_t chunk, bool plain, bool with_terminal = false) {
  int sv[2], rp[2], gp[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0 || pipe(rp) != 0 || pipe(gp) != 0) std::exit(2);
  Child c;
  if (with_terminal && !plain) c.terminal.Open();
  c.pid = fork();
  if (c.pid == 0) {
    PinTo(writer_cpu);
    close(sv[1]);
    close(rp[0]);
    close(gp[1]);
    if (plain) _exit(PlainMain(sv[0], chunk, mode == "showfile", rp[1], gp[0]));
    c.terminal.Attach();
    const std::string fd_arg = "/H" + std::to_string(sv[0]);
    const std::string result_arg = std::to_string(rp[1]);
    const std::string chunk_arg = std::to_string(chunk);
    const std::string go_arg = std::to_string(gp[0]);
    execl("/proc/self/exe", "door_bench", "--child", mode.c_str(), result_arg.c_str(),
          chunk_arg.c_str(), go_arg.c_str(), fd_arg.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  close(sv[0]);
  close(rp[1]);
  close(gp[0]);
  c.terminal.Drain();
  c.sock = sv[1];
  c.result = rp[0];
  c.go = gp[1];
  return c;
}

rusage Reap(Child& c) {
  int status = 0;
  rusage r{};
  close(c.go);  // a child still waiting for go ends its wait
  wait4(c.pid, &status, 0, &r);
  close(c.sock);
  close(c.result);
  c.terminal.Close();
  return r;
}

std::string ReadFor(int fd, std::string_view until, int timeout_ms) {
  std::string got;
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.find(until) == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

void Idle(int seconds) {
  Child c = Spawn("idle", 0, false);
  ReadFor(c.sock, "Your choice? ", 10000);
  const auto start = Clock::now();
  sleep(static_cast<unsigned>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  (void)!write(c.sock, "x", 1);
  const std::string cpu = ReadFor(c.result, "\n", 10000);
  Reap(c);
  const double used = std::atof(cpu.c_str());
  std::printf("idle: %.1f s at a prompt, %.4f s processor time = %.4f %% of one core (goal < 0.1 %%)\n",
              wall, used, 100.0 * used / wall);
}

struct Run {
  double seconds;         // from the first payload byte to the last
  long turns;             // the writer's involuntary context switches
  double from_go = 0;     // from the start signal to the last byte
};

// Starts the run and drains the socket as fast as possible, until expected bytes came.
// warm: bytes the writer sends before it is ready, read before the start.
Run Drain(Child& c, size_t expected = kPayload, size_t warm = 0) {
  std::vector<char> buf(1 << 16);
  for (size_t got = 0; got < warm;) {
    const ssize_t n = read(c.sock, buf.data(), std::min(buf.size(), warm - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ReadFor(c.result, "ready\n", 10000);
  const Clock::time_point go = Clock::now();
  (void)!write(c.go, "g", 1);
  size_t got = 0;
  Clock::time_point first;
  while (got < expected) {
    const ssize_t n = read(c.sock, buf.data(), buf.size());
    if (n <= 0) break;
    if (got == 0) first = Clock::now();
    got += static_cast<size_t>(n);
  }
  const Clock::time_point last = Clock::now();
  const double secs = std::chrono::duration<double>(last - first).count();
  const double from_go = std::chrono::duration<double>(last - go).count();
  const rusage r = Reap(c);
  if (got < expected) std::printf("  short: %zu of %zu bytes\n", got, expected);
  return Run{secs, r.ru_nivcsw, from_go};
}

// The runs of one writer: best and median time, median involuntary switches.
struct Runs {
  std::vector<double> seconds;
  std::vector<long> turns;
  // The time that counts: from the start signal to the last byte (from_go), or from the
  // first byte to the last.
  void Add(const Run& r, bool from_go = false) {
    seconds.push_back(from_go ? r.from_go : r.seconds);
    turns.push_back(r.turns);
  }
  double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> v = seconds;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  long MedianTurns() const {
    std::vector<long> v = turns;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};

void Throughput(bool pinned) {
  constexpr int kRuns = 9;
  if (pinned) ChooseProcessors();
  PinTo(reader_cpu);
  if (reader_cpu >= 0) {
    std::printf("throughput: reader on processor %d, writers on processor %d\n", reader_cpu,
                writer_cpu);
  } else {
    std::printf("throughput: processors chosen by the scheduler\n");
  }
  for (size_t chunk : {size_t{255}, size_t{4096}}) {
    Runs door, quiet, plain;
    for (int run = 0; run < kRuns; ++run) {
      Child d = Spawn("print", chunk, false);
      door.Add(Drain(d));
      Child q = Spawn("print-noecho", chunk, false);
      quiet.Add(Drain(q));
      Child p = Spawn("print", chunk, true);
      plain.Add(Drain(p));
    }
    std::printf("throughput, 4 MiB in %zu-byte prints (best / median of %d; writer's involuntary "
                "switches):\n", chunk, kRuns);
    std::printf("  plain write loop        %.4f / %.4f s               %6ld\n", plain.Best(),
                plain.Median(), plain.MedianTurns());
    std::printf("  Print, local echo on    %.4f / %.4f s  ratio %.2f / %.2f  %6ld (goal <= 1.5)\n",
                door.Best(), door.Median(), door.Best() / plain.Best(),
                door.Median() / plain.Median(), door.MedianTurns());
    std::printf("  Print, local echo off   %.4f / %.4f s  ratio %.2f / %.2f  %6ld\n", quiet.Best(),
                quiet.Median(), quiet.Best() / plain.Best(), quiet.Median() / plain.Median(),
                quiet.MedianTurns());
  }
}

// A directory holding a screen file of about size bytes (VDXMAIN.ANS) and a session record, as
// a BBS's files are: made some seconds before the door shows them.
std::string ScreenDirectory(size_t size) {
  char dir_template[] = "/tmp/vdxbench.XXXXXX";
  const std::string dir = std::string(mkdtemp(dir_template)) + "/";
  WriteFile(dir + "VDXMAIN.ANS", ScreenFile(size));
  WriteFile(dir + "EXITINFO.BBS", std::string(vdx::ExitInfoRecord::kSize, '\0'));
  return dir;
}

void RemoveScreenDirectory(const std::string& dir) {
  unlink((dir + "VDXMAIN.ANS").c_str());
  unlink((dir + "EXITINFO.BBS").c_str());
  rmdir(dir.c_str());
}

// Screen files through ShowFile (hotkeys on, as at the main menu; paging off) against a plain
// writer of the same bytes, from the start signal to the last byte: a 4 MiB screen headless and
// with the sysop's terminal, a 4 KiB menu headless and with the terminal. Each writer sends the
// screen once before the timed run (a door shows its screens again and again; the first
// showing in a fresh process also pays for loading the program's pages).
void Screens(int runs) {
  const int kRuns = runs;
  const std::string big = ScreenDirectory(kPayload), menu = ScreenDirectory(4096);
  sleep(3);  // settled, as the files of a BBS that has been running a while
  ChooseProcessors();
  PinTo(reader_cpu);
  std::printf("screens: reader on processor %d, writers on processor %d\n", reader_cpu,
              writer_cpu);
  const struct {
    size_t size;
    bool terminal;
    double goal;
    const char* name;
  } cases[] = {
      {kPayload, false, 3.0, "4 MiB screen, headless      "},
      {kPayload, true, 3.0, "4 MiB screen, local terminal"},
      {4096, false, 1.5, "4 KiB screen, headless      "},
      {4096, true, 1.5, "4 KiB screen, local terminal"},
  };
  for (const auto& c : cases) {
    const size_t bytes = ScreenFile(c.size).size();
    setenv("VDX_BENCH_SCREENS", (c.size == kPayload ? big : menu).c_str(), 1);
    Runs door, plain;
    for (int run = 0; run < kRuns; ++run) {
      Child d = Spawn("showfile", c.size, false, c.terminal);
      door.Add(Drain(d, bytes, bytes), true);
      Child p = Spawn("showfile", c.size, true);
      plain.Add(Drain(p, bytes, bytes), true);
    }
    std::printf("  %s  door %.5f / %.5f s  plain %.5f / %.5f s  ratio %.2f / %.2f (goal <= %.1f)\n",
                c.name, door.Best(), door.Median(), plain.Best(), plain.Median(),
                door.Best() / plain.Best(), door.Median() / plain.Median(), c.goal);
  }
  RemoveScreenDirectory(big);
  RemoveScreenDirectory(menu);
}

// ---------------------------------------------------------------------------------------------
// The real door as a sysop runs it: vendax on a sample node, the caller on a socket pair.

// A screen of about size bytes of ANSI art as drawing programs save it: colour changes, CP437
// blocks and shades, gaps skipped with cursor moves (ESC[nC), a word here and there, lines of
// at most 79 columns ending in CR LF.
std::string ArtScreen(size_t size) {
  static const char* kColours[] = {"\x1b[0;1;34m", "\x1b[0;36;44m", "\x1b[1;33m", "\x1b[0;35m",
                                   "\x1b[0;1;37;41m"};
  static const char kBlocks[] = "\xdb\xb2\xb1\xb0\xdc\xdf";
  std::string screen;
  screen.reserve(size + 256);
  for (size_t line = 0; screen.size() < size; ++line) {
    int column = 0;
    for (size_t piece = 0; column < 58; ++piece) {
      screen += kColours[(line + piece) % 5];
      const int blocks = 3 + static_cast<int>((line + piece) % 6);
      for (int i = 0; i < blocks; ++i) screen += kBlocks[(line + static_cast<size_t>(i)) % 6];
      const int gap = 1 + static_cast<int>((line * 3 + piece) % 7);
      screen += "\x1b[" + std::to_string(gap) + "C";
      column += blocks + gap;
      if (piece % 3 == 2) {
        screen += "Vendax";
        column += 6;
      }
    }
    screen += "\x1b[0m\r\n";
  }
  screen.resize(screen.rfind("\r\n", size) + 2);
  return screen;
}

// A screen of about size bytes of plain text: words in lines of at most 72 characters ending
// in CR LF, no code of any kind.
std::string PlainTextScreen(size_t size) {
  static const char* kWords[] = {"the", "harbour", "light", "shines", "on", "every", "caller",
                                 "who", "buys", "a", "membership", "today,", "and", "sysops",
                                 "thank", "you", "for", "your", "support."};
  std::string screen;
  screen.reserve(size + 128);
  for (size_t word = 0; screen.size() < size;) {
    std::string line;
    while (line.size() < 60) {
      line += kWords[word++ % (sizeof kWords / sizeof kWords[0])];
      line += ' ';
    }
    line.back() = '\r';
    screen += line + "\n";
  }
  screen.resize(screen.rfind("\r\n", size) + 2);
  return screen;
}

// Where the build keeps its programs: the folder above this program's.
std::string BuildDirectory() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) std::exit(2);
  std::string path(self, static_cast<size_t>(n));
  path.resize(path.rfind('/'));            // .../bench
  return path.substr(0, path.rfind('/') + 1);  // .../
}

// A sample node made by the build's make_sample_node in a directory of its own, with screen
// as the main menu (door/VDXMAIN.ANS); returns the directory.
std::string SampleNode(const std::string& build, const std::string& screen) {
  char dir_template[] = "/tmp/vdxsysop.XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string command = build + "make_sample_node --remote " + dir + " >/dev/null";
  if (std::system(command.c_str()) != 0) std::exit(5);
  WriteFile(dir + "/door/VDXMAIN.ANS", screen);
  return dir;
}

struct Door {
  pid_t pid = -1;
  int sock = -1;
  SysopTerminal terminal;
};

// A connected line: sv[0] the server's end, sv[1] the caller's. A socket pair, or with tcp a
// TCP connection on the loopback address, as a BBS accepts a telnet caller (the caller's end
// sends each key at once, as telnet clients do).
void LinePair(bool tcp, int sv[2]) {
  if (!tcp) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) std::exit(2);
    return;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::exit(2);
  }
  sv[1] = socket(AF_INET, SOCK_STREAM, 0);
  if (sv[1] < 0 || connect(sv[1], reinterpret_cast<sockaddr*>(&addr), len) != 0) std::exit(2);
  sv[0] = accept(listener, nullptr, nullptr);
  if (sv[0] < 0) std::exit(2);
  close(listener);
  const int on = 1;
  setsockopt(sv[1], IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Starts vendax as a BBS does for a telnet caller: in the door directory, RA naming the node,
// the caller's line handed over as /H<fd>; with terminal the sysop's terminal is a
// pseudo-terminal, else there is none.
Door StartDoor(const std::string& build, const std::string& node, bool terminal, bool tcp) {
  int sv[2];
  LinePair(tcp, sv);
  Door d;
  if (terminal) d.terminal.Open();
  d.pid = fork();
  if (d.pid == 0) {
    PinTo(writer_cpu);
    close(sv[1]);
    if (chdir((node + "/door").c_str()) != 0) _exit(3);
    setenv("RA", (node + "/node").c_str(), 1);
    unsetenv("TK_DEBUG");
    d.terminal.Attach();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 2);
    const std::string vendax = build + "vendax";
    const std::string fd_arg = "/H" + std::to_string(sv[0]);
    execl(vendax.c_str(), "vendax", "../node", "1", fd_arg.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  close(sv[0]);
  d.sock = sv[1];
  d.terminal.Drain();
  return d;
}

// A plain server on a socket pair: every byte it reads is answered with the screen, in one
// blocking write loop; it ends when the line closes.
Door StartPlainServer(const std::string& screen, bool tcp) {
  int sv[2];
  LinePair(tcp, sv);
  Door d;
  d.pid = fork();
  if (d.pid == 0) {
    PinTo(writer_cpu);
    close(sv[1]);
    char key;
    while (read(sv[0], &key, 1) == 1) {
      for (size_t done = 0; done < screen.size();) {
        const ssize_t n = write(sv[0], screen.data() + done, screen.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
    }
    _exit(0);
  }
  close(sv[0]);
  d.sock = sv[1];
  return d;
}

// Reads until the bytes received end with tail (or, with anywhere, hold it); false after
// timeout_ms.
bool ReadUntilEnd(int fd, std::string_view tail, int timeout_ms, bool anywhere = false) {
  std::string last;
  std::vector<char> buf(1 << 16);
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fd, buf.data(), buf.size());
    if (n <= 0) return false;
    last.append(buf.data(), static_cast<size_t>(n));
    if (anywhere && last.find(tail) != std::string::npos) return true;
    if (last.size() > 4 * tail.size()) last.erase(0, last.size() - 2 * tail.size());
    if (last.size() >= tail.size() && last.compare(last.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
  }
  return false;
}

// Sends a key and reads the answer of size bytes; the seconds from the key to the last byte.
// got, when given, receives the bytes.
double Answer(int fd, size_t size, std::string* got = nullptr) {
  std::vector<char> buf(1 << 16);
  const Clock::time_point start = Clock::now();
  (void)!write(fd, "\r", 1);
  size_t have = 0;
  while (have < size) {
    const ssize_t n = read(fd, buf.data(), std::min(buf.size(), size - have));
    if (n <= 0) break;
    if (got) got->append(buf.data(), static_cast<size_t>(n));
    have += static_cast<size_t>(n);
  }
  if (have < size) std::printf("  short: %zu of %zu bytes\n", have, size);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak resident set of a running process in KiB (VmHWM; the rusage of a child that was
// forked from a large process counts that process's pages too).
long PeakKib(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib;
}

// Ends a door or a plain server.
void StopDoor(Door& d, bool door) {
  if (door) (void)!write(d.sock, "Q", 1);  // the caller leaves; the door ends
  shutdown(d.sock, SHUT_WR);
  char buf[65536];
  for (;;) {
    pollfd p{d.sock, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0 || read(d.sock, buf, sizeof buf) <= 0) break;
  }
  int status = 0;
  rusage r{};
  if (wait4(d.pid, &status, WNOHANG, &r) == 0) {
    usleep(200000);
    if (wait4(d.pid, &status, WNOHANG, &r) == 0) {
      kill(d.pid, SIGKILL);
      wait4(d.pid, &status, 0, &r);
    }
  }
  close(d.sock);
  d.terminal.Close();
}

// The screen with a last line that no other line of it matches, so a reader can tell the end.
std::string WithLastLine(std::string screen) {
  screen.resize(screen.size() - 22);
  screen.resize(screen.rfind("\r\n") + 2);
  return screen + "\x1b[0m-- Your choice: --\r\n";
}

std::string_view LastLine(std::string_view screen) {
  return screen.substr(screen.rfind("\r\n", screen.size() - 3) + 2);
}

void SysopScreens(int samples, std::string_view only) {
  const std::string build = BuildDirectory();
  ChooseProcessors();
  PinTo(reader_cpu);
  const std::string colours = WithLastLine(ScreenFile(kPayload)),
                    art = WithLastLine(ArtScreen(kPayload)),
                    text = WithLastLine(PlainTextScreen(kPayload)),
                    menu = WithLastLine(ArtScreen(4096));
  const struct {
    const char* name;
    const std::string& screen;
    bool terminal;
    bool status_off;
    double goal;
    bool tcp = false;
  } cases[] = {
      {"4 MiB plain text, status line shown, sysop's terminal", text, true, false, 3.0},
      {"4 MiB plain text, headless                         ", text, false, false, 3.0},
      {"4 MiB ANSI art, status line shown, sysop's terminal ", art, true, false, 3.0},
      {"4 MiB ANSI art, headless                           ", art, false, false, 3.0},
      {"4 MiB ANSI art, status line off (F10)              ", art, true, true, 3.0},
      {"4 MiB colours only, status line shown              ", colours, true, false, 3.0},
      {"4 MiB colours only, status line off (F10)          ", colours, true, true, 3.0},
      {"4 KiB menu, status line shown, sysop's terminal    ", menu, true, false, 1.3},
      {"4 KiB menu, headless                               ", menu, false, false, 1.3},
      {"4 KiB menu, telnet over TCP, sysop's terminal      ", menu, true, false, 1.3, true},
  };
  auto chosen = [only](std::string_view name) { return name.substr(0, only.size()) == only; };
  std::vector<std::string> nodes;
  for (const auto& c : cases) nodes.push_back(chosen(c.name) ? SampleNode(build, c.screen) : "");
  sleep(3);  // settled, as the files of a BBS that has been running a while
  std::printf("sysop: the real door (%svendax), reader on processor %d, door and plain server on "
              "processor %d; seconds from the caller's key to the last byte, best / median of "
              "%d\n", build.c_str(), reader_cpu, writer_cpu, samples);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (nodes[i].empty()) continue;
    Door door = StartDoor(build, nodes[i], c.terminal, c.tcp);
    const std::string_view last_line = LastLine(c.screen);
    Door plain = StartPlainServer(c.screen, c.tcp);
    bool same = true;
    if (!ReadUntilEnd(door.sock, "Press any key", 15000, true)) std::printf("  no opening screen\n");
    (void)!write(door.sock, "x", 1);
    if (!ReadUntilEnd(door.sock, last_line, 15000)) {
      std::printf("  the main menu did not come\n");
    }
    // The caller reads the menu a while, and what the door's start made in its directory (the
    // activity log, on a node's first call) settles, as it has on a BBS that has run a while.
    usleep(2500000);
    if (c.status_off) {
      (void)!write(door.terminal.master, "\x1b[21~", 5);  // F10 on the sysop's keyboard
      usleep(300000);
    }
    Runs d, p;
    for (int s = 0; s < samples; ++s) {
      std::string got;
      usleep(30000);  // the door back at its key wait, the sysop's screen drawn
      d.seconds.push_back(Answer(door.sock, c.screen.size(), s == 0 ? &got : nullptr));
      if (s == 0 && got != c.screen) {
        same = false;
        size_t at = 0;
        while (at < got.size() && at < c.screen.size() && got[at] == c.screen[at]) ++at;
        std::printf("  first difference at byte %zu of %zu\n", at, got.size());
        if (std::getenv("VDX_BENCH_DUMP")) {
          WriteFile("/tmp/vdx_got" + std::to_string(i), got);
          WriteFile("/tmp/vdx_want" + std::to_string(i), c.screen);
        }
      }
      usleep(30000);
      p.seconds.push_back(Answer(plain.sock, c.screen.size()));
    }
    d.turns = p.turns = {0};
    const long peak = PeakKib(door.pid);
    StopDoor(door, true);
    StopDoor(plain, false);
    std::printf("  %s  door %.5f / %.5f  plain %.5f / %.5f  ratio %.2f / %.2f (goal <= %.1f)"
                "  peak %ld KiB%s\n",
                c.name, d.Best(), d.Median(), p.Best(), p.Median(), d.Best() / p.Best(),
                d.Median() / p.Median(), c.goal, peak, same ? "" : "  BYTES DIFFER");
  }
  for (const std::string& node : nodes) {
    if (node.empty()) continue;
    const std::string command = "rm -rf " + node;
    (void)!std::system(command.c_str());
  }
}

void Memory() {
  Child c = Spawn("session", 0, false);
  ReadFor(c.sock, "Name: ", 10000);
  const std::string keys = "Jo Ng\rsome words of a query message here\ry";
  (void)!write(c.sock, keys.data(), keys.size());
  ReadFor(c.sock, "Sure? Y", 10000);
  const rusage r = Reap(c);
  std::printf("memory: peak resident set of a door session %ld KiB = %.2f MiB (goal < 8 MiB)\n",
              r.ru_maxrss, r.ru_maxrss / 1024.0);
}

// A caller's line that takes everything at once and makes no system call.
class NullLine : public vdx::CallerLine {
 public:
  bool InputReady() override { return false; }
  unsigned char ReadChar() override { return 0; }
  size_t Send(std::string_view bytes) override { return bytes.size(); }
  bool OutputEmpty() override { return true; }
  bool Carrier() override { return true; }
  void SetDtr(bool) override {}
  void Disconnect() override {}
  void Release() override {}
  int PollFd() const override { return -1; }
};

// A local console someone watches, without a terminal to draw on: the door interprets its text
// for it as for a sysop's terminal (a headless console has none interpreted), and drawing
// costs nothing.
class WatchedConsole : public vdx::LocalConsole {
 public:
  vdx::CellScreen& Screen() override { return screen_; }
  void Refresh() override {}
  bool KeyPressed() override { return false; }
  vdx::PcKey ReadKey() override { return vdx::CharKey(0); }
  void Tone(int, int) override {}
  int PollFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}

 private:
  vdx::CellScreen screen_;
};

// What Print itself costs, without the write: the payload printed to a null line, best of 5.
void Cost() {
  vdx::RealClock clock;
  for (size_t chunk : {size_t{255}, size_t{4096}}) {
    const std::vector<std::string> parts = Payload(chunk);
    for (bool echo : {true, false}) {
      std::unique_ptr<vdx::LocalConsole> local = std::make_unique<WatchedConsole>();
      vdx::RealFileSystem files;
      vdx::DebugLog debug(clock, files);
      vdx::Console c(clock, *local, debug);
      c.SetLocalMode(false);
      c.SetMinutesLeft(600);
      c.SetLocalDisplay(echo);
      c.AttachLine(std::make_unique<NullLine>());
      c.OpenComm();
      double best = 1e9;
      for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        for (const std::string& part : parts) c.Print(0, 7, false, part);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
      }
      std::printf("cost: %4zu-byte prints, local echo %-3s  %4.0f ns per Print\n", chunk,
                  echo ? "on" : "off", best * 1e9 / static_cast<double>(parts.size()));
    }
  }
}

// What ShowFile itself costs, without the writes: a 4 MiB and a 4 KiB screen to a null line,
// hotkeys on, best of 5, with and without the local echo.
void ScreenCost() {
  char dir_template[] = "/tmp/vdxbench.XXXXXX";
  const std::string dir = std::string(mkdtemp(dir_template)) + "/";
  WriteFile(dir + "EXITINFO.BBS", std::string(vdx::ExitInfoRecord::kSize, '\0'));
  for (size_t size : {kPayload, size_t{4096}})
  for (bool echo : {true, false}) {
    const std::string screen = ScreenFile(size);
    WriteFile(dir + "VDXMAIN.ANS", screen);
    vdx::RealClock clock;
    std::unique_ptr<vdx::LocalConsole> local = std::make_unique<WatchedConsole>();
    vdx::DoorPlatform platform;
    platform.clock = &clock;
    platform.local = local.get();
    platform.open_line = [](const vdx::DoorSwitches&, int) {
      return std::unique_ptr<vdx::CallerLine>(std::make_unique<NullLine>());
    };
    platform.door_directory = dir;
    platform.banner_pauses = false;
    vdx::DoorServices services(std::move(platform));
    double best = 1e9;
    services.Run({dir, "1"}, [&](vdx::DoorServices& s) {
      vdx::Console& c = s.console();
      c.SetLocalMode(false);
      c.SetMinutesLeft(600);
      c.SetAnsiMode(true);
      c.SetLocalDisplay(echo);
      if (!c.OpenComm()) return;
      vdx::SessionValues session;
      session.bbs_path = dir;
      session.exit_info_path = dir + "EXITINFO.BBS";
      c.SetHotKeys(true, "PQ\r");
      for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        (void)vdx::ShowFile(s, session, 0, vdx::kPauseNone, 0, "VDXMAIN", dir);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
      }
    });
    std::printf("cost: %7zu-byte screen through ShowFile, local echo %-3s  %.6f s (%.2f ns per byte)\n",
                screen.size(), echo ? "on" : "off", best, best * 1e9 / static_cast<double>(screen.size()));
  }
  unlink((dir + "VDXMAIN.ANS").c_str());
  unlink((dir + "EXITINFO.BBS").c_str());
  rmdir(dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 7 && std::strcmp(argv[1], "--child") == 0) return ChildMain(argv);
  const std::string what = argc > 1 ? argv[1] : "all";
  if (what == "idle" || what == "all") Idle(argc > 2 && what == "idle" ? std::atoi(argv[2]) : 30);
  if (what == "throughput" || what == "all") {
    Throughput(!(what == "throughput" && argc > 2 && std::strcmp(argv[2], "free") == 0));
  }
  if (what == "screens" || what == "all") {
    Screens(what == "screens" && argc > 2 ? std::max(1, std::atoi(argv[2])) : 9);
  }
  if (what == "sysop") {
    SysopScreens(argc > 2 ? std::max(1, std::atoi(argv[2])) : 21, argc > 3 ? argv[3] : "");
  }
  if (what == "memory" || what == "all") Memory();
  if (what == "cost") {
    Cost();
    ScreenCost();
  }
  return 0;
}
