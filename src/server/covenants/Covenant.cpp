/*
 * Holds the state and default behaviour of a covenant: its relations and treaties, trade offers,
 * raids, influence, technologies, known planets and saved record. Many questions are answered from
 * the definition, with a neutral value such as 0 or false when there is none. Offers, answers and
 * several player commands are only queued in receivedOffers, receivedAnswers and requests, while
 * many event handlers do nothing here. Other covenants are reached through the entity world by
 * index, and the same index selects the entry in relations and outstandingTrades, so it must stay
 * stable. Saving and loading walk the same fields in the same order.
 */
#include "server/covenants/Covenant.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/QuestBoard.h"
#include "server/quests/Quest.h"

namespace {

// The house group holds four guard and four relic slots.
const int houseSlots = 8;

// Without a galaxy the change simply goes unrecorded.
void rememberInGalaxy(int covenantIndex, int otherIndex, float amount)
{
    if (PersistentGalaxy* galaxy = persistentGalaxy())
        galaxy->rememberRelationChange(covenantIndex, otherIndex, amount);
}

} // namespace

// The multipliers start at 1 because they are factors: left at 0 they would wipe out income and
// influence gains.
Covenant::Covenant()
{
    auto* own = new Inventory();
    own->setInventorySize(InventoryGroupIndexHouse, houseSlots);
    inventory = own;
    std::fill(std::begin(multipliers), std::end(multipliers), 1.0f);
}

Covenant::~Covenant() = default;

// The base class applies the change and the galaxy then keeps a record of it under both indexes,
// which is why a null partner is not recorded.
void Covenant::changeRelation(CovenantBase* other, float amount)
{
    CovenantBase::changeRelation(other, amount);
    if (other)
        rememberInGalaxy(covenantIndex, other->covenantIndex, amount);
}

void Covenant::changeRelationWithCause(int, float, bool, Entity*, int) {}

float Covenant::getRelationForPeace(const Covenant*) const
{
    return definition ? definition->getRelationForPeaceTreaty(getDifficultyLevel()) : 0.0f;
}

float Covenant::getRelationChangeCancelledTreaty(int treaty) const
{
    return definition ? definition->getRelationChangeCancelledTreaty(treaty) : 0.0f;
}

int Covenant::getOwnDefinitionIndex() const
{
    return definition ? definition->index : -1;
}

// Without the null test a null entry would match a covenant that has no definition entry itself.
bool Covenant::isOwnDefinitionEntry(const DatabaseEntry* entry) const
{
    return entry && entry == getDefinitionEntry();
}

bool Covenant::hasAttribute(const String& attribute) const
{
    if (!definition)
        return false;
    HashString key;
    key.set(attribute, true);
    return definition->hasCovenantAttribute(key);
}

float Covenant::getRelationChangeDiplomatShip() const
{
    return definition ? definition->relationChangeDiplomatShip : 0.0f;
}

float Covenant::getComplainStatementChance() const
{
    return definition ? definition->complainStatementChance : 0.0f;
}

float Covenant::getPraiseStatementChance() const
{
    return definition ? definition->praiseStatementChance : 0.0f;
}

float Covenant::getLegendChangePlanetDestroyed() const
{
    return definition ? definition->legendChangePlanetDestroyed : 0.0f;
}

float Covenant::getLegendChangeCovenantMemberKilled() const
{
    return definition ? definition->legendChangeCovenantMemberKilled : 0.0f;
}

float Covenant::getLegendChangeCovenantMemberKilledCivilian() const
{
    return definition ? definition->legendChangeCovenantMemberKilledCivilian : 0.0f;
}

float Covenant::getRelationChangePositiveRumor() const
{
    return definition ? definition->getRelationChangePositiveRumor() : 0.0f;
}

float Covenant::getRelationChangeNegativeRumor() const
{
    return definition ? definition->getRelationChangeNegativeRumor() : 0.0f;
}

float Covenant::getRelationChangeEndedSharedWar() const
{
    return definition ? definition->getRelationChangeEndedSharedWar() : 0.0f;
}

