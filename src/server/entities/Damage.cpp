/*
 * Holds damage as a list of float ranges, one entry per damage type when built through addDamage.
 * Scaling changes the floats in place, and whole numbers appear only on reading, when both bounds
 * are truncated and put in order. Rolls and totals go through that same reading step and add up in
 * 64 bits before being clamped to int.
 */
#include "server/entities/Damage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/EntryFields.h"
#include "core/RandomGenerator.h"

namespace {

// The float nearest to the int limits that still converts: randomRound must
// never see a value whose floor or ceiling lies outside the int range.
const float largestRoundable = 2147483520.0f;

int saturate(long long value)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

void orderedBounds(const DamageComponent& component, int& min, int& max)
{
    min = truncateDamageBound(component.min);
    max = truncateDamageBound(component.max);
    if (min > max)
        std::swap(min, max);
}

} // namespace

int truncateDamageBound(double value)
{
    int out = 0;
    // The check fails for NaN and for values outside int; NaN then becomes 0 and the others go to
    // the nearer int limit.
    if (floatToIntChecked(std::trunc(value), out))
        return out;
    if (std::isnan(value))
        return 0;
    return value > 0 ? INT_MAX : INT_MIN;
}

Damage::Damage(int min, int max, DamageType type)
{
    addDamage(min, max, type);
}

void Damage::addDamage(int min, int max, DamageType type)
{
    if (min == 0 && max == 0)
        return;
    DamageComponent* component = findComponent(type, true);
    component->min += static_cast<float>(min);
    // The maximum never ends below the minimum: adding 5..3 to an empty type stores 5..5.
    component->max = std::max(component->min, component->max + static_cast<float>(max));
}

DamageComponent* Damage::findComponent(DamageType type, bool create)
{
    for (DamageComponent& component : components)
        if (component.type == type)
            return &component;
    if (!create)
        return nullptr;
    components.push_back(DamageComponent{0.0f, 0.0f, type});
    return &components.back();
}

void Damage::getRange(DamageType type, int& min, int& max) const
{
    min = 0;
    max = 0;
    for (const DamageComponent& component : components)
        if (component.type == type) {
            orderedBounds(component, min, max);
            return;
        }
}

bool Damage::getRangeAt(int index, int& min, int& max, DamageType& type) const
{
    min = 0;
    max = 0;
    type = DamageTypePhysical;
    if (index < 0 || index >= size())
        return false;
    orderedBounds(components[index], min, max);
    type = components[index].type;
    return true;
}

int Damage::rollAt(int index, int& amount, DamageType& type) const
{
    int min = 0, max = 0;
    amount = 0;
    if (!getRangeAt(index, min, max, type))
        return 0;
    float value = randomRange(static_cast<float>(min), static_cast<float>(max), 0);
    // INT_MAX as a float becomes 2147483648, one past the int range, so the roll is pulled back
    // before rounding.
    value = std::max(-largestRoundable, std::min(value, largestRoundable));
    amount = randomRound(value);
    return amount;
}

int Damage::rollTotal() const
{
    long long total = 0;
    for (int i = 0; i < size(); ++i) {
        int amount = 0;
        DamageType type = DamageTypePhysical;
        total += rollAt(i, amount, type);
    }
    // Two rolls of 2000000000 would overflow an int; the wide sum is clamped to INT_MAX instead.
    return saturate(total);
}

void Damage::getTotals(int& min, int& max) const
{
    long long low = 0, high = 0;
    for (const DamageComponent& component : components) {
        int a = 0, b = 0;
        orderedBounds(component, a, b);
        low += a;
        high += b;
    }
    min = saturate(low);
    max = saturate(high);
}

// Fractions are kept between calls: 3 scaled by 0.5 reads as 1, yet scaling by 2 afterwards gives
// 3 again.
void Damage::scale(float factor)
{
    if (factor == 1.0f)
        return;
    for (DamageComponent& component : components) {
        component.min *= factor;
        component.max *= factor;
    }
}

// Null means nothing was scaled, either because the type is absent or because the factor is 1.
DamageComponent* Damage::scaleType(float factor, DamageType type)
{
    if (factor == 1.0f)
        return nullptr;
    DamageComponent* component = findComponent(type, false);
    if (component) {
        component->min *= factor;
        component->max *= factor;
    }
    return component;
}

// Relabels without merging, so a component keeps its index and its own roll.
void Damage::changeType(DamageType from, DamageType to)
{
    for (DamageComponent& component : components)
        if (component.type == from)
            component.type = to;
}

bool Damage::hasDamage() const
{
    for (const DamageComponent& component : components)
        if (component.max > 0.0f)
            return true;
    return false;
}
