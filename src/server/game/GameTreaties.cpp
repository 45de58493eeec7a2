// Treaties, war and peace: the one path of every treaty change between two
// covenants, its consequences (wars joined to honour pacts, the pact and
// peace notices, sounds, the win-bonus chests), the player's ceasefire and
// the start of a raid.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

namespace {

// Relation filter 1: the players' covenant has met the covenant.
const int metFilter = CovenantTreatyNone;
const int treatyNewsCategory = 5;
const int ceasefireSafeRadius = 300;

// Null counts as not standing, so callers can pass the result of getCovenant straight in.
bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

bool isPact(int treaty)
{
    // The range test relies on the order of the treaty enumerators: whatever is placed between
    // these two counts as a pact, including for the notice sent when it is broken.
    return treaty >= CovenantTreatyNonAggressionPact && treaty <= CovenantTreatyAlliance;
}

bool isWarLike(int treaty)
{
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
}

String treatyText(int treaty)
{
    return gGameRules ? gGameRules->getTreatyText(treaty) : String();
}

// Either covenant has met the players' covenant.
bool concernsPlayers(Game& game, const Covenant* a, const Covenant* b)
{
    // False when there is no players' covenant, which keeps the war and pact sounds from playing.
    const Covenant* players = game.getCovenant(game.getPlayerCovenantIndex());
    return players && ((a && a->hasMet(players)) || (b && b->hasMet(players)));
}

// The announcement of a treaty change; empty for none.
String treatyAnnouncement(Game& game, const Covenant& a, const Covenant& b, int treaty, int oldAB, int oldBA)
{
    const String nameA = game.getCovenantName(a.covenantIndex);
    const String nameB = game.getCovenantName(b.covenantIndex);
    switch (treaty) {
    case CovenantTreatyPeace:
        // Peace reached from a pact is a cancellation, and the text names the old pact. Peace from
        // any other known treaty is announced as peace, and peace from the unknown state gives no
        // text.
        if (isPact(oldAB))
            return LocalizationSystem::makeKey("XCancelledTreatyWithY", "%s %s %s", nameA.c_str(),
                                               treatyText(oldAB).c_str(), nameB.c_str());
        if (oldAB != CovenantTreatyUnknown)
            return LocalizationSystem::makeKey("XAndYDeclarePeace", "%s %s", nameA.c_str(), nameB.c_str());
        return String();
    case CovenantTreatyWar:
        // A ceasefire recorded on either side is enough to make the new war read as the end of
        // that ceasefire rather than a fresh declaration.
        if (oldAB == CovenantTreatyCeasefire || oldBA == CovenantTreatyCeasefire)
            return LocalizationSystem::makeKey("XAndYHaveEndedCeasefire", "%s %s", nameA.c_str(),
                                               nameB.c_str());
        return LocalizationSystem::makeKey("XDeclaresWarOnY", "%s %s %s", nameA.c_str(),
                                           treatyText(CovenantTreatyWar).c_str(), nameB.c_str());
    case CovenantTreatyCeasefire:
        return LocalizationSystem::makeKey("XAndYHaveSignedCeasefire", "%s %s", nameA.c_str(), nameB.c_str());
    case CovenantTreatyNonAggressionPact:
    case CovenantTreatyMutualProtectionPact:
        return LocalizationSystem::makeKey("XAndYHaveSignedZTreaty", "%s %s %s", nameA.c_str(), nameB.c_str(),
                                           treatyText(treaty).c_str());
    case CovenantTreatyAlliance:
        return LocalizationSystem::makeKey("XAndYHaveForgedAnAlliance", "%s %s %s", nameA.c_str(),
                                           nameB.c_str(), treatyText(CovenantTreatyAlliance).c_str());
    // A raid ends up here and gets no text from setTreaty; startRaid sends its own message.
    default:
        return String();
    }
}

// The pair is the objective's two definition entries, in either order.
bool matchesObjective(const Covenant& a, const Covenant& b, const DatabaseEntry* first,
                      const DatabaseEntry* second)
{
    // Without this test a missing objective entry would match a covenant that has no definition
    // entry itself.
    if (!first || !second)
        return false;
    return (a.getDefinitionEntry() == first && b.getDefinitionEntry() == second) ||
           (a.getDefinitionEntry() == second && b.getDefinitionEntry() == first);
}

String colorNameOf(const DatabaseEntry* entry)
{
    return entry ? entry->getString("ColorName") : String();
}

// Open-spot search rings: one tile in grid cells.
int bonusChestSearchRings()
{
    if (!gGameRules || gGameRules->gridSize <= 0.0f)
        return 1;
    // The division is cut to a whole number and kept at one or more: a tile of 100 with cells of
    // 30 gives 3 rings, and a tile smaller than a cell still gives 1.
    return std::max(1, static_cast<int>(gGameRules->tileSize / gGameRules->gridSize));
}

// The win-bonus chests: one near every player, made for levelOf's level
// and reserved for that player. Without the chest entry nobody gets one.
void giveBonusChests(Game& game, const char* key, const Covenant& levelOf, DatabaseEntry* first,
                     DatabaseEntry* second)
{
    const char* chestName = "ChestRewardMedium";
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(chestName, String(), DbTypeChest) : nullptr;
    if (!entry || gDatabase->getEntryType(entry) != DbTypeChest)
        return;
    const String text =
        LocalizationSystem::makeKey(key, "%s %s", colorNameOf(first).c_str(), colorNameOf(second).c_str());
    for (Player* player : game.getPlayerRoster().players) {
        if (!player)
            continue;
        // The chest is aimed at a point 25 to 125 units from the player in a random direction,
        // then moved to an open spot around that point.
        const float distance = randomRange(25.0f, 125.0f, 0);
        Position point = player->getPosition();
        point += randomUnitVector2(0) * distance;
        // The search result is not checked, so spot starts as the chosen point and holds a
        // position even if the search leaves it alone.
        Position spot = point;
        game.findOpenPosition(point, bonusChestSearchRings(), spot, player, false, false, true, 0);
        Entity* chest = game.spawnObjectByName(chestName, spot, false);
        // A player whose chest could not be made gets no message either; the others are still
        // served.
        if (!chest)
            continue;
        chest->setLevel(levelOf.level);
        chest->setDirection(getDirectionAngle(5), false);
        chest->setSpecificPlayer(player);
        game.getNews().sendMessageToPlayer(player, text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    }
}

} // namespace

// Both sides' records are written first, then come the watcher, the announcement, the consequences
// for the new treaty and last the open quests. The consequences can call this method again for
// other pairs, so a joined war is fully handled, quests included, before the quests hear of the
// change that caused it. Nothing happens if either covenant is missing or destroyed, or if both
// are the same.
void Game::setTreaty(int a, int b, int treaty, bool silent, Entity* breaker)
{
    Covenant* first = getCovenant(a);
    Covenant* second = getCovenant(b);
    if (!isStanding(first) || !isStanding(second) || first == second)
        return;
    // Only the first covenant counts as the one acting, so a treaty set on the players' covenant
    // by another does not mark their diplomacy as used. The activity flag below is raised for
    // either side.
    if (!playerDiplomacyUsed && isPlayerCovenant(first))
        playerDiplomacyUsed = true;
    if (isPlayerCovenant(first) || isPlayerCovenant(second))
        covenantActivity = true;
    // Read before the records are overwritten: the announcement, the pact notice and the choice of
    // consequences all depend on the old state.
    const int oldAB = first->getTreaty(second);
    const int oldBA = second->getTreaty(first);
    // A war between a raider and its target is the raid.
    if (treaty == CovenantTreatyWar && (first->raidTargetIndex == second->covenantIndex ||
                                        second->raidTargetIndex == first->covenantIndex)) {
        // The nested call carries a raid instead of a war, so it cannot take this branch again.
        setTreaty(a, b, CovenantTreatyRaid, true, nullptr);
        return;
    }
    // Both directions must already agree; if only one does, the change goes on and sets both. This
    // return also stops chains of joined wars from coming back to a pair already handled.
    if (oldAB == treaty && oldBA == treaty)
        return;
    // The notice goes out while the old pact is still on record. Moving from one pact to another,
    // or to a ceasefire, does not count as breaking it.
    if (isPact(oldBA) &&
        (treaty == CovenantTreatyPeace || treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid))
        notifyPactBroken(first, second, oldBA, breaker);
    // Both directions are written before any consequence runs, because the handlers below read
    // treaties again and must find this pair already settled.
    first->setTreaty(second->covenantIndex, treaty, clock.getGameTime(), false);
    second->setTreaty(first->covenantIndex, treaty, clock.getGameTime(), false);
    if (hooks.diplomacyWatcher)
        hooks.diplomacyWatcher(NoticeTreaty, first->covenantIndex, second->covenantIndex, nullptr);
    // Silent holds back only this announcement; the watcher, the consequences and the quests still
    // run.
    if (!silent) {
        const String text = treatyAnnouncement(*this, *first, *second, treaty, oldAB, oldBA);
        if (!text.empty())
            news.broadcastRelationMessage(first, second, nullptr, text, metFilter, treatyNewsCategory);
    }
    switch (treaty) {
    case CovenantTreatyWar:
    case CovenantTreatyRaid:
        // Fighting that resumes after a ceasefire is not a new war: no pact partners are called
        // in, no war sound plays and no bonus chest is given.
        if (oldAB != CovenantTreatyCeasefire && oldBA != CovenantTreatyCeasefire)
            onWarDeclared(first, second);
        break;
    case CovenantTreatyPeace:
        onPeaceMade(first, second, oldAB, oldBA);
        break;
    case CovenantTreatyCeasefire:
        onCeasefireSigned(first, second);
        break;
    case CovenantTreatyNonAggressionPact:
        onNonAggressionPactSigned(first, second);
        break;
    case CovenantTreatyMutualProtectionPact:
        onMutualProtectionPactSigned(first, second);
        break;
    case CovenantTreatyAlliance:
        onAllianceSigned(first, second);
        break;
    default:
        break;
    }
    // The size is read again at each step, as a quest's reaction may change the list.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i]; quest && quest->valid && quest->isOpen())
            quest->onTreatyChanged(first, second, treaty);
}

void Game::onWarDeclared(Covenant* a, Covenant* b)
{
    // Runs for raids as well as wars, so either one ends the trade route between the two.
    setTradeRoute(a, b, TradeRouteNone, true);
    a->onWarDeclared(a, true);
    b->onWarDeclared(a, false);
    const String nameA = getCovenantName(a->covenantIndex);
    const String nameB = getCovenantName(b->covenantIndex);
    const String war = treatyText(CovenantTreatyWar);
    // The defender's pacts and alliances join the defender.
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* c = getCovenant(i);
        // A covenant already at war with the aggressor, or raiding with it, has nothing to join.
        if (!isStanding(c) || c == a || c == b || isWarLike(a->getTreaty(c)))
            continue;
        const int bc = b->getTreaty(c);
        const int ac = a->getTreaty(c);
        // The stronger tie wins, and a tie between equals keeps the covenant out. Allied to the
        // defender with only a protection pact to the aggressor, it joins the defender; with
        // protection pacts to both, it stays out.
        const bool honours = (bc == CovenantTreatyMutualProtectionPact &&
                              ac != CovenantTreatyMutualProtectionPact && ac != CovenantTreatyAlliance) ||
                             (bc == CovenantTreatyAlliance && ac != CovenantTreatyAlliance);
        if (!honours)
            continue;
        news.broadcastRelationMessage(c, a, b,
                                 LocalizationSystem::makeKey("DeclareWarHonorTreaty", "%s %s %s %s %s",
                                                             getCovenantName(c->covenantIndex).c_str(),
                                                             treatyText(bc).c_str(), nameB.c_str(),
                                                             war.c_str(), nameA.c_str()),
                                 metFilter, 0);
        // Silent because the message above has already told of it. The joining covenant is the
        // aggressor of this new war, so the nested call can draw in the partners of both sides in
        // turn; it ends because each handled pair is already at war.
        setTreaty(c->covenantIndex, a->covenantIndex, CovenantTreatyWar, true, nullptr);
    }
    // The aggressor's allies join the aggressor.
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* c = getCovenant(i);
        if (!isStanding(c) || c == a || c == b || isWarLike(b->getTreaty(c)))
            continue;
        // A protection pact does not oblige anyone to join an attack, only an alliance does, and
        // an ally of both sides stays out. Treaties are read afresh, so wars begun by the first
        // loop are taken into account.
        if (a->getTreaty(c) != CovenantTreatyAlliance || b->getTreaty(c) == CovenantTreatyAlliance)
            continue;
        news.broadcastRelationMessage(c, b, a,
                                 LocalizationSystem::makeKey("DeclareWarHonorTreaty", "%s %s %s %s %s",
                                                             getCovenantName(c->covenantIndex).c_str(),
                                                             treatyText(CovenantTreatyAlliance).c_str(),
                                                             nameA.c_str(), war.c_str(), nameB.c_str()),
                                 metFilter, 0);
        setTreaty(c->covenantIndex, b->covenantIndex, CovenantTreatyWar, true, nullptr);
    }
    if (concernsPlayers(*this, a, b))
        playSoundToAllPlayers("Sounds/declaredWar.snd", 0.0f, 0);
    // The flag lets this bonus be given once. The pair fits whichever side declared the war, but
    // the chests take the level of the covenant it was declared on.
    if (!victory.winBonusFlagB &&
        matchesObjective(*a, *b, victory.winBonusStartWar, victory.winBonusCovenant6)) {
        giveBonusChests(*this, "BonusChestForStartingWar", *b, victory.winBonusStartWar,
                        victory.winBonusCovenant6);
        victory.winBonusFlagB = true;
    }
}

