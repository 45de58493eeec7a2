// The town's talk and the monsters that grow by killing: introductions,
// relationship talk, gossip, weighted lines, the getNpcChat reply, gossip
// left by world events, the rain talk, roommate spouses and kill upgrades.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/NpcChat.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Drives the town's talk and the growth of killer monsters on a test world and checks the text,
// stored gossip and spawn requests that come out. Chat tests describe a line in a LineSpec, line()
// turns it into an NpcChat that the fixture owns, give() hangs a pointer to it on an NPC, and
// greet() or askTarget() reads back what is said. The growth tests install a spawn system that
// records its requests, call upgradeKiller and look at the entity table and at the lines a
// listening player got. Chances are set to 0 or 1 so that outcomes are fixed, and NPCs with an
// introduction are marked as met before their other talk is tested.
struct LineSpec {
    const char* type = "Normal";
    float weight = 1.0f;
    std::vector<const char*> texts;
    bool dynamic = false;
    float dynamicChance = 0.0f;
    float timeLimit = 0.0f;
};

class NpcChatTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The slots are named before the NPCs arrive: Bram takes index 0 and Cora index 1 of this
        // list. Tests that need further NPCs pass -1 instead.
        world.setTownSlots({"Steward", "Apothecary"});
        player = world.addPlayer(Position(0, Vector2(120.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setEntityName("Ann");
        bram = world.addTownNpc(0, NpcTypeSteward, Position(0, Vector2(100.0f, 100.0f)));
        bram->generatedName = "Bram";
        cora = world.addTownNpc(1, NpcTypeApothecary, Position(0, Vector2(150.0f, 100.0f)));
        cora->generatedName = "Cora";
        // The key sits on the archetype, not on Bram, so a second steward added by a test has the
        // same introduction. That is why tests about other talk call setNpcIntroduced first.
        world.townArchetype(NpcTypeSteward)->introText = "IntroSteward";
    }

    // Makes a line that fits a broad range of listeners, with level and reputation limits from
    // -100 to 100; a test may narrow them through the returned pointer. The pointer stays valid
    // while lines grows, because each NpcChat is a heap object of its own and the vector moves
    // just the owners.
    NpcChat* line(const LineSpec& spec)
    {
        auto chat = std::make_unique<NpcChat>();
        chat->dialogType = spec.type;
        // The hash and the normal flag are both derived from the type without regard to case, and
        // have to be set by hand here because no database entry is read. A "Rain" line can then be
        // found by a request for "rain".
        chat->dialogTypeHash = hashStringNoCase(chat->dialogType);
        chat->normal = chat->dialogType.compareNoCase("Normal") == 0;
        chat->minLevel = chat->minReputationLevel = -100.0f;
        chat->maxLevel = chat->maxReputationLevel = 100.0f;
        chat->chanceEachChat = spec.weight;
        for (const char* text : spec.texts)
            chat->chatText.push_back(text);
        chat->dynamic = spec.dynamic;
        chat->dynamicChance = spec.dynamicChance;
        chat->dynamicTimeLimit = spec.timeLimit;
        lines.push_back(std::move(chat));
        return lines.back().get();
    }
    void give(Actor* npc, const LineSpec& spec) { npc->npcChats.push_back(line(spec)); }

    // Asks for a greeting: true, no dialog type, and null because the chosen line is not wanted.
    // An empty string back means the NPC found nothing to say.
    String greet(Actor* npc)
    {
        String text;
        game().getTownChat().chooseNpcChat(npc, player, true, String(), 0, text, nullptr);
        return text;
    }
    // The getNpcChat reply as the client reads its argument back.
    String askTarget()
    {
        // Emptied first so that the size check below counts this reply alone; askTarget() is
        // called several times within a test.
        world.connection.clear();
        game().getTownChat().getNpcChat(player);
        const std::vector<String>& sent = world.connection.linesOf(player);
        EXPECT_EQ(sent.size(), 1u);
        // EXPECT_EQ lets the function go on after a mismatch, and back() on an empty vector is
        // undefined, so the marker text is returned first.
        if (sent.empty())
            return "<nothing sent>";
        // Eight characters are the seven of "npcChat" and the blank after it.
        EXPECT_EQ(sent.back().compare(0, 8, "npcChat "), 0) << sent.back();
        Tokenizer reader;
        reader.setBuffer(sent.back().c_str(), static_cast<int>(sent.back().size()), false);
        String name = reader.readString(false);
        String text = reader.readString(false);
        // A third read must find nothing. If a quote inside the text were sent without escaping,
        // it would end the argument early and the rest would turn up here.
        EXPECT_TRUE(reader.readString(false).empty()) << "one argument only: " << sent.back();
        return text;
    }
    // The string a line that is not dynamic yields: its key with the listener, the speaker and the
    // name of level 0 as arguments. "Ann" is fixed, so the test that renames the player builds its
    // expected string itself.
    String normalText(const char* key, const Actor* npc)
    {
        return LocalizationSystem::makeKey(key, "%s %s %s", "Ann", npc->generatedName.c_str(),
                                           gWorld->getLevelName(0).c_str());
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    std::vector<std::unique_ptr<NpcChat>> lines;
    TestPlayer* player = nullptr;
    TestNpc* bram = nullptr;
    TestNpc* cora = nullptr;
};

TEST_F(NpcChatTest, AnNpcNotYetMetIntroducesItselfAndIsThenMet)
{
    // Gossip and relationship talk are certain, yet the first greeting is
    // the introduction.
    ScopedValue<float> gossip(settingsOf(game()).dynamicChatChance, 1.0f);
    ScopedValue<float> talk(settingsOf(game()).relationshipChatChance, 1.0f);
    game().getTownChat().addDynamicChat(NpcTypeSteward, "news", 30.0f, nullptr, nullptr);
    give(bram, {"Normal", 1.0f, {"Hello"}});

    EXPECT_EQ(greet(bram), LocalizationSystem::makeKey("IntroSteward", "%s %s %s", "Ann", "Bram",
                                                       gWorld->getLevelName(0).c_str()));
    // Meeting is recorded in the player's list, with a reference to the NPC, and the first
    // greeting is what adds the entry.
    ASSERT_EQ(player->introducedNpcs.size(), 1u);
    EXPECT_EQ(player->introducedNpcs[0].get(), bram);
    // The second greeting tells the gossip, which is used up by that, so the third comes down to
    // the normal line. The test gives Bram no relationship record, so the certain relationship
    // chance has nothing to speak from.
    EXPECT_EQ(greet(bram), "news");
    EXPECT_EQ(greet(bram), normalText("Hello", bram));

    // The type's own introduction comes before the archetype's.
    MonsterType type;
    type.introText = "IntroOwnType";
    cora->monsterType = &type;
    EXPECT_EQ(greet(cora).find("$$IntroOwnType"), 0u);
    // The type is a local of this test while Cora belongs to the world, which outlives it, so the
    // pointer is taken off before the function returns.
    cora->monsterType = nullptr;

    // Without any introduction key there is no empty token: the first
    // greeting is already a plain line.
    TestNpc* dora = world.addTownNpc(-1, NpcTypeNormal, Position(0, Vector2(200.0f, 100.0f)));
    dora->generatedName = "Dora";
    give(dora, {"Normal", 1.0f, {"Hi"}});
    EXPECT_EQ(greet(dora), normalText("Hi", dora));
}

TEST_F(NpcChatTest, GossipNamingTheListenerIsNeverToldByIt)
{
    ScopedValue<float> gossip(settingsOf(game()).dynamicChatChance, 1.0f);
    // Dora is a steward like Bram, so the gossip fits both by type and the name in its text is
    // what tells them apart.
    TestNpc* dora = world.addTownNpc(-1, NpcTypeSteward, Position(0, Vector2(200.0f, 100.0f)));
    dora->generatedName = "Dora";
    for (Actor* npc : {static_cast<Actor*>(bram), static_cast<Actor*>(dora)})
        player->setNpcIntroduced(npc, true);
    game().getTownChat().addDynamicChat(NpcTypeSteward, "They say Bram cheats at cards", 30.0f, nullptr,
                                        nullptr);

    // Bram has no lines of his own, so holding back the gossip leaves him an empty string. Holding
    // back must not use it up, since Dora tells it next.
    EXPECT_EQ(greet(bram), "");
    EXPECT_EQ(greet(dora), "They say Bram cheats at cards");
    // Told once, it is used up.
    EXPECT_EQ(greet(dora), "");
}

TEST_F(NpcChatTest, RelationshipTalkFollowsTheRecord)
{
    ScopedValue<float> talk(settingsOf(game()).relationshipChatChance, 1.0f);
    GameRules& rules = *gGameRules;
    // The four limits leave room for a test value in each band: 90 is above 80, 70 lies between 60
    // and 80, 30 between 20 and 40, and 10 below 20. The value 50 falls in the gap between 40 and
    // 60, where there is no talk.
    ScopedValue<float> goodFriends(rules.minReputationForGoodFriends, 80.0f);
    ScopedValue<float> friends(rules.minReputationForFriends, 60.0f);
    ScopedValue<float> hate(rules.maxReputationForHate, 20.0f);
    ScopedValue<float> dislike(rules.maxReputationForDislike, 40.0f);
    player->setNpcIntroduced(bram, true);
    give(bram, {"Normal", 1.0f, {"Hello"}});
    auto* record = new NpcRelationship;
    record->other = cora;
    bram->npcRelationships.push_back(record);

    struct Case {
        int kind;
        float value;
        const char* key; // null: nothing to say about her
    };
    // The spouse row has the value 10, which would mean hate by number alone, so it shows that the
    // kind is looked at before the value. The row without a key must fall through to Bram's normal
    // line.
    const Case cases[] = {
        {FactionSystem::KindSpouse, 10.0f, "NpcRelationshipMarried"},
        {0, 90.0f, "NpcRelationshipGoodFriends"},
        {0, 70.0f, "NpcRelationshipFriends"},
        {0, 10.0f, "NpcRelationshipHate"},
        {0, 30.0f, "NpcRelationshipDislike"},
        {0, 50.0f, nullptr},
    };
    for (const Case& c : cases) {
        record->kind = c.kind;
        record->value = c.value;
        const String expected =
            c.key ? LocalizationSystem::makeKey(c.key, "%s", "Cora") : normalText("Hello", bram);
        EXPECT_EQ(greet(bram), expected) << c.value;
    }
}

TEST_F(NpcChatTest, LinesAreDrawnByWeightAmongThoseThatFit)
{
    player->setNpcIntroduced(bram, true);
    // Of the five lines, Hello and AsWritten can be drawn here. Never weighs 0, Wet has another
    // type, and Proud asks for a level of 10 that is not met. Proud weighs 100 against 2 for the
    // fitting lines together, so a missing level check would show in nearly each of the forty
    // draws.
    give(bram, {"Normal", 0.0f, {"Never"}});
    give(bram, {"Normal", 1.0f, {"Hello"}});
    give(bram, {"Rain", 5.0f, {"Wet"}});
    NpcChat* proud = line({"Normal", 100.0f, {"Proud"}});
    proud->minLevel = 10.0f;
    bram->npcChats.push_back(proud);
    // This line is dynamic, so its text comes back as written and not as a key with arguments.
    give(bram, {"Normal", 1.0f, {"AsWritten"}, true});

    for (int i = 0; i < 40; ++i) {
        const String text = greet(bram);
        EXPECT_TRUE(text == normalText("Hello", bram) || text == "AsWritten") << text;
    }
    String text;
    NpcChat* chosen = nullptr;
    // A request by type takes the type's text and its hash, which have to agree. Wet is index 2
    // because Never and Hello were given before it.
    game().getTownChat().chooseNpcChat(bram, player, false, "rain", hashStringNoCase("rain"), text, &chosen);
    EXPECT_EQ(text, normalText("Wet", bram));
    EXPECT_EQ(chosen, bram->npcChats[2]);
}

TEST_F(NpcChatTest, GetNpcChatAnswersTheTargetWithAnEscapedLine)
{
    player->setNpcIntroduced(bram, true);
    // Nothing without an NPC as target.
    game().getTownChat().getNpcChat(player);
    EXPECT_TRUE(world.connection.linesOf(player).empty());

    player->currentTarget = bram;
    give(bram, {"Normal", 0.0f, {"Hello"}});
    // The one line weighs 0, so nothing can be drawn, yet a reply still goes out with an empty
    // argument. That differs from the call without a target, which sends nothing.
    EXPECT_EQ(askTarget(), "");

    // A name with quotes and a line break cannot end the line or add one.
    player->setEntityName("Ann\" ; quit\nx");
    give(bram, {"Normal", 1.0f, {"Hello"}});
    const String expected = LocalizationSystem::makeKey("Hello", "%s %s %s", "Ann\" ; quit\nx", "Bram",
                                                        gWorld->getLevelName(0).c_str());
    String withoutBreak = expected;
    // The break is dropped from the reply, while the quote and the semicolon come back unchanged
    // once the Tokenizer has undone the escaping. The name is therefore read as Ann" ; quitx
    // inside the one argument.
    withoutBreak.replaceAll("\n", "");
    EXPECT_EQ(askTarget(), withoutBreak);
}

TEST_F(NpcChatTest, GetNpcChatAvoidsRepeatingTheLastLine)
{
    player->setNpcIntroduced(bram, true);
    player->currentTarget = bram;
    // Both texts belong to a single NpcChat, so a repeat has to be avoided among the texts of a
    // line and not just among lines. With two texts the answers must alternate.
    give(bram, {"Normal", 1.0f, {"One", "Two"}, true});
    String last = askTarget();
    for (int i = 0; i < 6; ++i) {
        const String next = askTarget();
        EXPECT_NE(next, last);
        last = next;
    }
    // With one line there is nothing else to say: the same line again.
    bram->npcChats.clear();
    give(bram, {"Normal", 1.0f, {"Only"}, true});
    EXPECT_EQ(askTarget(), "Only");
    EXPECT_EQ(askTarget(), "Only");
}

TEST_F(NpcChatTest, EventsLeaveGossipOnlyFromLinesWithADynamicChance)
{
    for (Actor* npc : {static_cast<Actor*>(bram), static_cast<Actor*>(cora)})
        player->setNpcIntroduced(npc, true);
    // The two lines differ in their dynamic chance, 0 for Bram's and 1 for Cora's, so the outcome
    // is certain: one piece of gossip, stored under Cora's type.
    give(bram, {"Rain", 1.0f, {"RainSteward"}, true, 0.0f, 30.0f});
    give(cora, {"Rain", 1.0f, {"RainApothecary"}, true, 1.0f, 30.0f});
    const String arguments = LocalizationSystem::makeArgs("%s", "Mire");

    game().getTownChat().triggerNpcChat(NpcTypeNone, "Rain", arguments);
    ASSERT_EQ(game().getTownChat().dynamicChats.size(), 1u);
    // This refers into dynamicChats itself, so it must not be read after the clear() further down.
    const DynamicNpcChat& stored = game().getTownChat().dynamicChats[0];
    EXPECT_EQ(stored.npcType, NpcTypeApothecary);
    EXPECT_EQ(stored.text, LocalizationSystem::makeKeyWithArgs("RainApothecary", arguments));
    EXPECT_FLOAT_EQ(stored.timeLeft, 30.0f);
    // Nobody's event: every player may hear it; one player's is for them.
    EXPECT_EQ(stored.subject.get(), nullptr);
    game().getTownChat().dynamicChats.clear();
    game().getTownChat().triggerNpcChat(NpcTypeApothecary, "Rain", arguments, false, player);
    ASSERT_EQ(game().getTownChat().dynamicChats.size(), 1u);
    EXPECT_EQ(game().getTownChat().dynamicChats[0].subject.get(), player);

    // Only the NPCs of the filter's type speak.
    game().getTownChat().dynamicChats[0].timeLeft = 0.0f;
    game().getTownChat().triggerNpcChat(NpcTypeSteward, "Rain", arguments);
    for (const DynamicNpcChat& chat : game().getTownChat().dynamicChats)
        EXPECT_FALSE(chat.isActive());
}

// ---- The weather's word ----

// A step of the weather over the town: the town speaks of rain only when the
// weather changed and what stays over the town centre is rain.
TEST_F(NpcChatTest, TheTownSpeaksOfRainWhenTheWeatherTurnsToRain)
{
    give(cora, {"Rain", 1.0f, {"RainApothecary"}, true, 1.0f, 30.0f});
    // Random changes and tornado tries are put off to 1000, far beyond the step of 1, so the
    // fronts written below are what decides each case.
    DatabaseEntry entry(gDatabase, "TestWeather");
    for (const auto& key :
         {std::make_pair("MaxFronts", "4"), std::make_pair("MaxFrontIntensity", "1"),
          std::make_pair("MaxTotalIntensity", "-1"), std::make_pair("RandomChangeTime", "1000"),
          std::make_pair("TornadoTryTime", "1000")})
        entry.setKey(key.first, key.second);
    // A front over the town centre; with a short hold it ends in the step.
    auto writeFront = [](PackedData& data, float intensity, float holdTime) {
        Front front;
        // With a fade-up of 0 the front counts with its whole intensity from the start, so the
        // step does not measure a front that is still growing.
        front.fadeUpTimer.start(0.0f);
        front.holdTime = holdTime;
        front.holdTimer.start(holdTime);
        front.changeTimer.start(1000.0f);
        front.intensity = intensity;
        front.position = gWorld->townCenterPosition;
        front.fullRadius = 100.0f;
        front.fadeRadius = 300.0f;
        front.write(data);
    };
    struct Case {
        const char* what;
        float staying; // intensity of the front that holds; 0: none
        bool oneEnds;  // a second front ends during the step
        bool talks;
    };
    // The rows part the two conditions. Rain of 0.5 without a change is silent, and so is a change
    // that leaves 0.1 or nothing; a change that leaves 0.5 is the one that talks.
    const Case cases[] = {
        {"raining, but the weather did not change", 0.5f, false, false},
        {"a front passed and rain stays", 0.5f, true, true},
        {"a front passed and a drizzle stays", 0.1f, true, false},
        {"the last front passed", 0.0f, true, false},
    };
    for (const Case& c : cases) {
        game().getTownChat().dynamicChats.clear();
        Weather weather;
        weather.load(&entry);
        weather.reset();
        PackedData data;
        // The count comes before the fronts and must match the writeFront calls that follow: 1, 2,
        // 2 and 1 for the four rows.
        data.writeInt((c.staying > 0.0f ? 1 : 0) + (c.oneEnds ? 1 : 0), 32);
        if (c.staying > 0.0f)
            writeFront(data, c.staying, 1000.0f);
        if (c.oneEnds)
            writeFront(data, 0.5f, 0.5f);
        // Writing leaves the position at the end of the data, so it goes back to the start before
        // readFronts.
        data.resetPosition();
        ASSERT_TRUE(weather.readFronts(data)) << c.what;
        // In a step of 1, a front with a hold of 0.5 runs out, which is the change of weather,
        // while one with a hold of 1000 stays.
        game().getTownChat().updateWeather(&weather, 1.0f);
        EXPECT_EQ(!game().getTownChat().dynamicChats.empty(), c.talks) << c.what;
    }
    game().getTownChat().dynamicChats.clear();
    game().getTownChat().updateWeather(nullptr, 1.0f);
    EXPECT_TRUE(game().getTownChat().dynamicChats.empty());
}

// ---- Roommates ----

TEST_F(NpcChatTest, NpcsSharingAHouseMayMarry)
{
    ASSERT_NE(gFactionSystem, nullptr);
    ScopedValue<float> always(gGameRules->roommateSpouseChance, 1.0f);
    // The flag belongs to the archetype, so Bram and his brother both become male and are no match
    // for each other.
    world.townArchetype(NpcTypeSteward)->male = true;
    const Position home(0, Vector2(100.0f, 100.0f));
    cora->setPosition(home);
    TestNpc* brother = world.addTownNpc(-1, NpcTypeSteward, home);
    // She has Cora's type and would suit the brother, so the two block widths between them are
    // what leaves both single.
    TestNpc* farAway = world.addTownNpc(-1, NpcTypeApothecary,
                                        Position(0, Vector2(100.0f + 2.0f * gGameRules->blockWidth, 100.0f)));

    game().getTownChat().pairRoommateSpouses();
    // Bram and Cora share the cell; his brother is no match for him, and
    // Cora has her husband already.
    EXPECT_EQ(gFactionSystem->getSpouse(bram), cora);
    EXPECT_EQ(gFactionSystem->getSpouse(cora), bram);
    EXPECT_EQ(gFactionSystem->getSpouse(brother), nullptr);
    EXPECT_EQ(gFactionSystem->getSpouse(farAway), nullptr);
}

TEST_F(NpcChatTest, WithoutTheChanceNobodyMarries)
{
    // Bram and Cora stand together as in the test before, so the chance of 0 is what keeps them
    // apart.
    ScopedValue<float> never(gGameRules->roommateSpouseChance, 0.0f);
    world.townArchetype(NpcTypeSteward)->male = true;
    cora->setPosition(bram->getPosition());
    game().getTownChat().pairRoommateSpouses();
    EXPECT_EQ(gFactionSystem->getSpouse(bram), nullptr);
}

// ---- Kill upgrades ----

// Makes the replacement monster with the rarity it is told, next to the
// killer as the spawn system would, and records the range asked for.
class UpgradeSpawns : public SpawnSystem {
  public:
    // The two block calls are refused, so the monsters this class makes are those asked for
    // through spawnMonster.
    bool spawnBlock(int, int, bool, bool) override { return false; }
    bool isBlockCentreSpawnable(int, int) override { return false; }
    Entity* spawnMonster(const Position& position, MonsterType* type, int level, int lowest,
                         int highest) override
    {
        // Recorded before anything can fail, so an empty list means that upgradeKiller did not ask
        // at all.
        asked.push_back({level, lowest, highest});
        if (!makes)
            return nullptr;
        auto* made = new Actor;
        made->monsterType = type;
        made->rarity = rarity;
        made->generatedName = "Grown";
        // The monster starts 40 to the side and hidden, so the tests can see that upgradeKiller
        // moves it to the killer's place and shows it.
        made->setPosition(Position(position.level, Vector2(position.x + 40.0f, position.y)));
        made->setHidden(true);
        // At -1 the table has not taken the actor, so it is still this function's to delete.
        if (entityTable()->addEntity(made) == -1) {
            delete made;
            return nullptr;
        }
        last = made;
        return made;
    }
    struct Ask {
        int level, lowest, highest;
    };
    std::vector<Ask> asked;
    bool makes = true;
    int rarity = MonsterRarityCommon;
    // A SafePtr reads null once its entity is gone, which is how a test sees that a replacement
    // was thrown away.
    SafePtr<Actor> last;
};

// Puts a wolf, a rabbit and a listening player on level 1. Both monsters share the fixture's
// archetype and type, and the tests call upgradeKiller themselves instead of playing out a fight.
class KillUpgradeTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        setSpawnSystem(&spawns);
        // Held by pointer so that it can begin after world.make() and end in TearDown while the
        // world still stands. With the archetype's factor of 1 an allowed upgrade is then certain.
        certain = std::make_unique<ScopedValue<float>>(gGameRules->monsterKillMonsterUpgradeChance, 1.0f);
        archetype.upgradeChanceMult = 1.0f;
        listener = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        killer = addMonster("Wolf", Position(1, Vector2(200.0f, 200.0f)));
        killer->setStat(StatLevel, 7);
        killer->setDirection(45.0f, false);
        victim = addMonster("Rabbit", Position(1, Vector2(210.0f, 200.0f)));
        world.connection.clear();
    }
    void TearDown() override
    {
        certain.reset();
        // The member spawns is declared after world and so is destroyed before it; the global
        // pointer has to be dropped first, or it would outlive its object.
        setSpawnSystem(nullptr);
    }
    Actor* addMonster(const char* name, const Position& where)
    {
        auto* actor = new Actor;
        actor->archetype = &archetype;
        actor->monsterType = &type;
        actor->generatedName = name;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        actor->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    int upgradeLines()
    {
        int count = 0;
        // "MonsterUpgrade" is the part that the normal, champion and elite keys have in common, so
        // one search counts all three.
        for (const String& text : world.connection.linesOf(listener))
            count += text.find("MonsterUpgrade") != String::npos ? 1 : 0;
        return count;
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    UpgradeSpawns spawns;
    MonsterArchetype archetype;
    MonsterType type;
    std::unique_ptr<ScopedValue<float>> certain;
    TestPlayer* listener = nullptr;
    Actor* killer = nullptr;
    Actor* victim = nullptr;
};

TEST_F(KillUpgradeTest, EachRarityGrowsIntoTheNextBand)
{
    struct Case {
        int rarity, lowest, highest;
        const char* key;
    };
    const Case cases[] = {
        {MonsterRarityNormal, MonsterRarityCommon, MonsterRarityUncommon, "NormalMonsterUpgrade"},
        {MonsterRarityUncommon, MonsterRarityRare, MonsterRarityVeryRare, "ChampionMonsterUpgrade"},
        {MonsterRarityVeryRare, MonsterRarityUnique, MonsterRarityLegend, "EliteMonsterUpgrade"},
    };
    for (const Case& c : cases) {
        SafePtr<Actor> old = killer;
        killer->rarity = c.rarity;
        // The replacement gets the lowest rarity of the band that was asked for, which must
        // already be enough for the killer to give way.
        spawns.rarity = c.lowest;
        spawns.asked.clear();
        world.connection.clear();
        game().getWorldStory().upgradeKiller(killer, victim);

        ASSERT_EQ(spawns.asked.size(), 1u) << c.rarity;
        EXPECT_EQ(spawns.asked[0].level, 7);
        EXPECT_EQ(spawns.asked[0].lowest, c.lowest);
        EXPECT_EQ(spawns.asked[0].highest, c.highest);
        Actor* grown = spawns.last.get();
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown->getPosition().x, old->getPosition().x);
        EXPECT_EQ(grown->getDirection(), old->getDirection());
        EXPECT_FALSE(grown->isHiddenFlagSet());
        ASSERT_EQ(upgradeLines(), 1);
        EXPECT_NE(world.connection.linesOf(listener).back().find(c.key), String::npos);
        if (c.lowest == MonsterRarityUnique) {
            EXPECT_NE(world.connection.linesOf(listener).back().find("Grown"), String::npos);
        }

        // The old killer leaves with the world's next timed events.
        game().getTimedEvents().updateEvents(ServerTestWorld::tickSeconds);
        EXPECT_EQ(old.get(), nullptr);
        // The grown monster is the killer of the next row. It gets the test's archetype and level
        // 7 again, because the upgrade factor and the expected level depend on them.
        killer = grown;
        killer->archetype = &archetype;
        killer->setStat(StatLevel, 7);
    }
}

TEST_F(KillUpgradeTest, ARareKillerWhoseReplacementFallsShortStays)
{
    killer->rarity = MonsterRarityRare;
    // The spawn system answers with very rare, which is not enough to replace a rare killer. The
    // monster made must then leave the table again, so the entity count is unchanged and no line
    // is sent.
    spawns.rarity = MonsterRarityVeryRare;
    const int before = game().getEntityTable().countEntities();
    game().getWorldStory().upgradeKiller(killer, victim);
    EXPECT_EQ(spawns.asked.size(), 1u);
    EXPECT_EQ(spawns.last.get(), nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), before);
    EXPECT_EQ(upgradeLines(), 0);
    SafePtr<Actor> stays = killer;
    // A replaced killer leaves with the timed events, so these have to run before it can be said
    // that this one stays.
    game().getTimedEvents().updateEvents(ServerTestWorld::tickSeconds);
    EXPECT_NE(stays.get(), nullptr);
}

