// The computer-run covenant's technology: its research lines, the choice
// of what to research, the research step of its turn, learning (with the
// level it gains once nothing is left to research at the next level), the
// best-technology cache its ships are equipped from, and the random
// technology queries of trades, quests and vendors.
#include "server/covenants/ActorCovenant.h"

#include <cmath>
#include <memory>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

// Each research step settles on a target by scoring one candidate item per line, turns surplus
// money into technology points, and once the points cover the cost rolls for success. Success goes
// through the learning method, which pays, extends the list of known technologies and may raise
// the level. The target, its cost and its score are set together and belong together. The
// best-technology cache is built on first query from the known technologies and then patched as
// new ones are learnt, so the list must be extended before the cache is touched.
const int generalStream = 0;

int itemLevelOf(const DatabaseEntry* entry)
{
    return entry ? entry->getInt("ItemLevel", 0) : 0;
}

DatabaseEntry* findLineEntry(const String& name)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

// Only the upper bound is checked, so the line must not be negative. A line beyond the end of the
// priority list gets 0, which considerResearch skips.
float linePriority(const CovenantDefinition& definition, int line)
{
    return line < static_cast<int>(definition.researchTechPriorityMult.size())
               ? definition.researchTechPriorityMult[line]
               : 0.0f;
}

// A random line of priority above 1; with fallBack a random line of all
// when none has. Null when nothing qualifies or its entry is unknown.
DatabaseEntry* pickResearchLine(const CovenantDefinition* definition, bool fallBack)
{
    if (!definition || definition->researchTechName.empty())
        return nullptr;
    Array<int> preferred;
    for (int i = 0; i < static_cast<int>(definition->researchTechName.size()); ++i)
        if (linePriority(*definition, i) > 1.0f)
            preferred.push_back(i);
    // The draw is over the collected indexes, so a higher priority adds no weight: priorities 0.5,
    // 2 and 3 give indexes 1 and 2, drawn from alike.
    if (!preferred.empty())
        return findLineEntry(
            definition->researchTechName[preferred[randomInt(static_cast<int>(preferred.size()), generalStream)]]);
    if (!fallBack)
        return nullptr;
    const int count = static_cast<int>(definition->researchTechName.size());
    return findLineEntry(definition->researchTechName[randomInt(count, generalStream)]);
}

// The spawn system's items are only asked about, then dropped.
using ItemSample = std::unique_ptr<ItemBase>;

} // namespace

// ---- Lines and the best-technology cache ----

int ActorCovenant::getNumResearchLines() const
{
    return definition ? static_cast<int>(definition->researchTechName.size()) : 0;
}

// The range check also covers a missing definition, because the line count is then 0 and every
// index fails.
DatabaseEntry* ActorCovenant::getResearchLineEntry(int line) const
{
    if (line < 0 || line >= getNumResearchLines())
        return nullptr;
    return findLineEntry(definition->researchTechName[line]);
}

// Takes the highest item level among known technologies derived from the base; on a tie the one
// learnt first stays.
DatabaseEntry* ActorCovenant::findBestTechnology(const DatabaseEntry* base) const
{
    if (!base)
        return nullptr;
    DatabaseEntry* best = nullptr;
    for (DatabaseEntry* entry : technologies)
        if (entry && entry->isDerivedFrom(base) && (!best || itemLevelOf(entry) > itemLevelOf(best)))
            best = entry;
    if (best)
        return best;
    // The fallback serves only a base that is itself one of the research lines. A line with
    // nothing learnt yet is then represented by an item from the spawn list at the covenant's
    // level.
    bool isLine = false;
    for (int i = 0; i < getNumResearchLines() && !isLine; ++i)
        isLine = getResearchLineEntry(i) == base;
    if (!isLine || !gSpawnSystem)
        return nullptr;
    ItemSample item(gSpawnSystem->createItemFromSpawnList(getLevel(), base, 0));
    return item ? item->getDatabaseEntry() : nullptr;
}

// Slots run parallel to the definition's lines, so a line without a result keeps a null slot
// rather than shifting the later ones. Being const, this can run from the lazy queries.
void ActorCovenant::rebuildBestTechnologies() const
{
    const int count = getNumResearchLines();
    bestTechnologies.assign(count, nullptr);
    for (int i = 0; i < count; ++i)
        bestTechnologies[i] = findBestTechnology(getResearchLineEntry(i));
}

