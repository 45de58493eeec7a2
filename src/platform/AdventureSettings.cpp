/*
 * Copies the new-world choices from the user variables into the settings; with no gUserVarSystem
 * every field keeps its value.
 */
#include "platform/AdventureSettings.h"

#include <vector>

#include "core/UserVarSystem.h"

namespace {

const char* const handPickedModifierPrefix = "WorldModifier_";

} // namespace

void AdventureSettings::readMenuChoices()
{
    if (!gUserVarSystem)
        return;
    const UserVarSystemBase& vars = *gUserVarSystem;
    worldSize = vars.getIntVar("WorldSize");
    worldPace = vars.getIntVar("WorldPace");
    npcPace = vars.getIntVar("WorldNpcPace");
    worldTime = vars.getIntVar("WorldTime");
    dangerousMonsters = vars.getBoolVar("WorldDangerousMonsters");
    involvement = vars.getStringVar("ZarvoInvolvement");
    persistentWorldName = vars.getStringVar("PersistentWorldName");

    // Emptied first so a second call does not list a modifier twice.
    extraModifiers.clear();
    std::vector<UserVar*> variables;
    vars.collectByPrefix(handPickedModifierPrefix, variables);
    const size_t prefixLength = String(handPickedModifierPrefix).size();
    // Only variables that are switched on count, and the 14-character prefix is cut off:
    // WorldModifier_Example gives Example, while a bare WorldModifier_ is skipped.
    for (const UserVar* variable : variables)
        if (variable && variable->getBool() && variable->getName().size() > prefixLength)
            extraModifiers.push_back(variable->getName().substr(prefixLength));
}
