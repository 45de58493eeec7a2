// The lines the server world sends its players: news and chat ("msg"),
// reputation changes ("dmg") and covenant statements; the diplomacy and
// discovery news: trades between two sentients, refused peace, monsters at
// covenant planets, overthrown rulers, discovered planets and technologies.
#include "server/game/WorldNews.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// News about other covenants is dropped while the world sends only chat.
bool isDropped(int type)
{
    // Chat, own news and the other types always pass, and without game rules nothing is dropped.
    return type == WorldNews::MessageForeignNews && gGameRules && gGameRules->sendOnlyChatMessages;
}

} // namespace

// The fields follow in a fixed order: type, text, quiet as 1 or 0, category and the two covenant
// indices, where callers pass -1 for none. The text is quoted so that its spaces do not split it
// into several arguments and shift the fields behind it.
String WorldNews::makeMessageLine(const String& text, int type, bool quiet, int category, int covenantA,
                             int covenantB)
{
    return formatString("msg %d %s %d %d %d %d", type, CommandSystem::quoteArgument(text).c_str(),
                        quiet ? 1 : 0, category, covenantA, covenantB);
}

void WorldNews::sendToPlayer(Player* player, const String& line)
{
    if (!player)
        return;
    // Without a connection the line is discarded silently; nothing is queued for later.
    if (ServerConnection* connection = game.getConnection())
        connection->sendCommandToPlayer(*player, line);
}

void WorldNews::sendToAllPlayers(const String& line)
{
    for (Player* player : game.getPlayerRoster().players)
        if (player)
            sendToPlayer(player, line);
}

// The result tells whether the message passed the filter, not whether anybody received it: true
// also comes back with an empty roster or no connection.
bool WorldNews::broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    String line = makeMessageLine(text, type, quiet, category, covenantA, covenantB);
    // Chat also reaches clients whose player is not in the world yet.
    if (type == MessageChat) {
        if (ServerConnection* connection = game.getConnection())
            connection->sendCommandToAll(line);
    } else {
        sendToAllPlayers(line);
    }
    return true;
}

bool WorldNews::sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                               int covenantA, int covenantB)
{
    // Tested before the line is built. A null player passes this point and still gives true, since
    // sendToPlayer ignores it.
    if (isDropped(type))
        return false;
    sendToPlayer(player, makeMessageLine(text, type, quiet, category, covenantA, covenantB));
    return true;
}

bool WorldNews::sendMessageNear(const String& text, int type, const Position& position, float distance, bool quiet,
                           int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    sendToPlayersNear(makeMessageLine(text, type, quiet, category, covenantA, covenantB), position, distance,
                      nullptr);
    return true;
}

// Sends foreign news if at least one of the three covenants stands in a close enough relation to
// the players' covenant. The third one counts for this test only; the line itself carries the
// indices of the first two.
void WorldNews::broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2, Covenant* covenant3,
                                    const String& text, int treatyFilter, int category)
{
    Covenant* players = game.getPlayerCovenantOfSlot(0);
    if (!players)
        return;
    bool passes = false;
    // Null covenants are skipped, so callers with fewer than three pass null. With three nulls
    // nothing passes and no news is sent.
    for (Covenant* covenant : {covenant1, covenant2, covenant3})
        if (covenant && CovenantBase::treatyMeetsLevel(covenant->getTreaty(players), treatyFilter))
            passes = true;
    if (!passes)
        return;
    broadcastMessage(text, MessageForeignNews, true, category, covenant1 ? covenant1->covenantIndex : -1,
                     covenant2 ? covenant2->covenantIndex : -1);
}

