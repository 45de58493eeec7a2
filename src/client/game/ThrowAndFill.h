#pragma once
// ThrowAndFill: the two pointer modes in which the next click chooses where
// an item goes: thrown at a point of the world, or filled into an object.
// The interface starts a mode with the item's group and slot; the local
// player's mouse handling ends it with the click, which sends the server
// the line that asks for the throw or the fill. Part of the client game
// object.
class Position;

class ThrowAndFill {
  public:
    void startThrow(int group, int slot);
    void startFill(int group, int slot);
    // "ThrowObject group slot level x y", x and y cut toward zero; the
    // throw mode ends.
    void sendThrowObject(const Position& at);
    // The entity under the screen point (the player itself passed over)
    // gets "FillObject group slot entity". Without a local player nothing
    // happens; else the fill mode ends whether or not an entity is there.
    void sendFillObject(int x, int y);
    void clear();

    bool throwPending = false;
    int throwGroup = 0;
    int throwSlot = 0;
    bool fillPending = false;
    int fillGroup = 0;
    int fillSlot = 0;
};
