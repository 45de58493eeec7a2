#pragma once
// CovenantTrait: a named quirk of a race, read from a "CovenantTrait" entry.
// It multiplies some of a covenant's 32 multipliers (CovenantMultiplierType:
// Trading, StartWar, ...) and may give the covenant's members a status
// effect. A trait is known everywhere by its index in the registry's list,
// which is also how a covenant's traits travel in its saved and sent state.
//
// A race names its fixed traits in its definition's Trait list and how many
// it wants in NumTraits; chooseCovenantTraits fills the rest at random,
// skipping traits already taken and traits that conflict with them.
//
// Built once by the game rules at start-up, read-only afterwards. Main
// thread only.
#include "assets/DefinitionList.h"
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class CovenantDefinition;
class DatabaseEntry;

class CovenantTrait : public SimpleData {
  public:
    CovenantTrait();
    void processDatabaseEntry(DatabaseEntry* entry) override;

    // 1.0 for a value outside CovenantMultiplierType.
    float getCovMult(int type) const;
    // The name, and on a new line the description when there is one.
    void getDescription(String& out) const;
    // Only this trait's own ConflictingTrait counts: a trait naming B
    // conflicts with a list holding B, not the other way round.
    bool conflictsWith(const Array<CovenantTrait*>& traits) const;

    int index = -1;
    String name;
    String desc;
    String textureName;
    DatabaseEntry* statusEffect = nullptr;     // owned by the database
    Array<float> covMult;                      // CovenantMultiplierTypeCount values
    DatabaseEntry* conflictingTrait = nullptr; // owned by the database
};

// Builds one trait per CovenantTrait entry in database order into list
// (emptied first), each with its index.
void loadCovenantTraitList(DefinitionList<CovenantTrait>& list);

// Fills traits for a covenant of the definition: the named traits the
// registry knows, then random ones until NumTraits, never a duplicate or a
// trait that conflicts with those taken. When no trait can be added any more
// it stops with a warning instead of drawing forever. Draws on stream 0.
void chooseCovenantTraits(const CovenantDefinition& definition, Array<CovenantTrait*>& traits);

// The product of the traits' multipliers of one type: what a covenant's own
// multiplier is multiplied by.
float getTraitMultiplier(const Array<CovenantTrait*>& traits, int type);
