// Treaties, war and peace: the one path of every treaty change between two
// covenants, its consequences (wars joined to honour pacts, the pact and
// peace notices, sounds, the win-bonus chests), the player's ceasefire and
// the start and end of a raid.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/GameClock.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"

namespace {

// Relation filter 1: the players' covenant has met the covenant.
const int metFilter = CovenantTreatyNone;
// Handed to the broadcast of setTreaty()'s own announcement. The messages about honoured pacts in
// onWarDeclared() pass 0 in its place.
const int treatyNewsCategory = 5;
const int ceasefireSafeRadius = 300;

// Null counts as not standing, so the result of covenantAt() can be tested directly, without a
// null check of its own.
bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// A range test that relies on the pact treaties lying side by side in the enum. A new value placed
// between non-aggression pact and alliance would count as a pact here, and so trigger the
// broken-pact notice and the "cancelled treaty" text.
bool isPact(int treaty)
{
    return treaty >= CovenantTreatyNonAggressionPact && treaty <= CovenantTreatyAlliance;
}

// War and raid are separate treaty values. The joining loops in onWarDeclared() need both, so that
// a covenant already raiding or raided by the other side is not pushed into a second war with it.
bool isWarLike(int treaty)
{
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
}

String treatyText(int treaty)
{
    return gGameRules ? gGameRules->getTreatyText(treaty) : String();
}

// Either covenant has met the players' covenant.
bool concernsPlayers(const CovenantRelations::Parts& parts, const Covenant* a, const Covenant* b)
{
    // Without a player covenant the lookup is made with index -1. A null result makes the whole
    // test false, and then no sound is played.
    const Covenant* own = parts.players.getPlayerCovenant();
    const Covenant* players = parts.covenants.at(own ? own->covenantIndex : -1);
    return players && ((a && a->hasMet(players)) || (b && b->hasMet(players)));
}

// The announcement of a treaty change; empty for none.
String treatyAnnouncement(const CovenantRelations::Parts& parts, const Covenant& a, const Covenant& b,
                          int treaty, int oldAB, int oldBA)
{
    const String nameA = parts.news.getCovenantName(a.covenantIndex);
    const String nameB = parts.news.getCovenantName(b.covenantIndex);
    switch (treaty) {
    case CovenantTreatyPeace:
        // Only the first covenant's old treaty decides the wording. A pact that ends in peace is
        // named as cancelled, any other known treaty gives the peace text, and a change from
        // unknown to peace gives an empty string, which setTreaty() does not broadcast.
        if (isPact(oldAB))
            return LocalizationSystem::makeKey("XCancelledTreatyWithY", "%s %s %s", nameA.c_str(),
                                               treatyText(oldAB).c_str(), nameB.c_str());
        if (oldAB != CovenantTreatyUnknown)
            return LocalizationSystem::makeKey("XAndYDeclarePeace", "%s %s", nameA.c_str(), nameB.c_str());
        return String();
    case CovenantTreatyWar:
        // War after a ceasefire is worded as the ceasefire running out, not as a new declaration.
        // It is enough that one side held the ceasefire, the same test with which setTreaty()
        // skips onWarDeclared().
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
    // A raid ends up here and has no text, even when setTreaty() is not silent, because
    // startRaid() sends its own message.
    default:
        return String();
    }
}

// The pair is the objective's two definition entries, in either order.
bool matchesObjective(const Covenant& a, const Covenant& b, const DatabaseEntry* first,
                      const DatabaseEntry* second)
{
    // An objective that is not set must match nobody. Without this test a null entry would equal
    // the null definition entry of some covenant.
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
    // The quotient is cut down to whole cells but never below one ring: a tile of 100 with cells
    // of 30 gives 3, a tile of 20 with cells of 30 gives 1. The size test keeps the division away
    // from zero.
    if (!gGameRules || gGameRules->gridSize <= 0.0f)
        return 1;
    return std::max(1, static_cast<int>(gGameRules->tileSize / gGameRules->gridSize));
}

// The win-bonus chests: one near every player, made for levelOf's level
// and reserved for that player. Without the chest entry nobody gets one.
void giveBonusChests(const CovenantRelations::Parts& parts, const char* key, const Covenant& levelOf,
                     DatabaseEntry* first, DatabaseEntry* second)
{
    const char* chestName = "ChestRewardMedium";
    // The entry is looked up once before the loop and must really be of the chest type, since the
    // spawn below goes by name alone.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(chestName, String(), DbTypeChest) : nullptr;
    if (!entry || gDatabase->getEntryType(entry) != DbTypeChest)
        return;
    const String text =
        LocalizationSystem::makeKey(key, "%s %s", colorNameOf(first).c_str(), colorNameOf(second).c_str());
    for (Player* player : parts.players.players) {
        if (!player)
            continue;
        const float distance = randomRange(25.0f, 125.0f, 0);
        Position point = player->getPosition();
        point += randomUnitVector2(0) * distance;
        // The spot starts as the wished point, 25 to 125 away from the player in a random
        // direction, so there is still a place to spawn at if the search leaves it untouched.
        Position spot = point;
        parts.world.findOpenPosition(point, bonusChestSearchRings(), spot, player, true, 0);
        Entity* chest = parts.world.spawnObjectByName(chestName, spot, false);
        // A failed spawn skips only this player, who then gets no message either. The others still
        // get their chests.
        if (!chest)
            continue;
        chest->setLevel(levelOf.level);
        chest->setDirection(getDirectionAngle(5), false);
        chest->setSpecificPlayer(player);
        parts.news.sendMessageToPlayer(player, text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    }
}

} // namespace

Covenant* CovenantRelations::covenantAt(int index) const
{
    return p.covenants.at(index);
}

String CovenantRelations::nameOf(int covenantIndex) const
{
    return p.news.getCovenantName(covenantIndex);
}

// Stores the treaty on both sides first and runs the consequences afterwards. These call
// setTreaty() again for other pairs, so one declaration can spread through a chain of pacts.
// Nested calls rely on finding the new treaty already stored. Missing or destroyed covenants, and
// a covenant paired with itself, are ignored.
void CovenantRelations::setTreaty(int a, int b, int treaty, bool silent, Entity* breaker)
{
    Covenant* first = covenantAt(a);
    Covenant* second = covenantAt(b);
    if (!isStanding(first) || !isStanding(second) || first == second)
        return;
    // Set only when the player covenant is the first of the pair, the side that acts, and never
    // cleared here. Both flags are written before the test for an unchanged treaty, so an attempt
    // that changes nothing counts too.
    if (!playerDiplomacyUsed && isPlayerCovenant(first))
        playerDiplomacyUsed = true;
    if (isPlayerCovenant(first) || isPlayerCovenant(second))
        covenantActivity = true;
    // Both old treaties must be read before the new one is written: the broken-pact test, the
    // announcement, the ceasefire test and onPeaceMade() all work with them.
    const int oldAB = first->getTreaty(second);
    const int oldBA = second->getTreaty(first);
    // A war between a raider and its target is the raid.
    if (treaty == CovenantTreatyWar && (first->raidTargetIndex == second->covenantIndex ||
                                        second->raidTargetIndex == first->covenantIndex)) {
        // The nested call carries the raid value, so it cannot enter this branch again. It is
        // silent, and if the pair is already at raid it returns without touching anything.
        setTreaty(a, b, CovenantTreatyRaid, true, nullptr);
        return;
    }
    // This is what ends the recursion: a pair that already has the treaty on both sides triggers
    // no further consequences. If only one side has it, the change goes on and brings both into
    // line.
    if (oldAB == treaty && oldBA == treaty)
        return;
    // Sent before the new treaty is written, while the pact still stands on both sides. Moving
    // from one pact to another, or to a ceasefire, does not count as breaking it.
    if (isPact(oldBA) &&
        (treaty == CovenantTreatyPeace || treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid))
        notifyPactBroken(first, second, oldBA, breaker);
    first->setTreaty(second->covenantIndex, treaty, p.clock.getGameTime(), false);
    second->setTreaty(first->covenantIndex, treaty, p.clock.getGameTime(), false);
    tellWatcher(NoticeTreaty, first->covenantIndex, second->covenantIndex, nullptr);
    if (!silent) {
        const String text = treatyAnnouncement(p, *first, *second, treaty, oldAB, oldBA);
        if (!text.empty())
            p.news.broadcastRelationMessage(first, second, nullptr, text, metFilter, treatyNewsCategory);
    }
    switch (treaty) {
    case CovenantTreatyWar:
    case CovenantTreatyRaid:
        // Falling back to war from a ceasefire resumes the old war: no partners are called in, no
        // trade route is cut and no sound is played. A raid that turns into war does pass through
        // onWarDeclared() again.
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
    // Quests hear of the change last, after any nested treaty changes it caused, which have
    // already reported themselves. The size is read anew on each pass, so a quest added during the
    // loop is reached as well.
    for (size_t i = 0; i < p.quests.quests.size(); ++i)
        if (Quest* quest = p.quests.quests[i]; quest && quest->valid && quest->isOpen())
            quest->onTreatyChanged(first, second, treaty);
}

// Here a is the aggressor and b the defender, and the order matters: a protection pact obliges its
// partner only when the defender holds it, while an alliance obliges on either side. Each covenant
// that joins does so through setTreaty(), which brings its own partners in by the same rules.
void CovenantRelations::onWarDeclared(Covenant* a, Covenant* b)
{
    setTradeRoute(a, b, TradeRouteNone, true);
    a->onWarDeclared(a, true);
    b->onWarDeclared(a, false);
    const String nameA = nameOf(a->covenantIndex);
    const String nameB = nameOf(b->covenantIndex);
    const String war = treatyText(CovenantTreatyWar);
    // The defender's pacts and alliances join the defender.
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* c = covenantAt(i);
        if (!isStanding(c) || c == a || c == b || isWarLike(a->getTreaty(c)))
            continue;
        const int bc = b->getTreaty(c);
        const int ac = a->getTreaty(c);
        // The stronger tie wins and equal ties keep c out. With a protection pact towards b and a
        // non-aggression pact towards a, c joins and breaks the latter. With protection pacts
        // towards both it stays neutral. An alliance with b outweighs a protection pact with a,
        // but not an alliance with a.
        const bool honours = (bc == CovenantTreatyMutualProtectionPact &&
                              ac != CovenantTreatyMutualProtectionPact && ac != CovenantTreatyAlliance) ||
                             (bc == CovenantTreatyAlliance && ac != CovenantTreatyAlliance);
        if (!honours)
            continue;
        p.news.broadcastRelationMessage(c, a, b,
                                        LocalizationSystem::makeKey("DeclareWarHonorTreaty", "%s %s %s %s %s",
                                                                    nameOf(c->covenantIndex).c_str(),
                                                                    treatyText(bc).c_str(), nameB.c_str(),
                                                                    war.c_str(), nameA.c_str()),
                                        metFilter, 0);
        // The joining covenant is passed first and so becomes the aggressor of the nested war,
        // with a as its defender. Partners of a may therefore be drawn in against c before this
        // loop goes on. The call is silent because the message above has already told the news.
        setTreaty(c->covenantIndex, a->covenantIndex, CovenantTreatyWar, true, nullptr);
    }
    // The aggressor's allies join the aggressor.
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* c = covenantAt(i);
        if (!isStanding(c) || c == a || c == b || isWarLike(b->getTreaty(c)))
            continue;
        // The treaties are read again after the first loop. A covenant that has just joined the
        // defender is now at war with a, no longer its ally, and so cannot end up on both sides.
        // An ally of both stays out.
        if (a->getTreaty(c) != CovenantTreatyAlliance || b->getTreaty(c) == CovenantTreatyAlliance)
            continue;
        p.news.broadcastRelationMessage(
            c, b, a,
            LocalizationSystem::makeKey(
                "DeclareWarHonorTreaty", "%s %s %s %s %s", nameOf(c->covenantIndex).c_str(),
                treatyText(CovenantTreatyAlliance).c_str(), nameA.c_str(), war.c_str(), nameB.c_str()),
            metFilter, 0);
        setTreaty(c->covenantIndex, b->covenantIndex, CovenantTreatyWar, true, nullptr);
    }
    if (concernsPlayers(p, a, b))
        p.news.playSoundToAllPlayers("Sounds/declaredWar.snd", 0.0f, 0);
    if (!p.victory.winBonusFlagB &&
        matchesObjective(*a, *b, p.victory.winBonusStartWar, p.victory.winBonusCovenant6)) {
        giveBonusChests(p, "BonusChestForStartingWar", *b, p.victory.winBonusStartWar,
                        p.victory.winBonusCovenant6);
        // Set on the first match even if no chest could be made, so this reward is tried only
        // once.
        p.victory.winBonusFlagB = true;
    }
}

