/*
 * Puts messages on the screen in the way their display type asks for, and filters the chat and
 * event lines. Everything goes through showMessage: refused actions, centre texts and
 * relation-change texts leave it early, while the rest may be logged, then are filtered, sounded
 * and drawn by showEvent. The server and quick-tip entry points only prepare its arguments.
 * Importance is asked before dropping, so an important message gets through whatever the ignore
 * filters say.
 */
#include "client/game/MessageDisplay.h"

#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"

namespace {

// An index of -1 (no covenant), one past the end or a list not yet bound counts as off, so callers
// pass indexes unchecked.
bool isOn(const Array<UserVarRef>& filters, int index)
{
    if (index < 0 || index >= static_cast<int>(filters.size()))
        return false;
    const UserVarRef& filter = filters[static_cast<size_t>(index)];
    return filter.isValid(false) && filter.getBool();
}

bool isOn(const UserVarRef& filter)
{
    return filter.isValid(false) && filter.getBool();
}

// Null as well when the client's player is not a PlayerClient.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// A door or chest the player could not open also teaches about locks.
bool isLockText(const String& text)
{
    // Compares with the text keys themselves, so a text already turned into words is not
    // recognised.
    return text.compareNoCase("$$DoorLocked$$") == 0 || text.compareNoCase("$$DoorStuck$$") == 0 ||
           text.compareNoCase("$$ChestLocked$$") == 0;
}

} // namespace

namespace {

// A static inside the function is built on first use, so a listener can be set during start-up
// whatever the order of other globals.
std::function<void(const String&)>& shownMessageListener()
{
    static std::function<void(const String&)> listener;
    return listener;
}

void tellShown(const String& text)
{
    // Calling an empty std::function throws, hence the test.
    if (shownMessageListener())
        shownMessageListener()(text);
}

} // namespace

void setShownMessageListener(std::function<void(const String&)> listener)
{
    shownMessageListener() = std::move(listener);
}

void MessageDisplay::showMessage(int type, const String& text, bool noSound, bool log, int category,
                                 int covenant1, int covenant2)
{
    if (game.fakeGame)
        return;
    if (isLockText(text))
        game.showHint("Locks");
    ClientHooks* hooks = gClient ? &gClient->getHooks() : nullptr;
    switch (type) {
    // The noSound and log flags, the category and the covenants have no effect on refused actions.
    case typeInvalidAction:
    case typeInvalidActionSilent:
        game.showInvalidActionMessage(text, type == typeInvalidActionSilent);
        tellShown(text);
        return;
    case typeCentre:
    case typeRelationChange: {
        if (!hooks)
            return;
        int x = 0, y = 0;
        const bool centre = type == typeCentre;
        if (centre)
            hooks->getCenterTextPosition(x, y);
        else
            hooks->getRelationChangeTextPosition(x, y);
        hooks->addTextMessage(text, x, y, replacingTextSeconds,
                              centre ? centreTextKind : relationChangeTextKind, true, false);
        tellShown(text);
        return;
    }
    default:
        break;
    }
    // The listener, the log and the screen all get the coloured text: "hi" in chat becomes
    // "^c002hi".
    const String shown = type == typeChat ? String(String("^c002") + text) : text;
    // Logging comes before the filters, so a message the player drops from the screen can still be
    // read in the log.
    if (log)
        if (PlayerClient* player = localPlayer())
            player->addLogLine(shown);
    // A dropped message leaves before the sound, so it is silent too.
    if (!isImportant(category, covenant1, covenant2) && isDropped(category, covenant1, covenant2))
        return;
    if (!noSound)
        game.playInterfaceSound(type == typeChat ? chatAlertSound : messageAlertSound, -1, -1);
    showEvent(shown);
}

void MessageDisplay::showServerMessage(int type, const String& text, bool log, int category, int covenant1,
                                       int covenant2)
{
    // Negative categories pass unchanged; the filters treat them as off.
    if (category >= MessageFilters::categoryCount)
        category = 0;
    showMessage(type, text, false, log, category, covenant1, covenant2);
    const bool sendOnlyChat = gGameRules && gGameRules->sendOnlyChatMessages;
    // The first call returns before logging for these two types, so this second one is what puts
    // the text in the log. It is filtered like other event lines and may be dropped.
    if ((type == typeCentre || type == typeRelationChange) && !sendOnlyChat)
        showMessage(typeEvent, text, true, log, category, covenant1, covenant2);
}

void MessageDisplay::showNextQuickTip()
{
    const String tip = gClient ? gClient->getHooks().getNextQuickTip() : String();
    if (!tip.empty())
        showMessage(typeEvent, tip, true, false, 0, -1, -1);
}

bool MessageDisplay::isImportant(int category, int covenant1, int covenant2) const
{
    const MessageFilters& filters = game.messageFilters;
    const int own = game.getPlayerCovenantIndex();
    // Without the test for -1, a player with no covenant would match each message that names none,
    // and nothing of that kind could be filtered.
    if (own != -1 && (covenant1 == own || covenant2 == own))
        return true;
    if (isOn(filters.covenantImportant, covenant1) || isOn(filters.covenantImportant, covenant2))
        return true;
    if (isOn(filters.typeImportant, category))
        return true;
    return isOn(filters.friendsImportant) && (isFriend(covenant1) || isFriend(covenant2));
}

// Looks at the ignore filters alone, so the caller has to ask isImportant first, as showMessage
// does.
bool MessageDisplay::isDropped(int category, int covenant1, int covenant2) const
{
    const MessageFilters& filters = game.messageFilters;
    if (isOn(filters.covenantIgnore, covenant1) || isOn(filters.covenantIgnore, covenant2))
        return true;
    if (isOn(filters.typeIgnore, category))
        return true;
    return isOn(filters.enemiesIgnored) && (isEnemy(covenant1) || isEnemy(covenant2));
}

// Read from the other covenant's side. The 0 for a missing one lies outside both treaty ranges (3
// to 4 and 6 to 8), making it neither friend nor enemy.
int MessageDisplay::treatyTowardPlayer(int covenant) const
{
    const CovenantClient* mirror = game.getCovenant(covenant, false);
    const int own = game.getPlayerCovenantIndex();
    if (!mirror || own < 0 || !game.getCovenant(own, false))
        return 0;
    return mirror->getTreaty(own);
}

bool MessageDisplay::isFriend(int covenant) const
{
    const int treaty = treatyTowardPlayer(covenant);
    return treaty >= firstFriendTreaty && treaty <= lastFriendTreaty;
}

bool MessageDisplay::isEnemy(int covenant) const
{
    const int treaty = treatyTowardPlayer(covenant);
    return treaty >= firstEnemyTreaty && treaty <= lastEnemyTreaty;
}

void MessageDisplay::showEvent(const String& text)
{
    // Without a client the listener is not told either, as nothing was shown.
    if (!gClient)
        return;
    ClientHooks& hooks = gClient->getHooks();
    int x = 0, y = 0;
    hooks.getEventsTextPosition(x, y);
    hooks.addTextMessage(text, x, y, hooks.getTextEventsTime(), eventTextKind, false, true);
    tellShown(text);
}
