// The covenant and world news: trades between two sentients, refused
// peace, kills and lost planets, monsters at covenant planets, overthrown
// rulers, discovered planets and technologies, won sectors, and the sounds
// every player hears.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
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

// Relation filter 1: the players' covenant has met the covenant.
const int metFilter = CovenantTreatyNone;
// What a sentient receives from a trade goes into this group.
const int tradeReceiveGroup = 2;

bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Empty when there is no world or no entity, so the messages below can be built without further
// tests.
String levelNameOf(const Entity* entity)
{
    return gWorld && entity ? gWorld->getLevelName(entity->getPosition().level) : String();
}

// An announcement to every player: news, logged, category 0.
void broadcastNews(Game& game, const String& text)
{
    game.getNews().broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
}

DatabaseEntry* findQuestEntry(const char* name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    // The type is checked on the entry found, so an entry of another type counts as missing. A
    // non-null entry also implies that gDatabase is set.
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// Only a player gets the message, but the sound plays at whichever sentient took part.
void tellTraded(Game& game, Sentient* sentient)
{
    if (auto* player = dynamic_cast<Player*>(sentient))
        game.getNews().sendMessageToPlayer(player, "$$TradeExecuted$$", WorldNews::MessageOwnNews, true, 0, -1, -1);
    if (sentient)
        sentient->playSound("Sounds/gamblingSuccess.ogg", 0.0f, 0);
}

// Into the first empty slot of the group; false when there is none.
bool placeInGroup(Entity& receiver, ItemBase* item, int group)
{
    // A false answer leaves the item unplaced, and the caller must still find somewhere for it.
    Inventory* inventory = receiver.getInventory();
    if (!inventory)
        return false;
    for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
        if (!inventory->getItem(group, slot)) {
            inventory->setItem(group, slot, item);
            return true;
        }
    }
    return false;
}

// Pays no more than the giver holds, and a negative amount counts as zero. A giver with 50 who
// owes 80 pays 50.
void handOverMoney(int amount, Sentient& giver, Sentient& receiver)
{
    const int held = giver.getStat(StatMoney);
    const int paid = std::min(std::max(amount, 0), std::max(held, 0));
    giver.setStat(StatMoney, held - paid);
    const int cap = gGameRules ? gGameRules->maxMoney : 0;
    int money = receiver.getStat(StatMoney) + paid;
    // A cap of zero or less means no limit. With a cap of 1000, a receiver holding 990 who is paid
    // 50 ends at 1000, while the giver has still paid the full 50.
    if (cap > 0)
        money = std::min(money, cap);
    receiver.setStat(StatMoney, money);
}

// Takes the item from the giver, then tries the receiver's trade group, then the ground, and at
// last the giver's old slot.
void handOverItem(Game& game, int value, Sentient& giver, Sentient& receiver)
{
    // The value packs the group into the low 16 bits and the slot into the high 16: 196610 is 3 *
    // 65536 + 2, so group 2, slot 3. The unsigned cast keeps a set top bit from turning the slot
    // negative.
    const int group = value & 0xffff;
    const int slot = static_cast<int>(static_cast<uint32_t>(value) >> 16);
    Inventory* inventory = giver.getInventory();
    ItemBase* item = inventory ? inventory->removeItem(group, slot) : nullptr;
    // Ends here both when the giver's slot held nothing and when the item found a place.
    if (!item || placeInGroup(receiver, item, tradeReceiveGroup))
        return;
    // The hook may be unset, which counts as not dropped, just like a false answer from it.
    if (game.getHooks().dropItemForReceiver && game.getHooks().dropItemForReceiver(item, &receiver)) {
        if (auto* player = dynamic_cast<Player*>(&receiver))
            game.getNews().sendMessageToPlayer(player, "$$TradeItemDropped$$", WorldNews::MessageOwnNews, true, 0, -1, -1);
        return;
    }
    // No ground to drop it on: it goes back where it was rather than being lost.
    logDeveloper("A traded item found no room and no ground; the giver keeps it\n");
    // This slot was emptied by removeItem above, so nothing is overwritten. The inventory cannot
    // be null here, because the item came out of it.
    inventory->setItem(group, slot, item);
}

} // namespace

// Carries out an agreed trade between two different sentients. False means that no money or item
// has moved, though the caller's list may already have been netted.
bool Game::executePlayerTrade(Array<TradeItem>& items, Sentient* a, Sentient* b)
{
    if (!a || !b || a == b)
        return false;
    // Netting changes the caller's list in place and comes first, so the check of what each side
    // can pay sees the amounts that will really move.
    relations.netTradeItems(items);
    if (!canSidesPay(items, a, b))
        return false;
    // Both sides hear of the trade before anything moves, so a notice about a dropped item follows
    // the news of the trade.
    tellTraded(*this, a);
    tellTraded(*this, b);
    for (const TradeItem& item : items) {
        // Side 0 means that a gives and b receives; any other side is the reverse. Kinds other
        // than gold and inventory items move nothing here.
        Sentient& giver = item.side == 0 ? *a : *b;
        Sentient& receiver = item.side == 0 ? *b : *a;
        if (item.kind == TradeGold)
            handOverMoney(item.value, giver, receiver);
        else if (item.kind == TradeInventoryItem)
            handOverItem(*this, item.value, giver, receiver);
    }
    return true;
}

