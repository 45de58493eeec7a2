#include "server/entities/Lockable.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Entity.h"
#include "server/entities/Trap.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

const char* const BasicKeyName = "KeyBasic";
const char* const LockedSound = "Sounds/Objects/doorLocked.ogg";
const char* const LockPickedSound = "Sounds/Objects/lockPicked.ogg";

namespace {

// Experience kind of a picked lock.
const int lockPickingExperience = 5;
// Inventory groups a key is used up from: main, equipment, first bag.
const int keyGroups[] = {0, 1, 2};

bool opensLock(const DatabaseEntry* entry, const String& key)
{
    if (!entry || key.empty())
        return false;
    Array<String> names;
    entry->getStringList("KeyName", names);
    for (const String& name : names)
        if (name.size() == key.size() && name.compareNoCase(key) == 0)
            return true;
    return false;
}

} // namespace

// ---- The services ----

bool LockServices::hasKey(Entity& user, const String& key)
{
    if (auto* player = dynamic_cast<Player*>(&user))
        for (DatabaseEntry* entry : player->keyItems)
            if (opensLock(entry, key))
                return true;
    if (Inventory* inventory = user.getInventory())
        for (int group = 0; group < Inventory::GroupCount; ++group)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
                ItemBase* item = inventory->getItem(group, slot);
                if (item && opensLock(item->entry, key))
                    return true;
            }
    return false;
}

void LockServices::useKey(Entity& user, const String& key)
{
    if (Inventory* inventory = user.getInventory())
        for (int group : keyGroups)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
                ItemBase* item = inventory->getItem(group, slot);
                if (item && opensLock(item->entry, key)) {
                    inventory->deleteItem(group, slot);
                    return;
                }
            }
    if (auto* player = dynamic_cast<Player*>(&user))
        for (size_t i = 0; i < player->keyItems.size(); ++i)
            if (opensLock(player->keyItems[i], key)) {
                player->keyItems.erase(player->keyItems.begin() + static_cast<long>(i));
                return;
            }
}

bool LockServices::startTimedAction(Entity& user, int kind, float seconds, Entity& target)
{
    // A creature's use event activates its current target; for any other
    // target the object keeps the count itself.
    auto* sentient = dynamic_cast<Sentient*>(&user);
    if (sentient && sentient->getCurrentTarget() == &target) {
        sentient->startTimedAction(kind, seconds, Sentient::eventType("UseEntity"));
        return true;
    }
    if (auto* player = dynamic_cast<Player*>(&user))
        if (gEntityWorld)
            gEntityWorld->sendLineToPlayer(player,
                                formatString("timer %d %f %d", user.getEntityNumber(), seconds, kind));
    return false;
}

void LockServices::cancelUseTimer(Entity& user)
{
    if (auto* sentient = dynamic_cast<Sentient*>(&user)) {
        sentient->cancelUseEntity();
        return;
    }
}

int LockServices::changeReputation(Entity& user, int points, int level)
{
    auto* sentient = dynamic_cast<Sentient*>(&user);
    return sentient ? sentient->changeReputation(points, level) : 0;
}

// ---- The lock ----

Lockable::~Lockable()
{
    delete trap;
    trap = nullptr;
    delete decoy;
    decoy = nullptr;
}

bool Lockable::isBasicKey() const
{
    const String basic(BasicKeyName);
    return requiredKey.size() == basic.size() && requiredKey.compareNoCase(basic) == 0;
}

Trap* Lockable::makeTrap(DatabaseEntry* definition)
{
    if (!definition)
        return nullptr;
    auto* made = new Trap;
    made->setOwner(&owner);
    made->setDatabaseEntry(definition);
    return made;
}

bool Lockable::addTrap(DatabaseEntry* definition)
{
    Trap* made = makeTrap(definition);
    if (!made)
        return false;
    if (!made->isAllowedOnObjects()) {
        delete made;
        return false;
    }
    delete trap;
    trap = made;
    return true;
}

void Lockable::addDecoy(DatabaseEntry* definition)
{
    Trap* made = makeTrap(definition);
    if (!made)
        return;
    delete decoy;
    decoy = made;
}

