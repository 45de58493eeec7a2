// A whole single-player game in process on a fake clock: the client object
// makes the character through the shell's start, the real Server and Client
// trade frames and snapshots through the in-process queue, the real client
// game takes in every record and the local player its own state, with the
// program's client hooks, all with the shipped rules. After a minute among
// monsters every mirror the server sends holds its entity's state, the
// player's statistics, inventory and covenant are the server's, no record
// was refused, a saved character reads back the same, and a resumed one
// joins again as it was saved. An item the player uses goes to the server
// as one line and comes back in the snapshots; every covenant mirror holds
// its server covenant's record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "../support/RecordingRenderHooks.h"
#include "../support/RecordingEffectHooks.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "ProgramClientWorld.h"
#include "app/AppClientHooks.h"
#include "client/ClientShell.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/covenants/PlayerCovenantCommands.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemActions.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "platform/ShellCommands.h"
#include "rules/CharacterClass.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "rules/CovenantDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Inventory.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/creatures/Player.h"
#include "server/game/SpawnSystem.h"
#include "core/CommandSystem.h"
#include "core/Direction.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "shared/GateInfoList.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/PathFinder.h"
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

    // How the covenant mirror of the server covenant's index differs from
    // the record that covenant writes now; "" when it holds it.
    String covenantDifference(Covenant& server)
    {
        CovenantClient* mirror = game->getCovenant(server.covenantIndex, false);
        if (!mirror)
            return "no mirror";
        PackedData data;
        data.bitMode = false;
        data.beginDeltaWrite(nullptr, false);
        server.writeState(data);
        data.endDeltaWrite(true);
        data.resetPosition();
        data.beginDeltaRead(nullptr, false);
        CovenantClientRecord r;
        const bool read = CovenantClient::readRecord(data, r);
        data.endDeltaRead();
        if (!read)
            return "the server's record does not read";
        if (mirror->name != r.name || mirror->definitionIndex != r.definitionIndex ||
            mirror->destroyed != r.destroyed || mirror->destroyedByEntry != gDatabase->getEntry(r.destroyedById))
            return "name, definition or destruction";
        for (int k = 0; k < CovenantInfluenceComponentCount; ++k)
            if (mirror->getInfluenceComponent(static_cast<CovenantInfluenceComponent>(k)) != r.influence[k])
                return "influence";
        if (mirror->getStat(CovenantStatGuardCosts) != r.guardCosts || mirror->getStat(CovenantStatPeople) != r.people ||
            mirror->getStat(CovenantStatItems) != r.items || mirror->getStat(CovenantStatLifeStone) != r.lifeStone ||
            mirror->getStat(CovenantStatHouse) != r.house || mirror->getStat(CovenantStatMoney) != r.money)
            return "statistics";
        if (mirror->getLevel() != r.level || mirror->getHealth() != r.health || mirror->getMaxHealth() != r.maxHealth)
            return "level or health";
        for (int i = 0; i < static_cast<int>(r.relations.size()); ++i) {
            const CovenantClientRecord::Relation& relation = r.relations[static_cast<size_t>(i)];
            if (mirror->getRelation(i) != std::fmin(100.0f, std::fmax(0.0f, relation.relation)) ||
                mirror->getTreaty(i) != relation.treaty || mirror->getTradeRoute(i) != relation.tradeRoute ||
                !(mirror->getTradeRouteTime(i) == relation.tradeRouteTime))
                return formatString("relation %d", i);
        }
        if (mirror->adventureLevelIndex != r.adventureLevelIndex ||
            mirror->getNumTraits() != static_cast<int>(r.traits.size()) || mirror->money != r.tradeMoney ||
            mirror->beingRaided != r.beingRaided || mirror->raidTargetIndex != r.raidTargetIndex ||
            mirror->offeredQuests != r.offeredQuests || mirror->numPlanets != r.numPlanets ||
            mirror->numOtherMembers != r.numOtherMembers || mirror->otherTreaties.size() != r.otherTreaties.size())
            return "the covenant's lists and counts";
        for (int slot = 0; slot < CovenantClient::offeredItemSlots; ++slot) {
            DatabaseEntry* entry = gDatabase->getEntry(r.offeredItemIds[slot]);
            if (!entry)
                continue; // an empty id leaves the slot as it was
            const ItemBase* item = mirror->getOfferedItem(slot);
            if (!dynamic_cast<const ItemClient*>(item) || item->getDatabaseEntry() != entry)
                return formatString("offered item %d", slot);
        }
        return String();
    }
    // Every server covenant against its mirror; the first difference.
    String anyCovenantDifference()
    {
        if (game->covenantCount != covenantRegistry()->size())
            return "covenant count";
        for (int i = 0; i < covenantRegistry()->size(); ++i) {
            const String difference = covenantDifference(*gGame->getCovenants().getCovenant(i));
            if (!difference.empty())
                return formatString("covenant %d: ", i) + difference;
        }
        return String();
    }

    // How the player's covenant on the client differs from the record the
    // server's player covenant sends it now; "" when it holds it.
    String ownCovenantDifference()
    {
        auto* mine = dynamic_cast<PlayerCovenantClient*>(w.client->getPlayerCovenant());
        auto* theirs = dynamic_cast<PlayerCovenant*>(serverPlayer->getCovenant());
        if (!mine || !theirs)
            return "no covenant";
        PackedData data;
        theirs->writeOwnState(data);
        data.resetPosition();
        PlayerCovenantRecord r;
        if (!mine->readRecord(data, r))
            return "the server's record does not read";
        if (mine->getName() != r.name || mine->position.level != r.home.level || mine->position.x != r.home.x ||
            mine->position.y != r.home.y || mine->getIndex() != r.covenantIndex)
            return "name, home or index";
        if (networkForm(*mine->inventory) != networkForm(*r.inventory))
            return "inventory";
        if (mine->numRecruits != r.numRecruits)
            return "recruit count";
        int occupied = 0;
        for (int slot = 0; slot < mine->getRecruitSlotCount(); ++slot)
            occupied += mine->getRecruit(slot) ? 1 : 0;
        if (occupied != static_cast<int>(r.recruits.size()))
            return "recruit slots";
        for (const PlayerCovenantRecord::Recruit& sent : r.recruits) {
            const RecruitClient* held = mine->getRecruit(sent.slot);
            if (!held || held->entityIndex != sent.recruit->entityIndex ||
                held->monsterEntryId != sent.recruit->monsterEntryId || held->nameSeed != sent.recruit->nameSeed ||
                held->enhancements != sent.recruit->enhancements || held->skills != sent.recruit->skills)
                return formatString("recruit %d", sent.slot);
            for (int stat = 0; stat < RecruitBase::RecordStatCount; ++stat)
                if (held->stats.get(stat) != sent.recruit->stats.get(stat))
                    return formatString("recruit %d statistic %d", sent.slot, stat);
        }
        for (int i = 0; i < PlayerCovenantRecord::funStatCount; ++i)
            if (mine->funStatsReceived.get(i) != r.funStats[i])
                return "fun statistics";
        if (mine->getStat(CovenantStatMaxNPCs) != r.maxNpcs || mine->getStat(CovenantStatMaxLifeStone) != r.maxLifeStone ||
            mine->getStat(CovenantStatMoney) != r.money)
            return "statistics";
        if (mine->destroyed != r.destroyed || mine->raided != r.raided || mine->underAttack != r.underAttack ||
            mine->raiding != r.raiding || mine->raidTargetIndex != r.raidTargetIndex)
            return "raid state";
        if (mine->getHealth() != r.health || mine->getMaxHealth() != r.maxHealth)
            return "lifestone";
        if (mine->recruitCandidate->entityIndex != (r.candidate ? r.candidate->entityIndex : -1))
            return "recruit candidate";
        return String();
    }

    // The program makes the one path finder at start-up; this world does not.
    struct OwnPathFinder {
        OwnPathFinder() : made(!gPathFinder)
        {
            if (made)
                PathFinder::createPathFinder();
        }
        ~OwnPathFinder()
        {
            if (made)
                PathFinder::destroyPathFinder();
        }
        OwnPathFinder(const OwnPathFinder&) = delete;
        OwnPathFinder& operator=(const OwnPathFinder&) = delete;
        bool made;
    };

    ClientData* record = nullptr;
    Player* serverPlayer = nullptr;
    // (server frame, line) of every line the server queued for the client.
    std::set<std::pair<int, String>> linesSent;
};

// Every file under the folder with its size and time of last change.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> folderState(const String& folder)
{
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.c_str(), error))
        if (entry.is_regular_file())
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

