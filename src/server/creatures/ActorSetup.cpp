// The actor's set-up from a monster type, its skill points, its
// personalities, its appearance and its arrival in the world.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/Attachment.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/Personality.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/EntryLookup.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "shared/World.h"

namespace {

// setMonsterType() writes the six attributes to consecutive statistics from StatBaseStrength on,
// so this count relies on their order in the enum.
const int attributeCount = 6;
const int equipmentSlots = 35;
// A skill past this place of the list has no level statistic of its own.
const int lastSkillIndex = 19;

// Without a difficulty source the difficulty counts as 0. Without rules, or with a difficulty
// outside the table, the factor is 1, which leaves speeds unchanged and keeps the index below
// within the array.
float worldMoveSpeedMult()
{
    const int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    if (!gGameRules || difficulty < 0 || difficulty >= WorldDifficultyLevelCount)
        return 1.0f;
    return gGameRules->difficultyMoveSpeedMult[difficulty];
}

// Each channel is drawn on its own, so the result need not lie on the line between the two
// colours: black and white as bounds can give a strong red, not just a grey.
Color randomColorBetween(const Color& low, const Color& high)
{
    return Color(randomRange(low.r, high.r, 0), randomRange(low.g, high.g, 0), randomRange(low.b, high.b, 0));
}

} // namespace

