/*
 * Mirrors the player's own covenant from the server's records and adds the client's alarm,
 * warnings, history and offers. A record is parsed by readRecord into a separate structure, then
 * applyRecord moves its inventory and recruits into the live object. think, run each frame, copies
 * treaties from the covenant mirrors and compares the lifestone's health with the previous
 * frame's. Surroundings such as the covenant count, game time and mirrors come from
 * getPlayerCovenantHost, and the offer methods pass its count on to IncomingOffers.
 */
#include "client/covenants/PlayerCovenantClient.h"

#include <algorithm>
#include <utility>

#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"

namespace {

// -1 stands for no covenant, so it is accepted beside the table's own indexes.
bool isCovenantOrNone(int value)
{
    return value >= -1 && value < CovenantBase::MaxCovenants;
}

// The least a recruit's record takes: its slot, its type and its
// statistics, each at least a short 32-bit value.
uint32_t leastRecruitBits(const PackedData& data)
{
    // A low figure is enough, since it only serves to rule out recruit counts that cannot fit in
    // the data left.
    return static_cast<uint32_t>(2 + RecruitBase::RecordStatCount) * (data.bitMode ? 17u : 32u);
}

// Marks the stream as failed as well, so whoever goes on reading from it can notice. It returns
// false so that a caller can refuse and leave in one statement.
bool refuse(PackedData& data, const char* why)
{
    logWarning(formatString("Player covenant record refused: %s\n", why));
    data.markFailed();
    return false;
}

// Paired by position with lifestoneThresholds: the first text belongs to 0.1, the last to 0.75.
const char* const lifestoneTexts[] = {
    "$$LifestoneAlmostDestroyed$$",
    "$$LifestoneInDanger$$",
    "$$LifestoneIsThreatened$$",
    "$$LifestoneIsDamaged$$",
};
// Must stay in ascending order, because think stops at the first threshold crossed and so shows
// the most serious text.
const float lifestoneThresholds[] = {0.1f, 0.25f, 0.5f, 0.75f};

void loadNamedSound(const char* name, ResourceHandle& handle)
{
    getClientSoundHooks().loadSound(name, handle);
}

} // namespace

// ---- The host (its answers from the client game are in GameClient.cpp) ----

void PlayerCovenantHost::showTextMessage(const String& text, int x, int y, float seconds, int kind)
{
    if (gClient)
        gClient->getHooks().addTextMessage(text, x, y, seconds, kind, true);
}

// ---- Life ----

PlayerCovenantClient::PlayerCovenantClient()
{
    inventory = new InventoryClient();
    playerControlled = true;
    // The length of this table decides which slots readRecord keeps; a negative limit gives an
    // empty table.
    recruits.resize(static_cast<size_t>(std::max(0, getMaxRecruits())));
    funStatTotals.setSize(PlayerCovenantRecord::funStatCount);
    funStatsReceived.setSize(PlayerCovenantRecord::funStatCount);
    alarmTimer.setManaged();
    loadNamedSound("Sounds/alarm.ogg", alarmSound);
    loadNamedSound("Sounds/treatyRequest.snd", treatyRequestSound);
    loadNamedSound("Sounds/declaredWar.snd", declaredWarSound);
    loadNamedSound("Sounds/startedRaid.ogg", raidStartedSound);
    // Made once and then refilled, since applyRecord and isRecruitCandidate use it without a null
    // check.
    recruitCandidate = std::make_unique<RecruitClient>();
    setDefinition("RacePlayer");
    reset();
}

PlayerCovenantClient::~PlayerCovenantClient()
{
    reset();
}

// Recruits, inventory and the fun statistics are not touched here.
void PlayerCovenantClient::reset()
{
    history.clear();
    raided = false;
    underAttack = false;
    raiding = false;
    // Starting from full health lets the first frame warn: a lifestone already at 0.2 then counts
    // as having fallen below 0.25.
    lastLifestoneFraction = 1.0f;
    lastInfluenceLeader = -1;
    lastPowerLeader = -1;
    offers.reset();
}

bool PlayerCovenantClient::readPackedData(PackedData& data)
{
    PlayerCovenantRecord record;
    if (!readRecord(data, record))
        return false;
    applyRecord(record);
    return true;
}

