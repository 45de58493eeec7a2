/*
 * Simulates drifting weather fronts on the server and turns them into local intensity, wind,
 * lightning, tornadoes and puddles. Weather::update drives it: a start timer leads to a picked
 * point and a chance roll, startFront fills a free slot, and the fronts in the slots are then
 * advanced. A front calls back into its owner's try methods through its weather pointer, which
 * must be set before its first update. Readers get the sum of the fronts near a position from
 * getWeatherAt. activeFronts has to match the number of filled slots, because the save writes it
 * as the record count.
 */
#include "server/game/Weather.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Damage.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/game/Game.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

const int kStream = 0;
// Half the side of the square around the bolt's source in which the strike lands, so a corner lies
// about 283 away.
const float kStrikeSpread = 200.0f;
const float kStrikePlayerReach = 750.0f;
const float kStrikeHearing = 250.0f;
const float kStrikeDamageRadius = 32.0f;
// Used for the flash and for removing both bolt ends, so that they disappear together.
const float kStrikeEffectTime = 5.0f;
const float kSourceScale = 15.0f;
const float kDestFalloff = 120.0f;
const float kPuddleDrift = 100.0f;
const int kTornadoMask = 0x35;
// The fewest bits a front takes in any stream mode: four timers (a bool
// and four floats each) and fifteen more 32-bit values.
const uint32_t kMinFrontBits = 4 * (1 + 4 * 32) + 15 * 32;

float levelWidth()
{
    // Without a layout the level has no size; insideLevel then rejects every point and fronts stay
    // where they are.
    return gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
}

float levelHeight()
{
    return gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
}

bool insideLevel(const Position& p)
{
    // The upper bounds are exclusive: with a width of 2000, x = 1999.9 is inside and x = 2000 is
    // not.
    return p.level >= 0 && p.x >= 0.0f && p.y >= 0.0f && p.x < levelWidth() && p.y < levelHeight();
}

// Rolls chance against a draw in [0, 1).
bool roll(float chance)
{
    // The first test short-circuits, so a chance of 0 or less takes no draw from the stream. A
    // chance of 0.25 succeeds for draws below 0.25, and 1 or more succeeds every time.
    return chance > 0.0f && chance > randomFloat(1.0f, kStream);
}

// y first, then x, each in [-r, r); the point is carried over level borders
// and clamped into the level it ends on.
Position offsetNear(const Position& center, float r)
{
    // Two statements fix the order of the draws; as arguments of one call their order would be
    // unspecified in C++.
    float dy = randomRange(-r, r, kStream);
    float dx = randomRange(-r, r, kStream);
    Position p = center + Vector2(dx, dy);
    p.clampToLevel();
    return p;
}

bool isHouse(const Position& p)
{
    // Answers false without a world or for a negative level, so callers reject negative levels
    // themselves before they rely on it.
    return gWorld && p.level >= 0 && gWorld->getBlockFlagAt(p);
}

void capLength(Vector2& v, float limit)
{
    // Scales the vector down and keeps its direction: (6, 8) with a limit of 5 has length 10 and
    // becomes (3, 4). Shorter vectors stay as they are.
    if (v.length() > limit) {
        v.normalize();
        v *= limit;
    }
}

float modified(ModifiedNumberType kind, int level, float value)
{
    const WorldRules* rules = worldRules();
    // Without world rules the base value is used unchanged, so the rolls still work.
    return rules ? rules->getModifiedValue(kind, level, value) : value;
}

Event* deleteEvent()
{
    return gEventSystem ? gEventSystem->createEvent(gEventSystem->findEvent("delete")) : nullptr;
}

bool readFinite(PackedData& data, float& out)
{
    float value = data.readFloat();
    if (data.hasFailed())
        return false;
    // NaN and infinity would spread through the sums of getWeatherAt, so they fail the stream just
    // as missing data does. The target keeps its old value on failure.
    if (!std::isfinite(value)) {
        data.markFailed();
        return false;
    }
    out = value;
    return true;
}

} // namespace

// ---- Front ----

