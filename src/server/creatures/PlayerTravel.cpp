// How the player moves between levels and what it keeps of its travels:
// the gate commands, its own and raid gate pairs, the gates and levels it
// has found, the jump-gate binding, the teleport stone, the warp handshake,
// the way home and the escape pod. The personal stashes that follow the
// binding are PlayerStashes.cpp's.
#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Gate.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Rings searched for the two ends of a player gate.
const int gateSpotRings = 8;
// A covenant's gate stands this far along x from its home.
const float covenantGateOffset = 200.0f;
// What the client may be off the spot it was warped to and still be there.
const float warpConfirmHalfSize = 0.5f;
const float teleportSoundRange = 300.0f;
const float teleportEffectSeconds = 2.0f;
const float escapePodSoundRange = 100.0f;
const float discoverySoundRange = 100.0f;
// The experience kind of finding a level.
const int levelDiscoveryExperienceKind = 3;
// An escape pod may sit in any of the equipment's first 35 slots.
const int escapePodSlots = 35;

const char* const teleportEffectModel = "Models/Effects/teleport.mdl";
// Besides being set on launch, this name is compared with the player's current model on launching
// and on leaving, to tell whether the pod is what is shown.
const char* const escapePodModel = "Models/escapePod.mdl";

// Selects the slot in which the gate lists are read and written, so gates found at one difficulty
// are looked up apart from those of another. Without a world it is 0.
int worldDifficulty()
{
    return gWorld ? gWorld->getDifficulty() : 0;
}

void refuse(Player* player, const String& text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

void announce(const String& text)
{
    if (gEntityWorld)
        gEntityWorld->broadcastMessage(text, NewsMessageTypes::MessageForeignNews, true, 0, -1, -1);
}

String displayNameOf(const Player* player)
{
    return gEntityWorld ? gEntityWorld->getEntityDisplayName(player) : String();
}

// Launching and leaving both look the event up here by name, so the rescue that is scheduled is
// the one that gets cancelled.
Event* escapePodRescueEvent()
{
    return gEventSystem ? gEventSystem->findEvent("EscapePodRescue") : nullptr;
}

// The gate in the table still (a pointer kept across frames may be stale
// only when the world dropped it, which the safe pointer notices).
void removeGate(SafePtr<Entity>& gate)
{
    if (Entity* entity = gate.get())
        if (gEntityWorld && !entity->isBeingRemoved())
            gEntityWorld->removeEntity(entity, false);
    // Cleared even when the entity was already gone or on its way out, so a second call finds
    // nothing to remove.
    gate = nullptr;
}

} // namespace

// ---- Gate commands ----

bool Player::isUsingGateInReach() const
{
    // The guard shared by the three gate commands: the player must be in jump gate interaction,
    // and the current target must be a gate within reach.
    if (interactionMode != InteractionJumpGate)
        return false;
    const auto* gate = dynamic_cast<const Gate*>(currentTarget.get());
    if (!gate || !isTargetInReach(gate))
        return false;
    // A jump gate serves anyone, other gates only members of the same covenant. The test for a
    // negative index keeps a player without a covenant from matching a gate that carries the same
    // negative number.
    const int own = getCovenantIndex();
    return gate->getGateType() == GateTypeJumpGate || (own >= 0 && gate->getCovenantIndex() == own);
}

// Falls back step by step: the main gate of the listed level, then the covenant home, then the
// world's start. A level of -1 means there is no position.
Position Player::getGatePosition(int knownGateIndex) const
{
    if (!gEntityWorld)
        return Position();
    const GateInfo* record = knownGates.getRecord(knownGateIndex);
    if (Entity* gate = record ? gEntityWorld->findMainGate(record->levelIndex) : nullptr)
        return gate->getPosition();
    if (getCovenant()) {
        const Position home = gEntityWorld->getPlayerHomePosition(this);
        if (home.level != -1)
            return home;
    }
    return gEntityWorld->getStartPosition();
}

