// A crew item's morale: it rises with pay, level-ups and good relations with
// its race, falls with time, wear and bad relations. At the unhappiness
// level the crew stops working; at the leaving level it is gone for good.
#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Sentient.h"
#include "server/items/Item.h"

// Moves a crew item's morale and tells the holder when it crosses a limit. Pay and race relations
// work out an amount and hand it to changeCrewHappiness, which applies the same-race factor and
// the bounds. Falling past a limit recalculates the holder's statistics there; recovery through
// pay is recalculated in payCrew.
bool Item::isSameRaceCrew(const Sentient* holder) const
{
    if (!crew || !holder || !covenant)
        return false;
    const CharacterClass* characterClass = holder->getCharacterClass();
    return characterClass && characterClass->covenantEntry == covenant;
}

float Item::changeCrewHappiness(float amount, Sentient* holder)
{
    if (!crew || !holder || !gGameRules || isCrewLeaving())
        return 0.0f;
    const float old = crewHappiness;
    if (amount >= 0.0f) {
        if (isSameRaceCrew(holder))
            amount *= gGameRules->crewSameRaceHappyMult;
        // The return value is what was really added: at 95 of 100, a gain of 10 returns 5.
        crewHappiness = std::min(crewHappiness + amount, gGameRules->crewHappinessMax);
        return crewHappiness - old;
    }
    // Taken before the drop, so the warning goes out on crossing the level and not on each later
    // loss.
    const bool wasUnhappy = isCrewUnhappy();
    if (isSameRaceCrew(holder))
        amount *= gGameRules->crewSameRaceUnhappyMult;
    crewHappiness += amount;
    // Leaving is tested first, so a drop past both levels sends only the message about leaving.
    if (isCrewLeaving()) {
        // Leaving is final: the floor keeps later changes from reviving it.
        crewHappiness = gGameRules->crewHappinessMin;
        sendToHolder(holder, localizedWithName("CrewLeft"), 2);
        holder->escapePodStolen(this);
        holder->recalculateStats(false);
    } else if (isCrewUnhappy() && !wasUnhappy) {
        sendToHolder(holder, localizedWithName("CrewUnhappy"), 2);
        holder->recalculateStats(false);
    }
    return crewHappiness - old;
}

void Item::payCrew(Sentient* holder)
{
    if (!crew || !gGameRules)
        return;
    // A rise in changeCrewHappiness recalculates nothing, so the old state is kept to notice crew
    // returning to work.
    const bool wasUnhappy = isCrewUnhappy();
    const float start = gGameRules->crewHappinessStart;
    float mult = gGameRules->crewHappinessPayMultAtStart;
    if (crewHappiness >= start) {
        const float span = gGameRules->crewHappinessMax - start;
        // The factor moves in a straight line from its start value to its value at the maximum.
        // With start 50, maximum 100 and factors 1 and 0.5, morale 75 is halfway and gives 0.75.
        if (span > 0.0f)
            mult += (crewHappiness - start) / span *
                    (gGameRules->crewHappinessPayMultAtMax - gGameRules->crewHappinessPayMultAtStart);
    } else {
        const float span = start - gGameRules->crewHappinessMin;
        if (span > 0.0f)
            mult += (start - crewHappiness) / span *
                    (gGameRules->crewHappinessPayMultAtMin - gGameRules->crewHappinessPayMultAtStart);
    }
    changeCrewHappiness(mult * gGameRules->crewHappinessChangePaid, holder);
    if (holder && wasUnhappy && !isCrewUnhappy())
        holder->recalculateStats(false);
}

void Item::changeCrewRaceRelation(const DatabaseEntry* covenantDefinition, Sentient* holder, float amount)
{
    if (!crew || !gGameRules || !covenant || covenant != covenantDefinition)
        return;
    // The sign picks the factor, so good and bad relations can weigh differently.
    changeCrewHappiness(amount * (amount >= 0.0f ? gGameRules->crewHappinessPositiveRaceRelationsMult
                                                 : gGameRules->crewHappinessNegativeRaceRelationsMult),
                        holder);
}
