// vendax-sample-node [--remote] [--drop dorinfo|door32|doorsys] [--jam] [--dist DIR] DIR: makes
// a sample BBS node in DIR/node (the drop files of a RemoteAccess 2.00 caller, CONFIG.RA,
// PAGE.RA, an empty Hudson message base in DIR/node/MSGBASE) and a door directory DIR/door
// (VENDAX.CFG, VENDAX.LAN, the screens), so the door can be tried with:
//   cd DIR/door && RA=DIR/node vendax ../node 1
// In a build tree it is also make_sample_node.
// --remote writes COM1 into DORINFO1.DEF, for a caller on a socket (/H<fd>) or /STDIO.
// --drop door32 writes DOOR32.SYS (comm type 0, or 2 with --remote, and no handle) and
// --drop doorsys DOOR.SYS (COM0:, or COM1: with --remote) instead of DORINFO1.DEF and
// EXITINFO.BBS, as a Linux BBS leaves them.
// --jam makes an empty JAM message base DIR/node/jam/general (general.jhr, .jdt, .jdx, .jlr)
// instead, and VENDAX.CFG names it.
// --dist names where VENDAX.LAN and the screens come from. Without it they are the shipped
// files, found from where this program is: the installation's share/vendax/ (the build sets
// VDX_SHIPPED_FROM_PROGRAM, that directory seen from bin/), or the dist folder beside a
// program in a build tree.
// --help prints the usage and where the shipped files are; exit code 0 when the node was
// made, 1 when a file could not be read or written, 2 for a bad parameter.

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/run_time_errors.h"
#include "tools/builders/sample_node.h"
#include "vdxcfg/shipped_files.h"

namespace {

std::string Usage(const std::string& name, const std::string& shipped_dir) {
  return "usage: " + name +
         " [--remote] [--drop dorinfo|door32|doorsys] [--jam] [--dist DIR] DIR\n"
         "Makes a sample BBS node in DIR/node and a door directory DIR/door to try the door:\n"
         "  cd DIR/door && RA=DIR/node vendax ../node 1\n"
         "The door directory's files come from --dist DIR, else from the shipped files: " +
         (shipped_dir.empty() ? std::string("(not found)") : shipped_dir) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string called = argc > 0 ? argv[0] : "vendax-sample-node";
  const std::string name = called.substr(called.find_last_of('/') + 1);
  vdx::RealFileSystem files;
  const std::string shipped_dir =
      vdx::ShippedDirectory(files, vdx::ProgramDirectory(), VDX_SHIPPED_FROM_PROGRAM);
  vdx::SampleNodeOptions options;
  options.dist_directory = shipped_dir;
  bool dist_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage(name, shipped_dir).c_str(), stdout);
      return 0;
    } else if (arg == "--remote") {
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
      dist_given = true;
    } else if (options.directory.empty() && !arg.empty() && arg[0] != '-') {
      options.directory = arg;
    } else {
      options.directory.clear();
      break;
    }
  }
  if (options.directory.empty()) {
    std::fputs(Usage(name, shipped_dir).c_str(), stderr);
    return 2;
  }
  if (!dist_given && shipped_dir.empty()) {
    std::fprintf(stderr,
                 "%s: the shipped files (VENDAX.LAN, the screens, the sample shop) are neither "
                 "in %s%s nor in %sdist; name them with --dist DIR\n",
                 name.c_str(), vdx::ProgramDirectory().c_str(), VDX_SHIPPED_FROM_PROGRAM,
                 vdx::ProgramDirectory().c_str());
    return 1;
  }
  if (vdx::Status made = vdx::MakeSampleNode(files, options); !made.ok()) {
    std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), made.message().c_str(),
                 vdx::RunTimeErrorText(made.io_error()).c_str());
    return 1;
  }
  std::string base = options.directory;
  if (base.back() != '/') base += '/';
  std::printf("Sample node in %snode, door directory in %sdoor\n", base.c_str(), base.c_str());
  return 0;
}
