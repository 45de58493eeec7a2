// The player's core: construction, reset, the restart of a kept player, the
// "Player" event class, the quest journal stand-in, gates and the client
// commands that later issues fill in.
#include "server/game/Player.h"

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Stash.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/Quest.h"
#include "shared/World.h"

namespace {

// The event types the player adds; other code names them by these strings.
const char* const playerEventNames[] = {"ThrowItem", "EscapePodRescue"};
// Shares its index with playerEventNames: entry i is the type registered under name i. Both
// entries are null until registerEventTypes fills them.
Event* playerEventTypes[2] = {};
// The class record the types were registered for (cleared with the registry).
ClassInfo* playerTypesRegisteredFor = nullptr;

// Compares text rather than pointers, so any string with the same characters finds its type. The
// result is null for a name outside the table and also for a listed name whose type is not
// registered yet.
Event* playerEventType(const char* name)
{
    for (int i = 0; i < 2; ++i)
        if (String(playerEventNames[i]) == name)
            return playerEventTypes[i];
    return nullptr;
}

// Gate records are looked up by level and difficulty together; without a world the difficulty
// counts as 0.
int worldDifficulty()
{
    return gWorld ? gWorld->getDifficulty() : 0;
}

} // namespace

// ---- The "Player" event class ----

ClassInfo* Player::classInfo = nullptr;

// Registers once per registry and returns the existing record on later calls. Without a registry
// nothing happens and the result stays null, so a later call can still succeed.
ClassInfo* Player::registerClass()
{
    if (!classInfo && gClassRegistry) {
        // The base class goes first: the record below names "Sentient" as its parent, and
        // addEventHandlers uses event types that belong to Sentient.
        Sentient::registerClass();
        classInfo = registerClassInfo("Player", "Sentient", &Player::registerEventTypes, &Player::addEventHandlers);
        clearWithRegistry(&classInfo);
        // Both functions return at once while classInfo is null, so these calls must follow the
        // assignment. The types also come before the handlers, which are attached by type.
        registerEventTypes();
        addEventHandlers();
    }
    return classInfo;
}

// Until the "Player" record exists, events are dispatched by the Sentient record.
ClassInfo* Player::getClassInfo() const
{
    return classInfo ? classInfo : Sentient::getClassInfo();
}

void Player::registerEventTypes()
{
    // The last test makes repeated calls harmless: the types are registered once for each class
    // record. After the registry is cleared, the new record differs from the remembered one and
    // the types are registered afresh.
    if (!classInfo || !gEventSystem || playerTypesRegisteredFor == classInfo)
        return;
    for (int i = 0; i < 2; ++i)
        playerEventTypes[i] = gEventSystem->registerEvent(playerEventNames[i]);
    playerTypesRegisteredFor = classInfo;
    clearWithRegistry(&playerTypesRegisteredFor);
}

void Player::addEventHandlers()
{
    // Without this test playerEventType could hand out null, or types that belong to an earlier
    // record.
    if (!classInfo || playerTypesRegisteredFor != classInfo)
        return;
    classInfo->addEventHandler(playerEventType("ThrowItem"), EventHandler<Listener>(&Player::onThrowItemEvent));
    classInfo->addEventHandler(playerEventType("EscapePodRescue"),
                               EventHandler<Listener>(&Player::onEscapePodRescueEvent));
    // This type and the two below are Sentient's own, so they are fetched from there and only the
    // handler is added here.
    classInfo->addEventHandler(Sentient::eventType("SuccessfulKill"),
                               EventHandler<Listener>(&Player::onSuccessfulKillEvent));
    classInfo->addEventHandler(Sentient::eventType("CreateGate"), EventHandler<Listener>(&Player::onCreateGateEvent));
    classInfo->addEventHandler(Sentient::eventType("Resurrect"), EventHandler<Listener>(&Player::onResurrectEvent));
}

// Throwing, the escape-pod rescue, gate creation and resurrection are the
// later player issues' handlers.
void Player::onThrowItemEvent(Event*) {}
void Player::onEscapePodRescueEvent(Event*) {}
void Player::onCreateGateEvent(Event*) {}
void Player::onResurrectEvent(Event*) {}

// ---- Life cycle ----

