/*
 * Runs containers that are set up from a database entry and give out their loot when opened or
 * broken. A user enters through use, which checks the lock and then either starts a timed opening
 * or calls activate; damage enters through handleBeingAttacked. Both ways meet in openContents,
 * which gives the loot, clears closed and rewards the opener, so closed is what prevents loot
 * being given twice. The creators give a chest its entry and level, run setupForLevel and only
 * then add it to the world through place. think drives the animations, the triggering by distance
 * and any opening the chest has to time itself.
 */
#include "server/entities/Chest.h"

#include "server/creatures/Inventory.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/ClassInfo.h"
#include "core/Direction.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityClass.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Trap.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

namespace {

const float soundRange = 100.0f;
// Experience kind of a plain amount.
const int plainExperience = 9;
const int statueLevel = 1;

// The position of a name is its enum value, so the order must match TimedAction; a name inserted
// in the middle shifts all that follow.
const char* const timedActionNames[] = {
    "None",         "UsingSkill",      "IdentifyingItem", "OpeningChest",
    "OpeningStash", "OpeningDeadBody", "OpeningObject",   "CreatingGate",
    "Resurrecting", "Scanning",        "EscapePodRescue", "ResearchingAnomaly",
    "MiningRock",   "Sabotage",        "Propaganda",      "Espionage",
    "Rumor",        "PlantingBomb",    "DefusingBomb"};
// Indexed by ItemRarity in the same way, from Normal at 0 to Legendary at 8.
const char* const itemRarityNames[] = {"Normal", "Common", "Uncommon", "Rare",     "VeryRare",
                                       "Set",    "Unique", "Artifact", "Legendary"};

// N is taken from the array, so the table always has as many entries as there are names. The table
// is static per T and N: a second call with the same types gets the first table back, whatever
// names it passes.
template <class T, size_t N>
const EnumNames<T>& nameTable(const char* typeName, const char* const (&names)[N])
{
    static const EnumNames<T> table = [&] {
        EnumNames<T> made;
        made.setup(typeName, static_cast<int>(N), static_cast<T>(0));
        for (size_t i = 0; i < N; ++i)
            made.set(static_cast<T>(i), names[i]);
        return made;
    }();
    return table;
}

bool equalsNoCase(const String& a, const char* b)
{
    const String other(b);
    return a.size() == other.size() && a.compareNoCase(other) == 0;
}

bool isSpectator(const Entity* player)
{
    return (player->getFlags() & EntityFlagSpectator) != 0;
}

// The least size of one item record: nine 32-bit numbers, each at least
// 17 bits even in the short bit-packed form.
const uint32_t minItemBits = 9 * 17;

// Null without a world or for a negative index, so callers must test the result.
Level* levelAt(int index)
{
    return gWorld && index >= 0 ? gWorld->getLevel(index) : nullptr;
}

int monsterLevelOf(int index)
{
    return gWorld && index >= 0 ? gWorld->getLevelMonsterLevel(index) : 0;
}

DatabaseEntry* randomTrapEntry(int level)
{
    return lootSpawner() ? lootSpawner()->getRandomTrapEntry(level) : nullptr;
}

// Without an entity world the value comes back unmodified.
float modifiedValue(ModifiedNumberType kind, int levelIndex, float value)
{
    return gEntityWorld ? gEntityWorld->getModifiedValue(kind, levelIndex, value) : value;
}

DatabaseEntry* findChestEntry(const String& name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeChest) : nullptr;
    // An entry of another type under this name counts as missing, so callers get either a chest
    // entry or null.
    if (entry && gDatabase->getEntryType(entry) != DbTypeChest)
        entry = nullptr;
    if (!entry)
        logDeveloper(formatString("No chest entry %s\n", name.c_str()));
    return entry;
}

} // namespace

// ---- Registration ----

ClassInfo* Chest::registerClass()
{
    return registerEntityClass<Chest, Entity>("Chest", NetworkObjectTypeChest);
}

// Falls back to the base class info as long as the chest's own is not set.
ClassInfo* Chest::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

// ---- The definition ----

