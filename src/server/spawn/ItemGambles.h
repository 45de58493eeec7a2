#pragma once
// A vendor's three gambles on an item: lower its power load, add a socket,
// raise its maximum durability. Each answers whether a roll was made: a
// refusal (no holder, nothing left to gain) answers false and changes
// nothing, so the vendor charges only for a roll. A roll that fails may
// damage the item. Draws are on stream 0.
class Item;
class Sentient;

bool gambleReducePowerLoad(Item& item, Sentient* holder);
bool gambleEnhance(Item& item, Sentient* holder);
bool gambleIncreaseDurability(Item& item, Sentient* holder);
