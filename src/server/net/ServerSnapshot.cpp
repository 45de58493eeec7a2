// The snapshot step: which entities a client is sent, the ServerData
// message against the client's kept baselines under its data rate, the
// player list, sounds for the players that hear them and the shared handle
// names the clients resolve sound and model numbers with.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <functional>
#include <memory>

#include "assets/ResourceManager.h"
#include "core/LogSystem.h"
#include "net/NetworkSystem.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "shared/World.h"

namespace {

void printName(const String& name, const NetAddress& address)
{
    if (gNetworkSystem)
        gNetworkSystem->printMessageName(name, address);
}

// The records of one snapshot, as one player sees the world.
class SnapshotRecords : public SnapshotRecordWriter {
  public:
    explicit SnapshotRecords(Player& player) : player(player) {}
    void writeGameState(PackedData& data) override
    {
        if (gGame)
            gGame->getWorldStateRecord().writeWorldState(&player, data);
    }
    // The slot is looked up again at write time, and an empty one adds nothing to the message.
    void writeEntity(PackedData& data, int index, int) override
    {
        Entity* entity = gGame ? gGame->getEntityTable().getEntity(index) : nullptr;
        if (!entity)
            return;
        entity->writeSnapshot(data, false, &player);
        entity->writeUpdateData(data, &player);
    }
    bool hasCovenant() override { return ownCovenant() != nullptr; }
    void writeCovenant(PackedData& data) override
    {
        if (PlayerCovenant* covenant = ownCovenant())
            covenant->writeOwnState(data);
    }
    void writePlayerState(PackedData& data) override { player.writeState(data); }

  private:
    // The cast gives null both for a player without a covenant and for one whose covenant is of
    // another class. hasCovenant and writeCovenant both go through here, so they agree on whether
    // there is a record.
    PlayerCovenant* ownCovenant() const { return dynamic_cast<PlayerCovenant*>(player.getCovenant()); }

    Player& player;
};

// Index and kind must both match. A slot that went from one kind of entity to another therefore
// counts as the old entity gone and a new one come.
bool containsEntity(const Array<SnapshotEntity>& list, const SnapshotEntity& wanted)
{
    return std::any_of(list.begin(), list.end(), [&](const SnapshotEntity& entity) {
        return entity.index == wanted.index && entity.kind == wanted.kind;
    });
}

// A handle name a client may look up: inside the asset folder.
bool isShareableName(const String& name)
{
    // Half the command length leaves room for the "hnd" word, the index and the quotes that
    // makeHandleLine puts around the name.
    if (name.empty() || name.size() > static_cast<size_t>(ProtocolMaxCommandLength / 2))
        return false;
    if (name[0] == '/' || name[0] == '\\' || name.find("..") != String::npos || name.find(':') != String::npos)
        return false;
    // A quote inside the name would end the quoted form early in the command line. The cast to
    // unsigned keeps bytes from 0x80 up from turning negative and being taken for control
    // characters.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"'; });
}

} // namespace

// ---- Visibility ----

bool Server::isEntityVisible(ClientData& client, Player& player, Entity& entity)
{
    // An entity tied to one player is hidden from the others before distance or relevance is
    // looked at.
    Entity* specific = entity.getSpecificPlayer();
    if (specific && specific != &player)
        return false;
    const Vector2 offset = entity.getPosition() - player.getPosition();
    const float reachX = gGameRules ? gGameRules->entitySendDistX : 0.0f;
    const float reachY = gGameRules ? gGameRules->entitySendDistY : 0.0f;
    // Level -1 on either side rules nearness out. The comparisons are strict, so without game
    // rules both reaches are 0, nothing is near and relevance alone decides.
    const bool near = entity.getPosition().level != -1 && player.getPosition().level != -1 &&
                      std::fabs(offset.x) < reachX && std::fabs(offset.y) < reachY;
    // A near entity is settled here and its relevance is not asked. Only a remote client on low
    // bandwidth goes without detail-only entities.
    if (near)
        return client.isLocal() || !client.lowBandwidth || !entity.isDetailOnly();
    return entity.isRelevantTo(&player) || player.isAlwaysRelevant(&entity);
}