// The steps build on each other, so their order matters: skills and enhancements are in place
// before the full recalculation, and items come after it. With fromRecord set, the starting
// skills, the random enhancement, the hiding roll, the starting items, the personalities and the
// gargoyle roll are left out. Sprint speed, a random model and the name seed are drawn in both
// cases.
void Actor::setMonsterType(MonsterType* type, int level, bool fromRecord)
{
    // This returns before any member is written, so a failed call leaves the actor as it was.
    if (!type || !type->archetype) {
        logError(formatString("Actor set up without a monster type or archetype: %s\n",
                              type ? type->getEntryName().c_str() : ""));
        return;
    }
    // 1. Type, archetype, class, level and the type's entry.
    monsterType = type;
    archetype = type->archetype;
    monsterLevel = level;
    setCharacterClass(archetype->characterClass, false);
    setStat(StatLevel, level);
    setDatabaseEntry(type->getDatabaseEntry());
    // 2. Attributes from the class's curves.
    baseInfo = gGameRules ? gGameRules->getMonsterBaseInfo(archetype->characterClass) : nullptr;
    // Without base info for the class each attribute becomes 0 instead of keeping an earlier
    // value.
    for (int i = 0; i < attributeCount; ++i)
        setStat(static_cast<CharacterStat>(StatBaseStrength + i),
                baseInfo ? baseInfo->getAttribute(i, level) : 0);
    // 3. Damage and armour.
    setStat(StatMinDamage, getBaseMinDamage());
    setStat(StatMaxDamage, getBaseMaxDamage());
    setStat(StatArmor, getBaseArmor());
    // 4. Speeds and the activity radius.
    baseSpeed = static_cast<int>(std::lround(archetype->baseSpeed * worldMoveSpeedMult()));
    // The upper bound is raised to the lower one where it is smaller: a minimum of 120 with a
    // maximum of 0 draws from 120 to 120.
    sprintSpeed = randomIntRange(archetype->minSprintSpeed,
                                 std::max(archetype->minSprintSpeed, archetype->maxSprintSpeed), 0);
    idleDistance = archetype->idleDistance;
    // 5. Faction and the NPC flag.
    setFactionByName(type->getFactionName());
    npc = archetype->npc;
    // 6. Alpha.
    alpha = archetype->invisibleDistance > 0.0f ? 0.0f : archetype->alpha;
    // 7. Resistances of archetype and type.
    for (int i = 0; i < DamageTypeCount; ++i)
        resistanceBonus[i] = archetype->baseResistance[i] + type->baseResistance[i];
    // 8. The archetype's enhancements.
    for (const String& name : archetype->enhancement)
        if (DatabaseEntry* entry = findEntryOfType(name, DbTypeMonsterEnhancement))
            addEnhancement(entry);
    // 9. Behaviours: the archetype's stack, then the covenant's.
    if (gEntityWorld) {
        // The order of this list is a priority, since chooseBehavior() walks it from the front and
        // takes the first entry that wants to run.
        gEntityWorld->cloneBehaviorStack(archetype, this, behaviors);
        if (const Covenant* covenant = getCovenant())
            gEntityWorld->applyCovenantBehaviorStack(covenantView(covenant)->definition, this, behaviors);
    }
    // 10. The archetype's skills, then the starting skills.
    for (const String& name : archetype->skill)
        addNamedSkill(name, -1);
    if (!fromRecord)
        addStartingSkills();
    // 11. The type's enhancements and one random one.
    for (const String& name : type->enhancement)
        if (DatabaseEntry* entry = findEntryOfType(name, DbTypeMonsterEnhancement))
            addEnhancement(entry);
    if (!fromRecord)
        if (DatabaseEntry* entry = findEntryOfType(type->getRandomEnhancement(), DbTypeMonsterEnhancement))
            addEnhancement(entry);
    // 12. The type's skills.
    for (const String& name : type->skill)
        addNamedSkill(name, -1);
    // 13. The death skill.
    const String deathSkillName = !type->deathSkill.empty() ? type->deathSkill : archetype->deathSkill;
    // The type's death skill replaces the archetype's instead of joining it. With neither name set
    // the pointer is null, which also clears one left from an earlier set-up.
    deathSkill = deathSkillName.empty() ? nullptr : addNamedSkill(deathSkillName, -1);
    // 14. Model.
    if (!type->randomModelName.empty())
        setModel(type->randomModelName[randomInt(static_cast<int>(type->randomModelName.size()), 0)]);
    else if (!type->modelName.empty())
        setModel(type->modelName);
    else if (!archetype->modelName.empty())
        setModel(archetype->modelName);
    // 15. Radius and name seed.
    radius = archetype->radius;
    // A name generated earlier belongs to the old seed, so it is dropped together with it.
    nameSeed = randomNext(0);
    generatedName.clear();
    // 16. Light.
    Color color;
    float falloff = 0.0f;
    // Only the falloff read here is used: the branches below replace the colour but hand the same
    // falloff back to setLight().
    getLight(color, falloff);
    // A random colour wins over the type's light, and the type's light over the archetype's. If
    // none of the three applies, the light stays as it is.
    if (archetype->randomColor) {
        baseLightIntensity = 0.0f;
        setLight(randomColorBetween(archetype->randomColorMin, archetype->randomColorMax), falloff);
    } else if (type->lightIntensity > 0.0f) {
        baseLightIntensity = type->lightIntensity;
        setLight(type->lightColor, falloff);
    } else if (archetype->lightIntensity > 0.0f) {
        baseLightIntensity = archetype->lightIntensity;
        setLight(archetype->lightColor, falloff);
    }
    lightType = archetype->lightType;
    // 17. Hidden surfaces.
    for (int surface : type->hideSurface)
        setSurfaceVisible(surface, false);
    for (int surface : archetype->hideSurface)
        setSurfaceVisible(surface, false);
    // 18. Hiding, more likely right after a monster that hid.
    const bool previousHid = gEntityWorld && gEntityWorld->didLastMonsterHide();
    // The flag is cleared only after previousHid has read it, so it speaks for the monster set up
    // just before this one. With a hideChance of 0.2 and a groupExtraHideChance of 0.5, the chance
    // is 0.7 after a monster that hid and 0.2 otherwise.
    if (gEntityWorld)
        gEntityWorld->setLastMonsterHidden(false);
    if (!fromRecord && archetype->hideChance > 0.0f) {
        const float chance = archetype->hideChance + (previousHid ? archetype->groupExtraHideChance : 0.0f);
        if (chance > randomFloat(1.0f, 0)) {
            setHidden(true);
            playIdleAnimation(0);
            if (gEntityWorld)
                gEntityWorld->setLastMonsterHidden(true);
        }
    }
    // 19. Morale and waking.
    baseMorale = type->moraleBase > 0.0f ? type->moraleBase : archetype->moraleBase;
    // Morale starts level with its base, so updateMorale() has nothing to pull back until
    // something changes one of the two.
    morale = baseMorale;
    if (archetype->startActive)
        active = true;
    // 20. Hazards, damage and collision.
    addHazards(archetype->getDatabaseEntry());
    if (!archetype->canBeHurt)
        setFlag(EntityFlagNoDamage, true);
    int mask = 0;
    // The mask is read into a local first, so a name that is not found leaves the actor's present
    // collisionMask alone.
    if (findCollisionMask(archetype->collisionMask, mask))
        collisionMask = mask;
    // 21. The level of the monster's own skills, then every statistic.
    setStat(StatSkill1, std::max(level, 1));
    // This has to follow the attributes, enhancements and skills set above, because it derives the
    // statistics from them.
    recalculateStats(true);
    // 22. Starting items.
    if (!fromRecord) {
        for (DatabaseEntry* item : archetype->startingItem)
            giveStartingItem(item);
        if (!archetype->randomItems && !archetype->startingItem.empty())
            recalculateStats(false);
    }
    // 23. Chat lines.
    npcChats.insert(npcChats.end(), archetype->npcChat.begin(), archetype->npcChat.end());
    npcChats.insert(npcChats.end(), type->npcChat.begin(), type->npcChat.end());
    // 24. Personalities and the gargoyle roll.
    if (!fromRecord) {
        choosePersonalities();
        if (rollGargoyle())
            makeGargoyle();
    }
    // 25. The activity test no slower than the senses.
    if (activityTimer.getTotalTime() > archetype->sensesTime)
        activityTimer.start(archetype->sensesTime);
    // 26. Starting money.
    if (archetype->startingMoneyMult > 0.0f && gGameRules) {
        // The product is rounded up and added to the money already held: a roll of 7 with a
        // multiplier of 0.25 gives 1.75, so 2 is added.
        const float roll = static_cast<float>(gGameRules->getRandomMoney(getStat(StatLevel)));
        setStat(StatMoney,
                getStat(StatMoney) + static_cast<int>(std::ceil(roll * archetype->startingMoneyMult)));
    }
    // 27. Immunities: the type's, then the archetype's.
    readImmunities(type->getDatabaseEntry());
    readImmunities(archetype->getDatabaseEntry());
    // 28. Planet type.
    planetType = type->planetType;
}

