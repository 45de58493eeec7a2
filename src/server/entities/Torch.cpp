/*
 * Turns one lit flag into an entity light. Use, gusts, weather, damage, random chance and saved
 * state can change the flag, and updateLight then passes the colour and a falloff to the entity.
 * think paces the flicker and the weather checks with two timers, restarting each when it is idle
 * or done. Thresholds and chances left at zero switch their behaviour off. A breakable torch that
 * runs out of health can put a chest in its place and leave the world.
 */
#include "server/entities/Torch.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/ClassInfo.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "server/entities/Chest.h"
#include "server/entities/EntityClass.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

const int animationPriority = 14;
const int animationLoop = AnimationEndLoop;
const float twoPi = 6.28318530718f;

bool isNetworkGame()
{
    return gEntityWorld && gEntityWorld->isMultiplayer();
}

} // namespace

// ---- Registration ----

ClassInfo* Torch::registerClass()
{
    return registerEntityClass<Torch, Entity>("Torch", NetworkObjectTypeTorch);
}

ClassInfo* Torch::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

// ---- The definition ----

struct TorchReader {
    static void color(Torch& torch, const DatabaseEntry* entry, const char* key)
    {
        torch.lightColor = getColorByName(entry ? entry->getString(key) : String());
    }
    static void read(Torch& torch, DatabaseEntry* entry)
    {
        static const EntryField<Torch> fields[] = {
            field::custom<Torch>("LightColor", &color),
            field::real("LightFalloff", &Torch::lightFalloff),
            field::real("FlickerTime", &Torch::flickerTime),
            field::real("FlickerIntensity", &Torch::flickerIntensity),
            field::real("FlickerMaxDistance", &Torch::flickerMaxDistance),
            field::real("FlickerOutChance", &Torch::flickerOutChance),
            field::real("WeatherTime", &Torch::weatherTime),
            field::real("MaxWind", &Torch::maxWind),
            field::real("MaxRain", &Torch::maxRain),
            field::flag("EffectedByFire", &Torch::effectedByFire),
            field::flag("EffectedByIce", &Torch::effectedByIce),
            field::real("StartOffChance", &Torch::startOffChance),
            field::flag("Breakable", &Torch::breakable),
            field::text("BreakLikeChest", &Torch::breakLikeChest),
        };
        readEntryFields(entry, torch, fields);
    }
};

Torch::Torch()
{
    registerClass();
    timers.add(&flickerTimer);
    timers.add(&weatherTimer);
    setMaxHealth(1);
    setHealth(1);
}

Torch::~Torch() = default;

void Torch::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (entry)
        TorchReader::read(*this, entry);
    updateLight();
}

// ---- Light ----

void Torch::updateLight()
{
    float value = 0.0f;
    // In multiplayer the falloff stays exact: 200 is passed as 200, with no random draw. An unlit
    // torch passes 0 in either case.
    const bool steady = flickerIntensity <= 0.0f || isNetworkGame();
    if (lit)
        value = steady ? lightFalloff : randomVariance(lightFalloff, flickerIntensity);
    setLight(lightColor, value);
    if (flickerMaxDistance > 0.0f && lit && !isNetworkGame()) {
        // A random direction times a random length: a quarter turn and a drawn length of 3 give
        // about (0, 3). The offset keeps its last value when the torch goes out.
        const float angle = randomFloat(twoPi, 0);
        lightOffset = Vector2(std::cos(angle), std::sin(angle)) * randomFloat(flickerMaxDistance, 0);
    }
}

void Torch::setLit(bool value)
{
    lit = value;
    updateLight();
}

void Torch::windGust(float strength)
{
    if (maxWind > 0.0f && strength >= maxWind)
        setLit(false);
}

void Torch::activate(Entity*)
{
    setLit(!lit);
}

void Torch::setupForLevel(int levelIndex)
{
    Entity::setupForLevel(levelIndex);
    // This can only put a torch out. The flag is written directly because updateLight follows.
    if (startOffChance > 0.0f && randomFloat(1.0f, 0) < startOffChance)
        lit = false;
    updateLight();
}

