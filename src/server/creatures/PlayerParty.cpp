// The player's recruits and party: recruiting a creature in reach into the
// covenant, inviting a recruit into the party, dismissing one by its place
// in the covenant's list, sending a follower home and ending a raid.
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

void refuse(Player* player, const char* text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

int partyLimit()
{
    return gEntityWorld ? gEntityWorld->getMaxAdventureGroupSize() : 0;
}

} // namespace

void Player::recruit(Actor* actor, bool joinParty)
{
    // The client names the creature: only one in reach that may be hired and
    // serves no covenant can be talked into joining.
    if (!actor || actor->isDead() || !isTargetInReach(actor) || !actor->recruitable || actor->getCovenant())
        return;
    CovenantView* own = covenantView(getCovenant());
    if (!own)
        return;
    if (isLoner()) {
        refuse(this, "$$LonerChallengeWarning$$");
        return;
    }
    if (!own->canTakeRecruit(actor)) {
        refuse(this, "$$AlreadyHaveMaxCovenantRecruits$$");
        return;
    }
    const int limit = partyLimit();
    if (joinParty && !canAddFollower(actor, limit)) {
        refuse(this, "$$AlreadyHaveMaxPartySize$$");
        return;
    }
    own->addRecruit(actor);
    if (joinParty)
        addFollower(actor, limit);
    else
        own->sendRecruitHome(actor);
    playSound("Sounds/newRecruit.ogg", 0.0f, 0);
}

void Player::invite(int recruitIndex, int limit)
{
    Covenant* own = getCovenant();
    if (!own)
        return;
    if (!hasFollowerRoom(limit)) {
        refuse(this, "$$AlreadyHaveMaxPartySize$$");
        return;
    }
    Entity* recruit = covenantView(own)->getRecruitEntity(recruitIndex);
    if (recruit && recruit != this)
        addFollower(recruit, limit);
}

void Player::kickOut(int recruitIndex)
{
    if (Covenant* own = getCovenant())
        covenantView(own)->dismissRecruit(recruitIndex, this);
}

void Player::removeNpc(Actor* actor)
{
    // Only the player's own follower: the client could name anyone's.
    Covenant* own = getCovenant();
    if (!own || !actor || actor->getLeader() != this)
        return;
    removeFollower(actor);
    covenantView(own)->sendRecruitHome(actor);
}

void Player::stopRaid()
{
    if (Covenant* own = getCovenant())
        covenantView(own)->endPlayerRaid(this);
}
