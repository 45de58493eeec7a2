// The server item's set-up, skills, aging, install, use and identify.
#include "server/items/Item.h"

#include <climits>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/ItemSkills.h"

// Gives an item its skills, ages it as time passes and carries out a use. validate builds the
// skills through one global provider; calls into a skill test both the skill and the provider, so
// an item lacking either still works. use runs its refusal checks first, then restore, then
// useGenerally, and its result tells the caller whether the item must leave its slot. think and
// updatePeriodic feed the same agingTimer, which paces self-repair and the loss of crew morale.
ItemSkillProvider* gItemSkillProvider = nullptr;

// The pointer is kept but not deleted here, so the provider must outlive the items that call it.
void setItemSkillProvider(ItemSkillProvider* provider)
{
    gItemSkillProvider = provider;
}

namespace {

// Chances draw from the shared play stream.
const int PlayStream = 0;

// A chance of zero or less fails before the draw and takes no number from the stream. The
// comparison is strict: with 0.25, a draw of 0.2 succeeds and a draw of 0.25 fails.
bool chanceSucceeds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, PlayStream);
}

} // namespace

Item::Item()
{
    Item::clear();
}

Item::~Item()
{
    deleteSkills();
    groundItem = nullptr;
}

void Item::clear()
{
    ItemBase::clear();
    groundItem = nullptr;
}

void Item::deleteSkills()
{
    // Looping over the addresses of the members lets each pointer be nulled as well as deleted.
    // The nulls matter because rebuildSkills may create nothing afterwards, and the other methods
    // read null as having no skill.
    for (Skill** skill : {&onUseSkill, &passiveSkill, &onHitSkill, &whenHitSkill}) {
        delete *skill;
        *skill = nullptr;
    }
}

void Item::rebuildSkills()
{
    // The old skills go before the provider test, so without a provider the item ends up with none
    // instead of keeping stale ones.
    deleteSkills();
    if (!gItemSkillProvider)
        return;
    // The use and passive skills take the item's effective level, while the two hit skills have
    // levels of their own.
    const int ownLevel = getEffectiveLevel();
    if (!onUseSkillName.empty())
        onUseSkill = gItemSkillProvider->createSkill(onUseSkillName, ownLevel, this);
    if (!passiveSkillName.empty())
        passiveSkill = gItemSkillProvider->createSkill(passiveSkillName, ownLevel, nullptr);
    if (!onHitSkillName.empty())
        onHitSkill = gItemSkillProvider->createSkill(onHitSkillName, onHitLevel, nullptr);
    if (!whenHitSkillName.empty())
        whenHitSkill = gItemSkillProvider->createSkill(whenHitSkillName, whenHitLevel, nullptr);
}

bool Item::validate()
{
    if (!ItemBase::validate())
        return false;
    rebuildSkills();
    return true;
}

float Item::getPriceMult() const
{
    if (!gGame)
        return 1.0f;
    if (itemType == ItemTypeFood)
        return gGame->getPriceFactors().food;
    if (itemType == ItemTypeDrink)
        return gGame->getPriceFactors().drink;
    return gGame->getPriceFactors().item;
}

GameBase* Item::getGame() const
{
    return gGame;
}

float Item::getSkillDamagePerSecond() const
{
    return onUseSkill && gItemSkillProvider ? gItemSkillProvider->getDamagePerSecond(onUseSkill) : 0.0f;
}

bool Item::canBoard() const
{
    return onUseSkill && gItemSkillProvider && gItemSkillProvider->canBoard(onUseSkill);
}

bool Item::isBoarding() const
{
    return onUseSkill && gItemSkillProvider && gItemSkillProvider->isBoarding(onUseSkill);
}

bool Item::isInactive() const
{
    // One of the three is enough. Contribution methods ask this before adding anything, so a
    // change in any of them calls for recalculating the holder's statistics.
    return isBroken() || isCrewUnhappy() || isTimerActive();
}

