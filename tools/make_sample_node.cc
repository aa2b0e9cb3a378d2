// make_sample_node [--remote] [--drop dorinfo|door32|doorsys] [--jam] [--dist DIR] DIR: makes a
// sample BBS node in DIR/node (the drop files of a RemoteAccess 2.00 caller, CONFIG.RA,
// PAGE.RA, an empty Hudson message base in DIR/node/MSGBASE) and a door directory DIR/door
// (VENDAX.CFG, VENDAX.LAN, the screens), so the door can be tried with:
//   cd DIR/door && RA=DIR/node vendax ../node 1
// --remote writes COM1 into DORINFO1.DEF, for a caller on a socket (/H<fd>) or /STDIO.
// --drop door32 writes DOOR32.SYS (comm type 0, or 2 with --remote, and no handle) and
// --drop doorsys DOOR.SYS (COM0:, or COM1: with --remote) instead of DORINFO1.DEF and
// EXITINFO.BBS, as a Linux BBS leaves them.
// --jam makes an empty JAM message base DIR/node/jam/general (general.jhr, .jdt, .jdx, .jlr)
// instead, and VENDAX.CFG names it.
// --dist names where VENDAX.LAN and the screens come from (default: the dist folder beside
// this program, as the build leaves it).

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "platform/run_time_errors.h"
#include "tools/builders/sample_node.h"

int main(int argc, char** argv) {
  vdx::SampleNodeOptions options;
  options.dist_directory = vdx::ProgramDirectory() + "dist/";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--remote") {
      options.remote = true;
    } else if (arg == "--jam") {
      options.jam = true;
    } else if (arg == "--drop" && i + 1 < argc) {
      const std::string kind = argv[++i];
      if (kind == "door32") {
        options.drop = vdx::DropFileKind::kDoor32;
      } else if (kind == "doorsys") {
        options.drop = vdx::DropFileKind::kDoorSys;
      } else if (kind != "dorinfo") {
        options.directory.clear();
        break;
      }
    } else if (arg == "--dist" && i + 1 < argc) {
      options.dist_directory = argv[++i];
    } else if (options.directory.empty() && !arg.empty() && arg[0] != '-') {
      options.directory = arg;
    } else {
      options.directory.clear();
      break;
    }
  }
  if (options.directory.empty()) {
    std::fprintf(stderr,
                 "usage: make_sample_node [--remote] [--drop dorinfo|door32|doorsys] [--jam] "
                 "[--dist DIR] DIR\n");
    return 2;
  }
  vdx::RealFileSystem files;
  if (vdx::Status made = vdx::MakeSampleNode(files, options); !made.ok()) {
    std::fprintf(stderr, "make_sample_node: %s: %s\n", made.message().c_str(),
                 vdx::RunTimeErrorText(made.io_error()).c_str());
    return 1;
  }
  std::string base = options.directory;
  if (base.back() != '/') base += '/';
  std::printf("Sample node in %snode, door directory in %sdoor\n", base.c_str(), base.c_str());
  return 0;
}
