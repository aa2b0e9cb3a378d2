// make_vendax_lan SOURCE OUTPUT: builds the door's language file VENDAX.LAN from its text
// source (see dist/vendax_lan.txt). Exit code 0 when written, 1 on a bad source, 2 on a file
// error.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tools/builders/language_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_vendax_lan SOURCE OUTPUT\n");
    return 2;
  }
  vdx::RealFileSystem files;
  std::string source;
  if (files.ReadWholeFile(argv[1], &source) != vdx::kIoOk) {
    std::fprintf(stderr, "make_vendax_lan: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<std::string> texts;
  if (vdx::Status parsed = vdx::ParseLanguageSource(source, &texts); !parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], parsed.message().c_str());
    return 1;
  }
  if (files.ReplaceFile(argv[2], vdx::LanguageFileBytes(texts)) != vdx::kIoOk) {
    std::fprintf(stderr, "make_vendax_lan: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