// The reads must follow the writer's order exactly, as nothing in the stream marks the fields. out
// is assigned only after the last check, so a refused record leaves it unchanged.
bool PlayerCovenantClient::readRecord(PackedData& data, PlayerCovenantRecord& out) const
{
    PlayerCovenantRecord record;
    record.name = data.readString();
    record.home = readPosition(data);
    record.covenantIndex = data.readInt(32);
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isCovenantOrNone(record.covenantIndex))
        return refuse(data, "a covenant index outside the table");
    record.inventory = std::make_unique<InventoryClient>();
    if (!record.inventory->readData(data, true, false, GameRules::saveVersion))
        return refuse(data, "a damaged inventory");

    record.numRecruits = data.readInt(32);
    // Tested before any recruit is made: a count of 1,000,000 with 800 bits left is refused at
    // once. The 64-bit product keeps a large count from wrapping round to a small one.
    if (data.hasFailed() || record.numRecruits < 0 ||
        static_cast<uint64_t>(record.numRecruits) * leastRecruitBits(data) > data.getRemainingBits())
        return refuse(data, "a recruit count the data cannot hold");
    for (int n = 0; n < record.numRecruits; ++n) {
        PlayerCovenantRecord::Recruit entry;
        entry.slot = data.readInt(32);
        entry.recruit = std::make_unique<RecruitClient>();
        if (!entry.recruit->readPackedData(data))
            return refuse(data, "a damaged recruit");
        const bool inTable = entry.slot >= 0 && entry.slot < static_cast<int>(recruits.size());
        // Compares with the entries kept so far. A slot outside the table is never kept, so its
        // repetition is skipped rather than refused.
        const bool repeated =
            std::any_of(record.recruits.begin(), record.recruits.end(),
                        [&](const PlayerCovenantRecord::Recruit& r) { return r.slot == entry.slot; });
        if (repeated)
            return refuse(data, "a recruit slot sent twice");
        // The record stays in step; a slot the table lacks is left out.
        if (inTable)
            record.recruits.push_back(std::move(entry));
    }

    for (int& value : record.funStats)
        value = data.readInt(32);
    record.maxNpcs = data.readInt(32);
    record.maxLifeStone = data.readInt(32);
    record.money = data.readInt(32);
    record.destroyed = data.readBool();
    record.raided = data.readBool();
    record.underAttack = data.readBool();
    record.raiding = data.readBool();
    record.raidTargetIndex = data.readInt(32);
    record.health = data.readInt(32);
    record.maxHealth = data.readInt(32);
    const bool hasCandidate = data.readBool();
    // One check covers the whole run of fixed fields above, before the raid target and the
    // candidate flag are acted on.
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isCovenantOrNone(record.raidTargetIndex))
        return refuse(data, "a raid target outside the table");
    if (hasCandidate) {
        record.candidate = std::make_unique<RecruitClient>();
        if (!record.candidate->readPackedData(data))
            return refuse(data, "a damaged recruit candidate");
    }
    out = std::move(record);
    return true;
}

// Takes the inventory and the new recruits out of the record, so a record can be applied only
// once. It relies on readRecord for slots within the table and for an inventory that exists.
void PlayerCovenantClient::applyRecord(PlayerCovenantRecord& record)
{
    name = record.name;
    position = record.home;
    covenantIndex = record.covenantIndex;
    // The old inventory is freed with each record, so a pointer to it must not be kept from one
    // snapshot to the next.
    delete inventory;
    inventory = record.inventory.release();

    // Compares with the previous count, so it has to come before the assignment below. Going from
    // 2 to 3 or from 3 to 2 shows the hint; staying at 3 or dropping to 0 does not.
    if (record.numRecruits > 0 && record.numRecruits != numRecruits &&
        getPlayerCovenantHost().getPlayerEntityIndex() != -1)
        getPlayerCovenantHost().showHint("YourRecruits");
    numRecruits = record.numRecruits;
    // Every recruit is marked first, those in the record are unmarked, and the ones still marked
    // at the end are removed.
    for (const std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit)
            recruit->stale = true;
    for (PlayerCovenantRecord::Recruit& entry : record.recruits) {
        // The index is not checked again here, because readRecord kept only slots inside the
        // table.
        std::unique_ptr<RecruitClient>& place = recruits[static_cast<size_t>(entry.slot)];
        // A recruit already in the slot is updated in place, so pointers to it stay good for as
        // long as the server keeps sending that slot.
        if (place)
            place->takeRecord(*entry.recruit);
        else
            place = std::move(entry.recruit);
        place->stale = false;
        // The entities of the snapshot are in by now.
        place->updateText();
    }
    for (std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit && recruit->stale)
            recruit.reset();

    // The totals follow every change the server reports, across worlds.
    for (int i = 0; i < PlayerCovenantRecord::funStatCount; ++i) {
        // If 10 was received last and 13 comes now, the total grows by 3, for example from 50 to
        // 53. The received value must move along with it, or the same 3 would be added again with
        // the next record.
        const int change = record.funStats[i] - funStatsReceived.get(i);
        if (change != 0) {
            funStatTotals.set(i, funStatTotals.get(i) + change);
            funStatsReceived.set(i, record.funStats[i]);
        }
    }
    setStat(CovenantStatMaxNPCs, record.maxNpcs);
    setStat(CovenantStatMaxLifeStone, record.maxLifeStone);
    setStat(CovenantStatMoney, record.money);
    destroyed = record.destroyed;
    raided = record.raided;
    underAttack = record.underAttack;
    raiding = record.raiding;
    raidTargetIndex = record.raidTargetIndex;
    setHealth(record.health);
    setMaxHealth(record.maxHealth);
    if (record.candidate) {
        recruitCandidate->takeRecord(*record.candidate);
        recruitCandidate->updateText();
    } else
        recruitCandidate->entityIndex = -1;
}

