#include "console/door_services.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tests/testkit/session/session_harness.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;

SessionOptions Local(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  SessionOptions o;
  o.connect = false;
  o.args = std::move(args);
  o.env = std::move(env);
  return o;
}

TEST(DoorServicesTest, NodeNumberAndDebugSwitches) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* want_node;
    const char* want_log;  // nullptr: debugging off
  } cases[] = {
      {{}, {}, "001", nullptr},
      {{"C:\\RA", "3", "/N7", "/DEBUG"}, {}, "007", "DEBUG007.TKD"},
      {{"node", "1", "/n12"}, {{"TK_DEBUG", "on"}}, "012", "DEBUG012.TKD"},
      {{"node", "1", "/N1234", "/debug"}, {}, "123", "DEBUG123.TKD"},
      {{"node", "1", "/DEBUG", "/N3"}, {}, "003", "DEBUG003.TKD"},
      {{"node", "1", "/DEBUG"}, {}, "001", "DEBUG001.TKD"},
      {{"node", "1", "/Debug"}, {{"TK_DEBUG", "OFF"}}, "001", nullptr},
      // The first two parameters are the door's by position: a drop-file directory or a line
      // number that looks like a switch is none.
      {{"/nvdx_test", "1"}, {}, "001", nullptr},
      {{"/nodes/1", "/N5", "/N7"}, {}, "007", nullptr},
      {{"/DEBUG", "/debug"}, {}, "001", nullptr},
  };
  for (const Case& c : cases) {
    SessionHarness h(Local(c.args, c.env));
    std::string node;
    bool debug = false;
    h.Start([&](DoorServices& s) {
      node = s.ThisNode();
      debug = s.debug_on();
    });
    EXPECT_EQ(h.Join(), 0);
    EXPECT_EQ(node, c.want_node);
    EXPECT_EQ(debug, c.want_log != nullptr) << c.want_node;
    if (c.want_log) {
      EXPECT_NE(h.dir().Read(c.want_log).find("Tarkle Unit Initialization Complete"),
                std::string::npos)
          << c.want_log;
    } else {
      EXPECT_EQ(h.dir().Read("DEBUG001.TKD"), "");
    }
  }
}

TEST(DoorServicesTest, DebugLogLineFormat) {
  SessionHarness h(Local({"node", "1", "/N3", "/DEBUG"}));
  h.Start([&](DoorServices& s) {
    s.Debug("Door step");
    s.Debug("Caller typed 5105-1051-0510-5100 at the prompt");
  });
  EXPECT_EQ(h.Join(), 0);
  const std::string log = h.dir().Read("DEBUG003.TKD");
  EXPECT_NE(log.find("   Caller typed 510510******5100 at the prompt\r\n"), std::string::npos)
      << "a card number in the debug log";
  // The clock starts at 12:00:30.00 on 8 January 1994.
  EXPECT_EQ(log.substr(0, log.find('\n') + 1), " % 01-08-94  12:00:30.00   GetThisNode = 003\r\n");
  EXPECT_NE(log.find(" % 01-08-94  12:00:30.00   GetEnvironment Begin\r\n"), std::string::npos);
  EXPECT_NE(log.find("   Door step\r\n"), std::string::npos);
}

TEST(DoorServicesTest, BannerAndStartTime) {
  SessionHarness h(Local({}));
  std::string date, time;
  h.Start([&](DoorServices& s) {
    date = s.start_date();
    time = s.start_time();
  });
  EXPECT_EQ(h.Join(), 0);
  const CellScreen screen = h.Screen();
  EXPECT_EQ(screen.RowText(2), Cp437FromUtf8("■>>> Compiled Using Tarkle 4.1/bA Jan 8, 1994"));
  EXPECT_EQ(screen.RowText(3), Cp437FromUtf8("■    Linux 6.1.0"));
  EXPECT_EQ(screen.At(2, 1).attr, 0x0F);
  EXPECT_EQ(date, "01-08-94");
  EXPECT_EQ(time, "12:00:30");
}

TEST(DoorServicesTest, EnvironmentSettings) {
  SessionHarness probe(Local({}));
  const std::string sem = probe.dir().path() + "SEM";
  probe.dir().Write("SEM/x", "");
  struct Case {
    std::map<std::string, std::string> env;
    int want_code;
    std::string want_sem;
    bool want_no_drain;
  } cases[] = {
      {{}, 0, "", false},
      {{{"OUTBUFF", "on"}, {"RASEM", sem + "\\"}}, 0, sem + "\\", true},
      {{{"OUTBUFF", "off"}, {"RASEM", probe.dir().path() + "sem"}}, 0,
       probe.dir().path() + "sem\\", false},
      {{{"RASEM", probe.dir().path() + "NOWHERE"}}, 6, "", false},
  };
  for (const Case& c : cases) {
    SessionHarness h(Local({}, c.env));
    std::string got_sem;
    bool no_drain = false;
    h.Start([&](DoorServices& s) {
      got_sem = s.semaphore_directory();
      no_drain = s.console().no_drain_wait();
    });
    EXPECT_EQ(h.Join(), c.want_code);
    if (c.want_code == 0) {
      EXPECT_EQ(got_sem, c.want_sem);
      EXPECT_EQ(no_drain, c.want_no_drain);
    } else {
      EXPECT_TRUE(h.Screen().Contains("A Directory Change error has occured trying to locate"));
      EXPECT_TRUE(h.Screen().Contains("NOWHERE"));
    }
  }
}

