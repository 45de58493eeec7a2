// The computer-run covenant's record in the world file, and the rebuilding
// after reading: lifestone, pedestals, recruits, guards and timers.
//
// Every count read is checked against the bits that remain before anything
// is made, and every index against what it may name; a damaged record is
// refused whole (false, stream marked failed) and the world load with it.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/EntityWorld.h"
#include "server/quests/Quest.h"
#include "shared/game/GameBase.h"
#include "shared/items/ItemBase.h"

namespace {

// The record carries no field tags, so a writer and its reader must name the same fields in the
// same order and at this width. One field added on one side only shifts everything read after it.
const int intBits = 32;

// Fields present only in records newer than these versions.
const int levelEarlyVersion = 104;
// These constants are tested with "version >", so each names the last version without the field: a
// record of version 109 has no trip counts, one of 110 has them.
const int tripsVersion = 109;
// This one is inclusive, unlike its neighbours: records up to and including 117 hold a level after
// the announced levels.
const int levelLateLastVersion = 117;
const int relationCausesVersion = 119;
const int statementsVersion = 123;
const int extendedQuestVersion = 126;
const int beaconVersion = 135;
const int destroyingCovenantVersion = 140;

// The least bits each form takes in either encoding: an int32 has a flag
// and 16 bits in bit mode, a float 32, a string its terminator byte.
const uint32_t intMinBits = 17;
// These figures must stay lower bounds. One set too high would make countFits refuse a good
// record, while one set too low only loosens the check.
const uint32_t floatMinBits = 32;
const uint32_t stringMinBits = 8;
// Comes to 3 * 17 + 32 = 83 bits.
const uint32_t timeMinBits = 3 * intMinBits + floatMinBits;
// Comes to 17 + 2 * 32 = 81 bits.
const uint32_t positionMinBits = intMinBits + 2 * floatMinBits;
const uint32_t bitArrayMinBits = 9;
// A recruit record holds at least a name, a count and a flag.
const uint32_t recruitMinBits = stringMinBits + intMinBits + 1;
const uint32_t tradeItemMinBits = 3 * intMinBits;
// Comes to 81 + 17 + 32 + 83 = 213 bits, so a count of 1000 needs at least 213000 bits still
// unread.
const uint32_t planetKnowledgeMinBits = positionMinBits + intMinBits + floatMinBits + timeMinBits;
const uint32_t statementMinBits = 3 * stringMinBits + floatMinBits;

const char* const lifestoneEntryName = "ObjectLifestone";

// Guards the loops and allocations that follow a count. With 100 bits left and 17 bits each, 5
// entries (85) pass and 6 (102) do not. A pass does not prove the entries are whole, so callers
// test hasFailed() again after reading them.
bool countFits(PackedData& data, int count, uint32_t bitsEach)
{
    // The sign is tested before the cast, which would turn a negative count into a huge one, and
    // the product is taken in 64 bits, because a large count times the bits of one entry can wrap
    // in 32.
    return count >= 0 && static_cast<uint64_t>(count) * bitsEach <= data.getRemainingBits();
}

void writePosition(PackedData& data, const Position& position)
{
    data.writeInt(position.level, intBits);
    data.writeFloat(position.x);
    data.writeFloat(position.y);
}

// Does not check the coordinates. The callers do, in readSave for the covenant's own place and in
// readExploration for each known planet.
void readPosition(PackedData& data, Position& position)
{
    position.level = data.readInt(intBits);
    position.x = data.readFloat();
    position.y = data.readFloat();
}

bool isFinite(float value)
{
    return std::isfinite(value);
}

bool isFiniteTime(const Time& time)
{
    return std::isfinite(time.seconds);
}

// Reads a float, marking the stream failed for one that is not a number.
float readFinite(PackedData& data)
{
    // The bad value is still returned and infinity counts as bad too, so a caller may read several
    // fields in a row but must test hasFailed() before relying on them.
    const float value = data.readFloat();
    if (!isFinite(value))
        data.markFailed();
    return value;
}

// Follows the same rule as readFinite: the time comes back even when its seconds are not finite,
// and only the failed mark tells the caller.
Time readTime(PackedData& data)
{
    Time time;
    time.readPacked(data);
    if (!isFiniteTime(time))
        data.markFailed();
    return time;
}

// Here -1 stands for no covenant, so the accepted range runs from -1 to MaxCovenants - 1.
bool isCovenantIndexOrNone(int index)
{
    return index >= -1 && index < CovenantBase::MaxCovenants;
}

} // namespace