RecruitClient* PlayerCovenantClient::getRecruit(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(recruits.size()) ? recruits[static_cast<size_t>(slot)].get()
                                                                 : nullptr;
}

String PlayerCovenantClient::getRecruitName(int slot)
{
    const RecruitClient* recruit = getRecruit(slot);
    if (!recruit)
        return String();
    // Only indexes from 0 up to firstLocalIndex are looked up. For others, or when the entity is
    // not present, the recruit's own text is the name.
    const EntityClient* entity = recruit->entityIndex >= 0 && recruit->entityIndex < EntityClient::firstLocalIndex
                                     ? getEntityClientHost().getEntity(recruit->entityIndex)
                                     : nullptr;
    return entity ? entity->getEntityName() : recruit->text;
}

int PlayerCovenantClient::findRecruitIndex(int entityIndex)
{
    // Without this, -1 would match the first recruit that has no entity.
    if (entityIndex == -1)
        return -1;
    for (int slot = 0; slot < static_cast<int>(recruits.size()); ++slot)
        if (RecruitClient* recruit = getRecruit(slot))
            if (recruit->entityIndex == entityIndex)
                return slot;
    return -1;
}

// ---- Each frame ----

void PlayerCovenantClient::playForPlayer(const ResourceHandle& sound)
{
    // A sound whose handle is empty is passed over silently.
    if (sound.isEmpty())
        return;
    getClientSoundHooks().playSound(sound, getPlayerCovenantHost().getPlayerEntityIndex(), -1, false,
                                    noSoundPosition(), 0.0f, 0.0f);
}

// Relies on being called each frame: the alarm timer advances by frameSeconds, and the lifestone
// warnings depend on the fraction left by the previous call.
void PlayerCovenantClient::think(float frameSeconds)
{
    PlayerCovenantHost& host = getPlayerCovenantHost();
    alarmTimer.update(frameSeconds);

    // The mirrors hear treaty changes first: ours follows theirs.
    if (covenantIndex >= 0) {
        const int count = std::min(host.getCovenantCount(), static_cast<int>(MaxCovenants));
        for (int i = 0; i < count; ++i) {
            const CovenantClient* mirror = host.getCovenantMirror(i);
            if (!mirror)
                continue;
            const int theirs = mirror->getTreaty(covenantIndex);
            // Set only on a difference, so setTreaty runs for real changes and not on every frame.
            if (theirs != getTreaty(i))
                setTreaty(i, theirs);
        }
    }

    // The first frame of a raid sounds the alarm at once, then it repeats every alarmRepeatSeconds
    // while either flag holds.
    if ((raided || underAttack) && (!alarmTimer.isActive() || alarmTimer.isDone())) {
        playForPlayer(alarmSound);
        alarmTimer.start(alarmRepeatSeconds);
    }

    // Without a maximum the lifestone counts as whole, which avoids a division by zero and gives
    // no warning.
    const float fraction =
        getMaxHealth() > 0 ? static_cast<float>(getHealth()) / static_cast<float>(getMaxHealth()) : 1.0f;
    // Warns on the frame a threshold is crossed downwards. A fall from 0.8 to 0.2 skips 0.1,
    // matches 0.25 and stops, so one text appears although three thresholds were passed. Staying
    // at 0.2 shows nothing more.
    for (int i = 0; i < 4; ++i)
        if (fraction < lifestoneThresholds[i] && lastLifestoneFraction >= lifestoneThresholds[i]) {
            host.showTextMessage(lifestoneTexts[i], 320, 240, lifestoneTextSeconds, lifestoneTextKind);
            break;
        }
    // Stored when health rises too, so a lifestone repaired from 0.4 to 0.6 warns again if it
    // falls back below 0.5.
    lastLifestoneFraction = fraction;
}

void PlayerCovenantClient::recordHistory()
{
    PlayerCovenantHost& host = getPlayerCovenantHost();
    if (!host.hasGameStarted())
        return;
    // The lower bound matters: a snapshot turns the count into an unsigned size, where a negative
    // number would become huge.
    const int count = std::clamp(host.getCovenantCount(), 0, static_cast<int>(MaxCovenants));
    // The lookup holds the host by reference; it is used only during this call and is not stored.
    history.recordHistory(host.getGameTime(), count, [&host](int index) -> const CovenantBase* {
        return host.getCovenantMirror(index);
    });
}

