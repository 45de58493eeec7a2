// The player's core: construction, reset, the restart of a kept player, the
// "Player" event class, the quest journal, gates and the client
// commands that later issues fill in.
#include "server/creatures/Player.h"

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/PlayerQuests.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityClass.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/LootSpawner.h"
#include "server/entities/Stash.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// The event types the player adds; other code names them by these strings.
const char* const playerEventNames[] = {"ThrowItem", "EscapePodRescue"};

} // namespace

// ---- The "Player" event class ----

ClassInfo* Player::registerClass()
{
    return registerEntityClass<Player, Sentient>("Player", &Player::registerEventTypes,
                                                 &Player::addEventHandlers);
}

ClassInfo* Player::getClassInfo() const
{
    // Until classInfo is set, the parent's class information stands in.
    return classInfo ? classInfo : Sentient::getClassInfo();
}

void Player::registerEventTypes()
{
    // Registering a known name returns its type, so a second run adds nothing.
    if (!classInfo || !gEventSystem)
        return;
    for (const char* name : playerEventNames)
        gEventSystem->registerEvent(name);
}

void Player::addEventHandlers()
{
    // A type not registered yet is null, which addEventHandler refuses.
    if (!classInfo || !gEventSystem)
        return;
    // The two names looked up here must be spelled as in playerEventNames, or the handler would
    // find no type to attach to.
    classInfo->addEventHandler(gEventSystem->findEvent("ThrowItem"),
                               EventHandler<Listener>(&Player::onThrowItemEvent));
    classInfo->addEventHandler(gEventSystem->findEvent("EscapePodRescue"),
                               EventHandler<Listener>(&Player::onEscapePodRescueEvent));
    classInfo->addEventHandler(Sentient::eventType("SuccessfulKill"),
                               EventHandler<Listener>(&Player::onSuccessfulKillEvent));
    classInfo->addEventHandler(Sentient::eventType("CreateGate"), EventHandler<Listener>(&Player::onCreateGateEvent));
    classInfo->addEventHandler(Sentient::eventType("Resurrect"), EventHandler<Listener>(&Player::onResurrectEvent));
}


// ---- Life cycle ----

Player::Player()
{
    registerClass();
    // -1 marks a free slot. addQuest, hasFreeQuestSlot and the destructor all go by it.
    for (int& slot : questSlots)
        slot = -1;
    covenant = nullptr;
    if (gGameRules) {
        setBaseLightIntensity(gGameRules->playerBaseLightIntensity);
        Color color;
        float falloff = 0.0f;
        // The present light is read only for its falloff, so that setting the player's colour
        // leaves the falloff as it was.
        getLight(color, falloff);
        setLight(gGameRules->playerLightColor, falloff);
    }
    playerFlags.assign(PlayerFlagCount, false);
    // Class 0 until the join record names the character's own; without a
    // class the new player would have no health and count as dead.
    setCharacterClass(0, true);
    // The order matters: the class's attributes go in before the statistics are recalculated, and
    // health is filled last, from the finished maximum.
    setBaseAttributesFromClass();
    recalculateStats(false);
    setHealth(getMaxHealth());
    inventory->setOwner(this);
    setInventorySizes();
    // Once shared, these loot groups are answered through the owner's getInventoryGroup, which is
    // why the owner is set first. Inventory::clear passes over them as well.
    for (int group = InventoryGroupIndexLoot; group <= InventoryGroupIndexLootBag8; ++group)
        inventory->setInventoryShared(group, true);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, false);
    funStats.setSize(CharacterFunStatCount);
    funStats.set(CharacterFunStatStrongestMonsterDefeated, -1);
    funStats.set(CharacterFunStatStrongestMonsterKilledBy, -1);
    funStats.set(CharacterFunStatWeakestMonsterKilledBy, -1);
    // The layer is remembered so that the destructor can hand the copies back to the one that made
    // them. Each journal slot gets its copy now and keeps it for the player's whole life; taking
    // or dropping a quest only refills or empties it.
    questLayer = gPlayerQuests;
    if (questLayer)
        for (Quest*& quest : quests)
            quest = questLayer->createCopy();
    for (Timer& timer : itemTimers)
        timers.add(&timer);
    carriedGates.sectionMode = true;
    if (gFactionSystem)
        factionIndex = gFactionSystem->playerFaction;
    timers.add(&staminaTimer);
    collisionMask = CollisionMaskPlayer;
    petStance = 1;
    equipCompareFlag = false;
    friendlyPlanetEffectActive = false;
    // Comes after the quest copies have been made, because it clears their contents.
    reset();
}