// Only the death of one of this covenant's own guards changes its stats here; other victims, and
// guards of other covenants, are passed over.
void Covenant::onMemberKilled(Entity* victim, Entity*)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (actor && actor->isGuard() && victim->getCovenant() == this)
        recalculateStats();
}

void Covenant::deleteItem(int, int) {}

void Covenant::clearQuestCopy()
{
    questCopy = -1;
}

// Keeps only the quest's index, not the quest, so nothing here depends on how long the quest
// lives. An index of -1 means no copy.
void Covenant::copyQuest(const Quest& quest)
{
    questCopy = quest.index;
}

// Gathers the planets that still exist and draws one of them, so lost pointers cannot be picked.
// Passing null for exclude rules out none, and null comes back when no candidate is left.
Entity* Covenant::getRandomPlanet(const Entity* exclude) const
{
    Array<Entity*> candidates;
    for (const SafePtr<Entity>& planet : planets)
        if (planet.get() && planet.get() != exclude)
            candidates.push_back(planet.get());
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}


void Covenant::onDiscovered(Covenant*) {}
void Covenant::onQuestAdded(Quest*) {}
void Covenant::onTreatyBroken(Covenant*, Covenant*, int, Entity*) {}
void Covenant::onTradeRouteBroken(Covenant*, Covenant*, int) {}
void Covenant::onTradeWithEnemy(const TradeOffer&, Covenant*, Covenant*, Entity*) {}
void Covenant::onFirstContact(Covenant*) {}
// An end of hostilities without a treaty of its own is handled like a signed peace, so that
// fighting stops in both cases.
void Covenant::onHostilitiesEnded(Covenant* other)
{
    onPeaceMade(other, CovenantTreatyPeace);
}

// The crew and the members stop fighting the other covenant's people.
void Covenant::onPeaceMade(Covenant* other, int)
{
    if (!other)
        return;
    // Crew and members are kept in separate places, so both have to be walked. A member pointer
    // may have lost its actor and is tested first.
    forEachCrewMember([other](Actor& creature) { creature.removeEnemiesOfCovenant(other); });
    for (const SafePtr<Actor>& member : members)
        if (member.get())
            member->removeEnemiesOfCovenant(other);
}
void Covenant::updateViewOfPair(Covenant*, Covenant*) {}

bool Covenant::sharesDesiredWarTarget(const Covenant*) const
{
    return false;
}

float Covenant::getSharedDesiredWarCovenantWeightMult() const
{
    return 1.0f;
}

// ---- What the client commands ask of a covenant ----

OutstandingTrade* Covenant::getOutstandingTrade(int covenantIndex)
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(outstandingTrades.size()))
        return nullptr;
    // Cleared trades keep their entry in the array, so an offer without items is what marks that
    // none is open.
    OutstandingTrade& trade = outstandingTrades[covenantIndex];
    return trade.offer.items.empty() ? nullptr : &trade;
}

void Covenant::setOutstandingTrade(int covenantIndex, const TradeOffer& offer, float duration, int value,
                                   Entity* trader)
{
    if (covenantIndex < 0 || covenantIndex >= CovenantBase::MaxCovenants)
        return;
    // The earlier offer is withdrawn before it is overwritten, because the other side may have to
    // hear of it through the trader who carried it. A null covenant from the lookup makes this a
    // no-op.
    clearOutstandingTrade(gEntityWorld ? gEntityWorld->getCovenant(covenantIndex) : nullptr, false, trader);
    // The array grows only as far as the index needs: a first offer to covenant 5 makes six
    // entries, and the five before it hold no items and so read as no trade.
    if (static_cast<int>(outstandingTrades.size()) <= covenantIndex)
        outstandingTrades.resize(covenantIndex + 1);
    OutstandingTrade& trade = outstandingTrades[covenantIndex];
    trade.offer = offer;
    trade.duration = duration;
    trade.timer.start(duration);
    trade.value = value;
    trade.hasTrader = trader != nullptr;
    trade.trader = trader;
}

