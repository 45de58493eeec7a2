// Kills: the game systems hear of each, the covenants and the quests hear
// of it, a planet's loss is news, and a monster that killed may grow into a
// rarer one.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/GameEventRegistry.h"
#include "server/game/EntityTable.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldStory.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Relation filter 1: the players' covenant has met the covenant.
const int metFilter = CovenantTreatyNone;
// A killer that carries this effect is never upgraded.
const char* const newUndeadEffect = "EnhancementNewUndead";
const int monsterUpgradeCategory = 6;

// The range of replacement rarities for a killer's rarity; false for the
// rarities that never upgrade.
bool upgradeRarities(int rarity, int& lowest, int& highest)
{
    // The ranges start above the killer's own tier, so a Normal monster asks for Common to
    // Uncommon, and a Common or an Uncommon one both ask for Rare to Very Rare.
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
    // The caller stops on false, which leaves lowest and highest untouched.
    default:
        return false;
    }
}

// How likely killing the victim makes its killer grow.
float killUpgradeChanceOf(const Sentient& victim)
{
    // The chance belongs to the victim, not the killer: an actor brings its own, a player the one
    // from the game rules. Any other victim, or a player without loaded rules, gives 0, which
    // rules out an upgrade.
    if (const auto* actor = dynamic_cast<const Actor*>(&victim))
        return actor->getKillUpgradeChance();
    if (dynamic_cast<const Player*>(&victim) && gGameRules)
        return gGameRules->monsterKillPlayerUpgradeChance;
    return 0.0f;
}

// Gives an empty name without a world or an entity.
String levelNameOf(const Entity* entity)
{
    return gWorld && entity ? gWorld->getLevelName(entity->getPosition().level) : String();
}

} // namespace

void WorldStory::reportKill(Entity* victim, Entity* killer)
{
    dispatchGameEvent(gGameEventRegistry, dynamic_cast<Sentient*>(killer), dynamic_cast<Sentient*>(victim),
                      GameEventKill);
}

bool WorldStory::onEntityKilled(Entity* victim, Entity* killer)
{
    if (!victim)
        return false;
    // A killer recorded on the dead actor replaces the one passed in, for the quests, the
    // covenants and the news alike.
    if (auto* actor = dynamic_cast<Actor*>(victim); actor && actor->killer.get())
        killer = actor->killer.get();
    // Quests tally the kills of the monsters they are about.
    if (dynamic_cast<Actor*>(killer))
        for (size_t i = 0; i < links.quests.quests.size(); ++i)
            if (Quest* quest = links.quests.quests[i])
                quest->onQuestMonsterKill(killer, victim);
    Covenant* victimCovenant = victim->getCovenant();
    Covenant* killerCovenant = killer ? killer->getCovenant() : nullptr;
    auto* killerPlayer = dynamic_cast<Player*>(killer);
    // Stands after the quest tally on purpose of order: a kill between two sides without covenants
    // still counts for quests, but no covenant hears of it.
    if (!victimCovenant && !killerCovenant)
        return false;
    for (int i = 0; i < links.covenants.size(); ++i)
        if (Covenant* covenant = links.covenants[i])
            covenant->onMemberKilled(victim, killer);
    // Only a planet that belonged to a covenant makes news; the covenants above have already heard
    // of the other kills.
    if (!victim->isPlanet() || !victimCovenant)
        return false;
    const String planet = links.news.getEntityDisplayName(victim, true);
    const String level = levelNameOf(victim);
    // Stays empty for a killer that is not a sentient, which selects the text without a culprit
    // below unless that killer has a covenant.
    const String killerName =
        dynamic_cast<Sentient*>(killer) ? links.news.getEntityDisplayName(killer, true) : String();
    String text;
    Covenant* second = nullptr;
    if (killerPlayer || killerCovenant) {
        // A player is named in person, while any other killer with a covenant is named by that
        // covenant, so a ship's kill is credited to its owner.
        const String name = killerPlayer ? links.news.getEntityDisplayName(killerPlayer, true)
                                         : links.news.getCovenantName(killerCovenant->covenantIndex);
        text = LocalizationSystem::makeKey("ADestroysBInC", "%s %s %s", name.c_str(), planet.c_str(),
                                           level.c_str());
        // Null for a player without a covenant, so the message then concerns the victim's covenant
        // alone.
        second = killerCovenant;
    } else if (!killerName.empty()) {
        text = LocalizationSystem::makeKey("ADestroysBInC", "%s %s %s", killerName.c_str(), planet.c_str(),
                                           level.c_str());
    } else {
        text = LocalizationSystem::makeKey("AInBDestroyed", "%s %s", planet.c_str(), level.c_str());
    }
    links.news.broadcastRelationMessage(victimCovenant, second, nullptr, text, metFilter, 0);
    return false;
}

