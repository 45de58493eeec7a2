// The music that follows a player's fight: intensities per track, the
// current track's hysteresis and volume, and what the player sends.
#include <gtest/gtest.h>

#include <string>

#include "../support/ServerTestWorld.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/DynamicMusicState.h"
#include "server/entities/Entity.h"

namespace combatmusic {

// An opponent that names the music entry it is given.
class Opponent : public Entity {
  public:
    // The music state asks an opponent only for its music entry, so a bare entity that returns a
    // given one is enough. The entry may be null and is not owned.
    explicit Opponent(DatabaseEntry* entry) : music(entry) {}
    DatabaseEntry* getMusicDatabaseEntry() const override { return music; }
    DatabaseEntry* music;
};

// Two tracks and a non-music entry; every amount is multiplied by 0.5.
const char* const tracks = R"(
CombatMusicA
{
    Type                        Music
    IntensityMult               0.5
    HitIntensity                10
    PainIntensity               4
    MissedIntensity             2
    MissIntensity               6
    KillIntensity               20
    KilledIntensity             8
    EnemySkillUseIntensity      12
    IntensityDecreasePerSecond  2
    IntensityDiffToChange       5
    MaxIntensity                8
    MinVolumeIntensity          2
    MaxVolumeIntensity          10
}
CombatMusicB
{
    Type                        Music
    IntensityMult               1
    HitIntensity                1
    IntensityDecreasePerSecond  0
    IntensityDiffToChange       5
    MaxIntensity                100
    MinVolumeIntensity          4
    MaxVolumeIntensity          4
}
CombatMusicNotMusic
{
    Type                        Info
    HitIntensity                10
    MaxIntensity                10
}
)";

// Fixture that provides a world with its database and the two test tracks. Most tests drive a
// DynamicMusicState directly: events or direct writes set a track's intensity, and update() then
// lets it fall, picks the current track and works out the volume.
class CombatMusicTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The database is global and may still hold the entries from an earlier test, so they are
        // parsed only if they are not there yet.
        if (!gDatabase->findEntry("CombatMusicA")) {
            const std::string text = tracks;
            gDatabase->loadSubDatabase("combat-music-test.gdb", DbTypeNone, 96, -1);
            gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
        }
        a = gDatabase->findEntry("CombatMusicA");
        b = gDatabase->findEntry("CombatMusicB");
        // A null entry would equal the null that getCurrentEntry gives when nothing plays, and a
        // comparison could then pass by mistake.
        ASSERT_TRUE(a && b);
    }

    ServerTestWorld world;
    DatabaseEntry* a = nullptr;
    DatabaseEntry* b = nullptr;
};

