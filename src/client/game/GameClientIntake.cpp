// The client game's side of the snapshots: the game part (clock, win and
// loss, covenants, quests, per-level data, world modifiers, scores), the
// entity removals and updates, and the set-up after a game's first snapshot.

#include <cmath>

#include "assets/Database.h"
#include "client/ClientHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/game/RecordCounts.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/PackedDataObject.h"
#include "shared/World.h"

namespace {

DatabaseEntry* entryById(int id)
{
    // Without a database the result is null, so the win bonus entries set from it can be null and
    // need a test before use.
    return gDatabase ? gDatabase->getEntry(id) : nullptr;
}

// Declared ahead because the two flatten functions call each other for nested objects.
void flattenObject(const PackedDataObject& object, PackedData& out);

// One recorded value, written as a plain (non-delta) stream writes it.
void flattenParm(const PackedDataObject& object, const PackedDataParm& parm, PackedData& out)
{
    // The index counts within the array for the value's own kind, so an integer and a string can
    // both have index 0.
    const size_t at = static_cast<size_t>(parm.index);
    switch (parm.kind) {
    case PackedDataParm::KindInt:
        // Integers are stored unsigned, so a signed one is cast back before writing. The recorded
        // bit width is used again because the reader will ask for the same width.
        if (parm.isSigned)
            out.writeInt(static_cast<int>(object.intValues[at]), parm.bits);
        else
            out.writeUnsigned(object.intValues[at], parm.bits);
        break;
    case PackedDataParm::KindFloat:
        out.writeFloat(object.floatValues[at]);
        break;
    case PackedDataParm::KindDouble:
        out.writeDouble(object.doubleValues[at]);
        break;
    case PackedDataParm::KindBool:
        out.writeBool(object.boolValues[at]);
        break;
    case PackedDataParm::KindString:
        out.writeString(object.stringValues[at]);
        break;
    case PackedDataParm::KindStringArray:
        // The strings lie side by side in the common string array: index 3 with count 2 takes
        // entries 3 and 4.
        out.writeStringArray(Array<String>(object.stringValues.begin() + parm.index,
                                           object.stringValues.begin() + parm.index + parm.count));
        break;
    case PackedDataParm::KindIntArray: {
        Array<int> values;
        for (int k = 0; k < parm.count; ++k)
            values.push_back(static_cast<int>(object.intValues[at + static_cast<size_t>(k)]));
        out.writeIntArray(values);
        break;
    }
    case PackedDataParm::KindBitArray:
        out.writeBitArray(object.bitArrayValues[at]);
        break;
    case PackedDataParm::KindOptionalObject:
        // The presence mark and the end are written for an absent object too, since readers
        // consume both either way. The child is touched only when present.
        out.writeOptionalObjectStart(parm.present, nullptr);
        if (parm.present)
            flattenObject(*object.children[at], out);
        out.writeOptionalObjectEnd();
        break;
    case PackedDataParm::KindObject:
        out.writeObjectStart(parm.count);
        flattenObject(*object.children[at], out);
        out.writeObjectEnd();
        break;
    // A kind without a case writes nothing. A new kind needs its own case, or the values after it
    // would be read out of place.
    default:
        break;
    }
}

// A delta record holds every value its read answered; written out plainly
// they can be read again by the same reader, after the stream's baselines
// have moved on.
void flattenObject(const PackedDataObject& object, PackedData& out)
{
    for (const PackedDataParm& parm : object)
        flattenParm(object, parm, out);
}

// Reads a counted list of pairs into two arrays of equal length. The values alternate in the
// stream: 7, 100, 9, 50 gives {7, 9} and {100, 50}. A refused count returns false before either
// array is changed, and the caller fails the stream.
bool readPairList(PackedData& data, int max, Array<int>& first, Array<int>& second)
{
    const int count = readRecordCount(data, max, 2);
    if (count < 0)
        return false;
    first.assign(static_cast<size_t>(count), 0);
    second.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        first[static_cast<size_t>(i)] = data.readInt(32);
        second[static_cast<size_t>(i)] = data.readInt(32);
    }
    data.readObjectEnd();
    return true;
}

