/*
 * Keeps an intensity for each Music entry met in a fight and picks the track to play. The event
 * functions name their amount by a member pointer and pass it to add, which finds or creates the
 * track through getTrack. update decays the tracks and chooses current, which getVolume and
 * getCurrentEntry then read. current is an index into tracks, -1 before the first choice, and
 * stays valid because tracks are dropped only in clear, which resets it too.
 */
#include "server/creatures/DynamicMusicState.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/Systems.h"
#include "server/entities/Entity.h"

// source is read without a test, so it must not be null; getTrack sees to that. The event amounts
// are scaled once here: a HitIntensity of 4 with a multiplier of 0.5 adds 2 per hit. Decay,
// margin, maximum and thresholds stay unscaled.
DynamicMusicData::DynamicMusicData(DatabaseEntry* source) : entry(source)
{
    intensityMult = entry->getFloat("IntensityMult", 0.0f);
    missed = entry->getFloat("MissedIntensity", 0.0f) * intensityMult;
    pain = entry->getFloat("PainIntensity", 0.0f) * intensityMult;
    miss = entry->getFloat("MissIntensity", 0.0f) * intensityMult;
    hit = entry->getFloat("HitIntensity", 0.0f) * intensityMult;
    kill = entry->getFloat("KillIntensity", 0.0f) * intensityMult;
    killed = entry->getFloat("KilledIntensity", 0.0f) * intensityMult;
    enemySkillUse = entry->getFloat("EnemySkillUseIntensity", 0.0f) * intensityMult;
    decay = entry->getFloat("IntensityDecreasePerSecond", 0.0f);
    changeMargin = entry->getFloat("IntensityDiffToChange", 0.0f);
    maximum = entry->getFloat("MaxIntensity", 0.0f);
    lowThreshold = entry->getFloat("MinVolumeIntensity", 0.0f);
    highThreshold = entry->getFloat("MaxVolumeIntensity", 0.0f);
}

DynamicMusicData* DynamicMusicState::getTrack(const Entity* entity)
{
    DatabaseEntry* entry = entity ? entity->getMusicDatabaseEntry() : nullptr;
    if (!entry || !gDatabase || gDatabase->getEntryType(entry) != DbTypeMusic)
        return nullptr;
    for (const std::unique_ptr<DynamicMusicData>& track : tracks)
        if (track->entry == entry)
            return track.get();
    tracks.push_back(std::make_unique<DynamicMusicData>(entry));
    // The tracks are held by pointer, so an address given out here survives later growth of the
    // vector.
    return tracks.back().get();
}

void DynamicMusicState::add(const Entity* other, float DynamicMusicData::*amount)
{
    // The sum is capped: at intensity 9 with a maximum of 10, a hit worth 3 gives 10.
    if (DynamicMusicData* track = getTrack(other))
        track->intensity = std::min(track->intensity + track->*amount, track->maximum);
}

void DynamicMusicState::addMissedIntensity(const Entity* attacker) { add(attacker, &DynamicMusicData::missed); }

void DynamicMusicState::addPainIntensity(const Entity* attacker, bool damageOverTime, bool noHitEvent)
{
    if (!damageOverTime && !noHitEvent)
        add(attacker, &DynamicMusicData::pain);
}

void DynamicMusicState::addMissIntensity(const Entity* target) { add(target, &DynamicMusicData::miss); }

void DynamicMusicState::addHitIntensity(const Entity* target, bool noHitEvent)
{
    if (!noHitEvent)
        add(target, &DynamicMusicData::hit);
}

void DynamicMusicState::addKillIntensity(const Entity* killedEntity) { add(killedEntity, &DynamicMusicData::kill); }

void DynamicMusicState::addKilledIntensity(const Entity* killer) { add(killer, &DynamicMusicData::killed); }

void DynamicMusicState::addEnemySkillUseIntensity(const Entity* user)
{
    add(user, &DynamicMusicData::enemySkillUse);
}

void DynamicMusicState::update(float seconds)
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
        DynamicMusicData& track = *tracks[i];
        if (!(track.intensity > 0.0f))
            continue;
        track.intensity -= seconds * track.decay;
        if (track.intensity < 0.0f) {
            track.intensity = 0.0f;
            continue;
        }
        if (best == -1 || track.intensity > tracks[best]->intensity)
            best = i;
    }
    if (current == -1) {
        // The first choice needs no margin. From then on current is not set back to -1 here, even
        // when every track has faded.
        current = best;
        return;
    }
    if (best == -1 || best == current)
        return;
    const DynamicMusicData& now = *tracks[current];
    // With the current track at 10 and a margin of 3, a rival must exceed 13 to take over. Once
    // the current track is below its own low threshold, the margin no longer protects it.
    if (tracks[best]->intensity > now.intensity + now.changeMargin || now.intensity < now.lowThreshold)
        current = best;
}

float DynamicMusicState::getVolume() const
{
    if (current == -1)
        return 0.0f;
    const DynamicMusicData& track = *tracks[current];
    if (track.intensity <= track.lowThreshold)
        return 0.0f;
    const float span = track.highThreshold - track.lowThreshold;
    // The span test also guards the division below against thresholds that are equal or reversed.
    // With thresholds 20 and 60, an intensity of 40 gives a volume of 0.5.
    if (track.intensity >= track.highThreshold || span <= 0.0f)
        return 1.0f;
    return (track.intensity - track.lowThreshold) / span;
}

DatabaseEntry* DynamicMusicState::getCurrentEntry() const
{
    // At exactly the low threshold the entry is still named although getVolume already gives 0.
    if (current == -1 || tracks[current]->intensity < tracks[current]->lowThreshold)
        return nullptr;
    return tracks[current]->entry;
}

void DynamicMusicState::clear()
{
    current = -1;
    tracks.clear();
}
