#pragma once
// ClientCommands: the client-to-server command table of the world. Its rows
// are the four topics' (GameCommands.h); it enters them into the command
// system once for the program's run and is the one way a client's line
// reaches a handler. The Game owns it; the server's connection reaches it
// through clientCommands().
class ClientData;
class Player;
class String;

class ClientCommands {
  public:
    // Enters the rows into the command system once for the program's run (a
    // table already there is kept: a new world reuses it), and the event
    // types of the timed spy actions.
    void registerCommands();
    // Runs a line a client sent, for its player (null between worlds), through
    // the client-to-server table only, hidden commands allowed; a line naming
    // no such command is logged and dropped.
    void executeClientCommand(const String& line, ClientData* client, Player* player);
};

// The running world's command table; null while no world runs.
ClientCommands* clientCommands();
