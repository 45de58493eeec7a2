#pragma once
// A character read from its file for a list, a ranking or a screen, with
// the player covenant its file is read with.
#include <memory>

#include "client/covenants/PlayerCovenantClient.h"
#include "client/player/PlayerClient.h"

// Never saved; its read leaves the game's on-screen event log alone.
class FileCharacter : public PlayerClient {
  public:
    FileCharacter() { savingDisabled = true; }
    void loadTextEvents(PackedData&) override {}
};

// When the rules use covenants a character file holds the covenant's part,
// which only a covenant can read: one with the shared covenant file loaded.
// Null otherwise.
std::unique_ptr<PlayerCovenantClient> makeFileCovenant();
