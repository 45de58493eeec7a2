// Another captain on the maps of a hosted game: the host's own client plays
// over the in-process connection while a second client joins over the
// network (the capturing transport) under a name with colour codes. The
// host's level view and mini-map mark the other ship where the server has
// it, named by its plain name, whether the host's client knows the ship as
// an entity (near) or only from the player list (far).
#include <gtest/gtest.h>

#include <vector>

#include "../client/ServerPeerTestWorld.h"
#include "../support/SinglePlayerWorld.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "server/creatures/Player.h"
#include "ui/maps/LevelView.h"
#include "ui/maps/MapBlip.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

namespace mapotherplayersgametest {

const char* const guestName = "^c004Vega";
const char* const guestPlainName = "Vega";

class MapOtherPlayersGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        const char* why = makeProgramClient();
        ASSERT_EQ(why, nullptr) << why;
        // Network peers' messages are handed in and read off a list.
        w.useCapturingTransport();
        w.setVar("PlayerName", "Lyra");
        w.startServer(true);
        ASSERT_TRUE(shell.loadCharacter(false));
        shell.startConnection(true, false, false);
        ASSERT_TRUE(runUntil([&] { return w.client->getState() == Client::InGame; }));
        ASSERT_NE(w.server->getClient(0), nullptr);
        serverPlayer = w.server->getClient(0)->player;
        ASSERT_NE(serverPlayer, nullptr);
        ASSERT_NO_FATAL_FAILURE(enterGuest());
        startInterface();
        map = std::make_unique<WorldMap>();
        map->setup();
        miniMap.setup();
    }
    void TearDown() override
    {
        map.reset();
        endInterface();
    }

    // The second client's handshake, as a client over the network sends it.
    void enterGuest()
    {
        guest.address = testAddress("127.0.0.1", 40001);
        w.fromPeer(guest.address, joinMessage(guestName));
        ClientData* record = w.server->findClientByAddress(guest.address);
        ASSERT_NE(record, nullptr);
        guest.id = record->clientId;
        w.fromPeer(guest.address, controlMessage(MessageReadyToConnect, guest.id), guest.id);
        RecordingClientHooks records;
        records.joinName = guestName;
        PackedData connect;
        writeConnect(connect, records);
        w.fromPeer(guest.address, connect, guest.id);
        w.fromPeer(guest.address, controlMessage(MessageReadyToPlay, guest.id), guest.id);
        ASSERT_EQ(record->state, ClientData::InGame);
        guestPlayer = record->player;
        ASSERT_NE(guestPlayer, nullptr);
        guestPlayer->confirmWarp(guestPlayer->getPosition());
    }

    // One frame of the guest's client, which has flown to at.
    void guestFrame(const Position& at)
    {
        ClientData* record = w.server->findClientByAddress(guest.address);
        ASSERT_NE(record, nullptr);
        ClientFrameMessage frame;
        frame.acknowledgement = -1;
        frame.clientFrame = guest.nextFrame++;
        frame.input.position = at;
        frame.input.previousPosition = at;
        PackedData message;
        writeClientFrame(message, frame, record->lastClientFrame, guest.baselines);
        w.fromPeer(guest.address, message, guest.id);
    }

    // The host's markers of the guest on one map, by the guest's entity or
    // by its player slot.
    std::vector<MapBlip> guestBlips(const Array<MapBlip>& blips) const
    {
        std::vector<MapBlip> found;
        const int number = guestPlayer->getEntityNumber();
        for (const MapBlip& blip : blips) {
            const bool byEntity = blip.target == number;
            const bool bySlot = blip.target == -1 && blip.text.find(guestPlainName) != String::npos;
            if (byEntity || bySlot)
                found.push_back(blip);
        }
        return found;
    }

    TestPeer guest;
    Player* guestPlayer = nullptr;
    std::unique_ptr<WorldMap> map;
    MiniMap miniMap;
};

TEST_F(MapOtherPlayersGameTest, TheOtherCaptainIsMarkedByPlainNameWhereTheServerHasIt)
{
    const struct {
        const char* name;
        Vector2 offset;     // from the host's ship
        bool knownAsEntity; // the host's client has the ship's mirror
    } cases[] = {
        // Beyond the distance the server sends entities to (120 along x).
        {"out of sight", Vector2(124.0f, 100.0f), false},
        {"alongside", Vector2(3.0f, 2.0f), true},
    };
    const int number = guestPlayer->getEntityNumber();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Position host = serverPlayer->getPosition();
        const Position at(host.level, Vector2(host.x + c.offset.x, host.y + c.offset.y));
        ASSERT_TRUE(runUntil([&] {
            guestFrame(at);
            const bool known = w.client->getEntity(number, false) != nullptr;
            const int slot = w.client->getPlayerSlotIndex(number);
            if (slot == -1 || known != c.knownAsEntity)
                return false;
            if (known)
                return w.client->getEntity(number, false)->getPosition().getDistanceTo(at) < 0.1f;
            return w.client->getPlayerSlotPosition(slot).getDistanceTo(at) < 0.1f;
        })) << "the host's client hears where the guest is";
        const int slot = w.client->getPlayerSlotIndex(number);
        EXPECT_EQ(w.client->getPlayerSlotName(slot), guestName) << "the list keeps the name as sent";

        LevelView view(*map);
        view.buildBlips();
        miniMap.buildBlips(host, false);
        const struct {
            const char* map;
            std::vector<MapBlip> blips;
        } maps[] = {{"level view", guestBlips(map->getState().blips)},
                    {"mini-map", guestBlips(miniMap.getBlips())}};
        for (const auto& m : maps) {
            SCOPED_TRACE(m.map);
            ASSERT_EQ(m.blips.size(), 1u);
            const MapBlip& blip = m.blips[0];
            EXPECT_EQ(blip.position.level, at.level);
            EXPECT_NEAR(blip.position.x, at.x, 0.1f);
            EXPECT_NEAR(blip.position.y, at.y, 0.1f);
            // The entity's text goes on with its level and class.
            const String expected = c.knownAsEntity ? String(guestPlainName) + " - " : String(guestPlainName);
            EXPECT_EQ(blip.text.substr(0, expected.size()), expected) << blip.text;
            if (!c.knownAsEntity) {
                EXPECT_EQ(blip.text, guestPlainName);
            }
        }
    }
}

} // namespace mapotherplayersgametest