Player::Player()
{
    registerClass();
    // The array has no initial value in the class, and 0 is a valid quest index, so each slot must
    // be marked empty explicitly.
    for (int& slot : questSlots)
        slot = -1;
    covenant = nullptr;
    if (gGameRules) {
        setBaseLightIntensity(gGameRules->playerBaseLightIntensity);
        Color color;
        float falloff = 0.0f;
        // The present light is read only for its falloff, which setLight takes along with the
        // colour; the colour read here is discarded in favour of the rules' one.
        getLight(color, falloff);
        setLight(gGameRules->playerLightColor, falloff);
    }
    // Gives the vector its 83 bits, 0 to 82, all off; PlayerFlagNoLife is the last.
    playerFlags.assign(PlayerFlagCount, false);
    // Class 0 until the join record names the character's own; without a
    // class the new player would have no health and count as dead.
    setCharacterClass(0, true);
    // The order matters from here to setHealth: attributes come from the class, the statistics are
    // recalculated from them, and only then is the maximum read to fill the health.
    setBaseAttributesFromClass();
    recalculateStats(false);
    setHealth(getMaxHealth());
    inventory->setOwner(this);
    setInventorySizes();
    // Marks groups 15 to 23 as shared, because they show what the player has open and not goods of
    // its own.
    for (int group = InventoryGroupIndexLoot; group <= InventoryGroupIndexLootBag8; ++group)
        inventory->setInventoryShared(group, true);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, false);
    // The size is set first so that the records written below have their places.
    funStats.setSize(CharacterFunStatCount);
    funStats.set(CharacterFunStatStrongestMonsterDefeated, -1);
    funStats.set(CharacterFunStatStrongestMonsterKilledBy, -1);
    funStats.set(CharacterFunStatWeakestMonsterKilledBy, -1);
    // The player owns these ten objects, one per slot whether or not the slot holds a quest; the
    // destructor deletes them.
    for (Quest*& quest : quests) {
        quest = new Quest;
        quest->playerCopy = true;
    }
    for (Timer& timer : itemTimers)
        timers.add(&timer);
    // This list works by section while knownGates works by level, which is why a restart has to
    // keep the two separately.
    carriedGates.sectionMode = true;
    if (gFactionSystem)
        factionIndex = gFactionSystem->playerFaction;
    timers.add(&staminaTimer);
    collisionMask = CollisionMaskPlayer;
    petStance = 1;
    equipCompareFlag = false;
    friendlyPlanetEffectActive = false;
    reset();
}

Player::~Player()
{
    // The quest copies are cleared here while they still exist. reset leaves questSlots alone, so
    // the loop below can still tell the game which quests are given up.
    reset();
    // The covenant keeps no list of its players until the covenants issue.
    covenant = nullptr;
    // The gate entities belong to the world; removing them comes with the
    // player's gates issue.
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        if (questSlots[slot] != -1)
            declineQuest(slot);
        delete quests[slot];
        quests[slot] = nullptr;
    }
}

// Leaves the journal's slot indexes, the flag bits and the covenant as they are. It runs at the
// end of construction, on a restart and at the start of destruction.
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
        if (quest) {
            quest->clear();
            // The mark is set again after clear, so it holds whatever clear does to the quest's
            // fields.
            quest->playerCopy = true;
        }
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
    // updateTradeOffer counts tradeCount upward from 0, so -1 equals none of the counts reached
    // there.
    finalTradeCount = -1;
    boundGate = -1;
    velocity = 0.0f;
}

// Carries the known gates over a restart. reset empties both gate lists, so their marks are first
// merged and saved in local lists, then copied back once the lists are rebuilt.
void Player::rejoinAfterRestart()
{
    carriedGates.copyKnownFrom(knownGates);
    GateInfoList keptSections;
    // The mode is set before copying so that the list matches carriedGates, its source.
    keptSections.sectionMode = true;
    keptSections.copyKnownFrom(carriedGates);
    GateInfoList keptLevels;
    keptLevels.copyKnownFrom(knownGates);
    reset();
    visitedLevels.assign(gWorld ? gWorld->getNumLevels() : 0, false);
    // Starting the new world (startNewWorld) comes with the death and
    // resurrection issue.
    setStateFlag(PlayerFlagTeleportStone, true);
    // Building comes before copying, so the saved marks land in the rebuilt list. knownGates takes
    // them from both saved lists, carriedGates only from the sections.
    knownGates.build();
    knownGates.copyKnownFrom(keptLevels);
    knownGates.copyKnownFrom(keptSections);
    carriedGates.build();
    carriedGates.copyKnownFrom(keptSections);
    if (gGame)
        warp(gGame->getStartPosition(), true);
}