void Covenant::clearOutstandingTrade(Covenant* other, bool force, Entity* trader)
{
    if (!other || other->covenantIndex < 0 || other->covenantIndex >= static_cast<int>(outstandingTrades.size()))
        return;
    OutstandingTrade& trade = outstandingTrades[other->covenantIndex];
    trade.offer.items.clear();
    Entity* oldTrader = trade.trader.get();
    // The other side is told when the caller forces it or when a different trader takes over; a
    // renewal through the same trader stays silent. The notice is a trade offer without items,
    // sent through the old trader.
    if (force || (trade.hasTrader && trader && trader != oldTrader)) {
        TradeOffer withdrawn;
        withdrawn.type = OfferTrade;
        other->receiveTradeOffer(this, withdrawn, oldTrader);
    }
}

void Covenant::receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader)
{
    // Only queued here, with -1 standing for a missing sender.
    receivedOffers.push_back({from ? from->covenantIndex : -1, offer, trader});
}

void Covenant::receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int, Entity* trader)
{
    receivedAnswers.push_back({other ? other->covenantIndex : -1, offer, accepted, trader});
}

void Covenant::suggestTrade(Covenant* other, Entity*)
{
    // Leaves a text entry for later handling and does nothing to the other covenant, as do the
    // other methods that add to requests.
    requests.push_back(formatString("suggestTrade %d", other ? other->covenantIndex : -1));
}

void Covenant::stopAdventureTogether(Covenant* other)
{
    requests.push_back(formatString("stopAdventureTogether %d", other ? other->covenantIndex : -1));
}

ItemBase* Covenant::getTradeableItem(int, int) const
{
    return nullptr;
}

float Covenant::getTimeUntilGuardAffordable(const Entity*) const
{
    return 0.0f;
}

// A kind outside the table gives the neutral factor 1, so callers can multiply without a check.
float Covenant::getCovenantMultiplier(int kind) const
{
    return kind >= 0 && kind < CovenantMultiplierTypeCount ? multipliers[kind] : 1.0f;
}

// Floors after multiplying, which rounds towards the worse side for the covenant: 7 x 1.5 gives
// 10, while -7 x 1.5 gives -11.
int Covenant::getIncome() const
{
    return static_cast<int>(std::floor(CovenantBase::getIncome() * getCovenantMultiplier(CovenantMultiplierTypeTaxes)));
}

int Covenant::getTradeRouteIncome(int taxes, int covenantIndex, TradeRoute route, const Time& openedAt) const
{
    const Covenant* other = gEntityWorld ? gEntityWorld->getCovenant(covenantIndex) : nullptr;
    if (!other || !gGameRules)
        return 0;
    // The poorer partner sets the base: taxes of 40 and 25 count as 25 whichever side asks. The
    // age of the route is passed as well, so the value can depend on how long it has been open.
    return gGameRules->getTradeRouteValue(std::min(taxes, other->getTaxes()), route,
                                          gEntityWorld->getWorldTime() - openedAt);
}

void Covenant::gainInfluenceFromXp(int level, int xpSource, int xp)
{
    influence.gainFromXp(level, xpSource, xp, getCovenantMultiplier(CovenantMultiplierTypeInfluence));
}

// Without a faction system the index is -1.
void Covenant::setFaction(const String& name)
{
    factionIndex = gFactionSystem ? gFactionSystem->getFactionIndex(name) : -1;
}

// ---- Raids and enemies ----

bool Covenant::isRaiding() const
{
    // A target alone is not enough: the treaty with it must also stand at raid, so a raid that is
    // aimed but not in force does not count.
    return raidTargetIndex != -1 && getTreaty(raidTargetIndex) == CovenantTreatyRaid;
}

