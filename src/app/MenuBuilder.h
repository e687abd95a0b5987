#pragma once
// Builds the main menu and the window shortcuts from the command table.
#include <functional>

#include "chart/Types.h"

class MainWindow;

void buildMenus(MainWindow* window, const std::function<void(CommandId)>& run);