Player::~Player()
{
    // Clears the quest copies, so it has to run before they are destroyed below.
    reset();
    // The covenant keeps no list of its players until the covenants issue.
    covenant = nullptr;
    // The gate entities belong to the world, which removes them.
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        // A held quest is declined while its copy still exists; the copy is destroyed only
        // afterwards.
        if (questSlots[slot] != -1)
            declineQuest(slot);
        if (questLayer)
            questLayer->destroyCopy(quests[slot]);
        quests[slot] = nullptr;
    }
}

// Brings the run-time state back to its start: targets, trades, gates, sprees and music. The quest
// copies are emptied, but questSlots keeps its indices, and the destructor relies on that to find
// the quests it still has to decline. It is called by the constructor, the destructor and
// rejoinAfterRestart, so it must cope with missing copies and a missing quest layer.
void Player::reset()
{
    anchorLevel = -1;
    interactionMode = InteractionNone;
    enemyTarget = nullptr;
    currentTarget = nullptr;
    interactionSentient = nullptr;
    interactionActor = nullptr;
    interactionStash = nullptr;
    interactionCovenant = nullptr;
    playerGateEntities[0] = playerGateEntities[1] = nullptr;
    raidGateEntities[0] = raidGateEntities[1] = nullptr;
    for (Quest* quest : quests)
        if (quest && questLayer)
            questLayer->clearCopy(*quest);
    knownGates.clear();
    carriedGates.clear();
    warpPending = false;
    for (SpreeTracker& tracker : sprees)
        tracker.clear();
    lowestHealth = 0;
    moving = false;
    winConfirmed = false;
    introducedNpcs.clear();
    tradeRequester = nullptr;
    tradeRequestTarget = nullptr;
    tradePartner = nullptr;
    tradeCount = 0;
    finalTradeCount = -1;
    boundGate = -1;
    velocity = 0.0f;
    music.clear();
}

// Carries the player's known gates over into a new world. reset empties both gate lists, so what
// they know is first put into two local lists, one for levels and one for sections, and given back
// once the new world has been started and the lists rebuilt.
void Player::rejoinAfterRestart()
{
    // The carried list takes in what knownGates knows before it is saved, so keptSections holds
    // the knowledge of both.
    carriedGates.copyKnownFrom(knownGates);
    GateInfoList keptSections;
    // The local list is put in the same mode as carriedGates, whose contents it stands in for
    // during the reset.
    keptSections.sectionMode = true;
    keptSections.copyKnownFrom(carriedGates);
    GateInfoList keptLevels;
    keptLevels.copyKnownFrom(knownGates);
    reset();
    // One unset mark for each level of the new world, or an empty list when there is no world.
    visitedLevels.assign(gWorld ? gWorld->getNumLevels() : 0, false);
    startNewWorld();
    setStateFlag(PlayerFlagTeleportStone, true);
    // Each list is built before the kept knowledge is copied into it. knownGates gets both saved
    // lists back, carriedGates only the sections.
    knownGates.build();
    knownGates.copyKnownFrom(keptLevels);
    knownGates.copyKnownFrom(keptSections);
    carriedGates.build();
    carriedGates.copyKnownFrom(keptSections);
    if (gEntityWorld)
        warp(gEntityWorld->getStartPosition(), true);
}

// ---- Quest journal ----

Quest* Player::getQuestCopy(int slot) const
{
    return slot >= 0 && slot < PlayerQuestSlots ? quests[slot] : nullptr;
}

