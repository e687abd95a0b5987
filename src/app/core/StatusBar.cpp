/*
 * Passes status texts and the window title on to WindowServices, and remembers whether the bar has
 * been created.
 */
#include "app/core/StatusBar.h"

#include "chart/WindowServices.h"

StatusBar::StatusBar() { instance_ = this; }
StatusBar::~StatusBar()
{
    if (instance_ == this)
        instance_ = nullptr;
}
StatusBar* StatusBar::instance() { return instance_; }

bool StatusBar::create()
{
    created_ = true;
    return true;
}

bool StatusBar::setText(int part, const std::string& text)
{
    // Text set before create() is dropped, not kept for later, and the result is still true.
    if (created_)
        WindowServices::instance()->setStatusText(part, text);
    return true;
}

std::string StatusBar::titleFor(const std::string& name)
{
    return name.empty() ? std::string("Varnock Studio") : "Varnock Studio - [" + name + "]";
}

void StatusBar::setTitle(const std::string& name) { WindowServices::instance()->setTitle(titleFor(name)); }
