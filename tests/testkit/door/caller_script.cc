/*
 * Plays a scripted purchase against a running door, one prompt and reply at a time. The script is
 * a plain list, so a caller can play a range of it and stop at a chosen step. A whole session for
 * one node starts a door, repeats the order part of the list, quits from the menu and reports the
 * first failure as text.
 */
#include "tests/testkit/door/caller_script.h"

namespace vdx::testing {

std::vector<CallerStep> SampleOrderSteps(const std::string& phone) {
  // kOpeningSteps and kConfirmStep are positions in this list, so adding or removing a step means
  // changing them too. The voucher step sends nothing: it moves the search past the voucher, so
  // that step 13 answers the question after it and not an earlier one with the same words.
  return {
      {"< Press any key to continue >", " "},
      {"Your choice: ", "P"},
      {"Your choice : ", "1"},
      {"Buy this one?", "Y"},
      {"Your choice : ", "V"},
      {"correct?", "Y"},
      {"Name of the card holder", "Alex Morgan\r"},
      {"Card number (digits only):", "4111 1111 1111 1111\r"},
      // Still to come on the real clock and on the tests' clock of 1994 alike.
      {"Expiry date (MM/YY):", "12/39\r"},
      {"Is all of this right?", "Y"},
      {"Please Enter a Contact Phone Number ", phone + "\r"},
      {"Is all of this right?", "Y"},
      {"Sales Voucher", ""},  // the voucher, then its own question
      {"Is all of this right?", "Y"},
      {"-- Press a key to go on --", " "},
  };
}

bool PlaySteps(DoorProcess& door, const std::vector<CallerStep>& steps, size_t from, size_t to,
               std::string* failed) {
  for (size_t i = from; i < to && i < steps.size(); ++i) {
    const CallerStep& step = steps[i];
    if (!door.WaitFor(step.prompt)) {
      *failed = "step " + std::to_string(i) + ": no \"" + step.prompt + "\" in\n" + door.output();
      return false;
    }
    if (!step.keys.empty() && !door.Send(step.keys)) {
      *failed = "step " + std::to_string(i) + ": the line went at \"" + step.prompt + "\"";
      return false;
    }
  }
  return true;
}

std::string OrdersFromNode(const TempDir& dir, int node, int orders, const std::string& phone,
                           const std::vector<std::string>& extra_args) {
  DoorProcessOptions options;
  options.node = NodeDirectory(node);
  options.node_number = node;
  options.extra_args = extra_args;
  DoorProcess door(dir, options);
  const std::vector<CallerStep> steps = SampleOrderSteps(phone);
  std::string failed;
  for (int order = 0; order < orders; ++order) {
    // The opening screen comes once per session, so later orders start at step 1, the menu prompt
    // that the previous order returned to.
    if (!PlaySteps(door, steps, order == 0 ? 0 : kOpeningSteps, steps.size(), &failed)) {
      return failed;
    }
  }
  if (!door.WaitFor("Your choice: ") || !door.Send("Q")) return "no menu after the orders";
  if (const int code = door.Wait(); code != 0) {
    return "exit code " + std::to_string(code) + "\n" + door.Stderr() + door.ErrorLog();
  }
  return "";
}

}  // namespace vdx::testing