void Game::onAllianceSigned(Covenant* a, Covenant* b)
{
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* c = getCovenant(i);
        if (!isStanding(c) || c == a || c == b)
            continue;
        // Each partner takes on the other's enemies. If c is an enemy of b, a goes to war with c
        // unless those two are allied; a lesser pact between them does not prevent it and is
        // broken by the war.
        if (c->isEnemy(b) && a->getTreaty(c) != CovenantTreatyAlliance)
            setTreaty(a->covenantIndex, c->covenantIndex, CovenantTreatyWar, false, nullptr);
        if (c->isEnemy(a) && b->getTreaty(c) != CovenantTreatyAlliance)
            setTreaty(b->covenantIndex, c->covenantIndex, CovenantTreatyWar, false, nullptr);
    }
    if (concernsPlayers(*this, a, b))
        playSoundToAllPlayers("Sounds/allianceSigned.ogg", 0.0f, 0);
    // Kept apart from the war bonus by its own flag, so one game can give both. The chests take
    // the level of the first signer.
    if (!victory.winBonusFlagA &&
        matchesObjective(*a, *b, victory.winBonusBuildAlliance, victory.winBonusCovenant5)) {
        giveBonusChests(*this, "BonusChestForBuildingAlliance", *a, victory.winBonusBuildAlliance,
                        victory.winBonusCovenant5);
        victory.winBonusFlagA = true;
    }
}