void Game::announcePeaceRejected(Covenant* proposer, Covenant* answerer, const TradeOffer& offer,
                                 bool accepted)
{
    // Silent unless the offer was refused, its extra is 1 and both covenants are known.
    if (accepted || offer.extra != 1 || !proposer || !answerer)
        return;
    // The answerer is named first and the proposer second, as the key's X and Y require.
    broadcastNews(*this, LocalizationSystem::makeKey("XRejectsPeaceTreatyFromY", "%s %s",
                                                     getCovenantName(answerer->covenantIndex).c_str(),
                                                     getCovenantName(proposer->covenantIndex).c_str()));
}

// Passes a death on to the quests, then to the covenants, and announces it if a covenant's planet
// fell. It answers false on every path, so the result says nothing about what was done.
bool Game::onEntityKilled(Entity* victim, Entity* killer)
{
    if (!victim)
        return false;
    // A killer recorded on the victim takes precedence over the one passed in. This has to happen
    // first, since everything below uses the corrected killer.
    if (auto* actor = dynamic_cast<Actor*>(victim); actor && actor->killer.get())
        killer = actor->killer.get();
    // Quests tally the kills of the monsters they are about.
    if (dynamic_cast<Actor*>(killer))
        tellEveryQuest([&](Quest& quest) { quest.onQuestMonsterKill(killer, victim); });
    Covenant* victimCovenant = victim->getCovenant();
    Covenant* killerCovenant = killer ? killer->getCovenant() : nullptr;
    auto* killerPlayer = dynamic_cast<Player*>(killer);
    // Comes after the quest tally, so kills without any covenant involved still count for quests.
    if (!victimCovenant && !killerCovenant)
        return false;
    for (int i = 0; i < covenants.size(); ++i)
        if (Covenant* covenant = getCovenant(i))
            covenant->onMemberKilled(victim, killer);
    // From here on only the loss of a covenant's planet matters; other deaths have already been
    // passed on to the covenants.
    if (!victim->isPlanet() || !victimCovenant)
        return false;
    const String planet = news.getEntityDisplayName(victim, true);
    const String level = levelNameOf(victim);
    const String killerName =
        dynamic_cast<Sentient*>(killer) ? news.getEntityDisplayName(killer, true) : String();
    String text;
    Covenant* second = nullptr;
    // A player is named in person even when it has a covenant; any other killer with a covenant is
    // reported under the covenant's name. A sentient without one goes by its own name, and with no
    // nameable killer the text says only that the planet was destroyed.
    if (killerPlayer || killerCovenant) {
        const String name = killerPlayer ? news.getEntityDisplayName(killerPlayer, true)
                                         : getCovenantName(killerCovenant->covenantIndex);
        text = LocalizationSystem::makeKey("ADestroysBInC", "%s %s %s", name.c_str(), planet.c_str(),
                                           level.c_str());
        // May be null when the killer is a player without a covenant.
        second = killerCovenant;
    } else if (!killerName.empty()) {
        text = LocalizationSystem::makeKey("ADestroysBInC", "%s %s %s", killerName.c_str(), planet.c_str(),
                                           level.c_str());
    } else {
        text = LocalizationSystem::makeKey("AInBDestroyed", "%s %s", planet.c_str(), level.c_str());
    }
    news.broadcastRelationMessage(victimCovenant, second, nullptr, text, metFilter, 0);
    return false;
}

// Announced only for monsters rarer than very rare, and only when the planet belongs to a
// covenant. Null for either one ends it quietly.
void Game::announceMonsterAttackingPlanet(Entity* monster, Entity* planet)
{
    const auto* actor = dynamic_cast<const Actor*>(monster);
    Covenant* covenant = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    if (!actor || !covenant || actor->rarity <= MonsterRarityVeryRare)
        return;
    const String text = LocalizationSystem::makeKey(
        "XMonsterAttackingPlanetYInZ", "%s %s %s", news.getEntityDisplayName(monster, true, true).c_str(),
        news.getEntityDisplayName(planet, true).c_str(), levelNameOf(planet).c_str());
    news.broadcastRelationMessage(covenant, nullptr, nullptr, text, metFilter, 1);
}

// Turns a covenant into the rebel version of its race, in place: the same covenant object and
// index stay in use under a new definition. Nothing happens if the definition names no known rebel
// version or the covenant is not computer-run.
void Game::overthrowRace(Covenant* covenant)
{
    if (!isStanding(covenant) || !covenant->definition || !gGameRules)
        return;
    const int rebels = gGameRules->getCovenantDefinitionIndex(covenant->definition->rebelsVersion);
    const CovenantDefinition* rebelDefinition =
        rebels >= 0 ? gGameRules->getCovenantDefinition(rebels) : nullptr;
    if (!rebelDefinition)
        return;
    // Each rebel race may stand only once, so the overthrow is called off while another standing
    // covenant already uses that definition.
    for (const Covenant* other : covenants)
        if (isStanding(other) && other->definition == rebelDefinition)
            return;
    if (!covenant->isComputerRun())
        return;
    // Must be read before the definition changes, as the news names both the old race and the new
    // one.
    const String oldName = getCovenantName(covenant->covenantIndex);
    covenant->takeOverDefinition(rebels);
    covenant->recalculateStats();
    covenant->refresh();
    // Tested again because the covenant's state may have changed during the steps above; only one
    // that still stands is announced.
    if (!covenant->destroyed)
        broadcastNews(*this, LocalizationSystem::makeKey("RaceOverthrow", "%s %s", oldName.c_str(),
                                                         getCovenantName(covenant->covenantIndex).c_str()));
    // The quests are told last, when the covenant already has its new definition and stats.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onCovenantChanged(covenant);
}

