// The door program as a BBS runs it: build/vendax started as a real process on the sample
// node, with the caller on a socket handed over as /H3, walked from the opening screen
// through the menu and a help screen to "Q".

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "door/sample_node.h"
#include "platform/files.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

class DoorProcess {
 public:
  // Starts vendax in door_dir with the caller's end of a socket pair as descriptor 3.
  DoorProcess(const std::string& door_dir, const std::string& node_dir) {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    caller_ = fds[0];
    const std::string program = std::string(VDX_BINARY_DIR) + "/vendax";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      for (int fd = 4; fd < 64; ++fd) close(fd);
      if (chdir(door_dir.c_str()) != 0) _exit(120);
      setenv("RA", node_dir.c_str(), 1);
      execl(program.c_str(), program.c_str(), node_dir.c_str(), "1", "/H3",
            static_cast<char*>(nullptr));
      _exit(121);
    }
    close(fds[1]);
  }

  ~DoorProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(caller_);
  }

  // Reads until the output since the last match holds text; false after the safety limit
  // or when the door closed the line.
  bool WaitFor(const std::string& text) {
    for (;;) {
      if (size_t at = output_.find(text, mark_); at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      pollfd p{caller_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return false;
      char buf[4096];
      const ssize_t n = read(caller_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<size_t>(n));
    }
  }

  void Send(const std::string& keys) {
    ASSERT_EQ(write(caller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit code, after the program ended (-1 if it did not end normally).
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& output() const { return output_; }

 private:
  int caller_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t mark_ = 0;
};

TEST(VendaxProgram, OpeningScreenMenuHelpAndQuit) {
  testing::TempDir dir;
  SampleNodeOptions options;
  options.directory = dir.path();
  options.dist_directory = std::string(VDX_SOURCE_DIR) + "/dist/";
  options.remote = true;
  std::string failed;
  ASSERT_EQ(MakeSampleNode(options, &failed), kIoOk) << failed;
  const std::string exit_info = dir.Read("node/EXITINFO.BBS");

  DoorProcess door(dir.path() + "door", dir.path() + "node");
  ASSERT_TRUE(door.WaitFor("VENDAX; Version 1.10")) << door.output();
  ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
  door.Send(" ");
  ASSERT_TRUE(door.WaitFor("[\x1b[0;1;33mH")) << "the ANSI main screen, H offered";
  ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
  door.Send("H");
  ASSERT_TRUE(door.WaitFor("How buying works")) << door.output();
  ASSERT_TRUE(door.WaitFor("More? (Y,n) ")) << door.output();
  door.Send("Y");
  ASSERT_TRUE(door.WaitFor("-- Press a key to go on --")) << door.output();
  door.Send("x");
  ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
  door.Send("Q");
  ASSERT_TRUE(door.WaitFor("THE HARBOUR LIGHT BBS")) << door.output();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(dir.Read("node/EXITINFO.BBS"), exit_info);
  const std::string log = dir.Read("door/VENDAX.LOG");
  EXPECT_NE(log.find("Alex Morgan entering door"), std::string::npos) << log;
  EXPECT_NE(log.find("Exiting Vendax!"), std::string::npos) << log;
}

}  // namespace
}  // namespace vdx
