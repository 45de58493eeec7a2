#pragma once
// One goal of a quest: a count towards a requirement, about one kind of
// monster. A plain value; quests copy goals by value.
#include <cstdint>

class MonsterType;

struct QuestGoal {
    int32_t count = 0;                  // kills or progress so far
    int32_t required = 0;               // count that reaches the goal
    MonsterType* monsterType = nullptr; // may be null; owned by the game rules
    int32_t rarity = 0;                 // MonsterRarity of the goal's reward: 5 unique, 6 legend, else 0
};
