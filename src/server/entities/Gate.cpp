/*
 * Sends a player who uses a gate to a destination chosen by the gate's type. The switch in use
 * picks the place, travel cancels the player's timed actions, and teleport does the warp with its
 * sound and effect. World gates alone pass a permission check there, which may swap the
 * destination or stop the journey. A secret gate also reports its find on first use, and a gate
 * with a replacement entry gives way to it afterwards. The type, used mark and target are written
 * and read back in the same order.
 */
#include "server/entities/Gate.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/ClassInfo.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityClass.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

// Rings searched around the target gate for a free spot.
const int nearTargetRings = 4;
// Reach of the travel sound; seconds the travel effect stays.
const float travelSoundRange = 300.0f;
const float travelEffectSeconds = 2.0f;

bool isSavedType(GateType type)
{
    return type != GateTypeWorld && type != GateTypeDungeon && type != GateTypeDungeon2 &&
           type != GateTypeTown && type != GateTypeJumpGate;
}

} // namespace

// ---- Registration ----

ClassInfo* Gate::registerClass()
{
    return registerEntityClass<Gate, Entity>("Gate", NetworkObjectTypeGate);
}

ClassInfo* Gate::getClassInfo() const
{
    // Until the class is registered its slot is null, and the base class's record stands in.
    return classInfo ? classInfo : Entity::getClassInfo();
}

int Gate::gateTypeOf(const Entity& entity)
{
    const auto* gate = dynamic_cast<const Gate*>(&entity);
    return gate ? static_cast<int>(gate->gateType) : -1;
}

Gate::Gate()
{
    registerClass();
    // The world's main-gate search knows gates once one exists.
    if (gEntityWorld)
        gEntityWorld->onGateCreated();
}

Gate::~Gate() = default;

// ---- The definition ----

namespace {

const EntryField<Gate::Settings> gateFields[] = {
    field::text("GateName", &Gate::Settings::gateName),
    field::text("SoundName", &Gate::Settings::soundName),
    field::text("EffectName", &Gate::Settings::effectName),
    field::integer("TeleportLevelOffset", &Gate::Settings::teleportLevelOffset),
    field::flag("GateToSpecialRoom", &Gate::Settings::gateToSpecialRoom),
};

} // namespace

void Gate::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (!entry)
        return;
    readEntryFields(entry, settings, gateFields);
    const String replacement = entry->getString("ReplaceWhenUsed");
    // Resolved to an entry once, here; an empty name or a missing database leaves it null, which
    // replaceAfterUse takes as nothing to do.
    settings.replaceWhenUsed =
        gDatabase && !replacement.empty() ? gDatabase->findEntry(replacement) : nullptr;
    // Without the key the type stays as it was, which is GateTypeWorld on a fresh gate.
    if (entry->hasKey("GateType"))
        gateType = gGateTypeNames.nameToNum(entry->getString("GateType"));
}

// ---- The snapshot and the save ----

void Gate::writeUpdateData(PackedData& data, Entity*)
{
    const Gate* to = getTarget();
    // A gate without a target still writes a position, with level -1, so the reader finds the same
    // fields either way.
    writePosition(data, to ? to->getPosition() : Position(-1, Vector2(0.0f, 0.0f)), true, true);
}

bool Gate::shouldSave() const
{
    return isSavedType(gateType) && Entity::shouldSave();
}

void Gate::writeState(PackedData& data)
{
    data.writeInt(static_cast<int>(gateType), 32);
    data.writeBool(used);
    writeEntityRef(data, target);
}

bool Gate::readState(PackedData& data, int)
{
    // Type and mark go into locals first, so a failed read or a type outside 0 to GateTypeCount -
    // 1 leaves both members as they were.
    const int type = data.readInt(32);
    const bool wasUsed = data.readBool();
    if (data.hasFailed() || type < 0 || type >= GateTypeCount) {
        data.markFailed();
        return false;
    }
    if (!gEntityWorld) {
        // With no world to resolve the reference, its 32 bits are still read past so that whatever
        // follows in the data lines up.
        data.readInt(32);
        if (data.hasFailed())
            return false;
    } else if (!gEntityWorld->readEntityRef(data, target)) {
        // Read into the member: during a load it is filled once every
        // entity exists.
        return false;
    }
    gateType = static_cast<GateType>(type);
    used = wasUsed;
    return true;
}

// ---- Using a gate ----

