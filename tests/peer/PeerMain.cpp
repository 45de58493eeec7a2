// One player's machine for the tests that run several processes: the engine
// on the test systems (no window, sound or graphics), hosting a multiplayer
// game or joining one on 127.0.0.1 by address, driven by lines on stdin and
// answering on stdout. Not installed.
//
//     voidwake_peer host|join [Name=Value ...]
//
// The pairs are user variables set once the engine runs (PlayerName,
// PortClient, PortMSClient, ServerMaxPlayers, n_simulatePacketLoss ...).
// The peer keeps real time: one frame of the server's step (50 ms of game
// time) every 50 ms, so a second of a test is a second of the game.
// Lines read from stdin:
//     stop / run        the host's world stops stepping / steps again
//     digest            the replicated state, ended by "end"
//     clock             the game seconds the world has run ("clock S")
//     queues            the host's per-client queue sizes and kept snapshot
//                       frames, ended by "end"
//     log               the warnings and errors so far, ended by "end"
//     count TEXT        how many log lines so far hold TEXT ("count N")
//     memory            the resident size in kB ("memory N")
//     line TEXT         the client queues TEXT for the server
//     flood N TEXT      the client queues TEXT N times, in one frame
//     fly / land        the own ship flies a slow loop / stays where it is
//     monsters          the host spawns monsters around its own ship
//     set NAME VALUE    a user variable
//     disconnect        this side ends the game
//     quit              the program ends (also at the end of stdin)
// Lines written: "state N" when the client's state changes, "ran NAME ARG"
// when the host runs a client's "peerNote" line, "gone" when a host has no
// clients left after having had one, and the answers above.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../client/ProgramClientWorld.h"
#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "app/AppClientHooks.h"
#include "assets/Database.h"
#include "client/ClientShell.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"

