#pragma once
// GameClientCommands: the client game's command table, one row per command:
// its name, argument letters and names, whether it is internal (never from
// the console or a key binding, never listed), its flags and its help text,
// and its handler. Two kinds of rows:
//   - the lines the server drives the client with; each carries
//     CommandFromServer, and with the connection's "hnd" they are every
//     line a server may send a client;
//   - the interface's commands, which menu files, key bindings and the
//     console run; each carries CommandInterface.
// Beside them the table holds the interface's list sources (which fill its
// lists) and conditions (which allow or refuse a screen's step), one row
// each.
#include <vector>

#include "core/CommandSystem.h"

struct GameClientCommandRow {
    const char* name;
    const char* argTypes;
    const char* argNames;
    bool internal;
    // CommandUncheckedArgs, CommandDeferred, CommandInterface as the row
    // needs; CommandFromServer is added for every server row.
    unsigned flags;
    const char* help;
    void (*handler)(const CommandArgs& args);
};

struct GameClientListRow {
    const char* name;
    void (*fill)(std::vector<Info>& out);
};

struct GameClientConditionRow {
    const char* name;
    bool (*check)();
};

class GameClientCommands {
  public:
    // The commands the server sends, in the table's order.
    static const std::vector<GameClientCommandRow>& serverRows();
    // The interface's commands, in the order of registration.
    static const std::vector<GameClientCommandRow>& interfaceRows();
    static const std::vector<GameClientListRow>& listRows();
    static const std::vector<GameClientConditionRow>& conditionRows();
    // Registers every row not yet registered.
    static void registerRows(CommandSystem& commands);
};

// Once per run, after the server's table: the entity mirrors' class record,
// the table's commands and the client game's user variables. A second call
// changes nothing.
void registerGameClientCommands();
