/*
 * Tracks how creatures regard each other on two levels: a table of factions with reputations and
 * war flags, and records kept on each actor toward single entities. create loads the thresholds
 * and faction entries from the database, then registers for kill events, which shift faction
 * reputations through onKill. getRelationLevel turns covenants, war flags and reputations into one
 * level from Hate to Love. A faction's index is its place in the table, so saves store names
 * instead, and both read methods check their whole block before they apply it.
 */
#include "server/entities/FactionSystem.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/WorldModifier.h"
#include "server/creatures/Actor.h"
#include "server/creatures/EntryLookup.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"

namespace {

// In bit mode a 32-bit value costs at least a flag and 16 bits, a string
// at least its end byte, a bool one bit.
uint32_t intBits(const PackedData& data)
{
    return data.bitMode ? 17 : 32;
}
uint32_t boolBits(const PackedData& data)
{
    return data.bitMode ? 1 : 8;
}
const uint32_t stringBits = 8;
// Takes the same room in both modes, unlike integers and bools.
const uint32_t floatBits = 32;

// Tests a count from the data before memory is allocated for it. A negative count is refused, and
// the product is taken in 64 bits so that a huge count cannot wrap around to a small one.
bool fits(const PackedData& data, int count, uint32_t bitsEach)
{
    return count >= 0 && static_cast<uint64_t>(count) * bitsEach <= data.getRemainingBits();
}

// Finite numbers only; a bad one keeps 0 with a warning.
const FloatRange anyNumber{};

const EntryField<FactionSystem> settingFields[] = {
    field::real("ChangePerKill", &FactionSystem::changePerKill, 0.0f, anyNumber),
    field::real("MaxHateReputation", &FactionSystem::maxHateReputation, 0.0f, anyNumber),
    field::real("MaxDislikeReputation", &FactionSystem::maxDislikeReputation, 0.0f, anyNumber),
    field::real("MinLikeReputation", &FactionSystem::minLikeReputation, 0.0f, anyNumber),
    field::real("MinLoveReputation", &FactionSystem::minLoveReputation, 0.0f, anyNumber),
    field::text("PlayerFactionName", &FactionSystem::playerFactionName),
    field::text("NpcFactionName", &FactionSystem::npcFactionName),
};

const EntryField<Faction> factionFields[] = {
    field::text("Name", &Faction::displayName),
    field::flag("CanGoToWar", &Faction::canGoToWar),
    field::real("DefaultReputation", &Faction::defaultReputation, 0.0f, anyNumber),
};

// The neutral point of personal relationships: new records start here, getNpcRelationship reports
// it where no record exists, and scaled town changes measure from it. Without game rules it is 0.
float defaultNpcReputation()
{
    return gGameRules ? gGameRules->defaultNpcReputation : 0.0f;
}

float clampReputation(float value)
{
    return std::max(0.0f, std::min(100.0f, value));
}

// Points at the world's own list, not a copy, and is null without a world, so callers test it
// before use.
const Array<SafePtr<Actor>>* townNpcs()
{
    return gEntityWorld ? gEntityWorld->getTownNpcs() : nullptr;
}

// One saved faction as read, before anything is applied.
struct SavedFaction {
    // Factions are named rather than numbered, because an index depends on the order in which the
    // entries were read.
    String name;
    struct Record {
        String other;
        float value = 0.0f;
        bool atWar = false;
    };
    Array<Record> records;
};

// Reads the faction block into plain records; false when it is damaged.
bool readSavedFactions(PackedData& data, Array<SavedFaction>& out)
{
    const int count = data.readInt(32);
    // A faction needs at least its name's end byte and a record count. Outside bit mode that is 8
    // + 32 = 40 bits, so a count of 100 is refused when fewer than 4000 bits remain.
    if (data.hasFailed() || !fits(data, count, stringBits + intBits(data)))
        return false;
    out.resize(count);
    for (SavedFaction& faction : out) {
        faction.name = data.readString();
        const int records = data.readInt(32);
        // The same test for the records of one faction: in bit mode the least size is 8 + 32 + 1 =
        // 41 bits each.
        if (data.hasFailed() || !fits(data, records, stringBits + floatBits + boolBits(data)))
            return false;
        faction.records.resize(records);
        for (SavedFaction::Record& record : faction.records) {
            record.other = data.readString();
            record.value = data.readFloat();
            record.atWar = data.readBool();
        }
        // Stops at the first faction that could not be read in full, so a later count is not taken
        // from failed data.
        if (data.hasFailed())
            return false;
    }
    return true;
}

// Walks the relationship block without keeping anything: whether it is
// whole and names only entity numbers of the table.
bool checkRelationshipBlock(PackedData data)
{
    // The four integers are kind, fate, the entity reference and extra; the bool is extraFlag.
    const uint32_t recordBits = floatBits + 4 * intBits(data) + boolBits(data);
    // A true flag stands before each actor's records and a false one ends the block, as
    // writeNpcRelationships lays it out.
    while (data.readBool()) {
        const int number = data.readInt(32);
        const int count = data.readInt(32);
        // The actor's number must lie from 0 to capacity - 1, and its records must fit into what
        // is left, which also bounds the loop below.
        if (data.hasFailed() || number < 0 || number >= gEntityWorld->getEntityCapacity() || !fits(data, count, recordBits))
            return false;
        for (int i = 0; i < count; ++i) {
            // The reads must keep the order and widths of writeNpcRelationships; a field added
            // there has to be added here, in recordBits and in readNpcRelationships.
            data.readFloat();
            data.readInt(32);
            data.readInt(32);
            data.readInt(32);
            data.readUnsigned(32);
            data.readBool();
        }
        if (data.hasFailed())
            return false;
    }
    // A false flag counts as the end of the block only if no read has failed.
    return !data.hasFailed();
}

} // namespace

