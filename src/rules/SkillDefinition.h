#pragma once
// A skill. Built by the rules from every Skill entry and owned by them. The
// keys it reads belong to the skills subsystem; until that lands it keeps
// only its entry.
#include "core/SimpleData.h"

class SkillDefinition : public SimpleData {
  public:
    SkillDefinition() = default;
};
