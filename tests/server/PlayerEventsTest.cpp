// What happens to a player reaches the world: secrets and their rewards,
// the death announcement by killer, the beginning quest chain offered on
// joining, quests started from items, refused deliveries and colonies, and
// the teleport stone kept used across a rejoin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace {

// A chain of two beginning quests: solving KillMonsters (bit 20) leads on
// to ClearLevel (bit 21). Neither needs anything spawned to start.
const char* const chainEntries = R"(
QuestKillMonsters
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    QuestSolvedBit           20
    NextQuest                ClearLevel
}
QuestClearLevel
{
    Type                     Quest
    QuestType                ClearLevel
    QuestSolvedBit           21
}
)";

// The player flag bit that is set while the stone is still unused. The rejoin test sets it by hand
// to show that joining clears it again.
const int teleportStoneFlag = 68;

class PlayerEventsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The world is built on the pack that carries the two chain quests above, so later lookups
        // of QuestKillMonsters and QuestClearLevel find these short entries. A fatal failure here
        // or on the host keeps the test body from running, which is why the tests use host without
        // checking it.
        ASSERT_TRUE(world.make(pack()));
        host = addPlayer("Ana", 1);
        ASSERT_NE(host, nullptr);
    }
    static String pack()
    {
        return packWithDatabaseFile("player-events", "Quests.gdb", "Quest", chainEntries);
    }
    Game& game() { return world.game(); }
    TestPlayer* addPlayer(const char* name, unsigned id)
    {
        // Players are placed at the same spot on level 1, near the actors that addActor puts 20
        // units to the right.
        TestPlayer* player = world.addPlayer(Position(1, Vector2(100, 100)));
        if (player) {
            player->setEntityName(name);
            // Name and id together tell who a player is. The rejoin test makes a second object
            // with the same pair to play the same person, so tests with several players must pass
            // different pairs.
            player->uniqueId = id;
        }
        return player;
    }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    int count(const Player* player, const String& line)
    {
        // Lines are compared whole, so a message with the right text but another duration, colour
        // or target is not counted.
        const std::vector<String>& lines = linesOf(player);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Builds the complete line expected for an announcement to the world. The fixed arguments
    // after the text are part of the comparison, so a change in how announcements are sent has to
    // be made here too.
    static String news(const String& text) { return WorldNews::makeMessageLine(text, 3, true, 0, -1, -1); }
    MonsterType* monsterType(const char* name, MonsterRarity rarity)
    {
        // Actors keep a plain pointer to their type. Holding each type through a unique_ptr keeps
        // its address the same when the vector grows, so types handed out earlier stay valid as
        // more are added.
        types.push_back(std::make_unique<MonsterType>());
        types.back()->name = name;
        types.back()->rarity = rarity;
        return types.back().get();
    }
    Actor* addActor(const char* name, MonsterType* type, bool npc)
    {
        auto* actor = new Actor;
        actor->setEntityName(name);
        actor->monsterType = type;
        actor->npc = npc;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        actor->setPosition(Position(1, Vector2(120, 100)));
        // EXPECT is needed here because the fatal ASSERT macros work only in functions returning
        // void. The table answers -1 when it could not take the entity.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }

    ServerTestWorld world;
    // Not owned: the player lives in the entity table. A test that removes it there must also drop
    // this pointer, as the rejoin test does.
    TestPlayer* host = nullptr;
    std::vector<std::unique_ptr<MonsterType>> types;
};

TEST_F(PlayerEventsTest, ASecretRewardsItsReceiversAndAlwaysTheLegend)
{
    // A fixed step makes the legend's change easy to check: it must grow by 10 in all five rows,
    // even where nobody is rewarded.
    gGameRules->legendChangeSecretFound = 10.0f;
    Actor* companion = addActor("Companion", nullptr, false);
    // The first flags and the score are inputs, and rewarded is the expected result. A companion's
    // secret reaches the host only when score is shared, while the player's own secret does so
    // unless it is found quietly.
    struct Case {
        const char* name;
        bool byPlayer;
        bool shared;
        int scoreForSecret;
        bool quiet;
        bool rewarded;
    } cases[] = {
        {"a companion, nothing shared", false, false, 100, false, false},
        {"a companion, shared", false, true, 100, false, true},
        {"the player, no score for secrets", true, false, 0, false, true},
        {"the player, score for secrets", true, false, 100, false, true},
        {"the player, quietly", true, false, 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGameRules->shouldShareScore = c.shared;
        // Sharing of experience stays off, so in the second row the shared score alone makes the
        // companion's secret count for the host.
        gGameRules->shouldShareXP = false;
        gGameRules->scoreForSecret = c.scoreForSecret;
        world.connection.clear();
        // Counters, awards and sent lines start empty in each row, so the checks can use absolute
        // numbers. The legend is not reset and is therefore measured as a difference.
        host->setStat(StatSecretsFound, 0);
        host->setStat(StatScore, 0);
        host->experienceAwards.clear();
        const float legend = game().getVictory().legendPoints;

        // The cast gives both branches of the conditional the common type Entity*.
        game().getPlayerEvents().onSecretFound(c.byPlayer ? static_cast<Entity*>(host) : companion, 3, true, false, c.quiet,
                             nullptr);
        EXPECT_FLOAT_EQ(game().getVictory().legendPoints, legend + 10.0f);
        EXPECT_EQ(count(host, WorldNews::makeMessageLine("$$SecretFound$$", 2, false, 0, -1, -1)),
                  c.rewarded ? 1 : 0);
        EXPECT_EQ(host->getStat(StatSecretsFound), c.rewarded ? 1 : 0);
        EXPECT_EQ(host->experienceAwards.size(), c.rewarded ? 1u : 0u);
        // Being rewarded and scoring are separate. With scoreForSecret at 0 the player still gets
        // the message, the counted secret and an experience award, but the score stays 0 and no
        // score line is sent.
        const bool scored = c.rewarded && c.scoreForSecret > 0;
        EXPECT_EQ(host->getStat(StatScore), scored ? c.scoreForSecret : 0);
        int scoreLines = 0;
        // rfind with position 0 tests how the line starts, and the space after the entity number
        // keeps number 1 from matching 12. The text "+100" fits the one positive score in the
        // table, so a row with another score would need it built from that value.
        for (const String& line : linesOf(host))
            if (line.rfind("dmg " + std::to_string(host->getEntityNumber()) + " ", 0) == 0 &&
                line.find("+100$$ScorePrint$$") != String::npos)
                ++scoreLines;
        EXPECT_EQ(scoreLines, scored ? 1 : 0);
    }
}

TEST_F(PlayerEventsTest, ADeathIsAnnouncedByWhatKilledThePlayer)
{
    auto* guards = new Covenant;
    guards->name = "Guards";
    game().getCovenants().addCovenant(guards);
    Actor* guard = addActor("Warden", monsterType("Warden type", MonsterRarityNormal), true);
    // The guard is tied to its covenant by index, read after the covenant has been added to the
    // list.
    guard->setCovenantIndex(guards->covenantIndex);
    // A plain entity has a name but is no actor. Its row expects the text without a killer, so
    // "Spikes" must not show up in the announcement.
    auto* trap = new Entity;
    trap->setEntityName("Spikes");
    ASSERT_NE(game().getEntityTable().addEntity(trap), -1);

    const String victim = "Ana";
    const String level = gWorld->getLevelName(host->getPosition().level);
    const String died = LocalizationSystem::makeKey("PlayerXHasDied", "%s %s", victim.c_str(), level.c_str());
    // The three middle parts join without spaces: rarity colour, name, then a second colour code
    // before the level name. For the boss the text is "Ana", a space, the coloured "Dread", a
    // space and the level.
    auto colouredBy = [&](MonsterRarity rarity, const char* name) {
        return LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s%s%s %s", victim.c_str(),
                                           gGameRules->getMonsterRarityColorCode(rarity).c_str(), name,
                                           getColorCode(145).c_str(), level.c_str());
    };
    // An actor is called by its type (it has no generated name here), its
    // covenant by the covenant's own name.
    const String guardsName = gGameRules->getCovenantNameText(guards);
    // Without this check an empty covenant text would go unnoticed, since the expected guard name
    // is built from the same call.
    ASSERT_NE(guardsName.find("Guards"), String::npos);
    const String guardName = "Warden type (" + guardsName + ")";
    // Entity names differ from type names on purpose: "Big" must be announced as "Dread" and "Rat
    // 3" as "Rat". Common monsters use a key of their own, and a type with an empty name falls
    // back to the text without a killer.
    struct Case {
        const char* name;
        Entity* killer;
        String text;
    } cases[] = {
        {"no killer", nullptr, died},
        {"a trap", trap, died},
        {"an NPC of a covenant", guard,
         LocalizationSystem::makeKey("PlayerXWasKilledByY", "%s %s %s", victim.c_str(), guardName.c_str(),
                                     level.c_str())},
        {"a boss", addActor("Big", monsterType("Dread", MonsterRarityBoss), false),
         colouredBy(MonsterRarityBoss, "Dread")},
        {"a legend", addActor("Old", monsterType("Elder", MonsterRarityLegend), false),
         colouredBy(MonsterRarityLegend, "Elder")},
        {"a common monster", addActor("Rat 3", monsterType("Rat", MonsterRarityCommon), false),
         LocalizationSystem::makeKey("PlayerXWaskilledByAY", "%s %s %s", victim.c_str(), "Rat",
                                     level.c_str())},
        {"a monster of a nameless type", addActor("Thing", monsterType("", MonsterRarityNormal), false),
         died},
    };
    for (const Case& c : cases) {
        // Clearing before each death lets the size check prove that a death sends this player
        // exactly one line, with no second announcement beside it.
        world.connection.clear();
        game().getPlayerEvents().onPlayerDied(host, c.killer);
        ASSERT_EQ(linesOf(host).size(), 1u) << c.name;
        EXPECT_EQ(linesOf(host)[0], news(c.text)) << c.name;
    }
    ASSERT_NE(gGameRules->getMonsterRarityColorCode(MonsterRarityBoss), "") << "the boss case shows a colour";
}

TEST_F(PlayerEventsTest, AJoiningPlayerIsOfferedTheFirstUnsolvedQuestOfTheChain)
{
    // The solved bits are shifted by the difficulty. At difficulty 0 they are bits 20 and 21, as
    // in the entries, and the test must add the same shift when it marks a quest as solved.
    const int difficulty = gWorld->getDifficulty();
    struct Case {
        const char* name;
        bool emptyList;
        bool firstSolved;
        bool bothSolved;
        int offeredType; // QuestTypeNone: nothing offered
    } cases[] = {
        {"no beginning quest", true, false, false, QuestTypeNone},
        {"nothing solved yet", false, false, false, QuestTypeKillMonsters},
        {"the first solved", false, true, false, QuestTypeClearLevel},
        {"the whole chain solved", false, true, true, QuestTypeNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a board without the quests of the row before. The world is made anew, and
        // the test joins a player of its own because host belongs to the world that SetUp made.
        world.reset();
        ASSERT_TRUE(world.make(pack()));
        // The counts below expect the board to hold just what the join adds, so pending starting
        // quests are switched off and the list of beginning quests is emptied before the row fills
        // it.
        game().getQuestBoard().startingQuestsPending = false;
        settingsOf(game()).beginningQuests.clear();
        if (!c.emptyList)
            settingsOf(game()).beginningQuests.push_back("KillMonsters");
        auto* joining = new Player;
        joining->setPosition(Position(1, Vector2(100, 100)));
        joining->setStat(StatLevel, gWorld->getMinMonsterLevel() + 1);
        // The bits are set before the join, which reads them to choose the quest. With the first
        // one set and the second clear, the walk goes from KillMonsters through NextQuest to
        // ClearLevel; with both set the chain ends and nothing is offered.
        joining->setFlagBit(20 + difficulty, c.firstSolved);
        joining->setFlagBit(21 + difficulty, c.bothSolved);
        ASSERT_NE(game().getEntityTable().addEntity(joining), -1);

        game().getPlayerEvents().onPlayerJoined(joining);
        if (c.offeredType == QuestTypeNone) {
            EXPECT_TRUE(game().getQuestBoard().quests.empty());
            continue;
        }
        // The size and the entry are fatal checks because the next lines index the list and follow
        // the pointer.
        ASSERT_EQ(game().getQuestBoard().quests.size(), 1u);
        ASSERT_NE(game().getQuestBoard().quests[0]->definitionEntry, nullptr);
        EXPECT_EQ(game().getQuestBoard().quests[0]->definitionEntry->getString("QuestType"),
                  gQuestTypeNames.numToName(static_cast<QuestType>(c.offeredType)));

        // A chain already running is not offered again.
        game().getPlayerEvents().onPlayerJoined(joining);
        EXPECT_EQ(game().getQuestBoard().quests.size(), 1u);
    }
}

// Takes the deliveries and colonies of one target.
class TargetQuest : public Quest {
  public:
    // The player is ignored, so the answer depends on the target alone and the same quest can
    // serve both operations.
    bool acceptsDelivery(Player*, Entity* target) override { return target == accepted; }
    bool acceptsColonization(Player*, Entity* target) override { return target == accepted; }
    // Must be set before use: while it is null, a null target would count as accepted.
    Entity* accepted = nullptr;
};

TEST_F(PlayerEventsTest, ADeliveryOrColonyNoQuestTakesIsRefused)
{
    auto* planet = new Entity;
    planet->setEntityName("Dust");
    ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
    auto* wanted = new Entity;
    wanted->setEntityName("Haven");
    ASSERT_NE(game().getEntityTable().addEntity(wanted), -1);
    auto* quest = new TargetQuest;
    quest->accepted = wanted;
    // The quest is pushed straight into the list, so its index is given by hand to match its place
    // there.
    quest->index = 0;
    game().getQuestBoard().quests.push_back(quest);

    // The refusal names the place the player tried, not the one the quest wants, so the expected
    // text is built from the planet's display name.
    const String refusal = WorldNews::makeMessageLine(
        LocalizationSystem::makeKey("DontHavePackageForX", "%s",
                                    game().getNews().getEntityDisplayName(planet, true).c_str()),
        WorldNews::MessageRefused, true, 0, -1, -1);
    struct Case {
        const char* name;
        // A pointer to member lets both operations go through the same checks. The parentheses
        // around the object and pointer in the calls are needed because a function call binds more
        // tightly than .*.
        bool (PlayerEvents::*operation)(Player*, Entity*);
    } cases[] = {{"delivery", &PlayerEvents::deliverPackage}, {"colonize", &PlayerEvents::tryColonize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        EXPECT_FALSE((game().getPlayerEvents().*c.operation)(host, planet));
        EXPECT_EQ(count(host, refusal), 1);
        EXPECT_TRUE((game().getPlayerEvents().*c.operation)(host, wanted));
        // A missing target or player gives false without a message. The line count at the end
        // covers this, since all four calls run after a single clear.
        EXPECT_FALSE((game().getPlayerEvents().*c.operation)(host, nullptr));
        EXPECT_FALSE((game().getPlayerEvents().*c.operation)(nullptr, wanted));
        EXPECT_EQ(linesOf(host).size(), 1u) << "only the refusal speaks";
    }
}

TEST_F(PlayerEventsTest, ARejoiningPlayerKeepsItsUsedTeleportStoneAndBoundGate)
{
    game().getPlayerEvents().onPlayerJoined(host);
    EXPECT_TRUE(host->isFlagBitSet(teleportStoneFlag)) << "a new player has the stone";
    game().getPlayerEvents().onTeleportStoneUsed(host);
    game().getPlayerEvents().bindToJumpGate(host, 5);
    EXPECT_EQ(count(host, news(LocalizationSystem::makeKey("UsedTeleportStoneMale", "%s", "Ana"))), 1);
    // Leaving is reported while the player object still exists, since the used stone and the bound
    // gate have to be kept from it. Only then is it removed and the pointer dropped.
    game().getPlayerEvents().onPlayerLeft(host);
    game().getEntityTable().removeEntity(host, true);
    host = nullptr;

    Player* back = addPlayer("Ana", 1);
    Player* other = addPlayer("Bo", 2);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(other, nullptr);
    // The new object gets the opposite values, an unused stone and no gate. The checks can then
    // pass only if joining puts back what was kept for this player.
    back->setFlagBit(teleportStoneFlag, true);
    back->boundGateLevel = -1;
    game().getPlayerEvents().onPlayerJoined(back);
    game().getPlayerEvents().onPlayerJoined(other);
    EXPECT_FALSE(back->isFlagBitSet(teleportStoneFlag));
    EXPECT_EQ(back->boundGateLevel, 5);
    EXPECT_TRUE(back->isGateKnown(0));
    EXPECT_TRUE(other->isFlagBitSet(teleportStoneFlag)) << "another player's record is its own";
}

// Items that start a quest: ones whose quest was made when they dropped,
// ones that start a new quest, and one naming no quest.
const char* const questItems = R"(
ItemKillOrders
{
    Type                     Item
    QuestName                QuestKillMonsters
    StartQuestOnDrop         1
}
ItemSurveyNotes
{
    Type                     Item
    QuestName                QuestClearLevel
}
ItemBlankNotes
{
    Type                     Item
    QuestName                QuestNowhere
}
)";

TEST_F(PlayerEventsTest, AQuestItemTakesUpItsWaitingQuestOrStartsOne)
{
    gDatabase->loadSubDatabase("quest-items-test.gdb", DbTypeNone, 95, -1);
    // The items are parsed into the running database after the world has been built, unlike the
    // chain quests, which come with the pack. The length leaves out the closing zero of the text.
    gDatabase->parseText(reinterpret_cast<const unsigned char*>(questItems), static_cast<int>(strlen(questItems)));
    game().getQuestBoard().startingQuestsPending = false;
    // Makes an item from its entry name at the lowest monster level. The result is a value, so
    // each caller must keep it alive while passing its address.
    auto item = [](const char* entry) {
        ItemBase made;
        made.entry = gDatabase->findEntry(entry);
        made.level = gWorld->getMinMonsterLevel();
        return made;
    };

    // The quest that dropped with its item waits for it.
    Quest* waiting = game().getQuestBoard().createRandomQuest(gDatabase->findEntry("QuestKillMonsters"), nullptr, -1, false, true);
    ASSERT_NE(waiting, nullptr);
    // itemQuest marks a quest that waits for its item. The test relies on it being set here and
    // cleared once the player takes the quest.
    ASSERT_TRUE(waiting->itemQuest);
    ItemBase orders = item("ItemKillOrders");
    ASSERT_NE(orders.entry, nullptr);
    EXPECT_TRUE(game().getPlayerEvents().startItemQuest(host, &orders));
    EXPECT_TRUE(host->holdsQuest(waiting->index));
    // With the mark gone the quest can't be taken up twice, which is why the same orders start a
    // new quest in the loop below.
    EXPECT_FALSE(waiting->itemQuest);
    EXPECT_EQ(game().getQuestBoard().quests.size(), 1u) << "no second quest";

    // Without a waiting quest, and for an item whose quest never drops, a new one.
    for (const char* name : {"ItemKillOrders", "ItemSurveyNotes"}) {
        SCOPED_TRACE(name);
        ItemBase notes = item(name);
        // The board grows from one quest to two for the orders and to three for the notes. The new
        // quest is looked up at the end of the list, so this relies on quests being appended.
        const size_t before = game().getQuestBoard().quests.size();
        EXPECT_TRUE(game().getPlayerEvents().startItemQuest(host, &notes));
        ASSERT_EQ(game().getQuestBoard().quests.size(), before + 1);
        EXPECT_TRUE(host->holdsQuest(game().getQuestBoard().quests.back()->index));
    }

    world.connection.clear();
    ItemBase blank = item("ItemBlankNotes");
    // The return value tells whether the item was used, not whether a quest began. QuestNowhere
    // has no entry, so the player gets the bad start message and still true.
    EXPECT_TRUE(game().getPlayerEvents().startItemQuest(host, &blank)) << "the item was used all the same";
    EXPECT_EQ(count(host, WorldNews::makeMessageLine(LocalizationSystem::makeKey("ItemQuestStartBad"), 2, true, 0, -1, -1)),
              1);

    ItemBase untyped;
    // An item without an entry is not used at all, and neither is a valid one in the hands of an
    // actor that is no player.
    EXPECT_FALSE(game().getPlayerEvents().startItemQuest(host, &untyped));
    Actor* companion = addActor("Pet", nullptr, false);
    EXPECT_FALSE(game().getPlayerEvents().startItemQuest(companion, &orders));

    // The host already holds the quests from above, and the loop takes whatever slots remain, so
    // the test does not depend on their number.
    while (host->hasFreeQuestSlot())
        host->addQuest(99);
    world.connection.clear();
    // These orders worked earlier for the same host, so the full slots are the one reason left for
    // the refusal.
    EXPECT_FALSE(game().getPlayerEvents().startItemQuest(host, &orders));
    EXPECT_EQ(count(host, WorldNews::makeMessageLine("$$FullQuestSlots$$", WorldNews::MessageRefused, true, 0, -1, -1)), 1);
}

} // namespace