// ---- Faction ----

const ReputationData* Faction::findRecord(int other) const
{
    for (const ReputationData& record : reputations)
        if (record.faction == other)
            return &record;
    return nullptr;
}

ReputationData* Faction::findRecord(int other)
{
    // Shares the search of the const version. Casting const away is allowed because this overload
    // is called on a Faction that is not const.
    return const_cast<ReputationData*>(static_cast<const Faction*>(this)->findRecord(other));
}

// The reference points into the reputations array, so it should not be kept across a call that may
// add another record.
ReputationData& Faction::getOrMakeRecord(int other)
{
    if (ReputationData* record = findRecord(other))
        return *record;
    ReputationData made;
    made.faction = other;
    reputations.push_back(made);
    return reputations.back();
}

// A stored record wins over both defaults. Without one a faction rates itself 100 and others at
// defaultReputation, so even its view of its own members can change once a record exists.
float Faction::getReputation(int other) const
{
    if (const ReputationData* record = findRecord(other))
        return record->value;
    return other == index ? 100.0f : defaultReputation;
}

// ---- NpcRelationship ----

NpcRelationship::NpcRelationship() : value(defaultNpcReputation()) {}

// Scales the amount by the game rules, lets the world modify gains, and keeps the result within 0
// to 100. At value 3, a scaled amount of -5 gives 0, not -2.
void NpcRelationship::change(float amount)
{
    if (amount > 0.0f) {
        amount *= gGameRules ? gGameRules->positiveReputationMult : 1.0f;
        // Tested again because the multiplier may have brought the amount down to 0, and then
        // there is no gain to modify.
        if (amount > 0.0f && gEntityWorld)
            amount = gEntityWorld->getModifiedValue(ModifiedNumberPositiveReputationChange, -1, amount);
    } else if (amount < 0.0f) {
        amount *= gGameRules ? gGameRules->negativeReputationMult : 1.0f;
    }
    value = clampReputation(value + amount);
    // Banishment follows only from a loss, so a gain that still ends below the limit does not
    // trigger it. The one banished is the entity the record is about, not the holder of the
    // record, and it has to be an Actor.
    if (amount < 0.0f && gEntityWorld && value < gEntityWorld->getBanishReputation())
        if (auto* npc = dynamic_cast<Actor*>(other.get()))
            gEntityWorld->banishNpc(npc, false);
}