// Here type is partly a rule for choosing the final type. 0 makes news of the players' own
// covenant own news and the rest foreign; 1 counts allies as own too; MessageCovenantNews becomes
// foreign news if the covenant is null, the players' own or one it has met. Other types go through
// unchanged.
bool WorldNews::sendCovenantMessage(const String& text, int type, Covenant* covenant, int category)
{
    if (isDropped(type))
        return false;
    Covenant* players = game.getPlayerCovenantOfSlot(0);
    if (!players)
        return false;
    if (type == 0) {
        type = covenant == players ? MessageOwnNews : MessageForeignNews;
    } else if (type == 1) {
        type = covenant == players || (covenant && players->isAllied(covenant->covenantIndex))
                   ? MessageOwnNews
                   : MessageForeignNews;
    } else if (type == MessageCovenantNews) {
        // News of a covenant the players never met stays unsaid.
        if (covenant && covenant != players && !covenant->hasMet(players))
            return false;
        type = MessageForeignNews;
    }
    // The type may have become foreign news above, so broadcastMessage applies the filter again to
    // the final type, and its answer is the one returned.
    return broadcastMessage(text, type, true, category, covenant ? covenant->covenantIndex : -1, -1);
}

// Returns the covenant whether or not a warning went out, also when it is destroyed, and null when
// the index names none.
Covenant* WorldNews::announceLifestoneDanger(int covenantIndex, float fraction)
{
    Covenant* covenant = game.getCovenant(covenantIndex);
    if (!covenant || covenant->destroyed)
        return covenant;
    const char* key = nullptr;
    // The limits are exclusive: 0.2 gives the danger text, exactly 0.25 the milder one, and 0.5 or
    // more says nothing.
    if (fraction < 0.25f)
        key = "%s $$CovenantsLifestoneInDanger$$";
    else if (fraction < 0.5f)
        key = "%s $$CovenantsLifestoneIsThreatened$$";
    if (key)
        broadcastMessage(formatString(key, game.getCovenantName(covenantIndex).c_str()), MessageForeignNews, true, 0,
                         -1, -1);
    return covenant;
}

void WorldNews::changeReputationOfPlayers(int amount, int level)
{
    if (amount == 0)
        return;
    for (Player* player : game.getPlayerRoster().players) {
        if (!player)
            continue;
        // The player decides how much of the amount takes effect. The line reports that applied
        // value, and a player whose reputation did not move gets no line.
        int applied = player->changeReputation(amount, level);
        if (applied != 0)
            sendToPlayer(player, formatString("dmg %d %s$$rp$$", player->getEntityNumber(),
                                              LocalizationSystem::formatNumber(applied).c_str()));
    }
}

void WorldNews::sendCovenantStatement(Player* player, Covenant* speaker, const String& statement)
{
    if (!player || !speaker || statement.empty())
        return;
    // One quoted argument: the client reads a number and one text.
    sendToPlayer(player, formatString("covenantStatement %d %s", speaker->covenantIndex,
                                      CommandSystem::quoteArgument(statement).c_str()));
}

void WorldNews::sendCovenantStatementToPlayers(Covenant* addressed, Covenant* speaker, const String& statement)
{
    // The addressed covenant only decides whether the statement is heard at all. If it is player
    // controlled, all players in the roster receive it; null slots are sorted out by
    // sendCovenantStatement.
    if (!addressed || !addressed->playerControlled)
        return;
    for (Player* player : game.getPlayerRoster().players)
        sendCovenantStatement(player, speaker, statement);
}

// Plays the sound for each player at that player's own position. The result is the number of
// player slots, not of players reached, and is the same without a connection.
int WorldNews::playSoundToAllPlayers(const String& sound, float range, int value)
{
    ServerConnection* connection = game.getConnection();
    for (Player* player : game.getPlayerRoster().players)
        if (player && connection)
            connection->playSoundAt(sound, player->getEntityNumber(), player->getPosition(), range, value);
    return game.getPlayerRoster().getNumPlayerSlots();
}

// ---- Diplomacy and discovery news ----