// ---- Writing ----

void ActorCovenant::writeSave(PackedData& data) const
{
    // These head fields go first because readSave checks them and rebuilds the lifestone from them
    // before it reads anything else.
    writePosition(data, position);
    data.writeBool(destroyed);
    // An empty name stands for no destroyer, and readSave turns it back into null.
    data.writeString(destroyedByEntry ? destroyedByEntry->getName() : String());
    data.writeInt(definitionIndex, intBits);
    data.writeInt(getLevel(), intBits);
    data.writeInt(getHealth(), intBits);
    data.writeInt(getMaxHealth(), intBits);

    // A null trait is written as -1 rather than skipped, so that the number of indices matches
    // this count.
    data.writeUnsigned(static_cast<unsigned>(traits.size()), intBits);
    for (const CovenantTrait* trait : traits)
        data.writeInt(trait ? trait->index : -1, intBits);

    // The loop skips empty places, so this count has to equal the number of filled ones:
    // readRecruits reads exactly that many records.
    data.writeInt(getNumRecruits(), intBits);
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit)
            recruit->write(data);

    influence.write(data);
    // The count is written although it is a constant here, which lets readStats cope with a file
    // that holds more or fewer statistics.
    data.writeInt(CovenantStatCount, intBits);
    for (int value : stats)
        data.writeInt(value, intBits);
    data.writeInt(spareValue1, intBits);
    data.writeInt(spareValue2, intBits);
    lastRaidEndTime.writePacked(data);
    raidStartTime.writePacked(data);
    data.writeInt(raidTargetIndex, intBits);
    data.writeInt(difficultyLevel, intBits);
    data.writeFloat(difficultyModifier);

    // A copy: std::min binds a reference, and the constant has no definition
    // out of its class to bind to.
    const int covenantCount =
        std::min(gGame ? covenantRegistry()->size() : getNumRelations(), static_cast<int>(MaxCovenants));
    // The cap matters to the reader, which refuses the whole record when this count is above
    // MaxCovenants.
    data.writeInt(covenantCount, intBits);
    for (int i = 0; i < covenantCount; ++i)
        writeCovenantBlock(data, i);

    // The qualified name calls the base form directly, without virtual dispatch. readOwnQuest
    // reads with the same base form, so the two must change together.
    quest->QuestBase::writePackedData(data, true);
    inventory->writeData(data, true);
    data.writeBitArray(levelsAnnounced);
    data.writeFloat(damageTakenOther);
    data.writeInt(sharedRaidPartner, intBits);
    data.writeFloat(sharedRaidDamageOwn);
    data.writeFloat(sharedRaidDamagePartner);
    alertUntil.writePacked(data);

    data.writeInt(static_cast<int>(exploredCells.size()), intBits);
    for (const BitArray& cells : exploredCells)
        data.writeBitArray(cells);
    data.writeBitArray(levelsExplored);
    data.writeBitArray(levelsSeen);
    data.writeInt(static_cast<int>(planetKnowledge.size()), intBits);
    for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge) {
        writePosition(data, known->position);
        data.writeInt(known->owner, intBits);
        data.writeFloat(known->value);
        known->seenAt.writePacked(data);
    }
    // The order inside these two lists is part of the format; readSave walks lists of pointers in
    // the same order.
    for (float power : {scoutGuardPower, colonyShipGuardPower, attackShipGuardPower})
        data.writeFloat(power);
    for (int trips : {freighterTrips, cruiseTrips, diplomatTrips})
        data.writeInt(trips, intBits);

    // A missing entry goes out as an empty name to keep the count right, and readTechnologies
    // drops it on reading.
    data.writeInt(static_cast<int>(technologies.size()), intBits);
    for (const DatabaseEntry* entry : technologies)
        data.writeString(entry ? entry->getName() : String());
    // No count is written for these sums. Reader and writer both simply walk the container, so a
    // change of its length changes the record's layout and needs a new version test.
    for (float sum : relationCauses)
        data.writeFloat(sum);
    data.writeInt(static_cast<int>(statements.size()), intBits);
    for (const std::unique_ptr<CovenantStatementData>& statement : statements) {
        data.writeString(statement->key);
        data.writeString(statement->argument1);
        data.writeString(statement->argument2);
        data.writeFloat(statement->secondsLeft);
    }
    writeEntityRef(data, beacon);
}

