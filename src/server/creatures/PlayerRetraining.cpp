// The player spends money and points on the character itself: taking back
// attribute points at a trainer, raising and lowering skills, and repairs at
// a vendor (also free, for other callers).
#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "rules/SkillDefinition.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/Vendor.h"
#include "server/items/Item.h"
#include "server/entities/EntityWorld.h"

namespace {

const char* const RepairSound = "Sounds/Items/itemRepair.ogg";
const float UnsafeDistance = 250.0f;

// Callers return straight after a refusal, before they have changed a statistic or an item.
// Without a world no message goes out, yet the action is still refused.
void refuse(Player* player, const String& key)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, key, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

// The callers compare the balance with the price first; the clamp at zero is a backstop that keeps
// the purse from going negative.
void charge(Player* player, int amount)
{
    player->setStat(StatMoney, std::max(0, player->getStat(StatMoney) - amount));
}

// Without rules, or for an index outside the table, a point costs nothing, so the action goes
// ahead free instead of failing.
float pointPrice(int itemStat)
{
    return gGameRules && itemStat >= 0 && itemStat < ItemStatCount ? gGameRules->valueEachPoint[itemStat]
                                                                   : 0.0f;
}

DatabaseEntry* entryOf(const Skill* skill)
{
    return skill && skill->getDefinition() ? skill->getDefinition()->getDatabaseEntry() : nullptr;
}

// The floor under decreaseSkill: levels a skill starts with cannot be sold back. A skill without
// an entry starts at 0.
int startingLevel(const Skill* skill)
{
    DatabaseEntry* entry = entryOf(skill);
    return entry ? entry->getInt("StartingSkillLevel", 0) : 0;
}

// The character level a skill level needs.
int neededCharacterLevel(const Skill* skill, int level)
{
    DatabaseEntry* entry = entryOf(skill);
    if (!entry)
        return 0;
    const int minimum = entry->getInt("MinCharLevel", 0);
    DatabaseEntry* perLevel =
        gDatabase && entry->hasKey("PerLevel") ? gDatabase->findEntry(entry->getString("PerLevel")) : nullptr;
    // Level 0 has to stop here, since the formula below would take one step off the minimum. With
    // MinCharLevel 5 and a per-level value of 2, skill level 1 needs character level 5 and skill
    // level 4 needs 5 + 2 * 3 = 11.
    if (!perLevel || level == 0)
        return minimum;
    return minimum + perLevel->getInt("MinCharLevel", 0) * (level - 1);
}

// The skill whose entry names this one among the skills it enhances; such a
// skill reads its level through the base's statistic.
const Skill* findBaseSkill(const SkillList* list, const Skill* skill)
{
    DatabaseEntry* own = entryOf(skill);
    if (!list || !own)
        return nullptr;
    // The first match in list order wins. Names are compared without regard to case, and the skill
    // itself is passed over so that it cannot become its own base.
    for (int i = 0; i < list->getCount(); ++i) {
        const Skill* other = list->getSkill(i);
        DatabaseEntry* entry = entryOf(other);
        if (!entry || other == skill)
            continue;
        Array<String> names;
        entry->getStringList("Skill", names);
        for (const String& name : names)
            if (name.compareNoCase(own->getName()) == 0)
                return other;
    }
    return nullptr;
}

// The skill must not be null. With ownStat the base is ignored, which is how
// refundExcessSkillLevels reaches points stored in an enhancing skill's own statistic.
CharacterStat levelStatOf(const SkillList* list, const Skill* skill, bool ownStat)
{
    const Skill* base = ownStat ? nullptr : findBaseSkill(list, skill);
    return (base ? base : skill)->getLevelStat();
}

// Some creature that is no town character stands within sight of the
// player: repairs wait until it is gone.
bool isUnsafe(Player& player)
{
    if (!gEntityWorld)
        return false;
    Array<Entity*> near;
    gEntityWorld->getEntitiesInRadius(player.getPosition(), UnsafeDistance, false, near);
    for (Entity* entity : near) {
        auto* actor = dynamic_cast<Actor*>(entity);
        // Dead and hidden creatures do not hold up a repair, nor do those without line of sight to
        // the player.
        if (actor && actor->isAlive() && !actor->isNpc() && !actor->isHiddenFlagSet() &&
            actor->hasLineOfSight(&player))
            return true;
    }
    return false;
}

String notSafeText()
{
    return LocalizationSystem::makeKey("RepairNotSafe");
}

// Rounds up, so a cost of 101 at a multiplier of 0.5 gives 51. The clamp to 0..INT_MAX comes
// before the cast because converting a double outside the range of int is undefined.
int priceTimes(long long price, float mult)
{
    const double scaled = std::ceil(static_cast<double>(price) * mult);
    return static_cast<int>(std::max(0.0, std::min<double>(scaled, INT_MAX)));
}

Vendor* repairVendor(const Player& player)
{
    Vendor* vendor = player.getTradingVendor();
    return vendor && vendor->canRepairItems() ? vendor : nullptr;
}

} // namespace

