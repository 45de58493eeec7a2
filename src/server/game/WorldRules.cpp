// Action durations, the difficulty factors, the values the world modifiers
// change, and the classifications of entities several systems share.
#include <algorithm>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/GameSettings.h"
#include "server/game/WorldModifiers.h"
#include "server/game/WorldRules.h"
#include "shared/World.h"

namespace {

// How long an action takes as a function of the level gap between a character and a thing. Each
// caller fills it positionally from its own group of settings, so the order of the fields matters
// to every aggregate built below.
struct DurationCurve {
    float minimum;
    float base;
    // Added for each level the thing stands above the character; no upper bound is applied to the
    // sum.
    float increase;
    float decrease;
};

// The minimum bounds only the case of a character above the thing's level.
float curveDuration(const DurationCurve& curve, int characterLevel, int thingLevel)
{
    // With base 5, increase 1, decrease 0.5 and minimum 2 as sample settings, a level 3 character
    // on a level 7 thing takes 5 + 4 * 1 = 9.
    if (characterLevel < thingLevel)
        return curve.base + static_cast<float>(thingLevel - characterLevel) * curve.increase;
    if (characterLevel == thingLevel)
        return curve.base;
    // With the same sample settings, a level 13 character on a level 5 thing comes to 5 - 8 * 0.5
    // = 1, which the minimum raises to 2.
    return std::max(curve.minimum,
                    curve.base - static_cast<float>(characterLevel - thingLevel) * curve.decrease);
}

// Used when the rules are not loaded.
const int defaultLevelCap = 100;

// Shared body of the six difficulty getters: each passes a pointer to its own table member, so the
// checks stand in one place. The range check must come before the table is indexed, and 1 is the
// neutral factor that leaves a multiplied value unchanged.
float difficultyFactor(const WorldRules& rules,
                       const float (GameSystemTuning::*table)[WorldDifficultyLevelCount], const Entity* actor,
                       int difficulty)
{
    // The level comes from a save or the new-world settings.
    if (difficulty < 0 || difficulty >= WorldDifficultyLevelCount || !gGameRules)
        return 1.0f;
    // Also covers a null actor, for which this test answers false.
    if (!rules.isSubjectToDifficulty(actor))
        return 1.0f;
    return (gGameRules->*table)[difficulty];
}

} // namespace

float WorldRules::getIdentifyTime(int characterLevel, int itemLevel) const
{
    const GameSettings& s = links.settings;
    return curveDuration({s.minIdentifyTime, s.baseIdentifyTime, s.identifyTimeIncreasePerLevel,
                          s.identifyTimeDecreasePerLevel},
                         characterLevel, itemLevel);
}

float WorldRules::getChestOpenTime(int characterLevel, int chestLevel) const
{
    const GameSettings& s = links.settings;
    return curveDuration({s.minChestOpenTime, s.baseChestOpenTime, s.chestOpenTimeIncreasePerLevel,
                          s.chestOpenTimeDecreasePerLevel},
                         characterLevel, chestLevel);
}

float WorldRules::getPlanetScanTime(int characterLevel, int planetLevel) const
{
    // A level cap of zero or less in the rules counts as unset and gives the default as well.
    const int cap = gGameRules && gGameRules->levelCap > 0 ? gGameRules->levelCap : defaultLevelCap;
    const GameSettings& s = links.settings;
    // Only the planet's level is capped. With a cap of 100, a level 100 character scans a level
    // 130 planet in the base time, as min(130, 100) equals the character's level.
    return curveDuration({s.minPlanetScanTime, s.basePlanetScanTime, s.planetScanTimeIncreasePerLevel,
                          s.planetScanTimeDecreasePerLevel},
                         characterLevel, std::min(planetLevel, cap));
}

float WorldRules::getDifficultyArmorMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyArmorMult, actor, difficulty);
}

float WorldRules::getDifficultyDefenseMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyDefenseMult, actor, difficulty);
}

float WorldRules::getDifficultyAttackMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyAttackMult, actor, difficulty);
}

float WorldRules::getDifficultyHealthMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyHealthMult, actor, difficulty);
}

float WorldRules::getDifficultyDamageMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyDamageMult, actor, difficulty);
}

float WorldRules::getDifficultyResistanceMult(const Entity* actor, int difficulty) const
{
    return difficultyFactor(*this, &GameSystemTuning::difficultyResistanceMult, actor, difficulty);
}

bool WorldRules::isSubjectToDifficulty(const Entity* actor) const
{
    if (!actor)
        return false;
    // An NPC with a role in town is never scaled; monsters and NPCs without
    // a role are.
    const auto* creature = dynamic_cast<const Actor*>(actor);
    // An entity that is not an Actor fails the cast and so counts as subject to difficulty.
    return !(creature && creature->isNpc() && actor->getNpcType() != NpcTypeNone);
}

// The value is passed through the modifiers in list order, each one working on what the previous
// one left, so the order can matter when several change the same kind.
float WorldRules::getModifiedValue(ModifiedNumberType kind, int levelIndex, float value) const
{
    for (const WorldModifier* modifier : links.modifiers.getList())
        modifier->modifyNumber(kind, levelIndex, value);
    return value;
}

float WorldRules::getBanishReputation() const
{
    // Without rules the starting value is 0, but the modifiers are still applied to it.
    return getModifiedValue(ModifiedNumberBanishReputation, -1,
                            gGameRules ? gGameRules->banishReputationLevel : 0.0f);
}

