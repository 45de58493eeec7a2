#pragma once
// The money statistic changed without passing the int range.
#include <algorithm>
#include <cstdint>

#include "server/entities/Entity.h"

// Adds amount (negative takes away) to the entity's money; capped at max
// when max is not negative.
inline void changeMoney(Entity& entity, int64_t amount, int max)
{
    int64_t sum = static_cast<int64_t>(entity.getStat(StatMoney)) + amount;
    if (max >= 0 && sum > max)
        sum = max;
    sum = std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, sum));
    entity.setStat(StatMoney, static_cast<int>(sum));
}