// ---- Quest journal ----

Quest* Player::getQuestCopy(int slot) const
{
    // An empty slot has a copy object too, so a non-null result does not mean that the slot holds
    // a quest; questSlots tells that.
    return slot >= 0 && slot < PlayerQuestSlots ? quests[slot] : nullptr;
}

// The lowest free slot is taken: with slots 4, -1, 7 quest 9 gives 4, 9, 7. Neither the index nor
// a duplicate is checked here; acceptQuest does both before it calls.
bool Player::addQuest(int questIndex)
{
    for (int& slot : questSlots) {
        if (slot == -1) {
            slot = questIndex;
            return true;
        }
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
    // Empty slots hold -1, so without this test asking for -1 would report a quest as held
    // whenever a slot is free.
    if (questIndex < 0)
        return false;
    for (int slot : questSlots)
        if (slot == questIndex)
            return true;
    return false;
}

void Player::refreshQuestCopy(int questIndex)
{
    if (holdsQuest(questIndex))
        ++questCopyRefreshes[questIndex];
}

void Player::updateQuestCopy(int questIndex)
{
    if (holdsQuest(questIndex))
        ++questCopyUpdates[questIndex];
}

// Frees the slot without telling the game, unlike declineQuest. The sign test keeps -1 from
// matching an empty slot.
bool Player::clearQuestCopy(int questIndex)
{
    for (int& slot : questSlots) {
        if (questIndex >= 0 && slot == questIndex) {
            slot = -1;
            return true;
        }
    }
    return false;
}

// The quest keeps its slot; completion is only noted in the list that isQuestCompleteInJournal
// searches.
void Player::completeQuest(int questIndex, int)
{
    if (holdsQuest(questIndex))
        completedQuests.push_back(questIndex);
}

void Player::failQuestCopy(int questIndex, int, int)
{
    if (holdsQuest(questIndex))
        failedQuests.push_back(questIndex);
}

// ---- Gates ----

void Player::activateGate(int gateLevel, bool)
{
    // Known marks belong to one difficulty: a gate marked at the world's present difficulty is
    // looked up under that same one in isGateKnown.
    if (gateLevel >= 0)
        knownGates.setKnownByLevel(gateLevel, worldDifficulty(), true, true);
}

bool Player::isGateKnown(int gateLevel) const
{
    const GateInfo* record = knownGates.findByLevel(gateLevel, worldDifficulty());
    // A record can exist for a gate not yet discovered, so finding one is not enough.
    return record && record->known;
}

bool Player::receiveItemInSlots(DatabaseEntry* entry, int, int numSlots)
{
    // Room is judged by the number of key items alone: with numSlots 3 a third entry is accepted
    // and a fourth refused. The first slot plays no part.
    if (!entry || static_cast<int>(keyItems.size()) >= numSlots)
        return false;
    keyItems.push_back(entry);
    return true;
}

Player::GivenItem Player::giveItemByName(const String& name)
{
    // The empty name is tested first, so it goes nowhere even when the inventory is full. An item
    // answered as on the ground is not recorded anywhere.
    if (name.empty())
        return GivenNowhere;
    if (inventoryFull)
        return GivenToGround;
    carriedItems.push_back(name);
    return GivenToInventory;
}

// ---- What the client commands ask of the player ----

namespace {

String positionText(const Position& position)
{
    // %g drops trailing zeros: level 3 at 12.5, 40 becomes "3 12.5 40".
    return formatString("%d %g %g", position.level, position.x, position.y);
}

int entityNumberOf(const Entity* entity)
{
    // A null target is written as -1, so a request keeps the same number of fields with or without
    // one.
    return entity ? entity->getEntityNumber() : -1;
}

void tellPlayer(Player* player, const char* text)
{
    if (gGame)
        gGame->sendMessageToPlayer(player, text, Game::MessageRefused, true, 0, -1, -1);
}

} // namespace

void Player::resurrectOrEscape() { requests.push_back("resurrectOrEscape"); }
void Player::useTeleportStone() { requests.push_back("useTeleportStone"); }
void Player::confirmWarp(const Position& position) { requests.push_back("confirmWarp " + positionText(position)); }
void Player::finishTutorial(bool skipped) { requests.push_back(formatString("finishTutorial %d", skipped ? 1 : 0)); }
void Player::restartTutorial() { requests.push_back("restartTutorial"); }
void Player::switchItemSet() { requests.push_back("switchItemSet"); }
void Player::shiftPowerups(bool up) { requests.push_back(formatString("shiftPowerups %d", up ? 1 : 0)); }
void Player::moveItem(int oldGroup, int oldSlot, int newGroup, int newSlot)
{
    requests.push_back(formatString("moveItem %d %d %d %d", oldGroup, oldSlot, newGroup, newSlot));
}
void Player::useItem(int group, int slot, Entity* target, const Position& mouse)
{
    // With group 0, slot 5, no target and the mouse on level 2 at 10, 4.5 this notes "useItem 0 5
    // -1 2 10 4.5". The temporary string behind c_str lives until the whole statement ends.
    requests.push_back(formatString("useItem %d %d %d %s", group, slot, entityNumberOf(target),
                                    positionText(mouse).c_str()));
}
void Player::dropItem(int group, int slot, Entity* target)
{
    requests.push_back(formatString("dropItem %d %d %d", group, slot, entityNumberOf(target)));
}
void Player::orderNewCrew() { requests.push_back("orderNewCrew"); }
void Player::throwItem(int group, int slot, const Position& target)
{
    requests.push_back(formatString("throwItem %d %d %s", group, slot, positionText(target).c_str()));
}
void Player::fillItem(int group, int slot, Entity* target)
{
    requests.push_back(formatString("fillItem %d %d %d", group, slot, entityNumberOf(target)));
}
void Player::craft() { requests.push_back("craft"); }
void Player::pickUpGroundEntity(int entityNumber)
{
    requests.push_back(formatString("pickUpGroundEntity %d", entityNumber));
}
void Player::forceUse(Entity* target, int group, int slot)
{
    // The target comes first here, whereas useItem, dropItem and fillItem write it after group and
    // slot.
    requests.push_back(formatString("forceUse %d %d %d", entityNumberOf(target), group, slot));
}
void Player::forceUseBest(Entity* target, const String& entryName)
{
    requests.push_back(formatString("forceUseBest %d %s", entityNumberOf(target), entryName.c_str()));
}
void Player::recruit(Actor* actor, bool joinParty)
{
    requests.push_back(formatString("recruit %d %d", entityNumberOf(actor), joinParty ? 1 : 0));
}
void Player::rescue(Actor* actor) { requests.push_back(formatString("rescue %d", entityNumberOf(actor))); }
void Player::escort(Actor* actor) { requests.push_back(formatString("escort %d", entityNumberOf(actor))); }
void Player::npcDonation(Actor* actor) { requests.push_back(formatString("npcDonation %d", entityNumberOf(actor))); }
void Player::npcFight(Actor* actor) { requests.push_back(formatString("npcFight %d", entityNumberOf(actor))); }
void Player::hireSpy(int kind, int targetCovenant)
{
    requests.push_back(formatString("hireSpy %d %d", kind, targetCovenant));
}
void Player::hireSpyRumor(int covenant, int aboutCovenant, bool positive)
{
    requests.push_back(formatString("hireSpyRumor %d %d %d", covenant, aboutCovenant, positive ? 1 : 0));
}
void Player::orderBomb(int targetCovenant) { requests.push_back(formatString("orderBomb %d", targetCovenant)); }
void Player::useGate(int gateNumber) { requests.push_back(formatString("useGate %d", gateNumber)); }
void Player::gateToCovenant(int covenantIndex)
{
    requests.push_back(formatString("gateToCovenant %d", covenantIndex));
}
void Player::gateToTown(int townGateIndex) { requests.push_back(formatString("gateToTown %d", townGateIndex)); }
void Player::bindToJumpGate() { requests.push_back("bindToJumpGate"); }
void Player::solveQuest(int questIndex) { requests.push_back(formatString("solveQuest %d", questIndex)); }
void Player::cancelTimedActions() { requests.push_back("cancelTimedActions"); }
void Player::requestTrade() { requests.push_back("requestTrade"); }
void Player::cancelTradeRequest() { requests.push_back("cancelTradeRequest"); }
void Player::rejectTrade() { requests.push_back("rejectTrade"); }
void Player::startTrade() { requests.push_back("startTrade"); }
void Player::cancelTrade(bool withPartner)
{
    requests.push_back(formatString("cancelTrade %d", withPartner ? 1 : 0));
}
void Player::finalizeTrade(int count) { requests.push_back(formatString("finalizeTrade %d", count)); }

bool Player::acceptQuest(int questIndex)
{
    // An unknown quest and one already held are refused silently; only a full journal sends the
    // player a message.
    if (!gGame || !gGame->getQuest(questIndex) || holdsQuest(questIndex))
        return false;
    if (!addQuest(questIndex)) {
        tellPlayer(this, "$$FullQuestSlots$$");
        return false;
    }
    return true;
}

void Player::declineQuest(int slot)
{
    if (slot < 0 || slot >= PlayerQuestSlots || questSlots[slot] == -1)
        return;
    // The index is saved and the slot emptied before the game is told, so the quest is no longer
    // held if that call looks at the journal. The parameter is a slot, not a quest index.
    const int questIndex = questSlots[slot];
    questSlots[slot] = -1;
    if (gGame)
        gGame->declineQuest(questIndex);
}

void Player::skipQuest(int questIndex)
{
    // The result is not checked: the game hears of the skip even when the journal held no such
    // quest.
    clearQuestCopy(questIndex);
    if (gGame)
        gGame->skipQuest(questIndex, this);
}

void Player::setNpcIntroduced(Entity* npc, bool on)
{
    size_t at = 0;
    while (at < introducedNpcs.size() && introducedNpcs[at].get() != npc)
        ++at;
    // An entry whose pointer is empty would match a null npc in the search above, so null is ruled
    // out separately.
    const bool known = npc && at < introducedNpcs.size();
    if (on) {
        if (npc && !known)
            introducedNpcs.push_back(SafePtr<Entity>(npc));
        return;
    }
    if (known)
        introducedNpcs.erase(introducedNpcs.begin() + static_cast<long>(at));
    // The text goes even when the NPC was not in the list.
    npcChatText.clear();
}

void Player::invite(int recruitPlace, int maxGroupSize)
{
    Covenant* covenant = getCovenant();
    Entity* recruit = covenant ? covenant->getRecruit(recruitPlace) : nullptr;
    if (!recruit || recruit == this)
        return;
    Array<Entity*> group;
    getFollowers(group);
    // Tested before the size, so inviting someone who already follows stays silent even when the
    // group is full.
    if (group.find(recruit) != -1)
        return;
    // The size is taken before the recruit joins: with a maximum of 3, two followers leave room
    // for one more and three do not.
    if (static_cast<int>(group.size()) >= maxGroupSize) {
        tellPlayer(this, "$$AlreadyHaveMaxPartySize$$");
        return;
    }
    addFollower(recruit, -1);
}

void Player::removeNpc(Actor* actor)
{
    removeFollower(actor);
}

void Player::kickOut(int recruitPlace)
{
    if (Covenant* covenant = getCovenant())
        covenant->dismissRecruit(recruitPlace, this);
}

void Player::startRaid(const Array<int>& arguments)
{
    Covenant* covenant = getCovenant();
    if (!covenant || arguments.empty())
        return;
    Array<int> places;
    // Starts at 1 because entry 0 is the target covenant. Arguments 3, 120, 121, 120 with 120 at
    // place 0 and 121 no recruit give the single place 0. The raid call below is made even if no
    // place is left.
    for (size_t i = 1; i < arguments.size(); ++i) {
        Entity* crew = gGame ? gGame->getEntity(arguments[i]) : nullptr;
        const int place = covenant->findRecruitPlace(crew);
        if (place != -1)
            places.push_backUnique(place);
    }
    covenant->startPlayerRaid(arguments[0], places, this);
}

void Player::stopRaid()
{
    if (Covenant* covenant = getCovenant())
        covenant->endPlayerRaid(this);
}

void Player::updateTradeOffer(const TradeOffer& offer, int side)
{
    // Removing first makes this a replacement and not an addition; the other side's items stay.
    tradeOffer.removeItemsOfSide(side);
    tradeOffer.copyItemsOfSide(offer, side);
    if (side == 1) {
        String line = "updateTrade";
        // Each item adds its kind and value: items 2/150 and 5/1 give "updateTrade 2 150 5 1". A
        // side without items sends the bare word.
        for (const TradeItem& item : tradeOffer.items)
            if (item.side == 1)
                line += formatString(" %d %d", item.kind, item.value);
        if (gGame)
            gGame->sendToPlayer(this, line);
    }
    // Counts changes to either side, including one that leaves the list as it was.
    ++tradeCount;
}

bool Player::hasEnemyNear(float radius)
{
    // Only what hunts the player's group counts; a creature merely passing by
    // does not make a ceasefire unsafe.
    return hasAttacker(false, true, false, radius, false);
}
