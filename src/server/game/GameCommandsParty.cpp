// Client commands through which a player deals with other creatures
// (giving, recruiting, rescuing, escorting, the party, using things, talking,
// donating, fighting), with quests and with travel.
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/GameCommands.h"
#include "server/quests/Quest.h"

namespace {

// The handlers and lambdas below use the player pointer without a null test, so every row of the
// table has to ask for NeedsPlayer. The names are local to this source file, as they sit in the
// unnamed namespace.
const bool NeedsPlayer = true;
const bool Hidden = true;

using Args = const CommandArgs&;

// A target that fails the use check is refused; a number that names nothing
// passes no target, which the operation ignores.
void forceUseOn(Game& game, Args args, Player* player, const char* entryName)
{
    // The lookup reports in two ways: its result says whether the command may go on, and target
    // receives the entity, which stays null when the number names nothing.
    Entity* target = nullptr;
    if (!usableEntityArg(game.getWorldServices(), player, args, 0, "giving", target))
        return;
    // With an entry name the player's best item of that entry is used and the arguments after the
    // first are not read, which is why forceFood and forcePotion declare only one. Without a name,
    // arguments 1 and 2 give the group and slot.
    if (entryName)
        player->forceUseBest(target, entryName);
    else
        player->forceUse(target, intArg(args, 1), intArg(args, 2));
}

// A null actor covers both a number that names nothing suitable and a target that fails the use
// check, so the command simply ends. The four handlers after this one follow the same pattern.
void handleRecruit(Game& game, Args args, ClientData*, Player* player)
{
    // Any non-zero second argument asks for the recruit to join the party as well.
    if (Actor* actor = usableActorArg(game.getWorldServices(), player, args, 0, "recruiting"))
        player->recruit(actor, intArg(args, 1) != 0);
}

void handleRescue(Game& game, Args args, ClientData*, Player* player)
{
    if (Actor* actor = usableActorArg(game.getWorldServices(), player, args, 0, "rescue"))
        player->rescue(actor);
}

// Delivering and colonizing are carried out by the game's player events, while recruiting,
// rescuing and escorting are operations of the player itself.
void handleDelivery(Game& game, Args args, ClientData*, Player* player)
{
    if (Actor* actor = usableActorArg(game.getWorldServices(), player, args, 0, "delivery"))
        game.getPlayerEvents().deliverPackage(player, actor);
}

void handleColonize(Game& game, Args args, ClientData*, Player* player)
{
    if (Actor* actor = usableActorArg(game.getWorldServices(), player, args, 0, "colonizing"))
        game.getPlayerEvents().tryColonize(player, actor);
}

void handleEscort(Game& game, Args args, ClientData*, Player* player)
{
    if (Actor* actor = usableActorArg(game.getWorldServices(), player, args, 0, "escort"))
        player->escort(actor);
}

// Only a creature that follows this player leaves its group.
void handleRemoveNpc(Game& game, Args args, ClientData*, Player* player)
{
    // The plain lookup is used here instead of the use check, as the leader test below decides who
    // may be removed. The cast turns an entity that is not an actor into null.
    auto* actor = dynamic_cast<Actor*>(entityArg(game.getWorldServices(), args, 0));
    if (actor && actor->getLeader() == player)
        player->removeNpc(actor);
}

// The target is the player's current one and not an argument. The swap is made only with something
// that is close, not hostile and not a planet; otherwise the command does nothing.
void handleSwitchPlaces(Game&, Args, ClientData*, Player* player)
{
    Entity* target = player->getCurrentTarget();
    if (!target || target == player || target->isPlanet())
        return;
    // The allowed distance is both radii plus one tile. With radii of 0.5 and 0.5 and a tile of 2
    // the limit is 3; without rules only the radii count, giving 1.
    const float reach = player->getRadius() + target->getRadius() + (gGameRules ? gGameRules->tileSize : 0.0f);
    // Only an enemy is refused, so a neutral target can be swapped with as well as a friend.
    if (player->getDistanceTo(target, false) > reach || player->isEnemy(target))
        return;
    // Both places are copied before anyone moves. Read after the first warp, the target's position
    // would already be the temporary one and the player would follow it there.
    const Position playerAt = player->getPosition();
    const Position targetAt = target->getPosition();
    // The target leaves the world for a moment so that its place is free.
    target->warp(Position(-1, Vector2(0.0f, 0.0f)), true);
    // The player takes the place the target has just left, which in turn frees its own old place
    // for the target. Changing the order would send one of them to an occupied spot.
    player->warp(targetAt, true);
    target->warp(playerAt, true);
}

void handleUseEntity(Game& game, Args args, ClientData*, Player* player)
{
    Entity* entity = nullptr;
    // Both tests are needed: the check also succeeds for a number that names nothing, and entity
    // is then null.
    if (usableEntityArg(game.getWorldServices(), player, args, 0, "use", entity) && entity)
        entity->use(player);
}

void handleResetNpcIntro(Game&, Args, ClientData*, Player* player)
{
    // Clearing the mark makes the player count as not yet introduced to the targeted creature.
    if (Actor* actor = targetActor(player))
        player->setNpcIntroduced(actor, false);
}

// Offered to this player: a quest of the world it does not hold yet, given
// by the creature or covenant it deals with.
bool isQuestOfferedTo(Game& game, const Player* player, int questIndex)
{
    // The index comes from the client, so the quest may be absent or its entry no longer valid. A
    // quest already held is turned down here too, which stops it from being accepted twice.
    Quest* quest = game.getQuestBoard().getQuest(questIndex);
    if (!quest || !quest->valid || player->holdsQuest(questIndex))
        return false;
    Entity* target = player->getCurrentTarget();
    // Either source is enough. A player without a target can still take a quest of the covenant it
    // is dealing with, and a targeted giver works without any current covenant.
    return (target && quest->isOfferedBy(target, player)) ||
           (player->currentCovenant && quest->belongsToCovenant(player->currentCovenant));
}

void handleAcceptQuest(Game& game, Args args, ClientData*, Player* player)
{
    // The client can send any number, so the offer is tested again here instead of relying on what
    // its screen showed.
    const int questIndex = intArg(args, 0);
    if (isQuestOfferedTo(game, player, questIndex))
        player->acceptQuest(questIndex);
}

void handleDeclineQuest(Game&, Args args, ClientData*, Player* player)
{
    // This number is a place in the player's quest list, not a quest index as in the accept, skip
    // and complete commands. Valid places run from 0 to PlayerQuestSlots - 1, so PlayerQuestSlots
    // itself is ignored.
    const int slot = intArg(args, 0);
    if (slot >= 0 && slot < PlayerQuestSlots)
        player->declineQuest(slot);
}

void handleSkipQuest(Game&, Args args, ClientData*, Player* player)
{
    // Here the number is the quest's index in the world, and it must be one the player holds.
    const int questIndex = intArg(args, 0);
    if (player->holdsQuest(questIndex))
        player->skipQuest(questIndex);
}

// Only a quest the player holds whose definition lets its client finish it.
void handleCompleteQuest(Game& game, Args args, ClientData*, Player* player)
{
    const int questIndex = intArg(args, 0);
    Quest* quest = game.getQuestBoard().getQuest(questIndex);
    // The null test has to stay first, because the flag is read through the quest. Without
    // CanSolveFromClient in the definition, a held quest cannot be finished by this command.
    if (quest && player->holdsQuest(questIndex) && quest->hasDefinitionFlag("CanSolveFromClient"))
        player->completeQuest(questIndex, 1);
}

} // namespace