// Each partner takes over the other's enemies, unless it is allied with that enemy itself. If c is
// at war with b and at peace with a, then a declares war on c. These wars are not silent, so each
// one is announced.
void CovenantRelations::onAllianceSigned(Covenant* a, Covenant* b)
{
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* c = covenantAt(i);
        if (!isStanding(c) || c == a || c == b)
            continue;
        if (c->isEnemy(b) && a->getTreaty(c) != CovenantTreatyAlliance)
            setTreaty(a->covenantIndex, c->covenantIndex, CovenantTreatyWar, false, nullptr);
        // This may already see the war that the line above declared. If b and c were fighting
        // before, setTreaty() finds the treaty unchanged and returns.
        if (c->isEnemy(a) && b->getTreaty(c) != CovenantTreatyAlliance)
            setTreaty(b->covenantIndex, c->covenantIndex, CovenantTreatyWar, false, nullptr);
    }
    if (concernsPlayers(p, a, b))
        p.news.playSoundToAllPlayers("Sounds/allianceSigned.ogg", 0.0f, 0);
    if (!p.victory.winBonusFlagA &&
        matchesObjective(*a, *b, p.victory.winBonusBuildAlliance, p.victory.winBonusCovenant5)) {
        giveBonusChests(p, "BonusChestForBuildingAlliance", *a, p.victory.winBonusBuildAlliance,
                        p.victory.winBonusCovenant5);
        p.victory.winBonusFlagA = true;
    }
}

