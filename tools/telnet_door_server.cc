// telnet_door_server PORT -- COMMAND ARGS...
//
// Serves a door to telnet callers on this machine, for trying the door out and for tests:
// listens on 127.0.0.1:PORT and, for each connection in turn, puts the caller's telnet
// client into character mode, runs COMMAND with "{fd}" in its arguments replaced by the
// connection's descriptor number, waits for it and closes the connection. For example
//
//   telnet_door_server 2323 -- build/vendax demo/node 1 /H{fd}
//
// serves the door to `telnet 127.0.0.1 2323`. One caller at a time; loopback only.

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: telnet_door_server PORT -- COMMAND ARGS...\n"
               "  Listens on 127.0.0.1:PORT and runs COMMAND for each telnet caller,\n"
               "  with {fd} in ARGS replaced by the connection's descriptor number.\n");
}

// The argument with every "{fd}" replaced by the descriptor number.
std::string WithDescriptor(std::string arg, int fd) {
  const std::string mark = "{fd}";
  const std::string number = std::to_string(fd);
  for (size_t at = arg.find(mark); at != std::string::npos; at = arg.find(mark, at + number.size())) {
    arg.replace(at, mark.size(), number);
  }
  return arg;
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Runs the door for one connection and returns how it ended, as text.
std::string Serve(int conn, const std::vector<std::string>& command) {
  // Character mode: the server echoes (the door does), no go-aheads either way.
  static const char kNegotiation[] = {'\xFF', '\xFB', '\x01',   // IAC WILL ECHO
                                      '\xFF', '\xFB', '\x03',   // IAC WILL SUPPRESS-GO-AHEAD
                                      '\xFF', '\xFD', '\x03'};  // IAC DO SUPPRESS-GO-AHEAD
  if (!SendAll(conn, kNegotiation, sizeof kNegotiation)) return "caller left at once";

  std::vector<std::string> args;
  for (const std::string& a : command) args.push_back(WithDescriptor(a, conn));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return std::string("cannot start: ") + std::strerror(errno);
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "telnet_door_server: %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    Usage();
    return 2;
  }
  char* end = nullptr;
  const long port = std::strtol(argv[1], &end, 10);
  if (!end || *end != 0 || port < 1 || port > 65535) {
    std::fprintf(stderr, "telnet_door_server: \"%s\" is not a port number\n", argv[1]);
    return 2;
  }
  const std::vector<std::string> command(argv + 3, argv + argc);

  // The server keeps running when a caller drops mid-send; the door sets its own signals.
  signal(SIGPIPE, SIG_IGN);

  // Close-on-exec, so the door does not inherit the listening socket.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::perror("telnet_door_server: socket");
    return 1;
  }
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 4) != 0) {
    std::fprintf(stderr, "telnet_door_server: port %ld: %s\n", port, std::strerror(errno));
    return 1;
  }
  std::fprintf(stderr, "telnet_door_server: listening on 127.0.0.1:%ld\n", port);

  for (;;) {
    sockaddr_in peer = {};
    socklen_t len = sizeof peer;
    // Not close-on-exec: the door gets this descriptor.
    const int conn = accept(listener, reinterpret_cast<sockaddr*>(&peer), &len);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      std::perror("telnet_door_server: accept");
      return 1;
    }
    std::fprintf(stderr, "telnet_door_server: caller on descriptor %d\n", conn);
    const std::string how = Serve(conn, command);
    close(conn);
    std::fprintf(stderr, "telnet_door_server: door ended (%s), connection closed\n", how.c_str());
  }
}
