#pragma once
// A quest of the world.
//
// Stand-in until the quests subsystem: the facts the world's look-ups read
// (where it takes place, its type, whether it is valid and open, its target
// object, giver, subject and target monster type), the detach step the world runs before
// destroying a quest, and the world's notices, which do nothing here. That issue replaces it and grows the operations.
#include "core/SafePtr.h"
#include "core/String.h"
#include "server/entities/Entity.h"

class DatabaseEntry;
class Entity;
class MonsterType;

class Quest {
  public:
    virtual ~Quest() = default;

    bool isInLevel(int level) const { return level >= 0 && level == levelIndex; }
    // Lets go of everything the quest holds in the world; answers the quest
    // that takes its place, if any (none here).
    virtual Quest* detach() { return nullptr; }
    // Empties the quest.
    void clear();
    // Whether the quest is about the entity (flag as its kind reads it).
    virtual bool isSubject(const Entity* entity, int flag) const;
    // Notices from the world.
    virtual void onNpcRemoved(Entity* npc, int reason);
    virtual void onActorKilled(Entity* actor, Entity* killer);

    int index = -1; // position in the world's list
    int levelIndex = -1;
    int type = 0; // a QuestType
    bool valid = true;
    bool open = true;
    DatabaseEntry* targetObject = nullptr;
    SafePtr<Entity> giver;
    SafePtr<Entity> subject;
    MonsterType* targetMonsterType = nullptr;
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
