// A whole single-player game in process on a fake clock: the client object
// makes the character through the shell's start, the real Server and Client
// trade frames and snapshots through the in-process queue, the real client
// game takes in every record and the local player its own state, with the
// program's client hooks, all with the shipped rules. After a minute among
// monsters every mirror the server sends holds its entity's state, the
// player's statistics, inventory and covenant are the server's, no record
// was refused, a saved character reads back the same, and a resumed one
// joins again as it was saved.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "ProgramClientWorld.h"
#include "app/AppClientHooks.h"
#include "client/ClientShell.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "rules/CharacterClass.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/game/PlayerStateStats.h"

namespace {

const float frameSeconds = 0.05f;
const int framesPerSecond = 20;

std::vector<char> fileBytes(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inventory as the snapshots carry it.
std::vector<char> networkForm(const InventoryBase& inventory)
{
    PackedData data;
    inventory.writeData(data, false);
    return std::vector<char>(data.getData(), data.getData() + data.getSize());
}

class SinglePlayerGameTest : public ::testing::Test, protected ProgramClientWorld {
  protected:
    void SetUp() override
    {
        const char* why = makeProgramClient();
        ASSERT_EQ(why, nullptr) << why;
        w.setVar("PlayerName", "Vega");
    }

    // The own server's game runs, then the shell's start joins it.
    void startGame()
    {
        w.startServer(false);
        ASSERT_NO_FATAL_FAILURE(joinGame());
    }
    // The shell's start on the running server: the character named by
    // "PlayerName" (a new one when it has no file; placed where it was saved
    // when a saved game is resumed), the join in process.
    void joinGame(bool resume = false)
    {
        ASSERT_TRUE(shell.loadCharacter(resume));
        ASSERT_NE(player(), nullptr);
        shell.startConnection(false, false, false);
        for (int i = 0; i < 40 && w.client->getState() < Client::Connected; ++i)
            tick(frameSeconds);
        ASSERT_EQ(w.client->getState(), Client::Connected);
        record = w.server->getClient(0);
        ASSERT_NE(record, nullptr);
        serverPlayer = record->player;
        ASSERT_NE(serverPlayer, nullptr);
        // The server's "warp" line that places the ship on its client is a
        // later issue: the ship starts where the server put it.
        player()->setPosition(serverPlayer->getPosition());
        for (int i = 0; i < 40 && w.client->getState() != Client::InGame; ++i)
            tick(frameSeconds);
        ASSERT_EQ(w.client->getState(), Client::InGame);
    }

    // One frame of the program, the hooks in the frame tick's order; the
    // server's world steps only when it is given time.
    void tick(float seconds, bool worldRuns = true)
    {
        w.server->receive(worldRuns ? seconds * 1000.0f : 0.0f, false);
        w.client->receive();
        w.client->update(seconds);
        w.server->update(seconds);
        w.server->sendOutgoing();
    }
    // Snapshots keep coming while the world stands still, until the client
    // holds what the last one sent.
    void settle()
    {
        for (int i = 0; i < 2 * framesPerSecond; ++i)
            tick(frameSeconds, false);
    }

    PlayerClient* player() { return dynamic_cast<PlayerClient*>(w.client->getPlayer()); }

    // Monsters on the player's level around where it stands, some inside
    // the area the server sends and some beyond.
    int spawnMonstersAround(const Position& centre)
    {
        MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
        if (!type)
            return 0;
        const Vector2 offsets[] = {{60.0f, 20.0f},   {-50.0f, -30.0f}, {90.0f, -60.0f},
                                   {-200.0f, 40.0f}, {260.0f, 150.0f}, {0.0f, -220.0f}};
        int made = 0;
        for (const Vector2& offset : offsets)
            made += spawns.spawnMonsterOfType(inLevel(centre + offset), type, 1, 0, 0) != nullptr ? 1 : 0;
        return made;
    }
    // Held away from the level's edges, where a reported position is refused.
    static Position inLevel(Position at)
    {
        const float width = gLevelLayout ? gLevelLayout->getLevelWidth() : 1000.0f;
        const float height = gLevelLayout ? gLevelLayout->getLevelHeight() : 1000.0f;
        at.x = std::fmin(std::fmax(at.x, 40.0f), width - 40.0f);
        at.y = std::fmin(std::fmax(at.y, 40.0f), height - 40.0f);
        return at;
    }

    // The mirrors the client game holds for server entities.
    std::set<int> mirrorNumbers() const
    {
        std::set<int> numbers;
        for (int index = 0; index < GameClient::firstLocalEntity; ++index)
            if (game->getEntity(index))
                numbers.insert(index);
        return numbers;
    }

    ClientData* record = nullptr;
    Player* serverPlayer = nullptr;
};

TEST_F(SinglePlayerGameTest, AMinuteAmongMonstersKeepsEveryMirrorAndThePlayerInStepWithTheServer)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getEntityNumber(), serverPlayer->getEntityNumber());
    EXPECT_EQ(w.server->getPlayerName(*serverPlayer), "Vega");

