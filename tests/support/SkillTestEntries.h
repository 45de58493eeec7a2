#pragma once
// The base entry test skills derive from. It names every enumeration key, so
// that loading reports only what a test leaves out on purpose.
#include <string>

// extraKeys: lines of further keys ("    Type Skill\n").
inline std::string skillTestBaseEntry(const char* name, const char* extraKeys = "")
{
    return std::string("\n") + name +
           "\n{\n"
           "    BaseOnly 1\n"
           "    SkillType DirectDamage\n"
           "    StatReq None\n"
           "    UpgradeItemType Other\n"
           "    RequiredEnemyStatus Normal\n"
           "    MaxUserRarity Boss\n"
           "    EnemyEvent None\n"
           "    DamageType Physical\n"
           "    ProjDamageType Physical\n"
           "    ExplosionDamageType Physical\n" +
           extraKeys + "}\n";
}