struct ChestReader {
    // Can raise a flag but never lowers it: a chest that is already breakable or usable stays so
    // when the entry says false or lacks the key.
    static void onlyOn(bool& flag, const DatabaseEntry* entry, const char* key)
    {
        if (entry && entry->getBool(key))
            flag = true;
    }
    static void canAttack(Chest& chest, const DatabaseEntry* entry, const char* key)
    {
        onlyOn(chest.breakable, entry, key);
    }
    static void usableObject(Chest& chest, const DatabaseEntry* entry, const char* key)
    {
        onlyOn(chest.usable, entry, key);
    }
    static void key(Chest& chest, const DatabaseEntry* entry, const char* key)
    {
        chest.lock.setRequiredKey(entry ? entry->getString(key) : String());
    }
    static void timedAction(Chest& chest, const DatabaseEntry* entry, const char* key)
    {
        const String name = entry ? entry->getString(key) : String();
        chest.timedAction =
            nameTable<TimedAction>("TimedAction", timedActionNames).nameToNum(name, false, true);
    }
    static void rarity(Chest& chest, const DatabaseEntry* entry, const char* key)
    {
        const String name = entry ? entry->getString(key) : String();
        chest.atLeastOneOrAboveRarity =
            nameTable<ItemRarity>("ItemRarity", itemRarityNames).nameToNum(name, false, true);
    }
    // Links each database key to its member. The table is static because it is the same for all
    // chests; the custom fields cover values that need a name lookup, the lock, or flags that may
    // only be switched on.
    static void read(Chest& chest, DatabaseEntry* entry)
    {
        static const EntryField<Chest> fields[] = {
            field::real("ItemChance", &Chest::itemChance),
            field::real("TrapChance", &Chest::trapChance),
            field::real("HazardChance", &Chest::hazardChance),
            field::integer("MinItems", &Chest::minItems),
            field::integer("MaxItems", &Chest::maxItems),
            field::integer("IncreasedMagicChance", &Chest::increasedMagicChance),
            field::integer("ExtraMoney", &Chest::extraMoney),
            field::real("SecretLevelChance", &Chest::secretLevelChance),
            field::flag("NotifyGameWhenOpened", &Chest::notifyGameWhenOpened),
            field::flag("AnyDirection", &Chest::anyDirection),
            field::custom<Chest>("TimedAction", &timedAction),
            field::custom<Chest>("CanAttack", &canAttack),
            field::integer("MinHealth", &Chest::minHealth),
            field::integer("MaxHealth", &Chest::maxHealth),
            field::real("DamageNoiseRange", &Chest::damageNoiseRange),
            field::custom<Chest>("UsableObject", &usableObject),
            field::real("FadeTime", &Chest::fadeTime),
            field::real("CollectDist", &Chest::collectDistance),
            field::custom<Chest>("RequiresKey", &key),
            field::real("BasicKeyChance", &Chest::basicKeyChance),
            field::flag("NoLootIfTrap", &Chest::noLootIfTrap),
            field::flag("GoldOnly", &Chest::goldOnly),
            field::flag("WeaponOnly", &Chest::weaponOnly),
            field::flag("ArmorOnly", &Chest::armorOnly),
            field::flag("FoodOnly", &Chest::foodOnly),
            field::flag("TechOnly", &Chest::techOnly),
            field::flag("NoGold", &Chest::noGold),
            field::flag("NoTech", &Chest::noTech),
            field::flag("NoCrew", &Chest::noCrew),
            field::real("ChanceToStartBroken", &Chest::chanceToStartBroken),
            field::real("HitDurabilityMult", &Chest::hitDurabilityMult),
            field::real("OpenTime", &Chest::openTime),
            field::integer("ReputationChange", &Chest::reputationChange),
            field::custom<Chest>("AtLeastOneOrAboveRarity", &rarity),
            field::real("ChestItemBreakChance", &Chest::chestItemBreakChance),
            field::flag("QuestLocked", &Chest::questLocked),
            field::text("OpenText", &Chest::openText),
            field::entry("Trap", &Chest::trapEntry, DbTypeTrap, true),
            field::integer("XpReward", &Chest::xpReward),
            field::real("LegendReward", &Chest::legendReward),
            field::flag("TriggerTrapWhenOpened", &Chest::triggerTrapWhenOpened),
            field::real("TriggerDistance", &Chest::triggerDistance),
            field::flag("Quiet", &Chest::quiet),
            field::real("AlarmOnStartOpenDistance", &Chest::alarmOnStartOpenDistance),
        };
        readEntryFields(entry, chest, fields);
        // Derived from the five flags just read, so it has to follow readEntryFields; giveLoot
        // needs only this one test to pick the restricted branch.
        chest.restrictedLoot =
            chest.goldOnly || chest.weaponOnly || chest.armorOnly || chest.foodOnly || chest.techOnly;
    }
};

Chest::Chest()
{
    registerClass();
}

// The chest owns what it still holds. Items already given out are not touched, since giveLoot
// empties contents before it drops them.
Chest::~Chest()
{
    for (ItemBase*& item : contents) {
        delete item;
        item = nullptr;
    }
    contents.clear();
    specificPlayer = nullptr;
}

// The base reads its part first. A null entry leaves the chest's own fields as they are.
void Chest::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (entry)
        ChestReader::read(*this, entry);
}

// Answers StatSkill1 with the chest level and every other stat with zero; the base is not asked.
int Chest::getStat(CharacterStat stat) const
{
    return stat == StatSkill1 ? chestLevel : 0;
}

// Only the upper end is limited; a negative level passes through unchanged.
void Chest::setChestLevel(int value)
{
    chestLevel = std::min(value, ChestLevelLimit);
}