// Looks from the victim's side: another covenant must name this one as its target and the treaty
// between them must be raid. Passing a covenant as except asks whether anyone besides it is
// raiding.
bool Covenant::isBeingRaided(const Covenant* except) const
{
    const int count = gEntityWorld ? gEntityWorld->getNumCovenants() : 0;
    for (int i = 0; i < count; ++i) {
        const Covenant* raider = gEntityWorld->getCovenant(i);
        if (raider && raider != this && raider != except && raider->raidTargetIndex == covenantIndex &&
            getTreaty(i) == CovenantTreatyRaid)
            return true;
    }
    return false;
}

int Covenant::countRaiders(const Covenant* except) const
{
    int raiders = 0;
    const int count = gEntityWorld ? gEntityWorld->getNumCovenants() : 0;
    for (int i = 0; i < count; ++i) {
        const Covenant* raider = gEntityWorld->getCovenant(i);
        // Unlike isBeingRaided this does not look at the treaty, so a covenant that has picked its
        // target is counted before the raid is in force.
        if (raider && raider != this && raider != except && raider->raidTargetIndex == covenantIndex)
            ++raiders;
    }
    return raiders;
}

int Covenant::countEnemies(const Covenant* except, bool countRaids) const
{
    int enemies = 0;
    const int count = gEntityWorld ? gEntityWorld->getNumCovenants() : 0;
    for (int i = 0; i < count; ++i) {
        const Covenant* enemy = gEntityWorld->getCovenant(i);
        if (!enemy || enemy == this || enemy == except || enemy->destroyed)
            continue;
        const int treaty = getTreaty(i);
        // With two wars and one raid the result is 2, or 3 when countRaids is set. Destroyed
        // covenants were skipped above, so an old war with one of them does not count.
        if (treaty == CovenantTreatyWar || (countRaids && treaty == CovenantTreatyRaid))
            ++enemies;
    }
    return enemies;
}

int Covenant::countPartnersNotAlliedWith(const Covenant* other, int treaty) const
{
    int partners = 0;
    const int count = gEntityWorld ? gEntityWorld->getNumCovenants() : 0;
    for (int i = 0; i < count; ++i) {
        const Covenant* partner = gEntityWorld->getCovenant(i);
        if (!partner || partner == this || partner == other || partner->destroyed)
            continue;
        // Counts covenants that have the given treaty with this one but no alliance with other.
        // With three such partners, one of them allied with other, the result is 2; a null other
        // counts all three.
        if (getTreaty(i) == treaty && (!other || other->getTreaty(i) != CovenantTreatyAlliance))
            ++partners;
    }
    return partners;
}

bool Covenant::isEnemyOfPartner(const Covenant* other) const
{
    if (!other)
        return false;
    // True as soon as one covenant that shares a pact or trade route with this one is an enemy of
    // other. The two covenants' own indexes are left out, as neither can be the third party.
    for (int i = 0; i < getNumRelations(); ++i)
        if (i != covenantIndex && i != other->covenantIndex && hasPactOrTradeRoute(i) && other->isEnemy(i, false))
            return true;
    return false;
}

float Covenant::getRelationCause(int cause) const
{
    // A cause outside 0 to 9 reads as 0 instead of reaching past the table.
    return cause >= 0 && cause < 10 ? relationCauses[cause] : 0.0f;
}

void Covenant::startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity*)
{
    if (!gEntityWorld || !gEntityWorld->getCovenant(targetIndex))
        return;
    // The target index is checked above before anything is changed, so a bad one leaves a running
    // raid as it was. After that the old crew list is dropped in favour of the new one.
    raidTargetIndex = targetIndex;
    raidPlaces.clear();
    for (int number : crewEntityNumbers) {
        // The raiders are kept as places in the crew, not as entities. Numbers that belong to no
        // recruit are skipped, and a recruit named twice is entered once.
        const int place = findRecruitPlace(gEntityWorld->getEntity(number));
        if (place != -1)
            raidPlaces.push_backUnique(place);
    }
}

void Covenant::endPlayerRaid(Entity*)
{
    requests.push_back("endPlayerRaid");
}

