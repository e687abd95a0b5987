#pragma once
// A fresh set of the program's objects for one test, started up headless as the shell would
// start them (status bar, position bar height, the screen elements and the start values).
#include <memory>

#include "app/core/AppObjects.h"

struct CoreSession {
    CoreSession();
    ~CoreSession();
    ScriptedAnswers script;
    std::unique_ptr<AppObjects> objects;
};