TEST_F(KillUpgradeTest, ABossNeverGrowsButItsKillCountsOnItsQuests)
{
    killer->rarity = MonsterRarityBoss;
    MonsterType other;
    auto addQuest = [&](int questType, Entity* subject, MonsterType* target, bool failed) {
        auto* quest = new Quest;
        quest->type = questType;
        quest->subject = subject;
        quest->targetMonsterType = target;
        quest->failed = failed;
        // The index is taken before push_back, so it equals the place the quest gets on the board.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        return quest;
    };
    // The first three quests must count: two through the killer as subject, and the group through
    // the monster type both creatures share. Each of the others differs in one respect: another
    // type, another subject, or already failed.
    Quest* boss = addQuest(QuestTypeBoss, killer, nullptr, false);
    Quest* spotted = addQuest(QuestTypeUniqueMonsterSpotted, killer, nullptr, false);
    Quest* group = addQuest(QuestTypeKillMonsterGroup, nullptr, &type, false);
    Quest* otherGroup = addQuest(QuestTypeKillMonsterGroup, nullptr, &other, false);
    Quest* otherBoss = addQuest(QuestTypeBoss, victim, nullptr, false);
    Quest* failed = addQuest(QuestTypeBoss, killer, nullptr, true);

    game().getWorldStory().upgradeKiller(killer, victim);
    EXPECT_TRUE(spawns.asked.empty());
    EXPECT_EQ(boss->progress, 1);
    EXPECT_EQ(spotted->progress, 1);
    EXPECT_EQ(group->progress, 1);
    EXPECT_EQ(otherGroup->progress, 0);
    EXPECT_EQ(otherBoss->progress, 0);
    EXPECT_EQ(failed->progress, 0);
}

