#pragma once
// Lockable: the lock and the traps of a chest or a door, and the rules both
// kinds share: the key check and its refusal, lock picking, the trap and the
// decoy a viewer with too little perception is shown instead, and the
// viewer-dependent tail of the snapshot. The chest or door holds one and
// answers for it as the owner (the traps read their level from the owner's
// "Skill1").
//
// Only the owner's specific player may use, open or pick a bound object:
// the command table checks reach, but a trigger, a timed opening or a
// proximity check reaches the object without it.
#include "core/SafePtr.h"
#include "core/String.h"

class DatabaseEntry;
class Entity;
class PackedData;
class Trap;

// What chests and doors ask of the creatures: keys, timed actions and
// reputation. A key is an item whose entry lists the key's name under
// "KeyName" (ignoring case), carried in the creature's inventory or among a
// player's key items; using it up removes the first one found.
namespace LockServices {
bool hasKey(Entity& user, const String& key);
void useKey(Entity& user, const String& key);
// True when the creature activates target by itself when the time is up
// (its use event fires on its current target); otherwise the object
// counts the time and the client still gets its timer bar.
bool startTimedAction(Entity& user, int kind, float seconds, Entity& target);
void cancelUseTimer(Entity& user);
// The change made (0 for none).
int changeReputation(Entity& user, int points, int level);
} // namespace LockServices

// The key every basic lock takes.
extern const char* const BasicKeyName;

class Lockable {
  public:
    explicit Lockable(Entity& owner) : owner(owner) {}
    ~Lockable();
    Lockable(const Lockable&) = delete;
    Lockable& operator=(const Lockable&) = delete;

    bool isLocked() const { return !requiredKey.empty(); }
    bool isBasicKey() const;
    const String& getRequiredKey() const { return requiredKey; }
    void setRequiredKey(const String& key) { requiredKey = key; }

    // A trap of the definition, bound to the owner; nothing for a null
    // definition, and none for one that is not allowed on objects. False
    // when no trap was made.
    bool addTrap(DatabaseEntry* definition);
    // The decoy never acts; it only stands in for the trap in the tail.
    void addDecoy(DatabaseEntry* definition);
    Trap* getTrap() const { return trap; }
    Trap* getDecoy() const { return decoy; }

    // A player other than the owner's specific player: refused with a log
    // line.
    bool refuses(const Entity* user, const char* what) const;
    // The user carries the key: it is used up. False without user or key.
    bool useKeyOf(Entity* user);
    // "$$<basicText>$$" (type 5) for the basic key, else keyText made with
    // the key's name in keyFormat (type 2); then the locked sound.
    void refuseLocked(Entity* user, const char* basicText, const char* keyText, const char* keyFormat);
    // A msg line (log flag 1, category 0) to the entity's player, if it is one.
    static void sendMessage(Entity* user, const String& text, int type);
    void playLockedSound();

    // Picking the lock at lockLevel; true when it opened (the owner then
    // activates itself for a creature).
    bool pickLock(Entity* picker, int lockLevel);

    // The locked flag and chance, the perception chance, the trap the viewer
    // sees and the disarm chance. fallbackTrapLevel stands in for the
    // trap's level when there is only a decoy.
    void writeViewerTail(PackedData& data, Entity* viewer, int lockLevel, int fallbackTrapLevel) const;
    // The database id of the trap the viewer sees, or -1.
    int getSeenTrapId(Entity* viewer) const;

  private:
    Trap* makeTrap(DatabaseEntry* definition);

    Entity& owner;
    String requiredKey;
    Trap* trap = nullptr;
    Trap* decoy = nullptr;
};

// Sounds of locks.
extern const char* const LockedSound;
extern const char* const LockPickedSound;
const float LockSoundRange = 100.0f;
