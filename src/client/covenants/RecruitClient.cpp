/*
 * Reads crew records from the server's snapshots, writes them for the join and keeps the text a
 * recruit is listed by. An incoming record is read into locals and checked to its end before a
 * member changes. Its entity index later leads updateText to the entity the text is made from.
 * Reading and writing share one field order, so a change to one needs the same change in the
 * other.
 */
#include "client/covenants/RecruitClient.h"

#include <memory>
#include <utility>

#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"

namespace {

// The least one 32-bit value of a list takes: 17 bits in the short form,
// four bytes in byte mode.
uint32_t leastIntBits(const PackedData& data)
{
    return data.bitMode ? 17u : 32u;
}

// Ids that name no entry read as none.
int knownId(int id)
{
    return id != -1 && gDatabase && gDatabase->getEntry(id) ? id : -1;
}

bool readIdList(PackedData& data, Array<int>& out)
{
    const unsigned count = data.readUnsigned(32);
    // The count is checked before the loop and in 64 bits, so a count near the top of the range
    // cannot wrap around. In bit mode 1000 ids need at least 17000 bits.
    if (data.hasFailed() || static_cast<uint64_t>(count) * leastIntBits(data) > data.getRemainingBits())
        return false;
    out.clear();
    for (unsigned i = 0; i < count; ++i)
        out.push_back(knownId(data.readInt(32)));
    return !data.hasFailed();
}

void writeIdList(PackedData& data, const Array<int>& ids)
{
    data.writeUnsigned(static_cast<unsigned>(ids.size()), 32);
    for (int id : ids)
        data.writeInt(id, 32);
}

// The recruit's line in the crew list: its ship's tooltip text.
String displayTextOf(const EntityClient& entity)
{
    return entity.getTooltipText(false, true, true, false);
}

// Always returns false, so a reader can log, fail the stream and leave in one statement.
bool refuse(PackedData& data, const char* why)
{
    logWarning(formatString("Recruit record refused: %s\n", why));
    data.markFailed();
    return false;
}

} // namespace

RecruitClient::RecruitClient()
{
    // A virtual call made in a constructor runs this class's own version, so a class derived from
    // this one would still start with an InventoryClient.
    inventory = makeInventory();
}

InventoryBase* RecruitClient::makeInventory() const
{
    return new InventoryClient();
}

bool RecruitClient::readPackedData(PackedData& data)
{
    const int monster = data.readInt(32);
    Stats values;
    values.setSize(RecordStatCount);
    if (!values.readPacked(data, RecordStatCount))
        return refuse(data, "the statistics end early");
    std::unique_ptr<InventoryBase> items(makeInventory());
    if (!items->readData(data, true, false, GameRules::saveVersion))
        return refuse(data, "a damaged inventory");
    const int entity = data.readInt(32);
    Array<int> enhancementIds;
    Array<int> skillIds;
    // A failed first list is not acted on at once; the seed is read anyway and the test below
    // refuses the whole record.
    const bool lists = readIdList(data, enhancementIds);
    const unsigned seed = data.readUnsigned(32);
    if (!lists || !readIdList(data, skillIds) || data.hasFailed())
        return refuse(data, "the record ends early");
    // Indices from firstLocalIndex on belong to entities the client makes itself, so a record may
    // not name one.
    if (entity < -1 || entity >= EntityClient::firstLocalIndex)
        return refuse(data, "an entity index outside the table");

    monsterEntryId = knownId(monster);
    stats.copyFrom(values);
    delete inventory;
    inventory = items.release();
    entityIndex = entity;
    enhancements = std::move(enhancementIds);
    nameSeed = static_cast<int>(seed);
    skills = std::move(skillIds);
    return true;
}

void RecruitClient::writePackedData(PackedData& data) const
{
    data.writeInt(monsterEntryId, 32);
    stats.writePacked(data);
    // Without an inventory an empty one is written in its place, as the reader expects one in
    // every record.
    if (inventory)
        inventory->writeData(data, false);
    else
        InventoryClient().writeData(data, false);
    writeIdList(data, enhancements);
    data.writeUnsigned(static_cast<unsigned>(nameSeed), 32);
    writeIdList(data, skills);
}

void RecruitClient::updateText()
{
    if (entityIndex == -1)
        return;
    const EntityClient* entity = getEntityClientHost().getEntity(entityIndex);
    if (!entity)
        return;
    const int level = entity->getDisplayLevel();
    // The tooltip is built again only when there is no text yet or the level has changed.
    if (text.empty() || level != textLevel) {
        text = displayTextOf(*entity);
        textLevel = level;
    }
}

void RecruitClient::takeRecord(RecruitClient& other)
{
    monsterEntryId = other.monsterEntryId;
    stats.copyFrom(other.stats);
    // Swapped rather than copied, so each recruit still owns exactly one inventory; the other is
    // left with this one's old one.
    std::swap(inventory, other.inventory);
    entityIndex = other.entityIndex;
    enhancements = other.enhancements;
    nameSeed = other.nameSeed;
    skills = other.skills;
}
