// The player's numbers: attributes and the bonus skills they unlock, the
// experience factors of the game modes, stamina, hunger, the item timers,
// the inventory notices, the record statistics and the status effects of
// equipped items.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/items/Item.h"

namespace {

// The game's sprint only costs stamina near an attacker this close.
const float sprintCombatRange = 300.0f;
// The stash all characters of a user share.
const int sharedStashGroup = 28;

// Case does not matter, and an empty name equals nothing, not even another empty one, so a
// definition without a StatReq cannot match a statistic by accident.
bool sameName(const String& a, const String& b)
{
    return !a.empty() && a.compareNoCase(b) == 0;
}

// The statistic a definition names; StatNone, without an error line, for a
// name that is none.
int statNamed(const String& name)
{
    for (int stat = 0; stat < StatNum; ++stat)
        if (sameName(name, characterStatNumToName(stat, false)))
            return stat;
    return StatNone;
}

// The ItemLevel of the modifier when the item carries it; -1 otherwise.
int carriedModifierLevel(const ItemBase& item, const DatabaseEntry* modifier)
{
    // Entries are compared by pointer, so only the very same database entry counts. A carried
    // modifier without an ItemLevel also gives -1 and is then treated by applyEquipmentEffects as
    // if it were not there.
    for (int i = 0; i < item.getNumModifiers(); ++i)
        if (item.getModifier(i).entry == modifier)
            return modifier->getInt("ItemLevel", -1);
    return -1;
}

// The points a skill's StatReq asks for at its next level: its PointsReq,
// plus, per level held, the PointsReq of the skill named by PerLevel.
int requiredPoints(const DatabaseEntry& definition, int level)
{
    int points = definition.getInt("PointsReq", 0);
    const String perLevel = definition.getString("PerLevel");
    // At level 0 the linked skill adds nothing and is not even looked up. With a PointsReq of 10,
    // a linked PointsReq of 5 and level 2 held, the result is 10 + 2 * 5 = 20.
    if (!perLevel.empty() && level > 0 && gDatabase)
        if (DatabaseEntry* linked = gDatabase->findEntry(perLevel))
            points += level * linked->getInt("PointsReq", 0);
    return points;
}

} // namespace

// ---- Creation ----

void Player::setBaseAttributesFromClass()
{
    if (!characterClass)
        return;
    // This relies on the base statistics following StatBaseStrength in the same order as the
    // class's own attribute indices.
    for (int i = 0; i < CharacterClass::attributeCount; ++i)
        stats.set(StatBaseStrength + i, characterClass->getBaseStat(i));
}

void Player::setInventorySizes()
{
    inventory->setInventorySize(InventoryGroupIndexMain, gGameRules ? gGameRules->inventorySize : 0);
    inventory->setInventorySize(InventoryGroupIndexStash, 8);
    inventory->setInventorySize(sharedStashGroup, 8);
    // The power-up slots 30 to 33 that equipStartingItems fills must stay inside this size.
    inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    inventory->setInventorySize(InventoryGroupIndexHouse, 8);
    inventory->setInventorySize(InventoryGroupIndexBookshelf, gGameRules ? gGameRules->bookshelfSize : 0);
    inventory->setInventorySize(InventoryGroupIndexBackup, 2);
    inventory->setInventorySize(InventoryGroupIndexCrafting, 9);
}

// Goes through the four bags and offers each item to the first free power-up slot. An item that
// does not end up there is equipped through its own equipFromBag instead.
void Player::equipStartingItems()
{
    const int powerupSlots[] = {30, 31, 32, 33};
    for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group) {
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
            auto* item = dynamic_cast<Item*>(inventory->getItem(group, slot));
            if (!item)
                continue;
            bool placed = false;
            for (int target : powerupSlots) {
                if (inventory->getItem(InventoryGroupIndexEquipment, target))
                    continue;
                placed = inventory->moveItem(group, slot, InventoryGroupIndexEquipment, target);
                // Only the first free slot is tried. If the inventory refuses the item there, the
                // other power-up slots would not be asked.
                break;
            }
            // Also reached when all four power-up slots are taken, because placed then keeps its
            // initial false.
            if (!placed)
                item->equipFromBag(this, false);
        }
    }
}

