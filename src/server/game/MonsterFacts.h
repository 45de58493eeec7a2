#pragma once
// What the world's look-ups read of a creature: its monster type and whether
// it is a town NPC.
//
// Stand-in until the creatures subsystem: an entity that is a creature
// implements this next to Entity; the real Actor replaces it.
class MonsterType;

class MonsterFacts {
  public:
    virtual ~MonsterFacts() = default;

    // Null for a creature without a monster type.
    virtual MonsterType* getMonsterType() const = 0;
    virtual bool isNpc() const = 0;
    // The level the creature was made at (its monster level).
    virtual int getMonsterLevel() const { return 0; }
    // A status effect that excuses its death (the killer loses nothing).
    virtual bool hasExcusingStatusEffect() const { return false; }
};
