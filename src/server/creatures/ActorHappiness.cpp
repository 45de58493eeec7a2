// Town NPC happiness: the statistic that town events move, the local-hero
// threshold and the floating text the players near the NPC see.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "core/String.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"

namespace {

const char* const localHeroEffect = "StatusEffectLocalHero";

void announce(const Actor& npc, const char* key)
{
    if (!gEntityWorld)
        return;
    const String name = gEntityWorld->getEntityDisplayName(&npc);
    gEntityWorld->broadcastMessage(LocalizationSystem::makeKey(key, "%s", name.c_str()), NewsMessageTypes::MessageForeignNews,
                            true, 0, -1, -1);
}

} // namespace

void Actor::setHappiness(int value)
{
    if (!isNpc())
        return;
    // The old value has to be read before the statistic is set, because the tests below look for a
    // crossing of the threshold.
    const int old = getStat(StatHappiness);
    setStat(StatHappiness, value);
    const int threshold = gGameRules ? gGameRules->localHeroMinHappiness : 0;
    // Reaching the threshold counts as being a hero. With a threshold of 50, going from 49 to 50
    // adds the effect, 50 to 60 does nothing, and 50 to 49 removes it.
    if (old < threshold && threshold <= value) {
        addStatusEffectByName(localHeroEffect, this, 1, false);
        announce(*this, "NpcLocalHero");
    } else if (value < threshold && threshold <= old) {
        removeStatusEffectByName(localHeroEffect, true);
        announce(*this, "NpcNotLocalHero");
    }
}

void Actor::changeHappiness(float amount)
{
    if (!isNpc() || !gGameRules)
        return;
    // Gains and losses have separate factors, so town events can weigh more in one direction.
    if (amount > 0.0f)
        amount *= gGameRules->positiveHappinessMult;
    else if (amount < 0.0f)
        amount *= gGameRules->negativeHappinessMult;
    const int change = randomRound(amount);
    // A small amount can round to nothing; then neither the statistic nor the floating text
    // changes.
    if (change == 0)
        return;
    // The statistic changes even without an entity world; only the text is left out then.
    setHappiness(getStat(StatHappiness) + change);
    if (!gEntityWorld)
        return;
    // A negative change carries its own minus sign.
    const String line = change > 0 ? formatString("dmg %d ^c002+%d$$Hap$$", getEntityNumber(), change)
                                   : formatString("dmg %d ^c001%d$$UHap$$", getEntityNumber(), change);
    gEntityWorld->sendToPlayersNear(line, getPosition(), gGameRules->onScreenDistance, nullptr);
}
