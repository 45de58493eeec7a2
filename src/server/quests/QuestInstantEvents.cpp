// The kinds of quest that are world events: performed and announced at
// once when the quest starts. None of them refuses the quest; an event that
// finds nothing to act on does nothing.
#include <cmath>
#include <cstdlib>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/items/ItemBase.h"

namespace {

const int playStream = 0;
// The second number of covenant news about a world event.
const int eventNewsCategory = 2;
// A relation change a quest event causes.
const int questRelationCause = 9;
// Planet moves a reinforcement search makes before it gives up.
const int maxReinforcementMoves = 10;
// A planet whose covenant has no other keeps at least this population.
const float lastPlanetMinPopulation = 0.25f;

// The result of events that need more than success or failure of the change itself. The wrappers
// at the end of the file turn StartEffects into true and NoStartEffects into false.
enum class EventEnd { StartEffects, NoStartEffects };

// Gathers what one event needs for the length of one call. The references rely on runInstantEvent
// having tested the game and the definition before a wrapper builds this.
struct EventContext {
    Quest& quest;
    Game& game;
    const QuestDefinition& d;
    // Null when the quest has no parent, and the giver may be null as well; the events test both
    // before use.
    Quest* parent;
    Entity* giverEntity;
    String key; // the announcement key; empty: no announcement
};

// Null for a null entity, for one that is no Actor and for an Actor that is no planet, so callers
// need a single test.
Actor* asPlanet(Entity* entity)
{
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor && actor->isPlanet() ? actor : nullptr;
}

// Null also for a covenant run by players, which is how the events that use it leave players out.
ActorCovenant* asComputerCovenant(Covenant* covenant)
{
    return covenant && covenant->isComputerRun() ? dynamic_cast<ActorCovenant*>(covenant) : nullptr;
}

bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

String pluralEnding(int count)
{
    return gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
}

String covenantName(Game& game, const Covenant* covenant)
{
    return covenant ? game.getCovenantName(covenant->covenantIndex) : String();
}

String planetName(Game& game, const Entity* planet)
{
    return game.getNews().getEntityDisplayName(planet, true);
}

// Covenant news of type 8: the players hear it only of covenants they know.
void announceToCovenant(Game& game, const String& text, Covenant* covenant, int category)
{
    game.getNews().sendCovenantMessage(text, WorldNews::MessageCovenantNews, covenant, category);
}

// Foreign news when any of the covenants has met the players' covenant.
void announceToMet(Game& game, const String& text, Covenant* a, Covenant* b)
{
    game.getNews().broadcastRelationMessage(a, b, nullptr, text, CovenantTreatyNone, 0);
}

// Passes on the few options these events vary and switches the rest off. The power and weakness
// flags sit far apart in the long argument list, so check their places when changing the call.
Covenant* randomCovenant(Game& game, bool includePlayers, Covenant* other, bool byPower, bool byWeakness)
{
    return game.getCovenantRelations().getRandomCovenant(includePlayers, other, byPower, false, false, false,
                                                         Position(), false, byWeakness, false, false);
}

// Players' covenants take part in the draw. Null when no covenant is found or the chosen one has
// no planet.
Entity* randomPlanetOfAnyCovenant(Game& game)
{
    Covenant* covenant = randomCovenant(game, true, nullptr, false, false);
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}

// The change of a statistic whose value is v, by the definition's
// percentage of the base b and its fixed amount; without StatCanGoNegative a
// fall stops at 0.
int rollStatChange(const QuestDefinition& d, int v, int b)
{
    // The share is rounded to the nearest whole number before the fixed amount is added: base 200
    // at 0.1 gives 20, and a fixed 5 makes 25.
    const float r = randomRange(d.statMinPercentChange, d.statMaxPercentChange, playStream);
    // The bounds are sorted first, so a definition may list them in either order, as with two
    // negative numbers.
    const int k = randomIntRange(std::min(d.statMinChange, d.statMaxChange),
                                 std::max(d.statMinChange, d.statMaxChange), playStream);
    int delta = static_cast<int>(std::floor(static_cast<float>(b) * r + 0.5f)) + k;
    // With a value of 30 and a change of -50 the fall is cut to -30. A value already below 0 isn't
    // held back.
    if (!d.statCanGoNegative && delta < 0 && v >= 0 && v < -delta)
        delta = -v;
    return delta;
}

// Acts on the covenant of the giver's planet and draws a random one if the giver is no planet or
// its planet is unowned.
bool covenantStatChange(EventContext& c)
{
    const int stat = c.d.covenantStat;
    // The index comes from the definition and is used to address the covenant's statistics, so
    // anything out of range ends the event here.
    if (stat < 0 || stat >= CovenantStatCount)
        return false;
    Actor* planet = asPlanet(c.giverEntity);
    Covenant* covenant = planet ? planet->getCovenant() : nullptr;
    if (!covenant)
        covenant = randomCovenant(c.game, c.d.canPickPlayerCovenant, nullptr, c.d.weightByPower,
                                  c.d.weightByWeakness);
    if (!covenant || !c.quest.passesLeaderRule(covenant))
        return false;
    const int v = covenant->getStat(stat);
    // The percentage may be taken of the average or the highest value of all covenants, while the
    // result is added to the covenant's own. With an own value of 40, an average of 100 and 10
    // percent, the covenant ends at 50.
    int b = v;
    if (c.d.useStatAverage)
        b = c.game.getCovenantRelations().averageCovenantStat(static_cast<CovenantStat>(stat));
    else if (c.d.useStatHigh)
        b = c.game.getCovenantRelations().getCovenantStatHigh(static_cast<CovenantStat>(stat));
    const int delta = rollStatChange(c.d, v, b);
    // No change still counts as a performed event, but sets nothing and makes no news.
    if (delta == 0)
        return true;
    covenant->setStat(stat, v + delta);
    if (!c.key.empty()) {
        // The sign is dropped for the text, so the announcement key's own wording has to tell a
        // gain from a loss.
        const int shown = std::abs(delta);
        announceToCovenant(
            c.game,
            LocalizationSystem::makeKey(c.key, "%s %s %s %s", covenantName(c.game, covenant).c_str(),
                                        LocalizationSystem::formatNumber(shown).c_str(),
                                        pluralEnding(shown).c_str(), c.quest.getParentText().c_str()),
            covenant, eventNewsCategory);
    }
    return true;
}

// Works like the covenant version, but always takes the percentage of the planet's own value.
// Without a giver planet it draws one from any covenant.
bool planetStatChange(EventContext& c)
{
    const int stat = c.d.charStat;
    if (stat == StatNone)
        return false;
    Actor* planet = asPlanet(c.giverEntity);
    if (!planet)
        planet = asPlanet(randomPlanetOfAnyCovenant(c.game));
    Stats* stats = planet ? planet->getStats() : nullptr;
    // Checked against the size of this planet's own statistics, as the index comes from the
    // definition.
    if (!stats || stat < 0 || stat >= stats->getSize())
        return false;
    const int v = stats->get(stat);
    const int delta = rollStatChange(c.d, v, v);
    if (delta == 0)
        return true;
    // Adds the difference, where the covenant version sets the sum.
    stats->add(stat, delta);
    if (!c.key.empty()) {
        const int shown = std::abs(delta);
        announceToCovenant(c.game,
                           LocalizationSystem::makeKey(c.key, "%s %s %s", planetName(c.game, planet).c_str(),
                                                       LocalizationSystem::formatNumber(shown).c_str(),
                                                       pluralEnding(shown).c_str()),
                           planet->getCovenant(), eventNewsCategory);
    }
    return true;
}

// Needs two different computer-run covenants, the first of which has met the second. The change is
// made to what the second thinks of the first.
bool covenantRelationChange(EventContext& c)
{
    Actor* planet = asPlanet(c.giverEntity);
    Covenant* a = planet ? asComputerCovenant(planet->getCovenant()) : nullptr;
    // A random covenant is drawn only without a giver planet. A planet owned by players leaves the
    // first side null and ends the event.
    if (!planet)
        a = asComputerCovenant(randomCovenant(c.game, true, nullptr, false, false));
    // The draw may also land on a players' covenant, which the filter turns into null; then
    // nothing happens this time.
    Covenant* b = a ? asComputerCovenant(randomCovenant(c.game, true, a, false, false)) : nullptr;
    if (!a || !b || !a->hasMet(b))
        return false;
    const float amount = c.d.covenantRelationChange;
    // An amount of 0 does nothing and makes no news, yet the event counts as performed.
    if (amount != 0.0f) {
        b->changeRelationWithCause(a->covenantIndex, amount, amount > 0.0f, nullptr, questRelationCause);
        if (!c.key.empty())
            announceToMet(c.game,
                          LocalizationSystem::makeKey(c.key, "%s %s", covenantName(c.game, a).c_str(),
                                                      covenantName(c.game, b).c_str()),
                          a, b);
    }
    return true;
}

// After a parent of one of these kinds the planet concerned is its second NPC; after any other
// parent it is its giver.
bool namesParentNpc2(QuestType type)
{
    return type == QuestTypeDelivery || type == QuestTypeSabotage || type == QuestTypePropaganda;
}

// Rolls a change, then trims it in turn against an empty planet, a covenant's last planet and the
// planet's capacity. The order matters, since each limit works on the result of the one before.
bool populationChange(EventContext& c)
{
    Actor* planet = nullptr;
    if (c.parent)
        planet = asPlanet(namesParentNpc2(c.parent->questType) ? c.parent->getNpc2() : c.parent->getGiver());
    else
        planet = asPlanet(c.giverEntity);
    // Reached both without a giver planet and when the parent's NPC is no planet.
    if (!planet)
        planet = asPlanet(randomPlanetOfAnyCovenant(c.game));
    if (!planet)
        return false;
    // Set before the capacity test, so the quest keeps this planet even if the event then ends
    // without a change.
    c.quest.npc1 = planet;

    const float p = planet->getPopulation();
    const float r = randomRange(c.d.statMinPercentChange, c.d.statMaxPercentChange, playStream);
    const int k = randomIntRange(std::min(c.d.statMinChange, c.d.statMaxChange),
                                 std::max(c.d.statMinChange, c.d.statMaxChange), playStream);
    // The share and the fixed amount are added up: a population of 2 at -0.5 with a fixed -2 gives
    // -3, which the next test cuts to -2, an empty planet.
    float change = p * r + static_cast<float>(k);
    if (p < -change)
        change = -p;
    Covenant* covenant = planet->getCovenant();
    // Protects a covenant from losing its only planet: from 1.0 with a change of -1.0 the result
    // would be 0, so the change becomes -0.75 and 0.25 remain. A planet already below 0.25 loses
    // nothing.
    if (p + change < lastPlanetMinPopulation && change < 0.0f && covenant && covenant->getNumPlanets() == 1)
        change = p >= lastPlanetMinPopulation ? lastPlanetMinPopulation - p : 0.0f;
    const float most = planet->getMaxPopulation(covenant);
    // A full planet can't grow, and the event reports that it did nothing.
    if (change > 0.0f && most <= p)
        return false;
    // Growth is cut to the room left: 8 of 10 with a change of 5 grows by 2.
    if (change > 0.0f && most < p + change)
        change = most - p;

    // Changes smaller than 0.1 are dropped along with the news and the follow-up quests, but the
    // event still returns true.
    if (std::fabs(change) >= 0.1f) {
        planet->setPopulation(p + change, true);
        if (!c.key.empty()) {
            // A planet without people grows by no share of them.
            const float percent = p > 0.0f ? std::fabs(change / p) * 100.0f : 0.0f;
            announceToCovenant(c.game,
                               LocalizationSystem::makeKey(c.key, "%s %.1f %.1f%%",
                                                           planetName(c.game, planet).c_str(),
                                                           std::fabs(change), percent),
                               covenant, eventNewsCategory);
        }
        // The follow-up quests start here because they depend on a real change of population. They
        // don't depend on there being an announcement.
        c.quest.startQuestsFromList(c.d.onStartQuestName, c.d.onStartQuestChance, c.d.onStartQuestOnlyOne,
                                    c.d.onStartQuestAlwaysOne);
    }
    return true;
}

// Builds the text in up to three parts: the quality as a key between $$ marks, the technology's
// name, and its version as a Roman numeral. Quality and version are left out when the entry has
// none.
String technologyText(const DatabaseEntry& technology)
{
    String text;
    const String quality = technology.getString("QualityName");
    if (!quality.empty())
        text = "$$" + quality + "$$ ";
    text += LocalizationSystem::makeKey("KnownXTechnology", "%s", technology.getString("Name").c_str());
    const int version = technology.getInt("TechVersion", 0);
    if (version > 0)
        text += " " + LocalizationSystem::getRomanNumeral(version);
    return text;
}

// Completes what a covenant is researching at the moment. The planet is that of the parent's
// giver, else the giver's own.
bool technologyBreakthrough(EventContext& c)
{
    Actor* planet = c.parent ? asPlanet(c.parent->getGiver()) : nullptr;
    if (!planet)
        planet = asPlanet(c.giverEntity);
    // Only the lack of any planet leads to a random covenant. A planet whose covenant isn't
    // computer-run yields null and ends the event.
    ActorCovenant* covenant = planet
                                  ? asComputerCovenant(planet->getCovenant())
                                  : asComputerCovenant(randomCovenant(c.game, true, nullptr, false, false));
    if (!covenant || !c.quest.passesLeaderRule(covenant))
        return false;
    DatabaseEntry* technology = covenant->getCurrentResearch();
    // Learning is the last condition, so the news below is sent only for a technology the covenant
    // really gained.
    if (!technology || !covenant->learnTechnology(technology))
        return false;
    if (!c.key.empty())
        announceToCovenant(c.game,
                           LocalizationSystem::makeKey(c.key, "%s %s", covenantName(c.game, covenant).c_str(),
                                                       technologyText(*technology).c_str()),
                           covenant, eventNewsCategory);
    return true;
}

// Gain and loss share all steps but the call that changes the influence, which also returns the
// amount to announce.
EventEnd influenceChange(EventContext& c, bool gain)
{
    Covenant* covenant = randomCovenant(c.game, true, nullptr, false, false);
    if (!covenant)
        return EventEnd::NoStartEffects;
    const int amount =
        gain ? c.game.getCovenantRelations().gainInfluence(covenant, c.d.statMinPercentChange, c.d.statMaxPercentChange)
             : c.game.getCovenantRelations().loseInfluence(covenant, c.d.statMinPercentChange, c.d.statMaxPercentChange);
    // An amount below 1 isn't worth a message, but the event still counts as performed.
    if (amount >= 1)
        announceToCovenant(
            c.game,
            LocalizationSystem::makeKey(gain ? "QuestAnnounceInfluenceGain" : "QuestAnnounceInfluenceLoss",
                                        "%s %s", covenantName(c.game, covenant).c_str(),
                                        LocalizationSystem::formatNumber(amount).c_str()),
            c.quest.getNpcCovenant(0), 0);
    return EventEnd::StartEffects;
}

// The technology's name as its item shows it, identified and coloured.
String technologyDisplayName(DatabaseEntry* technology)
{
    // The item exists only to produce the name. It belongs to this function and is deleted once
    // the name is held in its own String.
    ItemBase* item = SpawnSystem::newItem(technology);
    if (!item)
        return String();
    // Must be set before the name is asked for, so that the name is that of an identified item.
    item->identified = true;
    const String name = item->getDisplayName(true, true);
    delete item;
    return name;
}

// The first covenant is the source of the technology and the second learns it. Nothing here takes
// it away from the first.
bool techStolenSold(EventContext& c)
{
    // If npc1 is set but has no covenant, no random one is drawn and the event ends.
    Covenant* a = c.quest.npc1.get() ? c.quest.npc1.get()->getCovenant()
                                     : randomCovenant(c.game, true, nullptr, false, false);
    Covenant* b = a ? randomCovenant(c.game, c.d.canPickPlayerCovenant, a, false, false) : nullptr;
    if (!a || !b)
        return false;
    DatabaseEntry* technology = a->getRandomTechnology();
    if (!technology || !b->learnTechnology(technology))
        return false;
    const String name = technologyDisplayName(technology);
    // A missing name only silences the news; the technology has already changed hands, so the
    // event still returns true.
    if (!name.empty() && !c.key.empty())
        announceToMet(c.game,
                      LocalizationSystem::makeKey(c.key, "%s %s %s %s", covenantName(c.game, a).c_str(),
                                                  covenantName(c.game, b).c_str(), name.c_str(),
                                                  c.quest.getParentText().c_str()),
                      a, b);
    return true;
}

// Fills a random empty town slot with a new NPC, makes him the quest's npc1 and announces him.
void newNpc(EventContext& c)
{
    Array<int> freeSlots;
    // Gathers the empty slots first, so that each has the same chance: with slots 3 and 8 empty, a
    // draw of 1 gives slot 8.
    for (int slot = 0; slot < c.game.getTown().getNumTownNpcSlots(); ++slot)
        if (!c.game.getTown().getTownNpc(slot))
            freeSlots.push_back(slot);
    if (!freeSlots.empty()) {
        const int slot = freeSlots[randomInt(static_cast<int>(freeSlots.size()), playStream)];
        if (Actor* npc = c.game.getTown().createTownNpcForSlot(slot, nullptr))
            c.quest.npc1 = npc;
    }
    // Reads npc1 back instead of using the new NPC directly; if the quest has no Actor there, no
    // news is sent.
    auto* npc = dynamic_cast<Actor*>(c.quest.npc1.get());
    if (!npc)
        return;
    const String typeName = gNpcTypeNames.numToName(static_cast<NpcType>(npc->getNpcType()));
    c.game.getNews().broadcastMessage(LocalizationSystem::makeKey("QuestAnnounceNewNpc", "$$NpcType%s$$ %s",
                                                        typeName.c_str(), npc->getDisplayName(true).c_str()),
                            WorldNews::MessageForeignNews, true, 0, -1, -1);
}

// Picks one of the covenant's guard slots at random. An empty slot means that no one gets away and
// no news is sent, but the start effects still follow.
EventEnd guardBreaksFree(EventContext& c)
{
    Covenant* covenant = randomCovenant(c.game, true, nullptr, false, false);
    if (!covenant)
        return EventEnd::NoStartEffects;
    const int slot = randomInt(Covenant::GuardCount, playStream);
    if (covenant->getGuard(slot)) {
        // The possessive ending depends on the letters of the name, so it is worked out from the
        // name without markers and then put behind the coloured one.
        const String plainName = LocalizationSystem::removeKeyMarkers(covenant->getName());
        const String coloured = covenantName(c.game, covenant);
        announceToCovenant(
            c.game,
            LocalizationSystem::makeKey("QuestAnnounceGuardBreaksFree", "%s%s", coloured.c_str(),
                                        LocalizationSystem::getPossessiveEnding(plainName).c_str()),
            c.quest.getNpcCovenant(0), 0);
        covenant->releaseGuard(slot);
    }
    return EventEnd::StartEffects;
}

// The "Name" of a status effect entry, or the normal state for none.
String enhancementName(const String& entryName)
{
    DatabaseEntry* entry = !entryName.empty() && gDatabase ? gDatabase->findEntry(entryName) : nullptr;
    const String name = entry ? entry->getString("Name") : String();
    return !name.empty() ? name : String("$$PlanetEnhancementNormal$$");
}

Array<String> nameList(const DatabaseEntry& entry, const String& key)
{
    Array<String> names;
    entry.getStringList(key, names);
    return names;
}

// Reads two lists from the definition's entry that belong together by position: the effect at one
// place in the first list is replaced by the effect at the same place in the second.
EventEnd planetEnhancementChange(EventContext& c)
{
    Actor* planet = asPlanet(c.quest.npc1.get());
    const DatabaseEntry* entry = c.d.getDatabaseEntry();
    if (!planet || !entry)
        return EventEnd::NoStartEffects;
    // A planet that carries this effect is exempt from the change altogether.
    const String invalid = entry->getString("InvalidPlanetEnhancement");
    if (!invalid.empty() && planet->hasStatusEffect(invalid))
        return EventEnd::NoStartEffects;
    const Array<String> from = nameList(*entry, "PlanetEnhancementChangeFrom");
    const Array<String> to = nameList(*entry, "PlanetEnhancementChangeTo");
    // Lists of different length can't be paired, and the code below uses one index for both.
    if (from.size() != to.size())
        return EventEnd::NoStartEffects;
    // Stops at the first effect the planet has, or at an empty name, which fits any planet. With
    // A, B and an empty name, a planet with B stops at 1 and one with neither at 2. Entries behind
    // an empty name are never reached.
    size_t i = 0;
    while (i < from.size() && !from[i].empty() && !planet->hasStatusEffect(from[i]))
        ++i;
    if (i == from.size())
        return EventEnd::StartEffects;
    // An empty name on the first list means there is nothing to remove, and one on the second
    // means the planet returns to its normal state.
    if (!from[i].empty())
        planet->removeStatusEffectByName(from[i], true);
    if (!to[i].empty())
        planet->addStatusEffectByName(to[i], planet, 1, false);
    if (!c.key.empty())
        announceToCovenant(c.game,
                           LocalizationSystem::makeKey(c.key, "%s %s %s", planetName(c.game, planet).c_str(),
                                                       enhancementName(from[i]).c_str(),
                                                       enhancementName(to[i]).c_str()),
                           c.quest.getNpcCovenant(0), eventNewsCategory);
    return EventEnd::NoStartEffects;
}

// Hands the announcement key on to the planet, so no news is sent from here.
void planetTypeChange(EventContext& c)
{
    if (Actor* planet = asPlanet(c.quest.npc1.get()))
        planet->changePlanetType(c.d.planetTypeChange, c.d.planetTypeChangeOnlyWorse,
                                 c.d.planetTypeChangeOnlyBetter, c.key, false);
}

// Reinforcements (ships built for nothing) or defectors (ships that leave)
// at npc1's covenant; reinforcements move on to another planet of it when
// one planet takes no more.
void addShips(EventContext& c, bool defectors)
{
    // Works on npc1, not on the giver passed in, and needs its covenant to be computer-run.
    Actor* planet = asPlanet(c.quest.npc1.get());
    ActorCovenant* covenant = planet ? asComputerCovenant(planet->getCovenant()) : nullptr;
    if (!covenant)
        return;
    // Sorted bounds accept a definition that lists them in either order. A result of 0 skips the
    // loop and the news.
    const int wanted = randomIntRange(std::min(c.d.minCount, c.d.maxCount),
                                      std::max(c.d.minCount, c.d.maxCount), playStream);
    int added = 0;
    int moves = 0;
    while (added < wanted && planet) {
        // One ship per pass, so a covenant that can't manage the full number still gains or loses
        // as many as it can.
        const bool ok = defectors ? covenant->removeOneShip(planet) : covenant->buildFreeShip(planet);
        if (ok) {
            ++added;
            continue;
        }
        // Defection ends at the first ship that can't leave. Reinforcements may change planets,
        // with the limit counted over the whole event and not per ship.
        if (defectors || moves >= maxReinforcementMoves)
            break;
        ++moves;
        // Asks for a planet other than the current one. If the covenant has none, the same planet
        // is tried again until the moves are used up, which is what ends the loop.
        Entity* next = covenant->getRandomPlanet(planet);
        planet = next ? asPlanet(next) : planet;
        // npc1 moves along, so the quest afterwards points to the last planet tried.
        c.quest.npc1 = planet;
    }
    // A hidden quest makes no news unless its definition insists. The text names the number of
    // ships that really came or left, not the number wanted.
    const bool heard = !c.quest.hidden || c.d.announceEvenWhenHidden;
    if (added > 0 && heard && !c.key.empty())
        announceToMet(c.game,
                      LocalizationSystem::makeKey(c.key, "%s %d %s", covenantName(c.game, covenant).c_str(),
                                                  added, pluralEnding(added).c_str()),
                      c.quest.getNpcCovenant(0), nullptr);
}

// Both must hold: having met the leader, and a pact or trade route with it.
bool isFriendlyWith(const Covenant* a, const Covenant* leader)
{
    return a->hasMet(leader) && a->hasPactOrTradeRoute(leader->covenantIndex);
}

// Sets every computer-run covenant that isn't friendly with the strongest one at war with it and
// allies them with each other.
void gangUpOnLeader(EventContext& c)
{
    Actor* planet = asPlanet(c.quest.npc1.get());
    Covenant* own = planet ? planet->getCovenant() : nullptr;
    Covenant* leader = c.game.getCovenantRelations().getStrongestCovenant(true);
    // Nothing happens when the quest's own covenant is the strongest one.
    if (!own || !leader || own == leader)
        return;
    Array<Covenant*> outsiders; // computer-run ones, in index order
    int notFriendly = 0;
    for (int i = 0; i < c.game.getCovenants().size(); ++i) {
        Covenant* covenant = c.game.getCovenants().getCovenant(i);
        // The leader passes this filter on purpose and is counted below, though it never joins the
        // outsiders.
        if (!isSurviving(covenant) || (covenant != leader && isFriendlyWith(covenant, leader)))
            continue;
        ++notFriendly;
        if (covenant != leader && covenant->isComputerRun())
            outsiders.push_back(covenant);
    }
    // As the leader is counted, 1 means it stands alone and there is no one to turn on it.
    // Players' covenants raise the count but aren't given treaties: a leader, two computer-run
    // covenants and one of players make 4, with 2 outsiders.
    if (notFriendly <= 1)
        return;
    const float warRelationCap = 35.0f;
    const float allianceRelationFloor = 85.0f;
    for (size_t i = 0; i < outsiders.size(); ++i) {
        Covenant* x = outsiders[i];
        c.game.getCovenantRelations().setTreaty(x->covenantIndex, leader->covenantIndex, CovenantTreatyWar,
                                                false, nullptr);
        // Relations are only lowered here, never raised: 60 becomes 35, while 20 stays. Only the
        // outsider's view of the leader changes.
        if (x->getRelation(leader->covenantIndex) > warRelationCap)
            x->setRelation(leader->covenantIndex, warRelationCap);
        // Starting behind i visits each pair once and never pairs a covenant with itself; three
        // outsiders make three alliances.
        for (size_t j = i + 1; j < outsiders.size(); ++j) {
            Covenant* y = outsiders[j];
            c.game.getCovenantRelations().setTreaty(x->covenantIndex, y->covenantIndex,
                                                    CovenantTreatyAlliance, false, nullptr);
            // Raises each side's view of the other to at least 85, so 50 becomes 85 and 90 stays.
            // Both directions are handled because the pair isn't visited again.
            if (x->getRelation(y->covenantIndex) < allianceRelationFloor)
                x->setRelation(y->covenantIndex, allianceRelationFloor);
            if (y->getRelation(x->covenantIndex) < allianceRelationFloor)
                y->setRelation(x->covenantIndex, allianceRelationFloor);
        }
    }
    if (!c.key.empty())
        announceToMet(c.game, LocalizationSystem::makeKey(c.key), c.quest.getNpcCovenant(0), nullptr);
}

} // namespace

