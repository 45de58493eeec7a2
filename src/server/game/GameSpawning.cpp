// Monsters that kill growing into rarer ones.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"

namespace {

const char* const newUndeadEffect = "EnhancementNewUndead";
const int monsterUpgradeCategory = 6;

// The range of replacement rarities for a killer's rarity; false for the
// rarities that never upgrade.
bool upgradeRarities(int rarity, int& lowest, int& highest)
{
    switch (rarity) {
    case MonsterRarityNormal:
        lowest = MonsterRarityCommon;
        highest = MonsterRarityUncommon;
        return true;
    case MonsterRarityCommon:
    case MonsterRarityUncommon:
        lowest = MonsterRarityRare;
        highest = MonsterRarityVeryRare;
        return true;
    case MonsterRarityRare:
    case MonsterRarityVeryRare:
        lowest = MonsterRarityUnique;
        highest = MonsterRarityLegend;
        return true;
    default:
        return false;
    }
}

// How likely killing the victim makes its killer grow.
float killUpgradeChanceOf(const Sentient& victim)
{
    if (const auto* actor = dynamic_cast<const Actor*>(&victim))
        return actor->getKillUpgradeChance();
    if (dynamic_cast<const Player*>(&victim) && gGameRules)
        return gGameRules->monsterKillPlayerUpgradeChance;
    return 0.0f;
}

} // namespace

// ---- Kill upgrades ----

void Game::upgradeKiller(Sentient* killer, Entity* victim)
{
    auto* actor = dynamic_cast<Actor*>(killer);
    auto* prey = dynamic_cast<Sentient*>(victim);
    if (!actor || !prey)
        return;
    const int rarity = actor->rarity;
    if (rarity >= MonsterRarityUnique) {
        // The quests about this monster count its kill instead.
        for (size_t i = 0; i < questBoard.quests.size(); ++i) {
            Quest* quest = questBoard.quests[i];
            if (!quest || !quest->isOpen())
                continue;
            const bool aboutIt =
                (quest->type == QuestTypeBoss || quest->type == QuestTypeUniqueMonsterSpotted) &&
                quest->subject.get() == actor;
            const bool ofItsKind = quest->type == QuestTypeKillMonsterGroup && quest->targetMonsterType &&
                                   quest->targetMonsterType == actor->getMonsterType();
            if (aboutIt || ofItsKind)
                quest->advanceProgress(1);
        }
        return;
    }

    const float chance = killUpgradeChanceOf(*prey) * actor->getUpgradeChanceMult();
    if (actor->isPet() || actor->isNpc() || actor->gargoyle || actor->gargoyleStatue ||
        actor->isInanimate() || actor->isQuestMonster() || !(chance > 0.0f) ||
        !(randomFloat(1.0f, 0) < chance))
        return;
    if (actor->hasStatusEffect(String(newUndeadEffect)) || actor->getLeader(false))
        return;

    int lowest = 0, highest = 0;
    if (!upgradeRarities(rarity, lowest, highest) || !gSpawnSystem || !actor->getMonsterType())
        return;
    Entity* made = gSpawnSystem->spawnMonster(actor->getPosition(), actor->getMonsterType(),
                                              actor->getStat(StatLevel), lowest, highest);
    auto* replacement = dynamic_cast<Actor*>(made);
    if (!replacement) {
        if (made)
            removeEntity(made, true);
        return;
    }
    if (lowest == MonsterRarityUnique && replacement->rarity != MonsterRarityUnique &&
        replacement->rarity != MonsterRarityLegend) {
        removeEntity(replacement, true);
        return;
    }

    replacement->setPosition(actor->getPosition());
    replacement->setPreviousPosition(actor->getPreviousPosition());
    replacement->setDirection(actor->getDirection(), false);
    replacement->setHidden(false);
    // The flags alone would leave the statue's effects on it.
    replacement->clearGargoyle();

    const String killerName = getEntityDisplayName(actor, true);
    const String victimName = getEntityDisplayName(prey, true);
    String text;
    if (rarity == MonsterRarityNormal)
        text = LocalizationSystem::makeKey("NormalMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else if (rarity == MonsterRarityCommon || rarity == MonsterRarityUncommon)
        text = LocalizationSystem::makeKey("ChampionMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else
        text =
            LocalizationSystem::makeKey("EliteMonsterUpgrade", "%s %s %s", killerName.c_str(),
                                        victimName.c_str(), getEntityDisplayName(replacement, true).c_str());
    const float reach = gGameRules ? gGameRules->levelWidth : 0.0f;
    news.sendMessageNear(text, WorldNews::MessageForeignNews, actor->getPosition(), reach, true,
                         monsterUpgradeCategory, -1, -1);
    removeEntity(actor, false);
}