// "/N" takes the node number's digits only: anything else would reach the names of the
// node's log files. Such a switch leaves node 001 and is kept as given, for the door to refuse.
TEST(DoorServicesTest, NodeSwitchTakesDigitsOnly) {
  struct Case {
    std::string arg;
    const char* node;  // nullptr: not a node number
  } cases[] = {
      {"/N3", "003"},    {"/n12", "012"},  {"/N1234", "123"}, {"/N007", "007"},
      {"/N../", nullptr}, {"/N", nullptr}, {"/N1a", nullptr},  {"/N12/x", nullptr},
      {"/N-1", nullptr},  {"/N 3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const std::optional<std::string> node = NodeNumberFrom(c.arg);
    EXPECT_EQ(node.value_or("none"), c.node ? c.node : "none");
    const DoorSwitches sw = ParseSwitches({"node", "1", c.arg});
    EXPECT_EQ(sw.this_node, c.node ? c.node : "001");
    EXPECT_EQ(sw.node_given, c.node != nullptr);
    EXPECT_EQ(sw.bad_node, c.node ? "" : c.arg);
  }
}

TEST(DoorServicesTest, ParseSwitches) {
  struct Case {
    std::vector<std::string> args;
    int fd;
    bool stdio, utf8, cp437 = false;
  } cases[] = {
      {{"C:\\RA\\NODE1", "1"}, -1, false, false},
      {{"node", "1", "/H5"}, 5, false, false},
      {{"node", "1", "/h12", "/utf8"}, 12, false, true},
      {{"node", "1", "/Hx"}, -1, false, false},
      {{"node", "1", "/STDIO", "/UTF8"}, -1, true, true},
      {{"node", "1", "/stdio"}, -1, true, false},
      {{"/home/bbs/node1", "/stdio"}, -1, false, false},  // both positional
      {{"/H5", "1", "/N2"}, -1, false, false},
      {{"node", "1", "/cp437"}, -1, false, false, true},
      {{"node", "1", "/UTF8", "/CP437"}, -1, false, false, true},
      {{"node", "1", "/CP437", "/utf8"}, -1, false, true, false},
  };
  for (const Case& c : cases) {
    const DoorSwitches sw = ParseSwitches(c.args);
    const std::string line = ::testing::PrintToString(c.args);
    EXPECT_EQ(sw.handle_fd, c.fd) << line;
    EXPECT_EQ(sw.stdio, c.stdio) << line;
    EXPECT_EQ(sw.utf8, c.utf8) << line;
    EXPECT_EQ(sw.cp437, c.cp437) << line;
    EXPECT_EQ(sw.line_given(), c.fd >= 0 || c.stdio) << line;
  }
}

TEST(DoorServicesTest, BodyReturningIsANormalEndAndTheHookSeesIt) {
  SessionHarness h(Local({}));
  int seen = -100;
  h.Start([&](DoorServices& s) { s.hooks().exit = [&] { seen = s.session_end().exit_code; }; });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(seen, 0);
}

// The real program's run in a child process: local and headless (no caller's line, standard
// input and output /dev/null), reporting on a pipe when it waits and when its exit hook runs.
class DoorChild {
 public:
  DoorChild() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      const int report = fds[1];
      char name[] = "vendax";
      char* argv[] = {name, nullptr};
      _exit(RunDoorProgram(1, argv, [report](DoorServices& s) {
        s.hooks().exit = [&s, report] {
          Report(report, "exit " + std::to_string(s.session_end().exit_code) + "\n");
        };
        Report(report, "waiting\n");
        s.console().GetKey();
      }));
    }
    close(fds[1]);
    report_ = fds[0];
  }
  ~DoorChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(report_);
  }

  // Reads the report until it holds text; false after 10 seconds or at its end.
  bool WaitFor(std::string_view text) {
    while (reported_.find(text) == std::string::npos) {
      pollfd p{report_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      char buf[256];
      const ssize_t n = read(report_, buf, sizeof buf);
      if (n <= 0) return false;
      reported_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  void Signal(int sig) { kill(pid_, sig); }
  // The exit code, or -1 when the child did not exit by itself.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& reported() const { return reported_; }

 private:
  static void Report(int fd, const std::string& text) {
    [[maybe_unused]] ssize_t n = write(fd, text.data(), text.size());
  }
  pid_t pid_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  std::string reported_;
};

// A BBS drops a caller with SIGTERM or SIGHUP; a local door with no keyboard must end as for
// a lost carrier, through the exit procedure, rather than wait out the caller's time.
TEST(DoorProgramTest, HangupAndTerminateSignalsEndAHeadlessLocalRun) {
  const int signals[] = {SIGTERM, SIGHUP};
  std::vector<std::unique_ptr<DoorChild>> children;
  // All start at once: each pauses a second after its banner.
  for (size_t i = 0; i < std::size(signals); ++i) children.push_back(std::make_unique<DoorChild>());
  for (size_t i = 0; i < children.size(); ++i) {
    DoorChild& child = *children[i];
    ASSERT_TRUE(child.WaitFor("waiting\n")) << signals[i];
    child.Signal(signals[i]);
    EXPECT_TRUE(child.WaitFor("exit 1\n")) << signals[i] << ": " << child.reported();
    EXPECT_EQ(child.Wait(), reason::kCarrierLost) << signals[i];
  }
}

// The start-up texts stay in view on the sysop's screen during their pauses: every sleep draws
// the local screen first.
TEST(DoorServicesTest, StartUpTextsAreOnTheLocalScreenDuringTheirPauses) {
  SessionOptions o = Local({"node", "1", "/DEBUG"});
  o.banner_pauses = true;
  SessionHarness h(o);
  h.Start([](DoorServices&) {});
  EXPECT_EQ(h.Join(), 0);
  const std::vector<CellScreen> screens = h.ScreensAtSleeps();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_TRUE(screens[0].Contains("Debugging Log enabled - DEBUG001.TKD"));
  EXPECT_TRUE(screens[1].Contains("Compiled Using Tarkle"));
}

}  // namespace
}  // namespace vdx
