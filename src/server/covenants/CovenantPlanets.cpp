// The covenants' territory (CovenantPlanets.h): the stars, planets and
// nebulae of a new world, covenant home positions, the planet at a place,
// colonising and handing planets over, the level covenant masks, the ways a
// covenant's territory breaks apart (a planet defecting, a new race, a race
// split, a subrace), a covenant's set-up and first relations, and the gate
// owners' fees.
//
// The planets' own operations (maximum population, production, the colonised
// step) are the actor's.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "rules/StatNames.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/covenants/CovenantPlanets.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/GameSettings.h"
#include "server/game/LevelState.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldState.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Renaming a planet whose name repeats one of its level tries this many new
// seeds, then keeps the last name with a log line.
constexpr int maxPlanetRenames = 32;

// Quests that lost their point fail with this flag; a planet changing hands
// fails the quests bound to it with the second.
const int questFailObsolete = 1;
const int questFailPlanetChangedHands = 2;
// The ceiling on active covenants, tested before a dormant one is awakened for a new race, a split
// or a subrace.
const int maxActiveCovenants = 32;
const float planetSearchHalfSize = 50.0f;

// Null, an entity that is no planet and a planet that is no Actor all give null, so a table
// look-up can be passed straight in and one test of the result is enough.
Actor* asPlanet(Entity* entity)
{
    return entity && entity->isPlanet() ? dynamic_cast<Actor*>(entity) : nullptr;
}

String planetName(const WorldNews& news, const Entity* planet)
{
    return news.getEntityDisplayName(planet, false);
}

String levelName(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

// An entry counts only while the planet still exists and still names this covenant as its owner.
// Of five entries, with one planet removed and one now owned by another covenant, three count. The
// destruction rule and the money shares below rest on this number.
int countPlanets(const Covenant* covenant)
{
    if (!covenant)
        return 0;
    int count = 0;
    for (const SafePtr<Entity>& planet : covenant->planets)
        if (planet.get() && planet->getCovenantIndex() == covenant->covenantIndex)
            ++count;
    return count;
}

// Definitions are compared by address, not by name. giveFirstRelations hands the result, including
// -1 for none, to getStartingRelation.
int definitionIndexOf(const CovenantDefinition* definition)
{
    if (!definition || !gGameRules)
        return -1;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i)
        if (gGameRules->getCovenantDefinition(i) == definition)
            return i;
    return -1;
}

// The quest's giver or subject is this entity.
bool isBoundTo(const Quest& quest, const Entity* entity)
{
    return quest.giver.get() == entity || quest.subject.get() == entity;
}

} // namespace

// ---- The planet's side ----

void CovenantPlanets::onPlanetColonized(Actor& planet, Covenant* covenant, bool home)
{
    // The step shared by colonizePlanet and transferPlanet. Both set the planet's covenant index
    // before they call it.
    if (!covenant)
        return;
    planet.onPlanetColonised(covenant, home);
    covenant->addMember(&planet);
    // Only a home colony moves the covenant's home; planets that are handed over leave it as it
    // was.
    if (home)
        covenant->homePlanet = &planet;
}

// ---- Look-ups ----

Actor* CovenantPlanets::getPlanetAt(const Position& position)
{
    Array<int> numbers;
    p.entities.getEntityNumbersOnLevel(position.level, numbers);
    for (int number : numbers) {
        Actor* planet = asPlanet(p.entities.getEntity(number));
        // The first planet found inside the square is the answer, in the order of the level's
        // entity numbers, and not the nearest one.
        if (planet && planet->getPosition().isWithinSquare(position, planetSearchHalfSize))
            return planet;
    }
    return nullptr;
}

bool CovenantPlanets::isPlanetReservedByQuest(const Position& position, const Covenant* covenant)
{
    const Actor* planet = getPlanetAt(position);
    if (!planet || !covenant)
        return false;
    // A planet is reserved while an open colonising quest names it as subject, its giver belongs
    // to this covenant and the quest stands in some journal. An offer that nobody has taken
    // reserves nothing.
    for (const Quest* quest : p.quests.quests) {
        if (!quest || !quest->isOpen() || quest->type != QuestTypeColonize || quest->subject.get() != planet)
            continue;
        const Entity* giverEntity = quest->giver.get();
        if (giverEntity && giverEntity->getCovenant() == covenant && p.quests.isQuestInAnyJournal(quest->index))
            return true;
    }
    return false;
}

void CovenantPlanets::getPlanetsOnLevel(int level, bool ownedOnly, Array<Actor*>& out)
{
    // Planets are added behind whatever out already holds, so a caller that reuses its list must
    // clear it first, as findBestHomePlanet does.
    Array<int> numbers;
    p.entities.getEntityNumbersOnLevel(level, numbers);
    for (int number : numbers)
        if (Actor* planet = asPlanet(p.entities.getEntity(number)))
            if (!ownedOnly || planet->getCovenantIndex() != -1)
                out.push_back(planet);
}

Actor* CovenantPlanets::getRandomOwnedPlanetOnLevel(int level)
{
    Array<Actor*> owned;
    getPlanetsOnLevel(level, true, owned);
    // An empty list is answered before the draw, which needs at least one planet to choose from.
    if (owned.empty())
        return nullptr;
    return owned[randomInt(static_cast<int>(owned.size()), 0)];
}

// Looks for a destroyed covenant to bring back. Slots that players control are passed over, so a
// new race does not take one of theirs.
Covenant* CovenantPlanets::findDormantCovenant(bool preferUnmet) const
{
    const Covenant* players = p.players.getPlayerCovenant();
    Covenant* first = nullptr;
    for (Covenant* covenant : p.covenants) {
        if (!covenant || !covenant->destroyed || covenant->playerControlled)
            continue;
        // The first slot the players have not met wins at once; without a players' covenant every
        // dormant slot counts as unmet. If all have been met, the first dormant one is used after
        // all.
        if (preferUnmet && (!players || !players->hasMet(covenant)))
            return covenant;
        if (!first)
            first = covenant;
    }
    return first;
}

