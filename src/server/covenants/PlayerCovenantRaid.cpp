// Raids the player leads: the portal to the target, the crew taken along
// (named by the client as entity numbers, kept only when they are this
// covenant's recruits), and the way home.
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/GameSettings.h"
#include "server/game/WorldNews.h"

// Client numbers are untrusted input, so each is range-checked before the entity lookup, and a
// creature that is not among this covenant's recruits is dropped without a message. Duplicates
// collapse: if 12 is the recruit at place 3 and 40 is a stranger, {12, 12, 40} gives {3}. The
// result may be empty, and the raid then starts without crew.
Array<int> PlayerCovenant::mapCrewToPlaces(const Array<int>& crewEntityNumbers) const
{
    Array<int> places;
    for (int number : crewEntityNumbers) {
        Entity* creature = gGame && number >= 0 && number < MaxGameEntities ? gEntityWorld->getEntity(number) : nullptr;
        const int place = creature ? findRecruitPlace(creature) : -1;
        if (place != -1)
            places.push_backUnique(place);
    }
    return places;
}

void PlayerCovenant::startPlayerRaid(int targetIndex, const Array<int>& crewEntityNumbers, Entity* hero)
{
    const Covenant* target = gGame ? covenantRegistry()->at(targetIndex) : nullptr;
    // An index without a covenant, a destroyed covenant and the player's own covenant are all
    // refused here; startRaidWithPlaces itself checks only that the target exists.
    if (!target || target->destroyed || target == this) {
        logWarning(formatString("Raid refused: covenant %d is no target for covenant %d\n", targetIndex, covenantIndex));
        return;
    }
    startRaidWithPlaces(targetIndex, mapCrewToPlaces(crewEntityNumbers), hero);
}

void PlayerCovenant::startRaidWithPlaces(int targetIndex, const Array<int>& places, Entity* hero)
{
    Covenant* target = gGame ? covenantRegistry()->at(targetIndex) : nullptr;
    if (!target)
        return;
    // The gate needs a Player; for any other hero the raid is still recorded below, but no portal
    // opens.
    if (auto* player = dynamic_cast<Player*>(hero))
        player->createGate(target->getLifestoneFrontPosition(), true, true);
    // endPlayerRaid reads this index to find the target, and -1 there means that no raid is
    // running.
    raidTargetIndex = targetIndex;
    raidPlaces = places;
    joinRaid(hero, places, target);
    raidStarted = false;
}

void PlayerCovenant::joinRaid(Entity* hero, const Array<int>& places, Covenant* target)
{
    auto* leader = dynamic_cast<Sentient*>(hero);
    if (!leader || !gGame)
        return;
    Entity* stone = target ? target->getLifestone() : nullptr;
    // Earlier followers leave first, so they take no room from the chosen crew when the limit is
    // tested below.
    leader->removeAllFollowers();
    const int limit = gameSettings()->maxAdventureGroupSize;
    for (int place : places) {
        const Recruit* recruit = getRecruitAt(place);
        Actor* creature = recruit ? recruit->getActor() : nullptr;
        if (!creature)
            continue;
        // A full party does not end the loop: each remaining recruit is tested too, and each
        // refusal sends the player its own message.
        if (!leader->canAddFollower(creature, limit)) {
            if (auto* player = dynamic_cast<Player*>(hero))
                covenantWorld()->getNews().sendMessageToPlayer(player, "$$AlreadyHaveMaxPartySize$$", WorldNews::MessageRefused, false, 0, -1,
                                           -1);
            continue;
        }
        leader->addFollower(creature, limit);
        // With the target's lifestone on its hate list, the recruit has something to attack from
        // the start.
        if (stone)
            creature->addEnemy(stone);
    }
}

void PlayerCovenant::endPlayerRaid(Entity* hero)
{
    // A stop without a raid counts nothing.
    if (raidTargetIndex == -1 || !gGame)
        return;
    auto* player = dynamic_cast<Player*>(hero);
    const Covenant* target = covenantRegistry()->at(raidTargetIndex);
    if (player) {
        player->addGameStat(CharacterFunStatRaidsOffensiveTotal, 1);
        // The raid counts as won only when the target is already destroyed at this moment;
        // otherwise just the total rises.
        if (target && target->destroyed)
            player->addGameStat(CharacterFunStatRaidsOffensiveWon, 1);
    }
    // This call needs the target index, so it must come before the reset to -1.
    covenantRelations()->endRaid(covenantIndex, raidTargetIndex);
    raidTargetIndex = -1;
    raidPlaces.clear();
    if (player) {
        player->removeAllFollowers();
        player->removePlayerGates(true, true, true);
    }
    // Every crew member is sent home, not just those in raidPlaces. The new home position keeps a
    // recruit from returning to the raid site, and clearing the enemies drops targets such as the
    // lifestone added in joinRaid.
    forEachCrewMember([this](Actor& creature) {
        const Position home = getSafePlace(&creature);
        creature.warp(home, true);
        creature.setHomePosition(home);
        creature.clearEnemies();
    });
    if (hero)
        hero->warp(getSafePlace(hero), true);
}
