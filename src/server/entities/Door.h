#pragma once
// Door: blocks a passage until it is opened. Using it opens or closes it;
// it may be locked with a key (the lock can be picked), stuck, trapped,
// broken down when its entry allows attacks, a secret door or an illusory
// wall revealed when used. Its entry (type "Door") sets everything.
//
// A double-wide door is two Doors: the main half, which holds every state,
// and a partner half one tile away with its model hidden, which passes
// every request on. The open state follows the animations: opening and
// closing end when the animation that shows the door open or closed starts
// (at once for a door without a model, which has none to wait for). Sent as
// network object 11 with the viewer-dependent tail of the lock.
//
// The partner stands one tile along x when the main half faces North or
// South (the direction numbers 0 and 4: angles 90 and -90 degrees), along y
// for every other facing.
#include "core/SafePtr.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"
#include "server/entities/Lockable.h"

class Trap;

const int NetworkObjectTypeDoor = 11;

enum DoorState : int { DoorClosed = 0, DoorOpen = 1, DoorOpening = 2, DoorClosing = 3 };

class Door : public Entity {
  public:
    Door();
    ~Door() override;

    // ---- Overrides, in slot order ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    void think(float dt) override;
    // "Skill1" answers the monster level of the door's level, the rest 0.
    int getStat(CharacterStat stat) const override;
    void setupForLevel(int levelIndex) override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                    bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                    bool bypassShields) override;
    void handleBeingAttacked(Entity* attacker) override;
    void activate(Entity* user) override;
    void pickLock(Entity* picker) override;
    bool canBeTriggered() const override { return mainHalf; }
    void setTriggerName(const String& value) override { lock.setRequiredKey(value); }
    void trigger(Entity* source, const String& how) override;
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    // Refuses (false, nothing changed) a short record or a state that is
    // not one of the four.
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeDoor; }
    float getHitDurabilityMult() const override { return hitDurabilityMult; }
    bool isBreakableObject() const override { return breakable; }

    // ---- Its own operations ----
    // The door and its partner are solid in every state but open.
    void setState(int value);
    int getState() const { return state; }
    bool isOpen() const { return state == DoorOpen; }
    void toggle(Entity* user, bool fromNeighbour);
    // An open plain door starts closing.
    void closeIfPlain();
    void lockWithBasicKey();
    void setSpecialRoom(DatabaseEntry* entry);

    bool isMainHalf() const { return mainHalf; }
    Door* getPartner() const { return partner.get(); }
    bool isStuck() const { return stuck; }
    void setStuck(bool value) { stuck = value; }
    bool isSecret() const { return secret; }
    bool isIllusion() const { return illusion; }
    bool isBroken() const { return broken; }
    DatabaseEntry* getSpecialRoom() const { return specialRoom; }
    Lockable& getLock() { return lock; }
    const String& getRequiredKey() const { return lock.getRequiredKey(); }
    Trap* getTrap() const { return lock.getTrap(); }
    Trap* getDecoyTrap() const { return lock.getDecoy(); }

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotDoor];

  private:
    friend struct DoorReader;

    Door* mainOrSelf();
    void placePartner(int levelIndex);
    // Seconds of the "opening" animation; 0.5 without one.
    float getOpeningSeconds() const;
    // An animation request of the think; true when it started (or cannot
    // be shown at all).
    bool requestAnimation(const char* name);
    // The broken half fades away, or a closed one breaks open.
    void breakHalf(Entity* attacker, bool fromNeighbour);

    int state = DoorClosed;
    bool doubleWide = false;
    bool mainHalf = true;
    SafePtr<Door> partner;
    float trapChance = 0.0f;
    float basicKeyChance = 0.0f;
    float stuckChance = 0.0f;
    bool stuck = false;
    bool secret = false;
    bool illusion = false;
    bool breakable = false;
    bool broken = false;
    int minHealth = 0;
    int maxHealth = 0;
    float damageNoiseRange = 0.0f;
    float fadeTime = 0.0f;
    DatabaseEntry* specialRoom = nullptr;
    float hitDurabilityMult = 0.0f;
    Lockable lock{*this};
    // The partner could not be placed: the door leaves on its next frame.
    bool removeSoon = false;
};
