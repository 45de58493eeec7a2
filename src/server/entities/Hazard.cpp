#include "server/entities/Hazard.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"

namespace {

const float deathEffectSeconds = 5.0f;
const FloatRange nonNegative{0.0f, 1.0e6f};

// A damage type by name; an absent key is Physical without a complaint.
DamageType readDamageType(const String& name)
{
    return name.empty() ? DamageTypePhysical : static_cast<DamageType>(damageTypeNameToNum(name));
}

void readResponseTypes(Hazard& hazard, const DatabaseEntry* entry, const char* key)
{
    hazard.responseTypes.clear();
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& name : names)
        hazard.responseTypes.push_back(readDamageType(name));
}

void readSourceType(Hazard& hazard, const DatabaseEntry* entry, const char* key)
{
    hazard.sourceType = entry ? readDamageType(entry->getString(key)) : DamageTypePhysical;
}

// A definition whose response lists differ in length is named once per
// file and entry, however many entities carry it.
void reportUnmatchedResponses(const DatabaseEntry* entry, size_t types, size_t destroys, size_t spawns,
                              size_t used)
{
    const SubDatabase* file = gDatabase ? gDatabase->getSubDatabase(entry) : nullptr;
    const String fileName = file ? "Database/" + file->name : String("an unknown file");
    if (!logFirstTime("Hazard responses " + fileName + "/" + entry->getName()))
        return;
    logWarning(formatString("Hazard %s in %s: DamageResponseType, DamageResponseDestroy and "
                            "DamageResponseSpawn give %d, %d and %d values; only the first %d responses are used\n",
                            entry->getName().c_str(), fileName.c_str(), static_cast<int>(types),
                            static_cast<int>(destroys), static_cast<int>(spawns), static_cast<int>(used)));
}

int roundedStrength(float strength)
{
    int rounded = 0;
    return floatToIntChecked(std::floor(static_cast<double>(strength) + 0.5), rounded) ? rounded : 0;
}

} // namespace

Hazard* Hazard::create(DatabaseEntry* definition, Entity* owner)
{
    if (!definition)
        return nullptr;
    auto* hazard = new Hazard;
    hazard->setDatabaseEntry(definition);
    hazard->owner = owner;
    // A prop without health could never be hit, so its responses could
    // never fire.
    if (owner && hazard->getNumResponses() > 0 && owner->getMaxHealth() == 0) {
        owner->setMaxHealth(1);
        owner->setHealth(owner->getMaxHealth());
    }
    if (owner && !owner->isRestored())
        hazard->trySpread();
    return hazard;
}

Hazard::~Hazard() = default;

void Hazard::processDatabaseEntry(DatabaseEntry* entry)
{
    static const EntryField<Hazard> hazardFields[] = {
        field::text<Hazard>("OnDeathSpawn", &Hazard::onDeathSpawn),
        field::text<Hazard>("OnDeathSpawnEffect", &Hazard::onDeathSpawnEffect),
        field::flag<Hazard>("SpawnInvisible", &Hazard::spawnInvisible),
        field::flag<Hazard>("TriggerSpawn", &Hazard::triggerSpawn),
        field::real<Hazard>("SpawnFadeIn", &Hazard::spawnFadeIn, 0.0f, nonNegative),
        field::real<Hazard>("SpawnScaleIn", &Hazard::spawnScaleIn, 0.0f, nonNegative),
        field::text<Hazard>("OnDeleteSpawn", &Hazard::onDeleteSpawn),
        field::real<Hazard>("OnDeathEarthquake", &Hazard::onDeathEarthquake, 0.0f, nonNegative),
        field::custom<Hazard>("DamageResponseType", &readResponseTypes),
        field::list<Hazard>("DamageResponseDestroy", &Hazard::responseDestroy),
        field::list<Hazard>("DamageResponseSpawn", &Hazard::responseSpawn),
        field::real<Hazard>("FadeTime", &Hazard::fadeTime, 0.0f, nonNegative),
        field::custom<Hazard>("SourceType", &readSourceType),
        field::real<Hazard>("SourceStrength", &Hazard::sourceStrength, 0.0f, FloatRange{}),
        field::real<Hazard>("SpawnOtherChance", &Hazard::spawnOtherChance, 0.0f, nonNegative),
        field::text<Hazard>("SpawnOtherName", &Hazard::spawnOtherName),
    };
    readEntryFields(entry, *this, hazardFields);
    // The i-th response is the i-th value of each list: beyond the shortest
    // list there is no whole response.
    const size_t used = std::min({responseTypes.size(), responseDestroy.size(), responseSpawn.size()});
    if (entry && (responseTypes.size() != used || responseDestroy.size() != used || responseSpawn.size() != used))
        reportUnmatchedResponses(entry, responseTypes.size(), responseDestroy.size(), responseSpawn.size(), used);
    responseTypes.resize(used);
    responseDestroy.resize(used);
    responseSpawn.resize(used);
}

