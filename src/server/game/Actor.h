#pragma once
// A computer-run creature: monster, town NPC, planet or station.
//
// Stand-in until the creatures subsystem: the facts the world's look-ups
// read (monster type, NPC flag and role, monster level, the excusing status
// effect, covenant role, home position) as plain fields, and the happiness
// changes it was given. That
// issue replaces it with the real Actor.
#include "core/Position.h"
#include "server/game/Sentient.h"

class MonsterType;

// The job an actor does for its covenant.
const int CovenantRolePlanetGuard = 3;

class Actor : public Sentient {
  public:
    int getNpcType() const override { return npcType; }

    // Null for a creature without a monster type.
    MonsterType* getMonsterType() const { return monsterType; }
    bool isNpc() const { return npc; }
    // The level the creature was made at.
    int getMonsterLevel() const { return monsterLevel; }
    // A status effect that excuses its death (the killer loses nothing).
    bool hasExcusingStatusEffect() const { return excusingStatusEffect; }
    virtual void setHomePosition(const Position& position) { homePosition = position; }
    const Position& getHomePosition() const { return homePosition; }
    // Recorded as given; the real actor scales and rounds it.
    void changeHappiness(float amount) { happinessChanges.push_back(amount); }

    // Its enemies (the hate list until it exists).
    void addEnemy(Entity* enemy);
    bool hasPlayerEnemy() const;
    virtual bool isVendor() const { return false; }

    MonsterType* monsterType = nullptr;
    bool npc = false;
    int npcType = 0; // an NpcType
    int monsterLevel = 0;
    bool excusingStatusEffect = false;
    int covenantRole = 0;
    Position homePosition;
    // What a town NPC look-up by flag and tag compares.
    bool townFlag = false;
    int townTag = 0;
    Array<float> happinessChanges;
    Array<SafePtr<Entity>> enemies;
    bool active = false; // awake
};