// Lines a hostile server might send: names the client never takes from a
// server, a line of the table with more than its arguments, and variable
// references, which a server line never expands.
TEST_F(SinglePlayerGameTest, HostileServerLinesChangeNothingAndWriteNothing)
{
    registerShellCommands();
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    w.setVar("ClientPassword", "hunter2");
    auto vars = [] {
        std::vector<UserVar*> all;
        gUserVarSystem->collectByPrefix("", all);
        std::map<String, String> values;
        for (const UserVar* var : all)
            values[var->getName()] = var->getText();
        return values;
    };
    const auto varsBefore = vars();
    const auto filesBefore = folderState(w.world.engine.userFolder());
    const Position placeBefore = player()->getPosition();
    const int levelBefore = player()->stats.get(StatLevel);
    const bool startedBefore = game->gameStarted;

    struct Case {
        const char* line;
        const char* logged; // null: taken, to no effect
    } cases[] = {
        {"quit", "Unknown command - quit"},
        {"exec autoexec.cfg", "Unknown command - exec autoexec.cfg"},
        {"setVar ClientPassword x", "Unknown command - setVar ClientPassword x"},
        {"exportHtml", "Unknown command - exportHtml"},
        {"start World 0 0", "Unknown command - start World 0 0"},
        {"serverCommand quit", "Unknown command - serverCommand quit"},
        {"keyPress 27 1 0", "Unknown command - keyPress 27 1 0"},
        {"shake 1 2 3", "shake 1 2 3"},
        {"usedSkill 0 0 1 7", "usedSkill 0 0 1 7"},
        {"msg 0 ##ClientPassword## 0 0 0 0", nullptr},
        {"unlock ##PlayerName##", nullptr},
        {"warp ##ServerSelectedIndex## 1 2", nullptr},
    };
    for (const Case& c : cases)
        w.server->sendCommandToPlayer(*serverPlayer, c.line);
    settle();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.logged) {
            EXPECT_EQ(w.world.log().countContaining(c.logged), 1);
        }
    }
    EXPECT_EQ(w.world.log().countContaining("Incorrect format"), 2);
    EXPECT_EQ(w.world.log().countContaining("hunter2"), 0);
    EXPECT_EQ(w.client->getState(), Client::InGame);
    EXPECT_TRUE(game->gameStarted == startedBefore);
    EXPECT_EQ(player()->getPosition().level, placeBefore.level);
    EXPECT_FLOAT_EQ(player()->getPosition().x, placeBefore.x);
    EXPECT_FLOAT_EQ(player()->getPosition().y, placeBefore.y);
    EXPECT_EQ(player()->stats.get(StatLevel), levelBefore);
    EXPECT_EQ(vars(), varsBefore);
    EXPECT_EQ(folderState(w.world.engine.userFolder()), filesBefore);
    // The client's own lines to the server: no warp confirmed.
    for (const SavedCommand& sent : w.client->commandQueue)
        EXPECT_NE(sent.command.find("warpConfirm"), 0u) << sent.command;
}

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
    // First the ship's own frames step it off anything it was placed
    // against, so the loop's places are the only moves.
    settle();
    std::set<int> monstersSeen;
    std::set<int> monstersLost;
    std::set<int> previous = mirrorNumbers();
    for (int frame = 0; frame < 60 * framesPerSecond; ++frame) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(frame) / (30.0f * framesPerSecond);
        own->setPosition(
            inLevel(start + Vector2(160.0f * std::cos(angle) - 160.0f, 110.0f * std::sin(angle))));
        tick(frameSeconds);
        for (const SavedCommand& line : record->commands)
            linesSent.insert({line.frame, line.command});
        const std::set<int> now = mirrorNumbers();
        for (int index : now)
            if (dynamic_cast<Actor*>(gGame->getEntityTable().getEntity(index)) &&
                index != serverPlayer->getEntityNumber())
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

    // Every line the server sent this client is one the client may run, and
    // ran: none unknown, none refused.
    EXPECT_FALSE(linesSent.empty());
    for (const auto& sentLine : linesSent) {
        String name;
        CommandArgs args;
        gCommandSystem->parseCommandLine(sentLine.second, name, args);
        const CommandInfo* info = gCommandSystem->findCommand(name);
        EXPECT_TRUE(info && (info->flags & CommandFromServer)) << sentLine.second;
    }
    EXPECT_EQ(w.world.log().countContaining("Unknown command"), 0);
    EXPECT_EQ(w.world.log().countContaining("Incorrect format"), 0);

    // Every entity the last snapshot carried has its mirror, holding the
    // state the server replicates; no other mirror is left.
    std::set<int> sent;
    for (const SnapshotEntity& entity : record->sentEntities) {
        SCOPED_TRACE(testing::Message() << "entity " << entity.index);
        sent.insert(entity.index);
        Entity* original = gGame->getEntityTable().getEntity(entity.index);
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
// The program's all-time statistics for one test: made and read as at
// start-up, destroyed at its end.
struct ScopedGlobalStats {
    ScopedGlobalStats()
    {
        createGlobalStats();
        loadGlobalStats();
    }
    ~ScopedGlobalStats() { destroyGlobalStats(); }
};

TEST_F(SinglePlayerGameTest, AMinuteOfPlayIsKeptInTheAllTimeStatisticsForTheNextStart)
{
    std::optional<ScopedGlobalStats> globalStats(std::in_place);
    ASSERT_TRUE(gGameRules->saveGlobalStats) << "the shipped rules save them";
    ASSERT_NO_FATAL_FAILURE(startGame());
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    const Position start = serverPlayer->getPosition();
    spawnworld::prepareLevel(*gWorld->getLevel(start.level));
    ASSERT_GT(spawnMonstersAround(start), 0);
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);

    // A minute among the monsters, three of them destroyed by the player
    // on the way.
    for (int frame = 0; frame < 60 * framesPerSecond; ++frame) {
        if (frame % (15 * framesPerSecond) == 0 && frame > 0) {
            Actor* prey = spawns.spawnMonsterOfType(inLevel(start + Vector2(30.0f, 30.0f)), moth, 1, 0, 0);
            ASSERT_NE(prey, nullptr);
            gCombatSystem->killEntity(prey, serverPlayer, true, nullptr);
        }
        tick(frameSeconds);
    }
    settle();
    const int kills = serverPlayer->getGameStat(CharacterFunStatKills);
    ASSERT_GE(kills, 3);
    ASSERT_EQ(own->funStats.get(CharacterFunStatKills), kills);
    w.client->saveAll(false);

    // The file holds the character's record with the server's kills.
    const std::vector<char> bytes = fileBytes(w.world.engine.userFolder() + "/chars/global.sts");
    ASSERT_FALSE(bytes.empty());
    PackedData data;
    data.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    SavedPlayerStatsList read;
    String why;
    bool newer = false;
    ASSERT_TRUE(read.read(data, why, newer)) << why;
    ASSERT_EQ(read.records.size(), 1u);
    const SavedPlayerStats& record = *read.records[0];
    EXPECT_EQ(record.name, "Vega");
    EXPECT_EQ(record.funStats.get(CharacterFunStatKills), kills);
    EXPECT_EQ(record.normalStats.get(StatLevel), serverPlayer->getStat(StatLevel));
    EXPECT_EQ(record.normalStats.get(StatClass), own->stats.get(StatClass));
    EXPECT_GT(record.otherStats.get(StatOtherIndexMaxHealth), 0);

    // A fresh start reads it back: the opening screen's best level is the
    // character's.
    globalStats.reset();
    globalStats.emplace();
    EXPECT_EQ(GameClient::findBestSavedPlayerLevel(), own->stats.get(StatLevel));
    EXPECT_GT(GameClient::findBestSavedPlayerLevel(), 0);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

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

// The players' covenants are off, the galaxy's computer-run covenants are
// founded: only their records travel, each read into its mirror.
TEST_F(SinglePlayerGameTest, AnItemUseAndTheCovenantMirrorsFollowTheServer)
{
    RecordingSoundHooks sounds;
    ScopedValue<bool> covenants(gGameRules->usingCovenants, false);
    w.startServer(false);
    // Three covenants that may start, at homes on the start level.
    const Position start = gGame->getWorldServices().getStartPosition();
    Array<ActorCovenant*> founded;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions() && founded.size() < 3; ++i) {
        CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        if (!definition || !definition->canStart)
            continue;
        auto* covenant = new ActorCovenant;
        gGame->getCovenants().addCovenant(covenant);
        gGame->getCovenants().markWorldCovenants();
        CovenantPlanets::setCovenantDefinition(*covenant, definition);
        const float offset = 120.0f * static_cast<float>(founded.size() + 1);
        covenant->setupInWorld(1, 1, inLevel(start + Vector2(offset, 80.0f)), false, false);
        founded.push_back(covenant);
    }
    for (ActorCovenant* covenant : founded)
        covenant->setStartingRelations();
    ASSERT_EQ(founded.size(), 3u);
    for (ActorCovenant* covenant : founded)
        ASSERT_FALSE(covenant->destroyed);
    ASSERT_NO_FATAL_FAILURE(joinGame());
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);

    // A bag in the first free main slot and three health potions in it; the
    // ship has taken damage.
    Inventory* inventory = serverPlayer->getInventory();
    int bagSlot = 0;
    while (bagSlot < 4 && inventory->getItem(InventoryGroupIndexMain, bagSlot))
        ++bagSlot;
    ASSERT_LT(bagSlot, 4);
    ItemBase* bag = SpawnSystem::newItem(gDatabase->findEntry("Bag1"));
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(inventory->addItem(bag, InventoryGroupIndexMain, bagSlot, 1, false), 0);
    const int bagGroup = InventoryBase::getContainedInventory(InventoryGroupIndexMain, bagSlot);
    ItemBase* potion = SpawnSystem::newItem(gDatabase->findEntry("PotionHealth1"));
    ASSERT_NE(potion, nullptr);
    potion->setStackCount(3);
    ASSERT_EQ(inventory->addItem(potion, bagGroup, 0, 1, false), 0);
    serverPlayer->setHealth(serverPlayer->getMaxHealth() / 3);
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    ItemBase* mirrored = own->getClientInventory()->getItem(bagGroup, 0);
    ASSERT_NE(dynamic_cast<ItemClient*>(mirrored), nullptr);
    EXPECT_EQ(mirrored->stackCount, 3);
    const int healthBefore = serverPlayer->getHealth();
    EXPECT_EQ(own->getHealth(), healthBefore);

    // The use sends one line; the server's answer comes with the snapshots.
    const size_t queuedBefore = w.client->commandQueue.size();
    EXPECT_TRUE(ItemActions::useItem(bagGroup, 0, false));
    ASSERT_EQ(w.client->commandQueue.size(), queuedBefore + 1);
    const String line = w.client->commandQueue.back().command;
    EXPECT_EQ(line.rfind(formatString("useItem %d 0 -1 ", bagGroup), 0), 0u) << line;
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    settle();
    const ItemBase* serverPotion = inventory->getItem(bagGroup, 0);
    ASSERT_NE(serverPotion, nullptr);
    EXPECT_EQ(serverPotion->stackCount, 2);
    ItemBase* clientPotion = own->getClientInventory()->getItem(bagGroup, 0);
    ASSERT_NE(clientPotion, nullptr);
    EXPECT_EQ(clientPotion->stackCount, serverPotion->stackCount);
    EXPECT_GT(serverPlayer->getHealth(), healthBefore);
    EXPECT_EQ(own->getHealth(), serverPlayer->getHealth());

    // An item line waits for the snapshot of its message: a reuse time for
    // an item that this very snapshot brings reaches the item's skill.
    ItemBase* second = SpawnSystem::newItem(gDatabase->findEntry("Crew0"));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(inventory->addItem(second, bagGroup, 1, 1, false), 0);
    w.server->sendCommandToPlayer(*serverPlayer, formatString("itemReuseTime %d 1 5.0", bagGroup));
    ASSERT_EQ(own->getClientInventory()->getItem(bagGroup, 1), nullptr);
    for (int frame = 0; frame < framesPerSecond && !own->getClientInventory()->getItem(bagGroup, 1); ++frame)
        tick(frameSeconds, false);
    auto* secondMirror = dynamic_cast<ItemClient*>(own->getClientInventory()->getItem(bagGroup, 1));
    ASSERT_NE(secondMirror, nullptr);
    const SkillClient* reused = secondMirror->getOnUseSkill();
    ASSERT_NE(reused, nullptr);
    EXPECT_FLOAT_EQ(reused->getReuseTotalTime(), 5.0f);

    // The galaxy runs; whenever the world stands still, every snapshot
    // leaves each mirror holding its covenant's record.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int frame = 0; frame < 2 * framesPerSecond; ++frame)
            tick(frameSeconds);
        // The last running frame's snapshot is on its way.
        tick(frameSeconds, false);
        for (int frame = 0; frame < framesPerSecond / 2; ++frame) {
            tick(frameSeconds, false);
            const String difference = anyCovenantDifference();
            ASSERT_TRUE(difference.empty()) << difference;
        }
    }

    // A covenant seen alive falls: its sound plays once, at the player.
    const String destroyedSound = "Sounds/raceDestroyed.ogg";
    Covenant* victim = nullptr;
    for (int i = 0; i < covenantRegistry()->size() && !victim; ++i)
        if (gGame->getCovenants().getCovenant(i) && !gGame->getCovenants().getCovenant(i)->destroyed)
            victim = gGame->getCovenants().getCovenant(i);
    ASSERT_NE(victim, nullptr);
    const int playsBefore = sounds.countPlays(destroyedSound);
    victim->destroy(nullptr, false, false);
    settle();
    EXPECT_TRUE(game->getCovenant(victim->covenantIndex, false)->destroyed);
    EXPECT_EQ(sounds.countPlays(destroyedSound), playsBefore + 1);
    EXPECT_EQ(sounds.plays.back().owner, own->getEntityNumber());
    EXPECT_EQ(anyCovenantDifference(), "");

    EXPECT_EQ(w.world.log().countContaining("refused"), 0);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

