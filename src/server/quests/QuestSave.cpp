// A world quest in the world save: the shared record in save form, then
// the server's own record. Counts and numbers from the file are checked
// before anything is sized or looked up.
#include "assets/Database.h"
#include "core/PackedData.h"
#include "rules/QuestDefinition.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"

namespace {

// Files written before these versions lack the field.
const int playerDefendedVersion = 112;
const int eventTimerVersion = 116;

// Each saved victim is two 32-bit numbers: 4 bytes each, or at least 17
// bits each when bit-packed.
uint64_t victimBits(const PackedData& data)
{
    // Gives the smallest size one victim can take, so the count check divides the rest of the file
    // fairly: 64 bits plain, 34 bits packed.
    return data.bitMode ? 2 * 17 : 2 * 32;
}

// The caller names the refused record in its own log line.
bool refuse(PackedData& data, const char* /*why*/)
{
    // Marking the data as failed lets callers further up see the refusal through hasFailed, and
    // the false return lets a reader refuse in one statement.
    data.markFailed();
    return false;
}

// The recruit is made from its saved header through the same factory as
// the world's entities; null when it cannot be made or is no actor.
Actor* readRecruit(PackedData& data, int version)
{
    EntitySaveHeader header;
    if (!Entity::readSaveHeader(data, header) || !gEntityWorld)
        return nullptr;
    // Only the first path passes the saved direction on, which is why setDirection is called below
    // for both.
    Entity* entity = gSpawnSystem && gSpawnSystem->isLoaded()
                         ? gSpawnSystem->restoreObject(header.entryName, header.position, header.direction)
                         : gEntityWorld->spawnObjectByName(header.entryName, header.position, false);
    auto* actor = dynamic_cast<Actor*>(entity);
    // An entity of another class has already been put into the world, so it is removed before the
    // refusal; otherwise it would stay there with no quest holding it.
    if (!actor) {
        if (entity)
            gEntityWorld->removeEntity(entity, true);
        return nullptr;
    }
    actor->setDirection(header.direction, false);
    actor->setEntityName(header.name);
    // The state follows the header directly in the file and is read into the actor just made, so a
    // failed read must also take that actor out of the world.
    if (!actor->readState(data, version) || data.hasFailed()) {
        gEntityWorld->removeEntity(actor, true);
        return nullptr;
    }
    actor->setCovenantIndex(header.covenantIndex);
    return actor;
}

} // namespace

// The shared record comes first because readSaveData branches on questType and failed, which must
// be in place before the server's part can be parsed.
void Quest::writeWorldSave(PackedData& data) const
{
    QuestBase::writePackedData(data, true);
    writeSaveData(data);
}

bool Quest::readWorldSave(PackedData& data, int version)
{
    // The index the quest holds on entry is kept across the shared read, so whatever that read
    // does to questIndex does not stick.
    const int savedIndex = questIndex;
    QuestBase::readPackedData(data, false, true, version);
    questIndex = savedIndex;
    // Checked before the definition is used and before valid is set, so a damaged shared record
    // never reaches the server's part.
    if (data.hasFailed() || !isValid())
        return refuse(data, "the shared record is damaged");
    definitionEntry = definition ? definition->getDatabaseEntry() : nullptr;
    valid = true;
    return readSaveData(data, version);
}

// Fields carry no tags, so their order, widths and conditions must match readSaveData exactly; a
// new field needs a version test on the reading side.
void Quest::writeSaveData(PackedData& data) const
{
    if (questType == QuestTypeRecruit && !failed) {
        // A planet that gives the quest is no recruit: it is saved with the
        // world and named by item 17.
        auto* recruit = dynamic_cast<Actor*>(npc1.get());
        if (recruit && recruit->isPlanet())
            recruit = nullptr;
        // The flag is written even when it is false, telling the reader whether a header and state
        // follow. A failed recruit quest writes no flag at all.
        data.writeBool(recruit != nullptr);
        if (recruit) {
            recruit->writeSaveHeader(data);
            recruit->writeState(data);
        }
    }
    data.writeInt(counter, 32);
    data.writeFloat(supplyMult);
    if (questType == QuestTypePlague) {
        // Victims that no longer exist are skipped, so the count is taken first with the same test
        // as the writing loop: five records with two gone write 3 and then three pairs.
        int set = 0;
        for (const QuestVictim& record : victims)
            if (record.victim.get())
                ++set;
        data.writeInt(set, 32);
        for (const QuestVictim& record : victims) {
            if (!record.victim.get())
                continue;
            data.writeInt(record.covenantIndex, 32);
            data.writeInt(record.number, 32);
        }
    }
    if (questType == QuestTypeTownAttack) {
        data.writeInt(spawnPosition.level, 32);
        data.writeFloat(spawnPosition.x);
        data.writeFloat(spawnPosition.y);
        data.writeFloat(getNpc1HealthFraction());
    }
    data.writeBool(hasParent);
    data.writeBool(itemsPending);
    data.writeBool(questionPending);
    data.writeInt(answer, 32);
    data.writeBool(hidden);
    data.writeBool(playerDefended);
    data.writeInt(wavesLeft, 32);
    data.writeFloat(nextWaveTime);
    for (const SafePtr<Entity>* reference : {&npc1, &npc2, &npc3, &chest, &triggerObject})
        writeEntityRef(data, *reference);
    for (const SafePtr<Entity>& slot : entities) {
        const Entity* entity = slot.get();
        const int number = entity ? entity->getEntityNumber() : -1;
        // An entity numbered -1 is left out, since that value would end the list early for the
        // reader.
        if (number != -1)
            data.writeInt(number, 32);
    }
    data.writeInt(-1, 32);
    eventTimer.write(data);
}