Entity* CovenantPlanets::getRandomCovenantPlanet(Entity* entity, bool excludeSelf, bool fallBackToSelf)
{
    Covenant* covenant = entity ? entity->getCovenant() : nullptr;
    if (!covenant)
        return nullptr;
    // The fallback applies when the covenant offers no planet. An entity without a covenant gets
    // null even with fallBackToSelf set.
    if (Entity* planet = covenant->getRandomPlanet(excludeSelf ? entity : nullptr))
        return planet;
    return fallBackToSelf ? entity : nullptr;
}

void CovenantPlanets::removeTriggeredBeacon(Entity* entity)
{
    Covenant* covenant = entity ? entity->getCovenant() : nullptr;
    // The beacon must be the one its computer-run covenant currently points at; another entity of
    // that covenant is left standing.
    if (!covenant || !covenant->isComputerRun() || covenant->getBeacon() != entity)
        return;
    entity->fadeRemove(1.0f);
    // The covenant forgets the beacon as soon as the fade begins, so a second call for the same
    // entity stops at the test above.
    covenant->setBeacon(nullptr);
}

// ---- The level covenant mask ----

void CovenantPlanets::updateLevelCovenantMask(int level)
{
    // Without a world the count is 0, so every level number is refused.
    const int count = gWorld ? gWorld->getNumLevels() : 0;
    if (level < 0 || level >= count)
        return;
    // The mask table is brought to the world's level count on first use. Entries added here read 0
    // until their own level is updated.
    if (static_cast<int>(p.levels.levelCovenantMasks.size()) != count)
        p.levels.levelCovenantMasks.resize(count, 0u);
    // The mask is built anew from the planets on the level, so the bit of a covenant that lost its
    // last planet there disappears. The owners must therefore be set before this is called.
    unsigned mask = 0;
    Array<Actor*> planets;
    getPlanetsOnLevel(level, true, planets);
    for (const Actor* planet : planets) {
        // Readers count covenants in 31 bits; higher indexes have no bit.
        const int index = planet->getCovenantIndex();
        if (index >= 0 && index < MaxMaskedCovenants)
            mask |= 1u << index;
    }
    p.levels.levelCovenantMasks[level] = mask;
}

// ---- Quests that lose their point ----

void CovenantPlanets::tellEveryQuest(const std::function<void(Quest&)>& tell)
{
    // The size and the entry are read again on each pass, because a quest that is told may change
    // the list, for example when it fails and is deleted.
    for (size_t i = 0; i < p.quests.quests.size(); ++i)
        if (Quest* quest = p.quests.quests[i])
            tell(*quest);
}

void CovenantPlanets::failQuest(Quest* quest, int reason)
{
    // A quest that is no longer open is left alone, so it keeps its first failure reason when
    // something else would fail it later.
    if (!quest || !quest->isOpen())
        return;
    quest->failed = true;
    quest->failureFlag = reason;
    // The index is copied while the quest still exists. The last call may delete it, so callers
    // must not use the pointer after failing a quest.
    const int index = quest->index;
    p.quests.failQuestForPlayers(index);
    p.quests.deleteQuestIfUnused(index);
}

// ---- Colonising and handing over ----

void CovenantPlanets::transferPlanet(Actor* planet, Covenant* covenant)
{
    if (!planet || !covenant)
        return;
    // The bound quests are gathered first and failed afterwards, since failing one can delete it
    // from the list being walked.
    Array<Quest*> bound;
    for (Quest* quest : p.quests.quests)
        if (quest && quest->isOpen() && isBoundTo(*quest, planet))
            bound.push_back(quest);
    for (Quest* quest : bound)
        failQuest(quest, questFailPlanetChangedHands);

    // The old covenant drops it as it changes hands.
    planet->setCovenantIndex(covenant->covenantIndex);
    // The new owner must stand in the planet before this step and before the mask, which reads the
    // owner from the planets. The home flag is false: a planet that is handed over does not become
    // the taker's home.
    onPlanetColonized(*planet, covenant, false);
    updateLevelCovenantMask(planet->getPosition().level);
    Array<Entity*> followers;
    planet->getFollowers(followers);
    // The planet's followers change sides with it; otherwise they would still belong to the former
    // owner while following a planet of the new one.
    for (Entity* follower : followers)
        follower->setCovenantIndex(covenant->covenantIndex);
}

bool CovenantPlanets::colonizePlanet(Actor* planet, Covenant* covenant, bool home)
{
    // Colonising is for unowned planets only. A planet that has an owner changes hands through
    // transferPlanet, which also fails the quests bound to it.
    if (!planet || !covenant || planet->getCovenantIndex() != -1)
        return false;
    planet->setCovenantIndex(covenant->covenantIndex);
    onPlanetColonized(*planet, covenant, home);
    // An actor that is not a planet is owned from here on, but it gets no mask update, news or
    // quest notice.
    if (!planet->isPlanet())
        return true;
    planet->setFlag(EntityFlagUndiscovered, false);
    const int level = planet->getPosition().level;
    updateLevelCovenantMask(level);
    p.news.broadcastRelationMessage(covenant, nullptr, nullptr,
                             LocalizationSystem::makeKey("XColonizesYInZ", "%s %s %s",
                                                         p.news.getCovenantName(covenant->covenantIndex).c_str(),
                                                         planetName(p.news, planet).c_str(),
                                                         levelName(level).c_str()),
                             CovenantTreatyNone, 4);
    // The quests hear of the colony last, when owner, membership and mask already agree.
    tellEveryQuest([&](Quest& quest) { quest.onPlanetColonized(planet, covenant); });
    return true;
}