TEST_F(CombatMusicTest, EventsRaiseTheirTracksAmountUpToTheMaximum)
{
    Opponent enemy(a);
    // The lambdas in the table capture nothing, so they fit into a plain function pointer. A hit
    // gives 10 x 0.5 = 5; a kill would give 20 x 0.5 = 10 but stops at the track's maximum of 8.
    struct Case {
        const char* event;
        void (*raise)(DynamicMusicState&, const Entity*);
        float intensity; // after one event, amounts halved by the multiplier
    };
    const Case cases[] = {
        {"hit", [](DynamicMusicState& s, const Entity* e) { s.addHitIntensity(e, false); }, 5.0f},
        {"hit without an event", [](DynamicMusicState& s, const Entity* e) { s.addHitIntensity(e, true); }, 0.0f},
        {"pain", [](DynamicMusicState& s, const Entity* e) { s.addPainIntensity(e, false, false); }, 2.0f},
        {"pain over time", [](DynamicMusicState& s, const Entity* e) { s.addPainIntensity(e, true, false); }, 0.0f},
        {"pain without an event", [](DynamicMusicState& s, const Entity* e) { s.addPainIntensity(e, false, true); },
         0.0f},
        {"missed", [](DynamicMusicState& s, const Entity* e) { s.addMissedIntensity(e); }, 1.0f},
        {"miss", [](DynamicMusicState& s, const Entity* e) { s.addMissIntensity(e); }, 3.0f},
        {"kill", [](DynamicMusicState& s, const Entity* e) { s.addKillIntensity(e); }, 8.0f},
        {"killed", [](DynamicMusicState& s, const Entity* e) { s.addKilledIntensity(e); }, 4.0f},
        {"enemy skill", [](DynamicMusicState& s, const Entity* e) { s.addEnemySkillUseIntensity(e); }, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        DynamicMusicState state;
        // The track count is read before getTrack, because getTrack makes a missing track and
        // would hide that the event had met none.
        c.raise(state, &enemy);
        // A suppressed event meets no track at all.
        const float intensity = state.getTrackCount() > 0 ? state.getTrack(&enemy)->intensity : 0.0f;
        EXPECT_FLOAT_EQ(intensity, c.intensity);
    }
    // Two hits of 5 with a maximum of 8 leave 8.
    DynamicMusicState state;
    state.addHitIntensity(&enemy, false);
    state.addHitIntensity(&enemy, false);
    EXPECT_FLOAT_EQ(state.getTrack(&enemy)->intensity, 8.0f);
}

TEST_F(CombatMusicTest, OpponentsWithoutAMusicEntryAddNothing)
{
    Opponent none(nullptr);
    // This entry does have a HitIntensity, so it is its type and not a missing amount that keeps
    // it from becoming a track.
    Opponent info(gDatabase->findEntry("CombatMusicNotMusic"));
    ASSERT_NE(info.music, nullptr);
    DynamicMusicState state;
    state.addHitIntensity(&none, false);
    state.addHitIntensity(&info, false);
    state.addHitIntensity(nullptr, false);
    EXPECT_EQ(state.getTrackCount(), 0);
    // An update without any tracks must also work and leave no entry and a volume of 0.
    state.update(0.1f);
    EXPECT_EQ(state.getCurrentEntry(), nullptr);
    EXPECT_FLOAT_EQ(state.getVolume(), 0.0f);
}

TEST_F(CombatMusicTest, IntensityDecaysAndAnEmptyTrackIsNoCandidate)
{
    Opponent enemy(a);
    DynamicMusicState state;
    // Sets the intensity directly. Track A loses 2 per second: 3 falls to 1, and the next second
    // would take it to -1 but stops at 0.
    state.getTrack(&enemy)->intensity = 3.0f;
    state.update(1.0f);
    EXPECT_FLOAT_EQ(state.getTrack(&enemy)->intensity, 1.0f);
    state.update(1.0f);
    EXPECT_FLOAT_EQ(state.getTrack(&enemy)->intensity, 0.0f);
    EXPECT_EQ(state.getCurrentEntry(), nullptr) << "below the low threshold nothing is reported";
    state.update(1.0f);
    EXPECT_FLOAT_EQ(state.getTrack(&enemy)->intensity, 0.0f) << "no candidate, nothing falls further";
}

TEST_F(CombatMusicTest, AnotherTrackTakesOverOnlyPastTheMarginOrBelowTheLowThreshold)
{
    Opponent first(a);
    Opponent second(b);
    struct Case {
        const char* name;
        float current;
        float other;
        bool replaced;
    };
    const Case cases[] = {
        {"within the margin", 10.0f, 14.0f, false},
        {"past the margin", 10.0f, 15.5f, true},
        {"current below its own low threshold", 1.5f, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicMusicState state;
        DynamicMusicData* trackA = state.getTrack(&first);
        // Without decay the updates only choose between tracks, and the raised maximum keeps A's
        // usual limit of 8 from cutting the 10 set here.
        trackA->decay = 0.0f;
        trackA->maximum = 100.0f;
        trackA->intensity = c.current;
        // The first update runs before B has any intensity, so that A can become the current track
        // and B has to displace it.
        state.update(0.0f);
        // In the third case A has 1.5, below its low threshold of 2, so nothing is current yet.
        ASSERT_EQ(state.getCurrentEntry() == a, c.current >= trackA->lowThreshold);
        state.getTrack(&second)->intensity = c.other;
        state.update(0.0f);
        // The margin is 5. 14 against 10 is only 4 ahead and changes nothing; 15.5 is 5.5 ahead
        // and takes over. 5 against 1.5 is only 3.5 ahead, but the margin does not protect a track
        // below its own low threshold.
        EXPECT_EQ(state.getCurrentEntry(), c.replaced ? b : a);
    }

    // Of two equal tracks the one met first stays best.
    DynamicMusicState state;
    state.getTrack(&first)->decay = 0.0f;
    // Both tracks lie above their low thresholds and none is current yet, so the margin plays no
    // part and only the order of meeting decides.
    state.getTrack(&first)->intensity = 6.0f;
    state.getTrack(&second)->intensity = 6.0f;
    state.update(0.0f);
    EXPECT_EQ(state.getCurrentEntry(), a);
}

TEST_F(CombatMusicTest, VolumeRisesBetweenTheThresholds)
{
    Opponent enemy(a);
    Opponent flat(b);
    struct Case {
        Opponent* opponent;
        float intensity;
        float volume;
    };
    // A: low 2, high 10. B: both 4.
    const Case cases[] = {
        {&enemy, 2.0f, 0.0f}, {&enemy, 6.0f, 0.5f}, {&enemy, 12.0f, 1.0f},
        {&flat, 4.0f, 0.0f},  {&flat, 4.1f, 1.0f},
    };
    // The volume is the share of the way from low to high, held between 0 and 1: for A, 6 gives (6
    // - 2) / (10 - 2) = 0.5, and 12 would give 1.25 but is cut to 1. B has no distance between its
    // thresholds to divide by, so it jumps from 0 at 4 to full volume just above.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opponent->music->getName().c_str() << " at " << c.intensity);
        DynamicMusicState state;
        DynamicMusicData* track = state.getTrack(c.opponent);
        track->decay = 0.0f;
        // Raised because A's usual maximum of 8 lies below the 12 that one case needs.
        track->maximum = 100.0f;
        track->intensity = c.intensity;
        state.update(0.0f);
        EXPECT_FLOAT_EQ(state.getVolume(), c.volume);
    }
    DynamicMusicState state;
    DynamicMusicData* track = state.getTrack(&enemy);
    track->decay = 0.0f;
    track->intensity = 1.9f;
    state.update(0.0f);
    EXPECT_EQ(state.getCurrentEntry(), nullptr) << "below the low threshold";
    // Clearing drops the tracks and resets the volume at once, without another update.
    state.clear();
    EXPECT_EQ(state.getTrackCount(), 0);
    EXPECT_FLOAT_EQ(state.getVolume(), 0.0f);
}

// A player hit by a shipped hostile ship sends the battle music with a
// volume; a defended attack changes nothing.
TEST_F(CombatMusicTest, APlayerFightingAHostileShipSendsItsTrack)
{
    TestPlayer* player = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)), 5);
    ASSERT_NE(player, nullptr);
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    auto* monster = new Actor;
    // The type is set before the monster enters the world; it also decides which music entry the
    // monster names.
    monster->setMonsterType(moth, 4, false);
    monster->setPosition(Position(0, Vector2(205.0f, 200.0f)));
    ASSERT_NE(world.game().getEntityTable().addEntity(monster), -1);
    DatabaseEntry* battle = gDatabase->findEntry("MusicBattle");
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(monster->getMusicDatabaseEntry(), battle) << "the shipped archetypes name the battle music";

    player->onHit(monster, false);
    EXPECT_EQ(player->getMusicState().getTrackCount(), 0) << "a defended attack adds nothing";
    // Several hits build up intensity, as the volume is still 0 at the low threshold itself.
    for (int i = 0; i < 3; ++i)
        player->handleDamageTaken(1, monster, false, false);
    // The hits only raise the track. The current entry and the volume are worked out when the
    // player thinks, so the checks have to follow this call.
    player->think(0.1f);
    EXPECT_EQ(player->getMusicState().getCurrentEntry(), battle);
    EXPECT_GT(player->getMusicState().getVolume(), 0.0f);
}

} // namespace combatmusic
