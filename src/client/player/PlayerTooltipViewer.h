/*
 * Lets the shared tooltip code ask about the local player through the TooltipViewer interface, by
 * passing each question on to a PlayerClient and keeping no copies. Answers therefore follow the
 * player's state at the time of the call.
 */
#pragma once
// The local player as the item tooltip's viewer: its statistics, inventory,
// class and challenge modes.
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "shared/items/TooltipViewer.h"

class PlayerTooltipViewer : public TooltipViewer {
  public:
    explicit PlayerTooltipViewer(const PlayerClient& player) : player(player) {}
    const Stats* getStats() const override { return player.getStats(); }
    const InventoryBase* getInventory() const override { return player.getClientInventory(); }
    const CharacterClass* getCharacterClass() const override { return player.characterClass; }
    bool isHardcore() const override { return player.isHardcore(); }
    bool isCursed() const override { return player.isCursed(); }
    bool isPrimaDonnaMode() const override { return player.isPrimaDonnaMode(); }
    bool isNoLifeMode() const override { return player.isNoLifeMode(); }
    int getStat(int stat) const override { return player.getStat(static_cast<CharacterStat>(stat)); }
    bool meetsItemRequirement(int requirement) const override
    {
        return player.meetsItemRequirement(requirement);
    }

  private:
    // Held by reference and not owned, so the player must outlive the viewer.
    // writeCharacterSheetToLog meets this with a viewer local to the call.
    const PlayerClient& player;
};