bool Quest::isInstantEventType(QuestType type)
{
    return questServerKind(type).isInstantEvent;
}

// The single way in to the events. It tests the game and the definition, which the functions below
// use without a test, and passes on the result of the function registered for the quest's kind.
bool Quest::runInstantEvent(Quest* parent, Entity* giverEntity)
{
    if (!gGame || !definition || !isInstantEventType(questType))
        return false;
    return questServerKind(questType).runInstantEvent(*this, parent, giverEntity);
}

namespace questevents {

// This function and those after it share one signature so that a quest kind can refer to any of
// them. Each builds its context, including the announcement key, which may depend on the parent,
// and runs one event.
bool instantCovenantStatChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return covenantStatChange(c);
}

bool instantPlanetStatChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return planetStatChange(c);
}

bool instantCovenantRelationChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return covenantRelationChange(c);
}

bool instantPopulationChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return populationChange(c);
}

bool instantTechnologyBreakthrough(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return technologyBreakthrough(c);
}

bool instantInfluence(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    // Two quest types share this function: InfluenceGain raises the influence and any other type
    // lowers it.
    return influenceChange(c, q.questType == QuestTypeInfluenceGain) == EventEnd::StartEffects;
}

bool instantTechStolenSold(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return techStolenSold(c);
}

bool instantNewNpc(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    newNpc(c);
    // Returns true whether or not an NPC could be placed.
    return true;
}

bool instantGuardBreaksFree(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return guardBreaksFree(c) == EventEnd::StartEffects;
}

bool instantPlanetEnhancementChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    return planetEnhancementChange(c) == EventEnd::StartEffects;
}

bool instantPlanetTypeChange(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    planetTypeChange(c);
    // Returns false whatever became of the planet, so the result says nothing about success.
    return false;
}

bool instantShips(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    // Defection removes ships; any other type that uses this function adds them. As above, the
    // result is false either way.
    addShips(c, q.questType == QuestTypeDefection);
    return false;
}

bool instantGangUpOnLeader(Quest& q, Quest* parent, Entity* giverEntity)
{
    EventContext c{q, *gGame, *q.definition, parent, giverEntity, q.getAnnounceKey(parent)};
    gangUpOnLeader(c);
    return false;
}

// For a kind that performs nothing at once: it leaves the quest and the world alone and reports
// false.
bool instantNothing(Quest&, Quest*, Entity*)
{
    return false;
}

} // namespace questevents