float WorldRules::getActivityChance(const DatabaseEntry* activity, const Entity*, int levelIndex,
                                    float chance) const
{
    // Without an activity the modifiers are not asked and the chance comes back unchanged.
    if (!activity)
        return chance;
    // The actor's personalities join with the creatures subsystem.
    return links.modifiers.modifyActivityChance(activity, levelIndex, chance);
}

bool WorldRules::allowsHighStressQuests() const
{
    return !links.modifiers.preventsHighStressQuests();
}

bool WorldRules::isNpcTypeDisallowedOnStart(NpcType type) const
{
    return links.modifiers.isNpcTypeDisallowedOnStart(type);
}

void WorldRules::activateWorldModifiers()
{
    links.modifiers.activateAll();
}

bool WorldRules::canAddWorldModifier(const String& name) const
{
    // The modifier is judged against the monster level of the world's level 0, or against 0 while
    // no world exists.
    return links.modifiers.canAdd(name, gWorld ? gWorld->getLevelMonsterLevel(0) : 0);
}

// Three ways to qualify, tried in turn: a covenant flagged as player controlled, being a player,
// or being led by one.
bool WorldRules::isPlayerControlled(const Entity* entity) const
{
    if (!entity)
        return false;
    const Covenant* covenant = entity->getCovenant();
    if (covenant && covenant->playerControlled)
        return true;
    if (dynamic_cast<const Player*>(entity))
        return true;
    // Catches followers whose own covenant does not qualify. Only the direct leader is looked at,
    // and a missing leader gives false because casting null yields null.
    const auto* role = dynamic_cast<const Sentient*>(entity);
    return role && dynamic_cast<const Player*>(role->getLeader());
}

// Any covenant membership is enough, whoever runs that covenant.
bool WorldRules::isNotable(const Entity* entity) const
{
    if (!entity)
        return false;
    if (entity->getCovenant() || dynamic_cast<const Player*>(entity))
        return true;
    const auto* creature = dynamic_cast<const Actor*>(entity);
    const MonsterType* type = creature ? creature->getMonsterType() : nullptr;
    // Compares enum order, so a rarity added to the enum must be placed on the right side of
    // normal.
    if (type && type->rarity > MonsterRarityNormal)
        return true;
    return entity->isPet();
}

// Defined by exclusion: whatever is neither inanimate nor an NPC counts, including an entity that
// is not an Actor.
bool WorldRules::isMonster(const Entity* entity) const
{
    if (!entity || entity->isInanimate())
        return false;
    const auto* creature = dynamic_cast<const Actor*>(entity);
    return !(creature && creature->isNpc());
}

// True only when a war was actually ended; two factions already at peace give false and nothing
// changes.
bool WorldRules::endFactionFeud(const MonsterType* a, const MonsterType* b)
{
    if (!a || !b || !gFactionSystem)
        return false;
    const int first = gFactionSystem->getFactionIndex(a->getFactionName());
    const int second = gFactionSystem->getFactionIndex(b->getFactionName());
    if (!gFactionSystem->isAtWar(first, second))
        return false;
    gFactionSystem->makePeace(first, second);
    return true;
}

// The two rules are independent switches; with both on, the level is gained before the keys are
// cleared.
void WorldRules::onDungeonDepthReached(Player* player)
{
    if (!player || !gGameRules)
        return;
    if (gGameRules->levelUpOnDungeonDepth)
        player->levelUp(false);
    if (gGameRules->clearKeysOnDungeonDepth)
        player->clearKeys();
}

// Moves the entity, never the sentient. With no tries left, or zero to begin with, nothing
// happens.
void WorldRules::bringNear(Entity* sentient, Entity* entity, int tries)
{
    if (!sentient || !entity)
        return;
    for (; tries > 0; --tries) {
        // The check comes before each teleport, so an entity already in the sentient's cell stays
        // put, and the result of the last teleport is not checked. With 2 tries: check, teleport,
        // check, teleport again if the cells still differ. Without a world there is no check and
        // every try teleports.
        if (gWorld) {
            int sentientLevel = -1, sentientCell = -1, entityLevel = -1, entityCell = -1;
            gWorld->getGridCell(sentient->getPosition(), sentientLevel, sentientCell);
            gWorld->getGridCell(entity->getPosition(), entityLevel, entityCell);
            if (sentientLevel == entityLevel && sentientCell == entityCell)
                return;
        }
        entity->teleportNear(sentient->getPosition());
        // Must follow the teleport, since the new position becomes the creature's home.
        if (auto* role = dynamic_cast<Actor*>(entity))
            role->setHomePosition(entity->getPosition());
    }
}

MonsterType* WorldRules::getBaseMonsterType(const Entity* entity) const
{
    const auto* creature = dynamic_cast<const Actor*>(entity);
    MonsterType* type = creature ? creature->getMonsterType() : nullptr;
    if (!type)
        return nullptr;
    if (type->rarity != MonsterRarityUnique && type->rarity != MonsterRarityLegend &&
        type->rarity != MonsterRarityBoss)
        return type;
    // A special creature whose type names no base gives null rather than its own type, so callers
    // must handle null even for a valid creature.
    if (!gGameRules || type->baseTypeName.empty())
        return nullptr;
    return gGameRules->findMonsterType(type->baseTypeName);
}