// The block has the same leading fields whether or not an offer stands, with neutral values in
// place of a missing one; an item count of 0 tells the reader there is none.
void ActorCovenant::writeCovenantBlock(PackedData& data, int i) const
{
    data.writeFloat(getRelation(i));
    data.writeInt(getTreaty(i), intBits);
    getTreatyTime(i).writePacked(data);
    data.writeInt(getTradeRoute(i), intBits);
    getTradeRouteTime(i).writePacked(data);

    // The list grows only as far as the highest covenant that got an offer, so it can be shorter
    // than the number of covenants and the index has to be checked first.
    const OutstandingTrade* trade = i < static_cast<int>(outstandingTrades.size()) ? &outstandingTrades[i] : nullptr;
    const bool held = trade && !trade->offer.items.empty();
    data.writeInt(held ? trade->offer.type : OfferTrade, intBits);
    data.writeFloat(held ? trade->duration : 0.0f);
    // The time left is saved rather than a start or end time, so loading can simply start the
    // timer again with what remained.
    data.writeFloat(held ? trade->timer.getTimeLeft() : 0.0f);
    data.writeInt(held ? trade->value : 0, intBits);
    data.writeUnsigned(held ? static_cast<unsigned>(trade->offer.items.size()) : 0u, intBits);
    if (held)
        for (const TradeItem& item : trade->offer.items) {
            data.writeInt(item.side, intBits);
            data.writeInt(item.kind, intBits);
            data.writeInt(item.value, intBits);
        }

    // Indexed without a check here and in readCovenantBlock. The loops that call the two keep i
    // below MaxCovenants, and the records must reach that far.
    const CovenantAiRelation& record = relationRecords[i];
    for (float value : {record.fear, record.tradeFactor, record.demandFactor, record.damageTaken, record.naturalHate})
        data.writeFloat(value);
    data.writeInt(record.sharedAdventureXp, intBits);
}

// ---- Reading ----

bool ActorCovenant::refuseSave(PackedData& data, const char* what)
{
    // Marks the stream as well as returning false, so code further out that looks only at the
    // stream also sees the failure. The constant result lets callers write "return
    // refuseSave(...)" or "!failed || refuseSave(...)".
    data.markFailed();
    logDeveloper(formatString("Covenant record %d refused: %s\n", covenantIndex, what));
    return false;
}

// The covenant's own quest is a copy of a world quest in the shared quest
// record: by name from the extended form on, by id in older files.
bool ActorCovenant::readOwnQuest(PackedData& data, int version)
{
    // A new quest replaces the one held before, so pointers to the old one do not outlive this
    // call.
    quest = std::make_unique<Quest>();
    quest->reset();
    // The third argument picks the form: a record of version 126 is read in the older one, 127 in
    // the extended one.
    quest->QuestBase::readPackedData(data, true, version > extendedQuestVersion, version);
    if (data.hasFailed())
        return false;
    // These fields are derived from what was just read, so they are set only after the read has
    // succeeded.
    quest->isCopy = true;
    quest->definitionEntry = quest->definition ? quest->definition->getDatabaseEntry() : nullptr;
    quest->valid = quest->isValid();
    return true;
}

