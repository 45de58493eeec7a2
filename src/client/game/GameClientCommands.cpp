/*
 * Turns the lines a server sends into changes of client state, and registers these handlers along
 * with the interface's rows. A typical handler finds the object it acts on, checks the indexes and
 * numbers in its arguments, then passes them to the game client, the local player or the current
 * profile. Handlers index their arguments directly, so they depend on the argument letters in
 * their table row. Registration needs the command system to exist, and the game client object too
 * if the user variables, unlocks and settings are to be set up in the same call.
 */
#include "client/game/GameClientCommands.h"

#include <cmath>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/covenants/PlayerCovenantCommands.h"
#include "client/game/GameClient.h"
#include "client/game/QuestSearchCommands.h"
#include "client/game/TradeOrderCommands.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/Position.h"
#include "rules/GameEnums.h"

namespace {

// A server line is outside input: one that names nothing the client holds,
// or carries a number that is no finite value, does nothing but this line.
void refuse(const char* command, const CommandArgs& args)
{
    String line = command;
    for (const String& arg : args)
        line += " " + arg;
    // The precision in the format quotes at most 200 characters, so a very long line from the
    // server cannot flood the log.
    logDeveloper(formatString("Server line refused: %.200s\n", line.c_str()));
}

UserProfile* currentUser()
{
    return gGameClient ? gGameClient->getCurrentUser() : nullptr;
}

PlayerClient* localPlayer()
{
    // The cast gives null for a missing player as well as for one of another class, so a non-null
    // result also proves that gClient is set. The timer handler relies on that.
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

bool flag(const String& arg)
{
    // Any non-zero number counts as true, so "1" and "2" mean the same and "0" is false.
    return arg.toInt() != 0;
}

bool isNumber(const String& arg)
{
    // Both tests are needed: text can look like a number and still not fit a finite float.
    return arg.looksLikeNumber() && std::isfinite(arg.toFloat());
}

bool isCovenantMirror(int index)
{
    // A true result also proves that gGameClient exists, which lets dipRes use the pointer after
    // this check alone.
    return gGameClient && gGameClient->getCovenant(index, false) != nullptr;
}

// A slot of the player's own inventory.
bool isInventorySlot(const PlayerClient& player, int group, int slot)
{
    // Valid slots run from 0 to size - 1, so an inventory group of size 0 has none and each slot
    // in it is refused.
    return slot >= 0 && slot < player.getInventorySize(group);
}

// The player's skill lists: three trees of twenty.
const int skillTreeCount = 3;
const int skillsPerTree = 20;
// The timer that ends when the player's ship has been destroyed.
const int destroyedTimerType = 8;
// Interaction kind of a usable object's use.
const int useInteraction = 19;

} // namespace

namespace game_client_commands {

void msg(const CommandArgs& args)
{
    if (gGameClient)
        gGameClient->messageDisplay.showServerMessage(args[0].toInt(), args[1], flag(args[2]),
                                                      args[3].toInt(), args[4].toInt(), args[5].toInt());
}

void dipRes(const CommandArgs& args)
{
    const int response = args[0].toInt();
    const int covenant = args[1].toInt();
    // The response must lie in 0 to CovenantResponseCount - 1. refuse returns void, so returning
    // its call logs the line and leaves the handler in one statement.
    if (response < 0 || response >= CovenantResponseCount || !isCovenantMirror(covenant))
        return refuse("dipRes", args);
    gGameClient->setDiplomacyResponse(response, covenant);
}

void dmg(const CommandArgs& args)
{
    const int number = args[0].toInt();
    // Entity number -1 stands for no entity and is dropped without a log line, while any other
    // number without an entity is refused below.
    if (number == -1 || !gGameClient)
        return;
    EntityClient* entity = gGameClient->getEntity(number);
    if (!entity)
        return refuse("dmg", args);
    entity->addDamageEvent(args[1]);
}

void kill(const CommandArgs& args)
{
    // The entry is looked up before anything is counted, so an index that names nothing reaches
    // neither the profile's nor the player's kill record.
    if (!gDatabase || !gDatabase->getEntry(args[0].toInt()))
        return refuse("kill", args);
    // The profile and the local player keep separate records. Either may be missing, and the other
    // is still updated.
    if (UserProfile* profile = currentUser())
        profile->addKill(args[0].toInt());
    if (PlayerClient* player = localPlayer())
        player->addKill(args[0].toInt());
}

void death(const CommandArgs& args)
{
    // Same order as in kill: the index must name a database entry before the profile and the
    // player each count the death.
    if (!gDatabase || !gDatabase->getEntry(args[0].toInt()))
        return refuse("death", args);
    if (UserProfile* profile = currentUser())
        profile->addDeath(args[0].toInt());
    if (PlayerClient* player = localPlayer())
        player->addDeath(args[0].toInt());
}

// Without a current user profile an unlock lists its entry (any type) in
// the local player's bestiary.
void unlock(const CommandArgs& args)
{
    if (UserProfile* profile = currentUser()) {
        if (!args[0].empty())
            profile->addUnlock(args[0]);
        // Returns even when the name was empty, so the bestiary path below is reached only without
        // a profile.
        return;
    }
    PlayerClient* player = localPlayer();
    // A missing database or an empty name gives a null entry, and the line then does nothing and
    // logs nothing.
    const DatabaseEntry* entry = gDatabase && !args[0].empty() ? gDatabase->findEntry(args[0]) : nullptr;
    if (player && entry)
        player->addKill(entry->getId());
}

void timer(const CommandArgs& args)
{
    const int number = args[0].toInt();
    if (number == -1 || !gGameClient)
        return;
    EntityClient* entity = gGameClient->getEntity(number);
    // The old type has to be read before startTimer is given the new one, because the end of a use
    // is recognised below by comparing the two.
    const int previousType = entity ? entity->getTimerType() : 0;
    const int type = args[2].toInt();
    // The entity test comes first, so startTimer runs only on an existing entity. Its false result
    // is treated like an unknown entity: the line is logged and the steps for the player's own
    // timer are skipped.
    if (!entity || !entity->startTimer(args[1].toFloat(), type))
        return refuse("timer", args);
    PlayerClient* player = localPlayer();
    // Timers of other entities are finished here; what follows concerns only the player's own
    // entity.
    if (!player || number != gClient->getPlayerEntityIndex())
        return;
    if (type == destroyedTimerType)
        gClient->getHooks().popMenu("PlayerDead");
    // A use that ended takes the used object out of the target.
    if (previousType != 0 && type == 0) {
        // The last target may be gone by now, hence the null test. Going from type 5 to 0, for
        // example, reaches this check, while going from 0 to 0 does not.
        const EntityClient* last = gGameClient->getEntity(player->lastTargetIndex);
        if (last && last->getCursorType(true, 0, false) == useInteraction)
            player->setTarget(nullptr, true);
    }
}

void warp(const CommandArgs& args)
{
    // "d" is not checked by the command system; the place must lie in a
    // level of the world.
    if (!gClient || !args[0].looksLikeNumber() || !isNumber(args[1]) || !isNumber(args[2]))
        return refuse("warp", args);
    const Position at(args[0].toInt(), Vector2(args[1].toFloat(), args[2].toFloat()));
    // The coordinates are known to be finite here, and the destination is tested before the player
    // is moved, so a refused warp leaves the player in place.
    if (!gClient->isWarpDestination(at))
        return refuse("warp", args);
    gClient->warpPlayer(at);
}

void warpDir(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    if (!isNumber(args[0]))
        return refuse("warpDir", args);
    player->setDirection(args[0].toFloat(), false);
    // The yaw is read back from the player instead of taken from the argument, so it matches
    // whatever value setDirection stored.
    player->yaw = player->getDirection();
}

void usedSkill(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    const int tree = args[0].toInt();
    const int index = args[1].toInt();
    // Trees run from 0 to 2 and skills from 0 to 19, so "2 19 1" passes while "3 0 1" and "0 20 1"
    // are refused.
    if (tree < 0 || tree >= skillTreeCount || index < 0 || index >= skillsPerTree)
        return refuse("usedSkill", args);
    player->confirmSkillUse(tree, index, flag(args[2]));
}

void usedItem(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    // The slot is checked against the current inventory size, so a line for a slot that the group
    // does not have is logged and dropped.
    if (!isInventorySlot(*player, args[0].toInt(), args[1].toInt()))
        return refuse("usedItem", args);
    player->confirmItemSkillUse(args[0].toInt(), args[1].toInt(), flag(args[2]));
}

void itemReuseTime(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    // The time must be finite because it starts a timer. Zero and negative times are passed on as
    // they are.
    if (!isInventorySlot(*player, args[0].toInt(), args[1].toInt()) || !std::isfinite(args[2].toFloat()))
        return refuse("itemReuseTime", args);
    player->startItemSkillTimer(args[0].toInt(), args[1].toInt(), args[2].toFloat());
}

void installItem(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    if (!isInventorySlot(*player, args[0].toInt(), args[1].toInt()))
        return refuse("installItem", args);
    player->startItemInstall(args[0].toInt(), args[1].toInt());
}

void itemTimer(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    const int index = args[0].toInt();
    // Index 0 means no timer and is ignored silently. Usable indexes run from 1 to timerCount - 1,
    // and anything else is refused below.
    if (!player || index == 0)
        return;
    if (index < 1 || index >= PlayerClient::timerCount || !std::isfinite(args[1].toFloat()))
        return refuse("itemTimer", args);
    player->startTimer(index, args[1].toFloat());
}

void npcChat(const CommandArgs& args)
{
    if (!gGameClient)
        return;
    // The same string serves as the text to show and as the key for the voice, so both come from
    // one line.
    gGameClient->serverReports().setNpcChatText(args[0]);
    gGameClient->playDialogVoice(args[0]);
}

void offerExpired(const CommandArgs& args)
{
    if (!isCovenantMirror(args[0].toInt()))
        return refuse("offerExpired", args);
    dropIncomingOffer(args[0].toInt());
}

void wonGameText(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    if (!player || !gGameClient)
        return;
    // startWinSequence takes its voice line from this stored text, so the text has to arrive
    // before the win sequence starts.
    gGameClient->serverReports().setWonGameText(args[0]);
    player->addLogLine(args[0]);
}

void covenantStatement(const CommandArgs& args)
{
    if (!isCovenantMirror(args[0].toInt()))
        return refuse("covenantStatement", args);
    storeCovenantStatement(args[0].toInt(), args[1]);
}

void shake(const CommandArgs& args)
{
    // The range check is left to start: when it returns false the line is logged as refused.
    if (gGameClient && !gGameClient->shake.start(args[0].toFloat(), args[1].toFloat()))
        refuse("shake", args);
}

void relationCauses(const CommandArgs& args)
{
    if (!gGameClient)
        return;
    // Read as decimals, although the letters say "d"; all ten or none.
    for (const String& arg : args)
        if (!std::isfinite(arg.toFloat()))
            return refuse("RelationCauses", args);
    // Runs only after the whole list has passed the check above, so the stored causes are never a
    // mix of old and new. relationCauseCount must not exceed the number of letters in the
    // command's row, or args would be read past its end.
    for (int i = 0; i < ServerReports::relationCauseCount; ++i)
        gGameClient->serverReports().setRelationCause(i, args[static_cast<size_t>(i)].toFloat());
}

void planetStatus(const CommandArgs& args)
{
    if (!gGameClient)
        return;
    float values[8];
    // The two storage amounts come first, so values[i] is args[i + 2]: args[2] gives values[0] and
    // args[9] gives values[7]. One value that is not finite refuses the line, and the previous
    // status stays in force.
    for (int i = 0; i < 8; ++i) {
        values[i] = args[static_cast<size_t>(i + 2)].toFloat();
        if (!std::isfinite(values[i]))
            return refuse("PlanetStatus", args);
    }
    PlanetStatus status;
    status.storageFood = args[0].toInt();
    status.storageMinerals = args[1].toInt();
    status.rateFood = values[0];
    status.rateFoodNeeded = values[1];
    status.rateMinerals = values[2];
    status.rateTechnology = values[3];
    status.rateMoney = values[4];
    status.ratePopulation = values[5];
    // This is args[8], the value that has no name in the usage line; it sits between
    // RatePopulation and ShipTime.
    status.ninth = values[6];
    status.shipTime = values[7];
    gGameClient->serverReports().setPlanetStatus(status);
}

} // namespace game_client_commands

const std::vector<GameClientCommandRow>& GameClientCommands::serverRows()
{
    using namespace game_client_commands;
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // run. The first row also serves as the marker by which registerGameClientCommands sees that
    // the table is registered. The kill handler is written with its namespace because some
    // platforms declare a global function of that name, which would make the plain name ambiguous.
    static const std::vector<GameClientCommandRow> rows = {
        {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2",
         true, 0, "Adds a message to the message queue", msg},
        {"dipRes", "dd", "responseIndex covenantIndex", true, 0, "Sets the diplomacy response string",
         dipRes},
        {"dmg", "is", "entityNum damage", true, 0, "Tells the client about a damage event", dmg},
        {"kill", "d", "databaseIndex", true, 0, "Report of a kill", game_client_commands::kill},
        {"death", "d", "databaseIndex", true, 0, "Report of a death", death},
        {"timer", "ifi", "entityNum time timerType", true, 0, "Tells the client about a timer event", timer},
        {"warp", "dff", "level x y", true, 0, "Warps the player to the specified coordinates", warp},
        {"warpDir", "f", "direction", true, 0, "Warps the player to the specified direction", warpDir},
        {"usedSkill", "ddd", "skillTreeIndex skillIndex used", true, 0,
         "Tells the client that a skill was used (or not used)", usedSkill},
        {"usedItem", "ddd", "groupIndex slotIndex used", true, CommandDeferred,
         "Tells the client that an item was used (or not used)", usedItem},
        {"itemReuseTime", "ddf", "groupIndex slotIndex time", true, CommandDeferred,
         "Tells the client that an item reuse time changed", itemReuseTime},
        {"installItem", "dd", "groupIndex slotIndex", true, CommandDeferred,
         "Tells the client that an item was intalled", installItem},
        {"itemTimer", "df", "itemTimerIndex time", true, 0,
         "Tells the client that a item timer needs to be started", itemTimer},
        {"npcChat", "s", "chatText", true, 0, "Chat text from npc", npcChat},
        {"offerToPlayer", "", "", true, CommandUncheckedArgs, "Trade offer to the player covenant",
         offerToPlayer},
        {"offerExpired", "i", "covenantIndex", true, 0, "Trade offer to the player covenant has expired",
         offerExpired},
        {"updateTrade", "", "", true, CommandUncheckedArgs, "Update player trade", updateTrade},
        {"wonGameText", "s", "text", true, 0, "Sets the won game text", wonGameText},
        {"enemySearch", "ddff", "questIndex level x y", true, 0,
         "Gives the player the result of the enemy search", enemySearch},
        {"covenantStatement", "ds", "covenantIndex statement", true, 0, "Covenant statement to player",
         covenantStatement},
        // Menus run it too.
        {"unlock", "s", "unlockName", true, CommandInterface, "Unlocks the specified thing", unlock},
        {"shake", "ff", "strength time", true, 0, "Shakes the screen", shake},
        {"RelationCauses", "dddddddddd",
         "cause0 cause1 cause2 cause3 cause4 cause5 cause6 cause7 cause8 cause9", true, 0,
         "Relation causes from server", relationCauses},
        // Ten letters, nine names: the names only make the usage line.
        {"PlanetStatus", "ddffffffff",
         "StorageFood StorageMinerals RateFood RateFoodNeeded RateMinerals RateTechnology RateMoney "
         "RatePopulation "
         "ShipTime",
         true, 0, "Planet status from server", planetStatus},
    };
    return rows;
}

void GameClientCommands::registerRows(CommandSystem& commands)
{
    for (const GameClientCommandRow& row : serverRows()) {
        // A name that is already registered keeps its earlier handler. Server rows go in before
        // interface rows, so a name present in both tables would stay with the server's.
        if (commands.findCommand(row.name))
            continue;
        // The added flag joins those of the row, so unlock ends up with both CommandFromServer and
        // CommandInterface.
        commands.registerCommand(row.name, row.handler, row.argTypes, row.argNames, row.help, row.internal,
                                 row.flags | CommandFromServer);
    }
    for (const GameClientCommandRow& row : interfaceRows()) {
        if (commands.findCommand(row.name))
            continue;
        commands.registerCommand(row.name, row.handler, row.argTypes, row.argNames, row.help, row.internal,
                                 row.flags | CommandInterface);
    }
    // The first registration of a list source or condition holds.
    for (const GameClientListRow& row : listRows())
        commands.registerInfoProc(row.name, row.fill);
    for (const GameClientConditionRow& row : conditionRows())
        commands.registerVerifyProc(row.name, row.check);
}

void registerGameClientCommands()
{
    // Once per run: the table's first row stands for the whole table.
    if (!gCommandSystem || gCommandSystem->findCommand(GameClientCommands::serverRows().front().name))
        return;
    EntityClient::registerClass();
    GameClientCommands::registerRows(*gCommandSystem);
    // The commands are registered by now, so a later call returns at the first test. The game
    // client object therefore has to exist before the first call, or its variables and unlocks are
    // not set up here.
    if (!gGameClient)
        return;
    gGameClient->bindUserVars();
    gGameClient->loadUnlocks();
    // The program makes the game object before the game data is read.
    if (!gGameClient->hasLoadedSettings())
        gGameClient->loadSettings();
}
