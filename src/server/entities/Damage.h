#pragma once
// Damage: the damage ranges one attack, projectile, skill, status effect or
// explosion carries, at most one range per damage type when built through
// addDamage. Creatures build it, projectiles copy it at launch and the
// combat rules roll it component by component.
//
// A stored minimum may exceed its maximum; every reader orders the pair.
// Readers turn the bounds into ints by truncation, saturating at the int
// range (NaN reads as 0), because the bounds come from data files.
#include "core/Containers.h"
#include "rules/GameEnums.h"

struct DamageComponent {
    float min = 0.0f;
    float max = 0.0f;
    DamageType type = DamageTypePhysical;
};

class Damage {
  public:
    Damage() = default;
    // The one range, built with addDamage.
    Damage(int min, int max, DamageType type);

    // Nothing when both are 0. Otherwise the type's component (appended as
    // (0, 0, type) when missing) gets min += min and max = the larger of the
    // new min and old max + max, so a range never narrows.
    void addDamage(int min, int max, DamageType type);
    // The first component of the type; when missing, appended as (0, 0,
    // type) with create, else null.
    DamageComponent* findComponent(DamageType type, bool create);
    // The type's truncated, ordered bounds; 0 and 0 when it is missing.
    void getRange(DamageType type, int& min, int& max) const;
    // The same for the component at index; false (0, 0, Physical) for an
    // index outside the list.
    bool getRangeAt(int index, int& min, int& max, DamageType& type) const;
    // A uniform float between the component's ordered bounds, rounded by
    // randomRound (stream 0); 0 for an index outside the list.
    int rollAt(int index, int& amount, DamageType& type) const;
    // One roll per component, in order, added up.
    int rollTotal() const;
    // Sums of the truncated, ordered bounds.
    void getTotals(int& min, int& max) const;
    // Exactly 1.0 changes nothing (fractional bounds stay as they are).
    void scale(float factor);
    // Exactly 1.0 changes nothing and answers null; otherwise the type's
    // component, scaled (null when the type is missing).
    DamageComponent* scaleType(float factor, DamageType type);
    void changeType(DamageType from, DamageType to);
    // Some component has a maximum above 0.
    bool hasDamage() const;
    int size() const { return static_cast<int>(components.size()); }
    void clear() { components.clear(); }
    const DamageComponent& getComponent(int index) const { return components[index]; }

  private:
    Array<DamageComponent> components;
};

// A float bound as an int: truncated, NaN gives 0, beyond the int range it
// saturates.
int truncateDamageBound(double value);