    const Position start = serverPlayer->getPosition();
    ASSERT_GE(start.level, 0);
    spawnworld::prepareLevel(*gWorld->getLevel(start.level));
    ASSERT_GT(spawnMonstersAround(start), 0);

    // The ship flies a slow loop through the monsters, as its own client
    // moves it; the server takes the position from the client's frames.
    std::set<int> monstersSeen;
    std::set<int> monstersLost;
    std::set<int> previous = mirrorNumbers();
    for (int frame = 0; frame < 60 * framesPerSecond; ++frame) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(frame) / (30.0f * framesPerSecond);
        own->setPosition(
            inLevel(start + Vector2(160.0f * std::cos(angle) - 160.0f, 110.0f * std::sin(angle))));
        tick(frameSeconds);
        const std::set<int> now = mirrorNumbers();
        for (int index : now)
            if (dynamic_cast<Actor*>(gGame->getEntity(index)) && index != serverPlayer->getEntityNumber())
                monstersSeen.insert(index);
        for (int index : previous)
            if (!now.count(index) && monstersSeen.count(index))
                monstersLost.insert(index);
        previous = now;
    }
    ASSERT_EQ(w.client->getState(), Client::InGame);
    EXPECT_FALSE(monstersSeen.empty());
    EXPECT_FALSE(monstersLost.empty()) << "no monster left the area the server sends";
    settle();

    // Every entity the last snapshot carried has its mirror, holding the
    // state the server replicates; no other mirror is left.
    std::set<int> sent;
    for (const SnapshotEntity& entity : record->sentEntities) {
        SCOPED_TRACE(testing::Message() << "entity " << entity.index);
        sent.insert(entity.index);
        Entity* original = gGame->getEntity(entity.index);
        ASSERT_NE(original, nullptr);
        EntityClient* mirror = game->getEntity(entity.index);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->getEntityNumber(), entity.index);
        EXPECT_EQ(mirror->getDatabaseEntry(), original->getDatabaseEntry());
        EXPECT_EQ(mirror->getHealth(), original->getHealth());
        EXPECT_EQ(mirror->getFlags(), original->getFlags());
        if (original == serverPlayer)
            continue; // the own ship's position is the client's
        EXPECT_EQ(mirror->moveTarget.level, original->getPosition().level);
        EXPECT_FLOAT_EQ(mirror->moveTarget.x, original->getPosition().x);
        EXPECT_FLOAT_EQ(mirror->moveTarget.y, original->getPosition().y);
    }
    EXPECT_TRUE(sent.count(serverPlayer->getEntityNumber()));
    EXPECT_EQ(mirrorNumbers(), sent);

    // The ship is where its client flew it, and the player knows what the
    // server knows of it.
    EXPECT_EQ(own->getWorldEntity(), game->getEntity(serverPlayer->getEntityNumber()));
    EXPECT_EQ(own->getPosition().level, serverPlayer->getPosition().level);
    EXPECT_FLOAT_EQ(own->getPosition().x, serverPlayer->getPosition().x);
    EXPECT_FLOAT_EQ(own->getPosition().y, serverPlayer->getPosition().y);
    EXPECT_EQ(own->getHealth(), serverPlayer->getHealth());
    for (int stat = StatSkill1; stat <= StatSkill60; ++stat)
        EXPECT_EQ(own->stats.get(stat), serverPlayer->getStat(static_cast<CharacterStat>(stat)))
            << characterStatNumToName(stat, false);
    for (CharacterStat stat : playerStateStats)
        EXPECT_EQ(own->stats.get(stat), serverPlayer->getStat(stat)) << characterStatNumToName(stat, false);
    for (int stat = 0; stat < CharacterFunStatCount; ++stat) {
        int value = serverPlayer->getGameStat(stat);
        // The time played travels in whole seconds.
        if (stat == CharacterFunStatTimePlayedMilliSeconds)
            value -= value % 1000;
        EXPECT_EQ(own->funStats.get(stat), value) << "deed " << stat;
    }
    ASSERT_NE(own->getClientInventory(), nullptr);
    ASSERT_NE(serverPlayer->getInventory(), nullptr);
    EXPECT_EQ(networkForm(*own->getClientInventory()), networkForm(*serverPlayer->getInventory()));

    // The covenant's own record came with the snapshots and was read in
    // step with the player's state that follows it.
    auto* covenant = dynamic_cast<PlayerCovenant*>(serverPlayer->getCovenant());
    ASSERT_NE(covenant, nullptr) << "the shipped rules use covenants";
    PlayerCovenantClient* mirror = link->getPlayerCovenant();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(w.client->getPlayerCovenant(), mirror);
    EXPECT_EQ(mirror->getIndex(), covenant->covenantIndex);
    EXPECT_EQ(mirror->getName(), covenant->getName());
    EXPECT_EQ(mirror->getStat(CovenantStatMoney), covenant->getStat(CovenantStatMoney));
    EXPECT_EQ(mirror->getHealth(), covenant->getHealth());
    EXPECT_EQ(mirror->getMaxHealth(), covenant->getMaxHealth());
    EXPECT_EQ(mirror->numRecruits, covenant->getNumRecruits());
    EXPECT_EQ(networkForm(*mirror->inventory), networkForm(*covenant->inventory));

    EXPECT_EQ(w.world.log().countContaining("refused"), 0);
    EXPECT_EQ(w.world.log().countContaining("Dropped ServerData"), 0);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

