/*
 * Holds what one covenant knows and owns: stats, influence, planets, recruits, technologies and
 * its dealings with the others. Treaties, relations, trade routes and open trades sit in lists
 * keyed by the other covenant's index; setters grow a list on demand and getters answer a default
 * past its end. Each covenant keeps its own side, so a change between two of them has to be made
 * on both. Many event methods only append a text line to diplomacyNotes or requests and change
 * nothing else. Planets and recruits are held through SafePtr and can read null, so loops over
 * them test each entry.
 */
#include "server/game/Covenant.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Entity.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/Quest.h"

namespace {

// Grows the list to the index; nothing for a negative one.
void setByCovenantIndex(Array<int>& values, int covenantIndex, int value)
{
    if (covenantIndex < 0)
        return;
    // Setting index 5 in a list of two entries resizes it to six, and the skipped places 2 to 4
    // read 0.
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
    // Only this covenant's own list is asked, so the answer can differ from what the other one
    // would give.
    return other && metCovenants.find(other->index) != -1;
}

int CovenantBase::getTreaty(const CovenantBase* other) const
{
    // A covenant beyond the end of the list reads 0, the same value setByCovenantIndex puts in the
    // places it skips.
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
    // This test has to come before the one for an empty filter, which would otherwise let an
    // unknown treaty through.
    if (treaty == CovenantTreatyUnknown)
        return false;
    // With no filter every known treaty passes, even one that is missing from the order table.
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
    // With Peace as the filter, filterRank is 3: Alliance at 0 passes and War at 4 does not. The
    // test for -1 on the treaty is needed because a treaty outside the table would otherwise rank
    // below every filter and pass.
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
    // The change is queued with its source and cause; the relations list itself is not touched
    // here. The persistent galaxy, when there is one, is told the index and amount only.
    relationChanges.push_back({towardIndex, amount, improving, source, cause});
    if (PersistentGalaxy* galaxy = gGame ? gGame->getPersistentGalaxy() : nullptr)
        galaxy->rememberRelationChange(index, towardIndex, amount);
}

bool Covenant::canUseForTechnology(DatabaseEntry*) const
{
    return false;
}

void Covenant::destroy(Entity*)
{
    // Only the flag is set: planets, treaties and recruits stay as they are, and
    // checkForDestruction reads the flag so as not to destroy twice.
    destroyed = true;
}

void Covenant::clearQuestCopy()
{
    questCopy = -1;
}

void Covenant::copyQuest(const Quest& quest)
{
    // Only the quest's index is kept, so the copy does not depend on the quest object staying
    // alive; -1 means no copy.
    questCopy = quest.index;
}

Entity* Covenant::getRandomPlanet(const Entity* exclude) const
{
    // Usable planets are gathered first, so the draw is made among them alone and a lost or
    // excluded planet cannot be picked. With none left the method returns before randomInt is
    // asked for a number out of zero.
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
    // A factor of 1 leaves the weight it is multiplied with unchanged.
    return 1.0f;
}
void Covenant::think(float) {}
void Covenant::payCrystalUpkeep() {}

float Covenant::getTradeItemValue(const TradeItem& item, const Covenant*, int) const
{
    // The value comes from the item alone; neither the covenant nor the last argument changes it.
    return static_cast<float>(item.value);
}

// ---- What the client commands ask of a covenant ----

OutstandingTrade* Covenant::getOutstandingTrade(int covenantIndex)
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(outstandingTrades.size()))
        return nullptr;
    OutstandingTrade& trade = outstandingTrades[covenantIndex];
    // Growing the list for a higher index creates blank entries below it, so an offer without
    // items counts as no trade. The pointer leads into the list: do not keep it across
    // setOutstandingTrade, which may resize that list.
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
    // The flag is stored beside the pointer, so it still tells that a trader was named if the
    // pointer is cleared later.
    trade.hasTrader = trader != nullptr;
    trade.trader = trader;
}