void WorldStory::upgradeKiller(Sentient* killer, Entity* victim)
{
    auto* actor = dynamic_cast<Actor*>(killer);
    auto* prey = dynamic_cast<Sentient*>(victim);
    if (!actor || !prey)
        return;
    const int rarity = actor->rarity;
    // The comparison relies on the rarities being numbered in ascending order, with Unique and
    // those after it at the top.
    if (rarity >= MonsterRarityUnique) {
        // The quests about this monster count its kill instead.
        for (size_t i = 0; i < links.quests.quests.size(); ++i) {
            Quest* quest = links.quests.quests[i];
            if (!quest || !quest->isOpen())
                continue;
            const bool aboutIt =
                (quest->type == QuestTypeBoss || quest->type == QuestTypeUniqueMonsterSpotted) &&
                quest->subject.get() == actor;
            // The type is tested for null first, or a quest without a target type would match a
            // monster without one.
            const bool ofItsKind = quest->type == QuestTypeKillMonsterGroup && quest->targetMonsterType &&
                                   quest->targetMonsterType == actor->getMonsterType();
            if (aboutIt || ofItsKind)
                quest->advanceProgress(1);
        }
        return;
    }

    // The killer's multiplier scales the victim's chance: 0.1 with a multiplier of 2 gives 0.2.
    const float chance = killUpgradeChanceOf(*prey) * actor->getUpgradeChanceMult();
    // The roll comes last, so a random number is drawn only for a killer that is otherwise allowed
    // to grow and has a positive chance.
    if (actor->isPet() || actor->isNpc() || actor->gargoyle || actor->gargoyleStatue ||
        actor->isInanimate() || actor->isQuestMonster() || !(chance > 0.0f) ||
        !(randomFloat(1.0f, 0) < chance))
        return;
    if (actor->hasStatusEffect(String(newUndeadEffect)) || actor->getLeader(false))
        return;

    int lowest = 0, highest = 0;
    if (!upgradeRarities(rarity, lowest, highest) || !gSpawnSystem || !actor->getMonsterType())
        return;
    // The replacement has the killer's type and level and differs by rarity. The killer stays in
    // the world until the end, so each early return below leaves it as it was.
    Entity* made = gSpawnSystem->spawnMonster(actor->getPosition(), actor->getMonsterType(),
                                              actor->getStat(StatLevel), lowest, highest);
    auto* replacement = dynamic_cast<Actor*>(made);
    if (!replacement) {
        // Something that was spawned but is no actor has to be removed again, or it would stay
        // beside the killer.
        if (made)
            links.entities.removeEntity(made, true);
        return;
    }
    // The spawn can return a rarity outside the range asked for. For the top range that is
    // rejected and the killer is kept; for the lower ranges whatever was made is accepted.
    if (lowest == MonsterRarityUnique && replacement->rarity != MonsterRarityUnique &&
        replacement->rarity != MonsterRarityLegend) {
        links.entities.removeEntity(replacement, true);
        return;
    }

    // Takes over place, previous place and facing, so that the new monster stands exactly where
    // the old one did.
    replacement->setPosition(actor->getPosition());
    replacement->setPreviousPosition(actor->getPreviousPosition());
    replacement->setDirection(actor->getDirection(), false);
    replacement->setHidden(false);
    // The flags alone would leave the statue's effects on it.
    replacement->clearGargoyle();

    // Both names and the position used for the message are read while the old monster still
    // exists.
    const String killerName = links.news.getEntityDisplayName(actor, true);
    const String victimName = links.news.getEntityDisplayName(prey, true);
    String text;
    // The text follows the rarity before the upgrade. Only the last one also names the
    // replacement.
    if (rarity == MonsterRarityNormal)
        text = LocalizationSystem::makeKey("NormalMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else if (rarity == MonsterRarityCommon || rarity == MonsterRarityUncommon)
        text = LocalizationSystem::makeKey("ChampionMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else
        text = LocalizationSystem::makeKey("EliteMonsterUpgrade", "%s %s %s", killerName.c_str(),
                                           victimName.c_str(),
                                           links.news.getEntityDisplayName(replacement, true).c_str());
    // The message reaches as far as one level width; without game rules the reach is 0.
    const float reach = gGameRules ? gGameRules->levelWidth : 0.0f;
    links.news.sendMessageNear(text, WorldNews::MessageForeignNews, actor->getPosition(), reach, true,
                               monsterUpgradeCategory, -1, -1);
    // Comes last because the lines above still read the old monster's name and position.
    links.entities.removeEntity(actor, false);
}