// Effects are appended to what is already there, so the type's and the archetype's lists add up,
// and an effect named in both is stored twice. A name without a status effect entry is skipped.
void Actor::readImmunities(DatabaseEntry* entry)
{
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList("Immunity", names);
    for (const String& name : names)
        if (DatabaseEntry* effect = findEntryOfType(name, DbTypeStatusEffect))
            immunities.push_back(effect);
}

// A town NPC's skill gets a level statistic of its own; any other actor's
// takes the level its list chooses.
void Actor::addSkillForActor(const String& name)
{
    // The place passed for the level statistic is one more than the present skill count, capped at
    // 20: the first skill passes 1, the twentieth passes 20, and so does each later one.
    if (npc)
        skillList->addSkillByName(name, this, 0, std::min(getSkillCount() + 1, lastSkillIndex + 1), -1);
    else
        addSkill(gGameRules ? gGameRules->findSkillDefinition(name) : nullptr, -1);
}

// Required skills come first, then the random picks, and the points last, because
// distributeSkillPoints() can only raise skills that are already in the list.
void Actor::addStartingSkills()
{
    for (const String& name : archetype->requiredSkill)
        addSkillForActor(name);
    if (archetype->numRandomSkills > 0) {
        Array<int> picks;
        // The picks are indices into randomSkill, not skills.
        randomSelection(static_cast<int>(archetype->randomSkill.size()), archetype->numRandomSkills, picks,
                        0);
        for (int pick : picks)
            addSkillForActor(archetype->randomSkill[pick]);
    }
    if (archetype->useSkillPoints)
        distributeSkillPoints();
}