// The join builds the new covenant's town around the start, its lifestone
// on the start spot itself, and the blocks around fill with their objects:
// the ship is left inside none of them, so a save keeps a spot it can be
// put back on.
TEST_F(SinglePlayerGameTest, ANewShipStartsClearOfItsTownAndTheObjectsAround)
{
    // The first level is laid out when the world starts, as in the program.
    w.startServer(false);
    const int first = gGame->getWorldServices().getStartPosition().level;
    ASSERT_GE(first, 0);
    spawnworld::prepareLevel(*gWorld->getLevel(first));
    ASSERT_NO_FATAL_FAILURE(joinGame());
    const Covenant* covenant = serverPlayer->getCovenant();
    ASSERT_NE(covenant, nullptr);
    const Entity* stone = covenant->getLifestone();
    ASSERT_NE(stone, nullptr);
    const Position at = serverPlayer->getPosition();
    EXPECT_EQ(at.level, stone->getPosition().level);
    EXPECT_GT(at.getDistanceTo(stone->getPosition()), stone->getRadius());
    // Clear for the whole ship, not only its centre: its own client finds
    // it touching nothing.
    EXPECT_TRUE(gGame->getEntityTable().isPositionRoomy(at, serverPlayer, CollisionMaskTeleport));
    // The world steps: nothing new stands over the ship, which stays put.
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPositionFree(own->getPosition(), PlayerPath::pathMask));
    EXPECT_TRUE(serverPlayer->getPosition().isWithinSquare(at, 0.01f))
        << at.x << ", " << at.y << " became " << serverPlayer->getPosition().x << ", " << serverPlayer->getPosition().y;
    EXPECT_TRUE(entityTable()->isPositionClear(serverPlayer->getPosition(), serverPlayer,
                                               CollisionMaskTeleport, false));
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
    ASSERT_FALSE(savedAt.isWithinSquare(gGame->getWorldServices().getStartPosition(), 1.0f));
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
    ASSERT_EQ(gGame->getEntityTable().getEntity(entityBefore), nullptr);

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

