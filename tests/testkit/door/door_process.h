#pragma once
// The real vendax program run as a BBS runs it, for whole-program tests: a sample node in a
// temporary directory, and the program started on it with the caller's line as descriptor 3.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/testkit/temp_dir.h"

namespace vdx::testing {

// Makes the sample node (node/) and door directory (door/) with a caller's line in dir, its
// message base a JAM base (node/jam/general) when jam. False with *failed set when that fails.
bool MakeRemoteSampleNode(const TempDir& dir, std::string* failed, bool jam = false);

// The drop-file directory of a node in dir: "node" for node 1, "node7" for node 7.
std::string NodeDirectory(int node);
// Gives nodes 2 to nodes drop files of their own (copies of node/'s; the message base stays
// node/MSGBASE), and copies the program into dir/bin once, so that the nodes can start side
// by side.
void AddNodes(const TempDir& dir, int nodes);

// The caller's end of a connected pair: a Unix socket pair (plain bytes) or a loopback TCP
// connection (spoken as telnet). *door gets the door's end.
bool Connect(bool tcp, int* caller, int* door);

// vendax on the sample node in dir, run from a copy of the program in dir/bin, in dir/door
// (where its logs land), with the caller's line as descriptor 3. Every wait gives up
// after a safety limit, so a hanging door fails the test instead of stopping it.
struct DoorProcessOptions {
  bool tcp = false;
  bool line = true;                      // /H3 with the caller's line on descriptor 3
  bool handle_switch = true;             // false: the line on descriptor 3 without /H3
  bool line_on_stdio = false;            // the line on standard input and output instead
  std::string drop_parameter;            // parameter 1 when not empty (else the node)
  std::vector<std::string> extra_args;   // after the drop-file directory, "1" and /H3
  // When not empty: the whole command line instead of the above.
  std::vector<std::string> only_args;
  // The drop-file directory in dir and the node number (/N when not 1); with several nodes in one dir, each
  // node's standard output and error go to NODE.stdout.txt and NODE.stderr.txt.
  std::string node = "node";
  int node_number = 1;
};

class DoorProcess {
 public:
  DoorProcess(const TempDir& dir, bool tcp);
  // Without a line, Send and WaitFor fail at once. Standard output and standard error are
  // kept in dir/stdout.txt and dir/stderr.txt.
  DoorProcess(const TempDir& dir, const DoorProcessOptions& options);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Sends bytes while taking what the door sends, so neither side stalls the other. False
  // when the door stopped reading or closed the line.
  bool Send(std::string_view bytes);
  // Reads until the output since the last match holds text; *before gets what came between
  // the last match and this one. False when the door stops sending or closes the line.
  bool WaitFor(std::string_view text, std::string* before = nullptr);
  // The caller hangs up.
  void Close();
  // The exit code once the program ended; -1 when it did not end by itself (or crashed).
  int Wait();

  // Ends the program at once, as a power cut or the BBS's watchdog would.
  void Kill();

  std::string ErrorLog() const;
  // What the program wrote on standard error.
  std::string Stderr() const { return dir_.Read(outputs_ + "stderr.txt"); }
  std::string Stdout() const { return dir_.Read(outputs_ + "stdout.txt"); }
  // The caller's end of the line (-1 without one), for tests that speak to the door directly.
  int caller_fd() const { return caller_; }
  const std::string& output() const { return output_; }

 private:
  bool ReadSome();

  const TempDir& dir_;
  std::string outputs_;  // the prefix of the output files' names
  int node_number_ = 1;
  int caller_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t mark_ = 0;
};

}  // namespace vdx::testing