// ---- Attributes ----

void Player::increaseAttribute(const String& name)
{
    if (getStat(StatAttributePointsLeft) <= 0 || !gGameRules)
        return;
    // Only the six attributes a player raises; the name comes from the
    // client, so anything else is dropped without a word.
    int attribute = -1;
    // The index found here is an offset shared by StatStrength, StatBaseStrength and
    // maxBaseAttribute, so all three must keep the same order of attributes.
    for (int i = 0; i < CharacterClass::attributeCount; ++i)
        if (sameName(name, characterStatNumToName(StatStrength + i, false)))
            attribute = i;
    if (attribute < 0)
        return;
    const int maximum = gGameRules->maxBaseAttribute[attribute];
    const int base = getStat(static_cast<CharacterStat>(StatBaseStrength + attribute));
    // Leaving here at the maximum keeps the attribute point unspent.
    if (base >= maximum)
        return;
    // Remembered before anything changes, so that the gain in maximum health can be measured at
    // the end.
    const int maxHealth = getMaxHealth();
    // Has to run before the base value is raised: it looks for a skill that lacks exactly one
    // point, which is the point about to be added. After the raise that skill would count as met
    // and no message would appear.
    grantAttributeBonusSkill(attribute);
    stats.set(StatBaseStrength + attribute, std::min(base + 1, maximum));
    stats.subtract(StatAttributePointsLeft, 1, 0);
    recalculateStats(false);
    // The hull follows the effective captain value, not the base value, so it is upgraded only
    // after the recalculation.
    if (attribute == StatCaptain - StatStrength)
        upgradeHull(getStat(StatCaptain));
    // The player also receives the health that the maximum gained: if it went from 100 to 110, 10
    // health is added, whatever the current health was.
    if (getMaxHealth() > maxHealth)
        addHealth(getMaxHealth() - maxHealth);
}

// Returns how many points would still be missing after the next raise, or 0 when that raise
// reaches a skill's requirement or no skill is waiting. An index outside the attributes also gives
// 0.
int Player::grantAttributeBonusSkill(int attribute)
{
    if (attribute < 0 || attribute >= CharacterClass::attributeCount)
        return 0;
    return grantBonusSkillFor(static_cast<CharacterStat>(StatBaseStrength + attribute),
                              static_cast<CharacterStat>(StatStrength + attribute),
                              getStat(static_cast<CharacterStat>(StatBaseStrength + attribute)));
}

// The first skill in list order that asks for this statistic and is not yet satisfied decides the
// result; later ones are not examined. It changes no skill itself and only announces the one about
// to be reached. With 12 points required, a value of 11 shows the message and returns 0, while a
// value of 9 returns 2.
int Player::grantBonusSkillFor(CharacterStat stat, CharacterStat alias, int value)
{
    for (int i = 0; i < getSkillCount(); ++i) {
        Skill* skill = getSkill(i);
        SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
        DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
        if (!entry)
            continue;
        const int required = statNamed(entry->getString("StatReq"));
        // A definition may name either the base statistic or the effective one; both are measured
        // against the same value.
        if (required != stat && required != alias)
            continue;
        const int level = skill->getSkillLevel();
        const int missing = requiredPoints(*entry, level) - value;
        // The requirement for the next level is already met, so the search goes on to another
        // skill.
        if (missing <= 0)
            continue;
        if (missing == 1) {
            String skillName = entry->getString("Name");
            if (skillName.empty())
                skillName = skill->getName();
            // A skill with a single level is announced by name alone. Others show the level about
            // to be reached, so a skill held at level 2 is announced as level 3.
            if (skill->getMaxLevel() == 1)
                showMessage(LocalizationSystem::makeKey("HaveReceivedBonusSkillX", "%s", skillName.c_str()), 2);
            else
                showMessage(LocalizationSystem::makeKey("HaveReceivedBonusSkillXLevelY", "%s %d", skillName.c_str(),
                                                        level + 1),
                            2);
            return 0;
        }
        return missing - 1;
    }
    return 0;
}

