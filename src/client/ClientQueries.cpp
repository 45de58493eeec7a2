// The client object's answers about the player, its covenant, the entities
// the interface asks for and the player-slot texts; the handlers the
// interface installs.
#include <cstdio>

#include "assets/PlainName.h"
#include "client/Client.h"
#include "core/DebugSystem.h"
#include "core/Stats.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"

int Client::getPlayerCovenantIndex() const
{
    // -1 stands both for having no covenant object and for a covenant the server has not numbered
    // yet, so callers cannot tell the two apart.
    return playerCovenant ? playerCovenant->getIndex() : -1;
}

int Client::getPlayerEntityIndex()
{
    return gameLink->getPlayerEntityIndex();
}

EntityClient* Client::getPlayerEntity()
{
    // Passing false for allowPlayer means the game link resolves the index, not the local player
    // object.
    return getEntity(getPlayerEntityIndex(), false);
}

EntityClient* Client::getEntity(int index, bool allowPlayer)
{
    // Negative indexes mean "none", so getPartyMember and getPlayerTarget can pass on a -1
    // unchecked.
    if (index < 0)
        return nullptr;
    // With allowPlayer, the player's own index is answered by the player object instead of the
    // game link's lookup.
    if (allowPlayer && player && index == getPlayerEntityIndex())
        return player->getEntity();
    return gameLink->getEntity(index);
}

EntityClient* Client::getPartyMember(int n)
{
    return player ? getEntity(player->getPartyMember(n), false) : nullptr;
}

EntityClient* Client::getPlayerTarget(bool useLast)
{
    return player ? getEntity(player->getTargetIndex(useLast), false) : nullptr;
}

Position Client::getPlayerPosition()
{
    if (!gameStarted || hooks->isLevelEditorOn())
        return Position();
    return gameLink->getPlayerPosition();
}

EntityClient* Client::getHighlightedEntity()
{
    return getEntity(highlightedEntity, false);
}

bool Client::isTextInputActive()
{
    // An open debug system counts as text entry too, even when no interface field is active.
    return (gDebugSystem && gDebugSystem->isOpen()) || hooks->isTextEntryActive();
}

bool Client::isOpeningScreenRunning()
{
    return active && hooks->isOpeningScreen();
}

// ---- Handlers ----

void Client::clearKeyHandler(KeyHandler handler)
{
    // Only the handler still installed is removed, so a late clear by its former owner leaves a
    // successor in place.
    if (keyHandler == handler)
        keyHandler = nullptr;
}

void Client::clearRepeatWidget(UIWidget* widget, bool force)
{
    if (force || widget == repeatWidget)
        repeatWidget = nullptr;
}

void Client::setPlayerClass(int classIndex)
{
    if (classIndex == playerClass)
        return;
    // The hook runs while playerClass still holds the old class; an unchanged class has already
    // returned above.
    hooks->playerClassChanged(classIndex);
    playerClass = classIndex;
}

// ---- Player-slot texts ----

void Client::appendSlotInfo(int entityIndex, int classIndex, bool withName, bool withLevel,
                            String& text) const
{
    // An entity without a player slot leaves the text untouched.
    const int slot = getPlayerSlotIndex(entityIndex);
    if (slot == -1)
        return;
    // With both flags, a slot named Ann at level 12 gives "Ann - $$LevelAbrev$$ 12 " followed by
    // the class name; with withName alone, just "Ann".
    if (withName) {
        text += plainName(slotName[slot]);
        if (withLevel)
            text += " - ";
    }
    if (!withLevel)
        return;
    text += formatString("$$LevelAbrev$$ %d ", slotLevel[slot]);
    const CharacterClass* characterClass = gGameRules ? gGameRules->getCharacterClass(classIndex) : nullptr;
    if (characterClass)
        text += characterClass->getNameWithSkillTrees(nullptr, slotTreeA[slot], slotTreeB[slot]);
}

void Client::appendPlayerList(String& text)
{
    text += "\n\n";
    if (getNumPlayerSlots() > 0)
        text += "$$ServerPlayers$$:\n";
    for (int slot = 0; slot < getNumPlayerSlots(); ++slot) {
        text += "  " + plainName(slotName[slot]);
        // A negative level drops the bracketed part, leaving the name alone on its line.
        if (getPlayerSlotPosition(slot).level >= 0)
            text += " (" + getPlayerSlotLevelName(slot) + ")";
        text += "\n";
    }
}