void Gate::use(Entity* user)
{
    auto* player = dynamic_cast<Player*>(user);
    if (!player)
        return;
    switch (gateType) {
    case GateTypeWorld:
        // The first use on a level not yet known to the player only discovers it; a later use
        // takes the player home.
        if (player->isGateKnown(getLevel()))
            goHome(*player);
        else
            discover(*player);
        break;
    case GateTypePlayer:
        if (getTarget())
            travel(*player, spotNearTarget(*player));
        break;
    case GateTypeDungeon:
    case GateTypeDungeon2:
        if (Gate* to = getTarget()) {
            // Copied before travel moves the player, because the world is told both ends of the
            // journey afterwards.
            const Position from = player->getPosition();
            const Position destination = to->getPosition();
            travel(*player, destination);
            if (gEntityWorld)
                gEntityWorld->onPlayerTeleported(player, from, destination);
        }
        break;
    case GateTypeSecret:
        if (getTarget()) {
            travel(*player, spotNearTarget(*player));
            // The used mark limits the reveal to one time, while the journey itself works on every
            // use.
            if (!used)
                revealSecret(*player);
        }
        break;
    case GateTypeTown:
        goHome(*player);
        break;
    case GateTypeSimpleDown: {
        // A negative level means there is nothing below, and the player stays.
        const int below = gWorld ? gWorld->getLevelBelow(player->getPosition().level) : -1;
        if (below >= 0) {
            travel(*player, Position(below, gWorld->getLevelStartPosition(below, settings.gateName)));
            if (gEntityWorld)
                gEntityWorld->onDungeonDepthReached(player);
        }
        break;
    }
    case GateTypeTeleporterStart:
        if (Gate* end = findTeleporterEnd(settings.gateName))
            travel(*player, end->getPosition());
        break;
    case GateTypeTeleporterLevelOffset: {
        const int count = gWorld ? gWorld->getNumLevels() : 0;
        int level = getLevel() + settings.teleportLevelOffset;
        // The level is held between 1 and count - 1. With 10 levels, a gate on level 8 with offset
        // 5 gives 13 and so 9; one on level 5 with offset -12 gives -7 and so 1. Level 0 is
        // therefore never a destination.
        if (level >= count)
            level = count - 1;
        if (level <= 0)
            level = 1;
        // The second level test matters when there are fewer than two levels: the raise to 1 then
        // lands outside the range, and no gate is looked up.
        Entity* mainGate = gEntityWorld && level < count ? gEntityWorld->findMainGate(level) : nullptr;
        if (mainGate)
            travel(*player, mainGate->getPosition());
        break;
    }
    case GateTypeJumpGate:
        if (!player->isGateKnown(getLevel()))
            discover(*player);
        break;
    default:
        break;
    }
    // Reached even when the switch moved nobody. It stays last because it may remove this gate.
    replaceAfterUse();
}

void Gate::travel(Player& player, const Position& destination)
{
    // This happens before teleport checks permission, so a refused journey still ends the player's
    // timed actions.
    player.cancelTimedActions();
    teleport(&player, destination);
}

Position Gate::spotNearTarget(Player& player) const
{
    const Gate* to = getTarget();
    const Position at = to ? to->getPosition() : position;
    Position spot = at;
    // When the search fails, spot is set again, so nothing the search may have left in it is used.
    if (gEntityWorld && !gEntityWorld->findOpenPosition(at, nearTargetRings, spot, &player, false, CollisionMaskTeleport))
        spot = at;
    return spot;
}

void Gate::goHome(Player& player)
{
    if (gEntityWorld)
        travel(player, gEntityWorld->getPlayerHomePosition(&player));
}

void Gate::discover(Player& player)
{
    if (gEntityWorld)
        gEntityWorld->activateGate(getLevel(), &player);
}

void Gate::revealSecret(Player& player)
{
    const int level = getLevel();
    // Level 1 is assumed when there is no world or the gate's level is negative.
    const int monsterLevel = gWorld && level >= 0 ? gWorld->getLevelMonsterLevel(level) : 1;
    DatabaseEntry* room =
        settings.gateToSpecialRoom && lootSpawner() ? lootSpawner()->getSpecialRoom(monsterLevel) : nullptr;
    // The find is reported with or without a room; room is null when the definition asks for none
    // or there is no loot spawner.
    if (gEntityWorld)
        gEntityWorld->onSecretFound(&player, level, true, false, false, room);
    if (room && lootSpawner() && gGameRules && getTarget()) {
        // The room's position is the target's moved back by half a block on both axes: a block 24
        // wide and 16 high shifts it by (-12, -8).
        const Vector2 half(gGameRules->blockWidth * 0.5f, gGameRules->blockHeight * 0.5f);
        lootSpawner()->spawnSpecialRoom(room, target->getPosition() + (-half), monsterLevel);
    }
    used = true;
    // Marking the other end too means that going back through it, if it is a secret gate, does not
    // reveal the secret again.
    if (Gate* to = getTarget())
        to->used = true;
}