bool refuse(PackedData& data, const char* what)
{
    logWarning(formatString("GameClient: game state refused: %s\n", what));
    // Marking the stream tells whoever reads on that the data is bad. The false result lets
    // callers log, fail and leave in one return.
    data.markFailed();
    return false;
}

} // namespace

// These are defined here, where the covenant record and quest types are complete, because
// destroying or moving the owning pointers can require the full type.
GameStateRecord::GameStateRecord() = default;
GameStateRecord::~GameStateRecord() = default;
GameStateRecord::GameStateRecord(GameStateRecord&&) noexcept = default;
GameStateRecord& GameStateRecord::operator=(GameStateRecord&&) noexcept = default;

// ---- The game part ----

bool GameClient::readGameState(PackedData& data)
{
    // The whole state is read into a record first, so data refused halfway leaves the running game
    // as it was.
    GameStateRecord record;
    if (!readGameStateRecord(data, record))
        return false;
    applyGameState(record);
    return true;
}

bool GameClient::readGameStateRecord(PackedData& data, GameStateRecord& out)
{
    // The reads below follow the order of the stream and must change together with the side that
    // writes it. The local record reaches the caller only after the last check.
    GameStateRecord record;
    record.gameTime.readPacked(data);
    record.covenantDifficulty = data.readInt(32);
    record.won = data.readBool();
    record.lost = data.readBool();
    record.areLosing = data.readBool();
    record.losingTimeLeft = data.readFloat();
    record.winBonusKeepAliveId = data.readInt(32);
    record.winBonusDestroyId = data.readInt(32);
    record.winBonusAllianceIds[0] = data.readInt(32);
    record.winBonusAllianceIds[1] = data.readInt(32);
    record.winBonusAllianceAchieved = data.readBool();
    record.winBonusWarIds[0] = data.readInt(32);
    record.winBonusWarIds[1] = data.readInt(32);
    record.winBonusWarAchieved = data.readBool();
    record.wonKind = data.readInt(32);
    record.losingKind = data.readInt(32);

    const int covenantTotal = readRecordCount(data, CovenantBase::MaxCovenants, 1);
    if (covenantTotal < 0)
        return refuse(data, "covenant count");
    for (int i = 0; i < covenantTotal; ++i) {
        std::unique_ptr<CovenantClientRecord> covenant;
        // An absent covenant is stored as a null entry rather than skipped, so the position in the
        // list remains the covenant's index.
        if (data.readOptionalObjectStart(getBaseline(covenantType))) {
            covenant = std::make_unique<CovenantClientRecord>();
            if (!CovenantClient::readRecord(data, *covenant))
                return refuse(data, "covenant");
        }
        data.readOptionalObjectEnd();
        record.covenants.push_back(std::move(covenant));
    }
    data.readObjectEnd();

    record.hourOfDay = data.readFloat();
    record.dayOfYear = data.readInt(32);

    const int npcCount = readRecordCount(data, maxLevels, 2);
    if (npcCount < 0)
        return refuse(data, "resident count");
    record.levelNpcTypes.assign(static_cast<size_t>(npcCount), 0);
    record.levelNpcNames.assign(static_cast<size_t>(npcCount), String());
    for (int i = 0; i < npcCount; ++i) {
        record.levelNpcTypes[static_cast<size_t>(i)] = data.readInt(32);
        record.levelNpcNames[static_cast<size_t>(i)] = data.readString();
    }
    data.readObjectEnd();

    if (!readQuestList(data, record))
        return refuse(data, "quests");

    for (float& scale : record.worldScales)
        scale = data.readFloat();
    record.weatherIntensity = data.readFloat();
    record.weatherWind.x = data.readFloat();
    record.weatherWind.y = data.readFloat();
    // The weather scales the scene's light: a value that is no number would
    // turn every colour into one.
    if (!std::isfinite(record.weatherIntensity) || !std::isfinite(record.weatherWind.x) ||
        !std::isfinite(record.weatherWind.y))
        return refuse(data, "weather");

    if (!readPairList(data, maxWorldModifiers, record.worldModifierIds, record.worldModifierValues))
        return refuse(data, "world modifier count");
    const int ownerCount = readRecordCount(data, maxLevels, 1);
    if (ownerCount < 0)
        return refuse(data, "level owner count");
    record.levelOwners.assign(static_cast<size_t>(ownerCount), 0);
    for (int& owners : record.levelOwners)
        owners = data.readInt(32);
    data.readObjectEnd();

    record.alliedVictory = data.readBool();
    record.confirmWin = data.readBool();
    record.worldLighting = data.readFloat();
    record.entityLighting = data.readFloat();
    record.economicPoints = data.readFloat();
    record.fearPoints = data.readFloat();
    record.legendPoints = data.readFloat();
    record.persistentWorldName = data.readString();
    // Running out of data is tested once for all the plain reads above, before the record is
    // handed over.
    if (data.hasFailed())
        return refuse(data, "data ended early");
    out = std::move(record);
    return true;
}