// ---- Life cycle ----

FactionSystem::FactionSystem() = default;

FactionSystem::~FactionSystem()
{
    clearFactions();
}

// Does nothing when the system already exists. Settings come before the faction entries, since
// readFactionEntries looks up the player and NPC factions by the names the settings give.
void FactionSystem::create()
{
    if (gFactionSystem)
        return;
    gFactionSystem = new FactionSystem;
    gFactionSystem->readSettings();
    gFactionSystem->readFactionEntries();
    registerGameSystem(gGameEventRegistry, gFactionSystem, GameEventKill);
}

// The pointer is cleared so that create can build a new system afterwards.
void FactionSystem::destroy()
{
    delete gFactionSystem;
    gFactionSystem = nullptr;
}

// Replaces the factions but keeps the settings read by create. Reputation changes and wars since
// then are dropped, and indexes are handed out afresh in the order of reading.
void FactionSystem::reload()
{
    clearFactions();
    readFactionEntries();
}

// The system owns its factions and deletes them here. The two remembered indexes go back to -1, as
// they would otherwise point into an emptied table.
void FactionSystem::clearFactions()
{
    factions.deleteMembers();
    playerFaction = -1;
    npcFaction = -1;
}

void FactionSystem::readSettings()
{
    if (DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("FactionSystem") : nullptr)
        readEntryFields(entry, *this, settingFields);
}

void FactionSystem::readFactionEntries()
{
    if (gDatabase) {
        for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeFaction); entry;
             entry = gDatabase->getNextEntryOfType(entry)) {
            // An earlier entry may have created this faction already by listing it under
            // ReputationWith; it is then found again and filled in, not doubled.
            const int index = getOrCreateFactionIndex(entry->getName());
            readEntryFields(entry, *factions[index], factionFields);
            Array<String> others;
            entry->getStringList("ReputationWith", others);
            for (const String& name : others) {
                DatabaseEntry* otherEntry = findEntryOfType(name, DbTypeFaction);
                // A listed name without a faction entry is skipped, so it adds no empty faction to
                // the table.
                if (!otherEntry)
                    continue;
                const int other = getOrCreateFactionIndex(otherEntry->getName());
                // The field name is built from the other entry's name: for an entry called Guards
                // it is ReputationGuards. A missing field counts as 0, not as defaultReputation.
                factions[index]->setReputation(other,
                                               entry->getFloat("Reputation" + otherEntry->getName(), 0.0f));
            }
        }
    }
    // Looked up last, when every faction has its index. A name that matches none leaves -1, which
    // the queries treat as no faction.
    playerFaction = getFactionIndex(playerFactionName);
    npcFaction = getFactionIndex(npcFactionName);
}

// ---- Kills ----

void FactionSystem::handleGameEvent(Sentient* killer, Sentient* victim, int kind)
{
    if (kind == GameEventKill)
        onKill(killer, victim, changePerKill);
}

// Changes how the factions regard the killer's faction; the killer's view of others is not touched
// unless it is one of them. Nothing changes when either side has no faction, or when both belong
// to a covenant.
void FactionSystem::onKill(Sentient* killer, Sentient* victim, float amount)
{
    if (!killer || !victim || (killer->getCovenant() && victim->getCovenant()))
        return;
    const int k = killer->getFaction();
    const int v = victim->getFaction();
    if (k == -1 || v == -1)
        return;
    for (Faction* faction : factions) {
        if (faction->index == v) {
            // The victim's own faction takes the full amount, whatever it thought of the victim.
            faction->setReputation(k, faction->getReputation(k) + amount);
            continue;
        }
        const float towardVictim = faction->getReputation(v);
        // Another faction reacts only if it likes the victim's faction and prefers it to the
        // killer's. The change grows with that liking: at 80 toward the victim and an amount of -5
        // it is 80 * -5 * 0.01 = -4.
        if (towardVictim >= minLikeReputation && towardVictim > faction->getReputation(k))
            faction->setReputation(k, faction->getReputation(k) + towardVictim * amount * 0.01f);
    }
}

// ---- Factions ----