void Covenant::receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader)
{
    // The sender is kept by index, with -1 for none, while the offer is copied into the record.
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
    // The choice between the entity's purse and the covenant's follows the same rule as in
    // spendMoney and earnMoney, so a price is checked against the money that will pay it.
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
        // Planets on another level are left out, since only positions on one level are compared by
        // distance.
        if (!entity || entity->getPosition().level != position.level)
            continue;
        const float distance = (entity->getPosition() - position).length();
        // The first planet found is taken whatever its distance, so the starting value of best is
        // not compared with anything. On a tie the earlier planet in the list stays.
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
    // A cause outside 0 to 9 reads as no effect.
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
    // Null means either a place outside the list or a slot whose recruit has left; callers cannot
    // tell the two apart.
    return place < 0 || place >= static_cast<int>(recruits.size()) ? nullptr : recruits[place].get();
}

int Covenant::findRecruitPlace(const Entity* entity) const
{
    // Without this test a null entity would match the first emptied slot and return its place.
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
    // The slot is emptied, not erased, so the recruits after it keep their places. Dismissing
    // place 1 of three leaves the last one at place 2, where raidPlaces may refer to it.
    recruits[place] = nullptr;
}

void Covenant::startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity*)
{
    // An unknown target returns before anything is changed, so the previous raid's target and crew
    // remain.
    if (!gGame || !gGame->getCovenant(targetIndex))
        return;
    raidTargetIndex = targetIndex;
    raidPlaces.clear();
    for (int number : crewEntityNumbers) {
        const int place = findRecruitPlace(gGame->getEntity(number));
        // Entities that are not recruits of this covenant are dropped without notice, and a number
        // sent twice yields one place. The crew is stored as places in recruits, not as entity
        // numbers.
        if (place != -1)
            raidPlaces.push_backUnique(place);
    }
}

void Covenant::endPlayerRaid(Entity*)
{
    requests.push_back("endPlayerRaid");
}

bool Covenant::canAddRecruit(const Entity* recruit) const
{
    if (!recruit || !gGameRules)
        return false;
    // Only filled slots count towards the limit, so a dismissed recruit makes room although its
    // slot is still in the list.
    int count = 0;
    for (const SafePtr<Entity>& held : recruits)
        count += held ? 1 : 0;
    return count < gGameRules->maxRecruits;
}

void Covenant::addRecruit(Entity* recruit)
{
    if (!canAddRecruit(recruit) || findRecruitPlace(recruit) != -1)
        return;
    // Empty slots are filled before the list grows. With a limit of 3 and places 0 and 2 taken,
    // the count is 2 and the newcomer gets place 1.
    for (SafePtr<Entity>& place : recruits) {
        if (!place) {
            place = recruit;
            return;
        }
    }
    recruits.push_back(SafePtr<Entity>(recruit));
}

bool Covenant::sendRecruitHome(Entity* recruit)
{
    // A null recruit is refused here as well, because findRecruitPlace answers -1 for it, so the
    // entity number can be read below.
    if (findRecruitPlace(recruit) == -1)
        return false;
    // The request is only noted; the recruit keeps its slot, and true means the request was
    // accepted.
    requests.push_back(formatString("sendRecruitHome %d", recruit->getEntityNumber()));
    return true;
}

bool Covenant::isAtWarWithAnyone() const
{
    for (int treaty : treaties)
        if (treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid)
            return true;
    return false;
}

void Covenant::startWorld(Entity*)
{
    requests.push_back("startWorld");
}

void Covenant::writeState(PackedData&) {}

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

bool Covenant::isEnemy(const CovenantBase* other) const
{
    const int treaty = getTreaty(other);
    // A raid counts as hostility just as war does, and only this covenant's own treaty list is
    // consulted.
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
}

void Covenant::setTreatyStart(int covenantIndex, const Time& start)
{
    if (covenantIndex < 0)
        return;
    if (static_cast<int>(treatyStarts.size()) <= covenantIndex)
        treatyStarts.resize(covenantIndex + 1);
    // Start times live in a list of their own: setTreaty does not touch them, so whoever changes a
    // treaty has to set its start too.
    treatyStarts[covenantIndex] = start;
}

