#pragma once
// WorldNews: the lines the server world sends its players. News and chat go
// out as "msg" lines, reputation changes as "dmg" lines, a covenant's words
// as its statement; every line reaches a player through the world's
// connection. The Game owns the one desk of its world; what the lines say is
// decided by their callers.
//
// The desk also makes the names the lines give: an entity's display name
// and a covenant's name; and it tells the diplomacy and discovery news.
//
// Names, chat, covenant names and statements come from players, so every
// text goes into a line as one quoted, escaped argument; a player's text can
// neither end the line nor add a command to it.
#include "core/Containers.h"
#include "core/String.h"
#include "server/entities/NewsMessageTypes.h"

class Covenant;
class Entity;
class Game;
class ItemBase;
class Player;
class Position;
class Sentient;
struct TradeItem;
struct TradeOffer;

class WorldNews : public NewsMessageTypes {
  public:
    explicit WorldNews(Game& game) : game(game) {}
    WorldNews(const WorldNews&) = delete;
    WorldNews& operator=(const WorldNews&) = delete;

    // The one builder of msg lines: the text is escaped as one quoted
    // argument, so text from players cannot end or add a command.
    static String makeMessageLine(const String& text, int type, bool quiet, int category, int covenantA,
                                  int covenantB);
    // Nothing for a null player or without connection.
    void sendToPlayer(Player* player, const String& line);
    void sendToAllPlayers(const String& line);
    // One line to every player closer than distance to position, and always
    // to alwaysTo (may be null).
    void sendToPlayersNear(const String& line, const Position& position, float distance, Entity* alwaysTo);
    // Each player's own client hears it once; answers the player slots.
    int playSoundToAllPlayers(const String& sound, float range, int value);
    // False when the message was dropped ("SendOnlyChatMessages" drops
    // news about other covenants).
    bool broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA, int covenantB);
    bool sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                             int covenantA, int covenantB);
    bool sendMessageNear(const String& text, int type, const Position& position, float distance, bool quiet,
                         int category, int covenantA, int covenantB);
    // Sent as news about other covenants when one of the given covenants
    // holds, toward the players' covenant, a treaty that passes the filter.
    void broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2, Covenant* covenant3,
                                  const String& text, int treatyFilter, int category);
    // Retypes 0, 1 and 8 by the covenant's standing with the players'.
    bool sendCovenantMessage(const String& text, int type, Covenant* covenant, int category);
    Covenant* announceLifestoneDanger(int covenantIndex, float fraction);
    void changeReputationOfPlayers(int amount, int level);
    void sendCovenantStatement(Player* player, Covenant* speaker, const String& statement);
    void sendCovenantStatementToPlayers(Covenant* addressed, Covenant* speaker, const String& statement);

    // The actor's display name or the entity's name; with affiliation its
    // covenant or town role in parentheses. "" for null.
    String getEntityDisplayName(const Entity* entity, bool withAffiliation = false,
                                bool actorNameOption = false) const;
    // "" for an index without covenant or without rules.
    String getCovenantName(int covenantIndex) const;

    // ---- Diplomacy and discovery news ----
    // The exchange between two sentients: netted, then checked (canSidesPay)
    // before anything moves; false, with nothing moved, when a side cannot
    // pay.
    bool executePlayerTrade(Array<TradeItem>& items, Sentient* a, Sentient* b);
    // Refused peace is news; an accepted offer or another kind says nothing.
    void announcePeaceRejected(Covenant* proposer, Covenant* answerer, const TradeOffer& offer,
                               bool accepted);
    // Only a monster rarer than very rare at a covenant's planet.
    void announceMonsterAttackingPlanet(Entity* monster, Entity* planet);
    // A computer-run covenant takes its rebels' definition unless they
    // already stand; the quests hear of the change.
    void overthrowRace(Covenant* covenant);
    bool onPlanetDiscovered(Entity* planet, Entity* discoverer);
    bool onTechnologyDiscovered(Entity* sentient, ItemBase* item);
    // Heard by everyone when the players' covenant met either side.
    void playNonAggressionSound(Covenant* a, Covenant* b);
    // The sector-won news announces the first win test that holds; the kind
    // is not read.
    void announceWonSector(int winKind);

  private:
    Game& game;
};

// The running world's news; null while no server world runs.
WorldNews* worldNews();