DatabaseEntry* ActorCovenant::getBestTechnology(int line) const
{
    // An empty cache means it has not been built yet.
    if (bestTechnologies.empty())
        rebuildBestTechnologies();
    if (line < 0 || line >= static_cast<int>(bestTechnologies.size()))
        return nullptr;
    return bestTechnologies[line];
}

// The first match in line order is returned, not the highest level over all lines. Null slots are
// passed over.
DatabaseEntry* ActorCovenant::getBestTechnologyFor(const DatabaseEntry* base) const
{
    if (!base)
        return nullptr;
    if (bestTechnologies.empty())
        rebuildBestTechnologies();
    for (DatabaseEntry* entry : bestTechnologies)
        if (entry && entry->isDerivedFrom(base))
            return entry;
    return nullptr;
}

DatabaseEntry* ActorCovenant::getResearchLine(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    for (int i = 0; i < getNumResearchLines(); ++i)
        if (DatabaseEntry* base = getResearchLineEntry(i); base && entry->isDerivedFrom(base))
            return base;
    return nullptr;
}

// If the cache was still empty, the lookup here rebuilds it from a list that already holds the new
// entry, so the level test then finds nothing to replace.
void ActorCovenant::updateBestTechnology(DatabaseEntry* entry)
{
    const DatabaseEntry* line = getResearchLine(entry);
    DatabaseEntry* best = line ? getBestTechnologyFor(line) : nullptr;
    if (!best || itemLevelOf(best) >= itemLevelOf(entry))
        return;
    for (DatabaseEntry*& cached : bestTechnologies)
        if (cached == best) {
            cached = entry;
            return;
        }
}

// ---- Choosing and doing research ----

void ActorCovenant::considerResearch(const String& lineName, float priority)
{
    // Written as a negated comparison so that a NaN priority is rejected along with zero and
    // negative ones, before the division below.
    if (!(priority > 0.0f) || !gSpawnSystem || !gGameRules)
        return;
    const DatabaseEntry* base = findLineEntry(lineName);
    if (!base)
        return;
    ItemSample item(gSpawnSystem->createNextItemOfBase(getLevel() + 1, base, technologies));
    DatabaseEntry* entry = item ? item->getDatabaseEntry() : nullptr;
    if (!entry)
        return;
    // The lowest score wins: a level 6 item scores 3 at priority 2 but 6 at priority 1, so the
    // preferred line is chosen.
    float score = static_cast<float>(item->level) / priority;
    // A technology a player is questing for comes first.
    if (playerRoster() && questBoard() && playerRoster()->isTechnologyQuestHeld(entry, *questBoard()))
        score = 0.0f;
    // The strict comparison keeps the earlier line on equal scores, including two quest
    // technologies that both score 0.
    if (!researchTarget || researchValue > score) {
        researchTarget = entry;
        researchCost = static_cast<int>(
            std::ceil(static_cast<float>(item->getValue(true)) * gGameRules->researchCreditsToTechMult));
        researchValue = score;
    }
}

// At the level cap this returns before the reset, so a target already set is left as it is.
void ActorCovenant::chooseResearch()
{
    if (gGameRules && getLevel() >= gGameRules->maxLevel)
        return;
    researchTarget = nullptr;
    researchValue = 0.0f;
    for (int i = 0; i < getNumResearchLines(); ++i)
        considerResearch(definition->researchTechName[i], linePriority(*definition, i));
}

// May choose a target as a side effect, and can still return null when no line offers a candidate.
DatabaseEntry* ActorCovenant::getCurrentResearch()
{
    if (!researchTarget)
        chooseResearch();
    return researchTarget;
}

// One line with an obtainable item at or below the next level is enough to answer false. Unknown
// lines are skipped, and having no lines or no spawn system counts as exhausted.
bool ActorCovenant::isResearchExhausted() const
{
    if (!gSpawnSystem)
        return true;
    const int next = getLevel() + 1;
    for (int i = 0; i < getNumResearchLines(); ++i) {
        const DatabaseEntry* base = getResearchLineEntry(i);
        if (!base)
            continue;
        ItemSample item(gSpawnSystem->createNextItemOfBase(next, base, technologies));
        if (item && item->level <= next)
            return false;
    }
    return true;
}

