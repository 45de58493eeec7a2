// Diplomacy and covenants: the player's covenant's flags and requests, and
// the widget's covenant against it.
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "rules/GameEnums.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// Null both when there is no client and when the player's covenant is of another class, so callers
// test the result before use.
PlayerCovenantClient* playerCovenant()
{
    return gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
}

// -1 stands for no covenant index, here because there is no client.
int playerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

CovenantBase* mirror(int index)
{
    return gGameClient ? gGameClient->getCovenant(index, false) : nullptr;
}

// The player's covenant as the rows compare treaties with it: its own
// object, else its mirror in the covenant list.
CovenantBase* ownCovenant()
{
    // The covenant's own object is preferred; the mirror lets the treaty tests still work when
    // that object is missing or of another class.
    if (PlayerCovenantClient* own = playerCovenant())
        return own;
    return mirror(playerCovenantIndex());
}

// Takes a plain function pointer, so a lambda passed in must capture nothing. The search stops at
// the first pair that passes.
bool anyCovenantPair(bool (*test)(const CovenantBase& a, int b))
{
    if (!gGameClient)
        return false;
    const int count = gGameClient->covenantCount;
    for (int a = 0; a < count; ++a) {
        const CovenantBase* first = mirror(a);
        // An index below covenantCount may still have no covenant. Only the first of the pair is
        // checked, as the second is handed on as a bare number.
        if (!first)
            continue;
        // Starting at a visits each pair once, and each covenant with itself: for three covenants
        // that is 0-0, 0-1, 0-2, 1-1, 1-2 and 2-2. Only the lower index's record is asked about a
        // pair.
        for (int b = a; b < count; ++b)
            if (test(*first, b))
                return true;
    }
    return false;
}

} // namespace

bool atWar(const ConditionInput&)
{
    const CovenantBase* own = ownCovenant();
    // Before the game has started nothing counts as war, whatever the treaties say.
    if (!gGameClient || !gGameClient->gameStarted || !own)
        return false;
    for (int i = 0; i < gGameClient->covenantCount; ++i) {
        const CovenantBase* other = mirror(i);
        // Destroyed covenants are passed over, so an enmity that outlives one does not keep the
        // answer true.
        if (other && !other->destroyed && own->isEnemy(i, false))
            return true;
    }
    return false;
}

bool atWarWithCovenant(const ConditionInput& in)
{
    const CovenantBase* own = ownCovenant();
    const int selected = in.game->getSelectedCovenant();
    // The index is tested before isEnemy gets it, so -1 is never looked up as a covenant.
    return own && selected != -1 && own->isEnemy(selected, false);
}

bool outstandingDiplomacyRequest(const ConditionInput&)
{
    PlayerCovenantClient* own = playerCovenant();
    return own && own->hasPendingTradeOffer();
}

bool outstandingTradeRequest(const ConditionInput& in)
{
    return in.player->hasTradeRequest();
}

bool outstandingCovenantStatement(const ConditionInput&)
{
    const PlayerCovenantClient* own = playerCovenant();
    return own && own->hasPendingStatement();
}

bool beingRaided(const ConditionInput&)
{
    const PlayerCovenantClient* own = playerCovenant();
    return own && own->raided;
}

bool beingRaidedOrAttacked(const ConditionInput&)
{
    const PlayerCovenantClient* own = playerCovenant();
    // Either flag is enough; they are separate fields, so an attack counts even when no raid is
    // marked.
    return own && (own->raided || own->underAttack);
}

bool friendBeingRaided(const ConditionInput&)
{
    const PlayerCovenantClient* own = playerCovenant();
    return own && own->isAllyBeingRaided();
}

bool raiding(const ConditionInput&)
{
    const PlayerCovenantClient* own = playerCovenant();
    return own && own->raiding;
}

bool importantCovenant(const ConditionInput& in)
{
    const int own = playerCovenantIndex();
    const CovenantBase& covenant = *in.covenant;
    // The player's own covenant is settled first, before any treaty is read.
    if (covenant.covenantIndex == own)
        return true;
    const auto hostile = [](int treaty) { return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid; };
    const CovenantBase* ownObject = ownCovenant();
    // Both records are read because each covenant keeps its own treaty value: if only the other
    // side has war set, the first half finds it. Without an object for the player's covenant, that
    // first half decides alone.
    return hostile(covenant.getTreaty(own)) || (ownObject && hostile(ownObject->getTreaty(covenant.covenantIndex)));
}

bool aliveKnownAiCovenant(const ConditionInput& in)
{
    const int own = playerCovenantIndex();
    // The index comparison comes first and rules out the player's own covenant, whatever its other
    // values.
    return in.covenant->covenantIndex != own && !in.covenant->destroyed && in.covenant->hasMet(own);
}

bool covenantValid(const ConditionInput&)
{
    return true;
}

bool showTreaties(const ConditionInput&)
{
    if (!userFlag("rel_simplify"))
        return true;
    // Peace, unknown and none count as nothing to show. One pair with another treaty, such as an
    // alliance, makes the whole answer true.
    return anyCovenantPair([](const CovenantBase& a, int b) {
        const int treaty = a.getTreaty(b);
        return treaty != CovenantTreatyPeace && treaty != CovenantTreatyUnknown && treaty != CovenantTreatyNone;
    });
}

bool showTradeRoutes(const ConditionInput&)
{
    if (!userFlag("rel_simplify"))
        return true;
    // The same walk over pairs as for treaties; a single route other than TradeRouteNone is
    // enough.
    return anyCovenantPair([](const CovenantBase& a, int b) { return a.getTradeRoute(b) != TradeRouteNone; });
}

bool potentialRecruit(const ConditionInput& in)
{
    const PlayerCovenantClient* own = playerCovenant();
    // The entity goes to the covenant as the reader left it; this test does not look inside it.
    return own && own->isRecruitCandidate(in.entity);
}

bool haveCovenant(const ConditionInput& in)
{
    return in.entity->getCovenantIndex() != -1;
}

bool areIgnoringCovenant(const ConditionInput& in)
{
    const PlayerCovenantClient* own = playerCovenant();
    return own && own->isCovenantIgnored(in.covenant->covenantIndex);
}

bool alliedWithCovenant(const ConditionInput& in)
{
    // Only the widget's covenant is asked, unlike importantCovenant, which also reads the player's
    // side.
    return in.covenant->getTreaty(playerCovenantIndex()) == CovenantTreatyAlliance;
}

} // namespace conditions
