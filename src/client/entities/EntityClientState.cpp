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
                       std::isfinite(r.scale) && std::isfinite(r.alpha);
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
    CommonRecord r;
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

void EntityClient::setMoveTarget(const Position& target)
{
    moveFrom = position;
    moveTarget = target;
    hasMoveTarget = true;
    isMoving = target.level != position.level || target.x != position.x || target.y != position.y;
}

void EntityClient::snapToServerState()
{
    if (hasMoveTarget)
        setPosition(moveTarget);
    moveFrom = position;
    isMoving = false;
    yaw = direction;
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

bool EntityClient::readCreaturePart(PackedData& data)
{
    for (int i = 0; i < 10; ++i)
        data.readInt(32);
    const int values[6] = {data.readInt(32), data.readInt(32), data.readInt(32),
                           data.readInt(32), data.readInt(32), data.readInt(32)};
    if (data.hasFailed())
        return false;
    power = values[0];
    maxPower = values[1];
    shields = values[2];
    maxShields = values[3];
    armorPlating = values[4];
    maxArmorPlating = values[5];
    return true;
}

bool EntityClient::readActorPart(PackedData& data)
{
    const int speed = data.readInt(32);
    const bool full = data.readBool();
    const int rarity = data.readInt(32);
    Array<int> quests;
    data.readIntArray(quests);
    const unsigned seed = data.readUnsigned(32);
    const int newLevel = data.readInt(32);
    const int newMoney = data.readInt(32);
    const int newHappiness = data.readInt(32);
    const int newAttackSpeed = data.readInt(32);
    const bool combat = data.readBool();
    const int hullIndex = data.readInt(32);
    if (data.hasFailed() || static_cast<int>(quests.size()) > maxQuestIds) {
        data.markFailed();
        return false;
    }
    if (!setHullByIndex(hullIndex)) {
        data.markFailed();
        return false;
    }
    moveSpeed = static_cast<float>(speed);
    equipmentFull = full;
    monsterRarity = rarity;
    questIds.swap(quests);
    setRandomSeed(seed);
    level = newLevel;
    money = newMoney;
    happiness = newHappiness;
    attackSpeed = newAttackSpeed;
    inCombat = combat;
    return true;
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
    const int type = getDatabaseEntryType();
    if (type == DbTypeClass || type == DbTypeMonsterType || isVendor) {
        if (!readCreaturePart(data))
            return false;
        if (type == DbTypeMonsterType || isVendor)
            return readActorPart(data);
        return true;
    }
    switch (type) {
    case DbTypeItem:
    case DbTypeMoney:
    case DbTypeQuestItem: {
        const int first = data.readInt(32);
        const int second = data.readInt(32);
        const bool identified = data.readBool();
        if (data.hasFailed())
            return false;
        if (type == DbTypeItem) {
            itemRarity = first;
            itemValue = second;
            itemIdentified = identified;
        } else if (type == DbTypeMoney) {
            moneyAmount = first;
        } else {
            readQuestItemEntry(first);
        }
        setVisibleItem(0, getDatabaseId(), true);
        return true;
    }
    case DbTypeChest:
    case DbTypeDoor: {
        bool usable = isUsableObject;
        String name = customName;
        if (type == DbTypeChest) {
            usable = data.readBool();
            name = data.readString();
        }
        const bool locked = data.readBool();
        const float pick = data.readFloat();
        const float detect = data.readFloat();
        const int trap = data.readInt(32);
        const float disarm = data.readFloat();
        if (data.hasFailed())
            return false;
        isUsableObject = usable;
        customName = name;
        isLocked = locked;
        lockPickChance = pick;
        trapDetectChance = detect;
        trapId = trap;
        disarmChance = disarm;
        return true;
    }
    case DbTypeProjectile: {
        const bool beam = data.readBool();
        const int source = data.readInt(13);
        const int sourceTag = data.readInt(32);
        const int target = data.readInt(13);
        const int targetTag = data.readInt(32);
        const Position targetPosition = readPosition(data);
        const float newHeight = data.readFloat();
        if (data.hasFailed() || !isEntityIndex(source) || !isEntityIndex(target)) {
            data.markFailed();
            return false;
        }
        isBeam = beam;
        beamSourceEntity = source;
        beamSourceTag = sourceTag;
        beamTargetEntity = target;
        beamTargetTag = targetTag;
        beamTargetPosition = targetPosition;
        height = newHeight;
        return true;
    }
    default:
        break;
    }
    if (isGate) {
        const Position destination = readPosition(data);
        if (data.hasFailed())
            return false;
        gateDestination = destination;
        getEntityClientHost().onGateDestination(*this, destination);
    }
    return true;
}

bool EntityClient::readKindRecord(PackedData& data, int networkType)
{
    if (getDatabaseEntry())
        return readKindState(data);
    // An actor without a monster type still writes its creature's and its
    // own fields; the other kinds are read past, to keep the stream in step.
    if (networkType == entryLessActorType)
        return readCreaturePart(data) && readActorPart(data);
    for (const EntryLessKind& kind : entryLessKinds) {
        if (kind.networkType != networkType)
            continue;
        for (EntryLessField field : kind.fields)
            readEntryLessField(data, field);
    }
    return !data.hasFailed();
}

// ---- Combat texts and the timer ----

void EntityClient::addDamageEvent(const String& text)
{
    DamageEvent event;
    event.text = text;
    event.kind = getDamageEventKind(text);
    damageEvents.push_back(event);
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