// With noLootIfTrap set, a trap in the lock brings the chance to zero. A hazard is not visible
// here, so placeTrapOrHazard clears itemChance itself.
float Chest::getLootChance() const
{
    return noLootIfTrap && lock.getTrap() ? 0.0f : itemChance;
}

// Making a bonus chest also switches on the notification; passing false later does not switch it
// off again.
void Chest::setBonusChest(bool value)
{
    bonusChest = value;
    if (value)
        notifyGameWhenOpened = true;
}

// The chest takes ownership. Once it holds any item, giveLoot drops exactly the held items and
// rolls no loot.
void Chest::addItem(ItemBase* item)
{
    if (item)
        contents.push_back(item);
}

// On true the chest owns the item and the caller must let go of it; on false nothing has changed
// hands. Only plain and quest items are taken, and an item exactly at collectDistance still
// counts. The negated comparisons also reject a distance that is not a number.
bool Chest::collectItem(ItemBase* item, const Position& where)
{
    if (!(collectDistance > 0.0f) || !item || !item->entry || !gDatabase)
        return false;
    const DatabaseEntryType type = gDatabase->getEntryType(item->entry);
    if (type != DbTypeItem && type != DbTypeQuestItem)
        return false;
    if (!(position.getDistanceTo(where) <= collectDistance))
        return false;
    contents.push_back(item);
    return true;
}

void Chest::collectGroundItems()
{
    if (!(collectDistance > 0.0f) || !gEntityWorld)
        return;
    Array<Entity*> near;
    // The entities are gathered into a separate array first, so removing one from the world does
    // not disturb the loop.
    gEntityWorld->getEntitiesInRadius(position, collectDistance, false, near);
    for (Entity* entity : near) {
        auto* ground = dynamic_cast<ItemGround*>(entity);
        if (!ground || !ground->isInWorld() || !collectItem(ground->getItem(), ground->getPosition()))
            continue;
        // The chest holds the item now; the ground item lets go first.
        ground->takeItem();
        gEntityWorld->removeEntity(ground, true);
    }
}

// ---- Placing a chest in a level ----

void Chest::setupForLevel(int levelIndex)
{
    Level* level = levelAt(levelIndex);
    const bool trapsAllowed = level && level->trapsAllowed();
    // Relies on the chest level and the database entry being set already: the level picks a random
    // trap, and the hazard lists come from the entry.
    placeTrapOrHazard(levelIndex);
    // Depends only on trapChance being positive and the level allowing traps, not on whether the
    // draw above placed a real trap.
    if (trapChance > 0.0f && trapsAllowed)
        lock.addDecoy(randomTrapEntry(chestLevel));
    // A chest inside a secret level never leads on to another one.
    if (gWorld && !gWorld->isSecretLevel(levelIndex) && secretLevelChance > 0.0f &&
        randomFloat(1.0f, 0) < secretLevelChance)
        secretLevelChest = true;
    chooseFacing();
    if (breakable) {
        // Health grows with the level's monsters: at monster level 4 with 10 to 20 in the entry,
        // the draw runs from 40 to 80. Bounds given the wrong way round are swapped, and a result
        // of zero is raised to 1 so the chest does not start out dead.
        const int m = monsterLevelOf(levelIndex);
        int low = m * minHealth, high = m * maxHealth;
        if (low > high)
            std::swap(low, high);
        int made = randomIntRange(low, high, 0);
        if (made <= 0)
            made = 1;
        setMaxHealth(made);
        setHealth(made);
    }
    const float k = modifiedValue(ModifiedNumberLocks, levelIndex, basicKeyChance);
    // When this draw succeeds, the basic key replaces whatever key the entry asked for.
    if (k > 0.0f && randomFloat(1.0f, 0) < k)
        lock.setRequiredKey(BasicKeyName);
    DatabaseEntry* entry = getDatabaseEntry();
    const String prefixFile = entry ? entry->getString("RandomNamePrefixFile") : String();
    const String suffixFile = entry ? entry->getString("RandomNameSuffixFile") : String();
    // A random name needs both lists; with only one of them the chest stays unnamed.
    if (!prefixFile.empty() && !suffixFile.empty() && gNameGeneratorSystem)
        chestName = gNameGeneratorSystem->makeCompoundName(prefixFile, suffixFile, randomNext(0), false);
}