bool ActorCovenant::learnTechnology(DatabaseEntry* entry)
{
    if (!entry)
        return false;
    // The research is paid whether or not the entry is still new: a target
    // learnt some other way, or passed by a level, must not hold the
    // research step forever.
    if (entry == researchTarget) {
        const int points = getStat(CovenantStatTechnology);
        setStat(CovenantStatTechnology, points > researchCost ? points - researchCost : 0);
        researchTarget = nullptr;
    }
    if (!canResearch(entry) || knowsTechnology(entry))
        return false;
    // Must come before the exhaustion test, which passes this list to the spawn system when asking
    // for the next item.
    technologies.push_back(entry);
    if (isResearchExhausted())
        raiseLevel(false);
    tellQuestsTechnologyLearned(entry);
    updateBestTechnology(entry);
    return true;
}

void ActorCovenant::updateResearch(float)
{
    if (!researchTarget)
        chooseResearch();
    if (!researchTarget || !gGameRules || !definition)
        return;
    const int level = getLevel();
    // Also guards the division by the same value further down.
    if (gGameRules->techWorthMult > 0.0f) {
        const float reserve =
            std::floor((static_cast<float>(level) * definition->startMoneyDropsPerLevel + definition->startMoneyDropsBase) *
                       gGameRules->getAverageMoneyDrop(level));
        // With 2 drops per level, a base of 10, level 5 and an average drop of 100, the reserve is
        // 2000; a multiplier of 1.5 makes the limit 3000. Holding 3600 then offers 600 for
        // research, and at a worth of 50 that yields 12 points.
        const int limit = static_cast<int>(std::ceil(reserve * definition->tooMuchMoneyMult));
        const int money = getTradeCrystals(nullptr);
        if (limit > 0 && limit < money) {
            // Taken from the purse the money was counted in, so only what
            // was really paid becomes research.
            const int paid = spendMoney(money - limit, nullptr);
            addToStat(CovenantStatTechnology,
                      randomRound(static_cast<float>(paid) / gGameRules->techWorthMult));
        }
    }
    if (getStat(CovenantStatTechnology) < researchCost)
        return;
    const float chance = gGameRules->researchSuccessChance;
    if (chance > 0.0f && randomFloat(1.0f, generalStream) < chance) {
        learnTechnology(researchTarget);
        return;
    }
    // A failed roll keeps the target and costs only part of the price: a cost of 40 with a loss
    // multiplier of 0.25 takes 10 points, rounded up and never below zero. The next attempt waits
    // until the points cover the full cost again.
    const int loss = static_cast<int>(std::ceil(static_cast<float>(researchCost) * gGameRules->researchFailureLossMult));
    const int points = getStat(CovenantStatTechnology);
    setStat(CovenantStatTechnology, points > loss ? points - loss : 0);
}

// ---- Power and the random queries ----

void ActorCovenant::calculatePowerTechnology()
{
    const int level = getLevel();
    // The base assumes one technology of the covenant's own level per line, and each known one
    // then shifts it by its difference. At level 5 with 4 lines the base is 200; a known level 7
    // item adds 20, a level 4 item takes 10 away.
    int power = 10 * level * getNumResearchLines();
    for (const DatabaseEntry* entry : technologies)
        if (entry)
            power += 10 * (itemLevelOf(entry) - level);
    setPower(CovenantPowerLifestone, power);
}

DatabaseEntry* ActorCovenant::getRandomTechnology() const
{
    const float r = randomFloat(1.0f, generalStream);
    Array<DatabaseEntry*> known;
    for (DatabaseEntry* entry : technologies)
        if (entry)
            known.push_back(entry);
    // About half the calls pick something already known; the rest, and all calls while nothing is
    // known, sample a random line at the current level. That second path can yield null, so
    // callers must check.
    if (r < 0.5f && !known.empty())
        return known[randomInt(static_cast<int>(known.size()), generalStream)];
    const int lines = getNumResearchLines();
    if (lines == 0)
        return nullptr;
    const DatabaseEntry* base = getResearchLineEntry(randomInt(lines, generalStream));
    if (!base || !gSpawnSystem)
        return nullptr;
    ItemSample item(gSpawnSystem->createItemFromSpawnList(getLevel(), base, 0));
    return item ? item->getDatabaseEntry() : nullptr;
}

DatabaseEntry* ActorCovenant::getRandomCovenantSpecificComponentDatabaseType() const
{
    return pickResearchLine(definition, true);
}

// Reads the given covenant's definition, not this one's, and has no fallback: null means that
// covenant has no line above priority 1 or the drawn line has no entry.
DatabaseEntry* ActorCovenant::getRandomPreferredResearchLine(const Covenant* covenant)
{
    return covenant ? pickResearchLine(covenant->definition, false) : nullptr;
}
