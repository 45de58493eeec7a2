#pragma once
// TownChat: what the town says. An NPC's greeting or its line for an
// event, introductions, talk about the other townsfolk, and the gossip
// (dynamic chats) that world events leave behind for a while; also the
// spouses among NPCs who share a house when a new world starts. The Game
// owns the one chat of its world and links it to the town and the parts
// that carry the lines; without links nothing is said.
#include "core/Containers.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/NpcChat.h"

class Actor;
class Covenant;
class Entity;
class EntityTable;
class GameSettings;
class Player;
class PlayerRoster;
class Town;
class Weather;
class WorldNews;

// The parts the chat works with; any may be null.
struct TownChatLinks {
    Town* town = nullptr;
    WorldNews* news = nullptr;
    PlayerRoster* players = nullptr;
    EntityTable* entities = nullptr;
    const GameSettings* settings = nullptr;
};

class TownChat {
  public:
    void link(const TownChatLinks& value) { links = value; }

    // ---- Dynamic chats ----
    bool hasDynamicChat(const Entity* subject, const Covenant* covenant, NpcType type,
                        const String& excludedText) const;
    void updateDynamicChats(float seconds);
    // One step of the weather; when it turns to rain in town, the town
    // talks of it. Nothing without a weather.
    void updateWeather(Weather* weather, float dt);
    void addDynamicChat(NpcType type, const String& text, float time, Entity* subject,
                        const Covenant* covenant);
    // False when no active line matches; with useUp the line is spent.
    bool pickDynamicChat(const Entity* subject, const Covenant* covenant, NpcType type, bool useUp,
                         const String& excludedText, String& out);

    // ---- What an NPC says ----
    // What npc says to player: a greeting, or its line for the event key
    // (hash: hashStringNoCase of it). text is empty when nothing is said;
    // line, when given, receives the chosen chat line (null for the
    // introduction, relationship talk and gossip).
    void chooseNpcChat(Actor* npc, Player* player, bool greeting, const String& eventKey, int eventKeyHash,
                       String& text, NpcChat** line);
    // Town NPCs (of npcType unless 0) and a random planet of the covenant
    // hear of an event; a line with a "DynamicChance" may become gossip
    // carrying the argument block. player: the first player slot when null.
    void triggerNpcChat(int npcType, const String& eventKey, const String& arguments, bool greeting = false,
                        Player* player = nullptr, Covenant* covenant = nullptr);
    // A greeting of the player's target NPC, other than the last one shown
    // when it has another.
    void getNpcChat(Player* player);
    // NPCs sharing a house may marry when a new world starts.
    void pairRoommateSpouses();

    Array<DynamicNpcChat> dynamicChats;

  private:
    TownChatLinks links;
};

// The running world's town chat; null while no server world runs.
TownChat* townChat();