// Unlike an alliance, this pact takes over raids only, not ordinary wars. If c is raiding b, then
// c and a go to war, with the raider c passed first as the aggressor. A new partner that has a
// protection pact or an alliance with the raider is left out.
void CovenantRelations::onMutualProtectionPactSigned(Covenant* a, Covenant* b)
{
    auto protects = [](int treaty) {
        return treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
    };
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* c = covenantAt(i);
        if (!isStanding(c) || c == a || c == b)
            continue;
        if (c->raidTargetIndex == b->covenantIndex && !protects(a->getTreaty(c)))
            setTreaty(c->covenantIndex, a->covenantIndex, CovenantTreatyWar, false, nullptr);
        if (c->raidTargetIndex == a->covenantIndex && !protects(b->getTreaty(c)))
            setTreaty(c->covenantIndex, b->covenantIndex, CovenantTreatyWar, false, nullptr);
    }
    if (concernsPlayers(p, a, b))
        p.news.playSoundToAllPlayers("Sounds/mutualProtectionPactSigned.ogg", 0.0f, 0);
}

// Runs for each change to peace, from a pact or from unknown relations as well as from war. That
// is why each side is handed the treaty it held before.
void CovenantRelations::onPeaceMade(Covenant* a, Covenant* b, int oldTreatyA, int oldTreatyB)
{
    a->onPeaceMade(b, oldTreatyA);
    b->onPeaceMade(a, oldTreatyB);
    removeProjectilesBetween(a, b);
    // Covenants still fighting one of them think less of the other for
    // leaving the shared war.
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* c = covenantAt(i);
        if (!isStanding(c) || !c->isComputerRun() || c == a || c == b || !c->definition)
            continue;
        // Both directions are tried: a covenant fighting a changes its view of b, and the other
        // way round. One that is fighting both changes its view of both.
        for (auto [enemy, other] : {std::pair<Covenant*, Covenant*>{a, b}, {b, a}}) {
            if (!c->isEnemy(enemy))
                continue;
            const float amount = c->definition->getRelationChangeEndedSharedWar();
            c->changeRelationWithCause(other->covenantIndex, amount, amount > 0.0f, nullptr, 3);
        }
    }
}

