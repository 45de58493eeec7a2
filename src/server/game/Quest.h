#pragma once
// A quest of the world.
//
// Stand-in until the quests subsystem: the facts the world's look-ups read
// (where it takes place, its type, whether it is valid and open, its target
// object and giver) and the detach step the world runs before destroying a
// quest. That issue replaces it and grows the operations.
#include "core/SafePtr.h"
#include "core/String.h"
#include "server/entities/Entity.h"

class DatabaseEntry;
class Entity;

class Quest {
  public:
    virtual ~Quest() = default;

    bool isInLevel(int level) const { return level >= 0 && level == levelIndex; }
    // Lets go of everything the quest holds in the world; answers the quest
    // that takes its place, if any (none here).
    virtual Quest* detach() { return nullptr; }
    // Empties the quest.
    void clear();

    int index = -1; // position in the world's list
    int levelIndex = -1;
    int type = 0; // a QuestType
    bool valid = true;
    bool open = true;
    DatabaseEntry* targetObject = nullptr;
    SafePtr<Entity> giver;
    String townDefenseReward;
    // What the win summary reads: the quest's level, its title text and its
    // definition's "BestQuestBonus".
    int level = 0;
    String titleText;
    int bestQuestBonus = 0;
    // Flags of the quest's definition.
    bool stayHidden = false;            // "StayHidden"
    bool thirdPartyQuestGiver = false;  // "ThirdPartyQuestGiver"
    bool pickRandomCovenantPlanet = false; // "PickRandomCovenantPlanet"
};