void Server::collectVisibleEntities(ClientData& client, Player& player, Array<SnapshotEntity>& out)
{
    out.clear();
    if (!gGame)
        return;
    std::bitset<MaxGameEntities> added;
    // Each entity goes in once; told so, it may bring the entities it needs
    // (a beam's ends) through the game's hook.
    std::function<void(Entity&)> add = [&](Entity& entity) {
        // Refuses an entity outside the table, one already in the list, and one whose number now
        // belongs to another entity in the table.
        const int slot = entity.getEntityNumber();
        if (slot < 0 || slot >= MaxGameEntities || added[static_cast<size_t>(slot)] ||
            gGame->getEntityTable().getEntity(slot) != &entity)
            return;
        const int kind = entity.getNetworkObjectType();
        if (kind < ProtocolFirstEntityKind || kind > ProtocolLastEntityKind)
            return;
        // Marked before onRelevanceChanged, which may call back into this function through the
        // hook. Two entities that bring each other would otherwise recurse without end.
        added[static_cast<size_t>(slot)] = true;
        out.push_back(SnapshotEntity{slot, kind});
        entity.onRelevanceChanged(&player);
    };
    // The hook's former value is set aside and put back after the loop. The function installed
    // here refers to locals of this call, so it must not stay in the hook once the call returns.
    std::function<void(Entity&)> previous = std::move(gGame->getHooks().addEntityToSend);
    gGame->getHooks().addEntityToSend = add;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = gGame->getEntityTable().getEntity(slot);
        // Entities brought through the hook skip this visibility test, and they are appended right
        // after the one that brought them, so the list need not be in slot order.
        if (entity && !added[static_cast<size_t>(slot)] && isEntityVisible(client, player, *entity))
            add(*entity);
    }
    gGame->getHooks().addEntityToSend = std::move(previous);
}

// ---- Player list ----

void Server::fillPlayerList(const ClientData& receiver, PlayerList& out) const
{
    out.worldName = gWorld ? gWorld->getWorldName() : String();
    out.slots.clear();
    for (ClientData* client : clients) {
        PlayerListSlot slot;
        if (client) {
            slot.name = client->name;
            if (Player* player = findPlayerEntity(*client)) {
                slot.entityIndex = player->getEntityNumber();
                // The receiver's own entry keeps its default position; the other players' entries
                // carry theirs.
                if (client != &receiver)
                    slot.position = player->getPreviousPosition();
                slot.health = player->getHealth();
                slot.maxHealth = player->getMaxHealth();
                slot.level = player->getStat(StatLevel);
                slot.treeA = player->getStat(StatSkillTree1);
                slot.treeB = player->getStat(StatSkillTree2);
            }
        }
        // An empty client slot still adds a blank entry, so places in the list match places in
        // clients: with clients A, none, B the list has three entries and B is the third.
        out.slots.push_back(slot);
    }
}

void Server::writePlayerList(PackedData& data, const ClientData* receiver) const
{
    PlayerList list;
    if (receiver) {
        fillPlayerList(*receiver, list);
    } else {
        // A blank client equals no entry in clients, so with no receiver every player found gets a
        // position.
        ClientData nobody;
        fillPlayerList(nobody, list);
    }
    ::writePlayerList(data, list);
}

// ---- The snapshot ----