Faction* FactionSystem::findFaction(const String& name) const
{
    for (Faction* faction : factions)
        if (faction->name == name)
            return faction;
    return nullptr;
}

int FactionSystem::getFactionIndex(const String& name) const
{
    const Faction* faction = findFaction(name);
    return faction ? faction->index : -1;
}

// The new index is the table size before the push, so factions[index]->index == index holds;
// getFaction relies on this, and removing a single faction would break it.
int FactionSystem::getOrCreateFactionIndex(const String& name)
{
    if (const Faction* found = findFaction(name))
        return found->index;
    auto* faction = new Faction;
    faction->name = name;
    faction->index = static_cast<int>(factions.size());
    factions.push_back(faction);
    return faction->index;
}

Faction* FactionSystem::getFaction(int index) const
{
    return index < 0 || index >= getNumFactions() ? nullptr : factions[index];
}

String FactionSystem::getFactionName(int index) const
{
    const Faction* faction = getFaction(index);
    return faction ? faction->name : String();
}

String FactionSystem::getFactionDisplayName(int index) const
{
    const Faction* faction = getFaction(index);
    return faction ? faction->displayName : String();
}

// An unknown first faction or a second of -1 gives 50, the middle of the range, instead of an
// error.
float FactionSystem::getReputation(int a, int b) const
{
    const Faction* faction = getFaction(a);
    if (!faction || b == -1)
        return 50.0f;
    return faction->getReputation(b);
}

float FactionSystem::getReputationBetweenTypes(const MonsterType* a, const MonsterType* b) const
{
    if (!a || !b)
        return 50.0f;
    // A type whose faction name is not in the table gets index -1, which ends in the same 50.
    return getReputation(getFactionIndex(a->getFactionName()), getFactionIndex(b->getFactionName()));
}

void FactionSystem::setReputation(int a, int b, float value)
{
    Faction* faction = getFaction(a);
    if (faction && b != -1)
        faction->setReputation(b, value);
}

// The sum is clamped before it is stored: 95 plus 10 becomes 100. With an unknown faction the
// computed value is dropped by setReputation.
void FactionSystem::changeReputation(int a, int b, float amount)
{
    setReputation(a, b, clampReputation(getReputation(a, b) + amount));
}

// Reads just the record that a holds about b, which is why declareWar and makePeace treat both
// sides.
bool FactionSystem::isAtWar(int a, int b) const
{
    const Faction* faction = getFaction(a);
    const ReputationData* record = faction && b != -1 ? faction->findRecord(b) : nullptr;
    return record && record->atWar;
}

bool FactionSystem::canGoToWar(int a, int b) const
{
    const Faction* first = getFaction(a);
    const Faction* second = getFaction(b);
    return first && second && first->canGoToWar && second->canGoToWar;
}

// Does not consult canGoToWar; that is a separate question for the caller. Both factions are
// looked up first, so an unknown one leaves no one-sided war.
void FactionSystem::declareWar(int a, int b)
{
    Faction* first = getFaction(a);
    Faction* second = getFaction(b);
    if (!first || !second)
        return;
    first->getOrMakeRecord(b).atWar = true;
    second->getOrMakeRecord(a).atWar = true;
}

void FactionSystem::makePeace(int a, int b)
{
    Faction* first = getFaction(a);
    Faction* second = getFaction(b);
    if (!first || !second)
        return;
    // A missing record already means peace, so none is created here. The reputation values stay as
    // they are.
    if (ReputationData* record = first->findRecord(b))
        record->atWar = false;
    if (ReputationData* record = second->findRecord(a))
        record->atWar = false;
}

// Each bound belongs to the level above it, and the tests expect the four settings to rise in
// order. With 20, 40, 60 and 80, a value of 20 is Dislike, 59 is Neutral, 60 is Like and 80 is
// Love.
int FactionSystem::getLevelForReputation(float value) const
{
    if (value < maxHateReputation)
        return Hate;
    if (value < maxDislikeReputation)
        return Dislike;
    if (value < minLikeReputation)
        return Neutral;
    if (value < minLoveReputation)
        return Like;
    return Love;
}

