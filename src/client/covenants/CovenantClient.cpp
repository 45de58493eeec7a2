/*
 * Turns the server's covenant records into the client's copy of a covenant and answers the
 * interface's questions about it. A record passes through two stages: readRecord fills and checks
 * a separate structure, then applyRecord stores it and reacts to changes, such as a fall or a
 * sinking relation, by comparing with the values still held. Those reactions need the old state,
 * so each comparison comes before its assignment. The queries combine the stored lists with the
 * client game, the rules and the local player, and fall back to null, 0, -1 or false when what
 * they need is absent.
 */
#include "client/covenants/CovenantClient.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/Skin.h"
#include "client/ClientSoundHooks.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/RecordCounts.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"

namespace {

// The relation at or below which a fall shows the "LowRelation" hint.
const float lowRelation = 45.0f;
const char* const destroyedSoundName = "Sounds/raceDestroyed.ogg";
// The shader usage kind of a crest.
const int crestShaderUsage = 5;

// The range test takes the treaty values to be consecutive from CovenantTreatyUnknown to
// CovenantTreatyAlliance.
bool isTreaty(int value)
{
    return value >= CovenantTreatyUnknown && value <= CovenantTreatyAlliance;
}

bool isTradeRoute(int value)
{
    return value >= TradeRouteNone && value < TradeRouteCount;
}

// -1 (none) or a covenant index.
bool isCovenantOrNone(int value)
{
    return value >= -1 && value < CovenantBase::MaxCovenants;
}

// Logs the reason and marks the stream failed, so that later reads by the caller know of it. The
// result is false in every case, which lets readRecord return it directly.
bool refuse(PackedData& data, const char* what)
{
    logWarning(formatString("CovenantClient: record refused: %s\n", what));
    data.markFailed();
    return false;
}

void readTime(PackedData& data, Time& out)
{
    out.readPacked(data);
}

// An entry's place in the list is the index of the covenant it concerns, as applyRelations uses
// it. On false the output may be partly filled; readRecord then discards the record it belongs to.
bool readRelations(PackedData& data, Array<CovenantClientRecord::Relation>& out)
{
    const int count = readRecordCount(data, CovenantBase::MaxCovenants, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (CovenantClientRecord::Relation& relation : out) {
        relation.relation = data.readFloat();
        relation.treaty = data.readInt(32);
        relation.tradeRoute = data.readInt(32);
        readTime(data, relation.tradeRouteTime);
        // Only NaN and infinity are refused for the relation itself; its size is not checked here.
        if (!std::isfinite(relation.relation) || !isTreaty(relation.treaty) ||
            !isTradeRoute(relation.tradeRoute))
            return false;
    }
    data.readObjectEnd();
    return true;
}

bool readTraits(PackedData& data, Array<int>& out)
{
    // Without game rules no trait index is valid, so only an empty list can pass.
    const int known = gGameRules ? gGameRules->getNumCovenantTraits() : 0;
    const int count = readRecordCount(data, known, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (int& trait : out) {
        trait = data.readInt(32);
        if (trait < 0 || trait >= known)
            return false;
    }
    data.readObjectEnd();
    return true;
}

bool readOtherTreaties(PackedData& data, Array<CovenantThirdPartyTreaty>& out)
{
    const int count = readRecordCount(data, CovenantClient::maxOtherTreaties, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (CovenantThirdPartyTreaty& treaty : out) {
        treaty.covenantA = data.readInt(32);
        treaty.covenantB = data.readInt(32);
        treaty.treaty = data.readInt(32);
        readTime(data, treaty.time);
        treaty.known = data.readBool();
        treaty.paid = data.readBool();
        // Either side may be -1 for no covenant, so a reader of these entries must check before
        // using one as an index.
        if (!isCovenantOrNone(treaty.covenantA) || !isCovenantOrNone(treaty.covenantB) ||
            !isTreaty(treaty.treaty))
            return false;
    }
    data.readObjectEnd();
    return true;
}

} // namespace

CovenantClient::CovenantClient()
{
    inventory = new InventoryClient();
    offeredItems = new InventoryClient();
    offeredItems->setInventorySize(offeredItemGroup, offeredItemSlots);
    // The hooks installed at construction do the loading; playDestroyedSound later uses the handle
    // filled here.
    getClientSoundHooks().loadSound(destroyedSoundName, destroyedSound);
}

CovenantClient::~CovenantClient()
{
    delete offeredItems;
    offeredItems = nullptr;
}

bool CovenantClient::readPackedData(PackedData& data)
{
    CovenantClientRecord record;
    if (!readRecord(data, record))
        return false;
    applyRecord(record);
    return true;
}

// The reads must stay in the order in which the server writes the fields, since each one takes up
// where the last ended.
bool CovenantClient::readRecord(PackedData& data, CovenantClientRecord& out)
{
    // Everything goes into a local record, so the caller's one stays untouched until the last
    // check has passed.
    CovenantClientRecord record;
    record.definitionIndex = data.readInt(32);
    record.name = data.readString();
    record.position.level = data.readInt(32);
    record.position.x = data.readFloat();
    record.position.y = data.readFloat();
    record.destroyed = data.readBool();
    record.destroyedById = data.readInt(32);
    for (int& component : record.influence)
        component = data.readInt(32);
    record.guardCosts = data.readInt(32);
    // The order of this list is the order of the values in the stream, so it must not be
    // rearranged.
    for (int* stat : {&record.people, &record.items, &record.lifeStone, &record.house, &record.money})
        *stat = data.readInt(32);
    record.level = data.readInt(32);
    record.health = data.readInt(32);
    record.maxHealth = data.readInt(32);
    if (!readRelations(data, record.relations))
        return refuse(data, "relations");
    record.adventureLevelIndex = data.readInt(32);
    if (!readTraits(data, record.traits))
        return refuse(data, "traits");
    record.tradeMoney = data.readInt(32);
    record.beingRaided = data.readBool();
    record.raidTargetIndex = data.readInt(32);
    if (!isCovenantOrNone(record.raidTargetIndex))
        return refuse(data, "raid target");
    data.readIntArray(record.offeredQuests);
    // Only the length is bounded. The quest indexes themselves are not checked here;
    // offersQuestToPlayer passes over those for which the client game has no quest.
    if (record.offeredQuests.size() > static_cast<size_t>(maxOfferedQuests))
        return refuse(data, "quest list");
    record.numPlanets = data.readInt(32);
    record.numOtherMembers = data.readInt(32);
    for (int& id : record.offeredItemIds)
        id = data.readInt(32);
    if (!readOtherTreaties(data, record.otherTreaties))
        return refuse(data, "treaties between other covenants");
    // The plain numbers above are read without a check after each. This one test catches a stream
    // that failed at any of them, before the record is handed out.
    if (data.hasFailed())
        return refuse(data, "data ended early");
    out = std::move(record);
    return true;
}

void CovenantClient::applyRecord(const CovenantClientRecord& record)
{
    setDefinitionIndex(record.definitionIndex);
    name = record.name;
    position = record.position;
    // The sound marks a change from standing to fallen. The first record never plays it, because
    // initialized is still false, and neither does a covenant that was already destroyed. The test
    // must come before the next line overwrites the old state.
    if (initialized && !destroyed && record.destroyed)
        playDestroyedSound();
    destroyed = record.destroyed;
    destroyedByEntry = gDatabase ? gDatabase->getEntry(record.destroyedById) : nullptr;
    // The record carries only the components, so the sum is built here for getTotalInfluence.
    // Components of 10, -3 and 5, with any others at 0, give 12.
    int total = 0;
    for (int component = 0; component < CovenantInfluenceComponentCount; ++component) {
        setInfluenceComponent(static_cast<CovenantInfluenceComponent>(component),
                              record.influence[component]);
        total += record.influence[component];
    }
    setStat(CovenantStatAbsoluteInfluence, total);
    setStat(CovenantStatGuardCosts, record.guardCosts);
    setStat(CovenantStatPeople, record.people);
    setStat(CovenantStatItems, record.items);
    setStat(CovenantStatLifeStone, record.lifeStone);
    setStat(CovenantStatHouse, record.house);
    setStat(CovenantStatMoney, record.money);
    level = record.level;
    setHealth(record.health);
    setMaxHealth(record.maxHealth);
    applyRelations(record.relations);
    adventureLevelIndex = record.adventureLevelIndex;
    traits.clear();
    // Traits that the rules do not return are left out, so the list holds no null and getTrait can
    // use its entries unchecked.
    for (int trait : record.traits)
        if (CovenantTrait* found = gGameRules ? gGameRules->getCovenantTrait(trait) : nullptr)
            traits.push_back(found);
    money = record.tradeMoney;
    beingRaided = record.beingRaided;
    raidTargetIndex = record.raidTargetIndex;
    offeredQuests = record.offeredQuests;
    numPlanets = record.numPlanets;
    numOtherMembers = record.numOtherMembers;
    for (int slot = 0; slot < offeredItemSlots; ++slot)
        setOfferedItem(slot, gDatabase ? gDatabase->getEntry(record.offeredItemIds[slot]) : nullptr);
    otherTreaties = record.otherTreaties;
    // Set last: the fall test above has to see whether an earlier record was applied.
    initialized = true;
}

// Stores the relations by covenant index and shows the hint when a relation drops through the
// threshold, which takes both the old and the new value.
void CovenantClient::applyRelations(const Array<CovenantClientRecord::Relation>& list)
{
    const CovenantClient* last = gGameClient ? gGameClient->getLastCovenant() : nullptr;
    // Without a last covenant this is -1, which no list index equals, so no hint appears.
    const int highest = last ? last->covenantIndex : -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const CovenantClientRecord::Relation& relation = list[static_cast<size_t>(i)];
        // Read before setRelation replaces it. A drop from 50 to 45 shows the hint; a further drop
        // from 45 to 40 does not, because the old value was no longer above 45. The hint is
        // limited to the relation towards the last covenant, and that covenant's own copy does not
        // show it.
        const float before = getRelation(i);
        setRelation(i, relation.relation);
        if (before > lowRelation && getRelation(i) <= lowRelation && i == highest && i != covenantIndex)
            getEntityClientHost().showHint("LowRelation");
        setTreaty(i, relation.treaty);
        setTradeRoute(i, relation.tradeRoute, relation.tradeRouteTime);
    }
}

void CovenantClient::playDestroyedSound() const
{
    const int owner = getEntityClientHost().getPlayerEntityIndex();
    // The sound belongs to the player's entity but has no place. Id -1 means nobody stops it, and
    // volume 0 keeps the sound's own.
    getClientSoundHooks().playSound(destroyedSound, owner, -1, false, noSoundPosition(), 0.0f, 0.0f);
}

// The parameter covenantIndex hides the field of the same name: here it means the other covenant,
// not this one.
int CovenantClient::getTradeRouteIncome(int taxes, int covenantIndex, TradeRoute route, const Time& openedAt) const
{
    const CovenantClient* other = gGameClient ? gGameClient->getCovenant(covenantIndex, false) : nullptr;
    if (!other || !gGameRules)
        return 0;
    // With taxes of 120 passed in and 80 for the other covenant, the route is valued on 80. The
    // age of the route is the client game's time less the opening time.
    return gGameRules->getTradeRouteValue(std::min(taxes, other->getTaxes()), route,
                                          gGameClient->getGameTime() - openedAt);
}

ItemClient* CovenantClient::getOfferedItem(int slot) const
{
    if (slot < 0 || slot >= offeredItemSlots)
        return nullptr;
    // The cast relies on this group holding only ItemClients, which is what setOfferedItem puts
    // there.
    return static_cast<ItemClient*>(offeredItems->getItem(offeredItemGroup, slot));
}

void CovenantClient::setOfferedItem(int slot, DatabaseEntry* entry)
{
    if (slot < 0 || slot >= offeredItemSlots || !entry)
        return;
    if (!gDatabase || gDatabase->getEntryType(entry) != DbTypeItem) {
        logDeveloper(formatString("CovenantClient: offered item \"%s\" is no item\n", entry->getName().c_str()));
        return;
    }
    // Each applied record names its items again, so an unchanged entry returns here and the
    // existing item, with any pointer to it, survives.
    const ItemClient* current = getOfferedItem(slot);
    if (current && current->getDatabaseEntry() == entry)
        return;
    // The replacement is completed before the old item is touched. Until setItem takes it, the new
    // item belongs to this method, so a failed validation deletes it and leaves the slot as it
    // was.
    auto* item = new ItemClient();
    item->setDatabaseEntry(entry);
    item->applyModifiers();
    // Validation makes the item's skills.
    if (!item->validate()) {
        delete item;
        return;
    }
    item->computeValue();
    // The old item goes first, so that the slot is free when the new one is set.
    offeredItems->deleteItem(offeredItemGroup, slot);
    offeredItems->setItem(offeredItemGroup, slot, item, false, true);
}

const ResourceHandle& CovenantClient::loadSmallCrest()
{
    const String name = definition ? definition->smallCrestName : String();
    // Loads again when the definition's name has changed, and also while a named crest still has
    // an empty handle, so a load that gave nothing is tried again at the next call.
    if (name != smallCrestName || (smallCrest.isEmpty() && !name.empty())) {
        smallCrestName = name;
        loadModelShader(name, smallCrest, crestShaderUsage);
    }
    return smallCrest;
}

CovenantTrait* CovenantClient::getTrait(int n, bool onlyWithText) const
{
    if (n < 0)
        return nullptr;
    for (CovenantTrait* trait : traits) {
        if (onlyWithText && trait->textureName.empty())
            continue;
        // n counts down over the traits that qualify. With onlyWithText, n = 1 and textures "",
        // "a" and "b", the first is skipped, "a" lowers n to 0 and "b" is returned.
        if (n-- == 0)
            return trait;
    }
    return nullptr;
}

// Stops at the first offered quest that passes every test. The level is asked last and only
// without anyLevel.
bool CovenantClient::offersQuestToPlayer(bool anyLevel, int level) const
{
    if (!gGameClient)
        return false;
    const PlayerClient* player = PlayerClient::getLocal();
    for (int index : offeredQuests) {
        QuestClient* quest = gGameClient->getQuest(index);
        if (!quest || !quest->definition || quest->failed || quest->isComplete(false) ||
            quest->definition->stayHidden)
            continue;
        // Without a local player nothing counts as held, so the quest can still qualify.
        if (player && player->hasQuest(index))
            continue;
        if (anyLevel || quest->isInLevel(level))
            return true;
    }
    return false;
}

bool CovenantClient::hasQuestForPlayer() const
{
    // The -1 is only a filler, since anyLevel keeps the level from being read.
    return offersQuestToPlayer(true, -1);
}

bool CovenantClient::hasQuestForPlayerInLevel(int level) const
{
    return offersQuestToPlayer(false, level);
}

// Completion is asked of the client game over the whole offered list; without a local player the
// answer is false even if a quest is complete.
bool CovenantClient::hasSolvedQuest() const
{
    return PlayerClient::getLocal() && gGameClient && gGameClient->hasCompleteQuestAmong(offeredQuests);
}

int CovenantClient::getOfferedQuest(int i) const
{
    return i >= 0 && i < getNumOfferedQuests() ? offeredQuests[static_cast<size_t>(i)] : -1;
}

bool CovenantClient::offersQuest(int questIndex) const
{
    return std::find(offeredQuests.begin(), offeredQuests.end(), questIndex) != offeredQuests.end();
}

const CovenantThirdPartyTreaty* CovenantClient::getOtherTreaty(int i) const
{
    // The pointer leads into the stored list, so it must not be kept past the next applyRecord,
    // which replaces that list.
    return i >= 0 && i < static_cast<int>(otherTreaties.size()) ? &otherTreaties[static_cast<size_t>(i)]
                                                                : nullptr;
}