// ---- Per frame ----

void Torch::think(float dt)
{
    Entity::think(dt);
    playAnimation(lit ? "idle" : "off", animationPriority, animationLoop, false, false);
    // An idle timer counts as due, so the first frame flickers at once. The chance to go out is
    // drawn once per flickerTime, so a shorter time means more draws: a chance of 0.01 drawn ten
    // times puts the torch out in about 9.6% of cases.
    if ((flickerIntensity > 0.0f || flickerOutChance > 0.0f) &&
        (!flickerTimer.isActive() || flickerTimer.isDone())) {
        updateLight();
        if (flickerOutChance > 0.0f && randomFloat(1.0f, 0) < flickerOutChance)
            setLit(false);
        flickerTimer.start(flickerTime);
    }
    if ((maxWind > 0.0f || maxRain > 0.0f) && weatherTime > 0.0f &&
        (!weatherTimer.isActive() || weatherTimer.isDone())) {
        checkWeather();
        weatherTimer.start(weatherTime);
    }
}

void Torch::checkWeather()
{
    if (!gEntityWorld)
        return;
    float rain = 0.0f;
    Vector2 wind;
    gEntityWorld->getWeatherAt(position, rain, wind);
    // Freezing halves the rain before the test: with maxRain 0.5, a rain of 0.8 counts as 0.4 and
    // the torch stays lit.
    if (gEntityWorld->isWorldFreezing())
        rain *= 0.5f;
    if (maxRain > 0.0f && maxRain <= rain)
        setLit(false);
    else if (maxWind > 0.0f && wind.length() >= maxWind)
        setLit(false);
}

// ---- Damage ----

void Torch::onDamageTaken(Entity* attacker, int amount, DamageType type)
{
    Entity::onDamageTaken(attacker, amount, type);
    // An amount of 0 passes, so a fire or cold hit that does no damage can still change the flame.
    if (amount < 0)
        return;
    if (type == DamageTypeFire && effectedByFire)
        lit = true;
    else if (type == DamageTypeCold && effectedByIce)
        lit = false;
    updateLight();
}

void Torch::takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                       bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                       bool bypassShields)
{
    if (!breakable)
        return;
    Entity::takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning, deepWound,
                       reachesStructure, bypassShields);
    // Tested after the base class has handled the damage. A torch already being removed makes no
    // chest.
    if (getMaxHealth() > 0 && getHealth() <= 0 && !breakLikeChest.empty() && !isBeingRemoved())
        breakIntoChest(attacker);
}

void Torch::breakIntoChest(Entity* attacker)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(breakLikeChest) : nullptr;
    // Returning here leaves the torch standing, since its removal comes last.
    if (!gEntityWorld || !entry || gDatabase->getEntryType(entry) != DbTypeChest)
        return;
    auto* chest = new Chest;
    chest->setDatabaseEntry(entry);
    chest->setDirection(getDirection(), false);
    chest->setPosition(position);
    chest->setPreviousPosition(previousPosition);
    chest->setChestLevel(gWorld ? gWorld->getLevelMonsterLevel(position.level) : 1);
    chest->setupForLevel(position.level);
    // On -1 the world has not taken the chest, so it is still owned here and must be deleted. An
    // accepted one gets zero health and then a hit, so that it breaks open for the attacker.
    if (gEntityWorld->addEntity(chest) == -1) {
        delete chest;
    } else {
        chest->setHealth(0);
        chest->handleBeingAttacked(attacker);
    }
    gEntityWorld->removeEntity(this, false);
}

// ---- The save ----

void Torch::writeState(PackedData& data)
{
    data.writeBool(lit);
}

bool Torch::readState(PackedData& data, int)
{
    // Read into a local first, so failed data leaves the torch as it was.
    const bool value = data.readBool();
    if (data.hasFailed())
        return false;
    lit = value;
    updateLight();
    return true;
}
