#include "server/entities/ItemGround.h"

#include <cmath>

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/Direction.h"
#include "core/EventSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/entities/EntityClass.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

namespace {

// Rings searched around a drop without the wide search.
const int nearRings = 4;
const float disappearSoundRange = 300.0f;
const float vanishSeconds = 2.0f;
// Facing of an item without RandomDirection: down.
const int defaultFacing = 4;

float groundLifetimeOf(const ItemBase& item)
{
    if (item.timeOnGround > 0.0f)
        return item.timeOnGround;
    if (!gGameRules)
        return 0.0f;
    return gGameRules->baseItemTimeOnGround * gGameRules->getItemTimeOnGroundMult(item.rarity);
}

} // namespace

// ---- Registration ----

ClassInfo* ItemGround::registerClass()
{
    return registerEntityClass<ItemGround, Entity>("ItemGround", NetworkObjectTypeItemGround);
}

ClassInfo* ItemGround::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

ItemGround::ItemGround() : ItemGround(nullptr) {}

ItemGround::ItemGround(ItemBase* held) : item(held)
{
    registerClass();
    setSolid(false);
}

ItemGround::~ItemGround()
{
    if (keepItem || !item)
        return;
    if (lifetime > 0.0f && !vanishing && !item->disappearSoundName.empty())
        playSound(item->disappearSoundName, disappearSoundRange, 0);
    delete item;
    item = nullptr;
}

// ---- Dropping ----

ItemGround* ItemGround::dropItem(const Position& position, ItemBase* item, bool noLifetime, bool wideSearch,
                                 bool playFall, bool keepOnFailure)
{
    if (!item || position.level == -1)
        return nullptr;
    auto* ground = new ItemGround(item);
    // The entry first: it gives the radius the free spot is searched for.
    ground->setDatabaseEntry(item->entry);
    Position spot;
    bool found = false;
    // Loot mode: a spot with no other item or chest on it.
    if (gEntityWorld) {
        if (wideSearch) {
            const int rings = gGameRules ? gGameRules->levelTileWidth : nearRings;
            found = gEntityWorld->findOpenPosition(position, rings, spot, ground, true, false, false,
                                                    ground->getCollisionMask());
            if (!found && gWorld) {
                spot = Position(position.level, gWorld->getLevelStartPosition(position.level, String()));
                found = true;
            }
        } else {
            found = gEntityWorld->findOpenPosition(position, nearRings, spot, ground, true, false, false,
                                                    ground->getCollisionMask());
        }
    }
    if (!found) {
        ground->item = nullptr;
        delete ground;
        return nullptr;
    }
    ground->setPosition(spot);
    ground->setPreviousPosition(spot);
    const int facing = item->randomDirection ? randomInt(8, 0) : defaultFacing;
    ground->setDirection(getDirectionAngle(facing), false);
    if (!noLifetime)
        ground->lifetime = groundLifetimeOf(*item);
    if (gEntityWorld->addEntity(ground) == -1) {
        if (keepOnFailure)
            return ground;
        ground->item = nullptr;
        delete ground;
        return nullptr;
    }
    if (ground->lifetime > 0.0f && gEventSystem)
        if (Event* type = gEventSystem->findEvent("delete"))
            ground->queueEvent(gEventSystem->createEvent(type), ground->lifetime);
    if (playFall)
        ground->playFall();
    return ground;
}

// ---- Picking up ----

bool ItemGround::canBePickedUp() const
{
    return !vanishing && !isAnimationPlaying("fall");
}

bool ItemGround::canBePickedUpBy(const Entity* player) const
{
    if (!player || !item || !canBePickedUp())
        return false;
    const Entity* owner = specificPlayer.get();
    return !owner || owner == player;
}

void ItemGround::playFall()
{
    playAnimation("fall", 9, AnimationEndStop, false, false);
}

void ItemGround::vanish()
{
    vanishing = true;
    fadeRemove(vanishSeconds);
}

ItemBase* ItemGround::takeItem()
{
    ItemBase* taken = item;
    item = nullptr;
    return taken;
}

DatabaseEntry* ItemGround::getQuestItemEntry() const
{
    if (!item || !item->entry || !gDatabase)
        return nullptr;
    return gDatabase->getEntryType(item->entry) == DbTypeQuestItem ? item->entry : nullptr;
}

// ---- Per frame, the snapshot and the save ----

void ItemGround::think(float dt)
{
    Entity::think(dt);
    playAnimation("idle", 2, AnimationEndLoop, false, false);
}

void ItemGround::writeUpdateData(PackedData& data, Entity*)
{
    const DatabaseEntryType type =
        item && item->entry && gDatabase ? gDatabase->getEntryType(item->entry) : DbTypeNone;
    const bool identified = item && item->identified;
    if (type == DbTypeItem) {
        data.writeInt(item->rarity, 32);
        data.writeInt(item->getValue(), 32);
    } else if (type == DbTypeMoney) {
        data.writeInt(item->stackCount, 32);
        data.writeInt(0, 32);
    } else if (type == DbTypeQuestItem) {
        const DatabaseEntry* quest = getQuestItemEntry();
        data.writeInt(quest ? quest->getId() : -1, 32);
        data.writeInt(0, 32);
    }
    data.writeBool(identified);
}

bool ItemGround::shouldSave() const
{
    // The world save carries item records, which only Item entries have.
    return item && item->entry && gDatabase && gDatabase->getEntryType(item->entry) == DbTypeItem &&
           Entity::shouldSave();
}

void ItemGround::writeState(PackedData& data)
{
    if (item)
        item->writeRecord(data, true);
}

bool ItemGround::readState(PackedData& data, int version)
{
    // Read aside first: a refused record leaves the item as it was.
    auto* read = new ItemBase;
    if (!read->readRecord(data, true, version, true)) {
        delete read;
        data.markFailed();
        return false;
    }
    delete item;
    item = read;
    return true;
}
