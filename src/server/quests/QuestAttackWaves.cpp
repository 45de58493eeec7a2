// TownAttack quests: where the attackers come from and the waves they come
// in.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/LevelState.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Random stream shared by the draws for position, covenant and wave size.
const int playStream = 0;
// How far beside a covenant's home the attackers gather.
const float houseOffset = 200.0f;
// Attackers are tougher than the quest's own level.
const int attackerLevelBonus = 5;

// Zero or less fails without drawing a random number.
bool chanceHits(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

// The lifestone takes precedence and the home planet is the fallback. Null means the covenant has
// no place to attack.
Entity* homeEntityOf(const Covenant* covenant)
{
    if (Entity* lifestone = covenant->getLifestone())
        return lifestone;
    return covenant->getHomePlanet();
}

// Each surviving covenant, the players' included, with the same weight;
// only those with a home to attack.
Covenant* pickAttackedCovenant()
{
    Array<Covenant*> candidates;
    for (int i = 0; i < gEntityWorld->getNumCovenants(); ++i) {
        Covenant* covenant = gEntityWorld->getCovenant(i);
        if (covenant && !covenant->destroyed && homeEntityOf(covenant))
            candidates.push_back(covenant);
    }
    // Null tells chooseAttackPosition to use the far edge of the level instead.
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
}

void announceToGiver(const Quest& quest, const String& token)
{
    worldNews()->sendCovenantMessage(token, WorldNews::MessageCovenantNews, gEntityWorld->getCovenant(quest.giverCovenant), 0);
}

} // namespace

// Sets spawnPosition, which spawnAttackWave reads. In a town on the first level it picks the
// centre, a covenant's home or the far edge; elsewhere it picks a random arrival position.
void Quest::chooseAttackPosition(Quest* parentQuest, bool announce)
{
    if (!questBoard() || !definition)
        return;
    const QuestDefinition& d = *definition;
    if (gGameRules && gGameRules->townIsFirstLevel && gWorld) {
        if (chanceHits(d.attackTownCenterChance)) {
            spawnPosition = gWorld->townCenterPosition;
            // Each axis is drawn separately, so the attackers gather in a square: a maxDistance of
            // 300 shifts x and y by up to 300 each way.
            const float dx = randomRange(-d.maxDistance, d.maxDistance, playStream);
            const float dy = randomRange(-d.maxDistance, d.maxDistance, playStream);
            spawnPosition += Vector2(dx, dy);
        } else if (!d.edgeOfTown) {
            // Reached only when the centre roll failed and the definition does not ask for the
            // edge of town.
            Covenant* attacked = pickAttackedCovenant();
            if (!attacked) {
                spawnPosition = LevelState::getFarEdgePosition();
            } else {
                spawnPosition = homeEntityOf(attacked)->getPosition();
                spawnPosition += Vector2(houseOffset, 0.0f);
                // The sideways shift can leave the level when the home lies near its border, so
                // the position is clamped afterwards.
                spawnPosition.clampToLevel();
                if (announce) {
                    const MonsterType* type = getTargetMonsterType(0);
                    const String typeName = type ? type->name : String();
                    const String covenantName = gGameRules->getCovenantNameText(attacked);
                    announceToGiver(*this, LocalizationSystem::makeKey("QuestTownAttackHouse", "%s %s",
                                                                       typeName.c_str(), covenantName.c_str()));
                }
                // The house line stands in for the start announcement.
                return;
            }
        } else {
            spawnPosition = LevelState::getFarEdgePosition();
        }
    } else {
        spawnPosition = getRandomArrivalPosition();
    }
    // Forced, so the attack is announced even if the definition does not ask for it.
    if (announce)
        announceStart(parentQuest, true);
}

// For the first wave, spawnPosition must already be set by chooseAttackPosition. Later waves pick
// a new position themselves, without announcing it as a new quest.
void Quest::spawnAttackWave(bool first)
{
    if (!questBoard() || !definition)
        return;
    const QuestDefinition& d = *definition;
    if (first)
        wavesLeft = d.numWaves < 1 ? 0 : d.numWaves;
    else
        chooseAttackPosition(nullptr, false);
    // Counts the waves before this one. With numWaves 3, the first call has 3 left and gets 0, so
    // the message says 1 of 3; the next has 2 left and says 2 of 3.
    const int wavesCome = d.numWaves - wavesLeft;
    if (d.numWaves > 0)
        announceToGiver(*this, LocalizationSystem::makeKey("QuestInvasionWave", "%d %d", wavesCome + 1,
                                                           d.numWaves));
    // Waves grow by extraMonstersPerWave for each wave before them: with 2, the third wave adds 4
    // to its base draw.
    const int count = randomIntRange(d.minCount, d.maxCount, playStream) +
                      randomRound(static_cast<float>(wavesCome) * d.extraMonstersPerWave);
    MonsterType* type = getTargetMonsterType(0);
    // Without a monster type or spawn system no attacker appears, but the wave still counts down
    // below.
    for (int i = 0; type && gSpawnSystem && i < count; ++i) {
        // Attackers come in above the quest's level: a quest of level 10 sends monsters of level
        // 15.
        auto* attacker = dynamic_cast<Actor*>(gSpawnSystem->spawnMonster(spawnPosition, type, questLevel +
                                                                            attackerLevelBonus,
                                                                        MonsterRarityNormal, MonsterRarityBoss));
        if (!attacker)
            continue;
        addAttacker(attacker);
        attacker->alwaysWander = true;
    }
    if (wavesLeft >= 1) {
        // The pause changes with each wave but has a floor: with 60 seconds, a change of -10 and a
        // minimum of 45, the pauses are 60, 50 and then 45 instead of 40.
        nextWaveTime = static_cast<float>(wavesCome) * d.timeBetweenWavesChange + d.timeBetweenWaves;
        if (nextWaveTime < d.timeBetweenWavesMin)
            nextWaveTime = d.timeBetweenWavesMin;
        --wavesLeft;
    }
}