// The command may name any entry of the list; as written it travelled to
// gates never found whenever the world's central gate was the one passed.
void Player::useGate(int knownGateIndex)
{
    if (!gEntityWorld || !isUsingGateInReach()) {
        logDeveloper(formatString("gate %d refused: no gate in use within reach\n", knownGateIndex));
        return;
    }
    // This comes before the checks on the record, so naming a gate that is not yet known still
    // ends the running timed actions.
    cancelTimedActions();
    // Only a record marked as not known stops the travel. Where the list has no record at all,
    // getGatePosition answers with the home or the start position.
    const GateInfo* record = knownGates.getRecord(knownGateIndex);
    if (record && !record->known)
        return;
    const Position destination = getGatePosition(knownGateIndex);
    if (destination.level == -1)
        return;
    // The world's main gate does the teleporting if there is one that is not being removed;
    // otherwise the gate standing on the destination level is used.
    Gate* gate = gEntityWorld->getMainGate();
    if (!gate || gate->isBeingRemoved())
        gate = dynamic_cast<Gate*>(gEntityWorld->findMainGate(destination.level));
    // With no gate object to carry the player, the warp is direct and the permission and fee
    // checks below are not reached.
    if (!gate) {
        warp(destination, false);
        return;
    }
    // The order matters: the fee is asked for only after canUseGate has agreed, so a refused
    // player pays nothing. Gates of other types skip both checks.
    if (gate->getGateType() == GateTypeJumpGate &&
        (!gEntityWorld->canUseGate(this, destination.level) || !gEntityWorld->payGateFee(this, destination.level)))
        return;
    gate->teleport(this, destination);
}

void Player::gateToCovenant(int covenantIndex)
{
    if (!gEntityWorld || !isUsingGateInReach()) {
        logDeveloper(formatString("gateToCovenant %d refused: no gate in use within reach\n", covenantIndex));
        return;
    }
    // The index comes from the command, so its range is checked before the covenant is fetched,
    // and anything outside it ends as a null target.
    Covenant* target =
        covenantIndex >= 0 && covenantIndex < gEntityWorld->getNumCovenants() ? gEntityWorld->getCovenant(covenantIndex) : nullptr;
    if (!target)
        return;
    cancelTimedActions();
    // A covenant without a home object has no gate to arrive at.
    if (Entity* home = covenantView(target)->getHomePlanet())
        warp(home->getPosition() + Vector2(covenantGateOffset, 0.0f), false);
}

void Player::gateToTown(int townGateIndex)
{
    if (!gEntityWorld || !gWorld || !isUsingGateInReach()) {
        logDeveloper(formatString("gateTown %d refused: no gate in use within reach\n", townGateIndex));
        return;
    }
    // Checked before the timed actions are cancelled, so an index outside the town gates changes
    // nothing.
    if (townGateIndex < 0 || townGateIndex >= gWorld->getNumTownGates())
        return;
    cancelTimedActions();
    warp(gWorld->getTownGatePosition(townGateIndex), false);
}

// Charges the player for making the jump gate on the current level the place of return. All
// refusals come before the money is touched; respawnAtHome later reads the level stored here.
void Player::bindToJumpGate()
{
    if (!gEntityWorld || !gGameRules || isDead())
        return;
    const int level = getPosition().level;
    // Binding where no jump gate stands would charge for nothing.
    if (gEntityWorld->getMainGatePosition(level).level == -1) {
        refuse(this, LocalizationSystem::makeKey("NoJumpGateToBind"));
        return;
    }
    const float price = static_cast<float>(gEntityWorld->getJumpGatePriceFor(this, level)) * gGameRules->jumpGateBindPriceMult;
    // Rounded up, so a fraction is charged as a whole coin: a gate price of 25 with a multiplier
    // of 0.5 gives 12.5 and costs 13. The balance is compared with this rounded sum.
    const int charge = static_cast<int>(std::ceil(price));
    if (getStat(StatMoney) < charge) {
        refuse(this, LocalizationSystem::makeKey("CantAffordGateBind"));
        return;
    }
    setStat(StatMoney, getStat(StatMoney) - charge);
    // The owners receive the charge only under this rule. Otherwise the player still pays, but
    // nobody is credited here.
    if (gGameRules->vendorsUseRealMoney)
        gEntityWorld->payJumpGateOwners(charge, level);
    // Must be set before placeStashes runs, since the stashes follow the binding.
    boundGateLevel = level;
    gEntityWorld->bindToJumpGate(this, level);
    placeStashes();
}