void Game::onMutualProtectionPactSigned(Covenant* a, Covenant* b)
{
    auto protects = [](int treaty) {
        return treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
    };
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* c = getCovenant(i);
        if (!isStanding(c) || c == a || c == b)
            continue;
        // Only a raid calls on the new pact; an ordinary war one partner is already fighting does
        // not spread. If c is raiding b, c goes to war with a, with c as the aggressor, unless a
        // has a protection pact or alliance with c.
        if (c->raidTargetIndex == b->covenantIndex && !protects(a->getTreaty(c)))
            setTreaty(c->covenantIndex, a->covenantIndex, CovenantTreatyWar, false, nullptr);
        if (c->raidTargetIndex == a->covenantIndex && !protects(b->getTreaty(c)))
            setTreaty(c->covenantIndex, b->covenantIndex, CovenantTreatyWar, false, nullptr);
    }
    if (concernsPlayers(*this, a, b))
        playSoundToAllPlayers("Sounds/mutualProtectionPactSigned.ogg", 0.0f, 0);
}

void Game::onPeaceMade(Covenant* a, Covenant* b, int oldTreatyA, int oldTreatyB)
{
    // Each side is handed the treaty it held itself, as the two records may have differed before
    // the peace.
    a->onPeaceMade(b, oldTreatyA);
    b->onPeaceMade(a, oldTreatyB);
    removeProjectilesBetween(a, b);
    // Covenants still fighting one of them think less of the other for
    // leaving the shared war.
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* c = getCovenant(i);
        if (!isStanding(c) || !c->isComputerRun() || c == a || c == b || !c->definition)
            continue;
        // Both directions are tried: a covenant still fighting a changes its view of b, and the
        // reverse. One that is fighting both changes its view of both.
        for (auto [enemy, other] : {std::pair<Covenant*, Covenant*>{a, b}, {b, a}}) {
            if (!c->isEnemy(enemy))
                continue;
            const float amount = c->definition->getRelationChangeEndedSharedWar();
            c->changeRelationWithCause(other->covenantIndex, amount, amount > 0.0f, nullptr, 3);
        }
    }
}