bool Covenant::sendRecruitHome(Entity* recruit)
{
    // An entity outside the crew is refused. For a recruit, true means that the request was noted,
    // not that the creature has moved.
    if (findRecruitPlace(recruit) == -1)
        return false;
    requests.push_back(formatString("sendRecruitHome %d", recruit->getEntityNumber()));
    return true;
}

void Covenant::startWorld(Entity*)
{
    requests.push_back("startWorld");
}

void Covenant::writeThirdPartyTreaties(PackedData& data) const
{
    // An empty object is written instead of nothing, so a reader still finds a start and an end.
    data.writeObjectStart(0);
    data.writeObjectEnd();
}

// ---- Diplomacy ----

namespace {

// The first empty slot of the group; -1 when it is full.
int findFreeSlot(const Inventory& inventory, int group)
{
    for (int slot = 0; slot < inventory.getInventorySize(group); ++slot)
        if (!inventory.getItem(group, slot))
            return slot;
    return -1;
}

// The group a covenant's goods arrive in.
const int tradeGoodsGroup = 2;

} // namespace

void Covenant::onTreatyChanged(int, CovenantTreaty) {}

void Covenant::onWarDeclared(Covenant*, bool) {}

void Covenant::onRaidStarted(int) {}

void Covenant::onCovenantDestroyed(Covenant*) {}

void Covenant::onTradeCompleted(const TradeOffer&, int, Covenant*, Entity*) {}

void Covenant::onRumorCaught(Covenant*, bool) {}

void Covenant::onPropagandaCaught(Covenant*) {}

void Covenant::onEspionageCaught(Covenant*) {}

void Covenant::onSabotageCaught(Covenant*) {}

void Covenant::makeTradeOffer(Covenant*, Entity*, const TradeOffer&) {}

void Covenant::addThirdPartyTreaty(Covenant*, Covenant*, int, int, int) {}

void Covenant::onHelpRequested(Covenant*, Covenant*) {}

void Covenant::startAdventureTogether(Covenant*) {}

void Covenant::takeOverDefinition(int definitionIndex)
{
    // An unknown index, or missing rules, leaves the current definition in place.
    if (CovenantDefinition* rebels = gGameRules ? gGameRules->getCovenantDefinition(definitionIndex) : nullptr)
        definition = rebels;
}

void Covenant::refresh() {}

// Works on the inventory of the entity passed in, not on the covenant's own. Null means there was
// no inventory or nothing was taken out.
ItemBase* Covenant::removeTradeableItem(int group, int slot, Entity* entity)
{
    Inventory* inventory = entity ? entity->getInventory() : nullptr;
    return inventory ? inventory->removeItem(group, slot) : nullptr;
}

bool Covenant::receiveItem(ItemBase* item, Entity* entity)
{
    Inventory* inventory = entity ? entity->getInventory() : nullptr;
    // The goods go into the entity's inventory, in the first free slot of the goods group. On
    // false nothing was placed and the item is still the caller's.
    const int slot = inventory && item ? findFreeSlot(*inventory, tradeGoodsGroup) : -1;
    if (slot < 0)
        return false;
    inventory->setItem(tradeGoodsGroup, slot, item);
    return true;
}

int Covenant::transferInfluence(Covenant* to, int amount)
{
    // No more is moved than there is: asked for 50 with a total of 30, it moves 30 and returns 30.
    // Callers should go by the result, not by the amount they asked for.
    const int moved = std::min(amount, getTotalInfluence());
    if (!to || moved <= 0)
        return 0;
    CovenantInfluence::transfer(influence, to->influence, moved);
    return moved;
}

void Covenant::onEntitySeen(Entity* planet)
{
    // The check keeps a planet that is seen again from being entered twice.
    if (planet && !knowsPlanet(planet))
        knownPlanets.push_back(planet);
}

bool Covenant::knowsPlanet(const Entity* planet) const
{
    for (const SafePtr<Entity>& known : knownPlanets)
        if (known.get() == planet)
            return true;
    return false;
}

