// Ship boarding: a crew item's skill puts a boarding party on an enemy ship
// whose shields are down; the party and the defenders then strike in
// rounds until the ship is taken, the party is lost or it is recalled. On
// the ship each party is a status effect whose group id is its number.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/Systems.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/Damage.h"
#include "server/game/WorldNews.h"
#include "server/items/Item.h"
#include "server/skills/Skill.h"

namespace {

const float boardingSoundRange = 200.0f;

// A covenant bonus as a factor; 1 without the covenant.
float bonusFactor(const CovenantDefinition* covenant, float CovenantDefinition::*bonus)
{
    // The rules object does the conversion, so without it a covenant's bonus counts for nothing.
    // The result is multiplied in, which makes 1 and not 0 the neutral value.
    return covenant && gGameRules ? gGameRules->convertBonusToMult(covenant->*bonus, false) : 1.0f;
}

// A chance of zero or less fails before the random draw and uses none up.
bool strikes(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

// Exact halves go upwards, so 2.5 gives 3 and -2.5 gives -2; a plain cast would cut 2.9 down to 2.
int roundHalfUp(float value)
{
    return static_cast<int>(std::floor(value + 0.5f));
}

} // namespace

// A null user or one that is no player fails the cast and gets no message, so callers pass on
// whoever used the skill without checking.
void Skill::sendKeyToPlayer(Entity* user, const char* key)
{
    if (auto* player = dynamic_cast<Player*>(user); player && gGame)
        worldNews()->sendMessageToPlayer(player, LocalizationSystem::makeKey(key), 2, true, 0, -1, -1);
}

Sentient* Skill::getBoardedShip() const
{
    return boardedShip.get();
}

// Works as a switch: while a party is out, another use only tries to call it back, and endBoarding
// may refuse because the recall is not forced. For a new boarding all checks come before the first
// field is changed, so a refused start leaves the skill as it was.
void Skill::startBoarding(Sentient* ship, Entity* boarder, ItemBase* boardingItem)
{
    if (boarding) {
        endBoarding(boarder, false);
        return;
    }
    if (!ship || !boarder || !boardingItem || !boardingItem->covenant)
        return;
    if (ship->getStat(StatShields) > 0) {
        sendKeyToPlayer(boarder, "BoardingShields");
        return;
    }
    if (!ship->canBeBoarded()) {
        sendKeyToPlayer(boarder, "BoardingFail");
        return;
    }
    boarding = true;
    boardedShip = ship;
    this->boarder = dynamic_cast<Sentient*>(boarder);
    // The tag ties this party to its effect: updateBoarding looks for it to see whether the party
    // still holds, and endBoarding removes the effect by it.
    boardingId = ship->getNextEffectTag();
    // Done before the effect is added, since that call passes getSkillLevel on.
    setFixedLevel(boardingItem->level);
    // The effect is looked up under the covenant's name, which is why an item without a covenant
    // was turned away above.
    const String effect = "StatusEffectBoardEnemy" + boardingItem->covenant->getName();
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(effect) : nullptr;
    if (entry)
        ship->addStatusEffect(entry, boarder, getSkillLevel(), boardingId);
    else
        logError(formatString("Status effect %s not found\n", effect.c_str()));
    boarder->playSound("Sounds/Ship/boardingAttack.ogg", boardingSoundRange, 0);
}

// Returns true only when a party was out and has now been withdrawn. Unless forced, a living ship
// with its shields up holds the party: the user is told and nothing changes. A dead or vanished
// ship cannot hold it, so the fields are cleared all the same.
bool Skill::endBoarding(Entity* user, bool forced)
{
    if (!boarding)
        return false;
    if (Sentient* ship = boardedShip.get()) {
        if (!forced && ship->isAlive() && ship->getStat(StatShields) > 0) {
            sendKeyToPlayer(user, "UnboardingShields");
            return false;
        }
        ship->removeStatusEffectsWithTag(boardingId);
    }
    boarding = false;
    boardedShip = nullptr;
    boarder = nullptr;
    boardingId = 0;
    return true;
}

// Plays at most one round per call. The party has no health of its own here: its losses are taken
// from the boarding item's durability, and a broken item ends the boarding.
void Skill::updateBoarding(Item* boardingItem)
{
    Sentient* owner = ownerSentient ? ownerSentient : boarder.get();
    if (!boarding || !owner || !boardingItem || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const CovenantDefinition* covenant =
        boardingItem->covenant ? rules.findCovenantDefinition(boardingItem->covenant) : nullptr;
    Sentient* ship = boardedShip.get();
    // The item pays a random share of its full durability, not of what is left: a maximum of 200
    // at a share of 0.25 and a factor of 1 costs 50.
    if (!ship || ship->isDead() || !ship->hasActiveEffectWithTag(boardingId)) {
        const float part = randomRange(rules.boardingFailMinDamagePercent, rules.boardingFailMaxDamagePercent, 0);
        const int loss = randomRound(static_cast<float>(boardingItem->getMaxDurability()) * part *
                                     bonusFactor(covenant, &CovenantDefinition::boardingDamageTakenBonus));
        if (loss > 0)
            boardingItem->damageDurability(loss, owner, false);
        // Forced, because raised shields must not keep the state of a lost party alive.
        endBoarding(owner, true);
        return;
    }
    if (!strikes(rules.boardingAttackChance))
        return;
    const float level = static_cast<float>(getSkillLevel());
    const float shipLevel = static_cast<float>(ship->getStat(StatLevel));
    // The party does not count as its own helper, hence the minus one. Three parties at 0.1 per
    // boarder give 0.2, which lifts an attack base of 100 to 120 before the covenant's factor; the
    // defence below uses the same boost.
    const float boost = static_cast<float>(ship->countBoarderEffects() - 1) * rules.boardingBoostPerBoarder;

    // The boarders strike.
    const float attackBase = level * rules.boardingBoarderAttackPerLevel;
    const float attack =
        (attackBase + boost * attackBase) * bonusFactor(covenant, &CovenantDefinition::boardingAttackBonus);
    const int shipDefense = roundHalfUp(rules.boardingVictimDefensePerLevel * shipLevel);
    if (strikes(rules.getChanceToHit(roundHalfUp(attack), shipDefense))) {
        const float damage =
            level *
            randomRange(rules.boardingBoarderMinDamagePerLevel, rules.boardingBoarderMaxDamagePerLevel, 0) *
            bonusFactor(covenant, &CovenantDefinition::boardingDamageBonus);
        const int dealt = randomRound(damage);
        if (dealt > 0)
            ship->takeDamage(dealt, owner, false, false, false, false, false, false, true, true);
        // Returning here keeps the defenders of a ship that has just fallen from striking back.
        if (ship->isDead()) {
            takeShip(ship, owner, boardingItem);
            return;
        }
    }

    // The defenders strike back.
    const float shipAttack = rules.boardingVictimAttackPerLevel * shipLevel;
    const float defenseBase = level * rules.boardingBoarderDefensePerLevel;
    const float defense =
        (defenseBase + boost * defenseBase) * bonusFactor(covenant, &CovenantDefinition::boardingDefenseBonus);
    if (!strikes(rules.getChanceToHit(roundHalfUp(shipAttack), roundHalfUp(defense))))
        return;
    Damage damage;
    ship->getDamage(nullptr, owner, damage);
    // The same covenant bonus that scales the price of a lost party scales each hit by the
    // defenders.
    damage.scale(rules.boardingVictimDamageMult *
                 bonusFactor(covenant, &CovenantDefinition::boardingDamageTakenBonus));
    const int loss = damage.rollTotal();
    if (loss > 0)
        boardingItem->damageDurability(loss, owner, false);
    if (boardingItem->isBroken())
        endBoarding(owner, true);
}

// Extra loot and the kill notice need an Actor; for any other ship the item's level check, the
// sound and the release still happen. The release comes last, after the steps that credit this
// party with the win.
void Skill::takeShip(Sentient* ship, Sentient* owner, Item* boardingItem)
{
    auto* actor = dynamic_cast<Actor*>(ship);
    if (actor && gGameRules)
        for (int i = 0; i < gGameRules->boardingExtraLoot; ++i)
            actor->dropLoot(false, true, gGameRules->boardingExtraLootItemsChance);
    // The crew that took it learn from the fight.
    boardingItem->checkEgoLevelUp(owner, ship);
    if (actor && gCombatSystem)
        gCombatSystem->notifyKill(actor, owner, true, definition);
    owner->playSound("Sounds/Ship/boardingSuccess.ogg", boardingSoundRange, 0);
    // Every party aboard goes home with its item unharmed, this one with
    // them when its item is equipped.
    ship->releaseBoarders();
}
