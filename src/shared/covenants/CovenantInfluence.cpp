/*
 * Holds covenant influence as four separate amounts and limits their sum to the rules' cap. Scaled
 * gains are rounded to whole numbers and then go through add, the one place that applies the cap;
 * clear, subtract, copyFrom and read change the amounts directly. The total is summed afresh on
 * each call, so no cached value has to be kept in step.
 */
#include "shared/covenants/CovenantInfluence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/PackedData.h"
#include "rules/GameRules.h"

namespace {

bool validComponent(int component)
{
    return component >= 0 && component < CovenantInfluenceComponentCount;
}

} // namespace

void CovenantInfluence::clear()
{
    std::fill(std::begin(amounts), std::end(amounts), 0);
}

int CovenantInfluence::getTotal() const
{
    // A 32-bit sum, as the record's total is read everywhere.
    uint32_t total = 0;
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    for (int amount : amounts)
        total += static_cast<uint32_t>(amount);
    return static_cast<int>(total);
}

int CovenantInfluence::get(int component) const
{
    return validComponent(component) ? amounts[component] : 0;
}

void CovenantInfluence::add(int component, int amount)
{
    if (!validComponent(component))
        return;
    // Without loaded rules the cap is 0, so an add cannot leave the total above zero.
    const int64_t max = gGameRules ? gGameRules->maxInfluence : 0;
    const int64_t total = getTotal();
    int64_t change = amount;
    // With a cap of 1000, a total of 990 cuts an add of 50 to 10; a total of 1020 turns an add of
    // 5 into -20.
    if (total + change > max)
        change = max - total;
    // Other components may be negative, so one amount could pass the cap while the total fits;
    // hence this second limit.
    const int64_t result = std::min<int64_t>(static_cast<int64_t>(amounts[component]) + change, max);
    amounts[component] = static_cast<int>(std::max<int64_t>(result, INT32_MIN));
}

void CovenantInfluence::subtract(int component, int amount)
{
    if (validComponent(component))
        amounts[component] =
            static_cast<int>(static_cast<uint32_t>(amounts[component]) - static_cast<uint32_t>(amount));
}

void CovenantInfluence::copyFrom(const CovenantInfluence& other)
{
    std::copy(std::begin(other.amounts), std::end(other.amounts), std::begin(amounts));
}

void CovenantInfluence::transfer(CovenantInfluence& from, CovenantInfluence& to, int amount)
{
    from.subtract(TransferredInfluence, amount);
    to.add(TransferredInfluence, amount);
}

void CovenantInfluence::addAdventure(int amount, float mult)
{
    // Floor rounds toward the lower number: 5 at 0.5 gives 2, but -5 gives -3.
    add(AdventureInfluence, static_cast<int>(std::floor(static_cast<float>(amount) * mult)));
}

void CovenantInfluence::addWorld(int amount, float mult)
{
    add(WorldInfluence, static_cast<int>(std::floor(static_cast<float>(amount) * mult)));
}

int CovenantInfluence::addForDestroyedCovenant(const CovenantInfluence& destroyed, float mult)
{
    const float held = static_cast<float>(destroyed.amounts[AdventureInfluence]) +
                       static_cast<float>(destroyed.amounts[CompetitionInfluence]) +
                       static_cast<float>(destroyed.amounts[WorldInfluence]);
    const float factor = gGameRules ? gGameRules->influenceMultDestroyedCovenant : 0.0f;
    const int gain = static_cast<int>(std::ceil(held * mult * factor));
    add(CompetitionInfluence, gain);
    // This is the gain before add applies the cap, so the stored amount may rise by less.
    return gain;
}

void CovenantInfluence::gainFromXp(int level, int xpSource, int xp, float mult)
{
    if (!gGameRules)
        return;
    const float percent = gGameRules->getLevelDifferenceXpPercent(1, level, true);
    // Rounded down here and again after mult: at percent 1, 7 xp at 0.5 gives 3, then mult 1.5
    // gives 4, not 5.
    const int amount = static_cast<int>(
        std::floor(percent * static_cast<float>(xp) * gGameRules->getInfluenceMult(xpSource)));
    if (xpSource == 0)
        addAdventure(amount, mult);
    else
        addWorld(amount, mult);
}

void CovenantInfluence::write(PackedData& data) const
{
    for (int amount : amounts)
        data.writeInt(amount, 32);
}

bool CovenantInfluence::read(PackedData& data)
{
    // Read into a local array first, so a stream that ends midway cannot leave old and new amounts
    // mixed.
    int read[CovenantInfluenceComponentCount];
    for (int& amount : read)
        amount = data.readInt(32);
    if (data.hasFailed())
        return false;
    std::copy(std::begin(read), std::end(read), std::begin(amounts));
    return true;
}