// Each character brings its own covenant: every snapshot carries the
// covenant's own record, which the client's player covenant holds; a saved
// character brings its recruits and covenant files back when it rejoins.
TEST_F(SinglePlayerGameTest, ThePlayersOwnCovenantFollowsTheServerAndComesBackWithTheCharacter)
{
    ASSERT_TRUE(gGameRules->usingCovenants);
    ScopedValue<bool> separate(gGameRules->playersShareCovenant, false);
    RecordingSoundHooks sounds;
    ASSERT_NO_FATAL_FAILURE(startGame());
    auto* theirs = dynamic_cast<PlayerCovenant*>(serverPlayer->getCovenant());
    ASSERT_NE(theirs, nullptr);
    auto* mine = dynamic_cast<PlayerCovenantClient*>(w.client->getPlayerCovenant());
    ASSERT_NE(mine, nullptr);
    Actor* crew = spawns.spawnMonsterOfType(inLevel(serverPlayer->getPosition() + Vector2(50.0f, 0.0f)),
                                            gGameRules->findMonsterType("MonsterMothDrifter"), 1, 0, 0);
    ASSERT_NE(crew, nullptr);
    theirs->addRecruit(crew);
    ASSERT_EQ(theirs->getNumRecruits(), 1);
    theirs->setStat(CovenantStatMoney, 321);

    for (int frame = 0; frame < 5 * framesPerSecond; ++frame)
        tick(frameSeconds);
    // With the world still, every snapshot carries the state as it is.
    for (int frame = 0; frame < 2 * framesPerSecond; ++frame) {
        tick(frameSeconds, false);
        if (frame >= 5) {
            ASSERT_EQ(ownCovenantDifference(), "") << "frame " << frame;
        }
    }
    EXPECT_EQ(w.world.log().countContaining("refused"), 0);
    EXPECT_EQ(mine->numRecruits, 1);
    EXPECT_EQ(mine->getStat(CovenantStatMoney), 321);
    EXPECT_GT(mine->getHistoryCount(), 0) << "the history records the game's minutes";
    const int crewSlot = mine->findRecruitIndex(crew->getEntityNumber());
    ASSERT_NE(crewSlot, -1);
    const int crewMonster = mine->getRecruit(crewSlot)->monsterEntryId;
    const int historyBefore = mine->getHistoryCount();

    // The client commands reach the covenant: the server's lines, and the
    // relations screen's choices on the covenant selected there.
    // This world holds the player's covenant alone: its own mirror stands in.
    const int other = mine->getIndex();
    ASSERT_NE(game->getCovenant(other, false), nullptr);
    game->setSelectedCovenant(other);
    ASSERT_EQ(game->getSelectedCovenant(), other);
    game_client_commands::storeCovenantStatement(other, "Hear us");
    EXPECT_EQ(mine->getCurrentStatement(), "Hear us");
    game_client_commands::clearCovenantStatement({});
    EXPECT_EQ(mine->getStatement(other), "");
    TradeOffer offer;
    offer.items.push_back(TradeItem{0, TradeGold, 5});
    game_client_commands::keepIncomingOffer(other, offer);
    ASSERT_NE(mine->getTradeOffer(other), nullptr);
    EXPECT_EQ(mine->getTradeOffer(other)->items.size(), 1u);
    game_client_commands::ignoreTrade({});
    EXPECT_TRUE(mine->isTradeIgnored(other));
    game_client_commands::dropIncomingOffer(other);
    EXPECT_TRUE(mine->getTradeOffer(other)->items.empty());
    game_client_commands::ignoreCovenant({"1"});
    EXPECT_TRUE(mine->isCovenantIgnored(other));
    game_client_commands::ignoreCovenant({"0"});
    EXPECT_FALSE(mine->isCovenantIgnored(other));
    std::vector<Info> recruitList;
    game_client_commands::listPlayerRecruits(recruitList);
    ASSERT_EQ(recruitList.size(), 1u);
    EXPECT_EQ(recruitList[0].value, formatString("%d", crewSlot));

    // An alarm at home: the client sounds it at once and every 5 seconds,
    // until the server's alarm is over.
    theirs->raiseAlarm();
    const int alarmsBefore = sounds.countPlays("Sounds/alarm.ogg");
    for (int frame = 0; frame < 6 * framesPerSecond; ++frame)
        tick(frameSeconds, false);
    EXPECT_TRUE(mine->underAttack);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg") - alarmsBefore, 2);
    theirs->clearAlarm();
    settle();
    EXPECT_FALSE(mine->underAttack);
    const int alarmsAfter = sounds.countPlays("Sounds/alarm.ogg");
    for (int frame = 0; frame < 6 * framesPerSecond; ++frame)
        tick(frameSeconds, false);
    EXPECT_EQ(sounds.countPlays("Sounds/alarm.ogg"), alarmsAfter);

    w.client->saveAll(false);
    const String user = w.world.engine.userFolder() + "/";
    EXPECT_FALSE(fileBytes(FileSystem::resolvePath(user + "Chars/global.cov")).empty());
    EXPECT_FALSE(fileBytes(FileSystem::resolvePath(user + "chars/Vega.his")).empty());

    shell.leaveGame(true);
    for (int frame = 0; frame < framesPerSecond; ++frame)
        tick(frameSeconds);
    ASSERT_EQ(w.client->getPlayerCovenant(), nullptr);
    ASSERT_NO_FATAL_FAILURE(joinGame(true));
    mine = dynamic_cast<PlayerCovenantClient*>(w.client->getPlayerCovenant());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->globalCovenantLoaded);
    EXPECT_TRUE(mine->characterDataLoaded);
    EXPECT_GE(mine->getHistoryCount(), historyBefore);
    theirs = dynamic_cast<PlayerCovenant*>(serverPlayer->getCovenant());
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->getNumRecruits(), 1) << "the recruit rejoins with the character";
    EXPECT_EQ(theirs->getStat(CovenantStatMoney), 321);
    settle();
    EXPECT_EQ(ownCovenantDifference(), "");
    EXPECT_EQ(mine->numRecruits, 1);
    bool found = false;
    for (int slot = 0; slot < mine->getRecruitSlotCount(); ++slot)
        found = found || (mine->getRecruit(slot) && mine->getRecruit(slot)->monsterEntryId == crewMonster);
    EXPECT_TRUE(found);
    EXPECT_EQ(w.world.log().countContaining("refused"), 0);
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

