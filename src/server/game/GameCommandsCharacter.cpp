// Client commands of the player's own character (skills, attributes,
// resurrection, tutorial, chat), of its items and vendor services, and of
// trade between two players.
#include "core/LogSystem.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/GameCommands.h"
#include "server/game/ServerConnection.h"

namespace {

// Rows are filled by position, with needsPlayer and hidden as two bools side by side; named values
// make a swapped pair visible, which the compiler would accept.
const bool NeedsPlayer = true;
const bool Hidden = true;

using Args = const CommandArgs&;

// The pet stances: defensive, aggressive, inactive.
const int PetStanceCount = 3;

// The line carries the target before the mouse position, while useSkill takes the position first.
// For "2 5 140 0 12.5 8" it gets tree 2, skill 5, level 0 at x 12.5, y 8, and the entity in slot
// 140. The player is used without a null test, so the row has to keep NeedsPlayer.
void handleUseSkill(Game& game, Args args, ClientData*, Player* player)
{
    // A number that names no entity becomes a null target, not a refusal; useSkill is still
    // called.
    player->useSkill(intArg(args, 0), intArg(args, 1), positionArg(args, 3), entityArg(game.getWorldServices(), args, 2));
}

// Same line layout as useSkill, but this call takes the target before the position, so the two
// calls cannot be copied from each other.
void handleUseItem(Game& game, Args args, ClientData*, Player* player)
{
    player->useItem(intArg(args, 0), intArg(args, 1), entityArg(game.getWorldServices(), args, 2), positionArg(args, 3));
}

void handlePetStance(Game&, Args args, ClientData*, Player* player)
{
    const int stance = intArg(args, 0);
    // Out of range keeps the old stance: 3 or -1 changes nothing. Text that is no number, or a
    // missing argument, reads 0 and so does set stance 0.
    if (stance >= 0 && stance < PetStanceCount)
        player->petStance = stance;
}

// Works between worlds too: the name then comes from the client's record.
// The text travels as one escaped argument of the msg line.
void handleChat(Game& game, Args args, ClientData* client, Player* player)
{
    // The empty list has to be tested first, since args[0] does not exist then. Empty text is
    // dropped so that no line with only a name goes out to everyone.
    if (args.empty() || args[0].empty())
        return;
    ServerConnection* connection = game.getConnection();
    String name;
    // A client between worlds has no player, so its record is the only source of a name. In both
    // cases the server looks the name up; it is not read from the line.
    if (connection)
        name = player ? connection->getPlayerName(*player) : connection->getClientName(client);
    // Name and text become one string before sending: "Scout" and "hello" go out as "Scout:
    // hello". Channel and trailing arguments are those of the AdventureStarted announcement.
    game.getNews().broadcastMessage(name + ": " + args[0], WorldNews::MessageChat, true, 0, -1, -1);
}

// The debug print goes to the server's log, which only the host reads.
void handleEntityInfo(Game& game, Args args, ClientData*, Player* player)
{
    ServerConnection* connection = game.getConnection();
    // The row is marked !NeedsPlayer, so the player may be null and is tested before its entity
    // number is read. The host is known by the entity number of its player, so a host that has no
    // player at the moment is refused as well.
    if (!player || !connection || player->getEntityNumber() != connection->getHostEntityNumber()) {
        logDeveloper("Refused entityInfo from a client that does not host\n");
        return;
    }
    if (Entity* entity = entityArg(game.getWorldServices(), args, 0))
        entity->printDebugInfo();
}

void handlePickupEntity(Game& game, Args args, ClientData*, Player* player)
{
    Entity* entity = nullptr;
    // Both tests are needed: usableEntityArg returns false for an entity the player may not use,
    // but true with a null entity when the number names none. Without the second test an empty
    // slot would lead to a null dereference on the next line.
    if (usableEntityArg(game.getWorldServices(), player, args, 0, "pick-up", entity) && entity)
        player->pickUpGroundEntity(entity->getEntityNumber());
}

} // namespace