// ---- The own gate pair ----

bool Player::createGate(const Position& position, bool raid, bool fallBack)
{
    if (!gEntityWorld || !gDatabase)
        return false;
    // Raid gates skip the level's own rule on gate creation; the covenant and home checks below
    // hold for both kinds.
    if (!raid) {
        const Level* level = gWorld ? gWorld->getLevel(position.level) : nullptr;
        if (!level || !level->playerCanCreateGate()) {
            refuse(this, LocalizationSystem::makeKey("CantCreateGateHere"));
            return false;
        }
    }
    // Only a member of a player controlled covenant can open a pair, because the second end stands
    // at the covenant's home.
    CovenantView* own = covenantView(getCovenant());
    if (!own || !own->playerControlled)
        return false;
    const char* entryName = raid ? "ObjectRaidGate" : "ObjectPlayerGate";
    DatabaseEntry* entry = gDatabase->findEntry(entryName);
    if (!entry) {
        logWarning(formatString("No gate entry %s\n", entryName));
        return false;
    }
    const Position home = gEntityWorld->getPlayerHomePosition(this);
    if (home.level == -1)
        return false;

    // The pointers own the gates until the world has accepted them, so each early return below
    // frees whatever was not handed over.
    std::unique_ptr<Gate> first(new Gate);
    std::unique_ptr<Gate> second(new Gate);
    first->setDatabaseEntry(entry);
    second->setDatabaseEntry(entry);
    Position firstSpot;
    Position secondSpot;
    // Both spots are found before the old pair is removed. If either search fails, the player
    // keeps the gates already standing.
    if (!gEntityWorld->findOpenPosition(position, gateSpotRings, firstSpot, first.get(), fallBack, CollisionMaskTeleport) ||
        !gEntityWorld->findOpenPosition(home, gateSpotRings, secondSpot, second.get(), fallBack, CollisionMaskTeleport))
        return false;

    // From here on the old pair of this kind is gone, even if adding the new gates fails. The pair
    // of the other kind is left alone.
    removePlayerGates(raid, true, true);
    Gate* ends[2] = {first.get(), second.get()};
    const Position spots[2] = {firstSpot, secondSpot};
    for (int i = 0; i < 2; ++i) {
        ends[i]->setPosition(spots[i]);
        ends[i]->setPreviousPosition(spots[i]);
        ends[i]->setGateType(GateTypePlayer);
        ends[i]->setCovenantIndex(own->covenantIndex);
    }
    // A result of -1 means the world did not take the gate, so ownership is released only after
    // this check.
    if (gEntityWorld->addEntity(first.get()) == -1)
        return false;
    Gate* placed = first.release();
    // A single end would lead nowhere, so the first gate is taken out of the world again when the
    // second cannot be added.
    if (gEntityWorld->addEntity(second.get()) == -1) {
        gEntityWorld->removeEntity(placed, true);
        return false;
    }
    Gate* other = second.release();
    // Each end targets the other, which makes the pair work in both directions.
    placed->setTarget(other);
    other->setTarget(placed);
    SafePtr<Entity>* pair = raid ? raidGateEntities : playerGateEntities;
    // Index 0 is the end at the requested position and index 1 the end at home; removePlayerGates
    // relies on this order.
    pair[0] = placed;
    pair[1] = other;
    (raid ? raidGatePosition : playerGatePosition) = placed->getPosition();
    return true;
}

void Player::createGateHere()
{
    createGate(getPosition(), false, false);
}

void Player::onCreateGateEvent(Event*)
{
    createGateHere();
}

