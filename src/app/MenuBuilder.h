// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the main menu and the window shortcuts from the command table.
#include <functional>

#include "app/CommandId.h"

class MainWindow;
class WindowServices;

// `ui` holds the check marks a chosen item shows after its command ran.
void buildMenus(MainWindow* window, WindowServices& ui, const std::function<void(CommandId)>& run);
