// Door console benchmarks, each over a real process on a socket pair (the door side is this
// program run again as a child with /H<fd>, exactly as a BBS starts the door for a telnet
// caller):
//
//   door_bench idle [seconds]    processor time of a door waiting at a prompt (goal < 0.1 %)
//   door_bench throughput        4 MiB through Print against a plain write loop (goal <= 1.5x)
//   door_bench memory            peak resident memory of a short session (goal < 8 MiB)
//   door_bench all               all three (idle for 30 seconds)
//
// Build without sanitizers for meaningful figures:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDX_BENCH=ON -DVDX_TESTS=OFF
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "doorsvc/door_services.h"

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

// ---------------------------------------------------------------------------------------------
// The door side (child).

int ChildMain(int argc, char** argv) {
  const std::string mode = argv[2];
  const int result_fd = std::atoi(argv[3]);
  const size_t chunk = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 255;
  std::vector<char*> door_args = {argv[0], argv[5]};  // the program name and /H<fd>
  return vdx::RunDoorProgram(static_cast<int>(door_args.size()), door_args.data(),
                             [&](vdx::DoorServices& s) {
    vdx::Console& c = s.console();
    c.state().local_mode = false;
    c.state().minutes_left = 600;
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
      if (mode == "print-noecho") c.state().local_display = false;
      for (const std::string& part : Payload(chunk)) c.Print(0, 7, false, part);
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

// A plain write loop of the same bytes (the yardstick for throughput).
int PlainMain(int fd, size_t chunk) {
  for (const std::string& part : Payload(chunk)) {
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

struct Child {
  pid_t pid = -1;
  int sock = -1;    // the caller's end
  int result = -1;  // what the child reports
};

Child Spawn(const std::string& mode, size_t chunk, bool plain) {
  int sv[2], rp[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0 || pipe(rp) != 0) std::exit(2);
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    close(sv[1]);
    close(rp[0]);
    if (plain) _exit(PlainMain(sv[0], chunk));
    const int null = open("/dev/null", O_RDWR);  // headless: no sysop terminal
    dup2(null, 0);
    dup2(null, 1);
    const std::string fd_arg = "/H" + std::to_string(sv[0]);
    const std::string result_arg = std::to_string(rp[1]);
    const std::string chunk_arg = std::to_string(chunk);
    execl("/proc/self/exe", "door_bench", "--child", mode.c_str(), result_arg.c_str(),
          chunk_arg.c_str(), fd_arg.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  close(sv[0]);
  close(rp[1]);
  c.sock = sv[1];
  c.result = rp[0];
  return c;
}

rusage Reap(Child& c) {
  int status = 0;
  rusage r{};
  wait4(c.pid, &status, 0, &r);
  close(c.sock);
  close(c.result);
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

// Seconds from the first payload byte to the last, draining as fast as possible.
double Drain(Child& c) {
  std::vector<char> buf(1 << 16);
  size_t got = 0;
  Clock::time_point first;
  while (got < kPayload) {
    const ssize_t n = read(c.sock, buf.data(), buf.size());
    if (n <= 0) break;
    if (got == 0) first = Clock::now();
    got += static_cast<size_t>(n);
  }
  const double secs = std::chrono::duration<double>(Clock::now() - first).count();
  Reap(c);
  if (got < kPayload) std::printf("  short: %zu bytes\n", got);
  return secs;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Throughput() {
  constexpr int kRuns = 9;
  for (size_t chunk : {size_t{255}, size_t{4096}}) {
    std::vector<double> door, quiet, plain;
    for (int run = 0; run < kRuns; ++run) {
      Child d = Spawn("print", chunk, false);
      door.push_back(Drain(d));
      Child q = Spawn("print-noecho", chunk, false);
      quiet.push_back(Drain(q));
      Child p = Spawn("print", chunk, true);
      plain.push_back(Drain(p));
    }
    const double best_door = *std::min_element(door.begin(), door.end());
    const double best_quiet = *std::min_element(quiet.begin(), quiet.end());
    const double best_plain = *std::min_element(plain.begin(), plain.end());
    std::printf("throughput, 4 MiB in %zu-byte prints (best / median of %d):\n", chunk, kRuns);
    std::printf("  plain write loop        %.4f / %.4f s\n", best_plain, Median(plain));
    std::printf("  Print, local echo on    %.4f / %.4f s  ratio %.2f / %.2f (goal <= 1.5)\n",
                best_door, Median(door), best_door / best_plain, Median(door) / Median(plain));
    std::printf("  Print, local echo off   %.4f / %.4f s  ratio %.2f / %.2f\n", best_quiet,
                Median(quiet), best_quiet / best_plain, Median(quiet) / Median(plain));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "--child") == 0) return ChildMain(argc, argv);
  const std::string what = argc > 1 ? argv[1] : "all";
  if (what == "idle" || what == "all") Idle(argc > 2 && what == "idle" ? std::atoi(argv[2]) : 30);
  if (what == "throughput" || what == "all") Throughput();
  if (what == "memory" || what == "all") Memory();
  return 0;
}
