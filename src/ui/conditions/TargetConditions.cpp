// Targets, vendors and entities: the player's target (or last target) and
// the widget's entity.
#include <cmath>

#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "rules/GameEnums.h"
#include "rules/MonsterArchetype.h"
#include "rules/StatNames.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// Monsters only: a planet has no rank.
bool rankIs(const EntityClient& target, int lowest, int highest)
{
    // Both ends are included, so a test for one rank passes the same value twice. The ranges rely
    // on the numeric order of the rarity values.
    return !target.isPlanet() && target.monsterRarity >= lowest && target.monsterRarity <= highest;
}

// The limit is a strict quarter: 24 of 100 is low, 25 of 100 is not. The casts avoid integer
// division, which would give 0 for 24 of 100. The maximum must be at least 1, which lowHealth()
// checks before calling.
bool healthIsLow(int health, int maxHealth)
{
    return static_cast<float>(health) / static_cast<float>(maxHealth) < 0.25f;
}

} // namespace

// Accepts the common and uncommon rarities and what lies between them, so the condition's name and
// the rarity's name differ.
bool championMonster(const ConditionInput& in)
{
    return rankIs(*in.entity, MonsterRarityCommon, MonsterRarityUncommon);
}

bool eliteMonster(const ConditionInput& in)
{
    return rankIs(*in.entity, MonsterRarityRare, MonsterRarityVeryRare);
}

bool uniqueMonster(const ConditionInput& in)
{
    return rankIs(*in.entity, MonsterRarityUnique, MonsterRarityUnique);
}

bool legendMonster(const ConditionInput& in)
{
    return rankIs(*in.entity, MonsterRarityLegend, MonsterRarityLegend);
}

bool bossMonster(const ConditionInput& in)
{
    return rankIs(*in.entity, MonsterRarityBoss, MonsterRarityBoss);
}

// The special kinds are excluded by their flags. A vendor whose canGamble() is true is still
// normal as long as isGambler is not set.
bool normalVendor(const ConditionInput& in)
{
    return in.entity->isVendor && !in.entity->isGuardVendor && !in.entity->isGambler;
}

// The ability alone does not count: like the vendor tests that follow, this also needs the entity
// to be a vendor.
bool vendorCanRepairItems(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canRepairItems;
}

bool vendorCanGamble(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canGamble();
}

bool vendorCanReducePowerLoad(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canReducePowerLoad();
}

bool vendorCanEnhanceItem(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canEnhanceItem();
}

bool vendorCanIncreaseDurability(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canIncreaseDurability();
}

bool vendorCanCustomOrder(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canCustomOrder();
}

bool vendorHasRepairDiscount(const ConditionInput& in)
{
    // A multiplier of 0.8 is a discount; 1.0 is not. The vendor must also be able to repair, or
    // the multiplier is not looked at.
    return in.entity->isVendor && in.entity->canRepairItems && in.entity->getRepairCostMult() < 1.0f;
}

bool vendorCanOrderNewItem(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canOrderNewItem();
}

bool vendorCanOrderNewGoodsItem(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canOrderNewGoodsItem();
}

bool vendorCanOrderNewCrew(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canOrderNewCrew();
}

bool vendorCanOrderBomb(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canOrderBomb();
}

bool vendorCanHireSpy(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canHireSpy();
}

bool vendorCanRetrain(const ConditionInput& in)
{
    return in.entity->isVendor && in.entity->canRetrain();
}

// Reads the guard flag alone, without asking isVendor as the ability tests do.
bool guardVendor(const ConditionInput& in)
{
    return in.entity->isGuardVendor;
}

bool gambler(const ConditionInput& in)
{
    return in.entity->isGambler;
}

// An entity without health is answered for itself, never by its covenant.
bool lowHealth(const ConditionInput& in)
{
    // Returning here keeps the covenant out of it: an entity with a maximum health of 0 gives
    // false. The maximum is tested first so that it never reaches the division as zero.
    if (const EntityClient* entity = in.widget.getEntityClient())
        return entity->getMaxHealth() >= 1 && healthIsLow(entity->getHealth(), entity->getMaxHealth());
    // Reached only when the widget has no entity; the covenant's health then follows the same
    // rule.
    const CovenantBase* covenant = in.widget.getCovenant(true);
    return covenant && covenant->getMaxHealth() >= 1 && healthIsLow(covenant->getHealth(), covenant->getMaxHealth());
}

