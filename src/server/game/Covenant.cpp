#include "server/game/Covenant.h"

#include "core/RandomGenerator.h"
#include "server/entities/Entity.h"
#include "server/game/Game.h"
#include "server/game/Quest.h"

namespace {

// Grows the list to the index; nothing for a negative one.
void setByCovenantIndex(Array<int>& values, int covenantIndex, int value)
{
    if (covenantIndex < 0)
        return;
    if (static_cast<int>(values.size()) <= covenantIndex)
        values.resize(covenantIndex + 1, 0);
    values[covenantIndex] = value;
}

} // namespace

int CovenantBase::getStat(CovenantStat stat) const
{
    return stat >= 0 && stat < CovenantStatCount ? stats[stat] : 0;
}

void CovenantBase::setStat(CovenantStat stat, int value)
{
    if (stat >= 0 && stat < CovenantStatCount)
        stats[stat] = value;
}

int CovenantBase::getTotalInfluence() const
{
    int total = 0;
    for (int part : influence)
        total += part;
    return total;
}

bool CovenantBase::hasMet(const CovenantBase* other) const
{
    return other && metCovenants.find(other->index) != -1;
}

int CovenantBase::getTreaty(const CovenantBase* other) const
{
    if (!other || other->index < 0 || other->index >= static_cast<int>(treaties.size()))
        return 0;
    return treaties[other->index];
}

bool CovenantBase::isTreatyInFilter(int treaty, int filter)
{
    // Treaties from the friendliest down; a filter passes itself and every
    // friendlier one. Unknown and Ceasefire pass nothing.
    static const int order[] = {CovenantTreatyAlliance, CovenantTreatyMutualProtectionPact,
                                CovenantTreatyNonAggressionPact, CovenantTreatyPeace, CovenantTreatyWar,
                                CovenantTreatyRaid};
    if (treaty == CovenantTreatyUnknown)
        return false;
    if (filter == CovenantTreatyNone)
        return true;
    int filterRank = -1;
    int treatyRank = -1;
    for (int i = 0; i < 6; ++i) {
        if (order[i] == filter)
            filterRank = i;
        if (order[i] == treaty)
            treatyRank = i;
    }
    return filterRank != -1 && treatyRank != -1 && treatyRank <= filterRank;
}

Covenant::~Covenant() = default;

float Covenant::getRelationToward(int covenantIndex) const
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(relations.size()))
        return 50.0f;
    return relations[covenantIndex];
}

void Covenant::changeRelation(int towardIndex, float amount, bool improving, Entity* source, int cause)
{
    relationChanges.push_back({towardIndex, amount, improving, source, cause});
}

bool Covenant::canUseForTechnology(DatabaseEntry*) const
{
    return false;
}

void Covenant::destroy(Entity*)
{
    destroyed = true;
}

void Covenant::clearQuestCopy()
{
    questCopy = -1;
}

void Covenant::copyQuest(const Quest& quest)
{
    questCopy = quest.index;
}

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

void Covenant::onActorKilled(Entity*, Entity*) {}

void CovenantBase::setTreaty(const CovenantBase* other, int treaty)
{
    if (other)
        setTreaty(other->index, treaty);
}

void CovenantBase::setTreaty(int covenantIndex, int treaty)
{
    setByCovenantIndex(treaties, covenantIndex, treaty);
}

int CovenantBase::getTradeRoute(int covenantIndex) const
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(tradeRoutes.size()))
        return 0;
    return tradeRoutes[covenantIndex];
}

void CovenantBase::setTradeRoute(int covenantIndex, int route)
{
    setByCovenantIndex(tradeRoutes, covenantIndex, route);
}

void Covenant::onDiscovered(Covenant*) {}
void Covenant::onQuestAdded(Quest*) {}
void Covenant::onTreatyBroken(Covenant*, Covenant*, int, Entity*) {}
void Covenant::onTradeRouteBroken(Covenant*, Covenant*, int) {}
void Covenant::onTradeWithEnemy(const TradeOffer&, Covenant*, Covenant*, Entity*) {}
void Covenant::onFirstContact(Covenant*) {}
void Covenant::onHostilitiesEnded(Covenant*) {}
void Covenant::onPeaceMade(Covenant*, int) {}
void Covenant::updateViewOfPair(Covenant*, Covenant*) {}