// Lets the computer-run covenants that do not know the planet yet offer a quest about it. The
// discoverer only has to exist; who it is makes no difference here. True means that the quest
// entry was found, even if no quest was created.
bool Game::onPlanetDiscovered(Entity* planet, Entity* discoverer)
{
    DatabaseEntry* entry = planet && discoverer ? findQuestEntry("QuestPlanetKnowledge") : nullptr;
    if (!entry)
        return false;
    for (int i = 0; i < covenants.size(); ++i) {
        Covenant* covenant = getCovenant(i);
        if (!isStanding(covenant) || !covenant->isComputerRun() || covenant->knowsPlanet(planet))
            continue;
        // A covenant without a planet has nobody to give the quest and is skipped.
        if (Entity* giver = covenant->getRandomPlanet(nullptr))
            questBoard.createQuest(entry, giver, planet, nullptr, false, nullptr);
    }
    // Awarded once per discovery, however many covenants offered a quest.
    if (gGameRules)
        victory.addLegendPoints(gGameRules->legendChangePlanetDiscovered);
    return true;
}

// Tells the quests already on the board, offers new ones from covenants that can research the
// technology, and announces the find. False can also come after the existing quests were told,
// when the entry for the new quest is missing.
bool Game::onTechnologyDiscovered(Entity* sentient, ItemBase* item)
{
    DatabaseEntry* technology = sentient && item ? item->entry : nullptr;
    if (!technology)
        return false;
    // Runs before any new quest is created, so the quests made below do not hear of the discovery
    // that caused them.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onTechnologyDiscovered(sentient, technology);
    DatabaseEntry* entry = findQuestEntry("QuestTechnologyKnowledge");
    if (!entry)
        return false;
    for (int i = 0; i < covenants.size(); ++i) {
        Covenant* covenant = getCovenant(i);
        if (!isStanding(covenant) || !covenant->canResearch(technology))
            continue;
        questBoard.createQuest(entry, covenant->getRandomPlanet(nullptr), nullptr, technology, false, nullptr);
    }
    // The item is known to be non-null here, because technology was read from it.
    const String name = gGameRules ? gGameRules->getItemQualityName(technology) : item->getDisplayName();
    broadcastNews(*this, LocalizationSystem::makeKey("DiscoveredXTechnology", "%s %d", name.c_str(),
                                                     technology->getInt("ItemLevel", 0)));
    return true;
}

// Announces the first kind of win that applies, so the order of the tests decides when several
// hold. The argument is not used, and a win of none of these kinds is not announced.
void Game::announceWonSector(int)
{
    if (isAlliedWithWinnerWin()) {
        // With no covenant left to name, this branch says nothing and does not try the other
        // kinds.
        if (Covenant* winner = relations.getLastCovenant(false))
            broadcastNews(*this, LocalizationSystem::makeKey("WonSectorMilitary", "%s",
                                                             getCovenantName(winner->covenantIndex).c_str()));
    } else if (isAllCovenantsAlliedWin()) {
        // The count is passed along with its plural ending, so the text can agree with the number
        // in the player's language.
        const int count = relations.countSurvivingCovenants(false);
        const String ending = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
        broadcastNews(*this,
                      LocalizationSystem::makeKey("WonSectorDiplomatic", "%d %s", count, ending.c_str()));
    } else if (isEconomicWin()) {
        broadcastNews(*this, "$$WonSectorEconomic$$");
    } else if (isFearWin()) {
        broadcastNews(*this, "$$WonSectorFear$$");
    } else if (isLegendWin()) {
        broadcastNews(*this, "$$WonSectorLegend$$");
    }
}

// All players hear the sound as soon as the players' covenant has met at least one of the two. If
// no player has a covenant, the index is -1, getCovenant answers null and nothing plays.
void Game::playNonAggressionSound(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    Covenant* players = getCovenant(getPlayerCovenantIndex());
    if (players && (a->hasMet(players) || b->hasMet(players)))
        news.playSoundToAllPlayers("Sounds/non-aggressionAgreementSigned.ogg", 0.0f, 0);
}

// True only when the entity's database entry names a death effect. No entity, no entry and an
// empty text all mean that there is none.
bool Game::hasDeathEffect(const Entity* entity) const
{
    const DatabaseEntry* entry = entity ? entity->getDatabaseEntry() : nullptr;
    return entry && !entry->getString("DeathEffect").empty();
}