void Game::onCeasefireSigned(Covenant* a, Covenant* b)
{
    endHostilities(a, b);
}

void Game::onNonAggressionPactSigned(Covenant* a, Covenant* b)
{
    playNonAggressionSound(a, b);
}

void Game::notifyPactBroken(Covenant* a, Covenant* b, int treaty, Entity* breaker)
{
    // The treaty passed on is the pact being broken, not the one that replaces it.
    notifyTreatyChange(a, b, treaty, breaker);
}

void Game::makeContact(Covenant* a, Covenant* b)
{
    onCovenantsMet(a, b);
}

void Game::startRaid(int raiderIndex, int targetIndex)
{
    Covenant* raider = getCovenant(raiderIndex);
    Covenant* target = getCovenant(targetIndex);
    if (!raider || !target || raider == target)
        return;
    news.sendCovenantMessage(LocalizationSystem::makeKey("XIsRaidingY", "%s %s",
                                                    getCovenantName(raiderIndex).c_str(),
                                                    getCovenantName(targetIndex).c_str()),
                        1, target, 0);
    // The target and the watcher hear of the raid before the treaty itself changes.
    target->onRaidStarted(raiderIndex);
    if (hooks.diplomacyWatcher)
        hooks.diplomacyWatcher(NoticeRaidStarted, raiderIndex, targetIndex, nullptr);
    // As a raid is handled like a war, pact partners and allies may join through onWarDeclared,
    // unless a ceasefire stood between the two.
    setTreaty(raiderIndex, targetIndex, CovenantTreatyRaid, false, nullptr);
    // Unlike the war sound, this one reaches all players whether or not either covenant has met
    // theirs.
    playSoundToAllPlayers("Sounds/startedRaid.ogg", 0.0f, 0);
}