// Gives a chest at most one of the two: the trap is drawn first, and a hit returns before the
// hazard is considered.
void Chest::placeTrapOrHazard(int levelIndex)
{
    Level* level = levelAt(levelIndex);
    const float c = modifiedValue(ModifiedNumberObjectTraps, levelIndex, trapChance);
    if (c > 0.0f && randomFloat(1.0f, 0) < c && level && level->trapsAllowed()) {
        // The entry's own trap takes precedence; a random one for the chest's level is the
        // fallback.
        lock.addTrap(trapEntry ? trapEntry : randomTrapEntry(chestLevel));
        return;
    }
    if (!(hazardChance > 0.0f) || !(randomFloat(1.0f, 0) < hazardChance))
        return;
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return;
    Array<String> names;
    Array<float> weights;
    entry->getStringList("HazardType", names);
    entry->getFloatList("HazardTypeChance", weights);
    float total = 0.0f;
    // Names and weights are paired by position, so surplus entries of the longer list are ignored,
    // as are weights that are not positive.
    for (size_t i = 0; i < names.size() && i < weights.size(); ++i)
        if (weights[i] > 0.0f)
            total += weights[i];
    if (!(total > 0.0f))
        return;
    // Draws a name in proportion to its weight by walking down the list. With weights 2, 1 and 3
    // and a roll of 2.5, the first is passed and leaves 0.5, which is under 1, so the second is
    // drawn.
    float roll = randomFloat(total, 0);
    String drawn;
    for (size_t i = 0; i < names.size() && i < weights.size() && drawn.empty(); ++i) {
        if (!(weights[i] > 0.0f))
            continue;
        if (roll < weights[i])
            drawn = names[i];
        roll -= weights[i];
    }
    // A roll that rounding leaves at or above the last weight draws nothing, and the chest then
    // gets no hazard.
    if (drawn.empty())
        return;
    addHazard(drawn);
    // Hazards do not show up as a trap in the lock, so the loot is withheld by clearing the chance
    // itself.
    if (noLootIfTrap)
        itemChance = 0.0f;
}

// AnyDirection wins over the InitDirection list, and the list over the built-in choice. That
// choice is South in 33 of 100 cases and splits the remaining 67 evenly between SouthWest and
// West.
void Chest::chooseFacing()
{
    int facing = South;
    Array<String> names;
    if (DatabaseEntry* entry = getDatabaseEntry())
        entry->getStringList("InitDirection", names);
    if (anyDirection)
        facing = randomInt(NumSimpleDirections, 0);
    else if (!names.empty())
        facing = gSimpleDirectionNames.nameToNum(names[randomInt(static_cast<int>(names.size()), 0)]);
    else if (randomFloat(1.0f, 0) < 0.33f)
        facing = South;
    else
        facing = randomFloat(1.0f, 0) < 0.5f ? SouthWest : West;
    setDirection(getDirectionAngle(facing), false);
}

// ---- Using and opening ----

float Chest::getOpenSeconds(const Entity* user) const
{
    // An openTime of zero or more is final; a negative one asks the world for a time from the
    // user's and the chest's levels. Without a world the negative number itself is returned, which
    // use treats as opening at once.
    if (openTime >= 0.0f || !gEntityWorld)
        return openTime;
    return gEntityWorld->getChestOpenTime(user ? user->getStat(StatLevel) : 0, chestLevel);
}

// The order of the checks matters: refusals and the quest lock come before the key, so a key is
// not spent on a chest that cannot be opened yet.
void Chest::use(Entity* user)
{
    if (lock.refuses(user, "use"))
        return;
    if (questLocked && gEntityWorld && !gEntityWorld->canOpenChest(this)) {
        Lockable::sendMessage(user, "$$ChestQuestLocked$$", NewsMessageTypes::MessageRefusedQuiet);
        lock.playLockedSound();
        return;
    }
    if (lock.isLocked()) {
        if (lock.useKeyOf(user)) {
            // The key is gone: the lock is open for good, whatever becomes
            // of this opening.
            lock.setRequiredKey(String());
        } else {
            if (!quiet)
                lock.refuseLocked(user, "ChestLocked", "RequiresKeyXChest", "$$%s$$");
            return;
        }
    }
    if (user) {
        const float seconds = getOpenSeconds(user);
        if (seconds > 0.0f)
            startOpening(user, seconds);
        else
            activate(user);
        // The trap is passed the length of the opening, with a negative time counted as zero. A
        // chest with triggerTrapWhenOpened leaves its trap to openContents instead.
        if (Trap* trap = lock.getTrap())
            if (!triggerTrapWhenOpened)
                trap->trigger(std::max(seconds, 0.0f), user);
    }
    // Sent as soon as the use begins, not when the opening ends.
    if (alarmOnStartOpenDistance > 0.0f && gEntityWorld)
        gEntityWorld->sendHeardSoundEvent(this, user, alarmOnStartOpenDistance);
}

void Chest::startOpening(Entity* user, float seconds)
{
    // A second use while this one's opening runs does not start it again.
    if (pendingOpener.get() == user)
        return;
    // When the user takes on the timed action, the chest keeps no time of its own. Otherwise it
    // remembers the opener, and think counts the seconds down.
    if (LockServices::startTimedAction(*user, timedAction, seconds, *this))
        return;
    pendingOpener = user;
    pendingOpenLeft = seconds;
}