// Many fields go straight into the members as they are read, so on false the covenant is left
// partly overwritten and must not be used further. Each part is checked before the next begins,
// and whatever needs the whole record waits for rebuildAfterReading.
bool ActorCovenant::readSave(int version, PackedData& data)
{
    readPosition(data, position);
    destroyed = data.readBool();
    if (version > destroyingCovenantVersion) {
        const String destroyerName = data.readString();
        // An empty name, or having no database, gives null. Records of version 140 and older leave
        // the member as it was.
        destroyedByEntry = destroyerName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(destroyerName);
    }
    const int savedDefinition = data.readInt(intBits);
    if (version > levelEarlyVersion)
        level = data.readInt(intBits);
    const int savedHealth = data.readInt(intBits);
    const int savedMaxHealth = data.readInt(intBits);
    // Nothing may be made from the head until this passes, since the position and health go
    // straight into the lifestone.
    if (data.hasFailed() || !isFinite(position.x) || !isFinite(position.y))
        return refuseSave(data, "its head is damaged");
    // Without game rules the count is 0, and then only -1 passes the test below. With 12
    // definitions, -1 to 11 would pass.
    const int definitionCount = gGameRules ? gGameRules->getNumCovenantDefinitions() : 0;
    if (savedDefinition < -1 || savedDefinition >= definitionCount)
        return refuseSave(data, "its definition index is out of range");
    setDefinitionIndex(savedDefinition);
    // From here on the lifestone can stand in the world while the rest is still being read. It
    // uses position, destroyed and covenantIndex, so these must hold their final values by now.
    rebuildLifestone(savedHealth, savedMaxHealth);

    // The helpers have already logged and marked the stream, so their false is passed on without a
    // second refusal.
    if (!readTraits(data) || !readRecruits(version, data))
        return false;
    if (!influence.read(data))
        return refuseSave(data, "its influence is damaged");
    if (!readStats(data))
        return false;

    spareValue1 = data.readInt(intBits);
    spareValue2 = data.readInt(intBits);
    lastRaidEndTime = readTime(data);
    raidStartTime = readTime(data);
    raidTargetIndex = data.readInt(intBits);
    difficultyLevel = data.readInt(intBits);
    difficultyModifier = readFinite(data);
    if (data.hasFailed())
        return refuseSave(data, "its raid and difficulty fields are damaged");
    // The failed mark is tested before the ranges, so a record that is cut short is reported as
    // damaged and not as out of range.
    if (!isCovenantIndexOrNone(raidTargetIndex) || difficultyLevel < 0 ||
        difficultyLevel >= CovenantDifficultyLevelCount)
        return refuseSave(data, "its raid target or difficulty is out of range");
    // Sets the difficulty of the whole game from this one covenant, so when several records are
    // read the last one decides.
    if (gGame)
        gEntityWorld->getGameBase()->covenantDifficulty = difficultyLevel;

    const int covenantCount = data.readInt(intBits);
    // A count below the present number of covenants is accepted; the relations past it keep the
    // values they had.
    if (data.hasFailed() || covenantCount < 0 || covenantCount > MaxCovenants)
        return refuseSave(data, "its covenant count is outside 0..32");
    for (int i = 0; i < covenantCount; ++i)
        if (!readCovenantBlock(data, i))
            return false;

    if (!readOwnQuest(data, version))
        return refuseSave(data, "its quest is damaged");
    // The cast gives null both for no inventory and for one of another type, and either refuses
    // the record, since the bytes that follow could not be read in step.
    auto* own = dynamic_cast<Inventory*>(inventory);
    if (!own || !own->readData(data, true, true, version))
        return refuseSave(data, "its inventory is damaged");
    data.readBitArray(levelsAnnounced, true);
    // Records of versions 105 to 117 hold the level twice, in the head and here, and the later
    // value wins. Version 104 and older hold it only here, and from 118 on it stands only in the
    // head.
    if (version <= levelLateLastVersion)
        level = data.readInt(intBits);
    damageTakenOther = readFinite(data);
    sharedRaidPartner = data.readInt(intBits);
    sharedRaidDamageOwn = readFinite(data);
    sharedRaidDamagePartner = readFinite(data);
    alertUntil = readTime(data);
    if (data.hasFailed() || !isCovenantIndexOrNone(sharedRaidPartner))
        return refuseSave(data, "its raid memory is damaged");

    if (!readExploration(data))
        return false;
    for (float* power : {&scoutGuardPower, &colonyShipGuardPower, &attackShipGuardPower})
        *power = readFinite(data);
    // For older records the three counts keep the values they had before the call.
    if (version > tripsVersion)
        for (int* trips : {&freighterTrips, &cruiseTrips, &diplomatTrips})
            *trips = data.readInt(intBits);
    if (data.hasFailed())
        return refuseSave(data, "its guard powers or trips are damaged");
    if (version > levelEarlyVersion && !readTechnologies(data))
        return false;
    if (version > relationCausesVersion) {
        for (float& sum : relationCauses)
            sum = readFinite(data);
        if (data.hasFailed())
            return refuseSave(data, "its relation causes are damaged");
    }
    if (version > statementsVersion && !readStatements(data))
        return false;
    // Reading the reference takes the entity world, so without a game a record newer than version
    // 135 is refused at this point.
    if (version > beaconVersion && (!gGame || !gEntityWorld->readEntityRef(data, beacon)))
        return refuseSave(data, "its beacon reference is cut short");
    if (data.hasFailed())
        return refuseSave(data, "it is cut short");

    // Kept for the end because guards come from the inventory, and because a record refused
    // earlier then spawns none.
    rebuildAfterReading(savedHealth, savedMaxHealth);
    return true;
}

