/*
 * Stands in for the surroundings of the client's player so that a test can drive it by hand. The
 * entity table installs itself as the global entity host for as long as it lives and owns the
 * entities added to it. The player answers questions about input from plain fields and writes
 * server commands and sounds into one list, which keeps their order relative to each other.
 * Because the host is global, a second table would take over from the first, and its end would
 * clear the host for both.
 */
#pragma once
// A local player whose input, picks, sounds, hints and lines a test sets
// and reads, over an entity table of the test's making.
#include <memory>
#include <set>
#include <vector>

#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "core/Containers.h"
#include "core/String.h"

namespace player_frame_support {

class FrameTable : public EntityClientHost {
  public:
    FrameTable() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~FrameTable() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerCovenantIndex() override { return playerCovenant; }
    bool isRevealed(const Position&) override { return true; }

    // The index must lie inside the table. Both positions are set alike, so the entity starts
    // without movement between frames. Adding at a taken index replaces the table's entry, but the
    // earlier entity stays owned and references to it stay valid.
    EntityClient& add(int index, const Position& at)
    {
        owned.push_back(std::make_unique<EntityClient>());
        EntityClient& entity = *owned.back();
        entity.setEntityNumber(index);
        entity.setPosition(at);
        entity.setPreviousPosition(at);
        table[static_cast<size_t>(index)] = &entity;
        return entity;
    }

    Array<EntityClient*> table;
    std::vector<std::unique_ptr<EntityClient>> owned;
    int playerCovenant = -1;
};

class FramePlayer : public PlayerClient {
  public:
    // The two sets are independent: a key put only in pressedKeys is not held, so a test that
    // wants both must fill both.
    bool isActionKeyHeld(const char* name, bool justPressed) const override
    {
        return (justPressed ? pressedKeys : heldKeys).count(name) != 0;
    }
    bool isKeyboardCaptured() const override { return captured; }
    bool getJoystickSteering(Vector2&) const override { return false; }
    void getMousePoint(int& x, int& y) const override
    {
        x = 320;
        y = 240;
    }
    // Ignores the point and counts the calls, so a test can check how often the player looks under
    // the mouse.
    EntityClient* pickEntityAt(int, int, const EntityClient*) override
    {
        ++picks;
        return underMouse;
    }
    Position screenToWorld(int, int, bool) override { return mouseWorld; }
    bool isGameLost() const override { return lost; }
    // A sent line stays pending until the test erases it from unacknowledged, which plays the part
    // of the server's answer.
    bool isServerCommandPending(const String& line) const override { return unacknowledged.count(line) != 0; }
    void sendServerCommand(const String& line) override
    {
        events.push_back(line);
        unacknowledged.insert(line);
    }
    void playSound(int sound, bool atPosition, bool looped, int id) override
    {
        // A looped sound 3 at the player's position with id 2 becomes "play 3 here loop id 2".
        events.push_back(formatString("play %d%s%s id %d", sound, atPosition ? " here" : "",
                                      looped ? " loop" : "", id));
    }
    void stopSound(int id) override { events.push_back(formatString("stop id %d", id)); }
    void stopSoundResource(int sound) override { events.push_back(formatString("stop %d", sound)); }
    void showHint(const String& name, bool) override { hints.push_back(name); }
    void addPlayerLight(const Color&, float) override {}
    // The second argument is ignored: only points within 0.01 of a blocked one are taken.
    bool isPositionFree(const Position& at, int) override
    {
        for (const Position& taken : blocked)
            if (taken.isWithinSquare(at, 0.01f))
                return false;
        return true;
    }

    std::set<std::string> heldKeys;
    std::set<std::string> pressedKeys;
    bool captured = false;
    EntityClient* underMouse = nullptr;
    int picks = 0;
    Position mouseWorld;
    bool lost = false;
    std::set<String> unacknowledged;
    std::vector<String> events;
    std::vector<String> hints;
    std::vector<Position> blocked;
};

} // namespace player_frame_support
