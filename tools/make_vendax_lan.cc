// make_vendax_lan SOURCE OUTPUT: builds the door's language file VENDAX.LAN from its text
// source (see dist/vendax_lan.txt). Exit code 0 when written, 1 on a bad source, 2 on a file
// error.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/language_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_vendax_lan SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_vendax_lan: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::vector<std::string> texts;
  if (vdx::Status parsed = vdx::ParseLanguageSource(source.str(), &texts); !parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], parsed.message().c_str());
    return 1;
  }
  const std::string bytes = vdx::LanguageFileBytes(texts);
  const std::string temp = std::string(argv[2]) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "make_vendax_lan: cannot write %s\n", temp.c_str());
      return 2;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "make_vendax_lan: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