// Spends the points greedily, one level at a time, on the skill that compares cheapest at its
// current level. Take 5 points, skill A costing 1, 2, then 3, and skill B costing 2, with compare
// multipliers of 1. A is raised first, leaving 4 points. A and B then tie at 2 and A, earlier in
// the list, wins, leaving 2. B is now cheaper and takes the rest.
void Actor::distributeSkillPoints()
{
    if (!archetype || !archetype->useSkillPoints || getSkillCount() == 0)
        return;
    int points = archetype->startingSkillPoints +
                 (gGameRules ? gGameRules->getTotalSkillPoints(getStat(StatLevel)) : 0);
    // The levels are cleared first, so a second call spends the whole budget afresh instead of
    // adding to the earlier result. StatSkill1 is outside the range because skills share it.
    for (int k = 0; k < getSkillCount() && StatSkill2 + k <= StatSkill60; ++k)
        setStat(static_cast<CharacterStat>(StatSkill2 + k), 0);
    while (true) {
        Skill* cheapest = nullptr;
        int cheapestCost = 0;
        for (int k = 0; k < getSkillCount(); ++k) {
            Skill* skill = getSkill(k);
            const int level = skill->getSkillLevel();
            const int maximum = skill->getMaxLevel();
            // Skill1 is the level of every skill the list levels itself.
            if (skill->getLevelStat() == StatNone || skill->getLevelStat() == StatSkill1 ||
                (maximum > 0 && level >= maximum))
                continue;
            // A free raise without a maximum would never end the loop.
            if (skill->getSkillPointCost(level) <= 0 && maximum <= 0)
                continue;
            // The multiplier affects only the ranking, not the price: a raise costing 4 with a
            // multiplier of 0.5 competes as 2 but still takes 4 points.
            const int cost = static_cast<int>(
                std::lround(skill->getSkillPointCost(level) * skill->getComparePointsMult()));
            // The strict comparison lets the skill earlier in the list win a tie.
            if (!cheapest || cost < cheapestCost) {
                cheapest = skill;
                cheapestCost = cost;
            }
        }
        if (!cheapest)
            return;
        const int price = cheapest->getSkillPointCost(cheapest->getSkillLevel());
        // If the points do not cover the chosen raise, the loop ends and the remainder stays
        // unspent. No other skill is tried in its place.
        if (points < price)
            return;
        const CharacterStat stat = cheapest->getLevelStat();
        setStat(stat, getStat(stat) + 1);
        points -= price;
    }
}

// Null and repeated personalities are ignored, so callers can pass a failed look-up straight in
// and no personality's chat lines are added twice.
void Actor::addPersonality(Personality* personality)
{
    if (!personality || personalities.find(personality) != -1)
        return;
    personalities.push_back(personality);
    npcChats.insert(npcChats.end(), personality->chats.begin(), personality->chats.end());
}

// Named personalities are added first, then a random number of extra ones, so the named ones do
// not count towards the drawn number. addPersonality() drops a null or repeated pick, and the
// actor may end up with fewer extras than drawn.
void Actor::choosePersonalities()
{
    if (!gGameRules)
        return;
    for (const String& name : monsterType->personalityName)
        addPersonality(gGameRules->findPersonality(name));
    for (const String& name : archetype->personalityName)
        addPersonality(gGameRules->findPersonality(name));
    const int typeMin = monsterType->minPersonalities;
    const int typeMax = monsterType->maxPersonalities;
    if (typeMin <= 0 && typeMax <= 0 && archetype->minPersonalities <= 0 && archetype->maxPersonalities <= 0)
        return;
    // Each bound falls back to the archetype by itself: a type with minimum 0 and maximum 3 over
    // an archetype with 1 and 2 draws from 1 to 3. A maximum below the minimum is raised to it.
    const int low = typeMin > 0 ? typeMin : archetype->minPersonalities;
    const int high = typeMax > 0 ? typeMax : archetype->maxPersonalities;
    const int count = randomIntRange(low, std::max(low, high), 0);
    for (int i = 0; i < count; ++i)
        addPersonality(gGameRules->pickPersonality(personalities));
}

// ---- Appearance and arrival ----

void Actor::onAddedToGame(bool skipAttachments)
{
    Sentient::onAddedToGame();
    if (!skipAttachments && archetype && archetype->attachmentsAllowed) {
        // Reseeding from appearanceSeed just before the attachments makes their random choices
        // repeatable, which copyAppearance() depends on. The type's attachments draw before the
        // archetype's, so swapping the two calls would change how existing seeds look.
        setRandomSeed(5, appearanceSeed);
        if (monsterType)
            addAttachments(monsterType->attachment);
        addAttachments(archetype->attachment);
    }
    // Actors with this setting on the same level share one seed, and it replaces whatever name
    // seed they had.
    if (archetype && archetype->nameSeedFromLevel && gWorld)
        setNameSeed(static_cast<unsigned>(gWorld->getLevelSeed(position.level)));
}

// Both seeds and the model must be copied before onAddedToGame(), which picks the attachments from
// the seed. The actor's own equipment is deleted, not moved elsewhere, and the other actor's items
// are not copied. An archetype that takes its name seed from the level overrides the copied one at
// the end.
void Actor::copyAppearance(const Actor& other)
{
    setNameSeed(other.nameSeed);
    appearanceSeed = other.appearanceSeed;
    setModel(other.getModelName());
    for (int slot = 0; slot < equipmentSlots; ++slot)
        inventory->deleteItem(InventoryGroupIndexEquipment, slot);
    onAddedToGame(false);
}
