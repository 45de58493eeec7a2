// The vendor gambles on an item.
#include "server/spawn/ItemGambles.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/Systems.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/game/WorldNews.h"
#include "server/items/Item.h"

namespace {

const int Stream = 0;

// A chance of zero or less fails before a number is drawn, so an impossible gamble leaves stream 0
// where it was.
bool chanceSucceeds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, Stream);
}

// Only a Player is sent the message. For any other Sentient the refusal is silent, and the
// caller's false is the one sign of it.
void refuse(Sentient* holder, const char* key)
{
    if (auto* player = dynamic_cast<Player*>(holder))
        if (gGame)
            worldNews()->sendMessageToPlayer(player, LocalizationSystem::makeKey(key), 2, true, 0, -1, -1);
}

int effectiveMaxDurability(const Item& item)
{
    return item.getMaxDurability();
}

// A failed gamble's damage: one point off the maximum and the durability.
void damageOnce(Item& item, float chance)
{
    // The roll comes before the durability test, so a positive chance uses up a draw even on an
    // item that has no maximum durability to lose.
    if (!chanceSucceeds(chance) || effectiveMaxDurability(item) <= 0)
        return;
    item.changeMaxDurability(-1);
    // Durability at zero is left there, so this step cannot push it negative.
    if (item.durability > 0)
        item.setDurability(item.durability - 1);
}

void playResult(Sentient* holder, bool success)
{
    holder->playSound(success ? "Sounds/gamblingSuccess.ogg" : "Sounds/gamblingFailure.ogg", 100.0f, 0);
}

} // namespace

bool gambleReducePowerLoad(Item& item, Sentient* holder)
{
    if (!holder || !gGameRules)
        return false;
    const GameRules& rules = *gGameRules;
    const int base = item.getStatChange(StatPowerLoad);
    if (base <= 0) {
        refuse(holder, "CantReducePowerLoadMore");
        return false;
    }
    // The lowest load the gamble may reach is a share of base, but not less than the rule's
    // minimum: base 21, multiplier 0.5 and minimum 3 give max(10, 3) = 10.
    const int floorLoad =
        std::max(static_cast<int>(std::floor(base * rules.reducePowerLoadMinMult)), rules.reducePowerLoadMin);
    const int current = item.powerLoad;
    if (floorLoad >= current) {
        refuse(holder, "CantReducePowerLoadMore");
        return false;
    }
    // The chance shrinks as the load comes down: with base 20 and multiplier 0.8 it is 0.8 at load
    // 20 and 0.4 at load 10.
    if (chanceSucceeds(static_cast<float>(current) / static_cast<float>(base) * rules.reducePowerLoadChanceMult)) {
        const float cut = randomRange(rules.reducePowerLoadMinReduceMult, rules.reducePowerLoadMaxReduceMult, Stream);
        // Rounding up makes any positive cut worth at least one point: load 20 with cut 0.13 loses
        // ceil(2.6) = 3 and becomes 17, unless floorLoad stops it sooner.
        item.powerLoad = std::max(floorLoad, current - static_cast<int>(std::ceil(current * cut)));
        holder->recalculateStats(false);
        playResult(holder, true);
    } else if (chanceSucceeds(rules.reducePowerLoadDamageChance) && effectiveMaxDurability(item) > 0) {
        item.changeMaxDurability(-1);
        if (item.durability > 0)
            item.setDurability(item.durability - 1);
        playResult(holder, false);
    }
    // A lost roll that did no damage also ends here, without a sound, because the roll itself was
    // made.
    return true;
}

bool gambleEnhance(Item& item, Sentient* holder)
{
    if (!holder || !gGameRules)
        return false;
    if (!item.getModifiersAllowed() || item.rarity == ItemRarityLegendary) {
        refuse(holder, "CantEnhanceItemMore");
        return false;
    }
    // Adding one keeps the divisor above zero at rarity 0 and makes rarer items harder: the full
    // multiplier at rarity 0, half at 1, a quarter at 3.
    const float chance = 1.0f / static_cast<float>(item.rarity + 1) * gGameRules->enhanceItemChanceMult;
    if (chanceSucceeds(chance)) {
        DatabaseEntry* socket = gDatabase ? gDatabase->findEntry("ModifierChipSocket1") : nullptr;
        if (socket && item.addModifier(socket, 0.5f, false)) {
            const int index = item.findModifier(socket, 0.5f);
            if (index >= 0)
                item.applyModifier(index, false, true);
            holder->recalculateStats(false);
            playResult(holder, true);
        }
    } else {
        // damageOnce reports nothing back, so the maximum is compared before and after to play the
        // failure sound only when a point really came off.
        const int before = effectiveMaxDurability(item);
        damageOnce(item, gGameRules->enhanceItemDamageChance);
        if (effectiveMaxDurability(item) != before)
            playResult(holder, false);
    }
    return true;
}

bool gambleIncreaseDurability(Item& item, Sentient* holder)
{
    const DatabaseEntry* entry = item.getDatabaseEntry();
    if (!holder || !entry || !gGameRules || effectiveMaxDurability(item) <= 0)
        return false;
    if (item.crew) {
        refuse(holder, "CantIncreaseDurabilityCrew");
        return false;
    }
    if (item.unbreakable) {
        refuse(holder, "CantIncreaseDurabilityUnbreakable");
        return false;
    }
    const GameRules& rules = *gGameRules;
    // An item whose durability follows armor plating takes its base from that stat. Others compute
    // it: base 20 plus 1.5 per level at level 7 is 30.5, floored to 30.
    const int base = item.durabilityTiedToStat == StatArmorPlating
                         ? item.getStatChange(StatMaxArmorPlating)
                         : static_cast<int>(std::floor(entry->getFloat("DurabilityBase", 0.0f) +
                                                       item.level * entry->getFloat("DurabilityPerLevel", 0.0f)));
    const int cap = static_cast<int>(std::floor(base * rules.increaseDurabilityMaxMult));
    if (cap <= 0)
        return false;
    const int e = effectiveMaxDurability(item);
    if (e >= cap) {
        refuse(holder, "CantIncreaseDurabilityMore");
        return false;
    }
    // Here cap > e > 0, so the division is sound. The chance falls as the maximum nears the cap: e
    // 30 under cap 45 gives 15/45, a third of the multiplier.
    if (chanceSucceeds(static_cast<float>(cap - e) / static_cast<float>(cap) * rules.increaseDurabilityChanceMult)) {
        const float rise =
            randomRange(rules.increaseDurabilityMinIncreaseMult, rules.increaseDurabilityMaxIncreaseMult, Stream);
        // With e 30 and rise 0.12 the gain is ceil(3.6) = 4, so target is 34; a cap of 32 would
        // hold it to 32.
        const int target = std::min(cap, e + static_cast<int>(std::ceil(e * rise)));
        item.maxDurability += target - e;
        holder->recalculateStats(false);
        playResult(holder, true);
    } else if (chanceSucceeds(rules.increaseDurabilityDamageChance)) {
        const float wear =
            randomRange(rules.increaseDurabilityMinDamageMult, rules.increaseDurabilityMaxDamageMult, Stream);
        // The loss is a share of the maximum e, not of the durability left, and it goes through
        // damageDurability instead of changeMaxDurability as in the other two gambles.
        item.damageDurability(static_cast<int>(std::ceil(e * wear)), holder, true);
        playResult(holder, false);
    }
    return true;
}