// Finishes an opening, whether at once or after its time has run out. The state is checked again
// because the chest may have been opened or removed in the meantime.
void Chest::activate(Entity* user)
{
    if (!closed || !user || isBeingRemoved() || lock.refuses(user, "opening"))
        return;
    openContents(user);
    // A restricted chest whose roll failed stays as it is, to be tried again.
    if (closed)
        return;
    // Without an opening animation the chest starts fading right away; otherwise think starts the
    // fade once the open state begins to play.
    if (getAnimationIndex("opening") < 0)
        fadeRemove(fadeTime);
    else
        playAnimation("opening", 9, AnimationEndStop, true, false);
}

void Chest::stopUsing(Entity* user)
{
    Entity::stopUsing(user);
    if (!user)
        return;
    // Calls off all that use may have set going: the user's own timer, the chest's countdown and
    // the trap. The countdown is cleared only if this user is the one waiting, so another opener
    // is not interrupted.
    LockServices::cancelUseTimer(*user);
    if (pendingOpener.get() == user)
        pendingOpener = nullptr;
    if (Trap* trap = lock.getTrap())
        trap->cancelFor(user);
}

// The shared end of opening and breaking. closed is cleared only after giveLoot, because a
// restricted chest may fail its roll and ask to stay closed.
void Chest::openContents(Entity* opener)
{
    if (!closed)
        return;
    Trap* trap = lock.getTrap();
    // The trap goes off before the loot is decided, so it is triggered even when the roll fails
    // and the chest stays shut.
    if (trap && triggerTrapWhenOpened)
        trap->trigger(0.0f, opener);
    bool stayClosed = false;
    const int lootCount = giveLoot(opener, stayClosed);
    if (stayClosed)
        return;
    closed = false;
    setSolid(false);
    pendingOpener = nullptr;
    // A quest's own chest is how its quest is done: the quests always hear.
    if ((notifyGameWhenOpened || questChest) && gEntityWorld)
        gEntityWorld->onEntityScanned(opener, this);
    rewardOpener(opener, lootCount);
}

// Tries four sources in turn and uses the first that applies: held items, a secret level gate,
// restricted loot, then the general chest loot. Only the general loot returns a count; the others
// return 0.
int Chest::giveLoot(Entity* opener, bool& stayClosed)
{
    if (!contents.empty()) {
        Array<ItemBase*> items;
        // The items leave contents before the first drop, so the chest no longer owns them and its
        // destructor cannot delete them again. An item that cannot be dropped is deleted here.
        items.swap(contents);
        for (ItemBase* item : items)
            if (!ItemGround::dropItem(position, item, false, true, true, false))
                delete item;
        return 0;
    }
    // The gate takes the place of loot. If no further secret level can be had, the chest still
    // opens but gives nothing.
    if (secretLevelChest) {
        Level* secret = gEntityWorld ? gEntityWorld->getNextSecretLevel() : nullptr;
        Level* own = levelAt(position.level);
        if (secret && own && gWorld) {
            const int secretIndex = static_cast<int>(secret->index);
            gEntityWorld->placeGatesBetween(position, gWorld->getRandomLevelPosition(secretIndex),
                                            GateTypeSecret);
            // The secret level is one step harder than this one, so 5 leads to 6, up to
            // ChestLevelLimit.
            secret->monsterLevel = std::min(own->monsterLevel + 1, ChestLevelLimit);
            playSound("Sounds/secretFound.ogg", soundRange, 0);
        }
        return 0;
    }
    const int money = opener ? opener->getStat(StatExtraMoney) : 0;
    const int itemsChance = opener ? opener->getStat(StatItemsChance) : 0;
    const int magicChance = opener ? opener->getStat(StatMagicChance) : 0;
    if (restrictedLoot) {
        // A failed roll leaves the chest closed for another try: with itemChance 0.4 a roll of
        // 0.25 opens it and 0.7 does not.
        if ((noLootIfTrap && lock.getTrap()) || itemChance <= 0.0f || !(randomFloat(1.0f, 0) < itemChance)) {
            stayClosed = true;
            return 0;
        }
        if (!lootSpawner())
            return 0;
        // The number is drawn once, and each piece is of the same kind. When several flags are set
        // the first in this order wins, so weapon and armor together give only weapons; tech needs
        // no test, since restrictedLoot means one of the five is set.
        const int n = lootSpawner()->getNumItemsToDrop(minItems, maxItems, itemsChance);
        for (int i = 0; i < n; ++i) {
            if (goldOnly)
                lootSpawner()->dropGold(position, chestLevel, money + extraMoney);
            else if (weaponOnly)
                lootSpawner()->dropWeapon(position, chestLevel, magicChance + increasedMagicChance);
            else if (armorOnly)
                lootSpawner()->dropArmor(position, chestLevel, magicChance + increasedMagicChance);
            else if (foodOnly)
                lootSpawner()->dropFood(position, chestLevel);
            else
                lootSpawner()->dropTech(position, chestLevel);
        }
        return 0;
    }
    // Items can break only when the chest was destroyed; one opened normally passes a chance of
    // zero.
    const float breakChance = isDead() ? chestItemBreakChance : 0.0f;
    return lootSpawner() ? lootSpawner()->spawnChestLoot(*this, money, itemsChance, magicChance, breakChance)
                        : 0;
}

