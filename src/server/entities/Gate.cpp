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
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"

ClassInfo* Gate::classInfo = nullptr;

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
    if (gGame && !gGame->gateTypeOf)
        gGame->gateTypeOf = &Gate::gateTypeOf;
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
    settings.replaceWhenUsed =
        gDatabase && !replacement.empty() ? gDatabase->findEntry(replacement) : nullptr;
    if (entry->hasKey("GateType"))
        gateType = gGateTypeNames.nameToNum(entry->getString("GateType"));
}

// ---- The snapshot and the save ----

void Gate::writeUpdateData(PackedData& data, Entity*)
{
    const Gate* to = getTarget();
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
    Game::writeEntityRef(data, target);
}

bool Gate::readState(PackedData& data, int)
{
    const int type = data.readInt(32);
    const bool wasUsed = data.readBool();
    if (data.hasFailed() || type < 0 || type >= GateTypeCount) {
        data.markFailed();
        return false;
    }
    if (!gGame) {
        data.readInt(32);
        if (data.hasFailed())
            return false;
    } else if (!gGame->readEntityRef(data, target)) {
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
            const Position from = player->getPosition();
            const Position destination = to->getPosition();
            travel(*player, destination);
            if (gGame)
                gGame->onPlayerTeleported(player, from, destination);
        }
        break;
    case GateTypeSecret:
        if (getTarget()) {
            travel(*player, spotNearTarget(*player));
            if (!used)
                revealSecret(*player);
        }
        break;
    case GateTypeTown:
        goHome(*player);
        break;
    case GateTypeSimpleDown: {
        const int below = gWorld ? gWorld->getLevelBelow(player->getPosition().level) : -1;
        if (below >= 0) {
            travel(*player, Position(below, gWorld->getLevelStartPosition(below, settings.gateName)));
            if (gGame)
                gGame->onDungeonDepthReached(player);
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
        if (level >= count)
            level = count - 1;
        if (level <= 0)
            level = 1;
        Entity* mainGate = gGame && level < count ? gGame->findMainGate(level) : nullptr;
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
    replaceAfterUse();
}

void Gate::travel(Player& player, const Position& destination)
{
    player.cancelTimedActions();
    teleport(&player, destination);
}

Position Gate::spotNearTarget(Player& player) const
{
    const Gate* to = getTarget();
    const Position at = to ? to->getPosition() : position;
    Position spot = at;
    if (gGame && !gGame->findOpenPosition(at, nearTargetRings, spot, &player, false, CollisionMaskTeleport))
        spot = at;
    return spot;
}

void Gate::goHome(Player& player)
{
    if (gGame)
        travel(player, gGame->getPlayerHomePosition(&player));
}

void Gate::discover(Player& player)
{
    if (gGame)
        gGame->activateGate(getLevel(), &player);
}

void Gate::revealSecret(Player& player)
{
    const int level = getLevel();
    const int monsterLevel = gWorld && level >= 0 ? gWorld->getLevelMonsterLevel(level) : 1;
    DatabaseEntry* room =
        settings.gateToSpecialRoom && gSpawnSystem ? gSpawnSystem->getSpecialRoom(monsterLevel) : nullptr;
    if (gGame)
        gGame->onSecretFound(&player, level, true, false, false, room);
    if (room && gSpawnSystem && gGameRules && getTarget()) {
        const Vector2 half(gGameRules->blockWidth * 0.5f, gGameRules->blockHeight * 0.5f);
        gSpawnSystem->spawnSpecialRoom(room, target->getPosition() + (-half), monsterLevel);
    }
    used = true;
    if (Gate* to = getTarget())
        to->used = true;
}

void Gate::replaceAfterUse()
{
    if (!settings.replaceWhenUsed || !gGame || isBeingRemoved())
        return;
    Entity* made = gGame->spawnObjectByName(settings.replaceWhenUsed->getName(), position, false);
    if (!made)
        return;
    made->setDirection(getDirection(), false);
    gGame->removeEntity(this, false);
}

// ---- Teleporting ----

void Gate::teleport(Entity* traveller, const Position& destination)
{
    if (!traveller)
        return;
    const Position departure = traveller->getPosition();
    Position to = destination;
    auto* player = dynamic_cast<Player*>(traveller);
    if (gateType == GateTypeWorld && gGame) {
        auto allowed = [&](const Position& where, String& refusal) {
            if (gGame->canTravel)
                return gGame->canTravel(position, where, refusal);
            return gGame->isGatePassageAllowed(position.level, where, &refusal);
        };
        String refusal;
        if (!allowed(to, refusal)) {
            bool found = false;
            if (to.level == 0) {
                for (int level = 1; level < getLevel() && !found; ++level) {
                    const Position entry = gGame->getLevelEntryPosition(level);
                    String ignored;
                    if (allowed(entry, ignored)) {
                        to = entry;
                        found = true;
                    }
                }
            }
            if (player && !refusal.empty())
                gGame->getNews().sendMessageToPlayer(player, refusal, WorldNews::MessageRefused, true, 0, -1, -1);
            if (!found)
                return;
        }
    }
    traveller->warp(to, false);
    if (!settings.soundName.empty()) {
        if (gGame)
            gGame->playSoundAt(settings.soundName, getEntityNumber(), departure, travelSoundRange, 0);
        traveller->playSound(settings.soundName, travelSoundRange, 0);
    }
    if (!settings.effectName.empty()) {
        if (gGame)
            gGame->spawnEffect(settings.effectName, departure, travelEffectSeconds);
        traveller->addTemporaryAttachment(settings.effectName, "origin", travelEffectSeconds);
    }
}

Gate* Gate::findTeleporterEnd(const String& name) const
{
    if (!gGame)
        return nullptr;
    Gate* best = nullptr;
    bool bestSameLevel = false;
    float bestDistance = 0.0f;
    for (const GameEntityData& slot : gGame->getEntityTable().getSlots()) {
        auto* gate = dynamic_cast<Gate*>(slot.entity);
        if (!gate || gate->gateType != GateTypeTeleporterEnd ||
            gate->settings.gateName.compareNoCase(name) != 0)
            continue;
        const bool sameLevel = gate->getLevel() == getLevel();
        const float distance = position.getDistanceTo(gate->getPosition());
        if (!best || (sameLevel && !bestSameLevel) ||
            (sameLevel == bestSameLevel && distance < bestDistance)) {
            best = gate;
            bestSameLevel = sameLevel;
            bestDistance = distance;
        }
    }
    return best;
}