float Front::getFade() const
{
    // With a fade-in of 10 and 4 left, this gives 1 - 4 / 10 = 0.6. The test for a positive time
    // also keeps the division from dividing by zero.
    if (!fadeUpTimer.isDone() && fadeUpTime > 0.0f)
        return 1.0f - fadeUpTimer.getTimeLeft() / fadeUpTime;
    if (fadeDownTimer.isActive() && fadeDownTime > 0.0f)
        return fadeDownTimer.getTimeLeft() / fadeDownTime;
    // Reached at full strength, or after the hold when no fade-out is running, where the front no
    // longer counts.
    return holdTimer.isDone() ? 0.0f : 1.0f;
}

bool Front::isFinished() const
{
    // Three ways to end: the random changes used up the intensity, the fade-out ran through, or
    // the hold ended and there is no fade-out to wait for.
    return intensity <= 0.0f || fadeDownTimer.isDone() || (holdTimer.isDone() && fadeDownTime <= 0.0f);
}

void Front::update(float dt)
{
    fadeUpTimer.update(dt);
    holdTimer.update(dt);
    fadeDownTimer.update(dt);
    changeTimer.update(dt);
    tornadoTimer.update(dt);
    // The active test lets the fade-out start once; without it the timer would be restarted on
    // each update after the hold and never run down.
    if (holdTimer.isDone() && fadeDownTime > 0.0f && !fadeDownTimer.isActive())
        fadeDownTimer.start(fadeDownTime);

    if (!changeTimer.isActive()) {
        changeTimer.setTimeRange(weather->randomChangeTime, 0.1f);
        changeTimer.start();
    }
    if (changeTimer.isDone()) {
        // Only the upper end is capped. A change that takes the intensity to 0 or below is left
        // standing, and isFinished then ends the front early.
        intensity += randomRange(weather->minIntensityChange, weather->maxIntensityChange, kStream);
        if (intensity > weather->maxFrontIntensity)
            intensity = weather->maxFrontIntensity;
        wind.x += randomRange(weather->minWindVelocityChange, weather->maxWindVelocityChange, kStream);
        wind.y += randomRange(weather->minWindVelocityChange, weather->maxWindVelocityChange, kStream);
        capLength(wind, weather->maxFrontWindSpeed);
        changeTimer.start();
    }

    // A front never leaves the world: at its edge it turns at random.
    Position candidate = position + velocity * dt;
    if (insideLevel(candidate)) {
        position = candidate;
    } else {
        // Only the heading is redrawn; the speed is kept, and the front does not move during this
        // update.
        float speed = velocity.length();
        velocity = randomUnitVector2(kStream) * speed;
    }

    // Lightning and puddles are tried on each update without dt in their chance, so their base
    // values are chances per update. Tornadoes wait for their own timer. The intensity passed is
    // the unfaded one.
    weather->tryLightning(position, intensity, fullRadius);
    if (!tornadoTimer.isActive()) {
        tornadoTimer.setTimeRange(weather->tornadoTryTime, 0.1f);
        tornadoTimer.start();
    }
    if (tornadoTimer.isDone()) {
        weather->tryTornado(position, intensity, fullRadius);
        tornadoTimer.start();
    }
    weather->tryPuddle(position, intensity, fullRadius);
}

void Front::write(PackedData& data) const
{
    // The order and widths here must match Front::read exactly, since the record carries no field
    // names or tags.
    fadeUpTimer.write(data);
    holdTimer.write(data);
    fadeDownTimer.write(data);
    changeTimer.write(data);
    data.writeFloat(intensity);
    data.writeFloat(wind.x);
    data.writeFloat(wind.y);
    data.writeFloat(fadeUpTime);
    data.writeFloat(holdTime);
    data.writeFloat(fadeDownTime);
    data.writeInt(position.level, 32);
    data.writeFloat(position.x);
    data.writeFloat(position.y);
    data.writeFloat(fullRadius);
    data.writeFloat(fadeRadius);
    data.writeFloat(velocity.x);
    data.writeFloat(velocity.y);
}

bool Front::read(PackedData& data)
{
    // The chain stops at the first timer that fails. The front may then be half filled, which is
    // harmless because readFronts discards it.
    if (!fadeUpTimer.read(data) || !holdTimer.read(data) || !fadeDownTimer.read(data) ||
        !changeTimer.read(data))
        return false;
    if (!readFinite(data, intensity) || !readFinite(data, wind.x) || !readFinite(data, wind.y) ||
        !readFinite(data, fadeUpTime) || !readFinite(data, holdTime) || !readFinite(data, fadeDownTime))
        return false;
    position.level = data.readInt(32);
    if (data.hasFailed())
        return false;
    // The level indexes the world's level lists later on.
    if (position.level < -1 || (gWorld && position.level >= gWorld->getNumLevels())) {
        data.markFailed();
        return false;
    }
    return readFinite(data, position.x) && readFinite(data, position.y) && readFinite(data, fullRadius) &&
           readFinite(data, fadeRadius) && readFinite(data, velocity.x) && readFinite(data, velocity.y);
}

