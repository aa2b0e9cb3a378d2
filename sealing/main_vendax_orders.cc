// vendax-orders keygen SECRET-KEY [PUBLIC-KEY] | open SECRET-KEY [FILE]: the sysop's keys
// for sealing card details, and the sealed orders opened (see orders_program.h).

#include <cstdio>
#include <string>
#include <vector>

#include "sealing/orders_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  const int code = vdx::RunOrdersProgram(args, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
