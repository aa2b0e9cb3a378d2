/*
 * Checks with a table of command lines which action and text come out, then checks the paragraph
 * of the help that depends on the directory of the shipped files.
 */
#include "vdxcfg/command_line.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, WhatTheParametersAskFor) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string text_begins;
  };
  const Case cases[] = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kShow, "Usage: vdxcfg [--help | --version]\n"},
      {{"-h"}, Action::kShow, "Usage: vdxcfg [--help | --version]\n"},
      {{"--version"}, Action::kShow, "vdxcfg (Vendax Config) 1.10\n"},
      {{"--colour"}, Action::kRefuse, "vdxcfg takes no parameters (\"--colour\" given)\n"},
      {{"--help", "extra"}, Action::kRefuse, "vdxcfg takes no parameters (\"--help\" given)\n"},
      {{"/srv/bbs"}, Action::kRefuse, "vdxcfg takes no parameters (\"/srv/bbs\" given)\n"},
  };
  for (const Case& c : cases) {
    // The first case has no parameters, and front() must not be called on an empty vector.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // Comparing only the beginning spares the table the whole help text. For kRun the expected
    // beginning is empty and would match anything, hence the separate check below.
    EXPECT_EQ(line.text.substr(0, c.text_begins.size()), c.text_begins) << shown;
    if (c.action == Action::kRun) {
      EXPECT_TRUE(line.text.empty());
    }
    if (c.action == Action::kRefuse) {
      EXPECT_NE(line.text.find("Usage: vdxcfg"), std::string::npos) << shown;
    }
  }
}

TEST(CommandLineTest, HelpNamesWhereTheShippedFilesAreWhenKnown) {
  const std::string known = ParseCommandLine({"--help"}, "/opt/vendax/share/vendax").text;
  EXPECT_NE(known.find("\nThe shipped VENDAX.LAN, sample screens, templates and catalogue: "
                       "/opt/vendax/share/vendax\n"),
            std::string::npos)
      << known;
  // With no directory given the whole paragraph must be gone, not just the path after its colon.
  EXPECT_EQ(ParseCommandLine({"--help"}).text.find("shipped"), std::string::npos);
}

}  // namespace
}  // namespace vdx