// ---- Experience factors ----

int Player::awardKillExperience(int level, int kind, float amount)
{
    // A source below the player's own level counts half here, one of equal level counts in full.
    // The cut is made before the base class sees the amount, and it also covers the traps reported
    // by onTrapDisarmed.
    if (isEgo() && level < getStat(StatLevel))
        amount *= 0.5f;
    return Sentient::awardKillExperience(level, kind, amount);
}

float Player::getLevelXpMult() const
{
    // The two bonuses are added, not multiplied: both modes together give 1.10, either one alone
    // 1.05.
    float mult = isUnluckyMode() ? 1.05f : 1.0f;
    if (isPovertyMode())
        mult += 0.05f;
    return mult;
}

float Player::getMultiplayerXpSplit() const
{
    const int players = gEntityWorld ? gEntityWorld->getNumPlayers() : 1;
    // Splitting starts at two players, which also keeps the divisor above zero. Four players get a
    // factor of 0.25 each.
    if (gGameRules && gGameRules->shouldSplitXP && players > 1)
        return 1.0f / static_cast<float>(players);
    return 1.0f;
}

float Player::getKillUpgradeChance() const
{
    return gGameRules ? gGameRules->monsterKillPlayerUpgradeChance : 0.0f;
}

// ---- Monster records ----

int Player::getMonsterStrength(const Entity* entity, bool relative) const
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    // A null entity ends here too, since the cast of a null pointer yields null.
    if (!actor || !gGameRules)
        return 0;
    // Without relative, the player is taken as level 1, so the strengths of two monsters can be
    // compared even if the player gained levels in between. handleDeath depends on this for its
    // records.
    const int playerLevel = relative ? getStat(StatLevel) : 1;
    return gGameRules->getMonsterXp(playerLevel, actor->getStat(StatLevel), actor->rarity, actor->getMonsterType(),
                                    relative);
}

void Player::recordMonsterStat(const Entity* entity, int stat)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    // The index after stat must exist as well, so the last one is refused: with 40 entries, 38
    // passes and 39 does not.
    if (!actor || !gGameRules || stat < 0 || stat + 1 >= funStats.getSize())
        return;
    // Only the low 24 bits of the rarity go into the record.
    gGameRules->storeMonsterReference(actor->getMonsterType(), actor->getStat(StatLevel), actor->rarity & 0xffffff,
                                      getStat(StatLevel), funStats, stat);
}

// ---- Stamina and hunger ----

void Player::updateStamina(float seconds)
{
    if (!gGameRules || !gGameRules->useStamina || !characterClass)
        return;
    if (sprinting && hasAttacker(false, false, false, sprintCombatRange, false)) {
        stats.subtract(StatStamina, randomRound(seconds * characterClass->staminaDrain), 0);
        // Started again on every draining update, so the pause is counted from the last moment of
        // costly sprinting.
        staminaTimer.start(characterClass->staminaPauseTime);
    }
    // Tested before the pause check below, so an exhausted player gets the effect during the pause
    // too, and again on each update that finds the stamina at 0.
    if (getStat(StatStamina) == 0)
        addStatusEffectByName("StatusEffectNoStamina", this, 1, false);
    // Only a running pause holds back regeneration. A timer that was never started does not.
    if (staminaTimer.isActive() && !staminaTimer.isDone())
        return;
    stats.add(StatStamina, randomRound(seconds * characterClass->staminaRegen), getStat(StatMaxStamina));
}

void Player::changeStamina(float delta)
{
    Sentient::changeStamina(delta);
    // Stamina lost outside updateStamina delays regeneration in the same way; a gain leaves the
    // timer alone.
    if (delta < 0.0f && characterClass)
        staminaTimer.start(characterClass->staminaPauseTime);
}

