// The animation commands of an entity mirror's model: each of the fifteen
// kinds reaches the sound or effect hooks with its arguments, a command of
// another name or short of arguments does nothing, and the triggers fire at
// their frames over one pass of an animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "../support/RecordingEffectHooks.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/RulesTestSystems.h"
#include "assets/Animation.h"
#include "assets/Database.h"
#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "core/EventSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace entity_client_events_test {

// The two numbers must differ, because the looping-sound cases expect opposite results for the
// player's own entity and for another one. The expected strings below spell out 12, so changing
// otherIndex means changing those too.
const int ownIndex = 7;
const int otherIndex = 12;

// Installs itself as the entity host on construction and clears the host on destruction, so
// declaring one as a fixture member is enough for the entities to learn that index 7 is the
// player's.
class PlayerHost : public EntityClientHost {
  public:
    PlayerHost() { setEntityClientHost(this); }
    ~PlayerHost() override { setEntityClientHost(nullptr); }
    int getPlayerEntityIndex() override { return ownIndex; }
};

// Sends one command, as its model would, to the entity.
void send(EntityClient& entity, const String& line)
{
    // Splits on whitespace: "startEffect fx tag 0.5" gives the event name startEffect and three
    // string arguments. The line must hold at least one word, since words[0] is read without a
    // check. Numbers stay text here, which is how "nan" and "inf" can be sent as they are.
    std::vector<String> words;
    std::istringstream in(line.c_str());
    for (std::string word; in >> word;)
        words.push_back(String(word));
    Event* event = gEventSystem->createEventByName(words[0]);
    for (size_t i = 1; i < words.size(); ++i)
        event->writeString(words[i]);
    entity.processEvent(event, true);
}

class EntityClientEventsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The engine starts first because the later steps and the tests use its global systems.
        // The shipped pack is passed because these tests read real database entries, classes and
        // models.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Models | TestSystem::Events | TestSystem::Log,
                                 shippedPack()));
        ASSERT_NE(EntityClient::registerClass(), nullptr);
        own.setEntityNumber(ownIndex);
        other.setEntityNumber(otherIndex);
    }

    // Declaration order matters: members are destroyed in reverse, so the entities go before the
    // recorders and the host, and the engine goes last. The entities are also constructed before
    // SetUp starts the engine.
    TestEngine engine;
    PlayerHost host;
    RecordingSoundHooks sounds;
    RecordingEffectHooks effects;
    EntityClient own;
    EntityClient other;
};

