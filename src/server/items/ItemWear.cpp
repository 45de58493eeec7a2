// The server item's wear: durability loss from use and combat, breaking,
// and full repair.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Entity.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"

namespace {

const int PlayStream = 0;
const float SoundRange = 100.0f;

bool chanceSucceeds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, PlayStream);
}

} // namespace

// Returns the part of the damage the item did not absorb. With durability 3 and amount 5 the item
// breaks and 2 comes back; when the item cannot wear, the whole amount comes back.
int Item::damageDurability(int amount, Sentient* holder, bool skipWhenSkillBusy)
{
    if (amount <= 0)
        return amount;
    if (skipWhenSkillBusy && onUseSkill && gItemSkillProvider && gItemSkillProvider->isRunning(onUseSkill))
        return amount;
    // A broken item stops here as well, so the consequences of breaking below do not run again at
    // each further hit.
    if (!gGameRules || !gGameRules->useDurability || maxDurability == 0 || durability == 0 || unbreakable)
        return amount;
    int leftover = 0;
    if (amount < durability) {
        durability -= amount;
        // Worn by a holder that does not meet its requirements, it wears twice.
        if (holder && !meetsRequirements(holder, false))
            durability = durability > amount ? durability - amount : 0;
    } else {
        leftover = amount - durability;
        durability = 0;
    }
    cachedValue = -1;
    if (crew && gGameRules) {
        const int max = getMaxDurability();
        // The change is in proportion to the damage absorbed: 3 points out of a maximum of 20
        // apply 0.15 of the configured change. Reaching zero adds the separate change for a death
        // on top.
        if (max > 0)
            changeCrewHappiness(float(amount - leftover) / float(max) * gGameRules->crewHappinessChangeDamage,
                                holder);
        if (durability == 0)
            changeCrewHappiness(gGameRules->crewHappinessChangeKilled, holder);
    }
    // From here on the item has just broken in someone's hands; ordinary wear ends here without
    // recalculating the holder.
    if (durability > 0 || !holder)
        return leftover;

    holder->recalculateStats(false);
    if (crew) {
        holder->playSound("Sounds/Items/crewDeath.ogg", SoundRange, 0);
        sendToHolder(holder, localizedWithName("CrewDied"), 3);
    } else {
        holder->playSound("Sounds/Items/itemBroke.ogg", SoundRange, 0);
        sendToHolder(holder, localizedWithName("ItemBroke"), 3);
    }
    if (questBoard() && worldNews()) {
        questBoard()->onItemBroken(this, holder);
        // Only a player gets the screen shake; other holders still reach the quest board.
        if (auto* player = dynamic_cast<Player*>(holder))
            worldNews()->sendToPlayer(player,
                                formatString("shake %.1f %.1f", gGameRules->specialHitScreenShakeStrength,
                                             gGameRules->specialHitScreenShakeTime));
    }
    return leftover;
}

// One roll for one point of wear. The target's multiplier scales the chance, not the amount lost.
void Item::checkDamageOnHit(Sentient* holder, Entity* target)
{
    if (!target)
        return;
    float chance = damageChances[ItemDamageChanceOnHit];
    // A bow's arrows strike the target, not the bow.
    if (!isBow())
        chance *= target->getHitDurabilityMult();
    if (chanceSucceeds(chance))
        damageDurability(1, holder, true);
}

// Miss kinds outside 1 to 3 cause no wear and draw no random number.
void Item::checkDamageOnHardMiss(Sentient* holder, int missKind)
{
    if (missKind >= 1 && missKind <= 3 && chanceSucceeds(damageChances[ItemDamageChanceOnHardMiss]))
        damageDurability(1, holder, true);
}

void Item::checkDamageWhenHit(Sentient* holder, bool critical, bool crushing, bool, bool stunning)
{
    // Any one of the three makes the hit special. It selects one chance or the other, so a hit
    // that is both critical and stunning still rolls once.
    const bool special = critical || crushing || stunning;
    if (chanceSucceeds(damageChances[special ? ItemDamageChanceWhenSpecialHit : ItemDamageChanceWhenHit]))
        damageDurability(1, holder, true);
}

void Item::repairFully(Sentient* holder)
{
    if (!canBeRepaired())
        return;
    // Both values must be read before durability is refilled, or the checks below could not tell
    // what changed.
    const bool wasBroken = isBroken();
    const int before = durability;
    durability = getMaxDurability();
    if (durability != before)
        cachedValue = -1;
    // A recalculation is needed only if the item was broken or one of its statistics depends on
    // durability; topping up an ordinary item skips it.
    if (holder && (wasBroken || (durabilityTiedToStat != StatNone && durability != before)))
        holder->recalculateStats(false);
}