void Player::updateHunger(float seconds)
{
    if (!hasHunger() || !gGameRules)
        return;
    // Kept so that the message appears only when the limit is crossed. With a limit of 100, going
    // from 99 to 100 shows it, while going from 100 to 101 only applies the effect again.
    const int before = getStat(StatHunger);
    stats.add(StatHunger, randomRound(seconds * gGameRules->hungerPerSecond));
    if (getStat(StatHunger) < gGameRules->maxHunger)
        return;
    addStatusEffectByName("StatusEffectStarving", this, 1, false);
    if (before < gGameRules->maxHunger)
        showMessage("$$PlayerStarving$$", 2);
}

// ---- Item timers ----

bool Player::isItemCooldownReady(int timer) const
{
    // An index outside the table means no shared timer, so such an item is never held back by this
    // check.
    if (timer <= ItemTimerNone || timer >= PlayerItemTimerCount)
        return true;
    const Timer& clock = itemTimers[timer];
    return !clock.isActive() || clock.isDone();
}

void Player::startItemCooldown(int timer, float seconds)
{
    if (timer <= ItemTimerNone || timer >= PlayerItemTimerCount)
        return;
    itemTimers[timer].start(seconds);
    // The client gets the timer index and the duration with one decimal, for example "itemTimer 3
    // 2.5".
    sendTextToPlayer(formatString("itemTimer %d %.1f", timer, seconds));
}

// ---- Inventory notices ----

void Player::onItemPlaced(int group, int slot, ItemBase* item, bool install)
{
    if (!item)
        return;
    CovenantView* own = covenantView(getCovenant());
    // For the house, the crew statistics are not touched yet; the flag makes inventoryChanged do
    // that later. A broken guard is not spawned, while a relic is placed in any condition.
    if (group == InventoryGroupIndexHouse && own) {
        houseChanged = true;
        if (item->itemType == ItemTypeGuard && !item->isBroken())
            own->spawnGuard(item, slot);
        else if (item->itemType == ItemTypeRelic)
            own->placeRelic(item, slot);
    }
    if (group == InventoryGroupIndexEquipment) {
        // The inventory tells before it moves the item: its group is still
        // the one it left, so a move inside the equipment installs nothing.
        const bool stayed = item->getOwner() == this && item->inventoryGroup == InventoryGroupIndexEquipment &&
                            !item->itemTimerClock.isActive();
        // A move within the equipment still starts an installation if the item's own timer is
        // active, because stayed is then false.
        if (!stayed)
            if (auto* serverItem = dynamic_cast<Item*>(item))
                serverItem->startInstall(this, group, slot, install);
    }
    const float reuse = item->getOnUseSkillTimeLeft();
    // Sent for every group, so the remaining reuse time is known under the item's new slot.
    if (reuse != 0.0f)
        sendTextToPlayer(formatString("itemReuseTime %d %d %.1f", group, slot, reuse));
}

void Player::onItemRemoved(int group, int slot, ItemBase* item)
{
    CovenantView* own = covenantView(getCovenant());
    // Only items leaving the house have a counterpart in the covenant to take down.
    if (!item || group != InventoryGroupIndexHouse || !own)
        return;
    // Quest items the player loses are the quests issue's business.
    houseChanged = true;
    if (item->itemType == ItemTypeGuard && !item->isBroken())
        own->removeGuard(slot);
    else if (item->itemType == ItemTypeRelic)
        own->removeRelicDisplay(slot);
}

// ---- Records ----

void Player::addDamageDealt(int amount)
{
    // While the huge damage flag is set, hits do not count for the record.
    if (!isFlagSet(EntityFlagBitHugeDamage) && amount > funStats.get(CharacterFunStatMaxDamageDealtAtOnce))
        funStats.set(CharacterFunStatMaxDamageDealtAtOnce, amount);
}

