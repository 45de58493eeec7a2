// How the radar and the maps show a mirror: its blip colour (one ordered
// table of rules, the first that matches decides), its hover outline,
// whether it shows at all and whether the radar counts it as friendly.
#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "core/Color.h"
#include "shared/World.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// Turns an entity's state into a palette index and decides from it, together with visibility, what
// the radar and maps show. getMapColorIndex climbs to the top parent and runs it through the rows;
// getMapColor adds the showBlip switch, and isShownOnMap treats a missing colour as a reason not
// to show. Row order carries meaning, since later rows rely on earlier ones having taken their
// cases. isNonHostileForRadar works apart from the colours, from covenants and treaties.
const int partySize = 4;

bool isPartyMember(const EntityClient& e)
{
    // An entity numbered -1 is refused, so it can't match a party member that also has -1.
    if (!gClient || e.getEntityNumber() == -1)
        return false;
    for (int n = 0; n < partySize; ++n)
        if (const EntityClient* member = gClient->getPartyMember(n))
            if (member->getEntityNumber() == e.getEntityNumber())
                return true;
    return false;
}

bool isHumanPlayer(const EntityClient& e)
{
    return e.isOwnEntity() || e.isOtherPlayerEntity();
}

const CovenantBase* playerCovenant()
{
    EntityClientHost& host = getEntityClientHost();
    return host.getCovenant(host.getPlayerCovenantIndex());
}

const CovenantBase* covenantOf(const EntityClient& e)
{
    const int index = e.getCovenantIndex();
    return index == -1 ? nullptr : getEntityClientHost().getCovenant(index);
}

// An NPC with something for the player to do.
bool hasTaskForPlayer(const EntityClient& e)
{
    if (!e.isNpc)
        return false;
    // Giving a delivery or being escorted counts as a task only at full alpha, the same limit
    // getCursorType sets for those kinds.
    return e.hasQuestForPlayer() || e.hasQuestGoalHere() || e.isRescueTarget() || e.isDeliveryTarget() ||
           e.isColonizeTarget() || ((e.canGiveDelivery || e.canBeEscorted) && e.getAlpha() >= 1.0f);
}

struct MapColorRow {
    bool (*matches)(const EntityClient& e);
    int (*color)(const EntityClient& e);
};

// First match decides.
const MapColorRow mapColorRows[] = {
    // Stashes, NPC lists, usable objects and vendors.
    {[](const EntityClient& e) { return e.isStash || e.isNpcList || e.isUsable() || e.isVendor; },
     [](const EntityClient& e) {
         // Attackable is tested before tasks, so a hostile vendor with a quest shows 1, not 95. A
         // vendor that is no NPC can't reach 95, as hasTaskForPlayer refuses it.
         if (e.isVendor && e.isAttackable(false))
             return 1;
         return e.isVendor && hasTaskForPlayer(e) ? 95 : 8;
     }},
    {[](const EntityClient& e) { return e.getDatabaseEntryType() == DbTypeChest && !e.hideFromMiniMap; },
     [](const EntityClient&) { return 8; }},
    {[](const EntityClient& e) { return isHumanPlayer(e); }, [](const EntityClient&) { return 2; }},
    {[](const EntityClient& e) { return e.isQuestItemOfPlayer(); }, [](const EntityClient&) { return 78; }},
    {[](const EntityClient& e) { return covenantOf(e) && !e.isInPlayerCovenant(); },
     [](const EntityClient& e) { return covenantOf(e)->isEnemy(playerCovenant()) ? 1 : 6; }},
    {[](const EntityClient& e) { return !e.isNpc; },
     [](const EntityClient& e) {
         // This row takes every non-NPC left over, so the rows below see NPCs only. Dead monsters
         // and things that are no monsters end here without a colour.
         if (!e.isMonsterType() || !e.isAlive())
             return EntityClient::noMapColor;
         if (e.hasQuestForPlayer())
             return 3;
         if (e.isInPlayerCovenant())
             return 34;
         return e.isAttackable(false) ? 1 : 2;
     }},
    {[](const EntityClient& e) { return e.isAttackable(false); }, [](const EntityClient&) { return 1; }},
    {[](const EntityClient& e) { return isPartyMember(e) || e.isInPlayerCovenant(); },
     [](const EntityClient&) { return 34; }},
    {[](const EntityClient& e) { return e.npcRenegade || e.npcThief; },
     [](const EntityClient&) { return 1; }},
    {[](const EntityClient&) { return true; },
     [](const EntityClient& e) { return hasTaskForPlayer(e) ? 95 : 3; }},
};

} // namespace

int EntityClient::getMapColorIndex() const
{
    // Attached entities show their top parent's colour.
    const EntityClient* top = this;
    // The climb ends at an entity without a parent, so attachments must not form a ring.
    while (const EntityClient* parent = top->getAttachedParent())
        top = parent;
    // The last row matches everything, so a row decides for any entity; noMapColor can still come
    // from a row's colour function.
    for (const MapColorRow& row : mapColorRows)
        if (row.matches(*top))
            return row.color(*top);
    return noMapColor;
}

bool EntityClient::getMapColor(Color& out) const
{
    const int index = showBlip ? getMapColorIndex() : noMapColor;
    // On false, out is left untouched, so callers must check the result before using it.
    if (index == noMapColor)
        return false;
    out = getPaletteColor(index);
    return true;
}

const ResourceHandle& EntityClient::getOutlineTexture() const
{
    // The index is taken directly, so showBlip doesn't affect the outline, and noMapColor can be
    // passed on.
    return getClientRenderHooks().getOutlineTexture(getMapColorIndex(), isPlanet() && usePlanetOutline,
                                                    archetypeIsStarbase() && useStarbaseOutline);
}

bool EntityClient::isShownOnMap(bool worldMap) const
{
    if (hideFromMiniMap || (worldMap && hideFromWorldMap))
        return false;
    // Players and the player's quest items return before the alpha, colour and reveal tests, so
    // those can't hide them; the two hide flags above can.
    if (isHumanPlayer(*this) || isQuestItemOfPlayer())
        return true;
    const EntityClient* parent = getAttachedParent();
    if (alpha <= 0.0f || (parent && parent->alpha <= 0.0f))
        return false;
    if (isQuestObject())
        return true;
    Color color;
    // An attached entity gets no blip of its own. The colour is fetched just to learn whether
    // there is one.
    if (isDead() || attachedTo != -1 || !getMapColor(color) || isHidden())
        return false;
    if ((gWorld && !gWorld->isLevelLoaded(position.level)) || !getEntityClientHost().isRevealed(position) ||
        isSecret)
        return false;
    for (const StatusEffectClient* effect : statusEffects)
        if (effect->hideFromMiniMap)
            return false;
    // Past the early returns, the world map shows only NPCs of the party, while the radar shows
    // whatever passed the tests.
    return !worldMap || (isNpc && isPartyMember(*this));
}

bool EntityClient::isNonHostileForRadar() const
{
    if (isPlanet())
        return false;
    if (isInPlayerCovenant() || isRescueTarget() || isDeliveryTarget() ||
        (canBeEscorted && getAlpha() >= 1.0f) || covenantIndex == -1 || isPartyMember(*this))
        return true;
    const CovenantBase* own = getOwnCovenant();
    const CovenantBase* player = playerCovenant();
    // If either covenant can't be found there is no treaty to read, and the entity counts as
    // friendly.
    if (!own || !player)
        return true;
    const int treaty = own->getTreaty(player);
    return treaty != CovenantTreatyWar && treaty != CovenantTreatyRaid;
}