bool Covenant::sharesDesiredWarTarget(const Covenant*) const
{
    return false;
}

float Covenant::getSharedDesiredWarCovenantWeightMult() const
{
    return 1.0f;
}
void Covenant::think(float) {}
void Covenant::payCrystalUpkeep() {}

float Covenant::getTradeItemValue(const TradeItem& item, const Covenant*, int) const
{
    return static_cast<float>(item.value);
}

// ---- What the client commands ask of a covenant ----

OutstandingTrade* Covenant::getOutstandingTrade(int covenantIndex)
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(outstandingTrades.size()))
        return nullptr;
    OutstandingTrade& trade = outstandingTrades[covenantIndex];
    return trade.offer.items.empty() ? nullptr : &trade;
}

void Covenant::setOutstandingTrade(int covenantIndex, const TradeOffer& offer, float duration, int value,
                                   Entity* trader)
{
    if (covenantIndex < 0)
        return;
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

void Covenant::receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader)
{
    receivedOffers.push_back({from ? from->index : -1, offer, trader});
}

void Covenant::receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int, Entity* trader)
{
    receivedAnswers.push_back({other ? other->index : -1, offer, accepted, trader});
}

void Covenant::suggestTrade(Covenant* other, Entity*)
{
    requests.push_back(formatString("suggestTrade %d", other ? other->index : -1));
}

void Covenant::stopAdventureTogether(Covenant* other)
{
    requests.push_back(formatString("stopAdventureTogether %d", other ? other->index : -1));
}

int Covenant::getTradeCrystals(const Entity* entity) const
{
    return entity ? entity->getStat(StatMoney) : getStat(CovenantStatMoney);
}

ItemBase* Covenant::getTradeableItem(int, int) const
{
    return nullptr;
}

Entity* Covenant::getClosestPlanet(const Position& position) const
{
    Entity* closest = nullptr;
    float best = 0.0f;
    for (const SafePtr<Entity>& planet : planets) {
        Entity* entity = planet.get();
        if (!entity || entity->getPosition().level != position.level)
            continue;
        const float distance = (entity->getPosition() - position).length();
        if (!closest || distance < best) {
            closest = entity;
            best = distance;
        }
    }
    return closest;
}

float Covenant::getPlanetValue(const Entity*) const
{
    return 0.0f;
}

float Covenant::getTimeUntilGuardAffordable(const Entity*) const
{
    return 0.0f;
}

float Covenant::getCovenantMultiplier(int) const
{
    return 1.0f;
}

float Covenant::getRelationCause(int cause) const
{
    return cause >= 0 && cause < 10 ? relationCauses[cause] : 0.0f;
}

void Covenant::setRelation(int covenantIndex, float value)
{
    if (covenantIndex < 0)
        return;
    if (static_cast<int>(relations.size()) <= covenantIndex)
        relations.resize(covenantIndex + 1, 50.0f);
    relations[covenantIndex] = value;
}

Entity* Covenant::getRecruit(int place) const
{
    return place < 0 || place >= static_cast<int>(recruits.size()) ? nullptr : recruits[place].get();
}

int Covenant::findRecruitPlace(const Entity* entity) const
{
    if (!entity)
        return -1;
    for (size_t place = 0; place < recruits.size(); ++place)
        if (recruits[place].get() == entity)
            return static_cast<int>(place);
    return -1;
}

void Covenant::dismissRecruit(int place, Entity* hero)
{
    Entity* recruit = getRecruit(place);
    if (!recruit || !hero)
        return;
    if (auto* leader = dynamic_cast<Sentient*>(hero))
        leader->removeFollower(recruit);
    recruits[place] = nullptr;
}

void Covenant::startPlayerRaid(int targetIndex, const Array<int>& recruitPlaces, Entity*)
{
    if (!gGame || !gGame->getCovenant(targetIndex))
        return;
    raidTargetIndex = targetIndex;
    raidPlaces = recruitPlaces;
}

void Covenant::endPlayerRaid(Entity*)
{
    requests.push_back("endPlayerRaid");
}

void Covenant::writeState(PackedData&) {}