void Player::noteHealing(int amount)
{
    if (amount > funStats.get(CharacterFunStatMaxHealthHealed))
        funStats.set(CharacterFunStatMaxHealthHealed, amount);
}

void Player::onTrapDisarmed(Entity* trap)
{
    if (!trap)
        return;
    const int trapLevel = trap->getLevel();
    if (trapLevel > funStats.get(CharacterFunStatBestTrapDisarmed))
        funStats.set(CharacterFunStatBestTrapDisarmed, trapLevel);
    // Called on the player's own override, so the trap's level is subject to the same halving as a
    // kill.
    awardKillExperience(trapLevel, 6, 1.0f);
}

void Player::itemConsumed(ItemBase* item)
{
    if (!item || !item->isConsumableWeapon())
        return;
    funStats.add(CharacterFunStatDoomsdayWeaponsUsed, 1);
    if (gEntityWorld && gGameRules) {
        gEntityWorld->addFearPoints(gGameRules->fearChangeDoomsdayWeaponUsed);
        gEntityWorld->addLegendPoints(gGameRules->legendChangeDoomsdayWeaponUsed);
    }
}

void Player::gameLost()
{
    // Counted before the checks, so the loss is recorded even if the player stays alive or is
    // already dead.
    funStats.add(CharacterFunStatGamesLost, 1);
    if (!isHonorableDeath() || !isAlive())
        return;
    clearHealth();
    if (gCombatSystem)
        gCombatSystem->killEntity(this, this, true, nullptr);
}

void Player::commitedSuicide()
{
    // The damage is the sum of all three layers: 80 health, 20 shields and 10 armor plating make
    // 110.
    if (gCombatSystem)
        gCombatSystem->dealDirectDamage(this, getHealth() + getStat(StatShields) + getStat(StatArmorPlating), this,
                                        4);
}

// ---- Equipment effects ----

void Player::applyEquipmentEffects()
{
    if (!gEntityWorld)
        return;
    int best = -1;
    int previousBatch = 0;
    for (int i = 0; i < gEntityWorld->getNumItemEffects(); ++i) {
        int slot = 0;
        int batch = 0;
        DatabaseEntry* modifier = nullptr;
        DatabaseEntry* effect = nullptr;
        if (!gEntityWorld->getItemEffect(i, slot, modifier, effect, batch))
            continue;
        // The best level holds within one batch only, so entries of the same batch must follow
        // each other in the world's list.
        if (i == 0 || batch != previousBatch)
            best = -1;
        previousBatch = batch;
        const ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        // An empty slot or a missing modifier gives -1, which leads to the removal below. That is
        // how an effect disappears once its item is taken off.
        const int level = item && modifier ? carriedModifierLevel(*item, modifier) : -1;
        // Equal levels are both applied. In a batch with levels 5, 5 and 3, the two fives are
        // added and the three is removed.
        if (level >= 0 && level >= best) {
            addStatusEffect(effect, this, 1, 0);
            best = level;
        } else if (effect) {
            removeStatusEffect(effect, false);
        }
    }
}

// The effects of sets and single items are settled first, so that the recalculation works with the
// current ones.
void Player::inventoryChanged()
{
    updateItemSetEffects();
    applyEquipmentEffects();
    recalculateStats(false);
    // The relics count for the crew once the move is complete.
    Covenant* own = getCovenant();
    if (houseChanged && own)
        covenantView(own)->recalculateCrewStats(nullptr);
    // Cleared even without a covenant, so an old change does not trigger a recalculation for one
    // joined later.
    houseChanged = false;
}

// ---- Skills ----

void Player::useSkill(int tree, int index, const Position& mouse, Entity* target)
{
    // Stored before the skill is used, so the aimed position is already in place when it runs.
    skillTargetPosition = mouse;
    // A skill ends a held interaction first; other interaction modes are left as they are.
    if ((interactionMode == InteractionUsingHeld || interactionMode == InteractionUsingHeld2) && currentTarget)
        currentTarget->stopUsing(this);
    useSkillInTree(tree, index, target);
}