// ---- Weather ----

Weather::Weather()
{
    load();
    activeFronts = 0;
}

Weather::~Weather()
{
    reset();
    fronts.clear();
}

void Weather::load()
{
    load(gDatabase ? gDatabase->findEntry("Weather") : nullptr);
}

void Weather::load(const DatabaseEntry* entry)
{
    // Without the entry every value is 0.
    auto real = [entry](const char* key) { return entry ? entry->getFloat(key, 0.0f) : 0.0f; };
    minFrontStartTime = real("MinFrontStartTime");
    maxFrontStartTime = real("MaxFrontStartTime");
    startTimer.setMinMaxTime(minFrontStartTime, maxFrontStartTime);
    maxFronts = entry ? entry->getInt("MaxFronts", 0) : 0;
    // A negative count means no slots.
    if (maxFronts < 0)
        maxFronts = 0;
    frontChance = real("FrontChance");
    fronts.clear();
    // Creates the empty slots; startFront relies on there being exactly maxFronts of them when it
    // searches by index.
    fronts.resize(maxFronts);
    minFrontIntensity = real("MinFrontIntensity");
    maxFrontIntensity = real("MaxFrontIntensity");
    maxTotalIntensity = real("MaxTotalIntensity");
    maxFrontWindSpeed = real("MaxFrontWindSpeed");
    maxTotalWindSpeed = real("MaxTotalWindSpeed");
    minFrontFadeUpTime = real("MinFrontFadeUpTime");
    maxFrontFadeUpTime = real("MaxFrontFadeUpTime");
    minFrontTime = real("MinFrontTime");
    maxFrontTime = real("MaxFrontTime");
    minFrontFadeDownTime = real("MinFrontFadeDownTime");
    maxFrontFadeDownTime = real("MaxFrontFadeDownTime");
    minIntensityChange = real("MinIntensityChange");
    maxIntensityChange = real("MaxIntensityChange");
    minWindVelocityChange = real("MinWindVelocityChange");
    maxWindVelocityChange = real("MaxWindVelocityChange");
    randomChangeTime = real("RandomChangeTime");
    minFrontSpeed = real("MinFrontSpeed");
    maxFrontSpeed = real("MaxFrontSpeed");
    minFrontMinDistance = real("MinFrontMinDistance");
    maxFrontMinDistance = real("MaxFrontMinDistance");
    minFrontMaxDistance = real("MinFrontMaxDistance");
    maxFrontMaxDistance = real("MaxFrontMaxDistance");
    baseRealLightningChance = real("BaseRealLightningChance");
    lightningDamageMinPerLevel = real("LightningDamageMinPerLevel");
    lightningDamageMaxPerLevel = real("LightningDamageMaxPerLevel");
    baseTornadoChance = real("BaseTornadoChance");
    tornadoTryTime = real("TornadoTryTime");
    tornadoTime = real("TornadoTime");
    basePuddleChance = real("BasePuddleChance");
}

void Weather::reset()
{
    fronts.clear();
    // The empty slots are made again at once, because startFront and readFronts index into them
    // without resizing.
    fronts.resize(maxFronts);
    startTimer.stop();
    activeFronts = 0;
}

Front* Weather::getFront(int slot) const
{
    // Gives null both for an index out of range and for an empty slot; the pointer is only lent
    // and dies with the front.
    return slot >= 0 && slot < static_cast<int>(fronts.size()) ? fronts[slot].get() : nullptr;
}

void Weather::update(float dt)
{
    if (!startTimer.isActive())
        startTimer.start();
    startTimer.update(dt);
    if (startTimer.isDone()) {
        Position at;
        if (pickStartPoint(at))
            startFront(at);
        // Restarted whether or not a front came of it, so a failed pick or roll waits a whole new
        // interval.
        startTimer.start();
    }
    for (auto& slot : fronts) {
        if (!slot)
            continue;
        slot->update(dt);
        // Freeing the slot and lowering the count belong together; otherwise startFront would see
        // the weather as full while slots are free.
        if (slot->isFinished()) {
            slot.reset();
            --activeFronts;
        }
    }
}

