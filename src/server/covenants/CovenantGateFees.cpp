// What the owners of a system's jump gate charge and are paid (who owns
// which gate is LevelState's).
#include <cmath>

#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantPlanets.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/LevelState.h"

// Decides who may use a jump gate, what the passage costs and how the payment is split. Ownership
// is a bit mask per level in LevelState, bit n standing for the covenant at index n, and both
// pricing and payment walk that mask. The price depends on each owner's relation to the payer and
// on the level's monster level. A gate without owners still has a price, but paying for it reports
// failure.
bool CovenantPlanets::canUseGate(const Player* player, int gateLevel) const
{
    if (!player || !player->isGateKnown(gateLevel))
        return false;
    return p.levels.countJumpGateOwners(gateLevel) > 0 || player->boundGateLevel == gateLevel;
}

int CovenantPlanets::getJumpGatePrice(const Covenant* payer, int level, const Covenant* singleOwner)
{
    if (!payer || !gGameRules || level < 0 || level >= p.world.getNumLevels())
        return 0;
    const int monsterLevel = p.world.getMonsterLevel(level);
    float price = 0.0f;
    if (singleOwner) {
        // A named owner is priced as if it held the gate alone, whatever the mask says.
        price = gGameRules->getJumpGatePriceShare(singleOwner->getRelation(payer->covenantIndex),
                                                  monsterLevel, 1);
    } else if (int owners = p.levels.countJumpGateOwners(level); owners > 0) {
        // Each owner contributes a share priced by its own relation to the payer, so one gate can
        // cost two covenants different sums.
        for (int bit = 0; bit < MaxMaskedCovenants && bit < p.covenants.size(); ++bit) {
            Covenant* owner = p.covenants[bit];
            if (owner && (p.levels.jumpGateOwners[level] & (1 << bit)))
                price += gGameRules->getJumpGatePriceShare(owner->getRelation(payer->covenantIndex),
                                                           monsterLevel, owners);
        }
    } else {
        price =
            gGameRules->getJumpGatePriceShare(gGameRules->relationForJumpGateEmptySystem, monsterLevel, 1);
    }
    // Rounded up once, after adding: three shares of 3.4 make 10.2 and cost 11, not 12.
    return static_cast<int>(std::ceil(price));
}

int CovenantPlanets::getJumpGatePriceFor(const Player* player, int level)
{
    // The player's own bound gate is free.
    if (!player || player->boundGateLevel == level)
        return 0;
    return getJumpGatePrice(player->getCovenant(), level, nullptr);
}

bool CovenantPlanets::payJumpGateOwners(int amount, int level)
{
    if (amount == 0)
        return true;
    int owners = p.levels.countJumpGateOwners(level);
    if (owners == 0)
        return false;
    // Integer division: 100 among three owners gives 33 each.
    const int share = amount / owners;
    for (int bit = 0; bit < MaxMaskedCovenants && bit < p.covenants.size(); ++bit) {
        if (!(p.levels.jumpGateOwners[level] & (1 << bit)))
            continue;
        Covenant* covenant = p.covenants[bit];
        if (covenant && !covenant->destroyed)
            covenant->addMoney(share);
    }
    return true;
}