int FactionSystem::getCountedFaction(const Entity* entity) const
{
    if (!entity)
        return -1;
    // Players count as members of the configured player faction, whatever faction they carry
    // themselves.
    if (entity->asPlayer())
        return playerFaction;
    const Sentient* creature = entity->asSentient();
    return creature ? creature->getFaction() : -1;
}

// Asks in a fixed order, the first answer winning: covenants, then a covenant member facing the
// player or NPC faction, then war, then reputation. The result is the entity's view of the other
// and need not be the same in reverse.
int FactionSystem::getRelationLevel(const Entity* entity, const Entity* other) const
{
    if (!entity || !other)
        return Neutral;
    const int covenantA = entity->getCovenantIndex();
    const int covenantB = other->getCovenantIndex();
    if (covenantA != -1 && covenantB != -1) {
        // The covenants decide: the entity's covenant's stance toward the other.
        if (const Covenant* own = gEntityWorld ? gEntityWorld->getCovenant(covenantA) : nullptr)
            return gEntityWorld->getCovenantStance(own, other);
        // Without a stance to ask for, members of the same covenant are friends and others
        // neutral.
        return covenantA == covenantB ? Love : Neutral;
    }
    const int theirFaction = getCountedFaction(other);
    if (covenantA != -1 && theirFaction != -1 &&
        (theirFaction == playerFaction || theirFaction == npcFaction))
        return Like;
    const int ownFaction = getCountedFaction(entity);
    // The table test matters: for an index outside it getReputation would return 50, which the
    // thresholds could rate as something other than Neutral.
    if (ownFaction == -1 || theirFaction == -1 || !getFaction(ownFaction))
        return Neutral;
    // War comes before reputation, so even a faction with a high value is hated while the flag is
    // set.
    if (isAtWar(ownFaction, theirFaction))
        return Hate;
    return getLevelForReputation(getReputation(ownFaction, theirFaction));
}

// ---- NPC relationships ----

NpcRelationship* FactionSystem::findNpcRelationship(Actor* actor, const Entity* other, bool create)
{
    if (!actor || !other)
        return nullptr;
    for (NpcRelationship* record : actor->npcRelationships)
        if (record->other.get() == other)
            return record;
    if (!create)
        return nullptr;
    auto* record = new NpcRelationship;
    // The record stores a non-const reference because change may later have to banish that entity.
    record->other = const_cast<Entity*>(other);
    actor->npcRelationships.push_back(record);
    return record;
}

float FactionSystem::getNpcRelationshipValue(const Actor* actor, const Entity* other) const
{
    if (!actor || !other)
        return 0.0f;
    int kind = 0;
    float value = 0.0f;
    getNpcRelationship(actor, other, kind, value);
    return value;
}

// Never creates a record, unlike findNpcRelationship with create set, so asking leaves the actor's
// list and the save unchanged.
void FactionSystem::getNpcRelationship(const Actor* actor, const Entity* other, int& kind, float& value) const
{
    kind = KindNone;
    value = defaultNpcReputation();
    if (!actor || !other)
        return;
    for (const NpcRelationship* record : actor->npcRelationships) {
        if (record->other.get() == other) {
            kind = record->kind;
            value = record->value;
            return;
        }
    }
}

void FactionSystem::changeNpcRelationship(Actor* actor, const Entity* other, float amount)
{
    // An actor keeps no opinion of itself, and a zero amount returns before a needless record is
    // made.
    if (!actor || !other || actor == other || amount == 0.0f)
        return;
    // The first change starts from the default: at a default of 50, an unscaled loss of 10 leaves
    // 40.
    findNpcRelationship(actor, other, true)->change(amount);
}