// The flags pick which ends go, so one end can be removed while the other stays. Raid and ordinary
// pairs are kept in separate tables.
void Player::removePlayerGates(bool raid, bool first, bool second)
{
    SafePtr<Entity>* pair = raid ? raidGateEntities : playerGateEntities;
    if (first)
        removeGate(pair[0]);
    if (second)
        removeGate(pair[1]);
}

// ---- Gates and levels found ----

void Player::gateDiscovered(int gateLevel, bool silent)
{
    if (gateLevel < 0 || !gWorld || gateLevel >= gWorld->getNumLevels())
        return;
    const int slot = worldDifficulty();
    bool changed = false;
    // The known list remembers any gate of the world the player finds; the
    // carried list only the ones it was built with.
    GateInfo* known = knownGates.findByLevel(gateLevel, slot);
    // A missing record and one marked as not known are treated alike: both count as a new
    // discovery.
    if (!known || !known->known) {
        knownGates.setKnownByLevel(gateLevel, slot, true, true);
        changed = true;
    }
    if (GateInfo* carried = carriedGates.findByLevel(gateLevel, slot); carried && !carried->known) {
        carried->known = true;
        changed = true;
    }
    // A silent discovery is recorded all the same. Finding that gate again later therefore brings
    // no message, sound or legend points, because nothing changes any more.
    if (!changed || silent || !gEntityWorld)
        return;
    gEntityWorld->sendMessageToPlayer(this, gWorld->getLevelName(gateLevel) + " " + LocalizationSystem::makeKey("GateActivated"),
                               NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
    playSound("Sounds/Player/discoveredGate.snd", discoverySoundRange, 0);
    if (gGameRules)
        gEntityWorld->addLegendPoints(gGameRules->legendChangeGateDiscovered);
    gEntityWorld->onGateActivated(gEntityWorld->findMainGate(gateLevel), this);
}

bool Player::isGateKnown(int gateLevel) const
{
    // Reads the known list, not the carried one, and only for the current difficulty.
    const GateInfo* record = knownGates.findByLevel(gateLevel, worldDifficulty());
    return record && record->known;
}

// Levels without a jump gate are passed over, so a world that has none counts as fully known.
// Without a world the answer is no.
bool Player::allGatesKnown() const
{
    if (!gWorld)
        return false;
    for (int level = 0; level < gWorld->getNumLevels(); ++level)
        if (gWorld->hasJumpGate(level) && !isGateKnown(level))
            return false;
    return true;
}

void Player::discoverLevel(int level)
{
    // Levels outside the list and those already visited are ignored, so the reward is given once
    // per level.
    if (level < 0 || level >= static_cast<int>(visitedLevels.size()) || visitedLevels[level])
        return;
    visitedLevels[level] = true;
    // Level 0 is marked as visited but earns no experience or legend points.
    if (level == 0)
        return;
    // Experience follows the level's monster level, or 1 if there is no world to ask.
    awardKillExperience(gWorld ? gWorld->getLevelMonsterLevel(level) : 1, levelDiscoveryExperienceKind, 1.0f);
    if (gEntityWorld && gGameRules)
        gEntityWorld->addLegendPoints(gGameRules->legendChangeLevelDiscovered);
}

bool Player::isLevelVisited(int level) const
{
    return level >= 0 && level < static_cast<int>(visitedLevels.size()) && visitedLevels[level];
}

// ---- Teleport stone and warps ----

void Player::useTeleportStone()
{
    if (!hasStateFlag(PlayerFlagTeleportStone) || !isAlive() || !gEntityWorld)
        return;
    warp(gEntityWorld->getStartPosition(), false);
    playSound("Sounds/Objects/teleport.wav", teleportSoundRange, 0);
    addTemporaryAttachment(teleportEffectModel, "origin", teleportEffectSeconds);
    // Using the stone spends the flag, so another call stops at the first check until the flag is
    // set again.
    setStateFlag(PlayerFlagTeleportStone, false);
    gEntityWorld->onTeleportStoneUsed(this);
}

void Player::confirmWarp(const Position& position)
{
    // The pending state ends only when the reported position lies close to the spot of the warp.
    // With a half size of 0.5 and a target x of 100, 100.4 confirms and 100.6 leaves the warp
    // pending.
    if (warpPending && pendingWarpPosition.isWithinSquare(position, warpConfirmHalfSize))
        warpPending = false;
}

// ---- Home and a new world ----

void Player::respawnAtHome(bool move)
{
    // Without the move the player recovers on the spot; the stats, animation and death state below
    // are restored either way.
    if (move && gEntityWorld) {
        // The bound jump gate, else the covenant's home, else the town.
        Position home = gEntityWorld->getMainGatePosition(boundGateLevel);
        Covenant* own = getCovenant();
        const bool covenantHome = own && covenantView(own)->playerControlled;
        if (home.level == -1 && covenantHome)
            home = gEntityWorld->getPlayerHomePosition(this);
        // A member of a player controlled covenant whose home has no position still gets the town,
        // even when the rule for resurrecting in town is off.
        const bool toTown = covenantHome || (gGameRules && gGameRules->resurrectBackInTown);
        if (home.level == -1 && toTown && gWorld && gWorld->getNumLevels() > 0)
            home = Position(0, gWorld->getLevelStartPosition(0, String()));
        // If no step gave a place, the player stays put and is restored there.
        if (home.level != -1)
            warp(home, false);
    }
    const float healthPercent = gGameRules ? gGameRules->resurrectHealthPercent : 1.0f;
    const float powerPercent = gGameRules ? gGameRules->resurrectPowerPercent : 1.0f;
    // The fraction is cut off: a maximum of 250 at 0.25 gives 62.5 and sets health to 62.
    setHealth(static_cast<int>(static_cast<float>(getMaxHealth()) * healthPercent));
    if (characterClass && characterClass->canRegenPower) {
        const int power = static_cast<int>(static_cast<float>(getStat(StatMaxPower)) * powerPercent);
        // Power is only ever raised to the share, so a player who has more than that keeps it.
        if (getStat(StatPower) < power)
            setStat(StatPower, power);
    }
    setStat(StatStamina, getStat(StatMaxStamina));
    setStat(StatShields, getStat(StatMaxShields));
    setStat(StatHunger, 0);
    playAnimation("idle", 2, AnimationEndLoop, true, false);
    setDeathState(CorpseAlive);
    setSolid(true);
    applyEquipmentEffects();
}

void Player::restoreWorldEffects()
{
    // Clears everything first, so the basic regeneration and the world's modifiers must be added
    // again afterwards. Adding them before this call would lose them.
    removeAllStatusEffects();
    playAnimation("idle", 2, AnimationEndLoop, true, false);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, false);
    if (!gWorld)
        return;
    Array<String> modifiers;
    gWorld->getModifiers(modifiers);
    for (const String& name : modifiers)
        addStatusEffectByName(name, this, 1, false);
}