// ---- Aging ----

void Item::think(float seconds, EntityBase* holderBase)
{
    ItemBase::think(seconds, holderBase);
    agingTimer.update(seconds);
    if (gItemSkillProvider) {
        if (onUseSkill)
            gItemSkillProvider->think(onUseSkill, seconds, this);
        if (passiveSkill)
            gItemSkillProvider->think(passiveSkill, seconds, this);
    }
    // A holder that is not a Sentient becomes null here. Durability still recovers, but no
    // statistics are recalculated and changeCrewHappiness leaves morale alone.
    auto* holder = dynamic_cast<Sentient*>(holderBase);
    if (itemTimerClock.isDone()) {
        // Installation finished: the item counts again.
        resetItemTimer();
        // The recalculation must follow the reset, because addStatContribution skips an item whose
        // install timer is active.
        if (holder)
            holder->recalculateStats(false);
    }
    age(gGameRules ? gGameRules->crewHappinessDropChance : 0.0f, holder);
}

// Advances aging with its own morale chance, but runs neither the skills nor the end of an
// installation as think does.
void Item::updatePeriodic(float seconds, EntityBase* holderBase)
{
    agingTimer.update(seconds);
    age(gGameRules ? gGameRules->crewHappinessDropChanceNonActive : 0.0f,
        dynamic_cast<Sentient*>(holderBase));
}

void Item::age(float chanceOfMoraleDrop, Sentient* holder)
{
    // An idle timer passes this test, so the first call ages the item at once and starts the
    // rhythm.
    if (agingTimer.isActive() && !agingTimer.isDone())
        return;
    // The varying length, 9.5 to 10.5 seconds, keeps items that began together from aging in step.
    agingTimer.start(randomRange(9.5f, 10.5f, PlayStream));
    if (!isBroken() && durability < getMaxDurability() && chanceSucceeds(healChance))
        ++durability;
    // The draw comes last, so an item without crew takes no random number for morale.
    if (crew && !isCrewLeaving() && gGameRules && chanceSucceeds(chanceOfMoraleDrop)) {
        // Crew of the holder's own race lose morale at half the pace.
        float drop = gGameRules->crewHappinessChangeNormalDrop;
        // changeCrewHappiness applies its own same-race factor too, so both scale this amount.
        if (isSameRaceCrew(holder))
            drop *= 0.5f;
        changeCrewHappiness(drop, holder);
    }
}

// ---- Install and identify ----

void Item::startInstall(EntityBase* entity)
{
    startInstall(entity, inventoryGroup, inventorySlot, true);
}

void Item::startInstall(EntityBase* entity, int group, int slot, bool announce)
{
    auto* holder = dynamic_cast<Sentient*>(entity);
    if (!holder || !announce)
        return;
    // The qualified name is needed: a plain startInstall(entity) would dispatch to the override
    // above, which calls this method again without end.
    ItemBase::startInstall(entity);
    holder->sendTextToPlayer(formatString("installItem %d %d", group, slot));
}

void Item::startIdentify(Sentient* holder)
{
    const WorldRules* rules = worldRules();
    if (!holder || !rules)
        return;
    // The duration comes from the holder's level and the item's level requirement. The item is not
    // marked as identified here; identify does that.
    holder->startIdentifyItem(this, rules->getIdentifyTime(holder->getStat(StatLevel), levelRequirement));
}

void Item::endBoarding(Entity* target, int tag)
{
    if (onUseSkill && gItemSkillProvider)
        gItemSkillProvider->endBoarding(onUseSkill, target, tag);
}

// ---- Messages ----

void Item::sendToHolder(Sentient* holder, const String& text, int type) const
{
    // The cast gives null for a null holder as well as for one that is not a player, so callers
    // need not test first.
    if (auto* player = dynamic_cast<Player*>(holder))
        if (gGame)
            gGame->getNews().sendMessageToPlayer(player, text, type, true, 0, -1, -1);
}

