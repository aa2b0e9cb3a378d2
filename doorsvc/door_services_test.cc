/*
 * Runs door sessions with no caller connected and compares the screen, the debug log, the exit
 * code and what the body read with expected values. A session's body copies what it sees into the
 * test's own variables, which are checked after Join has given the exit code. ParseSwitches is
 * tested by direct calls, without a session.
 */
#include "doorsvc/door_services.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tests/testkit/session_harness.h"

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

// The node number is padded to three digits and a longer one keeps its first three: /N7 gives
// "007", /N1234 gives "123". Either /DEBUG or TK_DEBUG=on starts the log, but TK_DEBUG=OFF wins
// over the switch.
TEST(DoorServicesTest, NodeNumberAndDebugSwitches) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* want_node;
    const char* want_log;  // nullptr: debugging off
  } cases[] = {
      {{}, {}, "001", nullptr},
      {{"C:\\RA", "3", "/N7", "/DEBUG"}, {}, "007", "DEBUG007.TKD"},
      {{"/n12"}, {{"TK_DEBUG", "on"}}, "012", "DEBUG012.TKD"},
      {{"/N1234", "/debug"}, {}, "123", "DEBUG123.TKD"},
      {{"/DEBUG", "/N3"}, {}, "003", "DEBUG003.TKD"},
      {{"/DEBUG"}, {}, "001", "DEBUG001.TKD"},
      {{"/Debug"}, {{"TK_DEBUG", "OFF"}}, "001", nullptr},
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
      // Both cases without debugging run as node 001, so this is the name their log would have
      // had.
      EXPECT_EQ(h.dir().Read("DEBUG001.TKD"), "");
    }
  }
}

TEST(DoorServicesTest, DebugLogLineFormat) {
  SessionHarness h(Local({"/N3", "/DEBUG"}));
  h.Start([&](DoorServices& s) { s.Debug("Door step"); });
  EXPECT_EQ(h.Join(), 0);
  const std::string log = h.dir().Read("DEBUG003.TKD");
  // The clock starts at 12:00:30.00 on 8 January 1994.
  EXPECT_EQ(log.substr(0, log.find('\n') + 1), " % 01-08-94  12:00:30.00   GetEnvironment Begin\r\n");
  // The three leading blanks are the end of the stamp, so this also proves that the text follows
  // it directly and ends its line.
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
  // The screen holds code page 437 characters, so the UTF-8 literal is converted before the
  // comparison.
  EXPECT_EQ(screen.RowText(2), Cp437FromUtf8("■>>> Compiled Using Tarkle 4.1/bA Jan 8, 1994"));
  EXPECT_EQ(screen.RowText(3), Cp437FromUtf8("■    Linux 6.1.0"));
  EXPECT_EQ(screen.At(2, 1).attr, 0x0F);
  EXPECT_EQ(date, "01-08-94");
  EXPECT_EQ(time, "12:00:30");
}

TEST(DoorServicesTest, EnvironmentSettings) {
  // This harness is never started; it only lends a directory that must outlive the sessions below.
  // Writing SEM/x makes SEM exist, and the "sem" case shows that letter case does not matter in
  // finding it and that a missing trailing separator is added.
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
      no_drain = s.console().state().no_drain_wait;
    });
    EXPECT_EQ(h.Join(), c.want_code);
    // Only a session that started normally has settings to compare; the one ending with code 6 is
    // judged by its message.
    if (c.want_code == 0) {
      EXPECT_EQ(got_sem, c.want_sem);
      EXPECT_EQ(no_drain, c.want_no_drain);
    } else {
      EXPECT_TRUE(h.Screen().Contains("A Directory Change error has occured trying to locate"));
      EXPECT_TRUE(h.Screen().Contains("NOWHERE"));
    }
  }
}

TEST(DoorServicesTest, ParseSwitches) {
  struct Case {
    std::vector<std::string> args;
    int fd;
    bool stdio, utf8;
  } cases[] = {
      {{"C:\\RA\\NODE1", "1"}, -1, false, false},
      {{"/H5"}, 5, false, false},
      {{"/h12", "/utf8"}, 12, false, true},
      {{"/Hx"}, -1, false, false},
      {{"/STDIO", "/UTF8"}, -1, true, true},
      {{"/stdio"}, -1, true, false},
  };
  for (const Case& c : cases) {
    const DoorSwitches sw = ParseSwitches(c.args);
    // The first argument labels a failure, so a case needs at least one argument.
    EXPECT_EQ(sw.handle_fd, c.fd) << c.args[0];
    EXPECT_EQ(sw.stdio, c.stdio) << c.args[0];
    EXPECT_EQ(sw.utf8, c.utf8) << c.args[0];
  }
}

TEST(DoorServicesTest, BodyReturningIsANormalEndAndTheHookSeesIt) {
  SessionHarness h(Local({}));
  // A value no normal end gives, so a hook that never ran cannot pass for exit code 0.
  int seen = -100;
  h.Start([&](DoorServices& s) { s.hooks().exit = [&] { seen = s.session_end().exit_code; }; });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace vdx
