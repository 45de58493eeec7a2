#pragma once
// MessageDisplay: the texts the player reads on the screen, as the server's
// "msg" lines, the game and the quick tips ask for them. A message has a
// display type (a centre text, a relation-change text, a refused-action
// message, a chat line or an event line), a category and up to two
// covenants it concerns; the message filters (MessageFilters) decide from
// those whether a chat or event line is important and, when not, whether
// the player has chosen to drop it. Part of the client game object.
#include <functional>

#include "core/String.h"

class GameClient;

class MessageDisplay {
  public:
    // Display types.
    static constexpr int typeCentre = 2;
    static constexpr int typeEvent = 3;
    static constexpr int typeInvalidAction = 4;
    static constexpr int typeInvalidActionSilent = 5;
    static constexpr int typeRelationChange = 6;
    static constexpr int typeChat = 7;
    // Graphics text kinds and how long the two replacing texts stay.
    static constexpr int centreTextKind = 8;
    static constexpr int relationChangeTextKind = 7;
    static constexpr int eventTextKind = 4;
    static constexpr float replacingTextSeconds = 1.0f;
    // Interface sounds of the event and chat lines.
    static constexpr int messageAlertSound = 4;
    static constexpr int chatAlertSound = 5;
    // Treaties toward the player's covenant that make a friend or an enemy.
    static constexpr int firstFriendTreaty = 6;
    static constexpr int lastFriendTreaty = 8;
    static constexpr int firstEnemyTreaty = 3;
    static constexpr int lastEnemyTreaty = 4;

    explicit MessageDisplay(GameClient& game) : game(game) {}

    // covenant1 and covenant2 are covenant indexes, -1 for none; a category
    // outside 0..7 has no filter of its own.
    void showMessage(int type, const String& text, bool noSound, bool log, int category, int covenant1,
                     int covenant2);
    // The server's "msg": a category of 8 or more is 0; unless the rules
    // send only chat messages, a centre or relation-change text is shown a
    // second time, silently, as an event line.
    void showServerMessage(int type, const String& text, bool log, int category, int covenant1,
                           int covenant2);
    // The interface's next quick tip as a silent event line; nothing when
    // there is none.
    void showNextQuickTip();

    bool isImportant(int category, int covenant1, int covenant2) const;
    // A message that is not important and that the player chose to drop.
    bool isDropped(int category, int covenant1, int covenant2) const;

  private:
    // The treaty of that covenant toward the player's covenant; 0 without
    // either mirror.
    int treatyTowardPlayer(int covenant) const;
    bool isFriend(int covenant) const;
    bool isEnemy(int covenant) const;
    void showEvent(const String& text);

    GameClient& game;
};

// Told of each message and chat line as it is put on the screen (the text
// as shown, colour codes and all); empty for none. A test trace listens.
void setShownMessageListener(std::function<void(const String&)> listener);

// The running client game's message display; null without a client game.
MessageDisplay* findMessageDisplay();
