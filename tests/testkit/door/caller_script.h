#pragma once
// What a caller types to buy an item of the sample shop, as a list of steps (a prompt to wait
// for, then the keys typed there), so that tests can play a whole order or stop anywhere in it.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/testkit/door/door_process.h"

namespace vdx::testing {

struct CallerStep {
  std::string prompt;  // what the door shows before the caller types
  std::string keys;
};

// From the opening screen through one order of the sample shop's first item ("Full
// Membership (one year)", nothing shipped) and back to the menu: the card holder, a verified
// VISA number, the contact phone given. kConfirmStep is the step whose "Y" places the order.
std::vector<CallerStep> SampleOrderSteps(const std::string& phone);
inline constexpr size_t kOpeningSteps = 1;  // the opening screen's key
inline constexpr size_t kConfirmStep = 13;

// Plays steps [from, to) on the door; false with *failed set (naming the step and what the
// door sent) when a prompt does not come or the line goes.
bool PlaySteps(DoorProcess& door, const std::vector<CallerStep>& steps, size_t from, size_t to,
               std::string* failed);

// One node's caller on the built door (node 1 in dir/node, node N in dir/nodeN, with
// extra_args after the usual ones): `orders` orders of the sample shop with the contact
// phone given, then "Q". Empty when all went as it should, else what went wrong.
std::string OrdersFromNode(const TempDir& dir, int node, int orders, const std::string& phone,
                           const std::vector<std::string>& extra_args = {});

}  // namespace vdx::testing