void Covenant::setTradeRouteStart(int covenantIndex, const Time& start)
{
    if (covenantIndex < 0)
        return;
    if (static_cast<int>(tradeRouteStarts.size()) <= covenantIndex)
        tradeRouteStarts.resize(covenantIndex + 1);
    tradeRouteStarts[covenantIndex] = start;
}

Time Covenant::getTreatyStart(int covenantIndex) const
{
    if (covenantIndex < 0 || covenantIndex >= static_cast<int>(treatyStarts.size()))
        return Time();
    return treatyStarts[covenantIndex];
}

void Covenant::onTreatyChanged(int covenantIndex)
{
    // Events are kept as a word followed by numbers, here "treatyChanged 3" for covenant 3. The
    // notes below follow the same form and write -1 for a missing covenant or entity.
    diplomacyNotes.push_back(formatString("treatyChanged %d", covenantIndex));
}

void Covenant::onEntityDestroyed(Entity*, Entity*) {}

void Covenant::onWarDeclared(Covenant* by, bool aggressor)
{
    // A war declared by covenant 2 as the aggressor reads "warDeclared 2 1".
    diplomacyNotes.push_back(formatString("warDeclared %d %d", by ? by->index : -1, aggressor ? 1 : 0));
}

void Covenant::onRaidStarted(int raiderIndex)
{
    diplomacyNotes.push_back(formatString("raidStarted %d", raiderIndex));
}

void Covenant::onCovenantDestroyed(Covenant* destroyed)
{
    diplomacyNotes.push_back(formatString("covenantDestroyed %d", destroyed ? destroyed->index : -1));
}

void Covenant::onRaidStopped(int raiderIndex)
{
    diplomacyNotes.push_back(formatString("raidStopped %d", raiderIndex));
}

void Covenant::lootChest(Entity*)
{
    diplomacyNotes.push_back("lootChest");
}

void Covenant::onTradeCompleted(const TradeOffer&, int side, Covenant* other, Entity*)
{
    diplomacyNotes.push_back(formatString("tradeCompleted %d %d", side, other ? other->index : -1));
}

void Covenant::onRumorCaught(Covenant* culprit, bool positive)
{
    diplomacyNotes.push_back(formatString("rumorCaught %d %d", culprit ? culprit->index : -1, positive ? 1 : 0));
}

void Covenant::onPropagandaCaught(Covenant* culprit)
{
    diplomacyNotes.push_back(formatString("propagandaCaught %d", culprit ? culprit->index : -1));
}

void Covenant::onEspionageCaught(Covenant* culprit)
{
    diplomacyNotes.push_back(formatString("espionageCaught %d", culprit ? culprit->index : -1));
}

void Covenant::onSabotageCaught(Covenant* culprit)
{
    diplomacyNotes.push_back(formatString("sabotageCaught %d", culprit ? culprit->index : -1));
}

void Covenant::makeTradeOffer(Covenant* to, Entity*, const TradeOffer& offer)
{
    // Of the whole offer only its peace value goes into the note; the items are not listed.
    diplomacyNotes.push_back(formatString("tradeOffer %d %d", to ? to->index : -1, offer.peace));
}

void Covenant::addThirdPartyTreaty(Covenant* a, Covenant* b, int treaty, int known, int paid)
{
    diplomacyNotes.push_back(formatString("thirdPartyTreaty %d %d %d %d %d", a ? a->index : -1,
                                          b ? b->index : -1, treaty, known, paid));
}

void Covenant::onHelpRequested(Covenant* other, Covenant* target)
{
    diplomacyNotes.push_back(
        formatString("raidTogether %d %d", other ? other->index : -1, target ? target->index : -1));
}

