// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon at every size built in, for the window and the application.
#include <QIcon>

QIcon programIcon();
