#pragma once
// The calls the core makes into the layers above it, in one place. The
// composition root installs each hook once its provider exists and removes it
// before the provider goes; the core owns none of them and works without
// them (see each hook's header for its neutral answer).
class LevelLayout;
class MoneyServices;

struct CoreHooks {
    LevelLayout* levelLayout = nullptr;     // the world's level geometry (Position.h)
    MoneyServices* moneyServices = nullptr; // the rules' exchange rates (Money.h)
};

// Installs each hook set in hooks; the others stay as they are.
void installCoreHooks(const CoreHooks& hooks);
// Removes each hook set in hooks that is still the installed one.
void removeCoreHooks(const CoreHooks& hooks);