// Around the player stand a monster, a chest, the world's home gate and a
// vendor: their mirrors give the interaction kinds the server's entities
// call for. A path the player plans around a solid monster is the one the
// world's path finder gives the same ship, and a goal inside the monster
// is traded for the nearest place it can reach. The gate list names the
// world's levels.
TEST_F(SinglePlayerGameTest, TheMirrorsAroundThePlayerGiveTheirKindsAndPathsGoAroundThem)
{
    // The world's gates, as a new adventure places them.
    w.startServer(false);
    gGame->getTown().placeGates(true);
    ASSERT_NO_FATAL_FAILURE(joinGame());
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    Gate* gate = gGame->getTown().mainGate;
    ASSERT_NE(gate, nullptr);
    const Position home = gate->getPosition();
    spawnworld::prepareLevel(*gWorld->getLevel(home.level));
    const float cell = gGridWidth;
    ASSERT_GT(cell, 0.0f);

    // Beside the gate, clear of the level's own monsters and objects.
    const Position start = inLevel(home + Vector2(25.0f, -25.0f));
    Actor* monster = spawns.spawnMonsterOfType(start + Vector2(5.0f * cell, 0.0f),
                                               gGameRules->findMonsterType("MonsterMothDrifter"), 1, 0, 0);
    Entity* chest = spawns.spawnObjectByName("ChestBasic", start + Vector2(0.0f, 8.0f * cell), false);
    Actor* vendor = spawns.spawnMonsterOfType(start + Vector2(-6.0f * cell, 4.0f * cell),
                                              gGameRules->findMonsterType("MonsterTownVendorBasic"), 1, 0, 0);
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(vendor, nullptr);
    // The monster stands solid where it was put.
    monster->setSolid(true);
    for (EntityBase* ship : {static_cast<EntityBase*>(own), static_cast<EntityBase*>(serverPlayer)}) {
        ship->setPosition(start);
        ship->setPreviousPosition(start);
    }
    settle();
    ASSERT_EQ(w.client->getState(), Client::InGame);
    // The mirrors' gliding and fading in belong to their frame update,
    // which is not built yet: each is taken as arrived and faded in.
    for (int index = 0; index < GameClient::firstLocalEntity; ++index)
        if (EntityClient* mirror = game->getEntity(index)) {
            mirror->snapToServerState();
            mirror->stopFadeIn();
        }

    const struct {
        const char* name;
        Entity* entity;
        int kind;
    } kinds[] = {
        {"monster", monster, 2},
        {"chest", chest, 19},
        {"home gate", gate, 13},
        // The shipped town vendors are no target: they trade.
        {"vendor", vendor, 22},
    };
    for (const auto& k : kinds) {
        EntityClient* mirror = game->getEntity(k.entity->getEntityNumber());
        ASSERT_NE(mirror, nullptr) << k.name;
        EXPECT_EQ(mirror->getCursorType(true, 0, false), k.kind) << k.name;
        EXPECT_EQ(mirror->isAttackable(true), k.kind == 2) << k.name;
    }

    // The hover tooltip of every mirror about, in the shipped English: a
    // name, and no key left untranslated. This world runs without the
    // program's texts: they are read here, as the program reads them.
    struct OwnTexts {
        OwnTexts() : made(!gLocalizationSystem)
        {
            if (made) {
                createLocalizationSystem();
                gLocalizationSystem->init();
            }
        }
        ~OwnTexts()
        {
            if (made)
                destroyLocalizationSystem();
        }
        bool made;
    } texts;
    int tooltips = 0;
    for (int index = 0; index < GameClient::firstLocalEntity; ++index) {
        EntityClient* mirror = game->getEntity(index);
        if (!mirror || !mirror->getDatabaseEntry())
            continue;
        const bool near = (mirror->getPosition() - own->getPosition()).length() <= 150.0f;
        String shown;
        shown.setFromUCString(gLocalizationSystem->translateText(mirror->getTooltipText(false, true, true, near)));
        ++tooltips;
        EXPECT_FALSE(shown.empty()) << index << " " << mirror->getDatabaseEntry()->getName();
        EXPECT_EQ(shown.find("$$"), String::npos) << shown;
    }
    EXPECT_GT(tooltips, 3);

    OwnPathFinder pathFinder;
    ASSERT_NE(gPathFinder, nullptr);
    EntityClient* monsterMirror = game->getEntity(monster->getEntityNumber());
    ASSERT_TRUE(monsterMirror->isSolidFor(PlayerPath::pathMask));

    // Five cells behind the monster: a way around it.
    own->setPreviousPosition(start);
    const Position goal = start + Vector2(10.0f * cell, 0.0f);
    Array<int> found;
    Position nearest;
    ASSERT_TRUE(gPathFinder->findPath(own, start, goal, nullptr, PlayerPath::pathMask, &found, &nearest));
    own->pathPlan.pathGoal = goal;
    own->pathPlan.pathDirty = true;
    own->pathPlan.moving = true;
    own->computePath(start);
    EXPECT_FALSE(own->pathPlan.pathDirty);
    EXPECT_TRUE(own->pathPlan.moving);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(own->pathPlan.pathSteps.count, found[0]);
    EXPECT_EQ(own->pathPlan.pathSteps.directions, Array<int>(found.begin() + 2, found.end()));
    EXPECT_NE(own->pathPlan.pathSteps.directions, Array<int>(10, East)) << "straight through the monster";
    // Walking the steps ends in the goal's cell behind the monster.
    Position walked = start;
    int direction = -1;
    while (own->pathPlan.pathSteps.count > 0)
        walked = own->nextPathStep(walked, own->pathPlan.pathSteps, direction);
    EXPECT_TRUE(walked.isWithinSquare(goal, 1.01f * cell)) << walked.x << ", " << walked.y;

    // Into the monster: no way there, but to the nearest reachable place.
    const Position inside = monsterMirror->getPosition();
    own->pathPlan.pathGoal = inside;
    own->pathPlan.pathDirty = true;
    own->computePath(start);
    EXPECT_FALSE(own->pathPlan.pathDirty);
    EXPECT_TRUE(own->pathPlan.moving) << "moving again toward the nearest place";
    EXPECT_GT(own->pathPlan.pathSteps.count, 0);
    EXPECT_FALSE(own->pathPlan.pathGoal.isWithinSquare(inside, 0.01f));

    Array<Info> gates;
    own->getGateList(gates);
    ASSERT_EQ(static_cast<int>(gates.size()), own->knownGates->getCount());
    ASSERT_FALSE(gates.empty());
    for (int i = 0; i < static_cast<int>(gates.size()); ++i) {
        const GateInfo* record = own->knownGates->getRecord(i);
        const String name = gWorld->getLevelName(record->levelIndex);
        const Info& row = gates[static_cast<size_t>(i)];
        ASSERT_GE(row.text.size(), name.size()) << i;
        EXPECT_EQ(row.text.substr(row.text.size() - name.size()), name) << i;
        EXPECT_EQ(row.value, formatString("%d", i));
        EXPECT_EQ(row.enabled, record->known);
    }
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

// ---- Hints, the own ship and the saves the player's state calls for ----

// The program's client hooks, with the interface's hint offers and the
// saves (each save writes the explored map under the file name) noted.
class NotingAppHooks : public AppClientHooks {
  public:
    void addHelpTopicButton(int index) override { offers.push_back(index); }
    void saveExploredMap(const String& name) override { saves.push_back(name); }
    int countOffers(const String& topic)
    {
        const int index = findHelpTopic(topic);
        int n = 0;
        for (int offered : offers)
            n += offered == index ? 1 : 0;
        return n;
    }

    std::vector<int> offers;
    std::vector<String> saves;
};

class SinglePlayerHintsTest : public SinglePlayerGameTest {
  protected:
    void SetUp() override
    {
        SinglePlayerGameTest::SetUp();
        noting.setClient(w.client.get());
        w.client->setHooks(&noting);
    }
    void TearDown() override { w.client->setHooks(&hooks); }

    // A frame with the program's drawing pass after it.
    void frame(bool worldRuns = true)
    {
        tick(frameSeconds, worldRuns);
        w.client->drawOverlay(frameSeconds);
    }

    NotingAppHooks noting;
};

TEST_F(SinglePlayerHintsTest, TheStartTopicTheOwnShipAndADroppedItemFollowTheGame)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const String startTopic = noting.getStartHelpTopic();
    ASSERT_FALSE(startTopic.empty());
    EXPECT_EQ(noting.countOffers(startTopic), 1) << "offered at the first snapshot";

    // Every frame the player holds its own ship's power, shields and armour,
    // while the server's ship loses some.
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    serverPlayer->setStat(StatMaxShields, 80);
    serverPlayer->setStat(StatShields, 80);
    serverPlayer->setStat(StatMaxArmorPlating, 50);
    serverPlayer->setStat(StatArmorPlating, 50);
    for (int i = 0; i < 2 * framesPerSecond; ++i) {
        if (i == framesPerSecond / 2)
            serverPlayer->setStat(StatShields, 30);
        if (i == framesPerSecond)
            serverPlayer->setStat(StatArmorPlating, 20);
        frame(false);
        const EntityClient* ship = game->getEntity(own->getEntityNumber());
        ASSERT_NE(ship, nullptr);
        EXPECT_TRUE(ship->isHidden()) << "the player is drawn in its place";
        const struct {
            CharacterStat stat;
            int mirrored;
        } values[] = {{StatPower, ship->power},
                      {StatMaxPower, ship->maxPower},
                      {StatShields, ship->shields},
                      {StatMaxShields, ship->maxShields},
                      {StatArmorPlating, ship->armorPlating},
                      {StatMaxArmorPlating, ship->maxArmorPlating}};
        for (const auto& v : values)
            ASSERT_EQ(own->stats.get(v.stat), v.mirrored) << characterStatNumToName(v.stat, false) << " frame " << i;
    }
    EXPECT_EQ(own->stats.get(StatMaxShields), 80);
    EXPECT_EQ(own->stats.get(StatShields), 30);
    EXPECT_EQ(own->stats.get(StatArmorPlating), 20);
    EXPECT_GT(own->stats.get(StatMaxPower), 0);

    // An item the server drops beside the ship is offered once.
    const int altBefore = noting.countOffers("Alt");
    ItemBase* item = SpawnSystem::newItem(gDatabase->findEntry("WeaponSword1"));
    ASSERT_NE(item, nullptr);
    spawnworld::prepareLevel(*gWorld->getLevel(serverPlayer->getPosition().level));
    ItemGround* dropped =
        ItemGround::dropItem(serverPlayer->getPosition() + Vector2(15.0f, 0.0f), item, true, true, false, false);
    ASSERT_NE(dropped, nullptr);
    for (int i = 0; i < framesPerSecond; ++i)
        frame(false);
    ASSERT_NE(game->getEntity(dropped->getEntityNumber()), nullptr);
    EXPECT_EQ(noting.countOffers("Alt"), altBefore + 1);
    EXPECT_EQ(noting.countOffers(startTopic), 1);
}

TEST_F(SinglePlayerHintsTest, AFlippedNoSavingFlagSavesOnceASecondAndARenamedPlayerKeepsItsFile)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    noting.saves.clear();
    bool flag = false;
    for (int i = 0; i < 2 * framesPerSecond; ++i) {
        flag = !flag;
        serverPlayer->playerFlags[PlayerFlagInEscapePod] = flag;
        frame();
    }
    for (int i = 0; i < 2 * framesPerSecond; ++i)
        frame(false);
    ASSERT_FALSE(noting.saves.empty());
    EXPECT_LE(noting.saves.size(), 3u);
    PlayerClient reader;
    reader.savingDisabled = true;
    ASSERT_EQ(reader.loadCharacter("Vega", nullptr, false, false), CharacterLoad::Loaded);
    EXPECT_EQ(reader.hasPlayerFlag(PlayerFlagInEscapePod), flag) << "the last state is on disk";

    // The server renames the ship: the files keep the name it was made with.
    serverPlayer->setEntityName("Bob2");
    settle();
    ASSERT_EQ(player()->getEntityName(), "Bob2");
    w.client->saveAll(false);
    EXPECT_EQ(noting.saves.back(), "Vega");
    const String chars = w.world.engine.userFolder() + "/chars/";
    EXPECT_FALSE(std::filesystem::exists((chars + "Bob2.chr").c_str()));
    PlayerClient renamed;
    renamed.savingDisabled = true;
    ASSERT_EQ(renamed.loadCharacter("Vega", nullptr, false, false), CharacterLoad::Loaded);
    EXPECT_EQ(renamed.getEntityName(), "Bob2") << "the file holds the character as it is now";
}

} // namespace

// The program's hooks, with the texts the message display puts on the
// screen written down.
class TextRecordingHooks : public AppClientHooks {
  public:
    void addTextMessage(const String& text, int, int, float, int, bool, bool) override { texts.push_back(text); }
    std::vector<String> texts;
};