bool GameClient::readQuestList(PackedData& data, GameStateRecord& out)
{
    const int count = readRecordCount(data, maxQuests, 1);
    if (count < 0)
        return false;
    // A shorter list rebuilds every mirror from the record.
    out.rebuildQuests = count < getQuestCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QuestClient> quest;
        bool isNew = false;
        if (data.readOptionalObjectStart(getBaseline(questType))) {
            // A known quest is read into a copy of its mirror, so values that readState leaves
            // alone are kept and the live quest is untouched until applyQuests. In a rebuild there
            // is no mirror to start from, and each quest present counts as new.
            QuestClient* mirror = out.rebuildQuests ? nullptr : getQuest(i);
            isNew = !mirror;
            quest = mirror ? std::make_unique<QuestClient>(*mirror) : std::make_unique<QuestClient>();
            if (!quest->readState(data))
                return false;
            quest->questIndex = i;
        }
        data.readOptionalObjectEnd();
        // Both lists grow together, also for an absent quest, so one index fits both. With three
        // mirrors and a count of five, quests 3 and 4 are new if present.
        out.quests.push_back(std::move(quest));
        out.newQuests.push_back(isNew);
    }
    data.readObjectEnd();
    return true;
}

void GameClient::applyGameState(GameStateRecord& record)
{
    // The old clock has to be taken before it is overwritten, as the interval is the difference of
    // the two.
    const double before = gameTime.totalSeconds();
    gameTime = record.gameTime;
    const double interval = gameTime.totalSeconds() - before;
    // Equal clocks (and a clock that went back) would stall the mirrors'
    // pacing; anything longer than a second paces as one.
    snapshotInterval = interval <= 0.0 || interval > 1.0 ? 1.0f : static_cast<float>(interval);
    covenantDifficulty = record.covenantDifficulty;
    won = record.won;
    lost = record.lost;
    areLosing = record.areLosing;
    losingTimeLeft = record.losingTimeLeft;
    winBonusKeepAlive = entryById(record.winBonusKeepAliveId);
    winBonusDestroy = entryById(record.winBonusDestroyId);
    winBonusAlliance[0] = entryById(record.winBonusAllianceIds[0]);
    winBonusAlliance[1] = entryById(record.winBonusAllianceIds[1]);
    winBonusAllianceAchieved = record.winBonusAllianceAchieved;
    winBonusWar[0] = entryById(record.winBonusWarIds[0]);
    winBonusWar[1] = entryById(record.winBonusWarIds[1]);
    winBonusWarAchieved = record.winBonusWarAchieved;
    wonKind = record.wonKind;
    losingKind = record.losingKind;
    // GameClientFrame does not start a win or loss sequence while this hold is set. applySnapshot
    // releases it at its end, once the entities of the same snapshot are in place.
    if ((won || lost) && !gameEndHold)
        gameEndHold = true;

    applyCovenants(record);
    hourOfDay = record.hourOfDay;
    dayOfYear = record.dayOfYear;
    levelNpcTypes = record.levelNpcTypes;
    levelNpcNames = record.levelNpcNames;
    applyQuests(record);
    worldScale1 = record.worldScales[0];
    worldScale2 = record.worldScales[1];
    worldScale3 = record.worldScales[2];
    weather.setState(record.weatherIntensity, record.weatherWind);
    worldModifierIds = record.worldModifierIds;
    worldModifierValues = record.worldModifierValues;
    levelOwners = record.levelOwners;
    // The handler is called only when the value changes, so a snapshot that repeats it does not
    // trigger the reaction again. The new value is passed to the handler and not assigned here.
    if (record.alliedVictory != alliedVictory)
        onAlliedVictoryChanged(record.alliedVictory);
    if (record.confirmWin != confirmWin)
        onConfirmWinChanged(record.confirmWin);
    worldLighting = record.worldLighting;
    entityLighting = record.entityLighting;
    economicPoints = record.economicPoints;
    fearPoints = record.fearPoints;
    legendPoints = record.legendPoints;
    persistentWorldName = record.persistentWorldName;
}