namespace {

// Relation filter 1: the players' covenant has met the covenant.
const int metFilter = CovenantTreatyNone;
// What a sentient receives from a trade goes into this group.
const int tradeReceiveGroup = 2;

// A null pointer counts as not standing, so callers can test and use a covenant in one condition.
bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Gives an empty string when there is no world or no entity, so the news text is still built with
// that part blank.
String levelNameOf(const Entity* entity)
{
    return gWorld && entity ? gWorld->getLevelName(entity->getPosition().level) : String();
}

// An announcement to every player: news, logged, category 0.
void broadcastNews(WorldNews& news, const String& text)
{
    news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
}

DatabaseEntry* findQuestEntry(const char* name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    // The type is checked on the result as well, so an entry of another type under this name
    // counts as not found. gDatabase needs no second test, because an entry can only have come
    // from it.
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// The text goes to players alone, while the sound plays on any sentient. The cast of a null
// pointer gives null, so null passes through without effect.
void tellTraded(WorldNews& news, Sentient* sentient)
{
    if (auto* player = dynamic_cast<Player*>(sentient))
        news.sendMessageToPlayer(player, "$$TradeExecuted$$", WorldNews::MessageOwnNews, true, 0, -1, -1);
    if (sentient)
        sentient->playSound("Sounds/gamblingSuccess.ogg", 0.0f, 0);
}

// Into the first empty slot of the group; false when there is none.
bool placeInGroup(Entity& receiver, ItemBase* item, int group)
{
    Inventory* inventory = receiver.getInventory();
    if (!inventory)
        return false;
    for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
        // Only an empty slot is taken; the item is never merged with one already there.
        if (!inventory->getItem(group, slot)) {
            inventory->setItem(group, slot, item);
            return true;
        }
    }
    return false;
}

// The giver pays at most what it holds, and a negative amount pays nothing. Asked for 50 while
// holding 30, it pays 30 and ends at 0. A receiver with 90 under a cap of 100 then gets 120 cut to
// 100. A cap of 0, or no game rules, means no limit.
void handOverMoney(int amount, Sentient& giver, Sentient& receiver)
{
    const int held = giver.getStat(StatMoney);
    const int paid = std::min(std::max(amount, 0), std::max(held, 0));
    giver.setStat(StatMoney, held - paid);
    const int cap = gGameRules ? gGameRules->maxMoney : 0;
    int money = receiver.getStat(StatMoney) + paid;
    if (cap > 0)
        money = std::min(money, cap);
    receiver.setStat(StatMoney, money);
}

void handOverItem(Game& game, WorldNews& news, int value, Sentient& giver, Sentient& receiver)
{
    // One number packs both: the low 16 bits are the group, the high 16 the slot. 196610 is 3 *
    // 65536 + 2, so slot 3 of group 2. The cast to unsigned keeps a set top bit from turning the
    // slot negative.
    const int group = value & 0xffff;
    const int slot = static_cast<int>(static_cast<uint32_t>(value) >> 16);
    Inventory* inventory = giver.getInventory();
    // Taken from the giver before it is placed, so the item is never in two inventories at once.
    // From here on each path must put it somewhere.
    ItemBase* item = inventory ? inventory->removeItem(group, slot) : nullptr;
    if (!item || placeInGroup(receiver, item, tradeReceiveGroup))
        return;
    // The hook may be unset, and it may refuse by returning false; in both cases the item goes
    // back to the giver below.
    if (game.getHooks().dropItemForReceiver && game.getHooks().dropItemForReceiver(item, &receiver)) {
        if (auto* player = dynamic_cast<Player*>(&receiver))
            news.sendMessageToPlayer(player, "$$TradeItemDropped$$", WorldNews::MessageOwnNews, true, 0, -1,
                                     -1);
        return;
    }
    // No ground to drop it on: it goes back where it was rather than being lost.
    logDeveloper("A traded item found no room and no ground; the giver keeps it\n");
    // The inventory is not null here, because the item came out of it, and the slot was emptied by
    // removeItem just above.
    inventory->setItem(group, slot, item);
}

} // namespace

// Settles the whole trade or none of it: the payment test comes before the first item moves, and
// false means nothing changed hands. A sentient cannot trade with itself, which would make giver
// and receiver the same object.
bool WorldNews::executePlayerTrade(Array<TradeItem>& items, Sentient* a, Sentient* b)
{
    if (!a || !b || a == b)
        return false;
    // Runs before the payment test, so that the test and the loop below see the same list. It
    // works on the caller's array, which may therefore differ afterwards even if the trade is
    // refused.
    game.getCovenantRelations().netTradeItems(items);
    if (!game.canSidesPay(items, a, b))
        return false;
    // Both sides are told before the goods move, so the message about a dropped item follows the
    // one about the trade.
    tellTraded(*this, a);
    tellTraded(*this, b);
    for (const TradeItem& item : items) {
        // Side 0 gives from a to b, any other side from b to a. Items that are neither gold nor
        // inventory items are passed over.
        Sentient& giver = item.side == 0 ? *a : *b;
        Sentient& receiver = item.side == 0 ? *b : *a;
        if (item.kind == TradeGold)
            handOverMoney(item.value, giver, receiver);
        else if (item.kind == TradeInventoryItem)
            handOverItem(game, *this, item.value, giver, receiver);
    }
    return true;
}

