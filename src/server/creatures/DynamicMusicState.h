#pragma once
// The music that follows a player's fight. Each opponent may name a Music
// entry; combat events between the player and it raise that track's
// intensity, which decays every frame. The most intense track becomes the
// current one, with a margin so two close tracks do not flip back and forth,
// and its intensity between two thresholds becomes the music's volume.
#include <memory>
#include <vector>

class DatabaseEntry;
class Entity;

struct DynamicMusicData {
    // Reads the thirteen keys; the seven event amounts are kept multiplied
    // by IntensityMult.
    explicit DynamicMusicData(DatabaseEntry* entry);

    DatabaseEntry* entry = nullptr;
    float intensityMult = 0.0f;
    float missed = 0.0f;
    float pain = 0.0f;
    float miss = 0.0f;
    float hit = 0.0f;
    float kill = 0.0f;
    float killed = 0.0f;
    float enemySkillUse = 0.0f;
    float decay = 0.0f;
    float changeMargin = 0.0f;
    float maximum = 0.0f;
    float lowThreshold = 0.0f;
    float highThreshold = 0.0f;
    float intensity = 0.0f;
};

class DynamicMusicState {
  public:
    // The track of the entity's Music entry, made on first contact; none
    // for an entity without one.
    DynamicMusicData* getTrack(const Entity* entity);

    void addMissedIntensity(const Entity* attacker);
    // Nothing for damage over time or a hit that raises no event.
    void addPainIntensity(const Entity* attacker, bool damageOverTime, bool noHitEvent);
    void addMissIntensity(const Entity* target);
    void addHitIntensity(const Entity* target, bool noHitEvent);
    void addKillIntensity(const Entity* killed);
    void addKilledIntensity(const Entity* killer);
    void addEnemySkillUseIntensity(const Entity* user);

    void update(float seconds);
    // 0 to 1 between the current track's thresholds.
    float getVolume() const;
    // None below the current track's low threshold.
    DatabaseEntry* getCurrentEntry() const;
    void clear();

    int getTrackCount() const { return static_cast<int>(tracks.size()); }

  private:
    void add(const Entity* other, float DynamicMusicData::*amount);

    std::vector<std::unique_ptr<DynamicMusicData>> tracks;
    int current = -1;
};