String Item::localizedWithName(const char* key) const
{
    return LocalizationSystem::makeKey(key, "%s", getDisplayName(true, true).c_str());
}

void Item::showPickupText(Sentient* holder)
{
    if (holder && !pickupText.empty())
        sendToHolder(holder,
                     LocalizationSystem::makeKey(pickupText, "%s", getDisplayName(false, true).c_str()), 2);
}

// ---- Bags ----

void Item::moveToBags(Sentient* holder)
{
    Inventory* inventory = holder ? holder->getInventory() : nullptr;
    if (!inventory)
        return;
    if (!inventory->moveItemToInventory(this, InventoryGroupIndexBag1, true))
        sendToHolder(holder, "$$NoRoomInInventory$$", 4);
}

bool Item::equipFromBag(Sentient* holder, bool announce)
{
    Inventory* inventory = holder ? holder->getInventory() : nullptr;
    if (!inventory)
        return false;
    const int group = isBag() ? InventoryGroupIndexMain : InventoryGroupIndexEquipment;
    if (inventory->moveItemToInventory(this, group, announce))
        return true;
    // The conflict is looked up after the move has failed, just to pick the more exact message.
    if (announce)
        sendToHolder(holder,
                     conflictsWithExclusiveGroup(InventoryGroupIndexEquipment, holder)
                         ? "$$AlreadyUsingExclusiveItemGroup$$"
                         : "$$CantMoveItemHere$$",
                     4);
    return false;
}

void Item::summonGuard(Sentient* holder)
{
    if (holder && sourceEntry)
        SpawnSystem::summonGuard(this, holder);
}

// ---- Use ----

namespace {

bool inBagGroup(int group)
{
    return (group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4) ||
           (group >= InventoryGroupIndexStashBag1 && group <= InventoryGroupIndexStashBag8) ||
           (group >= 29 && group <= 36);
}

int roundHalfUp(double value)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value + 0.5));
}

// One restoration: done, already full, or not asked for.
enum Restoration { NotAsked, AlreadyFull, Done };

} // namespace

// The checks go from the item's own state, through where it lies, to who may use it, and the first
// that fails ends the use. False also covers successful uses that leave the item in its slot, so
// callers can't take it for failure.
bool Item::use(Sentient* holder, Sentient* target, Entity* source)
{
    if (isBroken()) {
        sendToHolder(holder, crew ? "$$CrewDeadWarning$$" : "$$ItemBroken$$", 4);
        return false;
    }
    if (isCrewUnhappy()) {
        sendToHolder(holder, "$$CrewUnhappyShort$$", 4);
        return false;
    }
    if (isTimerActive()) {
        sendToHolder(holder, "$$InstallingItemShort$$", 4);
        return false;
    }
    if (isInLootStashOrCrafting()) {
        moveToBags(holder);
        return false;
    }
    if (itemType == ItemTypeTechnology)
        return gGame && holder && gGame->getNews().onTechnologyDiscovered(holder, this);
    if (needsIdentification()) {
        startIdentify(holder);
        return false;
    }
    if (holder && holder->inEscapePod() != escapePod && holder->inEscapePod() && !canUseInEscapePod)
        return false;
    // Using an equippable item in a bag moves it to its place and stops there, whether or not the
    // move works. Identification comes earlier, so an unidentified item does not get this far.
    if (inBagGroup(inventoryGroup) && isEquippable()) {
        equipFromBag(holder, true);
        return false;
    }
    if (!(isUsable() || usedAutomatically) || !holder)
        return false;
    if (mustBeEquippedToUse && inventoryGroup != InventoryGroupIndexEquipment)
        return false;
    if (!target)
        target = holder;
    if (!meetsRequirements(target, false)) {
        sendToHolder(target, target == holder ? "$$DontMeetRequirements$$" : "$$DoesntMeetRequirements$$", 4);
        return false;
    }
    // The holder keeps the cooldown under itemTimer, so items with the same value there wait for
    // one another.
    if (!holder->isItemCooldownReady(itemTimer))
        return false;
    bool stop = false;
    const bool restored = restore(holder, stop);
    // A use refused (nothing to restore) leaves the timer idle.
    if (restored)
        holder->startItemCooldown(itemTimer, itemTimerTime);
    if (!restored || stop)
        return false;
    if (!statusEffectName.empty())
        holder->addStatusEffectByName(statusEffectName, holder, statusEffectUseLevel ? level : 1, false);

    if (teleportHome) {
        auto* player = dynamic_cast<Player*>(holder);
        if (player && player->getCovenant())
            player->startTimedAction(TimedActionCreatingGate, gGameRules ? gGameRules->createGateTime : 0.0f,
                                     Sentient::eventType("CreateGate"));
        // Leaving here skips useGenerally, so the item is neither worn nor consumed by this use.
        return false;
    }
    if (beacon) {
        if (auto* player = dynamic_cast<Player*>(holder))
            if (gGame)
                gGame->getTown().placeBeacon(player, covenant, holder->getPosition());
        return false;
    }
    // The quest start's own answer becomes the result and so decides whether the item leaves its
    // slot.
    if (itemType == ItemTypeQuestStart)
        return gGame && gGame->startItemQuest(holder, this);
    bool usedUp = false;
    bool refused = false;
    useGenerally(holder, target, source, usedUp, refused);
    return !refused && usedUp;
}