namespace {

struct PeerOptions {
    bool host = false;
    std::vector<std::pair<std::string, std::string>> vars;
};
PeerOptions options;

const std::chrono::milliseconds frameLength(Server::stepLength);
const float frameSeconds = static_cast<float>(Server::stepLength) / 1000.0f;
// A peer that falls further behind than this (a busy machine) lets the time
// go rather than racing through frames to catch up.
const std::chrono::milliseconds mostLag(250);
// A bound on the whole run, so that a lost parent never leaves it behind.
const int maxRunSeconds = 3600;

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string trimmed(const String& text)
{
    std::string out = text.c_str();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

std::string entryName(const DatabaseEntry* entry)
{
    return entry ? entry->getName().c_str() : "-";
}

// One entity as both ends describe it; the own ship's position is its
// client's, so it is left out.
std::string entityLine(int index, const DatabaseEntry* entry, int health, unsigned flags, const Position& at,
                       bool ownShip)
{
    char text[256];
    if (ownShip)
        std::snprintf(text, sizeof text, "e %d %s h %d f %u own", index, entryName(entry).c_str(), health,
                      flags);
    else
        std::snprintf(text, sizeof text, "e %d %s h %d f %u at %d %.3f %.3f", index, entryName(entry).c_str(),
                      health, flags, at.level, at.x, at.y);
    return text;
}

std::string slotLine(int slot, int entity, const String& name, int level)
{
    return "slot " + std::to_string(slot) + " " + std::to_string(entity) + " " + name.c_str() + " " +
           std::to_string(level);
}

std::string playerLine(int health, int level, int xp, int money, const Position& at)
{
    char where[96];
    std::snprintf(where, sizeof where, " at %d %.3f %.3f", at.level, at.x, at.y);
    return "player h " + std::to_string(health) + " level " + std::to_string(level) + " xp " +
           std::to_string(xp) + " money " + std::to_string(money) + where;
}

// The player's own covenant as its record carries it.
std::string covenantLine(const CovenantBase& covenant, int recruits)
{
    return "covenant " + std::to_string(covenant.covenantIndex) + " " + covenant.getName().c_str() +
           " money " + std::to_string(covenant.getStat(CovenantStatMoney)) + " health " +
           std::to_string(covenant.getHealth()) + "/" + std::to_string(covenant.getMaxHealth()) +
           " recruits " + std::to_string(recruits);
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Reads what stdin holds without waiting; false at its end.
bool readLines(std::string& pending, std::vector<std::string>& out)
{
    for (;;) {
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 0) <= 0)
            break;
        char buffer[1024];
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
    }
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        out.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return true;
}

class Peer : public ProgramClientWorld {
  public:
    bool start()
    {
        if (makeProgramClient())
            return false;
        for (const auto& var : options.vars)
            w.setVar(var.first.c_str(), String(var.second.c_str()));
        if (options.host) {
            gCommandSystem->registerServerCommand(
                "peerNote",
                [](const CommandArgs& args, ClientData* client, Player*) {
                    say("ran " + std::string(client ? client->name.c_str() : "-") + " " +
                        (args.empty() ? std::string() : args[0].c_str()));
                },
                "s", "text", "Notes a line a client sent", false, true);
            w.startServer(true);
            if (testing::Test::HasFatalFailure())
                return false;
        }
        if (!shell.loadCharacter(false))
            return false;
        if (options.host) {
            // The host's own client joins through the in-process queue.
            shell.startConnection(true, false, false);
        } else {
            w.setVar("ServerIPAddress", "127.0.0.1");
            if (!gCommandSystem->execute("joinServerByIP", true))
                return false;
        }
        return true;
    }
    void run()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point began = Clock::now();
        Clock::time_point nextFrame = began;
        std::string pending;
        int lastState = -1;
        bool hadRemote = false;
        bool goneSaid = false;
        for (;;) {
            std::vector<std::string> lines;
            if (!readLines(pending, lines))
                return;
            for (const std::string& line : lines)
                if (!handle(line))
                    return;
            const Clock::time_point now = Clock::now();
            if (now >= nextFrame) {
                tick();
                nextFrame += frameLength;
                if (nextFrame + mostLag < now)
                    nextFrame = now;
                const int state = w.client->getState();
                if (state != lastState) {
                    say("state " + std::to_string(state));
                    lastState = state;
                }
                if (options.host) {
                    const int remote = countRemoteClients();
                    hadRemote = hadRemote || remote > 0;
                    if (hadRemote && remote == 0 && !goneSaid) {
                        say("gone");
                        goneSaid = true;
                    }
                }
            }
            if (now - began > std::chrono::seconds(maxRunSeconds))
                return;
            // Lines on stdin are answered between frames.
            const Clock::duration wait =
                std::min<Clock::duration>(nextFrame - Clock::now(), std::chrono::milliseconds(5));
            if (wait > Clock::duration::zero())
                std::this_thread::sleep_for(wait);
        }
    }

  private:
    bool handle(const std::string& line)
    {
        if (line == "quit")
            return false;
        if (line == "stop")
            worldRuns = false;
        else if (line == "run")
            worldRuns = true;
        else if (line == "digest")
            digest();
        else if (line == "clock") {
            char text[64];
            std::snprintf(text, sizeof text, "clock %.2f", static_cast<double>(worldFrames) * frameSeconds);
            say(text);
        } else if (line == "queues")
            queues();
        else if (line == "log") {
            // Warnings and errors of the run so far.
            for (const LogCapture::Line& logged : w.world.log().lines())
                if (logged.first == LogErrorLevel || logged.first == LogWarningLevel)
                    say("log " + std::to_string(logged.first) + " " + trimmed(logged.second));
            say("end");
        } else if (line.rfind("count ", 0) == 0)
            say("count " + std::to_string(w.world.log().countContaining(String(line.substr(6).c_str()))));
        else if (line == "memory")
            say("memory " + std::to_string(residentKilobytes()));
        else if (line == "fly")
            flying = true;
        else if (line == "land")
            flying = false;
        else if (line == "monsters")
            say("monsters " + std::to_string(spawnMonsters()));
        else if (line.rfind("line ", 0) == 0)
            w.client->addServerCommand(String(line.substr(5).c_str()));
        else if (line.rfind("flood ", 0) == 0) {
            const size_t space = line.find(' ', 6);
            const int count = std::atoi(line.substr(6).c_str());
            for (int n = 0; n < count && space != std::string::npos; ++n)
                w.client->addServerCommand(String(line.substr(space + 1).c_str()));
        }
        else if (line.rfind("set ", 0) == 0) {
            const size_t space = line.find(' ', 4);
            if (space != std::string::npos)
                w.setVar(line.substr(4, space - 4).c_str(), String(line.substr(space + 1).c_str()));
        } else if (line == "disconnect") {
            if (options.host)
                w.server->stopNetworking();
            else
                w.client->disconnect(true, false);
        }
        return true;
    }