bool lowMana(const ConditionInput& in)
{
    // Without a world entity the answer is false before the skill is looked up.
    if (!in.player->getWorldEntity())
        return false;
    const SkillClient* skill = in.player->getSkill(0, 0);
    // Compares with the skill at position 0, 0 only. Power equal to the cost is enough, so 20
    // against a need of 20 is not low.
    return skill && in.player->getStat(StatPower) < skill->getPowerNeeded();
}

bool nearLevelUp(const ConditionInput& in)
{
    // The limit is rounded up and must be passed: with 15 needed, 0.9 times 15 is 13.5, which
    // becomes 14, so 14 gives false and 15 gives true.
    return in.player->getStat(StatXp) > std::ceil(0.9 * in.player->getStat(StatXpNeeded));
}

// The tutor must also have a quest for the player; the NPC type alone does not pass.
bool tutorialQuest(const ConditionInput& in)
{
    return in.entity->hasQuestForPlayer() && in.entity->getNpcType() == NpcTypeTutor;
}

bool entityValid(const ConditionInput&)
{
    return true;
}

bool clientValid(const ConditionInput& in)
{
    // The widget's entityIndex is used as a player slot, and -1 means that no entity fills it.
    return gClient && gClient->getPlayerSlotEntityIndex(in.widget.settings.entityIndex) != -1;
}

// Adds the multiplayer client test to clientValid(), so an occupied slot outside multiplayer gives
// false.
bool multiplayerClientValid(const ConditionInput& in)
{
    return gClient && gClient->isMultiplayerClient() && clientValid(in);
}

bool entityDead(const ConditionInput& in)
{
    return in.entity->isDead();
}

// A maximum below 1 means the entity has no health at all; current health is not considered, so a
// dead entity can still pass.
bool entityHasHealth(const ConditionInput& in)
{
    return in.entity->getMaxHealth() >= 1;
}

bool entityHasPower(const ConditionInput& in)
{
    return in.entity->getMaxPower() >= 1;
}

// The local player's timers run on its mirror in the entity table.
bool validTimedEvent(const ConditionInput& in)
{
    const EntityClient* entity = in.entity;
    // Only a PlayerClient is swapped for its world entity; others answer for themselves. The swap
    // can give null, so the pointer is tested again afterwards.
    if (const auto* player = dynamic_cast<const PlayerClient*>(entity))
        entity = player->getWorldEntity();
    return entity && entity->getTimerType() != 0;
}

// An entity without an archetype is taken to be able to fight; only an archetype can say no.
// hasInventory() has the same default.
bool canFight(const ConditionInput& in)
{
    return !in.entity->archetype || in.entity->archetype->canBeHurt;
}

bool hasInventory(const ConditionInput& in)
{
    return !in.entity->archetype || in.entity->archetype->attachmentsAllowed;
}

bool isWarmaster(const ConditionInput& in)
{
    return in.entity->getNpcType() == NpcTypeWarmaster;
}

bool hasSolvedQuest(const ConditionInput& in)
{
    // When the widget has a client covenant its answer is final, and the entity is not consulted.
    if (const auto* covenant = dynamic_cast<const CovenantClient*>(in.widget.getCovenant(false)))
        return covenant->hasSolvedQuest();
    const EntityClient* entity = in.widget.getEntityClient();
    // A missing entity, client game or local player each gives false before quests are gathered.
    if (!entity || !gGameClient || !PlayerClient::getLocal())
        return false;
    // The solved-quest mark: one of its quests is complete.
    Array<int> quests;
    // Gathers the ids first because the game is asked once about the whole set; one complete quest
    // among them is enough.
    for (int i = 0; i < entity->getNumQuests(); ++i)
        quests.push_back(entity->getQuestId(i));
    return gGameClient->hasCompleteQuestAmong(quests);
}

} // namespace conditions
