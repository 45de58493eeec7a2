#pragma once
// ClientRequests: the lines the client sends the server when the player
// asks for something that changes the world. The server decides; the
// answer comes back as snapshots and server lines, so nothing here is
// remembered about a request once it is sent.
//
// Most requests are rows of one table: the client command that makes the
// request, the line's format (its keyword and one %d or %s per argument),
// where each argument comes from, and the guard: what must exist for the
// line to go out at all. A request whose guard or whose argument source
// finds nothing is dropped silently. The trade lines carry a list of items
// and are built by their own operations.
//
// A line longer than the engine's 1023-character formatting limit is not
// sent (one log line): cut short, an offer would silently lose items.
// Part of the client game object.
#include <vector>

#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/String.h"
#include "shared/covenants/TradeOffer.h"

class GameClient;

class ClientRequests {
  public:
    static constexpr size_t maxLineLength = 1023;
    // Interface sound of an attribute point spent or taken back.
    static constexpr int attributeSound = 12;

    // Where one argument of a request line comes from.
    enum class Source {
        SelectedCovenant, // the covenant the screens have selected
        Text0,            // the command's first argument, as received
        Text1,            // its second
        Int0,             // its first, read as an integer
        Target,           // the player's target (the last one when none)
        TargetRecruit,    // that target's place in the covenant's recruit list
        PartyMember0,     // the party member at the position the first argument names
        QuestInSlot0,     // the quest held in the slot the first argument names
    };
    enum class Guard {
        None,
        Player,         // a character is loaded
        PlayerCovenant, // and it has its covenant
    };
    struct Row {
        const char* command;
        const char* format;
        std::vector<Source> sources;
        Guard guard;
        // The relation causes go to 0 until the server's answer.
        bool clearsRelationCauses;
        // Interface sound played once the line is queued; -1 none.
        int soundAfter;
    };

    explicit ClientRequests(GameClient& game) : game(game) {}

    static const std::vector<Row>& rows();
    // Null when no row has that command (compared without regard to case).
    static const Row* findRow(const String& command);

    // The row's line for the command's arguments; true when it was sent.
    bool run(const Row& row, const CommandArgs& args);
    // Queues the line for the server; false (one log line) when it is too
    // long or there is no client to send it.
    static bool send(const String& line);

    // "offer type covenant" and the offer under construction, to the
    // selected covenant.
    bool sendTradeOffer(int tradeType);
    // "acceptOffer" or "rejectOffer" with the offer the player's covenant
    // keeps from the selected covenant; nothing without either.
    bool answerTradeOffer(bool accept);
    // "declineQuest slot", the slot as given.
    bool sendDeclineQuest(int slot);
    // keyword, type, covenant, then side, kind and value of each item.
    static bool sendTradeLine(const char* keyword, int type, int covenant, const Array<TradeItem>& items);

  private:
    // The argument's text; false when its source has nothing to give.
    bool resolve(Source source, const CommandArgs& args, String& out) const;

    GameClient& game;
};