bool ActorCovenant::readTraits(PackedData& data)
{
    const int count = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, count, intMinBits))
        return refuseSave(data, "its trait count does not fit the data");
    traits.clear();
    for (int i = 0; i < count; ++i) {
        const int index = data.readInt(intBits);
        // Without game rules a null holds the trait's place, so the list keeps its length and
        // writeSave writes -1 for it.
        traits.push_back(gGameRules ? gGameRules->getCovenantTrait(index) : nullptr);
    }
    return !data.hasFailed() || refuseSave(data, "its traits are cut short");
}

// Recruits fill the places from the first, in read order; one whose
// creature type is gone, or for which no place is left, is dropped.
bool ActorCovenant::readRecruits(int version, PackedData& data)
{
    const int count = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, count, recruitMinBits))
        return refuseSave(data, "its recruit count does not fit the data");
    recruits.clear();
    // There is one place more than getMaxRecruits(), and all start empty. A maximum of 3 gives 4
    // places, so of 6 good records the first 4 are kept and the last 2 read and dropped.
    recruits.resize(static_cast<size_t>(getMaxRecruits() + 1));
    size_t place = 0;
    for (int i = 0; i < count; ++i) {
        auto recruit = std::make_unique<Recruit>();
        recruit->covenantIndex = covenantIndex;
        // Every record is read to its end before it can be dropped, because no length is stored by
        // which to skip it.
        if (!recruit->read(version, data))
            return refuseSave(data, "a recruit record is damaged");
        if (!recruit->getMonsterType() || place >= recruits.size())
            continue;
        // The pointer is moved from here, so the code below must go through stored and no longer
        // touch recruit.
        recruits[place] = std::move(recruit);
        Recruit& stored = *recruits[place];
        ++place;
        // A destroyed covenant keeps its recruit records, but no creatures are made for them.
        if (destroyed)
            continue;
        if (Actor* creature = stored.createActor(this, true)) {
            // Made again from this record on every load.
            creature->setDontSave(true);
            stored.placeInWorld(position);
        }
    }
    // Counts the records kept, not the creatures made: a recruit whose createActor gave null is
    // still included.
    numRecruits = static_cast<int>(place);
    return true;
}

