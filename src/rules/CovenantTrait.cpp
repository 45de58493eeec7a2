/*
 * Loads covenant traits from the database and picks the set a covenant gets. Each trait starts
 * neutral and takes over just the multipliers its entry sets; conflicts between traits are
 * recognised by comparing database entry pointers. The choice reads the trait list of gGameRules,
 * so that list must be loaded first. It takes the traits named by the definition and then draws
 * from those that still fit, and getTraitMultiplier folds the chosen traits into one factor.
 */
#include "rules/CovenantTrait.h"

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"

// 1 is the neutral factor, so a trait without data leaves every product unchanged.
CovenantTrait::CovenantTrait() : covMult(CovenantMultiplierTypeCount, 1.0f) {}

// Everything read from the entry is reset first, so processing a second entry keeps nothing of the
// first, and a null entry leaves a neutral trait.
void CovenantTrait::processDatabaseEntry(DatabaseEntry* entry)
{
    name.clear();
    desc.clear();
    textureName.clear();
    statusEffect = nullptr;
    covMult.assign(CovenantMultiplierTypeCount, 1.0f);
    conflictingTrait = nullptr;
    if (!entry)
        return;

    name = entry->getString("Name");
    desc = entry->getString("Desc");
    textureName = entry->getString("TextureName");
    String effect = entry->getString("StatusEffect");
    if (!effect.empty() && gDatabase)
        statusEffect = gDatabase->findEntry(effect);
    // Only keys the entry has change a multiplier: an explicit 0 is honoured.
    for (int type = 0; type < CovenantMultiplierTypeCount; ++type) {
        // Builds keys such as "CovMultTrading" from the multiplier's name.
        String key =
            "CovMult" + gCovenantMultiplierTypeNames.numToName(static_cast<CovenantMultiplierType>(type));
        if (entry->hasKey(key))
            covMult[type] = entry->getFloat(key, 0.0f);
    }
    String conflicting = entry->getString("ConflictingTrait");
    if (!conflicting.empty() && gDatabase)
        conflictingTrait = gDatabase->findEntry(conflicting, String(), DbTypeCovenantTrait);
}

float CovenantTrait::getCovMult(int type) const
{
    if (type < 0 || type >= static_cast<int>(covMult.size()))
        return 1.0f;
    return covMult[type];
}

void CovenantTrait::getDescription(String& out) const
{
    out = name;
    if (!desc.empty())
        out += "\n" + desc;
}

bool CovenantTrait::conflictsWith(const Array<CovenantTrait*>& traits) const
{
    // Without this test, a trait that has no conflict would match any listed trait whose own entry
    // is null.
    if (!conflictingTrait)
        return false;
    for (const CovenantTrait* trait : traits)
        if (trait && trait->getDatabaseEntry() == conflictingTrait)
            return true;
    return false;
}

void loadCovenantTraitList(DefinitionList<CovenantTrait>& list)
{
    list.load(gDatabase, DbTypeCovenantTrait, [](CovenantTrait& trait, DatabaseEntry* entry, int index) {
        trait.setDatabaseEntry(entry);
        trait.index = index;
        return true;
    });
}

void chooseCovenantTraits(const CovenantDefinition& definition, Array<CovenantTrait*>& traits)
{
    traits.clear();
    if (!gGameRules || gGameRules->covenantTraits.empty())
        return;
    const Array<CovenantTrait*>& all = gGameRules->covenantTraits;
    for (const String& traitName : definition.trait)
        if (CovenantTrait* trait = gGameRules->findCovenantTrait(traitName))
            traits.push_back(trait);

    // Drawing among the traits that still fit is the same uniform choice as
    // drawing from all and retrying, but it cannot run forever.
    Array<CovenantTrait*> candidates;
    // Runs only while traits are lacking: named traits that already reach numTraits leave nothing
    // to draw. Candidates are rebuilt each round because every pick can rule out others.
    while (static_cast<int>(traits.size()) < definition.numTraits) {
        candidates.clear();
        for (CovenantTrait* trait : all)
            if (trait && traits.find(trait) == -1 && !trait->conflictsWith(traits))
                candidates.push_back(trait);
        if (candidates.empty()) {
            logWarning(formatString("Covenant %s has %d of its %d traits: no other trait fits\n",
                                    definition.getName().c_str(), static_cast<int>(traits.size()),
                                    definition.numTraits));
            return;
        }
        traits.push_back(candidates[randomInt(static_cast<int>(candidates.size()), 0)]);
    }
}

// Factors 1.2 and 0.5 give 0.6; an empty list gives 1.
float getTraitMultiplier(const Array<CovenantTrait*>& traits, int type)
{
    float product = 1.0f;
    for (const CovenantTrait* trait : traits)
        if (trait)
            product *= trait->getCovMult(type);
    return product;
}

CovenantTrait* GameRules::findCovenantTrait(const String& name) const
{
    return covenantTraits.findByName(name);
}
