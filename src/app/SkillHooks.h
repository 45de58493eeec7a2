#pragma once
// What skill definitions need of creatures, items, damage records and status
// effects. Installed before the game rules read the skills (the status
// effects are made while reading), removed after the rules are gone.
void installSkillDefinitionHooks();
void removeSkillDefinitionHooks();