    void tick()
    {
        if (worldRuns)
            ++worldFrames;
        if (options.host && w.server->isNetworkingStarted())
            w.server->receive(worldRuns ? frameSeconds * 1000.0f : 0.0f, false);
        w.client->receive();
        // The joined client goes on into the game as the join menu's start
        // would.
        if (!options.host && !entered && w.client->getState() == Client::Joined) {
            shell.startConnection(true, true, false);
            entered = true;
        }
        placeShip();
        fly();
        w.client->update(frameSeconds);
        if (options.host && w.server->isNetworkingStarted()) {
            w.server->update(frameSeconds);
            w.server->sendOutgoing();
        }
    }

    // The server's line that places a ship on its client is a later issue:
    // the ship starts at the world's start position, which both ends make
    // from the same world.
    void placeShip()
    {
        PlayerClient* own = player();
        if (placed || !own || !gGame || w.client->getState() < Client::Connected)
            return;
        home = gGame->getWorldServices().getStartPosition();
        own->setPosition(home);
        placed = true;
    }

    // A slow loop around where the ship was placed, as its client moves it.
    void fly()
    {
        PlayerClient* own = player();
        if (!flying || !placed || !own)
            return;
        ++flightFrame;
        const float angle = 2.0f * 3.14159265f * static_cast<float>(flightFrame) / 200.0f;
        Position at = home;
        at.x += 60.0f * std::cos(angle) - 60.0f;
        at.y += 40.0f * std::sin(angle);
        own->setPosition(at);
    }

    // Monsters on the host's level around its ship; how many were made.
    int spawnMonsters()
    {
        ClientData* own = options.host ? w.server->getClient(0) : nullptr;
        MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
        if (!own || !own->player || !type || !spawns.isLoaded())
            return 0;
        const Position centre = own->player->getPosition();
        if (centre.level < 0)
            return 0;
        spawnworld::prepareLevel(*gWorld->getLevel(centre.level));
        const Vector2 offsets[] = {{60.0f, 20.0f}, {-50.0f, -30.0f}, {90.0f, -60.0f}, {-40.0f, 70.0f}};
        int made = 0;
        for (const Vector2& offset : offsets)
            made += spawns.spawnMonsterOfType(centre + offset, type, 1, 0, 0) != nullptr ? 1 : 0;
        return made;
    }

    PlayerClient* player() { return dynamic_cast<PlayerClient*>(w.client->getPlayer()); }

    int countRemoteClients() const
    {
        int count = 0;
        for (int slot = 0; slot < w.server->getNumClientSlots(); ++slot)
            if (ClientData* record = w.server->getClient(slot))
                count += record->isLocal() ? 0 : 1;
        return count;
    }

    void digest()
    {
        if (options.host)
            hostDigest();
        else
            clientDigest();
        say("end");
    }