// Expects questType and failed to be restored already. It fills the quest as it goes, so a false
// return leaves it partly overwritten.
bool Quest::readSaveData(PackedData& data, int version)
{
    if (!gEntityWorld)
        return refuse(data, "there is no world");
    Actor* recruit = nullptr;
    if (questType == QuestTypeRecruit && !failed) {
        const bool present = data.readBool();
        if (data.hasFailed())
            return refuse(data, "the recruit flag is cut short");
        if (present) {
            recruit = readRecruit(data, version);
            if (!recruit)
                return refuse(data, "the recruit cannot be read");
        }
    }
    counter = data.readInt(32);
    supplyMult = data.readFloat();
    if (data.hasFailed())
        return refuse(data, "the counters are cut short");
    if (questType == QuestTypePlague) {
        const int count = data.readInt(32);
        // The negative test comes before the cast to unsigned. With 640 bits left, a plain file
        // may claim at most 10 victims and a packed one 18, so a damaged count cannot cause a huge
        // resize.
        if (data.hasFailed() || count < 0 ||
            static_cast<uint64_t>(count) * victimBits(data) > data.getRemainingBits())
            return refuse(data, "the victim count does not fit the data");
        victims.clear();
        victims.resize(count);
        for (QuestVictim& record : victims) {
            record.covenantIndex = data.readInt(32);
            record.number = data.readInt(32);
        }
        // Only covenant index and number pairs are known at this point; the flag records that the
        // victim references are still to be looked up.
        victimsUnresolved = true;
    }
    if (questType == QuestTypeTownAttack) {
        spawnPosition.level = data.readInt(32);
        spawnPosition.x = data.readFloat();
        spawnPosition.y = data.readFloat();
        savedHealthFraction = data.readFloat();
    }
    hasParent = data.readBool();
    itemsPending = data.readBool();
    questionPending = data.readBool();
    answer = data.readInt(32);
    hidden = data.readBool();
    // With an older file nothing is read here and playerDefended keeps the value it already had.
    if (version >= playerDefendedVersion)
        playerDefended = data.readBool();
    wavesLeft = data.readInt(32);
    nextWaveTime = data.readFloat();
    if (data.hasFailed())
        return refuse(data, "the quest state is cut short");
    // A number that no loaded entity bears leaves the reference null.
    for (SafePtr<Entity>* reference : {&npc1, &npc2, &npc3, &chest, &triggerObject})
        if (!gEntityWorld->readEntityRef(data, *reference))
            return refuse(data, "the NPC references are cut short");
    // Assigned after the references are read, because reading npc1 from its number would otherwise
    // overwrite the recruit just made.
    if (recruit)
        npc1 = recruit;
    while (true) {
        const int number = data.readInt(32);
        if (data.hasFailed())
            return refuse(data, "the entity list is cut short");
        if (number == -1)
            break;
        addEntity(gEntityWorld->getEntityBySavedNumber(number));
    }
    // The remaining setup runs once the saved fields, references and entity list are in place, so
    // keep it below them.
    rollFromSeed(false);
    afterSetUp(true, nullptr, nullptr, nullptr, nullptr);
    buildGoals(true);
    // npc1 may be the recruit made above or an entity found through its saved number, such as a
    // planet that gives the quest.
    if (questType == QuestTypeRecruit && npc1.get())
        placeRecruit();
    if (version > eventTimerVersion && !eventTimer.read(data))
        return refuse(data, "the event timer is damaged");
    return true;
}