bool Lockable::refuses(const Entity* user, const char* what) const
{
    const Entity* bound = owner.getSpecificPlayer();
    if (!bound || !user || user == bound || !dynamic_cast<const Player*>(user))
        return false;
    logDeveloper(formatString("Refused %s of entity %d by entity %d: another player's\n", what,
                              owner.getEntityNumber(), user->getEntityNumber()));
    return true;
}

bool Lockable::useKeyOf(Entity* user)
{
    if (!user || !isLocked())
        return false;
    if (!LockServices::hasKey(*user, requiredKey))
        return false;
    LockServices::useKey(*user, requiredKey);
    return true;
}

void Lockable::sendMessage(Entity* user, const String& text, int type)
{
    if (auto* player = dynamic_cast<Player*>(user))
        if (gEntityWorld)
            gEntityWorld->sendMessageToPlayer(player, text, type, true, 0, -1, -1);
}

void Lockable::playLockedSound()
{
    owner.playSound(LockedSound, LockSoundRange, 0);
}

void Lockable::refuseLocked(Entity* user, const char* basicText, const char* keyText, const char* keyFormat)
{
    if (isBasicKey())
        sendMessage(user, formatString("$$%s$$", basicText), NewsMessageTypes::MessageRefusedQuiet);
    else
        sendMessage(user, LocalizationSystem::makeKey(keyText, keyFormat, requiredKey.c_str()),
                    NewsMessageTypes::MessageOwnNews);
    playLockedSound();
}

bool Lockable::pickLock(Entity* picker, int lockLevel)
{
    if (!picker)
        return false;
    const float chance =
        gGameRules ? gGameRules->getLockPickChance(lockLevel, picker->getStat(StatLockPicking)) : 0.0f;
    const bool success = !isLocked() || (chance > 0.0f && randomFloat(1.0f, 0) < chance);
    if (!success) {
        sendMessage(picker, "$$LockPickFailed$$", NewsMessageTypes::MessageOwnNews);
        playLockedSound();
        const float springChance = gGameRules ? gGameRules->lockPickFailTrapChance : 0.0f;
        if (trap && springChance > 0.0f && randomFloat(1.0f, 0) < springChance)
            trap->trigger(0.0f, picker);
        return false;
    }
    sendMessage(picker, "$$LockPicked$$", NewsMessageTypes::MessageOwnNews);
    owner.playSound(LockPickedSound, LockSoundRange, 0);
    if (isLocked()) {
        requiredKey.clear();
        picker->awardKillExperience(lockLevel, lockPickingExperience, 1.0f);
        if (trap)
            trap->tryDisarm(picker);
    }
    return true;
}

// ---- What a viewer is shown ----

int Lockable::getSeenTrapId(Entity* viewer) const
{
    if (trap && trap->isInactive())
        return -1;
    const int hide = trap ? trap->getHideLevel() : decoy ? decoy->getHideLevel() : 0;
    const float perception = viewer ? static_cast<float>(viewer->getStat(StatPerception)) : 0.0f;
    const float mult = gGameRules ? gGameRules->perceptionMult : 0.0f;
    const Trap* seen = perception * mult >= static_cast<float>(hide) ? trap : decoy;
    return seen && gDatabase ? gDatabase->getEntryId(seen->getDatabaseEntry()) : -1;
}

void Lockable::writeViewerTail(PackedData& data, Entity* viewer, int lockLevel, int fallbackTrapLevel) const
{
    const auto statOf = [viewer](CharacterStat stat) { return viewer ? viewer->getStat(stat) : 0; };
    data.writeBool(isLocked());
    float pickChance = 1.0f;
    if (isLocked())
        pickChance = gGameRules ? gGameRules->getLockPickChance(lockLevel, statOf(StatLockPicking)) : 0.0f;
    data.writeFloat(pickChance);
    const int trapLevel = trap ? trap->getLevel() : fallbackTrapLevel;
    float perceptionChance = 1.0f;
    if (trap || decoy)
        perceptionChance =
            gGameRules ? gGameRules->getPerceptionChance(trapLevel, statOf(StatPerception)) : 0.0f;
    data.writeFloat(perceptionChance);
    data.writeInt(getSeenTrapId(viewer), 32);
    data.writeFloat(gGameRules ? gGameRules->getOpposedCheckChance(trapLevel, statOf(StatDisarmTrap)) : 0.0f);
}