bool ActorCovenant::readStats(PackedData& data)
{
    const int count = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, count, intMinBits))
        return refuseSave(data, "its statistics count does not fit the data");
    for (int i = 0; i < count; ++i) {
        const int value = data.readInt(intBits);
        // Values past CovenantStatCount are read to keep the stream in step and then dropped. When
        // the file holds fewer, the remaining statistics keep their values.
        if (i < CovenantStatCount)
            stats[i] = value;
    }
    return !data.hasFailed() || refuseSave(data, "its statistics are cut short");
}

bool ActorCovenant::readCovenantBlock(PackedData& data, int i)
{
    // The whole block goes into locals first and is applied only after the last check, so a
    // refused block changes none of the relations with covenant i.
    const float relation = readFinite(data);
    const int treaty = data.readInt(intBits);
    const Time treatyTime = readTime(data);
    const int route = data.readInt(intBits);
    const Time routeTime = readTime(data);
    TradeOffer offer;
    offer.type = data.readInt(intBits);
    const float duration = readFinite(data);
    const float timeLeft = readFinite(data);
    // Returns to trade.value below, the field from which writeCovenantBlock took it.
    const int repeats = data.readInt(intBits);
    const int itemCount = data.readInt(intBits);
    // An item takes at least 3 * 17 = 51 bits, so with 100 bits left a count of 1 passes and 2 is
    // refused.
    if (data.hasFailed() || !countFits(data, itemCount, tradeItemMinBits))
        return refuseSave(data, "an offer's item count does not fit the data");
    for (int k = 0; k < itemCount; ++k) {
        TradeItem item;
        item.side = data.readInt(intBits);
        item.kind = data.readInt(intBits);
        item.value = data.readInt(intBits);
        offer.items.push_back(item);
    }
    CovenantAiRelation record;
    for (float* value :
         {&record.fear, &record.tradeFactor, &record.demandFactor, &record.damageTaken, &record.naturalHate})
        *value = readFinite(data);
    record.sharedAdventureXp = data.readInt(intBits);
    if (data.hasFailed())
        return refuseSave(data, "a block of relations is damaged");
    // Both values are checked before the setters run, and either one out of range refuses the
    // whole record, unlike a bad offer, which is only dropped.
    if (treaty < 0 || treaty >= CovenantTreatyCount || route < 0 || route >= TradeRouteCount)
        return refuseSave(data, "a treaty or trade route is out of range");

    setRelation(i, relation);
    setTreaty(i, treaty, treatyTime, true);
    setTradeRoute(i, route, routeTime);
    relationRecords[i] = record;
    if (offer.items.empty())
        return true;
    // An offer whose items name nothing the world holds is let go.
    if (gGame && !offer.isValid(covenantRelations()->getTradeOfferBounds())) {
        logDeveloper(formatString("Covenant %d drops its saved offer to covenant %d\n", covenantIndex, i));
        return true;
    }
    // Grows just far enough: a first offer to covenant 5 makes six entries, and the five before it
    // have no items, which writeCovenantBlock treats as no offer.
    if (static_cast<int>(outstandingTrades.size()) <= i)
        outstandingTrades.resize(i + 1);
    OutstandingTrade& trade = outstandingTrades[i];
    trade.offer = offer;
    trade.duration = duration;
    trade.value = repeats;
    // The duration keeps the offer's full length while the timer gets only the rest: an offer of
    // 60 saved with 20 left runs for 20 more.
    trade.timer.start(timeLeft);
    return true;
}

bool ActorCovenant::readExploration(PackedData& data)
{
    const int cellLevels = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, cellLevels, bitArrayMinBits))
        return refuseSave(data, "its explored-cells count does not fit the data");
    // Replaces all levels with empty arrays, so nothing explored before the load remains.
    exploredCells.assign(static_cast<size_t>(cellLevels), BitArray());
    for (BitArray& cells : exploredCells)
        data.readBitArray(cells, true);
    data.readBitArray(levelsExplored, true);
    data.readBitArray(levelsSeen, true);
    const int known = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, known, planetKnowledgeMinBits))
        return refuseSave(data, "its planet knowledge count does not fit the data");
    planetKnowledge.clear();
    for (int i = 0; i < known; ++i) {
        auto entry = std::make_unique<PlanetKnowledge>();
        readPosition(data, entry->position);
        entry->owner = data.readInt(intBits);
        entry->value = readFinite(data);
        entry->seenAt = readTime(data);
        // Only marks the stream and lets the loop run on; the count was bounded above, and the
        // single test after the loop refuses the record.
        if (!isFinite(entry->position.x) || !isFinite(entry->position.y) || !isCovenantIndexOrNone(entry->owner))
            data.markFailed();
        planetKnowledge.push_back(std::move(entry));
    }
    return !data.hasFailed() || refuseSave(data, "its planet knowledge is damaged");
}

