/*
 * Three constant tables name the items, skills and effects, and make() works through them in
 * order, looking names up in the loaded game data and putting the results on a player it adds to a
 * ServerTestWorld. The globals gGameRules and gDatabase have to be loaded before the call. The
 * class is set first because the choice of item slots depends on it, and the statistics are
 * recalculated last. An item, modifier or skill name that cannot be found ends the work early and
 * is handed back in Made.
 */
#pragma once
// A fully equipped player of the shipped pack, the same every time: a
// level-40 fighter pilot whose every equipment slot the class can use holds a
// shipped item carrying shipped magic modifiers at fixed qualities (the
// Voidwalker set's three pieces and a unique among them), 60 distinct
// shipped skills at levels 1 to 5 in three trees of twenty, and a few status
// effects. The statistics test and the recalculation benchmark share it.
#include "assets/Database.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "ServerTestWorld.h"

namespace equippedplayer {

struct Piece {
    const char* item;
    // Entries left out of an initializer are null, and make() skips them, so a piece may list one,
    // two or three modifiers.
    const char* modifiers[3];
};

// In the order they are tried; an item the class has no free slot for is
// left out.
inline const Piece pieces[] = {
    {"SetVoidwalkerBlade", {"ModifierCriticalHit3", "ModifierFireDamage3"}},
    {"SetVoidwalkerHelm", {"ModifierIntelligence3"}},
    {"SetVoidwalkerCoat", {"ModifierHealth3", "ModifierFireResistance3"}},
    {"UniqueStarbreaker", {"ModifierAttack3"}},
    {"Shield30", {"ModifierArmor3", "ModifierColdResistance3"}},
    {"Cape20", {"ModifierSpirit3", "ModifierPowerRegen3"}},
    {"ComponentHeavy25", {"ModifierShields3", "ModifierVitality3"}},
    {"ComponentMedium25", {"ModifierPower3", "ModifierDexterity3"}},
    {"ComponentLight25", {"ModifierRadar3", "ModifierThrust3"}},
    {"WeaponMissile40", {"ModifierDamage3", "ModifierStrength3", "ModifierAttack3"}},
    {"WeaponBallistics32", {"ModifierDamage3", "ModifierCriticalHit3"}},
    {"Engine36", {"ModifierThrust3", "ModifierVitality3"}},
    {"PowerPlant44", {"ModifierPower3", "ModifierPowerRegen3"}},
    {"Armor34", {"ModifierArmor3", "ModifierHealth3"}},
    {"Computer46", {"ModifierIntelligence3", "ModifierRadar3"}},
    {"Structure38", {"ModifierHealth3", "ModifierLightningResistance3"}},
    {"ArmorPlateChest30", {"ModifierStrength3", "ModifierArmor3"}},
    {"ArmorPlateHead8", {"ModifierSpirit3"}},
    {"WeaponSword30", {"ModifierDamage3", "ModifierStrength3"}},
    {"ComponentHeavy25", {"ModifierCaptain3", "ModifierHealth3"}},
    {"ComponentMedium25", {"ModifierShields3", "ModifierColdResistance3"}},
    {"ComponentLight25", {"ModifierDexterity3", "ModifierMoneyProduction3"}},
    {"ComponentHeavy5", {"ModifierVitality3"}},
    {"ComponentMedium5", {"ModifierSpirit3"}},
    {"ComponentLight5", {"ModifierFireResistance3"}},
};

// The class skills (the boarding ones left out) and six trap skills.
inline const char* const skills[] = {
    "SkillPilotGunBurst", "SkillPilotPiercingShot", "SkillPilotStrafingRun", "SkillPilotMissileVolley",
    "SkillPilotMarksman", "SkillPilotOverchargeShot", "SkillPilotEvasiveRoll", "SkillPilotAfterburner",
    "SkillPilotJink", "SkillPilotCounterFire", "SkillPilotCloak", "SkillPilotJumpOut",
    "SkillPilotTargetLock", "SkillPilotAdrenalineRush", "SkillPilotWingman", "SkillPilotDisablingShot",
    "SkillPilotKillerInstinct", "SkillEngineerArcWelder", "SkillEngineerPowerSurge",
    "SkillEngineerShieldHarmonics", "SkillEngineerEmpBurst", "SkillEngineerPlasmaVent",
    "SkillEngineerReactorMastery", "SkillEngineerPatchHull", "SkillEngineerRepairBeam",
    "SkillEngineerNaniteCloud", "SkillEngineerHardenedPlating", "SkillEngineerEmergencyShield",
    "SkillEngineerFieldRepairs", "SkillEngineerDeployDrone", "SkillEngineerDroneSwarm", "SkillEngineerTurret",
    "SkillEngineerDroneUplink", "SkillEngineerSalvage", "SkillEngineerRecall", "SkillEnvoyNeedleGun",
    "SkillEnvoyParley", "SkillEnvoyIntimidate", "SkillEnvoySilverTongue", "SkillEnvoyFalseFlag",
    "SkillEnvoyDisinformation", "SkillEnvoyGrapple", "SkillEnvoyMercenaries", "SkillEnvoyShortJump",
    "SkillEnvoyPlunder", "SkillEnvoyBoardingDrill", "SkillEnvoyRally", "SkillEnvoyInspire",
    "SkillEnvoyLeadership", "SkillEnvoyCallReinforcements", "SkillEnvoyCommandAura",
    "SkillEnvoyTacticalRetreat", "SkillTrapMissile", "SkillTrapShock", "SkillTrapArc", "SkillTrapShell",
    "SkillTrapBolt", "SkillTrapGas", "SkillTrapWade", "SkillTrapChill",
};
// make() spreads the skills as i / 20 and i % 20, so 60 entries fill trees 0 to 2 exactly; a 61st
// would land in tree 3.
constexpr int skillCount = sizeof(skills) / sizeof(skills[0]);
static_assert(skillCount == 60, "sixty distinct skills");

// These names go straight to the player, and Made records nothing about how that went.
inline const char* const effects[] = {"StatusEffectTargetingLock",   "StatusEffectReinforcedPlating",
                                     "StatusEffectBattleFocus",     "StatusEffectRallyingCall",
                                     "StatusEffectEvasiveManeuvers", "StatusEffectCorrosion"};

// What was made, for the caller to check and report.
struct Made {
    // Set as the last step of make(), so null means the build stopped early. If missing is null as
    // well, the world gave no player.
    TestPlayer* player = nullptr;
    int items = 0;
    // Counts the modifiers that items accepted, including those on an item that then found no free
    // slot.
    int modifiers = 0;
    int skills = 0;
    const char* missing = nullptr; // the first shipped entry not found
};

inline Made make(ServerTestWorld& world)
{
    Made made;
    const CharacterClass* cls = gGameRules ? gGameRules->findCharacterClass("ClassFighterPilot") : nullptr;
    if (!cls) {
        made.missing = "ClassFighterPilot";
        return made;
    }
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 40);
    if (!player)
        return made;
    player->setCharacterClass(cls->index, false);
    // Gives six consecutive statistics the values 40, 45, 50, 55, 60 and 65, which relies on their
    // enumerators following StatBaseStrength without a gap.
    for (int i = 0; i < 6; ++i)
        player->setStat(static_cast<CharacterStat>(StatBaseStrength + i), 40 + 5 * i);
    Inventory* inventory = player->getInventory();
    for (const Piece& piece : pieces) {
        DatabaseEntry* entry = gDatabase->findEntry(piece.item);
        ItemBase* item = entry ? SpawnSystem::newItem(entry) : nullptr;
        if (!item) {
            made.missing = piece.item;
            return made;
        }
        // Restarts for each item and advances only for a modifier that was found. The three
        // modifiers of WeaponMissile40 therefore get 0.25, 0.5 and 0.75.
        int quality = 0;
        for (const char* name : piece.modifiers) {
            DatabaseEntry* modifier = name ? gDatabase->findEntry(name) : nullptr;
            if (name && !modifier) {
                // The inventory does not have the item yet, so it must be freed here before
                // returning.
                delete item;
                made.missing = name;
                return made;
            }
            if (modifier && item->addModifier(modifier, 0.25f + 0.25f * static_cast<float>(quality++ % 3), true))
                ++made.modifiers;
        }
        item->applyModifiers();
        item->validate();
        const int slot = player->getEquipSlotFor(item);
        // When two pieces want the same slot, the earlier one in the table keeps it. The later one
        // is still owned here, so it is deleted and the loop goes on.
        if (slot == InventoryBase::NoEquipSlot || inventory->getItem(InventoryGroupIndexEquipment, slot)) {
            delete item;
            continue;
        }
        inventory->setItem(InventoryGroupIndexEquipment, slot, item, false, false);
        ++made.items;
    }
    for (int i = 0; i < skillCount; ++i) {
        SkillDefinition* definition = gGameRules->findSkillDefinition(skills[i]);
        if (!definition) {
            made.missing = skills[i];
            return made;
        }
        // Levels repeat 1 to 5: skill 47 gets level 3 in the statistic StatSkill1 + 47, and goes
        // to tree 2, position 7. The skill statistics must be consecutive for this.
        player->setStat(static_cast<CharacterStat>(StatSkill1 + i), 1 + i % 5);
        if (player->getSkillList()->addSkill(definition, player, i / 20, i % 20, true, -1))
            ++made.skills;
    }
    for (const char* effect : effects)
        player->addStatusEffectByName(effect, player, 1, false);
    // Comes after the items, skills and effects so that the result takes in all of them.
    player->recalculateStats(true);
    made.player = player;
    return made;
}

} // namespace equippedplayer
