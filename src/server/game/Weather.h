#pragma once
// The world's weather: a fixed number of front slots. Fronts start at random
// points of levels whose Area allows weather, drift across level borders,
// fade in, hold, fade out and change at random while they last; near their
// centres they roll lightning, tornadoes and puddles. All tuning comes from
// the database entry "Weather"; without it the weather stays calm.
//
// Every draw is on random stream 0. The fronts go into the world save; the
// tornado timer does not and restarts with the first update after a load.
#include <memory>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/Timer.h"
#include "core/Vector2.h"

class DatabaseEntry;
class Weather;

class Front {
  public:
    // In [0, 1]: rising during the fade-in, falling during the fade-out.
    float getFade() const;
    // The wind at the centre, faded.
    Vector2 getWind() const { return wind * getFade(); }
    bool isFinished() const;

    void update(float dt);
    void write(PackedData& data) const;
    // False, with the stream marked failed, for a short record or a value
    // that is not a finite number.
    bool read(PackedData& data);

    Timer fadeUpTimer;
    Timer holdTimer;
    Timer fadeDownTimer;
    Timer changeTimer;
    Timer tornadoTimer;
    Weather* weather = nullptr; // not owned
    float intensity = 0.0f;
    Vector2 wind;
    float fadeUpTime = 0.0f;
    float holdTime = 0.0f;
    float fadeDownTime = 0.0f;
    Position position;
    Vector2 velocity;
    float fullRadius = 0.0f;
    float fadeRadius = 0.0f;
};

class Weather {
  public:
    // Reads the "Weather" entry of the database.
    Weather();
    virtual ~Weather();

    void load();
    // The tuning from entry (every key defaults to 0; null: no slots).
    void load(const DatabaseEntry* entry);
    void reset();
    void update(float dt);
    // Changes when the weather changes: the number of active fronts.
    int getStateIndex() const { return activeFronts; }

    void getWeatherAt(const Position& position, float& intensity, Vector2& wind) const;
    // Intensity, then the wind x and y at the position (a client's player's).
    virtual void writePlayerWeather(PackedData& data, const Position& position) const;

    // Skills with a wind effect: torches within radius go out.
    void addEffect(const Position& position, float radius, float strength)
    {
        blowOutTorches(position, radius, strength);
    }
    void blowOutTorches(const Position& position, float radius, float strength);

    // The fronts block of the world save.
    void writeFronts(PackedData& data) const;
    // Into a reset weather. A count that is negative or more than the data
    // can hold refuses the block (false, the stream marked failed, no
    // fronts kept); fronts beyond the slots are read and dropped.
    bool readFronts(PackedData& data);

    // Tries to start a front at a point (a start attempt after its point
    // was picked).
    void startFront(const Position& at);
    // One attempt each near a centre, as a front's update makes them.
    void tryLightning(const Position& center, float intensity, float radius);
    void tryTornado(const Position& center, float intensity, float radius);
    void tryPuddle(const Position& center, float intensity, float radius);
    // A strike's damage: the world's lowest monster level times a draw in
    // the per-level range, rounded down.
    int rollLightningDamage() const;

    int getActiveFronts() const { return activeFronts; }
    int getMaxFronts() const { return maxFronts; }
    // The front in slot, or null (also for a slot out of range).
    Front* getFront(int slot) const;

    float minFrontStartTime = 0.0f, maxFrontStartTime = 0.0f;
    Timer startTimer;
    float minFrontIntensity = 0.0f, maxFrontIntensity = 0.0f;
    float maxTotalIntensity = 0.0f;
    float maxFrontWindSpeed = 0.0f;
    float maxTotalWindSpeed = 0.0f;
    float minFrontFadeUpTime = 0.0f, maxFrontFadeUpTime = 0.0f;
    float minFrontTime = 0.0f, maxFrontTime = 0.0f;
    float minFrontFadeDownTime = 0.0f, maxFrontFadeDownTime = 0.0f;
    float minIntensityChange = 0.0f, maxIntensityChange = 0.0f;
    float minWindVelocityChange = 0.0f, maxWindVelocityChange = 0.0f;
    float randomChangeTime = 0.0f;
    float minFrontSpeed = 0.0f, maxFrontSpeed = 0.0f;
    float minFrontMinDistance = 0.0f, maxFrontMinDistance = 0.0f;
    float minFrontMaxDistance = 0.0f, maxFrontMaxDistance = 0.0f;
    float frontChance = 0.0f;
    float baseRealLightningChance = 0.0f;
    float lightningDamageMinPerLevel = 0.0f, lightningDamageMaxPerLevel = 0.0f;
    float baseTornadoChance = 0.0f;
    float tornadoTryTime = 0.0f;
    float tornadoTime = 0.0f;
    float basePuddleChance = 0.0f;

  private:
    bool pickStartPoint(Position& out) const;
    int activeFronts = 0;
    int maxFronts = 0;
    Array<std::unique_ptr<Front>> fronts;
};

// The running world's weather; null while no world runs or it has none.
Weather* gameWeather();
