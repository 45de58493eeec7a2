#pragma once
// CovenantInfluence: a covenant's standing in the galaxy, kept as four
// amounts by how it was earned (adventure, competition, world, transferred).
// An add keeps the total, and the changed amount, at most the rules'
// MaxInfluence; the sums are formed in 64 bits so neither wraps. A subtract
// has no floor: amounts may be negative.
#include "shared/covenants/CovenantBase.h"

class PackedData;

class CovenantInfluence {
  public:
    void clear();
    int getTotal() const;
    int get(int component) const;
    // An amount that would lift the total past the cap is cut to fit; a
    // total already past the cap makes the component fall until it fits.
    void add(int component, int amount);
    void subtract(int component, int amount);
    void copyFrom(const CovenantInfluence& other);
    // The giver loses the whole amount even when the receiver's cap cuts
    // what arrives.
    static void transfer(CovenantInfluence& from, CovenantInfluence& to, int amount);
    void addAdventure(int amount, float mult);
    void addWorld(int amount, float mult);
    // The competition gain for destroying a covenant with that influence:
    // its adventure, competition and world amounts (not what it was given)
    // scaled by mult and the rules' InfluenceMultDestroyedCovenant, rounded
    // up. Answers the gain.
    int addForDestroyedCovenant(const CovenantInfluence& destroyed, float mult);
    // Influence from experience a member of level gained from a source (0
    // combat, 1 secret, 2 quest, 3 exploration); combat counts as
    // adventure, the rest as world. mult is the covenant's Influence
    // multiplier.
    void gainFromXp(int level, int xpSource, int xp, float mult);
    void write(PackedData& data) const;
    // False (stream failed, amounts untouched) for a short record.
    bool read(PackedData& data);

    int amounts[CovenantInfluenceComponentCount] = {};
};