// The first free slot is taken: with 7, -1 and -1 in the slots, quest 12 goes into slot 1. Whether
// the quest is already held is not checked here; holdsQuest answers that. False means the journal
// is full.
bool Player::addQuest(int questIndex)
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        if (questSlots[slot] != -1)
            continue;
        questSlots[slot] = questIndex;
        if (quests[slot] && questLayer)
            questLayer->copyWorldQuest(*quests[slot], questIndex);
        return true;
    }
    return false;
}

bool Player::hasFreeQuestSlot() const
{
    for (int slot : questSlots)
        if (slot == -1)
            return true;
    return false;
}

bool Player::holdsQuest(int questIndex) const
{
    return findQuestSlot(questIndex) != -1;
}

Quest* Player::findQuestCopy(int questIndex) const
{
    const int slot = findQuestSlot(questIndex);
    return slot == -1 ? nullptr : quests[slot];
}

bool Player::isQuestCompleteInJournal(int questIndex) const
{
    const Quest* copy = findQuestCopy(questIndex);
    // A quest that is not in the journal gives false, just like one that is held but unfinished.
    return copy && questLayer && questLayer->isCopyComplete(*copy);
}

void Player::refreshQuestCopy(int questIndex)
{
    if (questLayer)
        questLayer->refreshQuestCopy(*this, questIndex);
}

void Player::updateQuestCopy(int questIndex)
{
    if (questLayer)
        questLayer->updateQuestCopy(*this, questIndex);
}

bool Player::clearQuestCopy(int questIndex)
{
    const int slot = findQuestSlot(questIndex);
    if (slot == -1)
        return false;
    // The slot becomes free at once. The copy is only emptied, not destroyed, because the next
    // addQuest fills the same object again.
    questSlots[slot] = -1;
    if (Quest* copy = quests[slot]; copy && questLayer)
        questLayer->clearCopy(*copy);
    return true;
}

void Player::failQuestCopy(int questIndex, int flag, int value)
{
    if (questLayer)
        questLayer->failQuestCopy(*this, questIndex, flag, value);
}

bool Player::receiveItemInSlots(DatabaseEntry* entry, int, int numSlots)
{
    // numSlots limits the whole list of key items: with a limit of 3 and 3 already held, the entry
    // is refused. The same entry may be held more than once.
    if (!entry || static_cast<int>(keyItems.size()) >= numSlots)
        return false;
    keyItems.push_back(entry);
    return true;
}

bool Player::carriesItemNamed(const String& name) const
{
    if (name.empty())
        return false;
    // Every inventory group is searched, and letter case does not matter. Empty slots and items
    // without an entry are passed over.
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
            if (const ItemBase* item = inventory->getItem(group, slot))
                if (const DatabaseEntry* entry = item->getDatabaseEntry())
                    if (entry->getName().compareNoCase(name) == 0)
                        return true;
    return false;
}

Player::GivenItem Player::giveItemByName(const String& name)
{
    DatabaseEntry* entry = name.empty() || !gDatabase ? nullptr : gDatabase->findEntry(name);
    // Only an item entry: a name from a definition could name anything.
    if (entry && gDatabase->getEntryType(entry) != DbTypeItem)
        entry = nullptr;
    ItemBase* item = entry ? LootSpawner::newItem(entry) : nullptr;
    // An empty name, an unknown one, an entry that is no item and a failed creation all end here,
    // before anything has changed.
    if (!item)
        return GivenNowhere;
    // The item is finished before it is placed, so whoever receives it sees it complete and
    // identified.
    item->applyModifiers();
    item->validate();
    item->identified = true;
    const GivenItem given = placeOrDrop(item);
    // An item that was dropped instead leaves the inventory as it was, so no change is announced.
    if (given == GivenToInventory)
        inventoryChanged();
    return given;
}

// ---- What the client commands ask of the player ----

void Player::dropItem(int group, int slot, Entity* target)
{
    // A request naming a group that is not the player's own is ignored without an answer.
    if (isOwnGroup(group))
        Sentient::dropItem(group, slot, target);
}

bool Player::hasEnemyNear(float radius)
{
    // Only what hunts the player's group counts; a creature merely passing by
    // does not make a ceasefire unsafe.
    return hasAttacker(false, true, false, radius, false);
}