bool Weather::pickStartPoint(Position& out) const
{
    if (!gWorld)
        return false;
    Array<int> levels;
    for (int i = 0; i < gWorld->getNumLevels(); ++i) {
        Level* level = gWorld->getLevel(i);
        // Levels with a multiplier of 0 or less never start a front, though one may still drift
        // onto them. The remaining levels are equally likely.
        if (level && level->getWeatherIntensityMult() > 0.0f)
            levels.push_back(i);
    }
    if (levels.empty())
        return false;
    int level = levels[randomInt(static_cast<int>(levels.size()), kStream)];
    float x = randomFloat(levelWidth(), kStream);
    float y = randomFloat(levelHeight(), kStream);
    out = Position(level, Vector2(x, y));
    return true;
}

void Weather::startFront(const Position& at)
{
    float chance = modified(ModifiedNumberWeatherFront, at.level, frontChance);
    // The roll comes first, so a positive chance uses up a draw even when all slots are taken.
    if (!roll(chance) || activeFronts >= maxFronts)
        return;
    int slot = 0;
    while (slot < maxFronts && fronts[slot])
        ++slot;
    if (slot >= maxFronts)
        return;
    auto front = std::make_unique<Front>();
    front->weather = this;
    front->intensity = randomRange(minFrontIntensity, maxFrontIntensity, kStream);
    // Drawn into a local before the direction, because C++ leaves the order of the two operands of
    // a product open. The drift below is drawn the same way, independent of the wind.
    float speed = randomFloat(maxFrontWindSpeed, kStream);
    front->wind = randomUnitVector2(kStream) * speed;
    front->position = at;
    float drift = randomRange(minFrontSpeed, maxFrontSpeed, kStream);
    front->velocity = randomUnitVector2(kStream) * drift;
    // The radii are configured as fractions of the level width: 0.5 on a level 2000 wide gives
    // 1000.
    front->fullRadius = randomRange(minFrontMinDistance, maxFrontMinDistance, kStream) * levelWidth();
    front->fadeRadius = randomRange(minFrontMaxDistance, maxFrontMaxDistance, kStream) * levelWidth();
    front->fadeUpTime = randomRange(minFrontFadeUpTime, maxFrontFadeUpTime, kStream);
    front->holdTime = randomRange(minFrontTime, maxFrontTime, kStream);
    front->fadeDownTime = randomRange(minFrontFadeDownTime, maxFrontFadeDownTime, kStream);
    front->fadeUpTimer.start(front->fadeUpTime);
    // Starts together with the fade-in, so the hold time includes it: a fade-in of 10 and a hold
    // of 60 leave 50 at full strength.
    front->holdTimer.start(front->holdTime);
    front->changeTimer.setTimeRange(randomChangeTime, 0.1f);
    front->changeTimer.start();
    front->tornadoTimer.setTimeRange(tornadoTryTime, 0.1f);
    front->tornadoTimer.start();
    fronts[slot] = std::move(front);
    ++activeFronts;
}

void Weather::getWeatherAt(const Position& position, float& intensity, Vector2& wind) const
{
    intensity = 0.0f;
    wind = Vector2(0.0f, 0.0f);
    for (const auto& front : fronts) {
        if (!front)
            continue;
        float d = (position - front->position).length();
        float fade = front->getFade();
        if (d < front->fullRadius) {
            intensity += front->intensity * fade;
            wind += fade * front->wind;
        } else if (d < front->fadeRadius) {
            // Falls linearly from 1 at fullRadius to 0 at fadeRadius. With radii 100 and 300 and a
            // distance of 150, f is 1 - 50 / 200 = 0.75; an intensity of 0.8 at fade 0.5 then adds
            // 0.3. The two distance tests rule out a zero divisor, as no distance passes both when
            // the radii are equal.
            float f = 1.0f - (d - front->fullRadius) / (front->fadeRadius - front->fullRadius);
            intensity += front->intensity * fade * f;
            wind += f * fade * front->wind;
        }
    }
    // A negative total cap falls back to the cap of a single front, while 0 is a real cap and
    // silences the intensity. The wind limit below works the same way.
    float intensityCap = maxTotalIntensity < 0.0f ? maxFrontIntensity : maxTotalIntensity;
    if (intensity > intensityCap)
        intensity = intensityCap;
    capLength(wind, maxTotalWindSpeed < 0.0f ? maxFrontWindSpeed : maxTotalWindSpeed);
}