const Array<GameCommandRow>& partyCommandRows()
{
    // Built once on the first call and kept for the life of the program. Commands that need no
    // more than a single call carry it as a lambda in their row; those with checks of their own
    // point to a handler above.
    static const Array<GameCommandRow> rows = {
        {"forceUse", "ddd", "entnum group slot", "Forces the entity to use the players item", NeedsPlayer,
         Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) { forceUseOn(game, args, player, nullptr); }},
        {"forceFood", "d", "entnum", "Forces the entity to use the players food", NeedsPlayer, Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // The fixed name makes forceUseOn take its best-item branch, so the client chooses
             // the target but not the item.
             forceUseOn(game, args, player, "BaseFood");
         }},
        {"forcePotion", "d", "entnum", "Forces the entity to use the players potion", NeedsPlayer, Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // Works like forceFood, with the health potion entry as the kind of item to look for.
             forceUseOn(game, args, player, "BasePotionHealth");
         }},
        {"recruit", "dd", "entnum joinParty", "Tries to recruit specified entity to join the covenant",
         NeedsPlayer, Hidden, 0, handleRecruit},
        {"rescue", "d", "entnum", "Tries to rescue the specified entity", NeedsPlayer, Hidden, 0,
         handleRescue},
        {"delivery", "d", "entnum", "Tries to delivery a package to the specified entity", NeedsPlayer,
         Hidden, 0, handleDelivery},
        {"colonize", "d", "entnum", "Tries to colonize the specified planet", NeedsPlayer, Hidden, 0,
         handleColonize},
        {"escort", "d", "entnum", "Tries to escort the specified entity", NeedsPlayer, Hidden, 0,
         handleEscort},
        // The number is a place among the player covenant's recruits.
        {"invite", "d", "recruitNum", "Invites a recruited npc to join the party", NeedsPlayer, Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // The size limit is read from the settings at each call, so a changed setting applies
             // from the next invitation on.
             player->invite(intArg(args, 0), game.getSettings().maxAdventureGroupSize);
         }},
        {"removeNpc", "d", "entnum", "Removes the specified npc from the group", NeedsPlayer, Hidden, 0,
         handleRemoveNpc},
        // Also a recruit place, whatever the argument's name says.
        {"kickout", "d", "entnum", "Kicks out the specified entity from the group", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->kickOut(intArg(args, 0)); }},
        {"switchPlaces", "", "", "Switches places with the current friendlt target", NeedsPlayer, Hidden, 0,
         handleSwitchPlaces},
        {"useEntity", "d", "entnum", "Uses the specified entity", NeedsPlayer, Hidden, 0, handleUseEntity},
        {"resetNpcIntro", "", "", "Resets the intro on the current npc", NeedsPlayer, Hidden, 0,
         handleResetNpcIntro},
        {"getNpcChat", "", "", "Gets the npc chat from the current npc", NeedsPlayer, Hidden, 0,
         [](Game& game, Args, ClientData*, Player* player) { game.getTownChat().getNpcChat(player); }},
        {"npcDonation", "", "", "Gives the current npc a donation", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->npcDonation(targetActor(player)); }},
        {"npcFight", "", "", "Stats a fight with the current npc", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->npcFight(targetActor(player)); }},

        {"acceptQuest", "d", "questIndex", "Accepts the quest from the current npc", NeedsPlayer, Hidden, 0,
         handleAcceptQuest},
        {"declineQuest", "d", "questToDecline", "Declines the current quest", NeedsPlayer, Hidden, 0,
         handleDeclineQuest},
        {"skipQuest", "d", "questToSkip", "Skips the current quest", NeedsPlayer, Hidden, 0, handleSkipQuest},
        {"solveQuest", "d", "questIndex", "Solves the quest from the current npc or covenant", NeedsPlayer,
         Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->solveQuest(intArg(args, 0)); }},
        {"completeQuest", "d", "questIndex", "Completes the specified quest", NeedsPlayer, Hidden, 0,
         handleCompleteQuest},
        {"questAnswer", "d", "answerIndex", "Answers the quest question", NeedsPlayer, Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // The command carries only the answer's index. Which question it belongs to is left
             // to the quest board, which gets the player along with it.
             game.getQuestBoard().answerQuestQuestion(player, intArg(args, 0));
         }},
        // The searches act only on quests the player holds.
        {"SearchForItem", "d", "questIndex", "Search for the item needed in the quest", NeedsPlayer, !Hidden,
         0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // The argument is a quest index, not an item: the search learns what to look for from
             // the quest.
             game.getItemSearches().searchForItem(player, intArg(args, 0));
         }},
        {"SearchForEnemy", "d", "questIndex", "Search for the enemy in the quest", NeedsPlayer, !Hidden, 0,
         [](Game& game, Args args, ClientData*, Player* player) {
             // As with SearchForItem, the number names the quest and not the enemy.
             game.getItemSearches().searchForEnemy(player, intArg(args, 0));
         }},

        {"gate", "d", "gateNum", "Teleports to the specified gate", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->useGate(intArg(args, 0)); }},
        {"gateToCovenant", "d", "covenantNum", "Teleports to the specified covenant", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->gateToCovenant(intArg(args, 0)); }},
        {"gateTown", "d", "townGateNum", "Teleports to the specified town gate", NeedsPlayer, Hidden, 0,
         [](Game&, Args args, ClientData*, Player* player) { player->gateToTown(intArg(args, 0)); }},
        {"bindToJumpGate", "", "", "Bind the player to the local jump gate", NeedsPlayer, !Hidden, 0,
         [](Game&, Args, ClientData*, Player* player) { player->bindToJumpGate(); }},
    };
    return rows;
}