// False when a restoration was asked for and none could be done; stop when
// the power percent found power full and nothing was done before.
bool Item::restore(Sentient* holder, bool& stop)
{
    bool anyDone = false;
    bool anyFull = false;
    // Two flags gather the results of all restorations, because one that worked must outweigh
    // others that found nothing to fill.
    auto note = [&](Restoration result) {
        anyDone |= result == Done;
        anyFull |= result == AlreadyFull;
    };
    const float healMult = holder->getDynamicStat(DynamicCharacterStatItemHealMult);
    const float powerMult = holder->getDynamicStat(DynamicCharacterStatItemPowerGainMult);
    const int maxHealth = holder->getMaxHealth();
    if (healthGainMax > 0) {
        if (holder->getHealth() < maxHealth) {
            holder->heal(roundHalfUp(randomIntRange(healthGainMin, healthGainMax, PlayStream) * healMult),
                         holder, true);
            note(Done);
        } else {
            note(AlreadyFull);
        }
    }
    if (healthGainPercent > 0.0f) {
        if (holder->getHealth() < maxHealth) {
            // With 250 maximum health, a gain of 0.25 and a multiplier of 1.5, 62.5 goes up to 63,
            // and 63 times 1.5 is 94.5, which rounds to 95.
            holder->heal(roundHalfUp(std::ceil(maxHealth * healthGainPercent) * healMult), holder, true);
            note(Done);
        } else {
            note(AlreadyFull);
        }
    }
    if (armorPlatingGainPercent > 0.0f) {
        const int most = holder->getStat(StatMaxArmorPlating);
        if (holder->getStat(StatArmorPlating) < most) {
            holder->repairArmorPlating(static_cast<int>(std::ceil(most * armorPlatingGainPercent)));
            note(Done);
        } else {
            note(AlreadyFull);
        }
    }
    if (shieldsGainPercent > 0.0f) {
        const int most = holder->getStat(StatMaxShields);
        const int now = holder->getStat(StatShields);
        if (now < most) {
            // The 64-bit sum keeps a large gain from overflowing before the cap. At 90 of 100
            // shields, a gain of 0.25 makes 115, which is stored as 100.
            const long long raised = now + static_cast<long long>(std::ceil(most * shieldsGainPercent));
            holder->setStat(StatShields, raised < most ? static_cast<int>(raised) : most);
            note(Done);
        } else {
            note(AlreadyFull);
        }
    }
    auto addPower = [&](double gain) {
        const int most = holder->getStat(StatMaxPower);
        const long long raised = holder->getStat(StatPower) + static_cast<long long>(roundHalfUp(gain));
        holder->setStat(StatPower, raised < most ? static_cast<int>(raised) : most);
    };
    if (powerGainMax > 0) {
        if (holder->getStat(StatPower) < holder->getStat(StatMaxPower)) {
            addPower(randomIntRange(powerGainMin, powerGainMax, PlayStream) * powerMult);
            note(Done);
        } else {
            note(AlreadyFull);
        }
    }
    if (powerGainPercent > 0.0f) {
        // Power is read again after the flat gain. If that gain filled it, anyDone is already set
        // and full power is passed over instead of refusing the use.
        if (holder->getStat(StatPower) < holder->getStat(StatMaxPower)) {
            addPower(std::ceil(holder->getStat(StatMaxPower) * powerGainPercent) * powerMult);
            note(Done);
        } else if (!anyDone) {
            stop = true;
            return false;
        }
    }
    // Also true when nothing was asked for, so items without restorations get through. A pure
    // health item at full health has anyFull set and anyDone not, which gives false, and use then
    // starts no cooldown.
    return anyDone || !anyFull;
}