void Weather::writePlayerWeather(PackedData& data, const Position& position) const
{
    float intensity = 0.0f;
    Vector2 wind;
    getWeatherAt(position, intensity, wind);
    data.writeFloat(intensity);
    data.writeFloat(wind.x);
    data.writeFloat(wind.y);
}

void Weather::blowOutTorches(const Position& position, float radius, float strength)
{
    if (!gGame)
        return;
    Array<Entity*> inReach;
    entityTable()->getEntitiesInRadius(position, radius, false, inReach);
    for (Entity* entity : inReach)
        if (auto* torch = dynamic_cast<Torch*>(entity))
            torch->windGust(strength);
}

void Weather::writeFronts(PackedData& data) const
{
    // Only filled slots are written, without their index. Fronts in slots 0 and 2 are saved as two
    // records and come back in slots 0 and 1.
    data.writeInt(activeFronts, 32);
    for (const auto& front : fronts)
        if (front)
            front->write(data);
}

bool Weather::readFronts(PackedData& data)
{
    int count = data.readInt(32);
    if (data.hasFailed())
        return false;
    if (count < 0 || static_cast<uint32_t>(count) > data.getRemainingBits() / kMinFrontBits) {
        data.markFailed();
        logDeveloper(formatString("Weather: a saved front count of %d does not fit the data", count));
        return false;
    }
    // Records are collected here first, so a damaged one leaves the current fronts untouched.
    Array<std::unique_ptr<Front>> read;
    for (int i = 0; i < count; ++i) {
        auto front = std::make_unique<Front>();
        front->weather = this;
        if (!front->read(data)) {
            logDeveloper(formatString("Weather: saved front %d is damaged", i));
            return false;
        }
        // Surplus records are still read so that the stream ends up behind the block. With 5 saved
        // fronts and 3 slots the first 3 are kept, which also keeps the index below within the
        // slots.
        if (i < maxFronts)
            read.push_back(std::move(front));
    }
    reset();
    for (size_t i = 0; i < read.size(); ++i)
        fronts[i] = std::move(read[i]);
    activeFronts = static_cast<int>(read.size());
    return true;
}

// ---- Attempts near a centre ----

void Weather::tryLightning(const Position& center, float intensity, float radius)
{
    if (!gGame || gGame->isFreezing())
        return;
    if (!roll(modified(ModifiedNumberLightning, center.level, intensity * baseRealLightningChance)))
        return;
    Position source = offsetNear(center, radius);
    Position strike = offsetNear(source, kStrikeSpread);
    if (source.level < 0 || strike.level < 0)
        return;
    // Strikes happen only within reach of a player; elsewhere nobody would see them, and the
    // attempt ends before any entity is made.
    Player* nearest = playerRoster()->getNearestPlayer(strike, false);
    if (!nearest || nearest->getPosition().getDistanceTo(strike) > kStrikePlayerReach || isHouse(strike))
        return;

    auto* from = new Entity;
    from->setModel("Models/Effects/lightningSource.mdl");
    from->setPosition(source);
    from->setScale(kSourceScale);
    // A result of -1 means the table did not take the entity, so it is still ours to delete.
    if (entityTable()->addEntity(from) == -1) {
        delete from;
        return;
    }
    auto* to = new Entity;
    to->setModel("Models/Effects/lightningDest.mdl");
    to->setPosition(strike);
    to->setLight(Color(1.0f, 1.0f, 1.0f), kDestFalloff);
    if (entityTable()->addEntity(to) == -1) {
        delete to;
        return;
    }
    entityTable()->spawnEffect("Models/Effects/lightningBoltExplosionWeather.mdl", strike, kStrikeEffectTime);
    // The bolt gets a default Damage; the harm is dealt separately by the area damage below.
    from->fireProjectile("ProjWeatherLightningBolt", Damage(), false, false, from, to, strike, nullptr, 0,
                         0.0f, Damage(), nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);

    Array<Entity*> near;
    entityTable()->getEntitiesInRadius(strike, kStrikeHearing, false, near);
    for (Entity* entity : near)
        if (entity)
            entity->nearbyLightningStrike();

    int damage = rollLightningDamage();
    if (damage > 0 && gCombatSystem)
        gCombatSystem->doAreaDamage(to, to->getPosition(), kStrikeDamageRadius, damage, DamageTypeLightning,
                                    false);
    // The two ends of the bolt go when its flash does; kept, every strike
    // would hold two table slots until its level is purged.
    from->fadeRemove(kStrikeEffectTime);
    to->fadeRemove(kStrikeEffectTime);
}