// Empties the bags of items that have a source archetype. Only groups Bag1 to Bag4 are walked, so
// worn equipment is kept.
void Player::removeWorldItems()
{
    for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group) {
        const int size = inventory->getInventorySize(group);
        for (int slot = 0; slot < size; ++slot) {
            const ItemBase* item = inventory->getItem(group, slot);
            if (item && item->hasSourceArchetype())
                inventory->deleteItem(group, slot);
        }
    }
}

// ---- Escape pod ----

ItemBase* Player::findEquippedEscapePod() const
{
    // The smaller of the two limits applies: an equipment group of 20 slots is searched to 20, one
    // of 60 only to 35.
    const int slots = std::min(escapePodSlots, inventory->getInventorySize(InventoryGroupIndexEquipment));
    for (int slot = 0; slot < slots; ++slot) {
        ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        // A pod that is broken or whose timer is still running does not count, and the search goes
        // on to the next slot.
        if (item && item->escapePod && !item->isBroken() && !item->isTimerActive())
            return item;
    }
    return nullptr;
}

bool Player::launchEscapePod(bool forced)
{
    if (!gGameRules || !gGameRules->useEscapePods)
        return false;
    // A forced launch skips both tests, so it works without a pod and also for a player who is
    // already in one.
    if (!forced && (inEscapePod() || !findEquippedEscapePod()))
        return false;
    // The model is remembered only if it is not the pod already. A forced launch from inside a pod
    // would otherwise store the pod as the model to return to.
    if (getModelName() != escapePodModel)
        modelBeforeEscapePod = getModelName();
    setStateFlag(PlayerFlagInEscapePod, true);
    setModel(escapePodModel);
    playSound("Sounds/Ship/escapePodLaunched.snd", escapePodSoundRange, 0);
    const float rescueSeconds = gGameRules->escapePodRescueTime;
    announce(LocalizationSystem::makeKey("EscapePodLaunched", "%s %.0f", displayNameOf(this).c_str(),
                                         static_cast<double>(rescueSeconds)));
    startTimedAction(TimedActionEscapePodRescue, rescueSeconds, escapePodRescueEvent());
    updateStatusEffects(0.0f);
    recalculateStats(false);
    // A forced launch ends here: health and attackers stay as they are and no death is counted.
    if (forced)
        return true;
    setHealth(getMaxHealth());
    clearAttackers();
    // An unforced launch counts as a death in the statistics, although the player comes out of it
    // with full health.
    addGameStat(CharacterFunStatDeaths, 1);
    return true;
}