void GameClient::applyCovenants(GameStateRecord& record)
{
    covenantCount = static_cast<int>(record.covenants.size());
    for (int i = 0; i < covenantCount; ++i) {
        CovenantClient* covenant = getCovenant(i, true);
        const std::unique_ptr<CovenantClientRecord>& read = record.covenants[static_cast<size_t>(i)];
        // A null entry leaves the covenant's mirror with the values it had; it does not remove the
        // covenant.
        if (covenant && read)
            covenant->applyRecord(*read);
    }
}

// Brings the quest list, which owns its mirrors through raw pointers, in line with the record.
// Mirrors beyond the new count are deleted before the list shrinks, since resize would only drop
// the pointers.
void GameClient::applyQuests(GameStateRecord& record)
{
    if (record.rebuildQuests)
        deleteQuests();
    const size_t count = record.quests.size();
    for (size_t i = count; i < quests.size(); ++i)
        delete quests[i];
    quests.resize(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<QuestClient>& read = record.quests[i];
        // Unlike with covenants, an absent quest is removed: its mirror is deleted and the slot
        // stays null, so later quests keep their index.
        if (!read) {
            delete quests[i];
            quests[i] = nullptr;
            continue;
        }
        // An existing mirror is overwritten in place, so pointers to it stay valid. For an empty
        // slot the record gives up ownership to the list.
        if (quests[i])
            *quests[i] = *read;
        else
            quests[i] = read.release();
        // The type is read through the list, because the record's pointer is null once it has been
        // released. The slot is filled on either path above.
        if (i < record.newQuests.size() && record.newQuests[i] && quests[i]->questType == QuestTypeRecruit)
            showHint("Recruit");
    }
}

// ---- Snapshots ----

bool GameClient::keepGameState(PackedData& data)
{
    // The state is only read and checked here; applySnapshot puts it into effect. A failed read
    // leaves any state kept earlier untouched.
    auto record = std::make_unique<GameStateRecord>();
    if (!readGameStateRecord(data, *record))
        return false;
    keptState = std::move(record);
    return true;
}

bool GameClient::keepEntityRecord(PackedData& data, int number, int type)
{
    // Taken before the check read below moves the position, because the byte copy needs the start
    // of the record.
    const uint32_t start = data.getBytePosition();
    const bool delta = data.bitMode && data.deltaMode && data.deltaObject;
    // A bit-packed record need not begin or end on a byte boundary, so it cannot be copied as
    // bytes. Without a delta object there are no recorded values to write out either.
    if (data.bitMode && !delta) {
        logWarning("GameClient: an entity record outside a delta read cannot be kept\n");
        data.markFailed();
        return false;
    }
    // Read once to check it and to pass over it, without building a mirror;
    // the mirror reads it when the snapshot is applied.
    if (!EntityClient::checkRecord(data, type) || data.hasFailed())
        return false;
    // Kept records are reused from snapshot to snapshot with their buffers.
    if (keptEntityCount == keptEntities.size())
        keptEntities.emplace_back();
    // The count goes up only after the record has passed its check, so a refused record is not
    // applied later.
    KeptEntity& kept = keptEntities[keptEntityCount++];
    kept.number = number;
    kept.type = type;
    kept.state.clear();
    // A delta record's values are kept in byte mode: the stream never leaves
    // this side, and whole words write and read faster than packed bits.
    kept.state.bitMode = false;
    // The check read above has filled the delta object with the values. In byte mode the raw bytes
    // are copied instead: a start of 120 and a position of 168 keep 48 bytes.
    if (delta)
        flattenObject(*data.deltaObject, kept.state);
    else
        kept.state.writeBytes(data.getData() + start, static_cast<int>(data.getBytePosition() - start));
    return true;
}