void Covenant::startAdventureTogether(Covenant* other)
{
    diplomacyNotes.push_back(formatString("adventureTogether %d", other ? other->index : -1));
}

void Covenant::takeOverDefinition(int definitionIndex)
{
    diplomacyNotes.push_back(formatString("takeOverDefinition %d", definitionIndex));
    // The note is written even when the index leads to no definition; the covenant then keeps the
    // one it has.
    if (CovenantDefinition* rebels = gGameRules ? gGameRules->getCovenantDefinition(definitionIndex) : nullptr)
        definition = rebels;
}

void Covenant::recalculateStats() {}
void Covenant::refresh() {}

int Covenant::spendMoney(int amount, Entity* entity)
{
    if (amount <= 0)
        return 0;
    const int held = entity ? entity->getStat(StatMoney) : getStat(CovenantStatMoney);
    // Payment is capped at what is held: asked for 50 with 30 in hand, it pays 30 and leaves 0. A
    // negative balance counts as 0, so nothing is paid and the debt stays as it was. Callers must
    // go by the returned sum, not by the amount they asked for.
    const int paid = std::min(amount, std::max(held, 0));
    if (entity)
        entity->setStat(StatMoney, held - paid);
    else
        setStat(CovenantStatMoney, held - paid);
    return paid;
}

void Covenant::earnMoney(int amount, Entity* entity)
{
    // Negative amounts are refused, so this method cannot be used to take money away.
    if (amount <= 0)
        return;
    if (entity)
        entity->setStat(StatMoney, entity->getStat(StatMoney) + amount);
    else
        setStat(CovenantStatMoney, getStat(CovenantStatMoney) + amount);
}

ItemBase* Covenant::removeTradeableItem(int group, int slot, Entity* entity)
{
    Inventory* inventory = entity ? entity->getInventory() : nullptr;
    return inventory ? inventory->removeItem(group, slot) : nullptr;
}

bool Covenant::receiveItem(ItemBase* item, Entity* entity)
{
    Inventory* inventory = entity ? entity->getInventory() : nullptr;
    // A missing entity, inventory or item and a full group all end in -1. The item is then not
    // placed anywhere, so on false the caller still has to deal with it.
    const int slot = inventory && item ? findFreeSlot(*inventory, tradeGoodsGroup) : -1;
    if (slot < 0)
        return false;
    inventory->setItem(tradeGoodsGroup, slot, item);
    return true;
}

int Covenant::transferInfluence(Covenant* to, int amount)
{
    // The limit is the sum of all influence parts, not the one part that is changed below.
    const int moved = std::min(amount, getTotalInfluence());
    if (!to || moved <= 0)
        return 0;
    // The whole transfer is booked on the last part, which may go negative while the total stays
    // right. With a total of 10, of which 4 in the last part, moving 7 leaves that part at -3 and
    // the total at 3.
    influence[CovenantInfluenceCount - 1] -= moved;
    to->influence[CovenantInfluenceCount - 1] += moved;
    return moved;
}

