// make_vendax_dat SOURCE OUTPUT: builds an item catalogue VENDAX.DAT from its text source
// (see dist/vendax_dat.txt). Exit code 0 when written, 1 on a bad source, 2 on a file error.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tools/builders/item_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_vendax_dat SOURCE OUTPUT\n");
    return 2;
  }
  vdx::RealFileSystem files;
  std::string source;
  if (files.ReadWholeFile(argv[1], &source) != vdx::kIoOk) {
    std::fprintf(stderr, "make_vendax_dat: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<vdx::ItemRecord> items;
  if (vdx::Status parsed = vdx::ParseItemSource(source, &items); !parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], parsed.message().c_str());
    return 1;
  }
  if (!vdx::RewriteItems(files, argv[2], items).ok()) {
    std::fprintf(stderr, "make_vendax_dat: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