TEST_F(SinglePlayerGameTest, AServerWarpMovesTheShipThereAndIsConfirmedOnce)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    // The join's own warp placed the ship where the server put it.
    EXPECT_FALSE(serverPlayer->isWarpPending());
    EXPECT_EQ(player()->getPosition().level, serverPlayer->getPosition().level);
    EXPECT_NEAR(player()->getPosition().x, serverPlayer->getPosition().x, 0.06f);
    EXPECT_NEAR(player()->getPosition().y, serverPlayer->getPosition().y, 0.06f);

    const Position start = serverPlayer->getPosition();
    serverPlayer->warp(inLevel(start + Vector2(90.0f, -70.0f)), false);
    ASSERT_TRUE(serverPlayer->isWarpPending());
    const Position there = serverPlayer->getPosition();
    std::set<std::pair<int, String>> confirmations;
    for (int i = 0; i < framesPerSecond; ++i) {
        tick(frameSeconds, false);
        for (const SavedCommand& sent : w.client->commandQueue)
            if (sent.command.find("warpConfirm") == 0)
                confirmations.insert({sent.frame, sent.command});
    }
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations.begin()->second, formatString("warpConfirm %d %.1f %.1f", there.level, there.x, there.y));
    EXPECT_FALSE(serverPlayer->isWarpPending());
    EXPECT_EQ(player()->getPosition().level, there.level);
    EXPECT_NEAR(player()->getPosition().x, there.x, 0.06f);
    EXPECT_NEAR(player()->getPosition().y, there.y, 0.06f);
}

