// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key and mouse gesture the program answers, gathered from where they are decided: the
// command table's shortcuts (with the menu item each one runs, or the key-only command's own
// text), the key routing and the mouse routing. Help > Keyboard Shortcuts shows it and the
// README holds it as a table, so a key added to any of them is listed without more work.
#include <string>
#include <vector>

#include "app/InputHelp.h"

struct KeyListSection {
    std::string title;
    std::vector<InputHelp> entries;
};

std::vector<KeyListSection> keyList();
// The list as the README's Markdown table, one line each, ending with a line break.
std::string keyListMarkdown();
