// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of the list of keys: the keys (or mouse gesture) and what they do.
#include <string>
#include <vector>

#include "app/CommandId.h"

struct InputHelp {
    std::string keys;
    std::string action;
    // When set, the action is what that command's menu item (or key-only row) says.
    CommandId command = CommandId::None;
    bool operator==(const InputHelp&) const = default;
};