TEST_F(SinglePlayerGameTest, AMoveOrderTakesTheShipThereByItsOwnFramesAndTheServerFollows)
{
    // The first level laid out, as in the program: the ship starts clear.
    w.startServer(false);
    spawnworld::prepareLevel(*gWorld->getLevel(gGame->getWorldServices().getStartPosition().level));
    ASSERT_NO_FATAL_FAILURE(joinGame());
    settle();
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(gGameRules->usePathfinding) << "the shipped rules walk the grid";
    OwnPathFinder pathFinder;

    // A free place a few cells off, reachable from where the ship stands.
    const float cell = gGridWidth;
    const Position start = own->getPosition();
    Position goal;
    bool found = false;
    String tried;
    for (const Vector2& way : {Vector2(-1.0f, 0.0f), Vector2(0.0f, -1.0f), Vector2(-1.0f, -1.0f), Vector2(1.0f, -1.0f),
                               Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(-1.0f, 1.0f), Vector2(1.0f, 1.0f)}) {
        goal = inLevel(start + way * (12.0f * cell));
        Array<int> steps;
        Position nearest;
        const bool free = own->isPositionFree(goal, PlayerPath::pathMask);
        const bool path = gPathFinder->findPath(own, start, goal, nullptr, PlayerPath::pathMask, &steps, &nearest);
        tried += formatString(" (%.1f, %.1f) %d %d", goal.x, goal.y, free ? 1 : 0, path ? 1 : 0);
        if (free && path) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << "no free place around the ship at " << start.x << ", " << start.y << ":" << tried;

    own->moveTo(goal);
    ASSERT_TRUE(own->pathPlan.moving);
    int longestQueue = 0;
    int frames = 0;
    for (; frames < 20 * framesPerSecond && own->pathPlan.moving; ++frames) {
        tick(frameSeconds);
        longestQueue = std::max(longestQueue, w.client->getQueuedCommandCount());
    }
    EXPECT_FALSE(own->pathPlan.moving) << "still under way after " << frames << " frames";
    EXPECT_GT(frames, 1) << "walked, not jumped";
    EXPECT_TRUE(own->getPosition().isWithinSquare(own->pathPlan.pathGoal, 0.5f * cell))
        << own->getPosition().x << ", " << own->getPosition().y;
    EXPECT_TRUE(own->getPosition().isWithinSquare(goal, 1.01f * cell));
    EXPECT_LE(longestQueue, 2) << "no line piles up while the ship moves";

    // A few snapshots later the server holds the ship where the client put
    // it, and the client's mirror of its own entity agrees.
    for (int i = 0; i < 5; ++i)
        tick(frameSeconds);
    settle();
    EXPECT_EQ(serverPlayer->getPosition().level, own->getPosition().level);
    EXPECT_FLOAT_EQ(serverPlayer->getPosition().x, own->getPosition().x);
    EXPECT_FLOAT_EQ(serverPlayer->getPosition().y, own->getPosition().y);
    EntityClient* mirror = game->getEntity(own->getEntityNumber());
    ASSERT_NE(mirror, nullptr);
    // As before each drawing: the mirror takes the player's place.
    own->updateInterface();
    EXPECT_TRUE(mirror->getPosition().isWithinSquare(own->getPosition(), 0.01f))
        << mirror->getPosition().x << ", " << mirror->getPosition().y << " against " << own->getPosition().x << ", "
        << own->getPosition().y;
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

// A click far across the screen names a point beyond the cells one path
// search covers: the ship gets there in legs, and the server follows.
TEST_F(SinglePlayerGameTest, AnOrderBeyondOneSearchsReachFliesThereInLegs)
{
    w.startServer(false);
    spawnworld::prepareLevel(*gWorld->getLevel(gGame->getWorldServices().getStartPosition().level));
    ASSERT_NO_FATAL_FAILURE(joinGame());
    settle();
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    OwnPathFinder pathFinder;

    // 40 cells off, with a free way: each half is within one search.
    const float cell = gGridWidth;
    const Position start = own->getPosition();
    Position goal;
    bool found = false;
    for (const Vector2& way : {Vector2(-1.0f, 0.0f), Vector2(0.0f, -1.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f),
                               Vector2(-1.0f, -1.0f), Vector2(1.0f, -1.0f), Vector2(-1.0f, 1.0f),
                               Vector2(1.0f, 1.0f)}) {
        const Position half = inLevel(start + way * (20.0f * cell));
        goal = inLevel(start + way * (40.0f * cell));
        Array<int> steps;
        Position nearest;
        if (own->isPositionFree(goal, PlayerPath::pathMask) && own->isPositionFree(half, PlayerPath::pathMask) &&
            gPathFinder->findPath(own, start, half, nullptr, PlayerPath::pathMask, &steps, &nearest) &&
            gPathFinder->findPath(own, half, goal, nullptr, PlayerPath::pathMask, &steps, &nearest)) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << "no free way around the ship at " << start.x << ", " << start.y;
    Array<int> direct;
    ASSERT_FALSE(gPathFinder->findPath(own, start, goal, nullptr, PlayerPath::pathMask, &direct, nullptr))
        << "one search reaches it";

    own->moveTo(goal);
    int frames = 0;
    for (; frames < 20 * framesPerSecond && own->pathPlan.moving; ++frames)
        tick(frameSeconds);
    EXPECT_FALSE(own->pathPlan.moving) << "still under way after " << frames << " frames";
    EXPECT_TRUE(own->getPosition().isWithinSquare(goal, 1.01f * cell))
        << own->getPosition().x << ", " << own->getPosition().y << " short of " << goal.x << ", " << goal.y;
    for (int i = 0; i < 5; ++i)
        tick(frameSeconds);
    settle();
    EXPECT_FLOAT_EQ(serverPlayer->getPosition().x, own->getPosition().x);
    EXPECT_FLOAT_EQ(serverPlayer->getPosition().y, own->getPosition().y);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

TEST_F(SinglePlayerGameTest, AnAttributePointSpentOnTheClientRaisesTheAttributeOnce)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    serverPlayer->setStat(StatAttributePointsLeft, 2);
    settle();
    const int before = serverPlayer->getStat(StatBaseStrength);
    ASSERT_EQ(player()->stats.get(StatBaseStrength), before);

    const String line = "ClientIncrementAttribute " + characterStatNumToName(StatStrength, false);
    EXPECT_TRUE(gCommandSystem->execute(line, true, CommandOrigin::Interface));
    settle();
    EXPECT_EQ(serverPlayer->getStat(StatBaseStrength), before + 1);
    EXPECT_EQ(serverPlayer->getStat(StatAttributePointsLeft), 1) << "one point spent, once";
    EXPECT_EQ(player()->stats.get(StatBaseStrength), before + 1);
}

// The wheel's next enemy is a monster the server sends; the attack on it
// goes to the server as one line the server answers, and the kill the
// server makes for the player counts once in the player's bestiary.
TEST_F(SinglePlayerGameTest, AnEnemyChosenOnTheClientIsAttackedAndItsKillEntersTheBestiary)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    PlayerClient* own = player();
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    const Position at = serverPlayer->getPosition();
    Actor* monster = spawns.spawnMonsterOfType(inLevel(at + Vector2(serverPlayer->getRadius() + 6.0f, 0.0f)),
                                               type, 1, 0, 0);
    ASSERT_NE(monster, nullptr);
    // Within the player's reach: less than two grid squares edge to edge.
    const float gap = gGameRules->gridSize * 0.5f;
    monster->setPosition(inLevel(at + Vector2(serverPlayer->getRadius() + monster->getRadius() + gap, 0.0f)));
    settle();
    EntityClient* mirror = game->getEntity(monster->getEntityNumber());
    ASSERT_NE(mirror, nullptr);
    ASSERT_TRUE(own->isInReach(mirror, nullptr)) << own->getDistanceTo(mirror, true);

    EXPECT_TRUE(gCommandSystem->execute("nextEnemy", true, CommandOrigin::Interface));
    EXPECT_EQ(own->target.get(), mirror);

    // The class's attack: a skill that attacks the target on its own. The
    // list follows the class as the per-frame update keeps it.
    own->updateSkills();
    int tree = -1, index = -1;
    for (int i = 0; i < own->skills->getCount() && tree == -1; ++i) {
        const SkillClient* skill = own->skills->getSkillAt(i);
        if (skill->getDefinition() && skill->getDefinition()->canAutoAttack) {
            tree = skill->getTreeIndex();
            index = skill->getIndex();
        }
    }
    ASSERT_NE(own->getSkill(tree, index), nullptr);
    // The guns fire forward: the ship faces its enemy.
    own->faceTowards(mirror->getPosition(), false);
    Matrix3x3 facing;
    facing.setFromYaw(own->getDirection());
    own->setOrientationMatrix(facing);
    const size_t queuedBefore = w.client->commandQueue.size();
    own->requestSkillUse(tree, index, mirror);
    ASSERT_EQ(w.client->commandQueue.size(), queuedBefore + 1) << "refused for " << own->pendingSkillTree;
    const String line = w.client->commandQueue.back().command;
    EXPECT_EQ(line.rfind(formatString("useSkill %d %d %d ", tree, index, mirror->getEntityNumber()), 0), 0u)
        << line;
    EXPECT_TRUE(own->getSkill(tree, index)->isUsePending());
    settle();
    EXPECT_FALSE(own->getSkill(tree, index)->isUsePending()) << "the server answered the use";

    const int before = own->getKillCount("ArchetypeVoidMoth");
    gCombatSystem->killEntity(monster, serverPlayer, true, nullptr);
    settle();
    EXPECT_EQ(own->getKillCount("ArchetypeVoidMoth"), before + 1);
    EXPECT_TRUE(own->isInBestiary("ArchetypeVoidMoth"));
    int records = 0;
    for (const KillData* kill : own->kills)
        records += kill->entryId == gDatabase->findEntry("ArchetypeVoidMoth")->getId() ? 1 : 0;
    EXPECT_EQ(records, 1);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

TEST_F(SinglePlayerGameTest, EveryMessageTheServerSendsIsShownOrDroppedAsTheFiltersSay)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    TextRecordingHooks recording;
    recording.setClient(w.client.get());
    w.client->setHooks(&recording);
    gUserVarSystem->setIntVar("ui_textImportantAttack", 0);
    gUserVarSystem->setIntVar("ui_textImportantRumor", 0);
    gUserVarSystem->setIntVar("ui_textIgnoreRumor", 0);
    // Two covenants that are not the player's; the first one ignored.
    const int own = w.client->getPlayerCovenantIndex();
    const int ignored = (own + 1 + 32) % 32;
    const int other = (own + 2 + 32) % 32;
    gUserVarSystem->setIntVar(formatString("ui_textIgnoreRace%d", ignored), 1);
    gUserVarSystem->setIntVar("ui_textImportantFriends", 0);

    struct Case {
        const char* text;
        int type;
        int category;
        int covenantA;
        int covenantB;
        bool shown;
    } cases[] = {
        {"Normal news", WorldNews::MessageForeignNews, 0, -1, -1, true},
        {"An attack, dropped", WorldNews::MessageForeignNews, 1, -1, -1, false},
        {"A rumour", WorldNews::MessageForeignNews, 3, -1, -1, true},
        {"A rumour about an ignored covenant", WorldNews::MessageForeignNews, 3, other, ignored, false},
        {"Chat from an ignored covenant", WorldNews::MessageChat, 3, ignored, -1, false},
        {"Chat", WorldNews::MessageChat, 0, -1, -1, true},
        {"Beyond the categories", WorldNews::MessageForeignNews, 12, -1, -1, true},
    };
    for (const Case& c : cases)
        gGame->getNews().sendMessageToPlayer(serverPlayer, c.text, c.type, false, c.category, c.covenantA, c.covenantB);
    settle();
    w.client->setHooks(&hooks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const String shown = c.type == WorldNews::MessageChat ? String("^c002") + c.text : String(c.text);
        EXPECT_EQ(std::count(recording.texts.begin(), recording.texts.end(), shown), c.shown ? 1 : 0);
    }
}

TEST_F(SinglePlayerGameTest, BetweenSnapshotsEveryMirrorGlidesAlongItsStepAndIsDrawnOncePerFrame)
{
    RecordingRenderHooks render;
    ASSERT_NO_FATAL_FAILURE(startGame());
    const Position start = serverPlayer->getPosition();
    spawnworld::prepareLevel(*gWorld->getLevel(start.level));
    ASSERT_GT(spawnMonstersAround(start), 0);
    const float tile = gGameRules->tileSize;

    struct Seen {
        Position from;
        Position target;
        Position drawn;
        bool snapped = false;
        // The game time the target's glide was paced to, and the frame time
        // the mirror has had since it came.
        float pace = 0.0f;
        float had = 0.0f;
    };
    std::map<int, Seen> seen;
    int glides = 0;
    int arrivals = 0;
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    const int ownIndex = serverPlayer->getEntityNumber();
    for (int frame = 0; frame < 200; ++frame) {
        // The ship flies a slow circle; its own mirror follows the server.
        const float angle = 2.0f * 3.14159265f * static_cast<float>(frame) / 200.0f;
        own->setPosition(inLevel(start + Vector2(30.0f * std::cos(angle) - 30.0f, 30.0f * std::sin(angle))));
        // The monsters the client sees drift on the server.
        for (int index = 0; index < GameClient::firstLocalEntity; ++index)
            if (Actor* monster = dynamic_cast<Actor*>(gGame->getEntityTable().getEntity(index)))
                if (index != ownIndex && game->getEntity(index))
                    monster->setPosition(monster->getPosition() + Vector2(0.4f, 0.2f));
        tick(frameSeconds);
        render.clear();
        w.client->drawEntities();
        for (int index = 0; index < GameClient::firstLocalEntity; ++index) {
            EntityClient* mirror = game->getEntity(index);
            if (!mirror)
                continue;
            SCOPED_TRACE(testing::Message() << "frame " << frame << " mirror " << index);
            // Each mirror that shows a model is queued once, where it stands;
            // the own mirror is the player object's to draw.
            const std::vector<RecordingRenderHooks::Model> plain = render.modelsOf(mirror, true);
            const bool visible = !mirror->isFlagSet(EntityClient::flagHideModel) && mirror->getAlpha() > 0.0f &&
                                 !mirror->getModelHandle().isEmpty() && mirror->getCurrentAnimation() >= 0 &&
                                 index != ownIndex;
            ASSERT_EQ(plain.size(), visible ? 1u : 0u);
            if (mirror->getAttachedParent())
                continue;
            const Position drawn = plain.empty() ? mirror->getPosition() : Position(plain[0].position);
            if (!plain.empty()) {
                EXPECT_LT(drawn.getDistanceTo(mirror->getPosition()), 1e-3f);
            }
            auto before = seen.find(index);
            const bool newTarget = before == seen.end() || mirror->moveTarget.x != before->second.target.x ||
                                   mirror->moveTarget.y != before->second.target.y;
            if (before != seen.end() && newTarget && !before->second.snapped &&
                before->second.had >= before->second.pace - 1e-4f) {
                // The last target was due: the frame before showed the mirror there.
                EXPECT_LT(before->second.drawn.getDistanceTo(before->second.target), 1e-2f);
                ++arrivals;
            }
            Seen now{mirror->moveFrom, mirror->moveTarget, drawn,
                     (mirror->moveTarget - mirror->moveFrom).length() > tile};
            now.pace = newTarget ? game->getSnapshotInterval() : before->second.pace;
            now.had = newTarget ? frameSeconds : before->second.had + frameSeconds;
            if (!now.snapped) {
                EXPECT_LT(Position::distanceToSegment(now.from, now.target, drawn), 1e-2f);
                glides += (now.target - now.from).length() > 0.0f ? 1 : 0;
            }
            seen[index] = now;
        }
    }
    EXPECT_GT(glides, 0) << "no mirror moved";
    EXPECT_GT(arrivals, 0);
}

namespace single_player_frame_test {

// The shell's game data as the program answers the save's question.
class SavingShellData : public ShellGameData {
  public:
    bool gameRulesFlag(const String& flag) override
    {
        return flag == "UsesSaveGames" && gGameRules && gGameRules->usesSaveGames;
    }
    void listAdventureNames(std::vector<String>&) override {}
    int worldDifficultyLevelNameToNum(const String&) override { return 0; }
    int covenantDifficultyLevelNameToNum(const String&) override { return 0; }
    String worldShapeName(int) override { return String(); }
    int bestSavedPlayerLevel() override { return 0; }
    void getPlayerLevels(int& lowest, int& average, int& highest) override { lowest = average = highest = 0; }
    void resetWorld() override {}
};

// The shell's services for a test's lifetime.
class ScopedShellServices {
  public:
    explicit ScopedShellServices(const ShellServices& services) : old(getShellServices())
    {
        setShellServices(services);
    }
    ~ScopedShellServices() { setShellServices(old); }

  private:
    ShellServices old;
};

} // namespace single_player_frame_test

TEST_F(SinglePlayerHintsTest, AWinTheServerDeclaresRunsTheClientsWinSequenceOnceAfterItsSnapshot)
{
    RecordingSoundHooks sounds;
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    // Loaded again, so these recording hooks know its handle.
    const String wonSound = gDatabase->findEntry("GameSystem")->getString("SoundNameWonGame");
    ASSERT_FALSE(wonSound.empty());
    game->loadSettings();

    gGame->getWorldStory().winGame(true);
    EXPECT_FALSE(game->wonShown) << "nothing before the snapshot that carries the win";
    for (int i = 0; i < 40 && !game->won; ++i)
        tick(frameSeconds);
    ASSERT_TRUE(game->won);
    EXPECT_TRUE(game->wonShown);
    settle();
    EXPECT_EQ(sounds.countPlays(wonSound), 1);
    EXPECT_EQ(noting.countOffers("WonGame"), 1);
    EXPECT_FALSE(game->lostShown);
}

TEST_F(SinglePlayerHintsTest, TenMinutesOfPauseWriteOneAutosave)
{
    single_player_frame_test::SavingShellData data;
    ShellServices services = getShellServices();
    services.client = &shell;
    services.data = &data;
    single_player_frame_test::ScopedShellServices installed(services);
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    w.setVar("autoSaveTime", "300");
    w.setVar("paused", "1");
    ASSERT_TRUE(w.client->isGamePaused());
    noting.saves.clear();
    for (int i = 0; i < 10 * 60 * framesPerSecond + 1; ++i)
        tick(frameSeconds, false);
    EXPECT_EQ(noting.saves.size(), 1u);
    w.setVar("paused", "0");
}

TEST_F(SinglePlayerGameTest, ALevelTheWorldSetsUpRequestsItsAmbienceOnce)
{
    RecordingSoundHooks sounds;
    w.startServer(false);
    // The client keeps level 0 set up from its first snapshot on.
    Level* level = gWorld->getLevel(0);
    ASSERT_TRUE(level && level->area);
    const String bank = "Sounds/Ambience/TestBank.bnk";
    ScopedValue<String> named(level->area->soundFileName, bank);
    ASSERT_NO_FATAL_FAILURE(joinGame());
    // What the program's frame does with the levels the client now holds.
    gWorld->prepareAllLevels();
    settle();
    gWorld->prepareAllLevels();
    const Array<ResourceHandle>& handles = game->levelSoundBanks.getHandles();
    ASSERT_EQ(static_cast<int>(handles.size()), gWorld->getNumLevels());
    EXPECT_FALSE(handles[0].isEmpty());
    // Each level that has the bank asked for it once.
    int held = 0;
    for (const ResourceHandle& handle : handles)
        held += handle.isEmpty() ? 0 : 1;
    EXPECT_EQ(std::count(sounds.loaded.begin(), sounds.loaded.end(), bank), held);
}

TEST_F(SinglePlayerGameTest, TheFirstSnapshotPutsRainAndSnowOnTheShipInAWorldWithWeather)
{
    RecordingEffectHooks effects;
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    ASSERT_TRUE(game->weather.hasWeather()) << "the shipped weather has fronts";
    // On the local player, made before its state (and entity number) came.
    const std::vector<String> expected = {"attachEmitter -1 rain.eff ", "attachEmitter -1 snow.eff "};
    std::vector<String> attached;
    for (const String& call : effects.calls)
        if (call.compare(0, 13, "attachEmitter") == 0)
            attached.push_back(call);
    EXPECT_EQ(attached, expected);
}

// A gift put together on the relations screen: each edit goes out for the
// met covenant's evaluation and its answer shows; the gift itself moves the
// money from the ship to the covenant once.
TEST_F(SinglePlayerGameTest, AGiftFromTheRelationsScreenReachesAMetCovenantOnce)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    Covenant* own = serverPlayer->getCovenant();
    ASSERT_NE(own, nullptr) << "the shipped rules use covenants";
    CovenantDefinition* definition = nullptr;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions() && !definition; ++i)
        if (gGameRules->getCovenantDefinition(i) && gGameRules->getCovenantDefinition(i)->canStart)
            definition = gGameRules->getCovenantDefinition(i);
    ASSERT_NE(definition, nullptr);
    auto* other = new ActorCovenant;
    gGame->getCovenants().addCovenant(other);
    gGame->getCovenants().markWorldCovenants();
    CovenantPlanets::setCovenantDefinition(*other, definition);
    other->setupInWorld(1, 1, inLevel(gGame->getWorldServices().getStartPosition() + Vector2(240.0f, 80.0f)),
                        false, false);
    other->setStartingRelations();
    gGame->getCovenantRelations().makeContact(own, other);
    serverPlayer->setStat(StatMoney, 2000);
    settle();
    ASSERT_NE(game->getCovenant(other->covenantIndex, false), nullptr);
    ASSERT_EQ(player()->stats.get(StatMoney), 2000);
    game->setSelectedCovenant(other->covenantIndex);
    ASSERT_EQ(game->getSelectedCovenant(), other->covenantIndex);

    auto run = [&](const char* line) {
        const size_t queued = w.client->commandQueue.size();
        EXPECT_TRUE(gCommandSystem->execute(line, true, CommandOrigin::Interface)) << line;
        std::vector<String> lines;
        for (size_t i = queued; i < w.client->commandQueue.size(); ++i)
            lines.push_back(w.client->commandQueue[i].command);
        return lines;
    };
    gUserVarSystem->setVar("TradeSide", "0");
    gUserVarSystem->setVar("CopperAmount", "500");
    gUserVarSystem->setVar("SilverAmount", "0");
    gUserVarSystem->setVar("GoldAmount", "0");
    EXPECT_EQ(run("addGoldToOffer"), std::vector<String>{formatString("offer 4 %d 0 6 500", other->covenantIndex)});
    game->diplomacyResponse.clear();
    settle();
    EXPECT_FALSE(game->diplomacyResponse.empty()) << "the covenant's answer to the evaluation";

    // The covenant's purse: its leader's gold, or its crystals when they serve as gold.
    const int covenantMoney = other->getTradeCrystals(nullptr);
    EXPECT_EQ(run("offerTrade 2"), std::vector<String>{formatString("offer 2 %d 0 6 500", other->covenantIndex)});
    settle();
    settle();
    EXPECT_EQ(serverPlayer->getStat(StatMoney), 1500);
    EXPECT_EQ(other->getTradeCrystals(nullptr), covenantMoney + 500);
    EXPECT_EQ(player()->stats.get(StatMoney), 1500);
    EXPECT_EQ(w.world.log().countContaining("Dropped the offer"), 0);
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}

