#pragma once
// TrapGround: a trap lying on the ground. It carries a Trap (made from its
// own "Trap" entry by createTrap) and sets it off when the nearest player
// comes close, when anything comes close (HitEverything), or when a trigger
// of the same name fires. It may creep towards the nearest player.
//
// Without MultipleTriggers it has exactly one chance: it is done once the
// first candidate was offered to its trap, whatever the trap's own chance
// decided, and it removes itself once its trap is inactive. It is saved
// (with its trigger name) only while not done. Sent as network object 13.
#include "core/Timer.h"
#include "server/entities/Entity.h"

class Trap;

const int NetworkObjectTypeGroundTrap = 13;

class TrapGround : public Entity {
  public:
    TrapGround();
    ~TrapGround() override;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    void think(float dt) override;
    // Its level for "Skill1" and "Level"; every other statistic is 0.
    int getStat(CharacterStat stat) const override;
    void setLevel(int value) override;
    bool isTrap() const override { return true; }
    bool canBeTriggered() const override { return true; }
    void setTriggerName(const String& value) override { triggerName = value; }
    // The trap goes off when how is this ground trap's trigger name (an
    // empty name matches an empty one).
    void trigger(Entity* source, const String& how) override;
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeGroundTrap; }

    // Gives the ground trap its trap, once: owned here, made from this
    // entry.
    void createTrap();
    Trap* getTrap() const { return trap; }
    const String& getTriggerName() const { return triggerName; }
    bool isDone() const { return done; }
    void setQuestTrap(bool value) { questTrap = value; }
    void setHitEverything(bool value) { hitEverything = value; }

  private:
    friend struct TrapGroundReader;

    void creep(float dt);
    // Offers the trap the entities that may set it off.
    void offerVictims();

    bool done = false;
    Trap* trap = nullptr;
    float maxTouchTime = 0.0f;
    float triggerDistance = 0.0f;
    Timer thinkTimer;
    bool questTrap = false;
    bool hitEverything = false;
    bool multipleTriggers = false;
    String triggerName;
    float moveSpeed = 0.0f;
    float moveDistance = 0.0f;
};