void CovenantPlanets::reportPlanetTaken(Covenant* loser, Covenant* taker)
{
    // To be called after the planet has changed hands: the count below must no longer include it,
    // or a covenant that lost its last planet would live on.
    if (!loser)
        return;
    // The taker becomes the enemy it remembers most.
    if (taker)
        loser->markAsMainEnemy(taker);
    // The least of the covenants' destruction rule: a computer-run
    // covenant without a planet is gone.
    if (!loser->destroyed && !loser->playerControlled && countPlanets(loser) == 0)
        loser->destroy(nullptr);
}

void CovenantPlanets::planetLeavesCovenant(Actor* planet)
{
    Covenant* owner = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    if (!owner)
        return;
    // No weighting is set, so the draw is even among the surviving covenants that are not
    // player-controlled. The owner is not excluded and may draw itself, in which case the planet
    // stays: with four in the draw, the owner among them, that is one time in four.
    Covenant* taker = p.relations.getRandomCovenant(false, nullptr, false, false, false, false, Position(),
                                                  false, false, false, false);
    // The taker must also be able to live there; a planet with no room for its people does not
    // defect to it.
    if (!taker || !taker->isComputerRun() || taker == owner || !(planet->getMaxPopulation(taker) > 0.0f))
        return;
    transferPlanet(planet, taker);
    // The former owner is told even when it keeps other planets, so it holds the taker as an enemy
    // for a single loss.
    reportPlanetTaken(owner, taker);
    p.news.broadcastMessage(LocalizationSystem::makeKey("PlanetXLeftYForZ", "%s %s %s",
                                                 planetName(p.news, planet).c_str(),
                                                 p.news.getCovenantName(owner->covenantIndex).c_str(),
                                                 p.news.getCovenantName(taker->covenantIndex).c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
    tellEveryQuest([&](Quest& quest) { quest.onPlanetLeftCovenant(planet); });
}

// ---- New races ----

Covenant* CovenantPlanets::awakenDormantCovenant(const CovenantDefinition* definition, bool preferUnmet,
                                      const Covenant* parent, const Position& position)
{
    // Brings a destroyed slot back as a new covenant. Both the slot and the definition are checked
    // before anything is written, so a refusal leaves the slot as it was.
    Covenant* covenant = findDormantCovenant(preferUnmet);
    if (!covenant || !definition)
        return nullptr;
    setCovenantDefinition(*covenant, definition);
    covenant->destroyed = false;
    // The slot still holds the planets and home of the covenant that was destroyed in it. They are
    // cleared before the set-up, so the newcomer starts without territory; its planets come from
    // the callers.
    covenant->planets.clear();
    covenant->homePlanet = nullptr;
    // A newcomer takes its parent's level, or 1 without a parent. The last argument keeps the
    // set-up from colonising whatever planet stands at the position.
    setUpCovenant(*covenant, parent ? parent->level : 1, position, false);
    covenant->recalculateStats();
    return covenant;
}

void CovenantPlanets::inheritContacts(Covenant& newcomer, const Covenant& parent)
{
    // A computer-run newcomer starts its relations afresh and meets whom
    // its parent knew.
    if (auto* computer = dynamic_cast<ActorCovenant*>(&newcomer)) {
        // splitFromParent takes a parent that can be changed, hence the cast. It does the whole
        // work for a computer-run newcomer, and the steps below are for the others.
        computer->splitFromParent(const_cast<Covenant*>(&parent));
        return;
    }
    // Relations are set in both directions here, so the computer-run covenants also get a starting
    // opinion of the newcomer.
    giveFirstRelations(newcomer, true);
    for (Covenant* other : p.covenants) {
        // The parent is left out, so this loop sets no treaty between parent and newcomer.
        if (!other || other == &newcomer || other == &parent || other->destroyed)
            continue;
        // It is enough that one side has met the other. Each such covenant starts at peace with
        // the newcomer; strangers to the parent stay strangers.
        if (other->hasMet(&parent) || parent.hasMet(other))
            p.relations.setTreaty(newcomer.covenantIndex, other->covenantIndex, CovenantTreatyPeace, true,
                                nullptr);
    }
}

void CovenantPlanets::copyKnowledge(Covenant& to, const Covenant& from)
{
    // Between computer-run covenants the map, planet knowledge, guard
    // powers and technologies go along.
    auto* computer = dynamic_cast<ActorCovenant*>(&to);
    if (const auto* parent = dynamic_cast<const ActorCovenant*>(&from); computer && parent)
        computer->copyKnowledgeFrom(parent);
    // These loops run for computer-run pairs too, after their own copy. They add what is still
    // missing and take nothing away, and the test keeps an entry from being listed twice.
    for (const SafePtr<Entity>& planet : from.knownPlanets)
        if (planet.get() && !to.knowsPlanet(planet.get()))
            to.knownPlanets.push_back(planet);
    for (DatabaseEntry* technology : from.technologies)
        if (!to.knowsTechnology(technology))
            to.technologies.push_back(technology);
}

void CovenantPlanets::moveMoney(Covenant& from, Covenant& to, int amount)
{
    if (amount <= 0)
        return;
    // The receiver earns what was really paid, not what was asked. If 500 is asked and spendMoney
    // answers 300, the receiver gets 300, so no money appears from nowhere.
    const int paid = from.spendMoney(amount, nullptr);
    to.earnMoney(paid, nullptr);
}

void CovenantPlanets::raiseRelationTowardPlayers(Covenant& covenant, float boost)
{
    Covenant* players = p.players.getPlayerCovenant();
    // A boost of 0 or less does nothing, and the players' covenant is not given a relation toward
    // itself.
    if (boost > 0.0f && players && players != &covenant)
        covenant.changeRelationWithCause(players->covenantIndex, boost, true, nullptr, 8);
}

Covenant* CovenantPlanets::createNewRace(Actor* planet, const String& definitionName, float relationBoost, Covenant* parent)
{
    // Tests that change nothing come first, so up to the awakening a refusal leaves the world
    // untouched. A parent is required, since level, knowledge and money come from it.
    if (!planet || !parent || p.covenants.countActiveCovenants() >= maxActiveCovenants || !gGameRules || !gDatabase)
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(definitionName, String(), DbTypeCovenant);
    const CovenantDefinition* definition = entry ? gGameRules->findCovenantDefinition(entry) : nullptr;
    // A definition already borne by a covenant is refused, so the same race does not arise twice.
    if (!definition || p.covenants.findCovenantByDefinitionName(definitionName))
        return nullptr;
    Covenant* covenant = awakenDormantCovenant(definition, true, parent, planet->getPosition());
    if (!covenant)
        return nullptr;
    // Only the new race's own opinions are set; the others' opinions of it are not touched here,
    // unlike in inheritContacts. The boost has to follow, because this step writes the relation
    // toward the players as well.
    giveFirstRelations(*covenant, false);
    raiseRelationTowardPlayers(*covenant, relationBoost);
    copyKnowledge(*covenant, *parent);
    const float mult = gGameRules->subraceStartingGoldMult;
    // The share is rounded up: of 1010 crystals at a multiplier of 0.25, 252.5 becomes 253.
    moveMoney(*parent, *covenant, static_cast<int>(std::ceil(parent->getTradeCrystals(nullptr) * mult)));
    // The planet must be unowned at this point, as colonizePlanet turns an owned one down. It
    // becomes the race's home.
    colonizePlanet(planet, covenant, true);
    p.news.broadcastMessage(
        LocalizationSystem::makeKey("NewRaceX", "%s", p.news.getCovenantName(covenant->covenantIndex).c_str()),
        WorldNews::MessageForeignNews, true, 0, -1, -1);
    return covenant;
}

bool CovenantPlanets::splitRace(Covenant* covenant)
{
    if (!covenant || covenant->destroyed || p.covenants.countActiveCovenants() >= maxActiveCovenants || !gGameRules ||
        !gDatabase || !covenant->definition)
        return false;
    // The rebels' definition is named by the covenant's own. Without such a name, without an entry
    // for it, or with those rebels already present, the race cannot split.
    const String& rebelsName = covenant->definition->rebelsVersion;
    DatabaseEntry* rebelsEntry =
        rebelsName.empty() ? nullptr : gDatabase->findEntry(rebelsName, String(), DbTypeCovenant);
    const CovenantDefinition* rebelsDefinition = rebelsEntry ? gGameRules->findCovenantDefinition(rebelsEntry) : nullptr;
    if (!rebelsDefinition || p.covenants.findCovenantByDefinitionName(rebelsName))
        return false;

    // The planets are listed before any of them moves, because handing them over changes the
    // covenant's own list. Entries that are gone or owned by others are left out.
    Array<Actor*> owned;
    Array<Actor*> civilWar;
    for (const SafePtr<Entity>& held : covenant->planets) {
        Actor* planet = asPlanet(held.get());
        if (!planet || planet->getCovenantIndex() != covenant->covenantIndex)
            continue;
        owned.push_back(planet);
        if (planet->hasStatusEffectFlag("InCivilWar"))
            civilWar.push_back(planet);
    }
    // Planets in civil war are preferred. If there are none, any planet of the covenant may start
    // the split, and that one is then the only one to leave.
    const Array<Actor*>& pool = civilWar.empty() ? owned : civilWar;
    if (pool.empty())
        return false;
    Actor* seed = pool[randomInt(static_cast<int>(pool.size()), 0)];

    Covenant* rebels = awakenDormantCovenant(rebelsDefinition, true, covenant, seed->getPosition());
    if (!rebels)
        return false;
    // Contacts and knowledge pass on before the first planet does, while the parent is still
    // whole; losing its last planet may destroy it further down.
    inheritContacts(*rebels, *covenant);
    copyKnowledge(*rebels, *covenant);

    // Counted before any transfer, as the base for the money share below.
    const int formerCount = countPlanets(covenant);
    transferPlanet(seed, rebels);
    int moved = 1;
    for (Actor* planet : civilWar) {
        if (planet == seed)
            continue;
        // Each further planet in civil war follows with a chance of three in four, rolled
        // separately. The seed has already gone and counts as the first of moved.
        if (0.75f > randomFloat(1.0f, 0)) {
            transferPlanet(planet, rebels);
            ++moved;
        }
    }
    // The money leaves in proportion to the planets: with 1000 crystals and 2 of 8 planets gone,
    // the rebels are due 250. The guard keeps the division from zero.
    if (formerCount > 0)
        moveMoney(*covenant, *rebels,
                  static_cast<int>(std::ceil(covenant->getTradeCrystals(nullptr) * static_cast<float>(moved) /
                                             static_cast<float>(formerCount))));
    // The parent is told only when nothing is left to it. A split that leaves it planets does not
    // mark the rebels as its main enemy here.
    if (countPlanets(covenant) == 0)
        reportPlanetTaken(covenant, rebels);
    // With the parent destroyed there are no two halves to announce, so the news is left out; the
    // quests hear of the split either way.
    if (!covenant->destroyed)
        p.news.broadcastMessage(LocalizationSystem::makeKey("RaceSplitInto2", "%s %s",
                                                     p.news.getCovenantName(covenant->covenantIndex).c_str(),
                                                     p.news.getCovenantName(rebels->covenantIndex).c_str()),
                         WorldNews::MessageForeignNews, true, 0, -1, -1);
    tellEveryQuest([&](Quest& quest) { quest.onCovenantSplit(covenant); });
    return true;
}

bool CovenantPlanets::splitSubrace(Actor* planet, const String& subraceName, Quest* quest, float joinChance,
                        float relationBoost)
{
    Covenant* owner = planet ? planet->getCovenant() : nullptr;
    // The planet needs a living owner to split from. The ceiling on covenants also stops the case
    // where the subrace already exists and no slot would be used.
    if (!owner || owner->destroyed || p.covenants.countActiveCovenants() >= maxActiveCovenants || !gGameRules || !gDatabase)
        return false;
    DatabaseEntry* subraceEntry = gDatabase->findEntry(subraceName, String(), DbTypeCovenant);
    const CovenantDefinition* definition = subraceEntry ? gGameRules->findCovenantDefinition(subraceEntry) : nullptr;
    if (!definition)
        return false;

    // An existing subrace simply takes the planet: no slot is awakened, and no money or knowledge
    // moves. If it already owns the planet, there is nothing to split.
    if (Covenant* existing = p.covenants.findCovenantByDefinitionName(subraceName)) {
        if (existing == owner)
            return false;
        transferPlanet(planet, existing);
        p.news.broadcastMessage(LocalizationSystem::makeKey("PlanetXLeftYForZ", "%s %s %s",
                                                     planetName(p.news, planet).c_str(),
                                                     p.news.getCovenantName(owner->covenantIndex).c_str(),
                                                     p.news.getCovenantName(existing->covenantIndex).c_str()),
                         WorldNews::MessageForeignNews, true, 0, -1, -1);
        failQuest(quest, questFailObsolete);
        if (countPlanets(owner) == 0)
            reportPlanetTaken(owner, existing);
        return true;
    }

    // A new subrace must descend from its owner's race in the database. This is tested only here,
    // so an existing subrace can take planets from unrelated races.
    if (!owner->getDefinitionEntry() || !subraceEntry->isDerivedFrom(owner->getDefinitionEntry()))
        return false;
    Covenant* subrace = awakenDormantCovenant(definition, true, owner, planet->getPosition());
    if (!subrace)
        return false;
    inheritContacts(*subrace, *owner);
    // After inheritContacts, which gives the starting relations; a boost given before it could be
    // overwritten.
    raiseRelationTowardPlayers(*subrace, relationBoost);
    copyKnowledge(*subrace, *owner);
    moveMoney(*owner, *subrace,
              static_cast<int>(std::ceil(owner->getTradeCrystals(nullptr) * gGameRules->subraceStartingGoldMult)));
    transferPlanet(planet, subrace);
    int planetsTaken = 1;

    if (quest) {
        Array<Quest*> joining;
        for (Quest* other : p.quests.quests) {
            // The quest that caused the split does not join itself, and closed quests or those
            // without a definition cannot join.
            if (!other || other == quest || !other->isOpen() || !other->definitionEntry)
                continue;
            // A quest joins when its definition has a split chance above 0 and names the same
            // subrace, with upper and lower case treated alike. The size of that chance plays no
            // part; the roll below uses joinChance.
            if (!(other->definitionEntry->getFloat("SubraceSplitChance", 0.0f) > 0.0f) ||
                other->definitionEntry->getString("SubraceName").compareNoCase(subraceName) != 0)
                continue;
            // The giver must be a planet, since that planet is what the quest brings along.
            if (!asPlanet(other->giver.get()) || !(joinChance > 0.0f))
                continue;
            // With a joinChance of 0.25 about one suitable quest in four brings its planet over.
            // The winners are gathered first, because failing them changes the quest list.
            if (joinChance > randomFloat(1.0f, 0))
                joining.push_back(other);
        }
        for (Quest* other : joining) {
            // The giver is read before the quest fails, since failing may delete the quest and its
            // link to the planet with it.
            Actor* giverPlanet = asPlanet(other->giver.get());
            failQuest(other, questFailObsolete);
            if (giverPlanet) {
                transferPlanet(giverPlanet, subrace);
                ++planetsTaken;
            }
        }
    }

    // The joining planets may have belonged to covenants other than the owner, so all of them are
    // checked. Each one now without a planet is reported, which ends it; player-controlled ones
    // are spared.
    for (Covenant* covenant : p.covenants)
        if (covenant && covenant != subrace && !covenant->destroyed && countPlanets(covenant) == 0 &&
            !covenant->playerControlled)
            reportPlanetTaken(covenant, subrace);

    // The news counts the planets that followed the first, so three taken gives 2. The plural
    // ending goes by this number too.
    const int beyondFirst = planetsTaken - 1;
    String key = "SubraceSplit";
    const LocalizationSystem* localization = gLocalizationSystem;
    const String withName = "SubraceSplit" + subraceName;
    const String withQuest = quest && quest->definitionEntry
                                 ? withName + "From" + quest->definitionEntry->getName()
                                 : String();
    // The most specific text wins: one for this subrace and this quest, then one for the subrace,
    // then the plain "SubraceSplit", which is used without asking whether a translation exists.
    if (localization && !withQuest.empty() && localization->hasTranslation(withQuest))
        key = withQuest;
    else if (localization && localization->hasTranslation(withName))
        key = withName;
    const String plural = localization ? localization->getPluralEnding(beyondFirst) : String();
    p.news.broadcastMessage(LocalizationSystem::makeKey(
                         key, "%s %s %d %s", p.news.getCovenantName(owner->covenantIndex).c_str(),
                         p.news.getCovenantName(subrace->covenantIndex).c_str(), beyondFirst, plural.c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
    return true;
}

void CovenantPlanets::takePlanetForSubrace(Actor* planet, Covenant* former, Entity* killer)
{
    // Here too the ceiling applies even when the subrace already exists. A planet on which nobody
    // could live is not taken.
    if (!planet || !former || !killer || p.covenants.countActiveCovenants() > maxActiveCovenants - 1 || !gGameRules ||
        !gDatabase || !(planet->getMaxPopulation(nullptr) > 0.0f))
        return;
    auto* killerActor = dynamic_cast<Actor*>(killer);
    const Covenant* killerCovenant = killer->getCovenant();
    const bool undead = (killerActor && killerActor->hasStatusEffect("EnhancementNewUndead")) ||
                        (killerCovenant && killerCovenant->definition && killerCovenant->definition->undeadInfection);
    String subraceName;
    float chance = 0.0f;
    // Undeath overrides the killer's own subrace and is certain. Otherwise the killer's subrace
    // and chance are used, and a killer that is no Actor leaves the name empty and the chance 0.
    if (undead) {
        subraceName = "RaceShadowSubraceZombie";
        chance = 1.0f;
    } else if (killerActor) {
        subraceName = killerActor->getSubraceName();
        chance = killerActor->getSubracePlanetDestroyedChance();
    }
    const bool rolled = chance > 0.0f && chance > randomFloat(1.0f, 0);
    // A failed roll ends it only while the former owner still has planets. With none left the
    // planet goes to the subrace without a successful roll, provided a subrace is named.
    if (!rolled && countPlanets(former) > 0)
        return;
    DatabaseEntry* entry = subraceName.empty() ? nullptr : gDatabase->findEntry(subraceName, String(), DbTypeCovenant);
    const CovenantDefinition* definition = entry ? gGameRules->findCovenantDefinition(entry) : nullptr;
    if (!definition)
        return;

    Covenant* subrace = p.covenants.findCovenantByDefinitionName(subraceName);
    // The former owner may bear this very definition. It cannot take the planet from itself, so a
    // dormant slot is awakened instead.
    if (subrace == former)
        subrace = nullptr;
    if (!subrace) {
        subrace = awakenDormantCovenant(definition, false, former, planet->getPosition());
        if (!subrace)
            return;
        // Contacts and knowledge are for a subrace that has just been awakened; an existing one
        // keeps its own.
        inheritContacts(*subrace, *former);
        copyKnowledge(*subrace, *former);
    }

    const int formerPlanets = countPlanets(former);
    if (formerPlanets > 0) {
        // The subrace gets one planet's share of the treasury: 1000 money over 4 planets is 250,
        // and over 3 it is 333.3, rounded up to 334. It is worked out before the transfer changes
        // the count.
        const int money = static_cast<int>(
            std::ceil(static_cast<float>(former->getStat(CovenantStatMoney)) / static_cast<float>(formerPlanets)));
        moveMoney(*former, *subrace, money);
    }
    transferPlanet(planet, subrace);

    Array<Entity*> followers;
    planet->getFollowers(followers);
    // The killer may stay as the planet's guard when the subrace recruits monsters, the planet has
    // no followers and allows construction, and the killer is no quest monster, is not being
    // removed and ranks below unique.
    if (killerActor && subrace->definition && subrace->definition->canRecruitMonsters && followers.empty() &&
        !planet->hasStatusEffectFlag("StopsConstruction") && !killerActor->isQuestMonster() &&
        !killerActor->isBeingRemoved() && killerActor->rarity < MonsterRarityUnique) {
        planet->addFollower(killerActor, 1);
        // The leader shows whether the planet really took the killer on. One that was not accepted
        // keeps its own covenant.
        if (killerActor->getLeader() == planet)
            killerActor->setCovenantIndex(subrace->covenantIndex);
    }
    if (countPlanets(former) == 0)
        reportPlanetTaken(former, subrace);

    p.news.broadcastRelationMessage(former, subrace, nullptr,
                             LocalizationSystem::makeKey("PlanetXTakenFromYToZ", "%s %s %s",
                                                         planetName(p.news, planet).c_str(),
                                                         p.news.getCovenantName(former->covenantIndex).c_str(),
                                                         p.news.getCovenantName(subrace->covenantIndex).c_str()),
                             CovenantTreatyNone, 0);
    // War is declared only on a former owner that still exists. By now reportPlanetTaken has ended
    // a computer-run one without planets.
    if (!former->destroyed)
        p.relations.setTreaty(former->covenantIndex, subrace->covenantIndex, CovenantTreatyWar, false, nullptr);
}

// ---- A covenant's set-up: a computer-run covenant sets itself up in the
// world; any other keeps the least form (level, home planet, record) ----

void CovenantPlanets::setCovenantDefinition(Covenant& covenant, const CovenantDefinition* definition)
{
    covenant.definition = definition;
    // Definition and index are set together, with -1 for none. Without a definition the covenant
    // keeps its old name.
    covenant.definitionIndex = definition ? definition->index : -1;
    if (definition)
        covenant.name = definition->name;
}

void CovenantPlanets::setUpCovenant(Covenant& covenant, int level, const Position& position, bool homeStart)
{
    if (auto* computerRun = dynamic_cast<ActorCovenant*>(&covenant)) {
        // The difficulty setting is held inside the list of levels, so a value below 0 or past the
        // end picks the nearest valid one. homeStart goes in negated, as the flag there has the
        // opposite sense.
        computerRun->setupInWorld(level, std::clamp(p.covenantDifficulty, 0, CovenantDifficultyLevelCount - 1),
                                  position, !homeStart, false);
        return;
    }
    covenant.level = std::max(level, 1);
    // A place outside the world ends the covenant at once, and the galaxy gets no record of it.
    if (position.level < 0 || (gWorld && position.level >= gWorld->getNumLevels())) {
        covenant.destroy(nullptr);
        return;
    }
    if (homeStart)
        if (Actor* planet = getPlanetAt(position))
            colonizePlanet(planet, &covenant, true);
    if (p.galaxy)
        p.galaxy->onCovenantSetUp(&covenant, false);
}

void CovenantPlanets::giveFirstRelations(Covenant& covenant, bool bothWays)
{
    // The covenant's own index is the same for all pairs, so it is looked up once; the other
    // side's has to be found for each pair.
    const int ownIndex = definitionIndexOf(covenant.definition);
    for (Covenant* other : p.covenants) {
        if (!other || other == &covenant)
            continue;
        const int otherIndex = definitionIndexOf(other->definition);
        // Destroyed covenants get a value as well. A covenant without a definition feels a neutral
        // 50 toward all.
        covenant.setRelation(other->covenantIndex, covenant.definition
                                                       ? covenant.definition->getStartingRelation(otherIndex)
                                                       : 50.0f);
        // The return direction is for surviving computer-run covenants; player-run ones get no
        // opinion set for them.
        if (bothWays && !other->destroyed && other->isComputerRun())
            other->setRelation(covenant.covenantIndex,
                               other->definition ? other->definition->getStartingRelation(ownIndex) : 50.0f);
    }
}

// ---- Generation ----

namespace {

// A star or planet actor of the type at position, added to the table; null
// when the type is missing or the table refuses it.
Actor* placeBody(EntityTable& entities, MonsterType* type, const Position& position, bool undiscovered)
{
    if (!type)
        return nullptr;
    auto* body = new Actor;
    body->setMonsterType(type, 1, false);
    body->setPosition(position);
    if (undiscovered)
        body->setFlag(EntityFlagUndiscovered, true);
    // The body has its type and position before the table sees it. An accepted body is the table's
    // from then on; a refused one is still ours and must be deleted here, or it would leak.
    if (entities.addEntity(body) == -1) {
        delete body;
        return nullptr;
    }
    return body;
}

MonsterType* typeOf(const DatabaseEntry* entry)
{
    return entry && gGameRules ? gGameRules->findMonsterType(entry->getName()) : nullptr;
}

Vector2 ringPoint(const Vector2& centre, float distance)
{
    // The point lies at the given distance from the centre, in a random direction.
    return centre + randomUnitVector2(0) * distance;
}

void renamePlanets(const WorldNews& news, Array<Actor*>& planets)
{
    // Each planet is compared with those before it, so the first keeps its name and each later one
    // is settled before the next is looked at.
    for (size_t i = 1; i < planets.size(); ++i) {
        Actor* planet = planets[i];
        auto repeats = [&]() {
            const String name = planetName(news, planet);
            for (size_t j = 0; j < i; ++j)
                if (planetName(news, planets[j]) == name)
                    return true;
            return false;
        };
        int tries = 0;
        while (repeats()) {
            // The name is tested again after the last new seed, and only a repeat after 32 of them
            // gives up. Without a limit, a level with more planets than possible names would loop
            // without end.
            if (tries == maxPlanetRenames) {
                logDeveloper(formatString("Planet \"%s\" keeps a name used on its level after %d new seeds\n",
                                          planetName(news, planet).c_str(), tries));
                break;
            }
            planet->setNameSeed(randomNext(3));
            ++tries;
        }
    }
}

} // namespace

void CovenantPlanets::generatePlanets()
{
    if (!gWorld || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const Vector2 centre(rules.levelWidth * 0.5f, rules.levelHeight * 0.5f);
    for (int index = 0; index < gWorld->getNumLevels(); ++index) {
        Level* level = gWorld->getLevel(index);
        // A level without a star gets no bodies at all, and no nebula either.
        if (!level || !level->star)
            continue;
        // A further star that is drawn replaces this entry, so the last one drawn decides the
        // planet chances and the planet count below.
        DatabaseEntry* current = level->star;
        Actor* primary = placeBody(p.entities, typeOf(current), Position(index, centre), false);
        (void)primary;

        // The orbits left free for the stars: 2 for one star, 3 with a second, 4 with a third. The
        // first planet starts at this number.
        int rings = 2;
        bool haveReference = false;
        Vector2 reference;
        // With a chance of 0 no random number is drawn, so the rule that is switched off does not
        // use one up.
        if (rules.binaryStarSystemChance > 0.0f && rules.binaryStarSystemChance > randomFloat(1.0f, 0)) {
            const Vector2 spot =
                ringPoint(centre, randomRange(rules.minDistanceBetweenStars, rules.maxDistanceBetweenStars, 0));
            if (DatabaseEntry* drawn = level->pickStarSpawn()) {
                current = drawn;
                if (placeBody(p.entities, typeOf(drawn), Position(index, spot), false)) {
                    reference = spot;
                    haveReference = true;
                    rings = 3;
                }
            }
        }
        // A third star is tried only when the second was really placed, since its distance is
        // measured from that one.
        if (haveReference && rules.trinaryStarSystemChance > 0.0f &&
            rules.trinaryStarSystemChance > randomFloat(1.0f, 0)) {
            const Vector2 spot =
                ringPoint(centre, randomRange(rules.minDistanceBetweenStars, rules.maxDistanceBetweenStars, 0));
            if (DatabaseEntry* drawn = level->pickStarSpawn()) {
                current = drawn;
                // The ring around the centre keeps the third star away from the first; this test
                // keeps it away from the second. Too close to that one, it is not placed.
                if ((spot - reference).length() >= rules.minDistanceBetweenStars &&
                    placeBody(p.entities, typeOf(drawn), Position(index, spot), false))
                    ++rings;
            }
        }

        Array<String> planetNames;
        Array<float> planetMults;
        current->getStringList("PlanetChanceName", planetNames);
        current->getFloatList("PlanetChanceMult", planetMults);
        // Names and multipliers belong together by position, so lists of unequal length are
        // ignored as a whole. The scaling has to come before the planets are picked from these
        // chances.
        if (planetNames.size() == planetMults.size())
            for (size_t i = 0; i < planetNames.size(); ++i)
                if (DatabaseEntry* planetEntry = gDatabase->findEntry(planetNames[i]))
                    level->scalePlanetSpawnChance(planetEntry, planetMults[i]);

        int count = randomIntRange(current->getInt("MinPlanets", 0), current->getInt("MaxPlanets", 0), 0);
        // A star that gives no planet count, or draws 0, leaves the count to the level's own
        // range.
        if (count <= 0)
            count = randomIntRange(level->getMinPlanets(), level->getMaxPlanets(), 0);
        Array<Actor*> made;
        for (int j = 0; j < count; ++j) {
            // The orbits are spread evenly inside 0.8 of outOfLevelDistance. With a distance of
            // 6000, rings 2 and count 4, the shares are 2/6 to 5/6 of 4800: 1600, 2400, 3200 and
            // 4000.
            const float distance = 0.8f * rules.outOfLevelDistance * static_cast<float>(rings + j) /
                                   static_cast<float>(rings + count);
            const Vector2 spot = ringPoint(centre, distance);
            // The first planet of level 0 is fixed and not drawn, so the starting system offers
            // this type whatever its star's chances are.
            DatabaseEntry* planetEntry = index == 0 && j == 0
                                             ? gDatabase->findEntry("PlanetTerranMedium", String(), DbTypeMonsterType)
                                             : level->pickPlanetSpawn();
            // A planet that cannot be placed leaves its orbit empty; the others do not move up,
            // because the distance goes by j.
            if (Actor* planet = placeBody(p.entities, typeOf(planetEntry), Position(index, spot), true))
                made.push_back(planet);
        }
        renamePlanets(p.news, made);

        if (rules.nebulaChance > 0.0f && rules.nebulaChance > randomFloat(1.0f, 0)) {
            // The nebula lies between 20 and 80 percent of outOfLevelDistance from the centre,
            // with no regard to stars or planets.
            const Vector2 spot = ringPoint(centre, rules.outOfLevelDistance * randomRange(0.2f, 0.8f, 0));
            DatabaseEntry* nebula = gDatabase->findEntry("MonsterNebula", String(), DbTypeMonsterType);
            if (MonsterType* type = typeOf(nebula)) {
                auto* body = new Actor;
                // Built here and not by placeBody, which gives level 1: the nebula takes the
                // level's monster level.
                body->setMonsterType(type, level->monsterLevel, false);
                body->setPosition(Position(index, spot));
                if (p.entities.addEntity(body) == -1)
                    delete body;
            }
        }
    }
}

// ---- Home positions ----

Position CovenantPlanets::chooseHomePosition(bool notFirst, Covenant* covenant)
{
    const bool galaxy = gWorld && gWorld->galaxyWidth > 0.0f;
    // In a galaxy the first covenant goes near the system of level 0. If no free planet is found,
    // it draws a start position like the others.
    if (!notFirst && galaxy) {
        if (Level* town = gWorld->getLevel(0))
            if (Entity* planet = findBestHomePlanet(town->galaxyPosition, covenant))
                return planet->getPosition();
    }
    // When all positions have been used, the list is filled again from the settings, so positions
    // repeat only after a full round.
    if (p.state.remainingStartCount <= 0) {
        p.state.remainingStartPositions = p.settings.covenantStartPositions;
        p.state.remainingStartCount = static_cast<int>(p.state.remainingStartPositions.size());
    }
    // Nothing to draw from: no start positions were given.
    if (p.state.remainingStartCount <= 0)
        return Position();
    const int i = randomInt(p.state.remainingStartCount, 0);
    const Vector2 drawn = p.state.remainingStartPositions[i];
    // The drawn position changes places with the last open one and the count shrinks, which takes
    // it out of later draws. With A, B, C, D and B drawn, the list becomes A, D, C, B and three
    // stay open.
    std::swap(p.state.remainingStartPositions[i], p.state.remainingStartPositions[p.state.remainingStartCount - 1]);
    --p.state.remainingStartCount;
    // In a galaxy the drawn point lies on the galaxy map and the home is a planet near it;
    // otherwise it is a place on level 0.
    if (galaxy) {
        Entity* planet = findBestHomePlanet(drawn, covenant);
        return planet ? planet->getPosition() : Position();
    }
    return Position(0, drawn);
}

// In the system nearest to the point that has a free planet (systems
// without one, such as stations below a system, are passed over), the
// unowned planet where the most people of the covenant could live; null
// when no system has one.
Entity* CovenantPlanets::findBestHomePlanet(const Vector2& galaxyPosition, Covenant* covenant)
{
    if (!gWorld)
        return nullptr;
    Actor* best = nullptr;
    float bestDistance = 0.0f;
    Array<Actor*> planets;
    for (int index = 0; index < gWorld->getNumLevels(); ++index) {
        const Level* system = gWorld->getLevel(index);
        if (!system || system->isSecretLevel())
            continue;
        const float distance = (system->galaxyPosition - galaxyPosition).length();
        // A system that is no nearer than the best so far is skipped before its planets are
        // listed; of two equally far, the earlier one stays.
        if (best && distance >= bestDistance)
            continue;
        planets.clear();
        getPlanetsOnLevel(index, false, planets);
        Actor* found = nullptr;
        float foundPopulation = 0.0f;
        for (Actor* planet : planets) {
            if (planet->getCovenantIndex() != -1)
                continue;
            const float population = planet->getMaxPopulation(covenant);
            // The start value of 0 means that a planet must hold at least some of the covenant's
            // people to be chosen.
            if (population > foundPopulation) {
                found = planet;
                foundPopulation = population;
            }
        }
        // Distance comes before size: a planet for 60 at distance 10 beats one for 200 at distance
        // 15. Population decides only within a system.
        if (found) {
            best = found;
            bestDistance = distance;
        }
    }
    return best;
}
