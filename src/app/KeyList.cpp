// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyList.h"

#include "app/CommandTable.h"
#include "app/InputRouting.h"
#include "app/KeyRouting.h"

namespace {

// A menu text as the user reads it: no mnemonic marks, no shortcut after the tab.
std::string shownText(const char* text)
{
    // "&Save\tCtrl+S" becomes "Save", and "A && B" becomes "A & B". The text must not be null, as
    // it is read at once.
    std::string shown;
    for (const char* c = text; *c && *c != '\t'; ++c) {
        // Looking one character ahead stays within the text, since the last character is followed
        // by the terminating zero. The increment skips the second mark of a pair, which would
        // otherwise be taken for a mnemonic.
        if (*c == '&' && c[1] == '&')
            shown += *++c;
        else if (*c != '&')
            shown += *c;
    }
    return shown;
}

std::string joinedKeys(const std::vector<const char*>& keys)
{
    // Two keys "A" and "B" give "A or B"; an empty list gives an empty text.
    std::string joined;
    for (const char* key : keys)
        joined += (joined.empty() ? "" : " or ") + std::string(key);
    return joined;
}

std::string cell(const std::string& text)
{
    // A bare bar would end the Markdown table cell early, so "a|b" is written as "a\|b".
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// What a command's menu item says, with its menu path; a key-only row's own text.
std::string actionOf(CommandId command)
{
    // The menus open at the current row, outermost first. The table is walked in order, with
    // EndMenu closing the innermost one, so the path is right only if the rows are properly
    // nested.
    std::vector<std::string> path;
    for (const CommandRow& row : commandTable()) {
        if (row.kind == RowKind::Menu || row.kind == RowKind::Submenu)
            path.push_back(shownText(row.text));
        else if (row.kind == RowKind::EndMenu && !path.empty())
            path.pop_back();
        else if (row.kind == RowKind::Command && row.id == command) {
            // A row without a text has no menu item, so its path is left out. The first row with
            // the command decides the answer.
            if (!row.text)
                return row.keyHelp ? row.keyHelp : "Command " + std::to_string(commandNumber(command));
            std::string action;
            for (const std::string& menu : path)
                action += menu + " > ";
            return action + shownText(row.text);
        }
    }
    // Reached when no row of the table holds the command; the number still identifies it.
    return "Command " + std::to_string(commandNumber(command));
}

}  // namespace

std::vector<KeyListSection> keyList()
{
    KeyListSection menus{"Menu items", {}};
    KeyListSection keys{"Keys without a menu item", {}};
    // Works as the path in actionOf does: pushed at each menu row and popped at its end.
    std::vector<std::string> path;
    for (const CommandRow& row : commandTable()) {
        switch (row.kind) {
        case RowKind::Menu:
        case RowKind::Submenu: path.push_back(shownText(row.text)); break;
        case RowKind::EndMenu:
            if (!path.empty())
                path.pop_back();
            break;
        case RowKind::Separator: break;
        case RowKind::Command: {
            // Commands without a shortcut are not listed, since this is a list of keys and not of
            // commands.
            if (row.keys.empty())
                break;
            if (row.text) {
                // Gives the full way to the item, such as "Sound > Assist Tick", while the keys
                // come from the row's own list.
                std::string action;
                for (const std::string& menu : path)
                    action += menu + " > ";
                menus.entries.push_back({joinedKeys(row.keys), action + shownText(row.text)});
            } else {
                keys.entries.push_back({joinedKeys(row.keys),
                                        row.keyHelp ? row.keyHelp
                                                    : "Command " + std::to_string(commandNumber(row.id))});
            }
            break;
        }
        }
    }
    std::vector<KeyListSection> sections = {
        menus, keys, {"Keys by their place on the keyboard", routedKeyHelp()}, {"Mouse in the view", mouseHelp()}};
    // Runs after all sections are gathered, so a routed key gets the same wording as the menu item
    // it stands for. Entries built from the table above leave their command at None and keep their
    // text.
    for (KeyListSection& section : sections)
        for (InputHelp& entry : section.entries)
            if (entry.command != CommandId::None)
                entry.action = actionOf(entry.command);
    return sections;
}

std::string keyListMarkdown()
{
    std::string out;
    for (const KeyListSection& section : keyList()) {
        // The blank lines set the heading and the table apart, as Markdown needs to recognise the
        // table.
        out += "\n#### " + section.title + "\n\n| Keys | Does |\n|---|---|\n";
        for (const InputHelp& entry : section.entries)
            out += "| " + cell(entry.keys) + " | " + cell(entry.action) + " |\n";
    }
    return out;
}