// The rules may leave covenants out: then no covenant record travels, the
// client makes no covenant, and the player's state is read all the same.
TEST_F(SinglePlayerGameTest, WithoutCovenantsTheSnapshotsCarryNoCovenantRecord)
{
    ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
    ASSERT_NO_FATAL_FAILURE(startGame());
    serverPlayer->setStat(StatMoney, 1234);
    for (int frame = 0; frame < 5 * framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    EXPECT_EQ(serverPlayer->getCovenant(), nullptr);
    EXPECT_EQ(w.client->getPlayerCovenant(), nullptr);
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getEntityNumber(), serverPlayer->getEntityNumber());
    EXPECT_EQ(own->stats.get(StatLevel), serverPlayer->getStat(StatLevel));
    EXPECT_EQ(own->stats.get(StatMoney), 1234);
    EXPECT_EQ(w.world.log().countContaining("refused"), 0);
}

TEST_F(SinglePlayerGameTest, ASavedCharacterLoadsBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    for (int frame = 0; frame < 5 * framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    ASSERT_GT(own->stats.get(StatLevel), 0);

    const String path = w.world.engine.userFolder() + "/chars/Vega.chr";
    w.client->saveAll(false);
    const std::vector<char> first = fileBytes(path);
    ASSERT_FALSE(first.empty());
    Stats statsBefore;
    statsBefore.setSize(own->stats.getSize());
    statsBefore.copyFrom(own->stats);
    const std::vector<char> inventoryBefore = networkForm(*own->getClientInventory());

    // The character comes back from its file into a new player, placed as
    // when a saved game is resumed, and writes the same bytes.
    ASSERT_TRUE(w.client->loadAll(true));
    PlayerClient* loaded = player();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(shell.hasSavedPlayer());
    EXPECT_EQ(loaded->getName(), "Vega");
    for (int stat = 0; stat < statsBefore.getSize(); ++stat)
        EXPECT_EQ(loaded->stats.get(stat), statsBefore.get(stat)) << characterStatNumToName(stat, false);
    EXPECT_EQ(networkForm(*loaded->getClientInventory()), inventoryBefore);
    w.client->saveAll(false);
    EXPECT_EQ(fileBytes(path), first);
}

TEST_F(SinglePlayerGameTest, AResumedCharacterJoinsItsWorldAgainAsItWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    // What a new character would not have.
    serverPlayer->setStat(StatMoney, 4321);
    serverPlayer->setStat(StatXp, 77);
    player()->setPosition(serverPlayer->getPosition() + Vector2(30.0f, 20.0f));
    for (int frame = 0; frame < 5 * framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    w.client->saveAll(false);
    const Position savedAt = serverPlayer->getPosition();
    ASSERT_FALSE(savedAt.isWithinSquare(gGame->getStartPosition(), 1.0f));
    const int entityBefore = serverPlayer->getEntityNumber();
    Stats statsBefore;
    statsBefore.setSize(StatNum);
    for (int stat = 0; stat < StatNum; ++stat)
        statsBefore.set(stat, serverPlayer->getStat(static_cast<CharacterStat>(stat)));
    const std::vector<char> inventoryBefore = networkForm(*serverPlayer->getInventory());
    ASSERT_EQ(player()->stats.get(StatMoney), 4321);

    shell.leaveGame(true);
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    ASSERT_EQ(w.client->getPlayer(), nullptr);
    ASSERT_EQ(gGame->getEntity(entityBefore), nullptr);

    // The saved game is resumed: the server's new ship is the saved
    // character, back where it was in the world it was saved in, and its
    // own client hears of it.
    ASSERT_NO_FATAL_FAILURE(joinGame(true));
    EXPECT_TRUE(shell.hasSavedPlayer());
    EXPECT_TRUE(serverPlayer->getPosition().isWithinSquare(savedAt, 0.5f));
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    EXPECT_EQ(w.server->getPlayerName(*serverPlayer), "Vega");
    for (CharacterStat stat : {StatLevel, StatXp, StatClass, StatMoney, StatBaseStrength, StatSkillTree1})
        EXPECT_EQ(serverPlayer->getStat(stat), statsBefore.get(stat)) << characterStatNumToName(stat, false);
    EXPECT_EQ(networkForm(*serverPlayer->getInventory()), inventoryBefore);
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getEntityNumber(), serverPlayer->getEntityNumber());
    EXPECT_EQ(networkForm(*own->getClientInventory()), inventoryBefore);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

TEST_F(SinglePlayerGameTest, ACharacterWithoutANameStartsNewAndQuietly)
{
    // The opening-screen game starts with an empty "PlayerName": there is
    // no file to read, and nothing to refuse.
    w.setVar("PlayerName", "");
    ASSERT_TRUE(shell.loadCharacter(false));
    ASSERT_NE(player(), nullptr);
    EXPECT_FALSE(shell.hasSavedPlayer());
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

struct NewCharacterCase {
    const char* what;
    const char* playerClass;
    int chosenTrees;
    const char* tree1;
    const char* tree2;
    bool valid;
    const char* error;
};

TEST_F(SinglePlayerGameTest, ANewCharacterNeedsAClassAndEveryTreeItChooses)
{
    CharacterClass* pilot = gGameRules->findCharacterClass("ClassFighterPilot");
    ASSERT_NE(pilot, nullptr);
    const NewCharacterCase cases[] = {
        {"a class that chooses no tree", "ClassFighterPilot", 0, "", "", true, ""},
        {"no such class", "ClassNobody", 0, "", "", false, "$$ErrorInvalidClass$$"},
        {"no class", "", 0, "", "", false, "$$ErrorInvalidClass$$"},
        {"both chosen trees", "ClassFighterPilot", 2, "SkillTreeGunnery", "SkillTreeEvasion", true, ""},
        {"the second tree missing", "ClassFighterPilot", 2, "SkillTreeGunnery", "", false,
         "$$ErrorInvalidHybrid$$"},
        {"a tree that is no tree", "ClassFighterPilot", 1, "ClassEngineer", "", false,
         "$$ErrorInvalidHybrid$$"},
    };
    for (const NewCharacterCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedValue<int> chosen(pilot->playerChosenSkillTrees, c.chosenTrees);
        w.setVar("PlayerClass", c.playerClass);
        w.setVar("HybridTree1", c.tree1);
        w.setVar("HybridTree2", c.tree2);
        w.setVar("LastError", "");
        EXPECT_EQ(shell.validateNewCharacterSettings(), c.valid);
        EXPECT_EQ(gUserVarSystem->getStringVar("LastError"), c.error);
    }
}

} // namespace
