/*
 * Answers questions about covenants by reading the client's mirrors, without changing them.
 * Lookups by index go through getCovenant with create off, so asking about an unknown covenant
 * does not add a mirror. The loops skip empty entries, and the counts of allies and of other
 * covenants leave out destroyed ones as well. Whether a covenant has met the player is decided by
 * GameClient::hasMetPlayer, shared with the rankings.
 */
#include "client/game/CovenantQueries.h"

#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "core/Color.h"
#include "core/Position.h"
#include "rules/CovenantDefinition.h"

namespace {

// Appended after a title, so that text following it does not stay in the covenant's colour.
const int plainColor = 145;

} // namespace

// Read from a's record alone, so the answer for (a, b) can differ from the one for (b, a), and b
// needs no mirror.
int CovenantQueries::getTreaty(int a, int b) const
{
    const CovenantClient* covenant = game.getCovenant(a, false);
    return covenant ? covenant->getTreaty(b) : CovenantTreatyUnknown;
}

int CovenantQueries::getTradeRoute(int a, int b) const
{
    const CovenantClient* covenant = game.getCovenant(a, false);
    return covenant ? covenant->getTradeRoute(b) : TradeRouteNone;
}

// The player's own feelings are not read: for a pair with the player's covenant, just the other
// side's value counts. For two others holding 0.8 and 0.4 toward each other the result is 0.6.
float CovenantQueries::getAverageRelation(int a, int b) const
{
    const int own = game.getPlayerCovenantIndex();
    const CovenantClient* first = game.getCovenant(a, false);
    const CovenantClient* second = game.getCovenant(b, false);
    // Has to come before the two tests below, which would otherwise ask the covenant for its
    // relation with itself.
    if (own != -1 && a == own && b == own)
        return 0.5f;
    if (own != -1 && a == own)
        return second ? second->getRelation(own) : 0.0f;
    if (own != -1 && b == own)
        return first ? first->getRelation(own) : 0.0f;
    if (!first || !second)
        return 0.0f;
    return (first->getRelation(b) + second->getRelation(a)) / 2.0f;
}

int CovenantQueries::countCovenantsMetByPlayer() const
{
    // The loop runs to covenantCount, not to the number of mirrors; an index past the mirrors
    // gives null and is skipped.
    int count = 0;
    for (int i = 0; i < game.covenantCount; ++i)
        if (const CovenantClient* covenant = game.getCovenant(i, false))
            count += game.hasMetPlayer(covenant) ? 1 : 0;
    return count;
}

// An alliance is judged from this covenant's own treaty record; the ally's record is not
// consulted.
int CovenantQueries::countAllies(int covenant) const
{
    const CovenantClient* self = game.getCovenant(covenant, false);
    if (!self)
        return 0;
    int count = 0;
    for (int i = 0; i < static_cast<int>(game.covenants.size()); ++i) {
        const CovenantClient* other = game.getCovenant(i, false);
        if (i != covenant && other && !other->destroyed && self->getTreaty(i) == CovenantTreatyAlliance)
            ++count;
    }
    return count;
}

int CovenantQueries::countOtherCovenants(int covenant, bool metOnly) const
{
    int count = 0;
    for (int i = 0; i < static_cast<int>(game.covenants.size()); ++i) {
        const CovenantClient* other = game.getCovenant(i, false);
        if (i == covenant || !other || other->destroyed)
            continue;
        if (metOnly && !game.hasMetPlayer(other))
            continue;
        ++count;
    }
    return count;
}

int CovenantQueries::countDestroyedCovenants(int covenant) const
{
    int count = 0;
    for (int i = 0; i < static_cast<int>(game.covenants.size()); ++i) {
        const CovenantClient* other = game.getCovenant(i, false);
        if (i != covenant && other && other->destroyed)
            ++count;
    }
    return count;
}

// Definitions are compared by address, so an equal copy of a definition does not match.
bool CovenantQueries::isCovenantDefinitionInPlay(const CovenantDefinition* definition) const
{
    if (!definition)
        return false;
    for (const CovenantClient* covenant : game.covenants)
        if (covenant && !covenant->destroyed && covenant->getDefinition() == definition)
            return true;
    return false;
}

int CovenantQueries::getRankingValue(const CovenantClient& covenant)
{
    return covenant.adventureLevelIndex;
}

CovenantClient* CovenantQueries::getTopRankedCovenant() const
{
    CovenantClient* top = nullptr;
    for (CovenantClient* covenant : game.covenants)
        if (covenant && (!top || getRankingValue(*covenant) > getRankingValue(*top)))
            top = covenant;
    return top;
}

// The player's mirror starts as the best, so a tie goes to it. With the player's at 40 and others
// at 40 and 35, the one at 35 is returned.
CovenantClient* CovenantQueries::getNearestCovenant(const Position& position) const
{
    CovenantClient* nearest = game.getCovenant(game.getPlayerCovenantIndex(), false);
    if (!nearest)
        return nullptr;
    float best = position.getDistanceTo(nearest->position);
    for (CovenantClient* covenant : game.covenants) {
        if (!covenant || covenant == nearest)
            continue;
        const float distance = position.getDistanceTo(covenant->position);
        if (distance < best) {
            best = distance;
            nearest = covenant;
        }
    }
    return nearest;
}

// The definition's short name is preferred; the covenant's own name stands in when that is empty.
String CovenantQueries::getCovenantTitleText(int index) const
{
    const CovenantClient* covenant = game.getCovenant(index, false);
    if (!covenant)
        return String();
    const String alternative = covenant->getDefinitionShortName();
    return getColorCode(covenant->getColor()) + (alternative.empty() ? covenant->getName() : alternative) +
           getColorCode(plainColor);
}

// The causes are not part of the mirrors. They sit in the server reports, which the relation
// causes request clears before it asks again.
float CovenantQueries::getRelationCause(int index) const
{
    return game.serverReports().getRelationCause(index);
}