// Names the database no longer knows are dropped.
bool ActorCovenant::readTechnologies(PackedData& data)
{
    const int count = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, count, stringMinBits))
        return refuseSave(data, "its technology count does not fit the data");
    technologies.clear();
    for (int i = 0; i < count; ++i) {
        const String name = data.readString();
        // A dropped name is also missing from the next save, because writeSave writes only the
        // entries held here.
        if (DatabaseEntry* entry = name.empty() || !gDatabase ? nullptr : gDatabase->findEntry(name))
            technologies.push_back(entry);
    }
    return !data.hasFailed() || refuseSave(data, "its technologies are cut short");
}

bool ActorCovenant::readStatements(PackedData& data)
{
    const int count = data.readInt(intBits);
    if (data.hasFailed() || !countFits(data, count, statementMinBits))
        return refuseSave(data, "its statement count does not fit the data");
    statements.clear();
    for (int i = 0; i < count; ++i) {
        auto statement = std::make_unique<CovenantStatementData>();
        statement->key = data.readString();
        statement->argument1 = data.readString();
        statement->argument2 = data.readString();
        // A time that is not finite marks the stream, and the test after the loop then refuses the
        // record.
        statement->secondsLeft = readFinite(data);
        statements.push_back(std::move(statement));
    }
    return !data.hasFailed() || refuseSave(data, "its statements are damaged");
}

// ---- Rebuilding ----

void ActorCovenant::rebuildLifestone(int health, int maxHealth)
{
    // A level below 0 means the covenant has no place in the world. In these three cases
    // getLifestone() may be null, which is why later code tests it.
    if (destroyed || position.level < 0 || !gGame)
        return;
    createLifestone(health, maxHealth);
    createPedestals();
    // Made again from this record on every load, so never saved as an
    // entity (its pedestals are never saved either).
    if (Entity* stone = getLifestone())
        stone->setDontSave(true);
}

void ActorCovenant::createLifestone(int health, int maxHealth)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(lifestoneEntryName) : nullptr;
    if (!entry || !gGame)
        return;
    // The stone gets its place, health and covenant before addEntity, so it enters the world
    // complete.
    auto* stone = new Entity();
    stone->setDatabaseEntry(entry);
    stone->setPosition(position);
    stone->setMaxHealth(maxHealth);
    stone->setHealth(health);
    stone->setCovenantIndex(covenantIndex);
    // A result of -1 means the world did not take the stone, so it is still owned here and must be
    // deleted. After success it must not be.
    if (gEntityWorld->addEntity(stone) == -1) {
        delete stone;
        return;
    }
    setLifestone(stone);
}

void ActorCovenant::rebuildAfterReading(int health, int maxHealth)
{
    if (inventory)
        for (int i = 0; i < GuardCount; ++i) {
            // The slot number in the house group is also the guard's number, so guard i comes back
            // from the item in slot i. Empty slots and items without a source archetype give no
            // guard.
            ItemBase* item = inventory->getItem(InventoryGroupIndexHouse, i);
            if (item && item->hasSourceArchetype())
                spawnGuard(item, i);
        }
    // Applies the saved pair again once the whole record is in; createLifestone set the same
    // values before the recruits were read.
    if (Entity* stone = getLifestone()) {
        stone->setMaxHealth(maxHealth);
        stone->setHealth(health);
    }
    recalculateStats();
    setupTimers();
}