// The played character in the opening screens' list once the game is
// saved, and its sheet exported by the menu's line under the name its
// files keep, even after the server renamed the ship.
TEST_F(SinglePlayerGameTest, ASavedCharacterIsListedAndExportsUnderItsFileName)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    settle();
    serverPlayer->setStat(StatLevel, 3);
    settle();
    w.client->saveAll(false);
    PlayerClient* own = player();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->characterClass, nullptr);

    std::vector<Info> list;
    gCommandSystem->getInfoList("getAvailableCharacters", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, "Vega");
    const String title = PlayerClient::getClassTitleText(*own->characterClass, own->stats);
    EXPECT_EQ(list[0].text.find("Vega"), 0u) << list[0].text;
    EXPECT_NE(list[0].text.find("\n  $$level$$ 3 " + title + "\n  "), String::npos) << list[0].text;

    TextRecordingHooks recording;
    recording.setClient(w.client.get());
    w.client->setHooks(&recording);
    serverPlayer->setEntityName("Bob2");
    settle();
    ASSERT_EQ(own->getEntityName(), "Bob2");
    const String folder = w.world.engine.userFolder() + "/";
    for (const char* line : {"exportHtml Character", "exportHtml character"}) {
        SCOPED_TRACE(line);
        recording.texts.clear();
        EXPECT_TRUE(gCommandSystem->execute(line, true, CommandOrigin::Interface));
        const bool written = String(line) == "exportHtml Character";
        EXPECT_EQ(std::count(recording.texts.begin(), recording.texts.end(), "$$CharacterExportedToHTML$$"),
                  written ? 1 : 0);
    }
    w.client->setHooks(&hooks);
    const std::vector<char> page = fileBytes(folder + "Vega.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(String(page.begin(), page.end()).find("<title>Bob2</title>"), String::npos);
    EXPECT_FALSE(std::filesystem::exists((folder + "Bob2.htm").c_str()));
    EXPECT_EQ(w.world.log().count(LogErrorLevel), 0);
}