int Hazard::getNumResponses() const { return static_cast<int>(responseTypes.size()); }

void Hazard::trySpread()
{
    DatabaseEntry* definition = getDatabaseEntry();
    Entity* target = owner.get();
    if (!definition || !target)
        return;
    const float chance = readBoundedFloat(definition, "SpreadChance", 0.0f, nonNegative);
    if (!(chance > 0.0f) || !(randomFloat(1.0f, 0) < chance))
        return;
    Event* type = gEventSystem ? gEventSystem->findEvent("spread") : nullptr;
    if (!type)
        return;
    Event* event = gEventSystem->createEvent(type);
    event->writeFloat(readBoundedFloat(definition, "SpreadFadeIn", 0.0f, nonNegative));
    event->writeFloat(readBoundedFloat(definition, "SpreadScaleIn", 0.0f, nonNegative));
    event->writeFloat(readBoundedFloat(definition, "SpreadMoveTime", 0.0f, nonNegative));
    target->queueEvent(event, readBoundedFloat(definition, "SpreadTime", 0.0f, nonNegative));
}

void Hazard::update()
{
    if (!(spawnOtherChance > 0.0f) || !(randomFloat(1.0f, 0) < spawnOtherChance))
        return;
    Entity* target = owner.get();
    if (target && gEntityWorld)
        gEntityWorld->spawnObjectByName(spawnOtherName, target->getPosition(), true);
}

void Hazard::onDamage(Entity* source, DamageType type)
{
    for (size_t i = 0; i < responseTypes.size(); ++i) {
        if (responseTypes[i] != type)
            continue;
        if (responseDestroy[i])
            if (Entity* target = owner.get())
                target->fadeRemove(fadeTime);
        spawn(responseSpawn[i], source);
    }
}

void Hazard::onOwnerDeath(Entity* attacker)
{
    Entity* target = owner.get();
    if (!target)
        return;
    spawn(onDeathSpawn, attacker);
    if (!gEntityWorld)
        return;
    if (!onDeathSpawnEffect.empty())
        gEntityWorld->spawnEffect(onDeathSpawnEffect, target->getPosition(), deathEffectSeconds);
    if (onDeathEarthquake > 0.0f)
        gEntityWorld->shakeScreen(target->getPosition(), onDeathEarthquake);
}

void Hazard::onOwnerDeleted()
{
    if (owner.get())
        spawn(onDeleteSpawn, nullptr);
}

int Hazard::getSourceStrength(DamageType type) const
{
    return type == sourceType ? roundedStrength(sourceStrength) : 0;
}

int Hazard::getPhysicalSourceStrength() const { return getSourceStrength(DamageTypePhysical); }

Entity* Hazard::spawn(const String& name, Entity* source)
{
    Entity* target = owner.get();
    if (name.empty() || !target || !gEntityWorld)
        return nullptr;
    SafePtr<Entity> object(gEntityWorld->spawnObjectByName(name, target->getPosition(), false));
    if (!object)
        return nullptr;
    if (spawnInvisible)
        object->setAlpha(0.0f);
    if (triggerSpawn && object->canBeTriggered()) {
        const String how = formatString("hazard%d", randomInt(1000, 0));
        object->setTriggerName(how);
        // Setting it off may remove it.
        object->trigger(source, how);
        if (!object)
            return nullptr;
    }
    if (spawnFadeIn > 0.0f)
        object->fadeIn(spawnFadeIn);
    if (spawnScaleIn > 0.0f)
        object->growIn(spawnScaleIn);
    if (source)
        object->setCreator(source);
    return object.get();
}