void FactionSystem::changeTownRelationships(const Entity* subject, const Entity* about, float amount,
                                            float distance, bool scaled)
{
    const Array<SafePtr<Actor>>* town = townNpcs();
    if (!subject || !about || amount == 0.0f || !town)
        return;
    // A change may put a character up for banishment; walk a copy.
    const Array<SafePtr<Actor>> characters = *town;
    for (const SafePtr<Actor>& slot : characters) {
        Actor* npc = slot.get();
        // A slot can be empty, and neither the subject nor the one the deed concerned judges it
        // here.
        if (!npc || npc == subject || npc == about)
            continue;
        // A distance of 0 or less means no limit; otherwise it is measured from the subject.
        if (distance > 0.0f && npc->getPosition().getDistanceTo(subject->getPosition()) > distance)
            continue;
        float change = amount;
        // Each NPC reacts by its own opinion of about. With a default of 50 and an amount of 10,
        // an opinion of 80 gives +3 toward the subject, while 20 gives -3.
        if (scaled)
            change = amount * (getNpcRelationshipValue(npc, about) - defaultNpcReputation()) * 0.01f;
        changeNpcRelationship(npc, subject, change);
    }
}

void FactionSystem::changeAllTownRelationships(const Entity* subject, float amount)
{
    const Array<SafePtr<Actor>>* town = townNpcs();
    if (!subject || amount == 0.0f || !town)
        return;
    const Array<SafePtr<Actor>> characters = *town;
    // Empty slots and the subject itself are turned away by changeNpcRelationship.
    for (const SafePtr<Actor>& slot : characters)
        changeNpcRelationship(slot.get(), subject, amount);
}

void FactionSystem::setNpcFate(const Entity* other, int fate)
{
    const Array<SafePtr<Actor>>* town = townNpcs();
    if (!other || !town)
        return;
    // Touches existing records only. The list itself is not altered here, so no copy is needed.
    for (const SafePtr<Actor>& slot : *town)
        if (Actor* npc = slot.get())
            for (NpcRelationship* record : npc->npcRelationships)
                if (record->other.get() == other)
                    record->fate = fate;
}

Entity* FactionSystem::getSpouse(const Actor* actor) const
{
    if (!actor)
        return nullptr;
    // A record marked FateDead keeps its spouse kind but no longer counts, so a widowed actor
    // passes canMarry.
    for (const NpcRelationship* record : actor->npcRelationships)
        if (record->kind == KindSpouse && record->fate != FateDead)
            return record->other.get();
    return nullptr;
}

bool FactionSystem::canMarry(const Entity* entity) const
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->hasRelationships() && !getSpouse(actor);
}

// Both must be free to marry, which also rules out null, before either record is touched.
void FactionSystem::marry(Actor* a, Actor* b, bool newValues)
{
    if (!canMarry(a) || !canMarry(b) || a == b)
        return;
    for (NpcRelationship* record : {findNpcRelationship(a, b, true), findNpcRelationship(b, a, true)}) {
        record->kind = KindSpouse;
        if (newValues && gGameRules)
            record->value =
                randomRange(gGameRules->reputationStartSpouseMin, gGameRules->reputationStartSpouseMax, 0);
    }
}

// Resets the kind on both sides but keeps value and fate, so the former spouses' opinions survive.
void FactionSystem::divorce(Actor* a, Actor* b)
{
    if (!a || !b)
        return;
    findNpcRelationship(a, b, true)->kind = KindNone;
    findNpcRelationship(b, a, true)->kind = KindNone;
}

bool FactionSystem::isSuitor(float value, bool maleA, bool maleB) const
{
    // Needs one male and one non-male side as well as enough reputation. Like the four tests
    // below, it answers false without game rules.
    return maleA != maleB && gGameRules && value >= gGameRules->minReputationForSuitor;
}

bool FactionSystem::isGoodFriend(float value) const
{
    return gGameRules && value >= gGameRules->minReputationForGoodFriends;
}

bool FactionSystem::isFriend(float value) const
{
    return gGameRules && value >= gGameRules->minReputationForFriends;
}

bool FactionSystem::isHated(float value) const
{
    // The upper limits for hate and dislike are exclusive, while the friend minimums above are
    // inclusive: a value equal to maxReputationForHate is not hated.
    return gGameRules && value < gGameRules->maxReputationForHate;
}

bool FactionSystem::isDisliked(float value) const
{
    return gGameRules && value < gGameRules->maxReputationForDislike;
}

// ---- Saving ----