void Item::useGenerally(Sentient* holder, Sentient* target, Entity* source, bool& usedUp, bool& refused)
{
    if (!useEffectName.empty())
        holder->addTemporaryAttachment(useEffectName, "origin", getUseEffectTime());
    if (useStatChanges) {
        for (int stat = 0; stat < StatNum; ++stat) {
            int change = statChanges.get(stat);
            if (change == 0)
                continue;
            if (stat == StatScore) {
                // The scaled score is what gets shared, announced and added to the holder below:
                // 10 with a multiplier of 1.25 is 12.5 and becomes 13.
                change = roundHalfUp(change * holder->getDynamicStat(DynamicCharacterStatScoreItemMult));
                if (gGame)
                    gGame->getPlayerRoster().shareScore(holder, change);
                holder->sendTextToPlayer(formatString("dmg %d %s+%d$$ScorePrint$$", holder->getEntityNumber(),
                                                      getColorCode(102).c_str(), change));
            }
            // Adding in 64 bits lets the clamp below see an overflow: INT_MAX plus 5 is stored as
            // INT_MAX instead of wrapping.
            const long long raised =
                holder->getStat(static_cast<CharacterStat>(stat)) + static_cast<long long>(change);
            holder->setStat(static_cast<CharacterStat>(stat),
                            raised > INT_MAX ? INT_MAX
                                             : (raised < INT_MIN ? INT_MIN : static_cast<int>(raised)));
        }
    }
    if (disappear)
        holder->clearAttackers();
    // A skill that refuses ends the use before the guard, the messages, the wear and the
    // consumption.
    if (onUseSkill && gItemSkillProvider && !gItemSkillProvider->tryToUse(onUseSkill, holder, source, this)) {
        refused = true;
        return;
    }
    if (itemType == ItemTypeGuard)
        summonGuard(holder);
    if (target != holder && gGame)
        gGame->getQuestBoard().onItemInstalled(this, holder, target);
    if (!useText.empty() && gGame)
        gGame->getNews().broadcastMessage(
            LocalizationSystem::makeKey(useText, "%s %s", getDisplayName(false, true).c_str(),
                                        worldNews()->getEntityDisplayName(holder, true).c_str()),
            3, true, 0, -1, -1);
    if (chanceSucceeds(damageChances[ItemDamageChanceOnUse]))
        damageDurability(1, holder, true);
    holder->itemConsumed(this);
    // A stack of 3 becomes 2 and usedUp stays false, so the item keeps its slot. A single item
    // sets usedUp unless it has infiniteUses.
    if (stackCount > 1) {
        setStackCount(stackCount - 1);
        return;
    }
    usedUp = !infiniteUses;
}