TEST_F(EntityClientEventsTest, EachCommandReachesItsHook)
{
    // One row per command line. In the effect rows a missing, "nan" or "inf" number becomes 1,
    // while an explicit 0 stays 0. In the swipe rows the last value is a location number: None
    // gives 0, Heavy1 gives 1, Light2Extra gives 33 and Elbow gives 34, which is also what a plain
    // startSwipe passes. Attached swipes hand the location name on as text.
    const struct {
        const char* line;
        bool onOwnEntity;
        std::vector<String> effectCalls;
        // A one-shot sound is expected with id 0 and looped 0, a looping one with id -1 and looped
        // 1; both have level -1. The bare file name gains the prefix "Sounds/" on the way.
        std::vector<String> soundsPlayed; // "name owner id looped level"
        int stops;
    } cases[] = {
        {"sound x.ogg", false, {}, {"Sounds/x.ogg 12 0 0 -1"}, 0},
        {"loopSound hum.ogg", false, {}, {"Sounds/hum.ogg 12 -1 1 -1"}, 0},
        {"loopSound hum.ogg", true, {}, {}, 0},
        {"stopLoopSound", false, {}, {}, 1},
        {"stopLoopSound", true, {}, {}, 0},
        {"startEffect fx tag", false, {"startEffect 12 fx tag 1"}, {}, 0},
        {"startEffect fx tag 0.5", false, {"startEffect 12 fx tag 0.5"}, {}, 0},
        {"startEffect fx tag nan", false, {"startEffect 12 fx tag 1"}, {}, 0},
        {"spawnEffect fx tag inf", false, {"spawnEffect 12 fx tag 1"}, {}, 0},
        {"spawnEffect fx tag 0", false, {"spawnEffect 12 fx tag 0"}, {}, 0},
        {"stopEffect fx tag", false, {"stopEffect 12 fx tag"}, {}, 0},
        {"startBeam b tag", false, {"startBeam 12 b tag"}, {}, 0},
        {"stopBeam b tag", false, {"stopBeam 12 b tag"}, {}, 0},
        {"startSwipe sw t1 t2", false, {"startSwipe 12 sw t1 t2 34"}, {}, 0},
        {"stopSwipe sw t1 t2", false, {"stopSwipe 12 sw t1 t2 34"}, {}, 0},
        {"startClientModelSwipe sw None t1 t2", false, {"startSwipe 12 sw t1 t2 0"}, {}, 0},
        {"startClientModelSwipe sw Heavy1 t1 t2", false, {"startSwipe 12 sw t1 t2 1"}, {}, 0},
        {"startClientModelSwipe sw Elbow t1 t2", false, {"startSwipe 12 sw t1 t2 34"}, {}, 0},
        {"stopClientModelSwipe sw Light2Extra t1 t2", false, {"stopSwipe 12 sw t1 t2 33"}, {}, 0},
        {"startAttachedSwipe sw Medium10 t1 t2", false, {"startAttachedSwipe 12 sw t1 t2 Medium10"}, {}, 0},
        {"stopAttachedSwipe sw Light1 t1 t2", false, {"stopAttachedSwipe 12 sw t1 t2 Light1"}, {}, 0},
        // A creature has no database sound; nor has an entity without entry.
        {"playDatabaseSound Name", false, {}, {}, 0},
        // Short of arguments: nothing.
        {"sound", false, {}, {}, 0},
        {"startEffect fx", false, {}, {}, 0},
        {"startClientModelSwipe sw Heavy1 t1", false, {}, {}, 0},
        {"startBeam b", false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        // All rows share the same two entities and recorders, so what the previous row recorded is
        // dropped first; otherwise a row that expects nothing would see its predecessor's calls.
        sounds.plays.clear();
        sounds.stops.clear();
        effects.calls.clear();
        send(c.onOwnEntity ? own : other, c.line);
        EXPECT_EQ(effects.calls, c.effectCalls) << c.line;
        std::vector<String> played;
        for (const auto& play : sounds.plays)
            played.push_back(formatString("%s %d %d %d %d", play.name.c_str(), play.owner, play.soundId,
                                          play.looped ? 1 : 0, play.level));
        EXPECT_EQ(played, c.soundsPlayed) << c.line;
        EXPECT_EQ(static_cast<int>(sounds.stops.size()), c.stops) << c.line;
        if (c.stops == 1) {
            // The stop has to carry the number of the entity that received the command.
            EXPECT_EQ(sounds.stops[0].owner, otherIndex);
        }
    }
    // Checked once after all rows, so commands short of arguments must be dropped without logging
    // an error.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(EntityClientEventsTest, DatabaseSoundsPlayOnlyForGroundThings)
{
    DatabaseEntry* item = gDatabase->getFirstEntryOfType(DbTypeItem);
    DatabaseEntry* creature = gDatabase->getFirstEntryOfType(DbTypeMonsterType);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(creature, nullptr);
    // The same entity is used throughout and only its database entry changes, so the entry's type
    // alone decides between sound and silence.
    other.setDatabaseEntry(item);
    send(other, "playDatabaseSound Name");
    send(other, "playDatabaseSound NoSuchKey");
    // Two sends but one play: the key Name has a value and NoSuchKey yields none. This is an
    // ASSERT because the next line indexes plays[0].
    ASSERT_EQ(sounds.plays.size(), 1u) << "an empty value plays nothing";
    EXPECT_EQ(sounds.plays[0].name, "Sounds/" + item->getString("Name"));
    other.setDatabaseEntry(creature);
    send(other, "playDatabaseSound Name");
    // Calls the method directly as well as through the event. The count stays at the 1 left by the
    // item, so neither route plays anything for a creature.
    other.playDatabaseSound("Name");
    EXPECT_EQ(sounds.plays.size(), 1u);
}

// Every location name reads back its own number, and a class's key of that
// name reaches the class's surface of that location.
TEST_F(EntityClientEventsTest, EveryEquipmentLocationHasItsOwnName)
{
    // The round trip also proves the names distinct: if two locations shared one, the lookup could
    // return only one of their numbers and the other would fail.
    for (int i = 0; i < EquipedLocationCount; ++i) {
        const String name = equipedLocationNumToName(i);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(equipedLocationNameToNum(name), i) << name;
    }
    const CharacterClass* captain = gGameRules->getCharacterClass(0);
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->getSurface(equipedLocationNameToNum("Heavy1")), 1) << "the shipped SurfaceHeavy1";
}

// The shipped models' client commands all name one of the fifteen kinds
// with the arguments it needs.
TEST_F(EntityClientEventsTest, ShippedModelsUseOnlyTheFifteenCommands)
{
    // The second value is a minimum, not an exact count, since some kinds take an optional
    // trailing argument, such as the number after "startEffect fx tag".
    const struct {
        const char* name;
        size_t required;
    } kinds[] = {{"sound", 1},       {"loopSound", 1},        {"stopLoopSound", 0},
                 {"playDatabaseSound", 1}, {"startEffect", 2}, {"stopEffect", 2},
                 {"spawnEffect", 2}, {"startBeam", 2},        {"stopBeam", 2},
                 {"startSwipe", 3},  {"stopSwipe", 3},        {"startClientModelSwipe", 4},
                 {"stopClientModelSwipe", 4}, {"startAttachedSwipe", 4}, {"stopAttachedSwipe", 4}};
    int commands = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator((shippedPack() + "/Models").c_str())) {
        if (file.path().extension() != ".mdl")
            continue;
        // Resources are requested by their path relative to the pack root with forward slashes,
        // such as "Models/Ship/x.mdl", so the absolute path is cut down and generic_string()
        // settles the separators.
        const String name =
            String(std::filesystem::relative(file.path(), shippedPack().c_str()).generic_string());
        ResourceHandle handle;
        gResourceSystem->requestResource(name, handle);
        // The cast gives null both when nothing was loaded and when the resource is not a model,
        // so the assertion covers both.
        auto* model = dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
        ASSERT_NE(model, nullptr) << name;
        for (int a = 0; a < model->getNumAnimations(); ++a) {
            const Animation* animation = model->getAnimation(a);
            // The null test sits in the loop condition, so a missing animation is skipped. The
            // flag true picks the client commands and has to be the same in both calls, or the
            // index would run over a different list.
            for (int i = 0; animation && i < animation->getNumCommands(true); ++i) {
                const AnimationCommand* command = animation->getCommand(i, true);
                ++commands;
                bool known = false;
                for (const auto& kind : kinds) {
                    if (command->name == kind.name) {
                        known = true;
                        EXPECT_GE(command->arguments.size(), kind.required) << name << " " << command->name;
                    }
                }
                EXPECT_TRUE(known) << name << " " << command->name;
                // Four arguments mark the swipes that name a location, as in "sw Heavy1 t1 t2",
                // where it is argument 1. A plain startSwipe with three arguments has a tag in
                // that place and is left out.
                if (command->name.find("Swipe") != String::npos && command->arguments.size() == 4) {
                    EXPECT_NE(equipedLocationNameToNum(command->arguments[1]), EquipSlotNone) << name;
                }
            }
        }
    }
    // Without this the test would pass when no model file or no client command was found.
    EXPECT_GT(commands, 0);
}