void WorldNews::announcePeaceRejected(Covenant* proposer, Covenant* answerer, const TradeOffer& offer,
                                      bool accepted)
{
    // Only a refusal is news, and only for an offer whose extra is 1.
    if (accepted || offer.extra != 1 || !proposer || !answerer)
        return;
    // The answerer's name comes first, as the key has the refusing side as X and the proposing
    // side as Y.
    broadcastNews(*this, LocalizationSystem::makeKey("XRejectsPeaceTreatyFromY", "%s %s",
                                                     getCovenantName(answerer->covenantIndex).c_str(),
                                                     getCovenantName(proposer->covenantIndex).c_str()));
}

void WorldNews::announceMonsterAttackingPlanet(Entity* monster, Entity* planet)
{
    const auto* actor = dynamic_cast<const Actor*>(monster);
    Covenant* covenant = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    // Three things must hold: the attacker is an Actor, its rarity is above MonsterRarityVeryRare,
    // and the target is a planet that belongs to a covenant. Lesser monsters make no news.
    if (!actor || !covenant || actor->rarity <= MonsterRarityVeryRare)
        return;
    const String text = LocalizationSystem::makeKey(
        "XMonsterAttackingPlanetYInZ", "%s %s %s", getEntityDisplayName(monster, true, true).c_str(),
        getEntityDisplayName(planet, true).c_str(), levelNameOf(planet).c_str());
    // With the other two covenants null, the planet's owner alone decides whether the players hear
    // of it.
    broadcastRelationMessage(covenant, nullptr, nullptr, text, metFilter, 1);
}

// Turns a computer-run covenant into its rebel version in place: the same object keeps its index
// and only takes over another definition. Nothing happens if the rebels have no definition or
// already stand in this world as another covenant.
void WorldNews::overthrowRace(Covenant* covenant)
{
    if (!isStanding(covenant) || !covenant->definition || !gGameRules)
        return;
    const int rebels = gGameRules->getCovenantDefinitionIndex(covenant->definition->rebelsVersion);
    const CovenantDefinition* rebelDefinition =
        rebels >= 0 ? gGameRules->getCovenantDefinition(rebels) : nullptr;
    if (!rebelDefinition)
        return;
    for (const Covenant* other : game.getCovenants())
        if (isStanding(other) && other->definition == rebelDefinition)
            return;
    if (!covenant->isComputerRun())
        return;
    // Fetched before the takeover, because the news needs the old name next to the new one, and
    // afterwards the lookup answers for the new definition.
    const String oldName = getCovenantName(covenant->covenantIndex);
    covenant->takeOverDefinition(rebels);
    covenant->recalculateStats();
    covenant->refresh();
    // Tested again because the recalculation and refresh come in between; a covenant that did not
    // survive them makes no news, but the quests are still told.
    if (!covenant->destroyed)
        broadcastNews(*this, LocalizationSystem::makeKey("RaceOverthrow", "%s %s", oldName.c_str(),
                                                         getCovenantName(covenant->covenantIndex).c_str()));
    // An index with the size read again on each round, instead of an iterator, keeps the loop
    // valid if a quest's reaction changes the list.
    for (size_t i = 0; i < game.getQuestBoard().quests.size(); ++i)
        if (Quest* quest = game.getQuestBoard().quests[i])
            quest->onCovenantChanged(covenant);
}

