#pragma once
// A skill tree a class may use. Built by the rules from every SkillTree
// entry and owned by them. The skills subsystem reads the rest of its keys;
// until that lands it keeps its entry and its display name.
#include "assets/Database.h"
#include "core/SimpleData.h"
#include "core/String.h"

class SkillTree : public SimpleData {
  public:
    SkillTree() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override
    {
        name = entry ? entry->getString("Name") : String();
    }

    String name; // "Name": display name (a localization key in the data)
};
