// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/StatusBar.h"

#include "document/WindowServices.h"

// Passes part texts and the window title on to the window services; part texts get through only
// after create(), while the title does not wait for it.
StatusBar::StatusBar(WindowServices& ui)
    : ui_(ui)
{
}

bool StatusBar::create()
{
    created_ = true;
    return true;
}

bool StatusBar::setText(int part, const std::string& text)
{
    // The result is true even when the text is dropped.
    if (created_)
        ui_.setStatusText(part, text);
    return true;
}

std::string StatusBar::titleFor(const std::string& name)
{
    return name.empty() ? std::string("Varnock Studio") : "Varnock Studio - [" + name + "]";
}

void StatusBar::setTitle(const std::string& name) { ui_.setTitle(titleFor(name)); }