    void hostDigest()
    {
        for (int slot = 0; slot < w.server->getNumClientSlots(); ++slot) {
            ClientData* record = w.server->getClient(slot);
            if (!record || record->state != ClientData::InGame || !record->player)
                continue;
            say("client " + std::string(record->name.c_str()));
            std::vector<int> indices;
            for (const SnapshotEntity& sent : record->sentEntities)
                indices.push_back(sent.index);
            std::sort(indices.begin(), indices.end());
            for (int index : indices) {
                Entity* entity = gGame->getEntityTable().getEntity(index);
                if (!entity) {
                    say("e " + std::to_string(index) + " missing");
                    continue;
                }
                say(entityLine(index, entity->getDatabaseEntry(), entity->getHealth(), entity->getFlags(),
                               entity->getPosition(), entity == record->player));
            }
            PlayerList list;
            w.server->fillPlayerList(*record, list);
            for (int i = 0; i < static_cast<int>(list.slots.size()); ++i)
                say(slotLine(i, list.slots[i].entityIndex, list.slots[i].name, list.slots[i].level));
            Player& own = *record->player;
            say(playerLine(own.getHealth(), own.getStat(StatLevel), own.getStat(StatXp),
                           own.getStat(StatMoney), own.getPosition()));
            if (auto* covenant = dynamic_cast<PlayerCovenant*>(record->covenant))
                say(covenantLine(*covenant, covenant->getNumRecruits()));
        }
    }

    void clientDigest()
    {
        say("client " + std::string(gUserVarSystem->getStringVar("PlayerName").c_str()));
        const int ownIndex = w.client->getPlayerEntityIndex();
        for (int index = 0; index < GameClient::firstLocalEntity; ++index)
            if (EntityClient* mirror = game->getEntity(index))
                say(entityLine(index, mirror->getDatabaseEntry(), mirror->getHealth(), mirror->getFlags(),
                               mirror->moveTarget, index == ownIndex));
        for (int i = 0; i < w.client->getNumPlayerSlots(); ++i)
            say(slotLine(i, w.client->getPlayerSlotEntityIndex(i), w.client->getPlayerSlotName(i),
                         w.client->getPlayerSlotLevel(i)));
        PlayerClient* own = player();
        if (own)
            say(playerLine(own->getHealth(), own->stats.get(StatLevel), own->stats.get(StatXp),
                           own->stats.get(StatMoney), own->getPosition()));
        if (const PlayerCovenantClient* covenant = link->getPlayerCovenant())
            say(covenantLine(*covenant, covenant->numRecruits));
    }

    // What the host holds for each client until it acknowledges; a queue
    // past its bound shows as "over".
    void queues()
    {
        for (int slot = 0; slot < w.server->getNumClientSlots(); ++slot) {
            ClientData* record = w.server->getClient(slot);
            if (!record)
                continue;
            const bool over = record->overflowed || record->commands.size() > Server::maxQueuedCommands ||
                              record->entitiesToDelete.size() > Server::maxQueuedDeletions ||
                              record->sounds.size() > Server::maxQueuedSounds ||
                              record->getNumSnapshotFrames() > FrameBaselines::maxFrames;
            say("queue " + std::string(record->name.c_str()) + " commands " +
                std::to_string(record->commands.size()) + " deletions " +
                std::to_string(record->entitiesToDelete.size()) + " sounds " +
                std::to_string(record->sounds.size()) + " frames " +
                std::to_string(record->getNumSnapshotFrames()) + (over ? " over" : ""));
        }
        say("end");
    }

    bool worldRuns = true;
    long worldFrames = 0;
    bool placed = false;
    bool flying = false;
    int flightFrame = 0;
    Position home;
    bool entered = false;
};

TEST(PeerProgram, Runs)
{
    Peer peer;
    ASSERT_TRUE(peer.start());
    peer.run();
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        if (arg == "host")
            options.host = true;
        else if (equals != std::string::npos)
            options.vars.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }
    // The answers go to stdout; gtest's own lines would only be noise there.
    testing::GTEST_FLAG(brief) = true;
    return RUN_ALL_TESTS();
}
