// Skills that move an entity: pushes and pulls, blinks, a player's jump to
// its aim, falls to deeper levels and random throws.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/game/WorldNews.h"
#include "server/skills/Skill.h"
#include "shared/World.h"

namespace {

// Levels the random level throw may pick: every one but the secret ones.
int countDrawLevels()
{
    if (!gWorld)
        return 0;
    int count = 0;
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        if (!gWorld->isSecretLevel(i))
            ++count;
    return count;
}

} // namespace

// The first kind of move set in the definition wins, in the order written here; with none set the
// result is where the entity already stands. When refused comes back true the move cannot happen
// at all, and the returned position must be ignored.
Position Skill::findTeleportDestination(Entity* moved, Entity* user, bool& refused) const
{
    refused = false;
    const Position& from = moved->getPosition();
    if (definition->teleportAway != 0.0f) {
        if (!user) {
            refused = true;
            return Position();
        }
        const Vector2 offset = from - user->getPosition();
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // The distance test avoids a division by zero when both stand on the same spot.
        const Vector2 direction = distance > 0.0f ? Vector2(offset.x / distance, offset.y / distance) : Vector2();
        float amount = definition->teleportAway;
        // Worked for a strength of -100: closer than 50 nothing happens; from 50 up to 150 the
        // target lands 50 away, so at 120 the amount is 50 - 120 = -70; from 150 on it is pulled
        // the full 100, so 200 becomes 100.
        if (amount < 0.0f) {
            // A pull leaves the target at half its strength from the user.
            if (distance < -0.5f * amount)
                amount = 0.0f;
            else if (distance < -1.5f * amount)
                amount = -0.5f * amount - distance;
        }
        return from + Vector2(direction.x * amount, direction.y * amount);
    }
    if (definition->blink) {
        const float reach = randomRange(definition->blinkMinDist, definition->blinkMaxDist, 0);
        const Vector2 direction = randomUnitVector2(0);
        return from + Vector2(direction.x * reach, direction.y * reach);
    }
    if (definition->teleport) {
        // Only a player points; its aim goes through the one check.
        return dynamic_cast<Player*>(parent) ? getAim(static_cast<Entity*>(parent)) : Position();
    }
    if (definition->teleportDown) {
        const int steps =
            randomIntRange(definition->teleportDownMinLevels, definition->teleportDownMaxLevels, 0);
        int level = from.level;
        // The fall stops at the lowest level: a draw of 3 steps with only 2 levels below ends on
        // the second.
        for (int i = 0; i < steps && gWorld; ++i) {
            const int below = gWorld->getLevelBelow(level);
            if (below < 0)
                break;
            level = below;
        }
        // Still on the starting level, because none lies below or no step was drawn, so the caller
        // must neither move nor announce anything.
        if (level == from.level || level < 0) {
            refused = true;
            return Position();
        }
        Position down = from;
        down.level = level;
        return down;
    }
    if (definition->teleportRandom)
        return gWorld ? gWorld->getRandomLevelPosition(from.level) : Position();
    if (definition->teleportRandomLevel) {
        const int count = countDrawLevels();
        return gWorld && count > 0 ? gWorld->getRandomLevelPosition(randomInt(count, 0)) : Position();
    }
    return from;
}

bool Skill::teleport(Entity* moved, Entity* user)
{
    if (!moved || moved->isPlanet())
        return false;
    bool refused = false;
    Position destination = findTeleportDestination(moved, user, refused);
    if (refused)
        return false;
    destination.snapToGrid();
    // A quest monster cannot be sent to another level by someone else's skill; its own skills and
    // moves within its level still pass.
    if (moved != user && destination.level >= 0 && destination.level != moved->getPosition().level) {
        const auto* sentient = dynamic_cast<const Sentient*>(moved);
        if (sentient && sentient->isQuestMonster())
            return false;
    }
    // A negative level means there is nowhere to go: nothing moves, yet the result is true, unlike
    // the refusals above.
    if (destination.level < 0)
        return true;
    if (definition->teleportDown && worldNews() && gWorld) {
        const String text =
            LocalizationSystem::makeKey("XFellToLevelY", "%s %s", worldNews()->getEntityDisplayName(moved, true).c_str(),
                                        gWorld->getLevelName(destination.level).c_str());
        worldNews()->broadcastMessage(text, 3, true, 0, -1, -1);
    }
    moved->warp(destination, moved == user);
    return true;
}
