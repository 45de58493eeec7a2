#include "client/game/GameClientCommands.h"

#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Position.h"

namespace game_client_commands {

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

bool flag(const String& arg)
{
    return arg.toInt() != 0;
}

// Handlers whose effects come with the message display, the entity texts,
// the trade screens, the enemy search and the unlocks: each line is taken
// and does nothing yet.
void messageStandIn(const CommandArgs&) {}             // msg
void diplomacyResponseStandIn(const CommandArgs&) {}   // dipRes
void damageTextStandIn(const CommandArgs&) {}          // dmg
void killStandIn(const CommandArgs&) {}                // kill
void deathStandIn(const CommandArgs&) {}               // death
void actionTimerStandIn(const CommandArgs&) {}         // timer
void warpDirectionStandIn(const CommandArgs&) {}       // warpDir
void npcChatStandIn(const CommandArgs&) {}             // npcChat
void offerToPlayerStandIn(const CommandArgs&) {}       // offerToPlayer
void offerExpiredStandIn(const CommandArgs&) {}        // offerExpired
void updateTradeStandIn(const CommandArgs&) {}         // updateTrade
void wonGameTextStandIn(const CommandArgs&) {}         // wonGameText
void enemySearchStandIn(const CommandArgs&) {}         // enemySearch
void covenantStatementStandIn(const CommandArgs&) {}   // covenantStatement
void unlockStandIn(const CommandArgs&) {}              // unlock
void shakeStandIn(const CommandArgs&) {}               // shake
void relationCausesStandIn(const CommandArgs&) {}      // RelationCauses
void planetStatusStandIn(const CommandArgs&) {}        // PlanetStatus

void warp(const CommandArgs& args)
{
    // "d" is not checked by the command system.
    if (gClient && args[0].looksLikeNumber() && args[1].looksLikeNumber() && args[2].looksLikeNumber())
        gClient->warpPlayer(Position(args[0].toInt(), Vector2(args[1].toFloat(), args[2].toFloat())));
}

void usedSkill(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->confirmSkillUse(args[0].toInt(), args[1].toInt(), flag(args[2]));
}

void usedItem(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->confirmItemSkillUse(args[0].toInt(), args[1].toInt(), flag(args[2]));
}

void itemReuseTime(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->startItemSkillTimer(args[0].toInt(), args[1].toInt(), args[2].toFloat());
}

void installItem(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->startItemInstall(args[0].toInt(), args[1].toInt());
}

void itemTimer(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->startTimer(args[0].toInt(), args[1].toFloat());
}

} // namespace game_client_commands

const std::vector<GameClientCommandRow>& GameClientCommands::serverRows()
{
    using namespace game_client_commands;
    static const std::vector<GameClientCommandRow> rows = {
        {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2", true,
         0, "Adds a message to the message queue", messageStandIn},
        {"dipRes", "dd", "responseIndex covenantIndex", true, 0, "Sets the diplomacy response string",
         diplomacyResponseStandIn},
        {"dmg", "is", "entityNum damage", true, 0, "Tells the client about a damage event", damageTextStandIn},
        {"kill", "d", "databaseIndex", true, 0, "Report of a kill", killStandIn},
        {"death", "d", "databaseIndex", true, 0, "Report of a death", deathStandIn},
        {"timer", "ifi", "entityNum time timerType", true, 0, "Tells the client about a timer event",
         actionTimerStandIn},
        {"warp", "dff", "level x y", true, 0, "Warps the player to the specified coordinates", warp},
        {"warpDir", "f", "direction", true, 0, "Warps the player to the specified direction",
         warpDirectionStandIn},
        {"usedSkill", "ddd", "skillTreeIndex skillIndex used", true, 0,
         "Tells the client that a skill was used (or not used)", usedSkill},
        {"usedItem", "ddd", "groupIndex slotIndex used", true, CommandDeferred,
         "Tells the client that an item was used (or not used)", usedItem},
        {"itemReuseTime", "ddf", "groupIndex slotIndex time", true, CommandDeferred,
         "Tells the client that an item reuse time changed", itemReuseTime},
        {"installItem", "dd", "groupIndex slotIndex", true, CommandDeferred,
         "Tells the client that an item was intalled", installItem},
        {"itemTimer", "df", "itemTimerIndex time", true, 0, "Tells the client that a item timer needs to be started",
         itemTimer},
        {"npcChat", "s", "chatText", true, 0, "Chat text from npc", npcChatStandIn},
        {"offerToPlayer", "", "", true, CommandUncheckedArgs, "Trade offer to the player covenant",
         offerToPlayerStandIn},
        {"offerExpired", "i", "covenantIndex", true, 0, "Trade offer to the player covenant has expired",
         offerExpiredStandIn},
        {"updateTrade", "", "", true, CommandUncheckedArgs, "Update player trade", updateTradeStandIn},
        {"wonGameText", "s", "text", true, 0, "Sets the won game text", wonGameTextStandIn},
        {"enemySearch", "ddff", "questIndex level x y", true, 0, "Gives the player the result of the enemy search",
         enemySearchStandIn},
        {"covenantStatement", "ds", "covenantIndex statement", true, 0, "Covenant statement to player",
         covenantStatementStandIn},
        // Menus run it too.
        {"unlock", "s", "unlockName", true, CommandInterface, "Unlocks the specified thing", unlockStandIn},
        {"shake", "ff", "strength time", true, 0, "Shakes the screen", shakeStandIn},
        {"RelationCauses", "dddddddddd", "cause0 cause1 cause2 cause3 cause4 cause5 cause6 cause7 cause8 cause9",
         true, 0, "Relation causes from server", relationCausesStandIn},
        // Ten letters, nine names: the names only make the usage line.
        {"PlanetStatus", "ddffffffff",
         "StorageFood StorageMinerals RateFood RateFoodNeeded RateMinerals RateTechnology RateMoney RatePopulation "
         "ShipTime",
         true, 0, "Planet status from server", planetStatusStandIn},
    };
    return rows;
}

void GameClientCommands::registerRows(CommandSystem& commands)
{
    for (const GameClientCommandRow& row : serverRows()) {
        if (commands.findCommand(row.name))
            continue;
        commands.registerCommand(row.name, row.handler, row.argTypes, row.argNames, row.help, row.internal,
                                 row.flags | CommandFromServer);
    }
}

void registerGameClientCommands()
{
    // Once per run: the table's first row stands for the whole table.
    if (!gCommandSystem || gCommandSystem->findCommand(GameClientCommands::serverRows().front().name))
        return;
    EntityClient::registerClass();
    GameClientCommands::registerRows(*gCommandSystem);
    if (!gGameClient)
        return;
    gGameClient->bindUserVars();
    // The program makes the game object before the game data is read.
    if (!gGameClient->hasLoadedSettings())
        gGameClient->loadSettings();
}