// True means the discovery was handled, even if no covenant ended up with a quest. Without the
// quest entry it stops at once, and no legend points are given either.
bool WorldNews::onPlanetDiscovered(Entity* planet, Entity* discoverer)
{
    DatabaseEntry* entry = planet && discoverer ? findQuestEntry("QuestPlanetKnowledge") : nullptr;
    if (!entry)
        return false;
    for (int i = 0; i < game.getCovenants().size(); ++i) {
        Covenant* covenant = game.getCovenants().at(i);
        // Only computer-run covenants that do not know the planet yet want to learn of it. Each
        // offers one quest from a random planet of its own, and one without a planet offers none.
        if (!isStanding(covenant) || !covenant->isComputerRun() || covenant->knowsPlanet(planet))
            continue;
        if (Entity* giver = covenant->getRandomPlanet(nullptr))
            game.getQuestBoard().createQuest(entry, giver, planet, nullptr, false, nullptr);
    }
    // Given once per discovery, outside the loop, and not once per covenant.
    if (gGameRules)
        game.getVictory().addLegendPoints(gGameRules->legendChangePlanetDiscovered);
    return true;
}

bool WorldNews::onTechnologyDiscovered(Entity* sentient, ItemBase* item)
{
    DatabaseEntry* technology = sentient && item ? item->entry : nullptr;
    if (!technology)
        return false;
    // Running quests hear of the discovery before new ones are created, so a quest made below is
    // not told of the very event that caused it. They are told even if the quest entry is not
    // found and the result is false.
    for (size_t i = 0; i < game.getQuestBoard().quests.size(); ++i)
        if (Quest* quest = game.getQuestBoard().quests[i])
            quest->onTechnologyDiscovered(sentient, technology);
    DatabaseEntry* entry = findQuestEntry("QuestTechnologyKnowledge");
    if (!entry)
        return false;
    for (int i = 0; i < game.getCovenants().size(); ++i) {
        Covenant* covenant = game.getCovenants().at(i);
        // Unlike for planets, there is no test for computer-run covenants here; what counts is
        // whether the covenant can research this technology.
        if (!isStanding(covenant) || !covenant->canResearch(technology))
            continue;
        game.getQuestBoard().createQuest(entry, covenant->getRandomPlanet(nullptr), nullptr, technology,
                                         false, nullptr);
    }
    // Without game rules the item's display name stands in, so the news always has a name source.
    const String name = gGameRules ? gGameRules->getItemQualityName(technology) : item->getDisplayName();
    broadcastNews(*this, LocalizationSystem::makeKey("DiscoveredXTechnology", "%s %d", name.c_str(),
                                                     technology->getInt("ItemLevel", 0)));
    return true;
}

void WorldNews::playNonAggressionSound(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    Covenant* players = game.getCovenants().at(game.getPlayerCovenantIndex());
    // It is enough that the players' covenant has met one of the two partners; an agreement
    // between two strangers stays silent.
    if (players && (a->hasMet(players) || b->hasMet(players)))
        playSoundToAllPlayers("Sounds/non-aggressionAgreementSigned.ogg", 0.0f, 0);
}

void WorldNews::announceWonSector(int)
{
    const WinTests& winTests = game.getWinTests();
    const CovenantRelations& relations = game.getCovenantRelations();
    // The tests run in a fixed order and the first that holds decides, so at most one ending is
    // announced even if several apply. If the first holds but no last covenant is found, nothing
    // is said and the later tests are not tried.
    if (winTests.isAlliedWithWinnerWin()) {
        if (Covenant* winner = relations.getLastCovenant(false))
            broadcastNews(*this, LocalizationSystem::makeKey("WonSectorMilitary", "%s",
                                                             getCovenantName(winner->covenantIndex).c_str()));
    } else if (winTests.isAllCovenantsAlliedWin()) {
        const int count = relations.countSurvivingCovenants(false);
        // The text takes both the number of survivors and the plural ending that fits it. Without
        // a localization system the ending is empty.
        const String ending = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
        broadcastNews(*this,
                      LocalizationSystem::makeKey("WonSectorDiplomatic", "%d %s", count, ending.c_str()));
    } else if (winTests.isEconomicWin()) {
        broadcastNews(*this, "$$WonSectorEconomic$$");
    } else if (winTests.isFearWin()) {
        broadcastNews(*this, "$$WonSectorFear$$");
    } else if (winTests.isLegendWin()) {
        broadcastNews(*this, "$$WonSectorLegend$$");
    }
}

// Gives null while no game exists, so callers must test the result before using it.
WorldNews* worldNews()
{
    return gGame ? &gGame->getNews() : nullptr;
}
