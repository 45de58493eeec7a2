#pragma once
// The skills' answers to what items and creatures ask of them
// (ItemSkillProvider, server/items/ItemSkills.h): making an item's skills,
// letting them think and using them; and the skill part of what traps ask
// (TrapServices, server/entities/Trap.h). The server installs both with the
// world and removes them with the world.
void installServerSkills();
void removeServerSkills();