WorldHistorySnapshot* PlayerCovenantClient::getHistorySnapshotAt(const Time& time)
{
    // Must be the same count that recordHistory passes, since a different one would empty the
    // history.
    const int count =
        std::clamp(getPlayerCovenantHost().getCovenantCount(), 0, static_cast<int>(MaxCovenants));
    return history.getHistorySnapshotAt(time, count);
}

// ---- Offers, statements, ignores ----

bool PlayerCovenantClient::isLiveMirror(int index) const
{
    // A covenant without a mirror counts as not live, so its offers and statements are not
    // reported as pending.
    const CovenantClient* mirror = getPlayerCovenantHost().getCovenantMirror(index);
    return mirror && !mirror->destroyed;
}

void PlayerCovenantClient::setTradeOffer(int covenantIndex, const TradeOffer& offer)
{
    // Sounds for every accepted offer with items, also when it replaces an earlier one.
    if (offers.setTradeOffer(getPlayerCovenantHost().getCovenantCount(), covenantIndex, offer))
        playForPlayer(treatyRequestSound);
}

void PlayerCovenantClient::clearTradeOffer(int covenantIndex)
{
    offers.clearTradeOffer(getPlayerCovenantHost().getCovenantCount(), covenantIndex);
}

const TradeOffer* PlayerCovenantClient::getTradeOffer(int covenantIndex)
{
    return offers.getTradeOffer(getPlayerCovenantHost().getCovenantCount(), covenantIndex);
}

int PlayerCovenantClient::findPendingTradeOffer()
{
    return offers.findPendingTradeOffer(getPlayerCovenantHost().getCovenantCount(),
                                        [this](int index) { return isLiveMirror(index); });
}

void PlayerCovenantClient::ignoreTrade(int covenantIndex)
{
    offers.ignoreTrade(getPlayerCovenantHost().getCovenantCount(), covenantIndex);
}

void PlayerCovenantClient::setStatement(int covenantIndex, const String& text)
{
    // Sounds only when a statement fills an empty place; a changed text stays silent.
    if (offers.setStatement(getPlayerCovenantHost().getCovenantCount(), covenantIndex, text))
        playForPlayer(treatyRequestSound);
}

String PlayerCovenantClient::getCurrentStatement() const
{
    // A selection outside the list, such as -1, gives an empty text.
    return offers.getStatement(getPlayerCovenantHost().getSelectedCovenant());
}

int PlayerCovenantClient::findPendingStatement() const
{
    return offers.findPendingStatement(getPlayerCovenantHost().getCovenantCount(),
                                       [this](int index) { return isLiveMirror(index); });
}

void PlayerCovenantClient::setCovenantIgnored(int covenantIndex, bool ignored)
{
    offers.setCovenantIgnored(getPlayerCovenantHost().getCovenantCount(), covenantIndex, ignored);
}

// ---- Recruits ----

int PlayerCovenantClient::findRecruitSlot(const EntityClient* entity)
{
    return entity ? findRecruitIndex(entity->getEntityNumber()) : -1;
}

bool PlayerCovenantClient::isRecruitCandidate(const EntityClient* entity) const
{
    // The test for -1 keeps an unset candidate from matching an entity that has that number.
    return entity && recruitCandidate->entityIndex != -1 &&
           recruitCandidate->entityIndex == entity->getEntityNumber();
}

// Appends to out without clearing it. Empty slots are left out, so the row number is not the slot:
// recruits in slots 0 and 2 give two rows with the values "0" and "2".
void PlayerCovenantClient::listRecruits(std::vector<Info>& out) const
{
    for (int slot = 0; slot < static_cast<int>(recruits.size()); ++slot)
        if (const RecruitClient* recruit = getRecruit(slot)) {
            Info entry;
            entry.text = recruit->text;
            entry.value = formatString("%d", slot);
            entry.enabled = true;
            out.push_back(entry);
        }
}

// ---- Other queries ----

bool PlayerCovenantClient::isAllyBeingRaided() const
{
    PlayerCovenantHost& host = getPlayerCovenantHost();
    const int count = std::min(host.getCovenantCount(), static_cast<int>(MaxCovenants));
    for (int i = 0; i < count; ++i) {
        const CovenantClient* mirror = host.getCovenantMirror(i);
        // Mirrors that do not exist are passed over, and the first allied covenant under a raid
        // settles the answer.
        if (mirror && mirror->beingRaided && isAllied(i))
            return true;
    }
    return false;
}

CovenantClient* PlayerCovenantClient::getCovenantMirror() const
{
    // Null both when the player has no covenant index yet and when the host has no mirror for it,
    // so callers must check.
    return covenantIndex >= 0 ? getPlayerCovenantHost().getCovenantMirror(covenantIndex) : nullptr;
}