void Game::buyCeasefire(Player* player, Covenant* covenant)
{
    Covenant* own = player ? player->getCovenant() : nullptr;
    // Only an open war can be bought off; a covenant in a raid with the player's own does not
    // qualify.
    if (!own || !covenant || covenant->getTreaty(own) != CovenantTreatyWar || !gGameRules)
        return;
    // Checked before the price, so a player in danger is told of the danger even when short of
    // money.
    if (player->hasEnemyNear(static_cast<float>(ceasefireSafeRadius))) {
        news.sendMessageToPlayer(player, "$$CeasefireNotSafe$$", WorldNews::MessageOwnNews, false, 0, -1, -1);
        return;
    }
    const int cost = gGameRules->getCeasefireCost(covenant->level, covenant->getRelation(own->covenantIndex));
    const int money = player->getStat(StatMoney);
    // Having exactly the price is enough: 500 money against a cost of 500 passes and leaves 0.
    if (money < cost) {
        news.sendMessageToPlayer(player, "$$NotEnoughMoney$$", WorldNews::MessageOwnNews, false, 0, -1, -1);
        return;
    }
    player->setStat(StatMoney, money - cost);
    // The player's covenant goes first, as the side that acts, which is what setTreaty looks at
    // when it marks player diplomacy as used.
    setTreaty(own->covenantIndex, covenant->covenantIndex, CovenantTreatyCeasefire, false, player);
}