void Player::decreaseAttribute(const String& name)
{
    Vendor* trainer = getTradingVendor();
    if (!trainer || !trainer->getCovenant() || !trainer->canRetrain())
        return;
    // The position in this table is the offset from StatBaseStrength and the index into
    // baseAttributes, so the three orders must agree.
    static const char* const names[ItemBase::attributeCount] = {"Strength",     "Dexterity", "Vitality",
                                                                "Intelligence", "Spirit",    "Captain"};
    int attribute = -1;
    for (int i = 0; i < ItemBase::attributeCount; ++i)
        if (name.compareNoCase(names[i]) == 0)
            attribute = i;
    const CharacterClass* characterClass = getCharacterClass();
    if (attribute < 0 || !characterClass ||
        attribute >= static_cast<int>(characterClass->baseAttributes.size()))
        return;
    const auto stat = static_cast<CharacterStat>(StatBaseStrength + attribute);
    const int value = getStat(stat);
    const int classBase = characterClass->baseAttributes[attribute];
    // Points that belong to the class cannot be taken back; only what was added above its base
    // can.
    if (value <= classBase)
        return;
    // The price grows with the distance from the class base and is worked out before the point is
    // removed. At 20 a point, a value of 15 over a base of 10 costs 20 * 5 = 100, and the next
    // point back costs 80.
    const int cost = static_cast<int>(std::floor(pointPrice(ItemStatAttributeBuyBack) * (value - classBase)));
    if (getStat(StatMoney) < cost) {
        refuse(this, "$$NotEnoughMoney$$");
        return;
    }
    charge(this, cost);
    trainer->addMoney(cost);
    setStat(stat, std::max(0, value - 1));
    setStat(StatAttributePointsLeft, getStat(StatAttributePointsLeft) + 1);
    // Runs last so that the derived values are built from the lowered attribute.
    recalculateStats(false);
}

void Player::increaseSkill(int tree, int index)
{
    Skill* skill = skillList ? skillList->findSkill(tree, index) : nullptr;
    if (!skill)
        return;
    // A skill that enhances another raises the base's statistic, so both share one level.
    const CharacterStat stat = levelStatOf(skillList, skill, false);
    if (stat == StatNone)
        return;
    const int level = getStat(stat);
    // The cost is looked up by the level being left. decreaseSkill asks for level - 1, so going
    // from 3 to 4 and back both use the cost at 3, and the points balance.
    const int points = skill->getSkillPointCost(level);
    // Too few points end the call without a message, while too little money or too low a character
    // level is reported.
    if (getStat(StatSkillPointsLeft) < points)
        return;
    const int price = static_cast<int>(std::floor(pointPrice(ItemStatTraining) * points));
    if (getStat(StatMoney) < price) {
        refuse(this, "$$NotEnoughMoney$$");
        return;
    }
    // The test is on the level about to be reached, not the present one.
    if (getStat(StatLevel) < neededCharacterLevel(skill, level + 1)) {
        refuse(this, "$$NotHighEnoughLevel$$");
        return;
    }
    setStat(stat, level + 1);
    // Records the statistic that was raised, which for an enhancing skill is the base's.
    setStat(StatLastSkillRaised, stat);
    setStat(StatSkillPointsLeft, getStat(StatSkillPointsLeft) - points);
    charge(this, price);
    skill->levelRaised(level + 1);
    recalculateStats(false);
}

void Player::decreaseSkill(int tree, int index, bool paid, bool ownStat)
{
    Skill* skill = skillList ? skillList->findSkill(tree, index) : nullptr;
    if (!skill)
        return;
    const CharacterStat stat = levelStatOf(skillList, skill, ownStat);
    if (stat == StatNone)
        return;
    const int level = getStat(stat);
    if (level <= startingLevel(skill) || level <= 0)
        return;
    const int points = skill->getSkillPointCost(level - 1);
    // Taking a level back costs three times its training price, rounded down before the
    // multiplication: at 2.5 a point, one point gives 3 * 2 = 6, not 7. Unpaid calls skip both the
    // price and the money test.
    const int price = paid ? 3 * static_cast<int>(std::floor(pointPrice(ItemStatTraining) * points)) : 0;
    if (paid && getStat(StatMoney) < price) {
        refuse(this, "$$NotEnoughMoney$$");
        return;
    }
    setStat(stat, std::max(0, level - 1));
    setStat(StatSkillPointsLeft, getStat(StatSkillPointsLeft) + points);
    if (paid)
        charge(this, price);
    recalculateStats(false);
}