void Chest::rewardOpener(Entity* opener, int lootCount)
{
    if (opener && opener->isSentient()) {
        if (reputationChange != 0) {
            const int applied =
                LockServices::changeReputation(*opener, reputationChange, opener->getStat(StatLevel));
            // Reports the change that was applied, not the one asked for, and only to a player.
            if (applied != 0 && gEntityWorld)
                if (auto* player = dynamic_cast<Player*>(opener))
                    gEntityWorld->sendLineToPlayer(player,
                                        formatString("dmg %d %s$$rp$$", opener->getEntityNumber(),
                                                     LocalizationSystem::formatNumber(applied).c_str()));
        }
        // Names the base version on purpose: Chest::activate would return at once, because closed
        // is already false.
        Entity::activate(opener);
    }
    if (xpReward > 0 && opener) {
        // The reward is divided by the percentage the rules give for equal levels, so 50 at 0.5 is
        // passed on as 100. A percentage of zero skips the award and avoids dividing by it.
        const float percent = gGameRules ? gGameRules->getLevelDifferenceXpPercent(1, 1, false) : 0.0f;
        if (percent > 0.0f)
            opener->awardKillExperience(chestLevel, plainExperience, static_cast<float>(xpReward) / percent);
    }
    if (legendReward != 0.0f && gEntityWorld && gEntityWorld->isPlayerControlled(opener))
        gEntityWorld->addLegendPoints(legendReward);
    if (!openText.empty()) {
        String text = openText;
        // An opening that reports no loot swaps this one text for its counterpart; any other text
        // is sent as it is.
        if (lootCount == 0 && equalsNoCase(text, "$$AnomalyTextItem$$"))
            text = "$$AnomalyTextNothing$$";
        Lockable::sendMessage(opener, text, NewsMessageTypes::MessageOwnNews);
    }
}

void Chest::pickLock(Entity* picker)
{
    if (!picker || lock.refuses(picker, "lock picking"))
        return;
    const bool opened = lock.pickLock(picker, position.level);
    // A successful pick goes straight on to opening, without the opening time that use would
    // apply.
    if (opened && picker->isSentient())
        activate(picker);
}

void Chest::userHit()
{
    if (Trap* trap = lock.getTrap())
        trap->userHit(1.0f);
}

// ---- Breaking ----

void Chest::handleBeingAttacked(Entity* attacker)
{
    // The noise is made on every hit, not only on the one that destroys the chest.
    if (damageNoiseRange > 0.0f && gEntityWorld)
        gEntityWorld->onContainerAttacked(this, attacker, damageNoiseRange);
    // broken lets the rest run once, however many hits follow the fatal one.
    if (!isDead() || broken)
        return;
    if (Trap* trap = lock.getTrap())
        trap->trigger(0.0f, attacker);
    // Health is already gone at this point, so giveLoot applies the item break chance. A chest
    // that was opened earlier gives nothing more, since openContents returns at once.
    openContents(attacker);
    playAnimation("break", 13, AnimationEndStop, true, false);
    // Without a break animation the fade starts here; otherwise think starts it when the broken
    // state begins to play.
    if (getAnimationIndex("break") < 0 && fadeTime > 0.0f)
        fadeRemove(fadeTime);
    broken = true;
    if (!chestName.empty() && gEntityWorld)
        gEntityWorld->broadcastMessage(LocalizationSystem::makeKey("NamedChestDestroyed", "%s", chestName.c_str()),
                                NewsMessageTypes::MessageForeignNews, true, 0, -1, -1);
}

// Deals exactly the remaining health and then runs the breaking step itself. Should that step have
// run already, broken makes the second call return early.
void Chest::breakBy(Entity* attacker)
{
    takeDamage(health, attacker, false, false, false, false, false, false, false, false);
    handleBeingAttacked(attacker);
}

// Works only on a chest that requires a key, and only if the text equals that key, ignoring case.
// The lock is not tested afterwards, so a match opens the chest without using up a key.
void Chest::trigger(Entity* source, const String& how)
{
    const String& key = lock.getRequiredKey();
    if (key.empty() || key.size() != how.size() || key.compareNoCase(how) != 0)
        return;
    if (usable) {
        // Opening needs a sentient source, while a chest that is breakable but not usable breaks
        // for any source, even none.
        if (source && source->isSentient())
            activate(source);
    } else if (breakable) {
        breakBy(source);
    }
}

// ---- The frame ----