int Weather::rollLightningDamage() const
{
    int monsterLevel = gWorld ? gWorld->getMinMonsterLevel() : 0;
    // At monster level 10 a draw of 2.35 gives 23.5 and so 23. Without a world the level is 0, the
    // result is 0, and tryLightning skips the area damage.
    return static_cast<int>(
        std::floor(static_cast<float>(monsterLevel) *
                   randomRange(lightningDamageMinPerLevel, lightningDamageMaxPerLevel, kStream)));
}

void Weather::tryTornado(const Position& center, float intensity, float radius)
{
    if (!gGame || gGame->isFreezing())
        return;
    if (!roll(modified(ModifiedNumberTornado, center.level, intensity * baseTornadoChance)))
        return;
    Position at = offsetNear(center, radius);
    if (at.level < 0 || isHouse(at))
        return;
    Player* first = playerRoster()->getPlayer(0);
    MonsterType* type = gGameRules ? gGameRules->findMonsterType("MonsterTornado") : nullptr;
    if (!first || !type)
        return;

    auto* tornado = new Actor;
    tornado->setMonsterType(type, gWorld ? gWorld->getLevelMonsterLevel(at.level) : 0, false);
    // The search range in grid cells across a level: 2000 / 32 gives 62. An unset grid size yields
    // 0 instead of a division by zero.
    int rings = gGameRules && gGameRules->gridSize > 0.0f
                    ? static_cast<int>(gGameRules->levelWidth / gGameRules->gridSize)
                    : 0;
    // Preset to the drawn point, so the position is defined even if the search leaves it
    // unchanged.
    Position open = at;
    entityTable()->findOpenPosition(at, rings, open, tornado, false, true, true, kTornadoMask);
    tornado->setPosition(open);
    if (entityTable()->addEntity(tornado) == -1) {
        delete tornado;
        return;
    }
    if (Event* gone = deleteEvent())
        tornado->queueEvent(gone, tornadoTime);
    // Actor and funnel are both kept out of the save, so a save made during a tornado does not
    // store half of the pair.
    tornado->setDontSave(true);
    // Its attack range, until actors carry their attack damage list.
    Damage damage(tornado->getBaseMinDamage(), tornado->getBaseMaxDamage(), DamageTypePhysical);

    Projectile* funnel =
        tornado->fireProjectile("ProjTornadoNatural", damage, false, false, first, nullptr, at, nullptr, 0,
                                0.0f, Damage(), nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);
    if (!funnel) {
        // The actor is already in the table here, so it must be removed through it and not deleted
        // directly.
        entityTable()->removeEntity(tornado, true);
        return;
    }
    // The same time as the actor's queued delete event, so that funnel and actor end together.
    funnel->setLifeTime(tornadoTime);
    funnel->setDontSave(true);
    gGame->getNews().broadcastMessage(LocalizationSystem::makeKey("TornadoWarning"), WorldNews::MessageForeignNews, false, 0,
                            -1, -1);
}

void Weather::tryPuddle(const Position& center, float intensity, float radius)
{
    // Unlike the other two attempts, this chance is not modified by the rules, and freezing does
    // not stop it but turns the water into ice.
    if (!gGame || !roll(intensity * basePuddleChance))
        return;
    Position at = offsetNear(center, radius);
    if (at.level < 0 || isHouse(at))
        return;
    Entity* puddle = gGame->spawnObjectByName(gGame->isFreezing() ? "TrapIce" : "TrapWater", at, true);
    // The spawn may end up away from the requested point. One that lands 150 away exceeds the
    // limit of 100 and is removed again.
    if (puddle && puddle->getPosition().getDistanceTo(at) > kPuddleDrift)
        entityTable()->removeEntity(puddle, true);
}