// A model of one animation with a command at every trigger, played through
// the entity's own animation hook.
class EntityClientTriggerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // No pack is given here, because the test writes its own model under the engine's root;
        // that folder is built from engine.root() after the start.
        ASSERT_TRUE(engine.start(TestSystem::Models | TestSystem::Events | TestSystem::Log));
        const std::filesystem::path folder = (engine.root() + "/data/Models/T").c_str();
        std::filesystem::create_directories(folder);
        // The animation data is a shipped file, so the number of frames comes from it and the test
        // below reads it instead of assuming one.
        std::filesystem::copy_file((shippedPack() + "/Models/Ship/fire.mda").c_str(), folder / "fire.mda");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before setModel reads it. Frame 2 carries two commands, and playSound and
        // engineTrail are names outside the fifteen kinds.
        std::ofstream((folder / "t.mdl").c_str()) << "type 3d\ndir Models/T\nanimations\n{\n"
                                                     "  fire fire.mda\n  {\n    client\n    {\n"
                                                     "      entry sound entry.ogg\n"
                                                     "      exit sound exit.ogg\n"
                                                     "      first sound first.ogg\n"
                                                     "      last sound last.ogg\n"
                                                     "      every stopBeam b every\n"
                                                     "      2 sound two.ogg\n"
                                                     "      2 playSound two 0.8\n"
                                                     "      3 engineTrail x\n"
                                                     "    }\n  }\n}\n";
        ASSERT_NE(EntityClient::registerClass(), nullptr);
        entity.setEntityNumber(otherIndex);
        entity.setModel("Models/T/t.mdl");
        ASSERT_NE(entity.getModel(), nullptr);
    }

    TestEngine engine;
    PlayerHost host;
    RecordingSoundHooks sounds;
    RecordingEffectHooks effects;
    EntityClient entity;
};

TEST_F(EntityClientTriggerTest, CommandsFireAtTheirTriggersOverOnePass)
{
    const Animation* fire = entity.getModel()->getAnimation(0);
    ASSERT_NE(fire, nullptr);
    const int frames = fire->getNumFrames();
    // Four frames are the least that keep the triggers apart: with frames 0 to 3, first fires at
    // 0, the numbered sound at 2 and last at 3, and the command at frame 3 is still reached.
    ASSERT_GE(frames, 4);
    // Start and end are reported with frame -1, as they belong to no frame; the loop between them
    // reports frames from 0 upward, once each.
    entity.onAnimationEvent(0, AnimationEventStarted, -1);
    for (int frame = 0; frame < frames; ++frame)
        entity.onAnimationEvent(0, AnimationEventFrame, frame);
    entity.onAnimationEvent(0, AnimationEventEnded, -1);
    // The order is part of the check: entry comes before the first frame's sound and exit after
    // the last frame's. Only one sound is expected from frame 2, although two commands sit there.
    const std::vector<String> expected = {"Sounds/entry.ogg", "Sounds/first.ogg", "Sounds/two.ogg",
                                          "Sounds/last.ogg", "Sounds/exit.ogg"};
    EXPECT_EQ(sounds.playedNames(), expected);
    // stopBeam is the only command in the model that reaches the effect hooks, so four frames
    // would give four calls, and the start and end events must add none.
    EXPECT_EQ(static_cast<int>(effects.calls.size()), frames) << "the every-frame command, once a frame";
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0) << "names of no kind are ignored quietly";
    EXPECT_EQ(engine.log().count(LogWarningLevel), 0);
}

} // namespace entity_client_events_test