void Server::sendServerData(ClientData& client, Player& player, float dt)
{
    // The timer runs down in every state, so a client entering the game with it already at zero or
    // below gets its snapshot on the next call.
    client.sendTimer -= dt;
    if (client.sendTimer > 0.0f || client.state != ClientData::InGame)
        return;

    // The first snapshot goes again, as it was, until the client has it.
    if (client.keptMessageId == MessageServerData && client.acknowledgedServerFrame < client.firstSnapshotNumber) {
        if (client.keptFragmentNumber != -1)
            NetworkSystem::setFragmentNumberToReuse(client.keptFragmentNumber);
        // This path leaves serverFrame and the queues alone. Sounds and commands that arrive
        // meanwhile wait for the first new snapshot after the acknowledgement.
        sendToClient(client, client.keptMessage);
        const int size = static_cast<int>(client.keptMessage.getSize());
        printName(formatString("SS - ServerData (%d - %d)", size, client.keptFragmentNumber), client.address);
        client.setNextSendTime(size, getMaxDataRate());
        return;
    }

    ServerDataMessage message;
    message.baselineFrame = client.beginSnapshotRecords();
    Array<SnapshotEntity> visible;
    prepareSnapshot(client, player, message, visible);
    // A maker, when set, supplies the record writer in place of SnapshotRecords.
    std::unique_ptr<SnapshotRecordWriter> records =
        recordWriterMaker ? recordWriterMaker(player) : std::make_unique<SnapshotRecords>(player);
    PackedData data;
    writeServerData(data, message, visible, client.isLocal(), client.acknowledgedServerFrame, *records, client);
    client.keepSnapshotRecords();
    // Done before serverFrame is advanced, so the number kept is the one written in the message.
    // If that is 2, the kept bytes are repeated while the client has acknowledged less than 2.
    if (client.firstSnapshotNumber == -1) {
        client.keptMessage = data;
        client.keptMessageId = MessageServerData;
        client.firstSnapshotNumber = client.serverFrame;
    }
    // The piece number is read before sending and kept, so that a repeat can go out under the same
    // one; -1 stands for a message sent whole.
    const bool inPieces = gNetworkSystem && gNetworkSystem->needsFragmenting(client.address, data);
    const int fragmentNumber = inPieces ? NetworkSystem::getFragmentNumber() : -1;
    sendToClient(client, data);
    ++client.serverFrame;
    client.setNextSendTime(static_cast<int>(data.getSize()), getMaxDataRate());
    client.keptFragmentNumber = fragmentNumber;
}

// Gathers what the message carries besides the records and brings the client's baselines in line
// with what it will see. It must run before writeServerData, which writes against those baselines.
void Server::prepareSnapshot(ClientData& client, Player& player, ServerDataMessage& message,
                             Array<SnapshotEntity>& visible)
{
    message.acknowledgement = client.lastClientFrame;
    message.serverFrame = client.serverFrame;
    // The commands are copied and stay queued here, unlike the sounds, which are cleared below.
    message.commands = client.commands;
    fillPlayerList(client, message.playerList);

    collectVisibleEntities(client, player, visible);
    // Compares the last list sent with the new one. With 5 and 9 sent before and 9 and 12 visible
    // now, 5 is queued for deletion and loses its baseline, so it is written in full should it
    // come back.
    for (const SnapshotEntity& sent : client.sentEntities)
        if (!containsEntity(visible, sent)) {
            client.queueEntityDeletion(sent.index);
            client.dropBaseline(sent.kind, sent.index);
        }
    Array<SnapshotEntity> kept;
    // Baselines can also exist for entities missing from sentEntities, so those no longer visible
    // are dropped in a second pass.
    client.getEntityBaselines(kept);
    for (const SnapshotEntity& entity : kept)
        if (!containsEntity(visible, entity))
            client.dropBaseline(entity.kind, entity.index);
    // Replaced only after the comparison above, which needs the previous list.
    client.sentEntities = visible;

    // Each index once; an entity the client is still told to delete is
    // written in full after the deletion, so that a client that deletes it
    // again makes it anew.
    std::bitset<MaxGameEntities> deleted;
    for (const SavedEntityToDelete& entry : client.entitiesToDelete) {
        // The range is tested first because the bitset does not check its index. The same entity
        // may be queued more than once and goes into the message once.
        if (entry.entityIndex < 0 || entry.entityIndex >= MaxGameEntities || deleted[entry.entityIndex])
            continue;
        deleted[entry.entityIndex] = true;
        message.deletedEntities.push_back(entry.entityIndex);
    }
    for (const SnapshotEntity& entity : visible)
        if (deleted[entity.index])
            client.dropBaseline(entity.kind, entity.index);

    for (const ServerSound& sound : client.sounds) {
        SnapshotSound out;
        out.handle = sound.handle.getIndex();
        out.ownerIndex = sound.ownerIndex;
        out.position = sound.position;
        out.volume = sound.volume;
        message.sounds.push_back(out);
    }
    client.sounds.clear();
}