void Chest::think(float dt)
{
    Entity::think(dt);
    if (isBeingRemoved())
        return;
    // The first match wins: broken hides everything else, a chest that can only be broken shows
    // idle, and the rest follow closed.
    const String wanted = broken ? "broken" : breakable && !usable ? "idle" : closed ? "closed" : "open";
    const bool started = playAnimation(wanted, broken ? 12 : 2, AnimationEndLoop, false, false);
    // The fade is tied to the frame in which the animation starts, so it is not restarted on every
    // later frame.
    if (started && (wanted == "broken" || wanted == "open") && fadeTime > 0.0f)
        fadeRemove(fadeTime);
    // Rolled on the first frame only, then cleared. readState clears it too, so a loaded chest is
    // not rolled a second time.
    if (breakable && chanceToStartBroken > 0.0f) {
        if (randomFloat(1.0f, 0) < chanceToStartBroken)
            breakBy(nullptr);
        chanceToStartBroken = 0.0f;
    }
    if (triggerDistance > 0.0f && gEntityWorld) {
        Player* player = gEntityWorld->getNearestPlayer(position, false);
        // Only the nearest player is considered; if that one is a spectator, nothing happens. A
        // chest that is usable and closed opens, otherwise a breakable one breaks.
        if (player && !isSpectator(player) &&
            position.getDistanceTo(player->getPosition()) < triggerDistance) {
            if (usable && closed)
                activate(player);
            else if (breakable && !broken)
                breakBy(player);
        }
    }
    // Counts down an opening that the user's own timer did not take on. The opener is cleared
    // before activate, so if the chest stays closed the same user can start a new opening.
    if (Entity* opener = pendingOpener.get()) {
        pendingOpenLeft -= dt;
        if (pendingOpenLeft <= 0.0f) {
            pendingOpener = nullptr;
            activate(opener);
        }
    }
}

// ---- What a viewer is shown ----

void Chest::writeUpdateData(PackedData& data, Entity* receiver)
{
    // The viewer gets one flag for whether the chest can still be opened. The order of the writes
    // is part of the format and must match the reader.
    data.writeBool(closed && usable && !broken);
    data.writeString(chestName);
    lock.writeViewerTail(data, receiver, position.level, monsterLevelOf(position.level));
}

// ---- The world save ----

bool Chest::shouldSave() const
{
    // An opened or broken chest is left out of the save, which is why writeState stores neither
    // state.
    return Entity::shouldSave() && closed && !broken;
}

// Writes the count, the items, the key and the name; readState must read them in the same order.
void Chest::writeState(PackedData& data)
{
    data.writeInt(static_cast<int>(contents.size()), 32);
    for (const ItemBase* item : contents)
        item->writeRecord(data, true);
    data.writeString(lock.getRequiredKey());
    data.writeString(chestName);
}

// Everything is read into local variables first, and the chest changes only when all of it was
// good. After a failure it keeps its old items, key and name.
bool Chest::readState(PackedData& data, int version)
{
    const int count = data.readInt(32);
    // A damaged count is rejected before anything is allocated. At 153 bits an item at least, 1000
    // remaining bits allow 6 items (918) but not 7 (1071); the product is formed in 64 bits so a
    // huge count cannot wrap.
    if (data.hasFailed() || count < 0 ||
        static_cast<uint64_t>(count) * minItemBits > data.getRemainingBits()) {
        data.markFailed();
        return false;
    }
    Array<ItemBase*> items;
    bool good = true;
    for (int i = 0; i < count && good; ++i) {
        auto* item = new ItemBase;
        good = item->readRecord(data, true, version, true);
        // Added even when its record failed, so that the cleanup below deletes the half-read item
        // as well.
        items.push_back(item);
    }
    String key, name;
    if (good) {
        key = data.readString();
        name = data.readString();
        good = !data.hasFailed();
    }
    if (!good) {
        for (ItemBase* item : items)
            delete item;
        data.markFailed();
        return false;
    }
    // The old items are deleted before the swap. Afterwards the local array holds only their stale
    // pointers, which must not be used or deleted again.
    for (ItemBase* item : contents)
        delete item;
    contents.swap(items);
    lock.setRequiredKey(key);
    chestName = name;
    chanceToStartBroken = 0.0f;
    return true;
}

// ---- The creators ----

Chest* Chest::place(Chest* chest, const Position& position, bool findSpot, const char* startAnimation,
                    float facing, const String& name)
{
    // The requested position stays in force when no search is asked for or no open spot is found.
    Position spot = position;
    if (findSpot && gEntityWorld && gGameRules) {
        // Grid cells per tile, rounded to the nearest: a tile size of 4 and a grid size of 1.5
        // give 2.67, so 3. The test avoids dividing by a grid size of zero.
        const int cells =
            gGameRules->gridSize > 0.0f
                ? static_cast<int>(std::floor(gGameRules->tileSize / gGameRules->gridSize + 0.5f))
                : 0;
        Position found;
        if (gEntityWorld->findOpenPosition(position, gGameRules->levelTileWidth * cells, found, chest, true, false,
                                    true, chest->getCollisionMask()))
            spot = found;
    }
    chest->setPosition(spot);
    // The previous position is set as well, so the chest does not seem to have moved from
    // somewhere else.
    chest->setPreviousPosition(spot);
    chest->playAnimation(startAnimation, 2, AnimationEndLoop, true, false);
    chest->setDirection(facing, false);
    chest->chestName = name;
    // place takes over the chest. If the world does not accept it, the chest is deleted and null
    // returned, so callers must go on with the result and not with their old pointer.
    if (!gEntityWorld || gEntityWorld->addEntity(chest) == -1) {
        delete chest;
        return nullptr;
    }
    return chest;
}