void CovenantRelations::onCeasefireSigned(Covenant* a, Covenant* b)
{
    endHostilities(a, b);
}

void CovenantRelations::onNonAggressionPactSigned(Covenant* a, Covenant* b)
{
    p.host.getNews().playNonAggressionSound(a, b);
}

void CovenantRelations::notifyPactBroken(Covenant* a, Covenant* b, int treaty, Entity* breaker)
{
    notifyTreatyChange(a, b, treaty, breaker);
}

void CovenantRelations::makeContact(Covenant* a, Covenant* b)
{
    p.quests.onCovenantsMet(a, b);
}

void CovenantRelations::startRaid(int raiderIndex, int targetIndex)
{
    Covenant* raider = covenantAt(raiderIndex);
    Covenant* target = covenantAt(targetIndex);
    if (!raider || !target || raider == target)
        return;
    p.news.sendCovenantMessage(LocalizationSystem::makeKey("XIsRaidingY", "%s %s",
                                                           nameOf(raiderIndex).c_str(),
                                                           nameOf(targetIndex).c_str()),
                               1, target, 0);
    target->onRaidStarted(raiderIndex);
    tellWatcher(NoticeRaidStarted, raiderIndex, targetIndex, nullptr);
    setTreaty(raiderIndex, targetIndex, CovenantTreatyRaid, false, nullptr);
    p.news.playSoundToAllPlayers("Sounds/startedRaid.ogg", 0.0f, 0);
}