void Gate::replaceAfterUse()
{
    // A gate already being removed must not spawn a replacement as well.
    if (!settings.replaceWhenUsed || !gEntityWorld || isBeingRemoved())
        return;
    Entity* made = gEntityWorld->spawnObjectByName(settings.replaceWhenUsed->getName(), position, false);
    // If the spawn fails, this gate stays in place rather than vanishing with nothing in its
    // stead.
    if (!made)
        return;
    made->setDirection(getDirection(), false);
    // Removed last, since the replacement takes its position and direction from this gate.
    gEntityWorld->removeEntity(this, false);
}

// ---- Teleporting ----

void Gate::teleport(Entity* traveller, const Position& destination)
{
    if (!traveller)
        return;
    // Kept from before the warp so that the sound and effect can also appear at the place left
    // behind.
    const Position departure = traveller->getPosition();
    Position to = destination;
    auto* player = dynamic_cast<Player*>(traveller);
    if (gateType == GateTypeWorld && gEntityWorld) {
        auto allowed = [&](const Position& where, String& refusal) {
            return gEntityWorld->mayTravel(position, where, refusal);
        };
        String refusal;
        if (!allowed(to, refusal)) {
            bool found = false;
            if (to.level == 0) {
                // When level 0 is refused, the entries of the levels above the gate's own number
                // are not tried: a gate on level 4 tries 1, 2 and 3 and takes the first one
                // allowed. A gate on level 1 has none to try.
                for (int level = 1; level < getLevel() && !found; ++level) {
                    const Position entry = gEntityWorld->getLevelEntryPosition(level);
                    // Reasons from these trials are dropped, so the player is told why the
                    // original destination was refused, even when a substitute is found.
                    String ignored;
                    if (allowed(entry, ignored)) {
                        to = entry;
                        found = true;
                    }
                }
            }
            if (player && !refusal.empty())
                gEntityWorld->sendMessageToPlayer(player, refusal, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
            if (!found)
                return;
        }
    }
    traveller->warp(to, false);
    if (!settings.soundName.empty()) {
        if (gEntityWorld)
            gEntityWorld->playSoundAt(settings.soundName, getEntityNumber(), departure, travelSoundRange, 0);
        // Played on the traveller after the warp, so the arrival is heard as well as the
        // departure.
        traveller->playSound(settings.soundName, travelSoundRange, 0);
    }
    if (!settings.effectName.empty()) {
        if (gEntityWorld)
            gEntityWorld->spawnEffect(settings.effectName, departure, travelEffectSeconds);
        traveller->addTemporaryAttachment(settings.effectName, "origin", travelEffectSeconds);
    }
}

Gate* Gate::findTeleporterEnd(const String& name) const
{
    if (!gEntityWorld)
        return nullptr;
    Gate* best = nullptr;
    bool bestSameLevel = false;
    float bestDistance = 0.0f;
    for (int slot = 0; slot < gEntityWorld->getEntityCapacity(); ++slot) {
        auto* gate = dynamic_cast<Gate*>(gEntityWorld->getEntity(slot));
        if (!gate || gate->gateType != GateTypeTeleporterEnd ||
            gate->settings.gateName.compareNoCase(name) != 0)
            continue;
        const bool sameLevel = gate->getLevel() == getLevel();
        const float distance = position.getDistanceTo(gate->getPosition());
        // Sharing this gate's level outranks distance, whatever the slot order. From level 3, an
        // end on level 2 at distance 50 loses to one on level 3 at 900, which in turn loses to
        // another on level 3 at 400. At equal rank and distance the lower slot stays.
        if (!best || (sameLevel && !bestSameLevel) ||
            (sameLevel == bestSameLevel && distance < bestDistance)) {
            best = gate;
            bestSameLevel = sameLevel;
            bestDistance = distance;
        }
    }
    return best;
}