namespace {

// Makes a chest that is not yet in the world. The entry and the level must be set before
// setupForLevel, whose draws for traps, health and names use them; the caller owns the result
// until it calls place.
Chest* makeChest(const String& entryName, int level, int levelIndex)
{
    DatabaseEntry* entry = findChestEntry(entryName);
    if (!entry)
        return nullptr;
    auto* chest = new Chest;
    chest->setDatabaseEntry(entry);
    chest->setChestLevel(level);
    chest->setupForLevel(levelIndex);
    return chest;
}

} // namespace

// Only for NPC actors; anything else gives null. The chest level is the monster level of the level
// it lies in.
Chest* Chest::createDeadBodyChest(Entity* creature, const Position& position, bool findSpot)
{
    auto* actor = dynamic_cast<Actor*>(creature);
    if (!actor || !actor->isNpc())
        return nullptr;
    Chest* chest = makeChest(actor->isMale() ? "ChestDeadBodyUniqueMale" : "ChestDeadBodyUniqueFemale",
                             monsterLevelOf(position.level), position.level);
    if (!chest)
        return nullptr;
    // The body takes over the creature's scale and model, and below its facing, in place of what
    // the entry and setupForLevel chose.
    chest->setScale(creature->getScale());
    chest->setModelPreset(true);
    chest->setModel(creature->getModelName());
    const String displayName = gEntityWorld ? gEntityWorld->getEntityDisplayName(creature) : String();
    return place(chest, position, findSpot, "closed", creature->getDirection(),
                 LocalizationSystem::makeKey("DeadBodyName", "%s", displayName.c_str()));
}

Chest* Chest::createStatue(Entity* creature, const Position& position, bool findSpot)
{
    if (!creature)
        return nullptr;
    const auto* sentient = dynamic_cast<const Sentient*>(creature);
    // A creature that is not a Sentient has no sex to ask for and gets the female statue entry.
    const bool male = sentient && sentient->isMale();
    Chest* chest = makeChest(male ? "ChestStatueMale" : "ChestStatueFemale", statueLevel, position.level);
    if (!chest)
        return nullptr;
    const String name = gEntityWorld ? gEntityWorld->getEntityDisplayName(creature) : String();
    return place(chest, position, findSpot, "idle", getDirectionAngle(SouthEast),
                 LocalizationSystem::makeKey("PlayerStatueName", "%s", name.c_str()));
}

// The caller chooses the entry, the name key and the level; nameArgument fills the placeholder in
// the name.
Chest* Chest::createNamedChest(const String& nameArgument, const String& entryName, const String& nameKey,
                               int level, const Position& position, bool findSpot)
{
    Chest* chest = makeChest(entryName, level, position.level);
    if (!chest)
        return nullptr;
    return place(chest, position, findSpot, "closed", getDirectionAngle(SouthEast),
                 LocalizationSystem::makeKey(nameKey, "%s", nameArgument.c_str()));
}

Chest* Chest::createPersonalGift(Entity* giver, Entity* recipient, const Position& position, bool findSpot,
                                 bool announce)
{
    auto* actor = dynamic_cast<Actor*>(giver);
    if (!actor || !actor->isNpc())
        return nullptr;
    // The gift's level is the giver's own, not that of the monsters around it.
    Chest* chest = makeChest("ChestPersonalGift", giver->getStat(StatLevel), position.level);
    if (!chest)
        return nullptr;
    const String giverName = gEntityWorld ? gEntityWorld->getEntityDisplayName(giver) : String();
    const String covenantName = gEntityWorld ? gEntityWorld->getCovenantName(giver->getCovenantIndex()) : String();
    // The pointer is replaced because place may have deleted the chest; the gift is announced only
    // if it really stands in the world. The recipient is only tested for null.
    chest = place(chest, position, findSpot, "closed", getDirectionAngle(SouthEast),
                  LocalizationSystem::makeKey("PersonalGiftChestName", "%s %s", giverName.c_str(),
                                              covenantName.c_str()));
    if (chest && announce && recipient && gEntityWorld)
        gEntityWorld->broadcastMessage(LocalizationSystem::makeKey("AnnouncePersonalGift", "%s %s",
                                                            giverName.c_str(), covenantName.c_str()),
                                NewsMessageTypes::MessageCovenantNews, true, 0, -1, -1);
    return chest;
}