// Works only from open war as the other covenant sees it; a raid cannot be bought off here. All
// refusals come before the money is taken: with a cost of 500, a player with 499 is turned away
// and one with 500 is left with 0.
void CovenantRelations::buyCeasefire(Player* player, Covenant* covenant)
{
    Covenant* own = player ? player->getCovenant() : nullptr;
    if (!own || !covenant || covenant->getTreaty(own) != CovenantTreatyWar || !gGameRules)
        return;
    if (player->hasEnemyNear(static_cast<float>(ceasefireSafeRadius))) {
        p.news.sendMessageToPlayer(player, "$$CeasefireNotSafe$$", WorldNews::MessageOwnNews, false, 0, -1,
                                   -1);
        return;
    }
    const int cost = gGameRules->getCeasefireCost(covenant->level, covenant->getRelation(own->covenantIndex));
    const int money = player->getStat(StatMoney);
    if (money < cost) {
        p.news.sendMessageToPlayer(player, "$$NotEnoughMoney$$", WorldNews::MessageOwnNews, false, 0, -1, -1);
        return;
    }
    player->setStat(StatMoney, money - cost);
    setTreaty(own->covenantIndex, covenant->covenantIndex, CovenantTreatyCeasefire, false, player);
}

void CovenantRelations::endRaid(int raiderIndex, int raidedIndex)
{
    Covenant* raider = covenantAt(raiderIndex);
    Covenant* raided = covenantAt(raidedIndex);
    if (!raider || !raided || raider == raided)
        return;
    // The watcher is told only if this raid was really the raider's current one. The target is
    // cleared in any case.
    if (raider->raidTargetIndex == raidedIndex)
        tellWatcher(NoticeRaidEnded, raiderIndex, raidedIndex, nullptr);
    // Must be cleared before the change to war below. While the raider still had its target,
    // setTreaty() would turn that war straight back into a raid.
    raider->raidTargetIndex = -1;
    if (raider->destroyed || raided->destroyed || raider->getTreaty(raided) != CovenantTreatyRaid)
        return;
    const String raiderName = nameOf(raider->covenantIndex);
    const String raidedName = nameOf(raided->covenantIndex);
    p.news.broadcastMessage(
        LocalizationSystem::makeKey("XHasStoppedRaidingY", "%s %s", raiderName.c_str(), raidedName.c_str()),
        WorldNews::MessageForeignNews, true, 0, -1, -1);
    // Two covenants raiding each other stay at raid until both stop.
    const bool mutual =
        raided->raidTargetIndex == raider->covenantIndex && raided->getTreaty(raider) == CovenantTreatyRaid;
    // If A and B raid each other and A stops, B's target still points at A and the pair stays at
    // raid. When B stops later, A has no target left, so the test fails and the treaty becomes
    // war.
    if (!mutual)
        setTreaty(raider->covenantIndex, raided->covenantIndex, CovenantTreatyWar, true, nullptr);
    raided->onRaidDefended(raider);
    // Tested a second time because the treaty change and onRaidDefended() ran in between, and the
    // chat should not speak of a covenant that has fallen since.
    if (raider->destroyed || raided->destroyed)
        return;
    // A player-controlled raider takes precedence over a player-controlled defender. The arguments
    // name the defender first, the reverse of the news message above.
    const char* event = raider->playerControlled   ? "CovenantDefendedPlayerRaid"
                        : raided->playerControlled ? "PlayerDefendedRaid"
                                                   : "CovenantDefendedRaid";
    p.world.triggerNpcChat(NpcTypeNone, event,
                           LocalizationSystem::makeArgs("%s %s", raidedName.c_str(), raiderName.c_str()));
}