void FactionSystem::writeFactions(PackedData& data) const
{
    data.writeUnsigned(static_cast<unsigned>(factions.size()), 32);
    for (const Faction* faction : factions) {
        data.writeString(faction->name);
        data.writeUnsigned(static_cast<unsigned>(faction->reputations.size()), 32);
        for (const ReputationData& record : faction->reputations) {
            // The index is turned into a name, which readFactions maps back to whatever index that
            // faction has on loading.
            data.writeString(getFactionName(record.faction));
            data.writeFloat(record.value);
            data.writeBool(record.atWar);
        }
    }
}

bool FactionSystem::readFactions(PackedData& data)
{
    Array<SavedFaction> saved;
    // Everything is parsed into plain records first, so damage near the end leaves all current
    // reputations untouched.
    if (!readSavedFactions(data, saved)) {
        data.markFailed();
        logDeveloper("The saved factions are damaged; the world keeps its own\n");
        return false;
    }
    for (const SavedFaction& read : saved) {
        Faction* faction = findFaction(read.name);
        // Saved factions that the table no longer has are skipped, as are records about such
        // factions below; loading creates none.
        if (!faction)
            continue;
        for (const SavedFaction::Record& record : read.records) {
            const int other = getFactionIndex(record.other);
            if (other == -1)
                continue;
            faction->setReputation(other, record.value);
            if (record.atWar)
                faction->getOrMakeRecord(other).atWar = true;
        }
    }
    return true;
}

void FactionSystem::writeNpcRelationships(PackedData& data) const
{
    // Without a world the loop does not run and the block consists of the end flag alone.
    for (int slot = 0; gEntityWorld && slot < gEntityWorld->getEntityCapacity(); ++slot) {
        const auto* actor = dynamic_cast<const Actor*>(gEntityWorld->getEntity(slot));
        // Actors without records are left out, so a true flag always has an actor's number and its
        // records behind it.
        if (!actor || actor->npcRelationships.empty())
            continue;
        data.writeBool(true);
        data.writeInt(actor->getEntityNumber(), 32);
        data.writeInt(static_cast<int>(actor->npcRelationships.size()), 32);
        for (const NpcRelationship* record : actor->npcRelationships) {
            data.writeFloat(record->value);
            data.writeInt(record->kind, 32);
            data.writeInt(record->fate, 32);
            writeEntityRef(data, record->other);
            data.writeUnsigned(record->extra, 32);
            data.writeBool(record->extraFlag);
        }
    }
    // Ends the block; the readers loop until they meet this flag.
    data.writeBool(false);
}

bool FactionSystem::readNpcRelationships(PackedData& data)
{
    // The check walks its own copy of data, so the loop below starts again at the head of the
    // block and no record is added from a damaged one.
    if (!gEntityWorld || !checkRelationshipBlock(data)) {
        data.markFailed();
        logDeveloper("The saved NPC relationships are damaged; none are read\n");
        return false;
    }
    while (data.readBool()) {
        const int number = data.readInt(32);
        const int count = data.readInt(32);
        auto* actor = dynamic_cast<Actor*>(gEntityWorld->getEntityBySavedNumber(number));
        // References read into an actor's records are filled in once the
        // world is loaded, unless the actor is gone by then.
        for (int i = 0; i < count; ++i) {
            // Made even when the saved number gives no Actor, so that the fields are still
            // consumed in order and the next actor's block starts at the right place.
            auto* record = new NpcRelationship;
            record->value = data.readFloat();
            record->kind = data.readInt(32);
            record->fate = data.readInt(32);
            if (actor) {
                gEntityWorld->readEntityRefFor(actor, data, record->other);
            } else {
                // Skips the reference, which takes one 32-bit integer, as checkRelationshipBlock
                // also assumes.
                data.readInt(32);
            }
            record->extra = data.readUnsigned(32);
            record->extraFlag = data.readBool();
            // The record goes to the actor's list, or is deleted here when there is nobody to hold
            // it.
            if (actor)
                actor->npcRelationships.push_back(record);
            else
                delete record;
        }
    }
    return true;
}