bool Covenant::learnTechnology(DatabaseEntry* technology)
{
    // True means the technology is new to this covenant. It enters the list before the quests are
    // told, so a quest that asks knowsTechnology in reply already gets yes.
    if (!technology || knowsTechnology(technology))
        return false;
    technologies.push_back(technology);
    tellQuestsTechnologyLearned(technology);
    return true;
}

void Covenant::tellQuestsTechnologyLearned(DatabaseEntry* technology)
{
    if (!questBoard())
        return;
    // Goes by index and reads the size afresh in each pass, because a quest's reaction may change
    // the list, which would break an iterator.
    for (size_t i = 0; i < questBoard()->quests.size(); ++i)
        if (Quest* quest = questBoard()->quests[i])
            quest->onTechnologyLearned(this, technology);
}

bool Covenant::knowsTechnology(const DatabaseEntry* technology) const
{
    // The cast is there only to match the element type of the list; nothing is written through the
    // pointer.
    return technologies.find(const_cast<DatabaseEntry*>(technology)) != -1;
}

DatabaseEntry* Covenant::getRandomTechnology() const
{
    if (technologies.empty())
        return nullptr;
    return technologies[randomInt(static_cast<int>(technologies.size()), 0)];
}

// ---- World-save record (seam until the computer-run covenant's) ----

void Covenant::writeSaveState(PackedData& data) const
{
    // readSaveState reads these fields in exactly this order and with the same widths, so a change
    // to one method needs the same change in the other.
    const DatabaseEntry* entry = getDefinitionEntry();
    data.writeString(entry ? entry->getName() : String());
    data.writeString(name);
    data.writeBool(destroyed);
    data.writeInt(getStat(CovenantStatMoney), 32);
    influence.write(data);
    data.writeInt(getNumRelations(), 32);
    for (const CovenantRelationship* record : relations) {
        data.writeFloat(record->relation);
        data.writeInt(record->treaty, 32);
        record->treatyTime.writePacked(data);
        data.writeInt(record->tradeRoute, 32);
        record->tradeRouteTime.writePacked(data);
    }
    data.writeInt(raidTargetIndex, 32);
}

bool Covenant::readSaveState(PackedData& data, int)
{
    // Everything is read into local values first and applied only after the last check, so a
    // damaged record leaves the covenant as it was.
    const String definitionName = data.readString();
    const String savedName = data.readString();
    const bool savedDestroyed = data.readBool();
    const int savedMoney = data.readInt(32);
    CovenantInfluence savedInfluence;
    savedInfluence.read(data);
    const int relationCount = data.readInt(32);
    // The count is checked before it sizes the array, so a damaged number cannot ask for a huge or
    // negative one.
    if (data.hasFailed() || relationCount < 0 || relationCount > MaxCovenants) {
        data.markFailed();
        return false;
    }
    Array<CovenantRelationship> savedRelations(relationCount);
    for (CovenantRelationship& record : savedRelations) {
        record.relation = data.readFloat();
        record.treaty = data.readInt(32);
        record.treatyTime.readPacked(data);
        record.tradeRoute = data.readInt(32);
        record.tradeRouteTime.readPacked(data);
        // Rejects a relation that is NaN or infinite, and treaty or route numbers outside their
        // ranges. The loop reads on after marking the failure; the check behind it then rejects
        // the whole record.
        if (!std::isfinite(record.relation) || record.treaty < 0 || record.treaty >= CovenantTreatyCount ||
            record.tradeRoute < 0 || record.tradeRoute >= TradeRouteCount)
            data.markFailed();
    }
    const int savedTarget = data.readInt(32);
    if (data.hasFailed())
        return false;
    // An entry the database no longer holds loads as none.
    setDefinition(definitionName);
    name = savedName;
    destroyed = savedDestroyed;
    setStat(CovenantStatMoney, savedMoney);
    influence.copyFrom(savedInfluence);
    // The old relations go first so that none beyond the saved count survives. ensureRelation then
    // provides the record for each index before it is overwritten.
    clearRelations();
    for (int i = 0; i < relationCount; ++i) {
        ensureRelation(i);
        *relations[i] = savedRelations[i];
    }
    raidTargetIndex = savedTarget;
    return true;
}

