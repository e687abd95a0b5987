// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a layer reports what the user must be told: a message box with one OK button. The
// user-interface port implements it; lower layers take it by reference instead of reaching up.
#include <string>

class Reporter {
public:
    virtual ~Reporter() = default;
    // An empty caption is the platform's default caption ("Error").
    virtual void report(const std::string& text, const std::string& caption = {}) = 0;
};
