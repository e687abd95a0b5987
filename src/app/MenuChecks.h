// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu's check marks, read from the program's state: the command table names one predicate
// per checkable item, and the shell sends the marks that changed to the window services after
// every command, mouse message, opened file and idle frame.
#include <map>

#include "app/CommandContext.h"
#include "app/CommandId.h"

namespace MenuChecks {

bool waveformShown(const CommandContext& context);
bool beatsShown(const CommandContext& context);
bool stopsShown(const CommandContext& context);
bool arrowsShown(const CommandContext& context);
bool framerateShown(const CommandContext& context);
bool musicAudible(const CommandContext& context);

bool difficultyIs(const CommandContext& context, int slot);
bool timeFormatIs(const CommandContext& context, CommandId item);
bool snapIs(const CommandContext& context, CommandId item);

template <CommandId Item>
bool difficultyChosen(const CommandContext& context)
{
    return difficultyIs(context, static_cast<int>(Item) - static_cast<int>(CommandId::SingleEasy));
}
template <CommandId Item>
bool otherChartChosen(const CommandContext& context)
{
    return difficultyIs(context, 4 + static_cast<int>(Item) - static_cast<int>(CommandId::OtherChart1));
}
template <CommandId Item>
bool timeFormatChosen(const CommandContext& context)
{
    return timeFormatIs(context, Item);
}
template <CommandId Item>
bool snapChosen(const CommandContext& context)
{
    return snapIs(context, Item);
}

}  // namespace MenuChecks

// Sends the marks that differ from the ones last sent. "Show Arrow Stops" gets a mark only once
// the stops are first shown, as the program never sets it before.
class MenuCheckSync {
public:
    MenuCheckSync();
    void refresh(const CommandContext& context);

private:
    std::map<CommandId, bool> sent_;
};