// Looks for levels held in the own statistic of a skill that has a base. Since such a skill is
// read through its base, those levels are returned one at a time as skill points, and their
// training price is paid back as money.
void Player::refundExcessSkillLevels()
{
    if (!skillList)
        return;
    const int before = getStat(StatSkillPointsLeft);
    for (int tree = 0; tree < 3; ++tree)
        for (int index = 0; index < 20; ++index) {
            Skill* skill = skillList->findSkill(tree, index);
            if (!skill || !findBaseSkill(skillList, skill) || skill->getLevelStat() == StatNone)
                continue;
            for (int level = getStat(skill->getLevelStat()); level > startingLevel(skill);
                 level = getStat(skill->getLevelStat())) {
                decreaseSkill(tree, index, false, true);
                // decreaseSkill can return without lowering anything; stopping when the level has
                // not dropped keeps this loop from running forever.
                if (getStat(skill->getLevelStat()) >= level)
                    break;
            }
        }
    // The difference in free points covers all the levels returned above, whatever each of them
    // cost.
    const int growth = getStat(StatSkillPointsLeft) - before;
    if (growth <= 0)
        return;
    // A refund never lifts the purse above the rules' cap.
    const long long refund = static_cast<long long>(std::ceil(pointPrice(ItemStatTraining) * growth));
    const long long money = getStat(StatMoney);
    // A purse already over the cap keeps what it has. With a cap of 1000, 900 plus a refund of 300
    // ends at 1000, while 1200 stays 1200. The 64-bit sum cannot overflow before it is cut.
    const long long cap = std::max<long long>(money, gGameRules ? gGameRules->maxMoney : INT_MAX);
    setStat(StatMoney, static_cast<int>(std::min(money + refund, cap)));
}

void Player::repairItem(int group, int slot)
{
    Vendor* vendor = repairVendor(*this);
    if (!vendor || isDead())
        return;
    if (isUnsafe(*this)) {
        refuse(this, notSafeText());
        return;
    }
    Item* item = getOwnItem(group, slot);
    if (!item)
        return;
    // A hardcore or semi-hardcore character cannot restore a broken item, though a merely worn one
    // can still be repaired.
    if (item->isBroken() && (isHardcore() || isSemiHardcore())) {
        refuse(this,
               item->crew ? "$$CantRepairBrokenCrewInHardcore$$" : "$$CantRepairBrokenItemsInHardcore$$");
        return;
    }
    // A price of zero ends the call, so no sound plays and nothing is repaired.
    const int price = priceTimes(item->getRepairCost(), vendor->getRepairCostMult());
    if (price == 0 || getStat(StatMoney) < price)
        return;
    item->repairFully(this);
    charge(this, price);
    vendor->addMoney(price);
    playSound(RepairSound, 100.0f, 0);
}

void Player::repairAll(bool free)
{
    Vendor* vendor = repairVendor(*this);
    if (!free && !vendor)
        return;
    if ((vendor || !free) && isUnsafe(*this)) {
        refuse(this, notSafeText());
        return;
    }
    const bool keepBroken = isHardcore() || isSemiHardcore();
    Array<Item*> repairable;
    for (int slot = 0; slot <= InventoryBase::NoEquipSlot; ++slot) {
        auto* item = dynamic_cast<Item*>(getItem(InventoryGroupIndexEquipment, slot));
        // Broken items of hardcore characters are left out, so one of them does not block the
        // repair of the rest as it would in repairItem.
        if (item && (!keepBroken || !item->isBroken()))
            repairable.push_back(item);
    }
    int total = 0;
    if (!free) {
        // Structure and items are added up first and scaled once, so rounding up happens once.
        // Three items costing 1 each at a multiplier of 1.5 come to 5 together, against 2 each
        // when repaired singly.
        long long sum = gGameRules ? gGameRules->getStructureRepairCost(getMaxHealth(), getHealth()) : 0;
        for (const Item* item : repairable)
            sum += item->getRepairCost();
        if (sum == 0)
            return;
        total = priceTimes(sum, vendor ? vendor->getRepairCostMult() : 1.0f);
    }
    if (getStat(StatMoney) < total) {
        refuse(this, "$$DontHaveEnoughMoneyToRepairEverything$$");
        return;
    }
    charge(this, total);
    if (vendor)
        vendor->addMoney(total);
    for (Item* item : repairable)
        item->repairFully(this);
    // The structure's cost is already in the total, hence free, and silent keeps the repair sound
    // from playing twice.
    repairStructure(true, true);
    playSound(RepairSound, 100.0f, 0);
}

void Player::repairStructure(bool free, bool silent)
{
    Vendor* vendor = repairVendor(*this);
    if (!free && !vendor)
        return;
    if (isUnsafe(*this)) {
        refuse(this, notSafeText());
        return;
    }
    int price = 0;
    if (!free) {
        price = gGameRules ? gGameRules->getStructureRepairCost(getMaxHealth(), getHealth()) : 0;
        if (price == 0)
            return;
        // The vendor cannot be null here, because a paid call without one returned at the top.
        price = priceTimes(price, vendor->getRepairCostMult());
    }
    if (getStat(StatMoney) < price) {
        refuse(this, "$$DontHaveEnoughMoneyToRepairStructure$$");
        return;
    }
    charge(this, price);
    if (vendor && price > 0)
        vendor->addMoney(price);
    setHealth(getMaxHealth());
    if (!silent)
        playSound(RepairSound, 100.0f, 0);
}