// Builds the table on the first call and hands out the same one afterwards. Each letter in a row
// stands for one name in its argument list, and handlers read by position in that list, so adding
// or removing an argument means changing letters, names and the handler's indices together. The
// lambdas capture nothing, because only then do they convert to the plain function pointer in
// GameCommandRow. Apart from chat and entityInfo, every row asks for a player, and its handler
// uses the pointer without testing it.
const Array<GameCommandRow>& characterCommandRows()
{
    // The player's operations that take the arguments as they come.
    static const Array<GameCommandRow> rows = {
        {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY",
         "Uses the specifiec skill", NeedsPlayer, Hidden, 0, handleUseSkill},
        {"IncAtrb", "s", "attributeName", "Increases the named attribute", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->increaseAttribute(args[0]); }},
        {"DecAtrb", "s", "attributeName", "Decreases the named attribute", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->decreaseAttribute(args[0]); }},
        {"increaseSkill", "dd", "skillTreeIndex skillIndex", "Increases the specified skill", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->increaseSkill(intArg(args, 0), intArg(args, 1)); }},
        {"decreaseSkill", "dd", "skillTreeIndex skillIndex", "Decreases the specified skill", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // The last two flags are set here and are not part of the line, so a client chooses
             // only which skill goes down, not how.
             player->decreaseSkill(intArg(args, 0), intArg(args, 1), true, false);
         }},
        {"resurrect", "", "", "Tells the server to resurrect the player back in the covenant", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->resurrectOrEscape(); }},
        {"teleportStone", "", "", "Uses the player's teleport stone", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->useTeleportStone(); }},
        {"WarpConfirm", "dff", "level x y", "Confirms the warp", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->confirmWarp(positionArg(args, 0)); }},
        {"SkipTutorial", "", "", "Skips the tutorial", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->finishTutorial(true); }},
        {"RestartTutorial", "", "", "Restart the tutorial", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->restartTutorial(); }},
        {"switchItemSet", "", "", "Switches the player items", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->switchItemSet(); }},
        {"shiftPowerupsDown", "", "", "Shifts the players powerups down", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->shiftPowerups(false); }},
        {"shiftPowerupsUp", "", "", "Shifts the players powerups up", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->shiftPowerups(true); }},
        {"petStance", "d", "stance", "Sets the pets stance", NeedsPlayer, !Hidden, 0, handlePetStance},
        {"chat", "s", "chatMessage", "Sends a chat message to everyone", !NeedsPlayer, !Hidden, 0, handleChat},
        {"entityInfo", "d", "entityNum", "Prints out info about the specified entity", !NeedsPlayer, !Hidden, 0,
         handleEntityInfo},

        {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", "Moves items around", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // The old place comes first: "0 3 1 7" moves from group 0, slot 3 to group 1, slot 7.
             player->moveItem(intArg(args, 0), intArg(args, 1), intArg(args, 2), intArg(args, 3));
         }},
        {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", "Uses the specified item",
         NeedsPlayer, Hidden, 0, handleUseItem},
        {"dropItem", "dd", "group slot", "Drop the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // The third value is the target the server holds for the player when the line
             // arrives, not one the line names.
             player->dropItem(intArg(args, 0), intArg(args, 1), player->getCurrentTarget());
         }},
        {"sellItem", "dddd", "group slot newGroup newSlot", "Sell the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             player->sellItem(intArg(args, 0), intArg(args, 1), intArg(args, 2), intArg(args, 3));
         }},
        // The vendor's stock is addressed by slot: the group is not passed on.
        {"buyItem", "dddd", "group slot newGroup newSlot", "Buy the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // Reading starts at argument 1: "0 7 2 4" becomes buyItem(7, 2, 4), stock slot 7 into
             // group 2, slot 4. The group still keeps its place in the line, since the later
             // indices count it.
             player->buyItem(intArg(args, 1), intArg(args, 2), intArg(args, 3));
         }},
        {"gambleItem", "dddd", "group slot newGroup newSlot", "Gamble on the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // Skips argument 0 just as buyItem does: "3 9 1 0" becomes gambleItem(9, 1, 0).
             player->gambleItem(intArg(args, 1), intArg(args, 2), intArg(args, 3));
         }},
        {"repairItem", "dd", "group slot", "Repairs the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->repairItem(intArg(args, 0), intArg(args, 1)); }},
        {"payCrew", "dd", "group slot", "Pays the specified crew", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->payCrew(intArg(args, 0), intArg(args, 1)); }},
        {"tryToReducePowerLoad", "dd", "group slot", "Tries to reduce the power load of the specified item",
         NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // A missing number reads 0, so without arguments this handler would mean group 0,
             // slot 0. The same goes for the other rows that take a group and a slot.
             player->tryToReducePowerLoad(intArg(args, 0), intArg(args, 1));
         }},
        {"tryToEnhanceItem", "dd", "group slot", "Tries to enhance specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             player->tryToEnhanceItem(intArg(args, 0), intArg(args, 1));
         }},
        {"tryToIncreaseDurability", "dd", "group slot", "Tries to increase durability of the specified item",
         NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             player->tryToIncreaseDurability(intArg(args, 0), intArg(args, 1));
         }},
        {"tryToCustomOrder", "dd", "group slot", "Tries to custom order of the specified item", NeedsPlayer, Hidden,
         0,
         [](Game&, Args args, ClientData*, Player* player) {
             player->tryToCustomOrder(intArg(args, 0), intArg(args, 1));
         }},
        {"splitItem", "dd", "group slot", "Splits the specified item", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->splitItem(intArg(args, 0), intArg(args, 1)); }},
        {"IdentifyAll", "", "", "Identifies all of the players items", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->identifyAll(false); }},
        {"RepairAll", "", "", "Repairs all of the players items", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->repairAll(false); }},
        {"RepairStructure", "", "", "Repairs structure", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->repairStructure(false, false); }},
        {"OrderNewItem", "", "", "Orders a new item", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->orderNewItem(); }},
        {"OrderNewGoodsItem", "", "", "Orders a new goods item", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->orderNewGoodsItem(); }},
        {"OrderNewCrew", "", "", "Orders a new crew", NeedsPlayer, Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->orderNewCrew(); }},
        {"ThrowObject", "ddddd", "group item level x y", "Throws the specified object", NeedsPlayer, !Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) {
             // positionArg takes three arguments in one go, from index 2: "1 4 0 30 12" throws
             // item 4 of group 1 to level 0, x 30, y 12.
             player->throwItem(intArg(args, 0), intArg(args, 1), positionArg(args, 2));
         }},
        {"FillObject", "ddd", "group item target", "Fills the specified object with the target", NeedsPlayer,
         !Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             player->fillItem(intArg(args, 0), intArg(args, 1), entityArg(game.getWorldServices(), args, 2));
         }},
        {"craft", "", "", "Craft an item from whatever is in the crafting UI", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->craft(); }},
        {"pickupEntity", "d", "entnum", "Picks up the specified entity", NeedsPlayer, Hidden, 0, handlePickupEntity},

        {"requestTrade", "", "", "Requests trade with current player target", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->requestTrade(); }},
        {"cancelTradeRequest", "", "", "Cancels the outstanding trade request", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->cancelTradeRequest(); }},
        {"startTrade", "", "", "Starts a trade with the requester", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->startTrade(); }},
        {"rejectTrade", "", "", "Rejects a trade with the requester", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->rejectTrade(); }},
        {"cancelTrade", "", "", "Cancels a trade with the requester", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->cancelTrade(true); }},
        {"finalizeTrade", "d", "tradeCount", "Finalizes a trade with the requester", NeedsPlayer, !Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->finalizeTrade(intArg(args, 0)); }},
    };
    return rows;
}