void Covenant::onEntitySeen(Entity* planet)
{
    // The check keeps each planet in the list once, however often it is seen.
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

void Covenant::learnTechnology(DatabaseEntry* technology)
{
    if (technology && !knowsTechnology(technology))
        technologies.push_back(technology);
}

bool Covenant::knowsTechnology(const DatabaseEntry* technology) const
{
    // The cast only satisfies find, which takes the list's element type; the entry is not
    // modified.
    return technologies.find(const_cast<DatabaseEntry*>(technology)) != -1;
}

DatabaseEntry* Covenant::getRandomTechnology() const
{
    if (technologies.empty())
        return nullptr;
    return technologies[randomInt(static_cast<int>(technologies.size()), 0)];
}

// ---- World-save record (stand-in) ----

void Covenant::writeSaveState(PackedData& data) const
{
    // The definition is saved by name, since a pointer means nothing in a later run; an empty name
    // stands for none. The order and widths of all fields here must match readSaveState exactly.
    // Planets, recruits and start times are not part of this record.
    data.writeString(definitionEntry ? definitionEntry->getName() : String());
    data.writeString(name);
    data.writeInt(color, 32);
    data.writeBool(destroyed);
    data.writeInt(money, 32);
    for (int part : influence)
        data.writeInt(part, 32);
    data.writeIntArray(metCovenants);
    data.writeIntArray(treaties);
    data.writeIntArray(tradeRoutes);
    // The count goes first, so the reader knows how many floats follow.
    data.writeInt(static_cast<int>(relations.size()), 32);
    for (float relation : relations)
        data.writeFloat(relation);
    data.writeInt(targetCovenantIndex, 32);
}

bool Covenant::readSaveState(PackedData& data, int)
{
    // Everything is read into locals and assigned only after the last check, so a damaged record
    // leaves the covenant as it was.
    const String definitionName = data.readString();
    const String savedName = data.readString();
    const int savedColor = data.readInt(32);
    const bool savedDestroyed = data.readBool();
    const int savedMoney = data.readInt(32);
    int savedInfluence[CovenantInfluenceCount] = {};
    for (int& part : savedInfluence)
        part = data.readInt(32);
    Array<int> savedMet, savedTreaties, savedRoutes;
    data.readIntArray(savedMet);
    data.readIntArray(savedTreaties);
    data.readIntArray(savedRoutes);
    const int relationCount = data.readInt(32);
    // The count is checked against the data left before it sizes an array, so a damaged number
    // cannot cause a huge allocation. At 32 bits a relation, 64 remaining bits allow a count of 2
    // at most.
    if (data.hasFailed() || relationCount < 0 ||
        static_cast<uint32_t>(relationCount) > data.getRemainingBits() / 32) {
        data.markFailed();
        return false;
    }
    Array<float> savedRelations(relationCount);
    for (float& relation : savedRelations) {
        relation = data.readFloat();
        // An infinite or NaN relation fails the whole record; the loop runs on and the check after
        // the target index returns false.
        if (!std::isfinite(relation))
            data.markFailed();
    }
    const int savedTarget = data.readInt(32);
    if (data.hasFailed())
        return false;
    // An entry the database no longer holds loads as none.
    definitionEntry = definitionName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(definitionName);
    // The definition is derived from the entry just found, so it becomes null as well when the
    // entry or the rules are absent.
    definition =
        definitionEntry && gGameRules ? gGameRules->findCovenantDefinition(definitionEntry) : nullptr;
    name = savedName;
    color = savedColor;
    destroyed = savedDestroyed;
    money = savedMoney;
    std::copy(std::begin(savedInfluence), std::end(savedInfluence), std::begin(influence));
    metCovenants = savedMet;
    treaties = savedTreaties;
    tradeRoutes = savedRoutes;
    relations = savedRelations;
    targetCovenantIndex = savedTarget;
    return true;
}

// ---- What its planets ask of it ----

void Covenant::addMember(Entity* member)
{
    if (!member || !member->isPlanet())
        return;
    // A planet added twice is kept once, which stops getNumPlanets from counting it double.
    for (const SafePtr<Entity>& held : planets)
        if (held.get() == member)
            return;
    planets.push_back(SafePtr<Entity>(member));
}

void Covenant::removeMember(Entity* member)
{
    if (!member)
        return;
    // Entries whose planet no longer exists are swept out along with the member, so the list may
    // shrink by more than one.
    planets.erase(std::remove_if(planets.begin(), planets.end(),
                                 [member](const SafePtr<Entity>& held) { return !held.get() || held.get() == member; }),
                  planets.end());
    // The home is a separate reference and has to be cleared too, or it would still name a planet
    // the covenant has lost.
    if (homePlanet.get() == member)
        homePlanet = nullptr;
}

int Covenant::getNumPlanets() const
{
    int count = 0;
    // Being in the list is not enough: a planet that now carries another covenant's index is left
    // out of the count.
    for (const SafePtr<Entity>& planet : planets)
        if (planet.get() && planet->isPlanet() && planet->getCovenantIndex() == index)
            ++count;
    return count;
}

float Covenant::getExtraPopulation(const PlanetType* type) const
{
    // Without a definition there is no bonus, so the answer is 0.
    return definition ? definition->getPlanetBonusMaxPopulationMult(type) : 0.0f;
}

float Covenant::getFoodBonus(const PlanetType* type) const
{
    return definition ? definition->getPlanetBonusFoodProduced(type) : 0.0f;
}

bool Covenant::canRecruitMonsters() const
{
    return definition && definition->canRecruitMonsters;
}

void Covenant::onPlanetProductionRound(Entity* planet)
{
    // Covenants run by a player do not recruit by themselves in a production round.
    if (!isComputerRun())
        return;
    if (auto* actor = dynamic_cast<Actor*>(planet))
        actor->recruitSubraceMonster();
}

void Covenant::checkForDestruction(Entity* killer)
{
    // The planets are counted by getNumPlanets and not by the list's size, which may include lost
    // ones. A covenant run by a player is not destroyed here, even with no planets left.
    if (!destroyed && isComputerRun() && getNumPlanets() == 0)
        destroy(killer);
}

// ---- What its vendors ask of it ----

void Covenant::onItemTraded(int amount, bool donation, Entity* customer)
{
    // Covenant gifts and sales share this note: a donation of 50 by entity 12 reads "itemTraded 50
    // 1 12".
    diplomacyNotes.push_back(
        formatString("itemTraded %d %d %d", amount, donation ? 1 : 0, customer ? customer->getEntityNumber() : -1));
}

DatabaseEntry* Covenant::getRandomVendorItemSkew() const
{
    // An empty list of names returns here, before randomInt would be asked to choose out of zero.
    if (!definition || definition->vendorItemSkew.empty() || !gDatabase)
        return nullptr;
    const Array<String>& names = definition->vendorItemSkew;
    return gDatabase->findEntry(names[randomInt(static_cast<int>(names.size()), 0)]);
}

// ---- What its ships ask of it ----

namespace {

String positionNote(const char* what, const Position& position)
{
    // The level is followed by both coordinates in short form, as in "positionVisited 2 10.5 -3".
    return formatString("%s %d %g %g", what, position.level, position.x, position.y);
}

} // namespace

Position Covenant::getExplorationGoal(Entity*, const Position&)
{
    // This and the other goal methods below return a default Position whatever ship, planet or
    // position they are given.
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
    // Both defence figures are 0, so comparing them shows no planet short of defence.
    return 0.0f;
}

void Covenant::onPositionVisited(const Position& position)
{
    diplomacyNotes.push_back(positionNote("positionVisited", position));
}

void Covenant::forgetPlanetKnowledge(const Position& position)
{
    // Only the position is noted; the knownPlanets list keeps its entries.
    diplomacyNotes.push_back(positionNote("forgetPlanet", position));
}

void Covenant::onPlanetConquered(Entity*, Entity* planet)
{
    diplomacyNotes.push_back(formatString("planetConquered %d", planet ? planet->getEntityNumber() : -1));
}

void Covenant::changeRelationSigned(int covenantIndex, float amount, int cause)
{
    // The sign decides the improving flag, and the amount is passed on with its sign: -5 is queued
    // as -5 with improving false. Zero queues nothing.
    if (amount != 0.0f)
        changeRelation(covenantIndex, amount, amount > 0.0f, nullptr, cause);
}

void Covenant::onTripCompleted(int role)
{
    diplomacyNotes.push_back(formatString("tripCompleted %d", role));
}

void Covenant::sayStatement(Covenant* to, const String& textKey, const String& arguments)
{
    // The parts are joined by single spaces without quoting, so arguments that contain spaces
    // cannot be split apart again from the note.
    diplomacyNotes.push_back(
        formatString("statement %d %s %s", to ? to->index : -1, textKey.c_str(), arguments.c_str()));
}
