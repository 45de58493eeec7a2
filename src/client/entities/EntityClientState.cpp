// The entity mirror's snapshot readers: the part every entity shares and
// the part of its kind, the status effects they carry, the floating combat
// texts and the action timer.
//
// A record is read whole before anything changes: a bad index or a count
// that does not fit refuses it and leaves the entity as it was.
#include <cmath>
#include <initializer_list>

#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "net/Protocol.h"

namespace {

// One status effect as a snapshot carries it.
struct EffectRecord {
    int id = -1;
    int level = 0;
    int secondsLeft = 0;
};

// Every field of the common part, read before any is applied.
struct CommonRecord {
    int databaseId = -1;
    unsigned flags = 0;
    bool solid = false;
    int covenantIndex = -1;
    Position position;
    Position previousPosition;
    int attachedTo = -1;
    int attachedTag = -1;
    Color lightColor;
    float lightFalloff = 0.0f;
    int lightType = 0;
    Vector2 lightOffset;
    int model = -1;
    int health = 0;
    int maxHealth = 0;
    int animation = 0;
    int animationMode = 0;
    int animationCounter = 0;
    float direction = 0.0f;
    float scale = 1.0f;
    float alpha = 1.0f;
    BitArray surfaces;
    bool questMarker = false;
    Array<EffectRecord> effects;
};

// The common part as read, reused from record to record so that its bit
// and effect lists keep their storage: a steady stream of snapshots then
// reads without allocating. Main thread only, one record at a time.
CommonRecord& scratchRecord()
{
    static CommonRecord record;
    return record;
}

// A place that is not finite would leave the glide without an end.
bool isFinite(const Position& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// -1 (none) or a slot of the client's entity table.
bool isEntityIndex(int index)
{
    return index >= -1 && index < EntityClient::tableSize;
}

bool readCommon(PackedData& data, CommonRecord& r)
{
    r.databaseId = data.readInt(32);
    r.flags = data.readUnsigned(32);
    r.solid = data.readBool();
    r.covenantIndex = data.readInt(32);
    r.position = readPosition(data);
    r.previousPosition = readPosition(data);
    r.attachedTo = data.readInt(13);
    r.attachedTag = data.readInt(32);
    r.lightColor = readColor(data);
    r.lightFalloff = data.readFloat();
    r.lightType = data.readInt(32);
    r.lightOffset = readVector2(data);
    r.model = data.readInt(32);
    r.health = data.readInt(32);
    r.maxHealth = data.readInt(32);
    r.animation = data.readInt(32);
    r.animationMode = static_cast<int>(data.readUnsigned(2));
    r.animationCounter = data.readInt(32);
    r.direction = data.readFloat();
    r.scale = data.readFloat();
    r.alpha = data.readFloat();
    data.readBitArray(r.surfaces, true);
    r.questMarker = data.readBool();
    const int count = data.readObjectStart();
    if (data.hasFailed() || count < 0 || count > EntityClient::maxStatusEffects) {
        data.markFailed();
        return false;
    }
    r.effects.resize(static_cast<size_t>(count));
    for (EffectRecord& effect : r.effects) {
        effect.id = data.readInt(32);
        effect.level = data.readInt(32);
        effect.secondsLeft = data.readInt(32);
    }
    data.readObjectEnd();
    if (data.hasFailed())
        return false;
    const bool valid = isEntityIndex(r.attachedTo) && r.lightType >= 0 && r.lightType < LightTypeCount &&
                       r.model >= -1 && r.model <= ProtocolMaxHandleIndex && std::isfinite(r.direction) &&
                       std::isfinite(r.scale) && std::isfinite(r.alpha) && isFinite(r.position) &&
                       isFinite(r.previousPosition);
    if (!valid)
        data.markFailed();
    return valid;
}

DatabaseEntry* entryOf(int id)
{
    return id != -1 && gDatabase ? gDatabase->getEntry(id) : nullptr;
}

// The values an entity kind's own part holds when its object has no
// database entry, in the server writers' order. Without an entry the
// mirror cannot tell its kind from the record itself: the network type
// names it. Entry-less objects are the server's default objects and those
// it makes without a definition (a gate whose entry is missing).
enum class EntryLessField { Bool, Int13, Int32, Float, Text, Place };

struct EntryLessKind {
    int networkType;
    std::initializer_list<EntryLessField> fields;
};

const EntryLessKind entryLessKinds[] = {
    // Chest: open-able, name, then the lock as the viewer sees it.
    {5,
     {EntryLessField::Bool, EntryLessField::Text, EntryLessField::Bool, EntryLessField::Float,
      EntryLessField::Float, EntryLessField::Int32, EntryLessField::Float}},
    // Gate: its destination.
    {7, {EntryLessField::Place}},
    // Ground item without an item: the identified flag alone.
    {8, {EntryLessField::Bool}},
    // Projectile: beam, source and tag, target and tag, aim point, height.
    {9,
     {EntryLessField::Bool, EntryLessField::Int13, EntryLessField::Int32, EntryLessField::Int13,
      EntryLessField::Int32, EntryLessField::Place, EntryLessField::Float}},
    // Door: the lock as the viewer sees it.
    {11,
     {EntryLessField::Bool, EntryLessField::Float, EntryLessField::Float, EntryLessField::Int32,
      EntryLessField::Float}},
};

const int entryLessActorType = 4;

void readEntryLessField(PackedData& data, EntryLessField field)
{
    switch (field) {
    case EntryLessField::Bool:
        data.readBool();
        break;
    case EntryLessField::Int13:
        data.readInt(13);
        break;
    case EntryLessField::Int32:
        data.readInt(32);
        break;
    case EntryLessField::Float:
        data.readFloat();
        break;
    case EntryLessField::Text:
        data.readString();
        break;
    case EntryLessField::Place:
        readPosition(data);
        break;
    }
}

} // namespace

// ---- The common part ----

bool EntityClient::readState(PackedData& data)
{
    CommonRecord& r = scratchRecord();
    if (!readCommon(data, r))
        return false;
    EntityClientHost& host = getEntityClientHost();

    DatabaseEntry* entry = entryOf(r.databaseId);
    if (entry != getDatabaseEntry())
        setDatabaseEntry(entry);
    flags = r.flags;
    if (r.solid != solid) {
        solid = r.solid;
        host.markSightGridsDirty(*this);
    }
    setCovenantIndex(r.covenantIndex);
    setMoveTarget(r.position);
    setPreviousPosition(r.previousPosition);
    setAttachedTo(r.attachedTo, r.attachedTag);
    setLight(r.lightColor, r.lightFalloff);
    lightType = static_cast<LightType>(r.lightType);
    lightOffset = r.lightOffset;
    if (r.model != -1)
        takeModel(host.getHandleName(r.model));
    if (r.health < health && entityNumber != -1 && entityNumber == host.getPlayerEntityIndex())
        host.showHint("Damage");
    health = r.health;
    setMaxHealth(r.maxHealth);

    const bool restart = r.animation == currentAnimation && r.animationCounter != animationCounter;
    playAnimation(r.animation, isGate ? gateAnimationPriority : serverAnimationPriority, r.animationMode,
                  restart, false);
    animationCounter = r.animationCounter;

    setServerDirection(r.direction);
    scale = r.scale;
    alpha = r.alpha;
    surfaceVisibility = r.surfaces;
    questObject = r.questMarker;

    unmarkStatusEffects();
    for (const EffectRecord& effect : r.effects)
        updateStatusEffect(effect.id, effect.level, effect.secondsLeft);
    purgeStatusEffects();
    if (isPet())
        solidType = SolidTypePet;
    return true;
}

// A model the client cannot load would end the program when it is drawn or
// animated: a name that is not a model file present here counts as an empty
// name, which keeps the model as it is.
void EntityClient::takeModel(const String& name)
{
    if (name.empty())
        return;
    const String path = FileSystem::prependDirectory("Models", name);
    if (!modelHandle.isEmpty() && path.compareNoCase(modelName) == 0)
        return;
    if (!FileSystem::hasExtension(path, "mdl") || !gFileSystem || !gFileSystem->fileExists(path))
        return;
    setModel(name);
}

void EntityClient::setServerDirection(float angle)
{
    const float interval = getEntityClientHost().getSnapshotInterval();
    turnRate = interval > 0.0f ? std::fabs(angle - direction) / interval : 0.0f;
    direction = angle;
}

// ---- Status effects ----

void EntityClient::unmarkStatusEffects()
{
    for (StatusEffectClient* effect : statusEffects)
        effect->seen = false;
}

void EntityClient::updateStatusEffect(int id, int effectLevel, int secondsLeft)
{
    for (StatusEffectClient* effect : statusEffects) {
        if (!effect->seen && effect->getDatabaseId() == id && effect->getLevel() == effectLevel) {
            effect->seen = true;
            effect->timeLeft = static_cast<float>(secondsLeft);
            return;
        }
    }
    DatabaseEntry* entry = entryOf(id);
    const int type = entry && gDatabase ? gDatabase->getEntryType(entry) : DbTypeNone;
    if (type != DbTypeStatusEffect && type != DbTypeMonsterEnhancement)
        return;
    auto* effect = new StatusEffectClient();
    effect->setup(entry, effectLevel, nullptr);
    effect->timeLeft = static_cast<float>(secondsLeft);
    effect->seen = true;
    statusEffects.push_back(effect);
}

void EntityClient::purgeStatusEffects()
{
    for (auto it = statusEffects.begin(); it != statusEffects.end();) {
        StatusEffectClient* effect = *it;
        if (effect->seen) {
            ++it;
            continue;
        }
        onStatusEffectRemoved(*effect);
        delete effect;
        it = statusEffects.erase(it);
    }
}

void EntityClient::onStatusEffectRemoved(StatusEffectClient& effect)
{
    EntityClientHost& host = getEntityClientHost();
    if (entityNumber == -1 || entityNumber != host.getPlayerEntityIndex())
        return;
    if (!effect.settings.alwaysPlayLostEffectSound) {
        const int group = static_cast<int>(effect.getEffectType());
        if (group >= StatusEffectTypeCombine && group <= StatusEffectTypeOnlyOneExact)
            for (const StatusEffectClient* other : statusEffects)
                if (other != &effect && other->seen && effect.isSameKind(other))
                    return;
    }
    if (effect.totalTime >= 60.0f || effect.settings.playLostEffectSound ||
        effect.settings.alwaysPlayLostEffectSound)
        host.playInterfaceSound(lostEffectSound, *this);
}

// ---- The kind part ----

namespace {

// Which fields an entity's kind part carries.
enum KindLayout {
    KindNone,
    KindCreature,         // a class: the creature's fields
    KindCreatureAndActor, // a monster type or a vendor: the actor's follow
    KindItem,             // an item, money or a quest item
    KindChest,
    KindDoor,
    KindProjectile,
    KindGate,
};

} // namespace

// A kind part as read, before any of it is kept.
struct EntityClient::KindFields {
    int type = 0;
    int creature[6] = {};
    int speed = 0;
    bool full = false;
    int rarity = 0;
    Array<int> quests;
    unsigned seed = 0;
    int level = 0;
    int money = 0;
    int happiness = 0;
    int attackSpeed = 0;
    bool combat = false;
    int hullIndex = -1;
    int first = 0;
    int second = 0;
    bool identified = false;
    bool usable = false;
    String name;
    bool locked = false;
    float pick = 0.0f;
    float detect = 0.0f;
    int trap = 0;
    float disarm = 0.0f;
    bool beam = false;
    int source = -1;
    int sourceTag = -1;
    int target = -1;
    int targetTag = -1;
    Position place;
    float height = 0.0f;
};

int EntityClient::kindLayout(int type, bool vendor, bool gate)
{
    if (type == DbTypeMonsterType || vendor)
        return KindCreatureAndActor;
    switch (type) {
    case DbTypeClass:
        return KindCreature;
    case DbTypeItem:
    case DbTypeMoney:
    case DbTypeQuestItem:
        return KindItem;
    case DbTypeChest:
        return KindChest;
    case DbTypeDoor:
        return KindDoor;
    case DbTypeProjectile:
        return KindProjectile;
    default:
        return gate ? KindGate : KindNone;
    }
}

bool EntityClient::readKindFields(PackedData& data, int layout, KindFields& f)
{
    switch (layout) {
    case KindCreature:
    case KindCreatureAndActor:
        for (int i = 0; i < 10; ++i)
            data.readInt(32);
        for (int& value : f.creature)
            value = data.readInt(32);
        if (data.hasFailed())
            return false;
        if (layout == KindCreature)
            return true;
        f.speed = data.readInt(32);
        f.full = data.readBool();
        f.rarity = data.readInt(32);
        data.readIntArray(f.quests);
        f.seed = data.readUnsigned(32);
        f.level = data.readInt(32);
        f.money = data.readInt(32);
        f.happiness = data.readInt(32);
        f.attackSpeed = data.readInt(32);
        f.combat = data.readBool();
        f.hullIndex = data.readInt(32);
        if (data.hasFailed() || static_cast<int>(f.quests.size()) > maxQuestIds || !isHullIndex(f.hullIndex)) {
            data.markFailed();
            return false;
        }
        return true;
    case KindItem:
        f.first = data.readInt(32);
        f.second = data.readInt(32);
        f.identified = data.readBool();
        return !data.hasFailed();
    case KindChest:
    case KindDoor:
        if (layout == KindChest) {
            f.usable = data.readBool();
            f.name = data.readString();
        }
        f.locked = data.readBool();
        f.pick = data.readFloat();
        f.detect = data.readFloat();
        f.trap = data.readInt(32);
        f.disarm = data.readFloat();
        return !data.hasFailed();
    case KindProjectile:
        f.beam = data.readBool();
        f.source = data.readInt(13);
        f.sourceTag = data.readInt(32);
        f.target = data.readInt(13);
        f.targetTag = data.readInt(32);
        f.place = readPosition(data);
        f.height = data.readFloat();
        if (data.hasFailed() || !isEntityIndex(f.source) || !isEntityIndex(f.target)) {
            data.markFailed();
            return false;
        }
        return true;
    case KindGate:
        f.place = readPosition(data);
        return !data.hasFailed();
    default:
        return true;
    }
}

void EntityClient::applyKindFields(int layout, KindFields& f)
{
    switch (layout) {
    case KindCreature:
    case KindCreatureAndActor:
        power = f.creature[0];
        maxPower = f.creature[1];
        shields = f.creature[2];
        maxShields = f.creature[3];
        armorPlating = f.creature[4];
        maxArmorPlating = f.creature[5];
        if (layout == KindCreature)
            return;
        setHullByIndex(f.hullIndex);
        moveSpeed = static_cast<float>(f.speed);
        equipmentFull = f.full;
        monsterRarity = f.rarity;
        questIds.swap(f.quests);
        setRandomSeed(f.seed);
        level = f.level;
        money = f.money;
        happiness = f.happiness;
        attackSpeed = f.attackSpeed;
        inCombat = f.combat;
        return;
    case KindItem:
        if (f.type == DbTypeItem) {
            itemRarity = f.first;
            itemValue = f.second;
            itemIdentified = f.identified;
        } else if (f.type == DbTypeMoney) {
            moneyAmount = f.first;
        } else {
            readQuestItemEntry(f.first);
        }
        setVisibleItem(0, getDatabaseId(), true);
        return;
    case KindChest:
    case KindDoor:
        if (layout == KindChest) {
            isUsableObject = f.usable;
            customName = f.name;
        }
        isLocked = f.locked;
        lockPickChance = f.pick;
        trapDetectChance = f.detect;
        trapId = f.trap;
        disarmChance = f.disarm;
        return;
    case KindProjectile:
        isBeam = f.beam;
        beamSourceEntity = f.source;
        beamSourceTag = f.sourceTag;
        beamTargetEntity = f.target;
        beamTargetTag = f.targetTag;
        beamTargetPosition = f.place;
        height = f.height;
        return;
    case KindGate:
        gateDestination = f.place;
        getEntityClientHost().onGateDestination(*this, f.place);
        return;
    default:
        return;
    }
}

void EntityClient::readQuestItemEntry(int id)
{
    if (id == -1) {
        questItemEntry = nullptr;
        questItemArchetype = nullptr;
        return;
    }
    questItemEntry = entryOf(id);
    questItemArchetype = nullptr;
    if (!questItemEntry || !gDatabase)
        return;
    if (gDatabase->getEntryType(questItemEntry) == DbTypeArea) {
        questItemArchetype = questItemEntry;
        return;
    }
    DatabaseEntry* named = gDatabase->findEntry(questItemEntry->getString("Archetype"));
    if (named && gDatabase->getEntryType(named) == DbTypeMonsterArchetype)
        questItemArchetype = named;
}

bool EntityClient::readKindState(PackedData& data)
{
    KindFields fields;
    fields.type = getDatabaseEntryType();
    const int layout = kindLayout(fields.type, isVendor, isGate);
    if (!readKindFields(data, layout, fields))
        return false;
    applyKindFields(layout, fields);
    return true;
}

bool EntityClient::readKindRecord(PackedData& data, int networkType)
{
    if (getDatabaseEntry())
        return readKindState(data);
    // An actor without a monster type still writes its creature's and its
    // own fields; the other kinds are read past, to keep the stream in step.
    if (networkType == entryLessActorType) {
        KindFields fields;
        if (!readKindFields(data, KindCreatureAndActor, fields))
            return false;
        applyKindFields(KindCreatureAndActor, fields);
        return true;
    }
    return readEntryLessKind(data, networkType);
}

bool EntityClient::readEntryLessKind(PackedData& data, int networkType)
{
    for (const EntryLessKind& kind : entryLessKinds) {
        if (kind.networkType != networkType)
            continue;
        for (EntryLessField field : kind.fields)
            readEntryLessField(data, field);
    }
    return !data.hasFailed();
}

// ---- The checking read ----

bool EntityClient::checkRecord(PackedData& data, int networkType)
{
    CommonRecord& common = scratchRecord();
    if (!readCommon(data, common))
        return false;
    DatabaseEntry* entry = entryOf(common.databaseId);
    KindFields fields;
    if (!entry) {
        if (networkType == entryLessActorType)
            return readKindFields(data, KindCreatureAndActor, fields);
        return readEntryLessKind(data, networkType);
    }
    // What a new mirror's set-up from the entry would make of it: the type
    // its kind part is read by, and the two flags that can widen that.
    fields.type = gDatabaseEntryAccess ? gDatabaseEntryAccess->getEntryType(entry) : 0;
    const int setupType = gDatabase ? gDatabase->getEntryType(entry) : entry->getOwnType();
    const bool creature = setupType == DbTypeMonsterType;
    // Only a type that reads no actor part can be widened by the vendor flag.
    const bool vendor = creature && fields.type != DbTypeMonsterType && isVendorEntry(*entry);
    const bool object = !creature && setupType != DbTypeClass && setupType != DbTypeItem;
    const int layout = kindLayout(fields.type, vendor, false);
    if (layout == KindNone && object && isGateEntry(*entry))
        return readKindFields(data, KindGate, fields);
    return readKindFields(data, layout, fields);
}

// ---- Combat texts and the timer ----

void EntityClient::addDamageEvent(const String& text)
{
    DamageEvent event;
    event.text = text;
    event.kind = getDamageEventKind(text);
    damageEvents.push_back(event);
    // The server adds texts at its pace and the rules set their lifetime:
    // only the newest are kept.
    while (static_cast<int>(damageEvents.size()) > maxDamageEvents)
        damageEvents.pop_front();
}

int EntityClient::getDamageEventKind(const String& text)
{
    const auto has = [&text](const char* part) { return text.find(part) != String::npos; };
    if (has("$$xp$$"))
        return 2;
    if (has("$$rp$$"))
        return has("-") ? 4 : 3;
    if (has("$$RelationPrint"))
        return has("-") ? 7 : 6;
    if ((text.size() > 1 && text[0] == '+') || (text.size() > 6 && text[0] == '^' && text[5] == '+'))
        return 1;
    if (has("$$Hap$$") || has("$$UHap$$") || has("$$GP$$") || has("$$SP$$") || has("$$CP$$"))
        return 5;
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return 0;
    if (has("CritHitPrint") || has("CrushHitPrint") || has("StunHitPrint") || has("DeepHitPrint"))
        return 0;
    if (has("Miss") || has("Block") || has("Parry") || has("Deflection") || has("Dodge"))
        return 0;
    return 5;
}

bool EntityClient::startTimer(float duration, int type)
{
    if (type < TimedActionNone || type >= TimedActionCount || !std::isfinite(duration))
        return false;
    timerElapsed = 0.0f;
    timerDuration = duration;
    timerType = type;
    return true;
}