// ---- Sounds and handles ----

void Server::playSound(const String& name, int ownerIndex, const Position& position, float radius, float volume,
                       bool ownerOnly)
{
    if (name.empty())
        return;
    ResourceHandle handle;
    // Registering comes before the sound is queued, so the command naming a new handle is already
    // waiting for each client when the sound that uses it is added.
    if (!registerHandle(name, handle))
        return;
    for (ClientData* client : clients) {
        if (!client)
            continue;
        Player* player = findPlayerEntity(*client);
        if (!player)
            continue;
        // An ownerIndex of -1 means no owner; without the first test it would match a player whose
        // own entity number is -1.
        const bool owner = ownerIndex != -1 && player->getEntityNumber() == ownerIndex;
        bool hears = owner;
        if (!ownerOnly && !hears) {
            const Vector2 offset = position - player->getPosition();
            // A sound at level -1 reaches its owner only. The radius itself is outside: with
            // radius 10, a player exactly 10 away does not hear it.
            hears = position.level != -1 && offset.length() < radius;
        }
        if (!hears)
            continue;
        // The list empties at every snapshot whatever the client confirmed:
        // a full one says nothing against the client, the sound is dropped.
        if (static_cast<int>(client->sounds.size()) >= maxQueuedSounds)
            continue;
        ServerSound sound;
        sound.handle = handle;
        sound.ownerIndex = ownerIndex;
        sound.position = position;
        sound.volume = volume;
        sound.radius = radius;
        client->sounds.push_back(sound);
    }
}

// Index 7 with the name "big gun.wav" gives hnd 7 "big gun.wav"; a name without spaces goes
// unquoted. The temporary quoted string lives until formatString returns, so its pointer stays
// valid.
String Server::makeHandleLine(int index, const String& name)
{
    const bool quoted = name.find(' ') != String::npos;
    return formatString("hnd %d %s", index, quoted ? ("\"" + name + "\"").c_str() : name.c_str());
}

bool Server::registerHandle(const String& name, ResourceHandle& out)
{
    if (!gResourceSystem || !isShareableName(name))
        return false;
    gResourceSystem->requestResource(name, out);
    const int index = out.getIndex();
    if (index < 0)
        return false;
    if (index > ProtocolMaxHandleIndex) {
        logWarning(formatString("Server: handle %d of %s is beyond what a client takes", index, name.c_str()));
        // Cleared so that the caller is not left holding a handle the clients cannot be told
        // about.
        out.clear();
        return false;
    }
    // The table grows to reach the index, leaving gaps empty: index 9 in a table of 4 resizes it
    // to 10, with 4 to 8 blank. sendConnectResponse skips the blanks when it gives a new client
    // the names.
    if (static_cast<int>(handleNames.size()) <= index)
        handleNames.resize(static_cast<size_t>(index) + 1);
    // A known name queues nothing, so playing the same sound again costs no command. An index that
    // now stands for another name is announced afresh.
    if (handleNames[static_cast<size_t>(index)] != name) {
        handleNames[static_cast<size_t>(index)] = name;
        const String line = makeHandleLine(index, name);
        for (ClientData* client : clients)
            if (client)
                queueCommand(*client, line);
    }
    return true;
}