void Player::escapePodRescued()
{
    // A rescue that arrives after the player has left the pod or died does nothing.
    if (!inEscapePod() || !isAlive())
        return;
    announce(LocalizationSystem::makeKey("EscapePodSaved", "%s", displayNameOf(this).c_str()));
    // Leaving comes before the respawn because it recalculates the stats, and respawnAtHome takes
    // its health and other maximums from them.
    leaveEscapePod();
    respawnAtHome(true);
    playSound("Sounds/Ship/escapePodRescued.snd", escapePodSoundRange, 0);
    addGameStat(CharacterFunStatEscapePodSuccess, 1);
}

void Player::onEscapePodRescueEvent(Event*)
{
    escapePodRescued();
}

void Player::leaveEscapePod()
{
    if (!gGameRules || !gGameRules->useEscapePods)
        return;
    setStateFlag(PlayerFlagInEscapePod, false);
    // The rescue still waiting is cancelled, so it cannot go off during a later stay in a pod.
    if (Event* rescue = escapePodRescueEvent(); rescue && gEntityWorld)
        gEntityWorld->cancelMatchingEvents(this, rescue);
    resetModel();
    // If the reset still yields the pod, the model remembered at launch is put back.
    if (getModelName() == escapePodModel)
        setModel(modelBeforeEscapePod);
    recalculateStats(false);
}

void Player::escapePodStolen(ItemBase* crew)
{
    // Only hardcore and semi-hardcore characters can lose a pod this way.
    if (!isHardcore() && !isSemiHardcore())
        return;
    // Runs from the last bag down to the equipment, so a spare pod in a bag is taken before the
    // one being worn.
    for (int group = InventoryGroupIndexBag4; group >= InventoryGroupIndexEquipment; --group) {
        const int size = inventory->getInventorySize(group);
        for (int slot = 0; slot < size; ++slot) {
            const ItemBase* item = inventory->getItem(group, slot);
            // Broken pods are passed over, but unlike in findEquippedEscapePod a running timer
            // does not spare a pod.
            if (!item || !item->escapePod || item->isBroken())
                continue;
            if (gEntityWorld) {
                const String crewName = crew ? crew->getDisplayName() : String();
                gEntityWorld->sendMessageToPlayer(
                    this, LocalizationSystem::makeKey("CrewLeftStoleEscapePod", "%s", crewName.c_str()),
                    NewsMessageTypes::MessageForeignNews, true, 0, -1, -1);
            }
            inventory->deleteItem(group, slot);
            // One pod is taken per call; any others stay.
            return;
        }
    }
}