// ---- What its planets ask of it ----

float Covenant::getPlanetBonusMaxPopulationMult(const PlanetType* type) const
{
    return definition ? definition->getPlanetBonusMaxPopulationMult(type) : 0.0f;
}

float Covenant::getPlanetBonusFoodProduced(const PlanetType* type) const
{
    return definition ? definition->getPlanetBonusFoodProduced(type) : 0.0f;
}

bool Covenant::canRecruitMonsters() const
{
    return definition && definition->canRecruitMonsters;
}

void Covenant::onPlanetProductionRound(Entity* planet)
{
    // A player's covenant gets no recruits this way. A planet that is not an Actor is passed over
    // by the cast.
    if (!isComputerRun())
        return;
    if (auto* actor = dynamic_cast<Actor*>(planet))
        actor->recruitSubraceMonster();
}

void Covenant::checkForDestruction(Entity* killer)
{
    // The destroyed flag is tested first, so a covenant that has already fallen is not destroyed a
    // second time.
    if (!destroyed && checkDestroyed())
        destroy(killer, true, true);
}

// ---- What its vendors ask of it ----

void Covenant::onItemTraded(int, bool, Entity*) {}

DatabaseEntry* Covenant::getRandomVendorItemSkew() const
{
    // An empty list is caught here, because drawing an index from it would have no valid result.
    if (!definition || definition->vendorItemSkew.empty() || !gDatabase)
        return nullptr;
    const Array<String>& names = definition->vendorItemSkew;
    return gDatabase->findEntry(names[randomInt(static_cast<int>(names.size()), 0)]);
}

// ---- What its ships ask of it ----

Position Covenant::getExplorationGoal(Entity*, const Position&)
{
    // This and the goal methods below answer with a default-constructed Position, whatever ship or
    // place is passed.
    return Position();
}

Position Covenant::getColonizeGoal(Entity*, const Position&)
{
    return Position();
}

Position Covenant::getAttackGoal(Entity*, const Position&)
{
    return Position();
}

Position Covenant::getGuardGoal(Entity*, const Position&)
{
    return Position();
}

Position Covenant::getFoodFreighterGoal(Entity*, Entity*)
{
    return Position();
}

Position Covenant::getMineralsFreighterGoal(Entity*, Entity*)
{
    return Position();
}

Position Covenant::getGoodsFreighterGoal(Entity*, Entity*)
{
    return Position();
}

Position Covenant::getCruiseLinerGoal(Entity*, Entity*)
{
    return Position();
}

Position Covenant::getDiplomatGoal(Entity*, Entity*)
{
    return Position();
}

float Covenant::getPlanetDefense(const Entity*) const
{
    return 0.0f;
}

float Covenant::getPlanetDefenseNeeded(const Entity*) const
{
    return 0.0f;
}

void Covenant::onPositionVisited(const Position&) {}

void Covenant::forgetPlanetKnowledge(const Position&) {}

void Covenant::onPlanetConquered(Entity*, Entity*) {}

void Covenant::changeRelationSigned(int covenantIndex, float amount, int cause)
{
    // The sign of the amount becomes the flag: 5 is passed on with true and -5 with false, in both
    // cases with the amount unchanged. A change of 0 is dropped.
    if (amount != 0.0f)
        changeRelationWithCause(covenantIndex, amount, amount > 0.0f, nullptr, cause);
}

void Covenant::onTripCompleted(int) {}

void Covenant::sayStatement(Covenant*, const String&, const String&) {}

// Converts to the base type where the full class is known, so the compiler can adjust the pointer.
// Null stays null.
CovenantView* covenantView(Covenant* covenant)
{
    return covenant;
}

const CovenantView* covenantView(const Covenant* covenant)
{
    return covenant;
}
