// The door program: vendax DROP-FILE-DIRECTORY LINE [/N<node>] [/DEBUG] [/H<fd>] [/STDIO]
// [/UTF8] [/CP437], or vendax --help / --version.
#include "door/door_main.h"
#include "door/vendax_actions.h"

int main(int argc, char** argv) {
  vdx::VendaxActions actions;
  return vdx::RunVendax(argc, argv, actions);
}