void GameClient::discardSnapshot()
{
    keptState.reset();
    // Only the count is reset; the records stay in the array so that their buffers can be used
    // again.
    keptEntityCount = 0;
}

// Puts a kept snapshot into effect in a fixed order: game state, removals, entity updates, then
// the set-up if it is the first. Removals come before updates so that a number freed and used
// again in one snapshot gets a fresh mirror instead of losing its new one.
void GameClient::applySnapshot(const Array<int>& removedEntities)
{
    if (keptState) {
        applyGameState(*keptState);
        keptState.reset();
    }
    if (!gameStarted)
        snapshotSeen = true;
    readEntityRemovals(removedEntities);
    for (size_t i = 0; i < keptEntityCount; ++i) {
        KeptEntity& kept = keptEntities[i];
        // The record was just written, so its position has to go back to the start before it can
        // be read.
        kept.state.resetPosition();
        if (!readEntityUpdate(kept.state, kept.number, kept.type))
            logWarning(formatString("GameClient: entity %d changed between its two reads\n", kept.number));
    }
    keptEntityCount = 0;
    if (!gameStarted)
        runFirstSnapshotSetUp();
    // Released only after the entities and the set-up, so the end of the game is shown with the
    // whole snapshot applied.
    gameEndHold = false;
}

void GameClient::readEntityRemovals(const Array<int>& numbers)
{
    for (int number : numbers)
        if (number >= 0 && number < firstLocalEntity)
            entityTable.deleteEntity(number);
}

bool GameClient::readEntityUpdate(PackedData& data, int number, int type)
{
    if (number < 0 || number >= firstLocalEntity) // read through, so the stream stays in step, and dropped
        return EntityClient::checkRecord(data, type);
    bool isNew = false;
    // The flag comes back true when the mirror was created by this call, which is what triggers
    // the hints below.
    EntityClient* mirror = entityTable.getOrCreateMirror(number, isNew);
    if (!mirror->readState(data) || !mirror->readKindRecord(data, type))
        return false;
    // A new mirror is announced to the local player once it is read.
    if (isNew)
        if (PlayerClient* player = PlayerClient::getLocal())
            player->showEntityHints(mirror);
    return true;
}

void GameClient::runFirstSnapshotSetUp()
{
    // Set first, and applySnapshot tests it, so this set-up does not repeat with the next
    // snapshot. The win and loss checks and the autosave in GameClientFrame also wait for it.
    gameStarted = true;
    if (gWorld)
        gWorld->addPermanentAnchor(0);
    if (PlayerClient* player = PlayerClient::getLocal())
        player->showStartHint();
    // What the profile unlocked before this game is no longer new.
    if (UserProfile* profile = getCurrentUser())
        profile->clearNewUnlocks();
    // Rain and snow follow the local player where the world has weather.
    if (weather.hasWeather())
        attachWeatherEmitters();
    revealAutoMapLevel();
    ClientHooks* clientHooks = hooks();
    if (!clientHooks || !gCommandSystem)
        return;
    // The start lines run last, when the entities, weather and map of the first snapshot are ready
    // for whatever the commands touch.
    Array<String> lines;
    clientHooks->getStartGameCommands(lines);
    // Menu data: each line runs as a line from a menu file.
    for (const String& line : lines)
        gCommandSystem->execute(line, true, CommandOrigin::Interface);
}