TEST_F(KillUpgradeTest, SomeKillersNeverGrow)
{
    struct Case {
        const char* what;
        void (*apply)(Actor& killer, MonsterArchetype& archetype);
    };
    const Case cases[] = {
        {"a pet", [](Actor& a, MonsterArchetype&) { a.pet = true; }},
        {"a town NPC", [](Actor& a, MonsterArchetype&) { a.npc = true; }},
        {"a gargoyle", [](Actor& a, MonsterArchetype&) { a.gargoyle = true; }},
        {"inanimate", [](Actor&, MonsterArchetype& t) { t.inanimate = true; }},
        {"a quest monster", [](Actor& a, MonsterArchetype&) { a.questMonster = true; }},
        {"no upgrade factor", [](Actor&, MonsterArchetype& t) { t.upgradeChanceMult = 0.0f; }},
    };
    for (const Case& c : cases) {
        // Each row works on a monster and an archetype of its own that would otherwise allow the
        // upgrade, so the one property changed is the reason for the refusal, and no row affects
        // the next.
        Actor* monster = addMonster("Wolf", killer->getPosition());
        MonsterArchetype own;
        own.upgradeChanceMult = 1.0f;
        monster->archetype = &own;
        c.apply(*monster, own);
        game().getWorldStory().upgradeKiller(monster, victim);
        EXPECT_TRUE(spawns.asked.empty()) << c.what;
        // The archetype own ends with this pass of the loop, so the monster is given the fixture's
        // before it is removed.
        monster->archetype = &archetype;
        game().getEntityTable().removeEntity(monster, true);
    }
    // Nor without a victim that is a creature.
    game().getWorldStory().upgradeKiller(killer, nullptr);
    EXPECT_TRUE(spawns.asked.empty());
}

} // namespace
