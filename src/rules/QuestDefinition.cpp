/*
 * Fills a quest definition from one database entry. processDatabaseEntry hands the entry and the
 * questFields table to readEntryFields; the table ties each key to a member, so plain texts,
 * numbers, switches and lists need no code of their own. Keys whose text must become an enum
 * value, a planet type, a list of covenants or a set of answer rows go to small reader functions,
 * which share one signature and write straight into the quest. Planet types are looked up through
 * gGameRules and covenants through gDatabase, so both must be filled before quests are read, or
 * those links stay empty.
 */
#include "rules/QuestDefinition.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace {

using Q = QuestDefinition;

// Names are converted through the game's name tables, which log an unknown
// name and give their default. An absent key is not a name: it stays 0.
String keyText(const DatabaseEntry* entry, const char* key)
{
    // A null entry reads as empty text. The readers built on this helper therefore need no null
    // check of their own and can test a single condition, an empty name, to cover a missing entry
    // as well as a key that gives no text.
    return entry ? entry->getString(key) : String();
}

// Quest type is the one enum here whose text goes to its name table without an empty test first. A
// quest entry that gives no type therefore gets whatever the table answers for empty text, not a
// value chosen in this function.
void readQuestType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.questType = gQuestTypeNames.nameToNum(keyText(entry, key), false, true);
}

// Shared by the three NPC type readers below, so that a reward, a return NPC and a needed NPC all
// treat a missing name the same way. A change to the fallback here changes all three members at
// once.
NpcType npcTypeOf(const DatabaseEntry* entry, const char* key)
{
    const String name = keyText(entry, key);
    // The empty test has to come before the lookup: the table logs names it does not know, and
    // most keys may simply be left out of an entry. A quest without the key gets NpcTypeNone
    // silently, while a misspelt name still reaches the table and is logged there.
    return name.empty() ? NpcTypeNone : gNpcTypeNames.nameToNum(name);
}

// The reader signature that a custom table row expects has no place for a target member, so each
// NPC member needs its own small function around npcTypeOf. The key is passed in from the row and
// is not repeated here, which leaves the table as the one place where the key is spelt.
void readNpcReward(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.npcReward = npcTypeOf(entry, key);
}

// Assigns in every case: called for an entry without the key, it stores NpcTypeNone over any
// earlier value, so a definition that is filled a second time does not keep the return NPC of the
// first read.
void readReturnNpcType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.returnNpcType = npcTypeOf(entry, key);
}

// Read on its own, without a look at the return NPC type. An entry may name both, one or neither,
// and no reader fills one member from the other.
void readNeedNpcType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.needNpcType = npcTypeOf(entry, key);
}

// Converts the rarity name to its number. The lookup goes through a free function instead of a
// table object, but the pattern is that of npcTypeOf: fetch the text once, test it, then convert.
void readItemRarity(Q& quest, const DatabaseEntry* entry, const char* key)
{
    const String name = keyText(entry, key);
    // With no name the minimum is 0 and the converter is not called, so leaving the key out does
    // not count as an unknown rarity. A name that is present is converted even if it is misspelt,
    // and the converter then decides the number.
    quest.minItemRarity = name.empty() ? 0 : itemRarityNameToNum(name);
}

void readSlotType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    const String name = keyText(entry, key);
    // The slot requirement is a single slot type, not a list. ItemSlotTypeNone stands for a quest
    // that asks for no empty slot, so code that uses this member has to test for that value before
    // it looks at any slot.
    quest.requiresEmptySlotType = name.empty() ? ItemSlotTypeNone : itemSlotTypeNameToNum(name);
}

// Absent is 17, past the last covenant statistic: no statistic.
void readCovenantStat(Q& quest, const DatabaseEntry* entry, const char* key)
{
    // The test is hasKey, not empty text, so a key that is present but blank still goes to the
    // name converter and does not become 17. The entry is checked first because hasKey is called
    // on it directly. Since 17 is written out as a number and lies just past the real statistics,
    // adding a covenant statistic means checking this value too.
    quest.covenantStat = entry && entry->hasKey(key) ? covenantStatNameToNum(entry->getString(key)) : 17;
}

// Absent is 159, the value of an unknown character statistic.
void readCharStat(Q& quest, const DatabaseEntry* entry, const char* key)
{
    // Works like the covenant statistic above, with its own marker value. Because 159 also stands
    // for an unknown statistic, code that reads charStat cannot tell a quest that names no
    // statistic from one whose name was not recognised; both have to be handled as no statistic.
    // The literal must stay in step with the character statistic list.
    quest.charStat = entry && entry->hasKey(key) ? characterStatNameToNum(entry->getString(key)) : 159;
}

// Absent or empty is 8, one past the last world difficulty: any difficulty.
void readRequiredDifficulty(Q& quest, const DatabaseEntry* entry, const char* key)
{
    // Goes by the text and not by hasKey, unlike the two statistic readers above, which is why a
    // blank value counts here as no requirement.
    const String name = keyText(entry, key);
    // The marker for any difficulty is higher than every real level, so it must be tested for by
    // itself. With levels 0 to 7, a plain check that the world's level is at least the required
    // one would compare 7 with 8 and refuse the quest even in the hardest world.
    quest.requiredDifficulty = name.empty() ? WorldDifficultyLevelCount : worldDifficultyLevelNameToNum(name);
}

// Gives a pointer to a planet type that the game rules own. The quest only borrows it: it must not
// delete it, and the pointer is good only as long as the rules keep that type. Because the name is
// resolved now and not kept in the quest by these readers, planet types that are loaded later are
// not picked up.
PlanetType* planetTypeOf(const DatabaseEntry* entry, const char* key)
{
    const String name = keyText(entry, key);
    // The order of the tests matters: gGameRules is checked before it is used, and an empty name
    // never starts a search. Null therefore has more than one cause, a quest without this
    // condition or a read made before the game rules exist, and the quest does not record which it
    // was.
    return name.empty() || !gGameRules ? nullptr : gGameRules->findPlanetType(name);
}

// Stores the lowest acceptable type as a pointer, not as a rank or a name. Nothing is compared at
// this point; the reader only resolves the key given by its table row.
void readMinPlanetType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.minPlanetType = planetTypeOf(entry, key);
}

// Separate from the minimum above, with the same lookup and the same null result. Both keys may
// appear in one entry, and neither reader checks that the two types agree with each other.
void readRequiredPlanetType(Q& quest, const DatabaseEntry* entry, const char* key)
{
    quest.requiredPlanetType = planetTypeOf(entry, key);
}

// Names that match no covenant definition are dropped.
void readExcludedCovenants(Q& quest, const DatabaseEntry* entry, const char* key)
{
    // Emptied before the early return below, so the list never carries covenants over from an
    // earlier read. Without an entry or a database the quest ends up excluding no covenant,
    // instead of keeping a list that no longer belongs to it.
    quest.excludeCovenant.clear();
    if (!entry || !gDatabase)
        return;
    // The names are only needed during this call. The quest keeps the database entries they lead
    // to, so later checks can compare pointers and need no text search.
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& name : names) {
        // The search is made once per listed name and asks for the covenant type, so that a name
        // shared with an entry of another kind is meant to lead to the covenant.
        DatabaseEntry* found = gDatabase->findEntry(name, String(), DbTypeCovenant);
        // The type of the result is checked again, so only covenant definitions enter the list
        // whatever the search returns. For the names A, B and C with B unknown, the list holds the
        // entries of A and C in that order; positions in it therefore need not match positions in
        // the text. A name listed twice is added twice.
        if (found && gDatabase->getEntryType(found) == DbTypeCovenant)
            quest.excludeCovenant.push_back(found);
    }
}

// This member takes its text through its own set function, so a plain text row cannot fill it and
// it needs a reader of its own.
void readCovenantAttribute(Q& quest, const DatabaseEntry* entry, const char* key)
{
    // The text is handed over whole, with no test for empty: for a missing key, set is still
    // called, with empty text. How the text is understood is decided by the member's own type and
    // not here.
    quest.requiredCovenantAttribute.set(keyText(entry, key), false);
}

// The four follow-up tables always have one row per answer, filled from
// "OnAnswer0Quest..." to "OnAnswer3Quest...".
void readAnswerTables(Q& quest, const DatabaseEntry* entry, const char*)
{
    // The rows are created before the null check, so even a null entry leaves all four tables full
    // size and an answer number from 0 to 3 is a valid index. Assigning, instead of resizing, also
    // throws away rows from an earlier read. The key parameter has no name because it is not used:
    // the row's "OnAnswer%dQuest" is only a pattern, and the real keys are built below.
    quest.onAnswerQuestName.assign(Q::kAnswerCount, Array<String>());
    quest.onAnswerQuestChance.assign(Q::kAnswerCount, Array<float>());
    // The switch tables need the same length as the name and chance tables, since one answer
    // number indexes all four. They start as false, which is what a call without an entry leaves
    // behind.
    quest.onAnswerQuestOnlyOne.assign(Q::kAnswerCount, false);
    quest.onAnswerQuestAlwaysOne.assign(Q::kAnswerCount, false);
    if (!entry)
        return;
    // Each pass fills one row of every table. For n = 2 it reads "OnAnswer2QuestName",
    // "OnAnswer2QuestChance", "OnAnswer2QuestOnlyOne" and "OnAnswer2QuestAlwaysOne" into index 2.
    // Both the row count and the keys follow kAnswerCount, so a change to that constant needs no
    // other change in this function.
    for (int n = 0; n < Q::kAnswerCount; ++n) {
        // The list is read straight into its row, which is why the outer array must already have
        // its full length here; without the assignments above, the index would lie outside it.
        entry->getStringList(formatString("OnAnswer%dQuestName", n), quest.onAnswerQuestName[n]);
        entry->getFloatList(formatString("OnAnswer%dQuestChance", n), quest.onAnswerQuestChance[n]);
        // Both switches belong to one answer and are stored by its number, so answer 0 can set one
        // of them while answer 1 leaves it off. The start, event, fail, complete and solve groups
        // hold a single pair each and can use plain flag rows instead.
        quest.onAnswerQuestOnlyOne[n] = entry->getBool(formatString("OnAnswer%dQuestOnlyOne", n));
        quest.onAnswerQuestAlwaysOne[n] = entry->getBool(formatString("OnAnswer%dQuestAlwaysOne", n));
    }
}

// Every key in reading order: the order of the key groups, but TextList
// before TitleList and the score keys after HideLevel.
const EntryField<Q> questFields[] = {
    // Kind
    field::custom<Q>("QuestType", readQuestType),
    // Counts
    field::real("MinCountMult", &Q::minCountMult),
    field::real("MaxCountMult", &Q::maxCountMult),
    field::integer("MinCount", &Q::minCount),
    field::integer("MaxCount", &Q::maxCount),
    field::integer("Count", &Q::count),
    field::real("DungeonCountMult", &Q::dungeonCountMult),
    field::real("SpawnExtrasMinPercent", &Q::spawnExtrasMinPercent),
    field::real("SpawnExtrasMaxPercent", &Q::spawnExtrasMaxPercent),
    // Rewards
    field::integer("XpMinRewardPerMonster", &Q::xpMinRewardPerMonster),
    field::integer("XpMaxRewardPerMonster", &Q::xpMaxRewardPerMonster),
    field::real("MoneyRewardMinMultiplier", &Q::moneyRewardMinMultiplier),
    field::real("MoneyRewardMaxMultiplier", &Q::moneyRewardMaxMultiplier),
    field::real("CostMinMultiplier", &Q::costMinMultiplier),
    field::real("CostMaxMultiplier", &Q::costMaxMultiplier),
    field::flag("ArmorReward", &Q::armorReward),
    field::flag("WeaponReward", &Q::weaponReward),
    field::flag("SellItem", &Q::sellItem),
    field::custom<Q>("NpcReward", readNpcReward),
    field::text("TownDefenseReward", &Q::townDefenseReward),
    field::flag("ItemRewardSecret", &Q::itemRewardSecret),
    field::real("TownRewardChance", &Q::townRewardChance),
    field::flag("TeleportStoneReward", &Q::teleportStoneReward),
    field::integer("OutfitTown", &Q::outfitTown),
    field::entry("ItemReward", &Q::itemReward),
    field::entry("ChestReward", &Q::chestReward),
    field::integer("MagicChance", &Q::magicChance),
    field::integer("MinSpread", &Q::minSpread),
    field::integer("MaxSpread", &Q::maxSpread),
    field::real("AboveLevelChance", &Q::aboveLevelChance),
    field::integer("AboveLevelSpread", &Q::aboveLevelSpread),
    field::integer("MaxItemGenerationTries", &Q::maxItemGenerationTries),
    field::real("ClassSkewChance", &Q::classSkewChance),
    field::custom<Q>("MinItemRarity", readItemRarity),
    field::real("UniqueChance", &Q::uniqueChance),
    field::real("LegendChance", &Q::legendChance),
    // Time and announcements
    field::real("MinTime", &Q::minTime),
    field::real("MaxTime", &Q::maxTime),
    field::flag("ShowTime", &Q::showTime),
    field::flag("Object", &Q::object),
    field::flag("Announce", &Q::announce),
    field::flag("AnnounceCovenant", &Q::announceCovenant),
    field::flag("AnnounceEvenWhenHidden", &Q::announceEvenWhenHidden),
    field::flag("CenterAnnouncement", &Q::centerAnnouncement),
    field::flag("EventOnly", &Q::eventOnly),
    // Statistic changes
    field::custom<Q>("CovenantStat", readCovenantStat),
    field::real("CovenantRelationChange", &Q::covenantRelationChange),
    field::custom<Q>("CharStat", readCharStat),
    field::real("StatMinPercentChange", &Q::statMinPercentChange),
    field::real("StatMaxPercentChange", &Q::statMaxPercentChange),
    field::integer("StatMinChange", &Q::statMinChange),
    field::integer("StatMaxChange", &Q::statMaxChange),
    field::flag("UseStatAverage", &Q::useStatAverage),
    field::flag("UseStatHigh", &Q::useStatHigh),
    field::flag("StatCanGoNegative", &Q::statCanGoNegative),
    field::real("MinEventTime", &Q::minEventTime),
    field::real("MaxEventTime", &Q::maxEventTime),
    // Event chances
    field::real("UprisingChance", &Q::uprisingChance),
    field::real("FormGroupChance", &Q::formGroupChance),
    field::real("OverthrowAttemptChance", &Q::overthrowAttemptChance),
    field::real("OverthrowFailureWarChance", &Q::overthrowFailureWarChance),
    field::real("BossChance", &Q::bossChance),
    field::real("SupplyChangeChance", &Q::supplyChangeChance),
    field::real("SpreadChance", &Q::spreadChance),
    field::real("SpawnChance", &Q::spawnChance),
    field::real("GateOutChance", &Q::gateOutChance),
    field::real("GateInChance", &Q::gateInChance),
    field::real("SiegeAttackChance", &Q::siegeAttackChance),
    field::real("RescueChance", &Q::rescueChance),
    field::real("DeathChance", &Q::deathChance),
    field::real("GhostRevengeChance", &Q::ghostRevengeChance),
    field::real("RevengeChance", &Q::revengeChance),
    field::real("ShowThiefChance", &Q::showThiefChance),
    field::real("StealItemChance", &Q::stealItemChance),
    field::real("ThiefLeaveChance", &Q::thiefLeaveChance),
    field::real("RecruitChance", &Q::recruitChance),
    field::real("GroupAttackChance", &Q::groupAttackChance),
    field::real("ProjectileChance", &Q::projectileChance),
    field::real("NpcGatherSuccessChance", &Q::npcGatherSuccessChance),
    field::real("NpcGatherFailureChance", &Q::npcGatherFailureChance),
    field::real("NpcGatherRescueChance", &Q::npcGatherRescueChance),
    field::real("NpcGatherNothingChance", &Q::npcGatherNothingChance),
    field::real("NpcEscapeRescueChance", &Q::npcEscapeRescueChance),
    field::real("KidnapChance", &Q::kidnapChance),
    field::real("SplitChance", &Q::splitChance),
    field::real("AddFollowerChance", &Q::addFollowerChance),
    field::real("WinWarChance", &Q::winWarChance),
    field::real("NpcDeathChance", &Q::npcDeathChance),
    field::real("StealChance", &Q::stealChance),
    field::real("NoEventChance", &Q::noEventChance),
    field::real("CovenantSplitChance", &Q::covenantSplitChance),
    field::real("CovenantOverthrowChance", &Q::covenantOverthrowChance),
    field::real("PlanetLeavesCovenantChance", &Q::planetLeavesCovenantChance),
    field::real("DestroyShipChance", &Q::destroyShipChance),
    field::real("ZombieChance", &Q::zombieChance),
    field::real("TechnologyDestructionChance", &Q::technologyDestructionChance),
    field::real("SubraceSplitChance", &Q::subraceSplitChance),
    field::real("SubraceJoinChance", &Q::subraceJoinChance),
    field::text("SubraceName", &Q::subraceName),
    field::real("SubracePlayerRelationBoost", &Q::subracePlayerRelationBoost),
    field::text("PlanetTypeChange", &Q::planetTypeChange),
    field::flag("PlanetTypeChangeOnlyWorse", &Q::planetTypeChangeOnlyWorse),
    field::flag("PlanetTypeChangeOnlyBetter", &Q::planetTypeChangeOnlyBetter),
    // Follow-up quests
    field::flag("RandomizeOnXQuestsOrder", &Q::randomizeOnXQuestsOrder),
    field::list("OnStartQuestName", &Q::onStartQuestName),
    field::list("OnStartQuestChance", &Q::onStartQuestChance),
    field::flag("OnStartQuestOnlyOne", &Q::onStartQuestOnlyOne),
    field::flag("OnStartQuestAlwaysOne", &Q::onStartQuestAlwaysOne),
    field::list("OnEventQuestName", &Q::onEventQuestName),
    field::list("OnEventQuestChance", &Q::onEventQuestChance),
    field::flag("OnEventQuestOnlyOne", &Q::onEventQuestOnlyOne),
    field::flag("OnEventQuestAlwaysOne", &Q::onEventQuestAlwaysOne),
    field::list("OnFailQuestName", &Q::onFailQuestName),
    field::list("OnFailQuestChance", &Q::onFailQuestChance),
    field::flag("OnFailQuestOnlyOne", &Q::onFailQuestOnlyOne),
    field::flag("OnFailQuestAlwaysOne", &Q::onFailQuestAlwaysOne),
    field::list("OnCompleteQuestName", &Q::onCompleteQuestName),
    field::list("OnCompleteQuestChance", &Q::onCompleteQuestChance),
    field::flag("OnCompleteQuestOnlyOne", &Q::onCompleteQuestOnlyOne),
    field::flag("OnCompleteQuestAlwaysOne", &Q::onCompleteQuestAlwaysOne),
    field::list("OnSolveQuestName", &Q::onSolveQuestName),
    field::list("OnSolveQuestChance", &Q::onSolveQuestChance),
    field::flag("OnSolveQuestOnlyOne", &Q::onSolveQuestOnlyOne),
    field::flag("OnSolveQuestAlwaysOne", &Q::onSolveQuestAlwaysOne),
    field::list("OnFinishStopQuestName", &Q::onFinishStopQuestName),
    field::text("StartQuestOnAllEnemyPlanets", &Q::startQuestOnAllEnemyPlanets),
    field::text("StartQuestOnAllPlanets", &Q::startQuestOnAllPlanets),
    field::real("StartQuestOnAllPlanetsChance", &Q::startQuestOnAllPlanetsChance),
    field::flag("DontAnnounceIfNoStartedQuests", &Q::dontAnnounceIfNoStartedQuests),
    field::list("DuplicateQuest", &Q::duplicateQuest),
    field::custom<Q>("OnAnswer%dQuest", readAnswerTables),
    field::text("OnStartDialog", &Q::onStartDialog),
    field::text("OnFailDialog", &Q::onFailDialog),
    field::text("OnSolveDialog", &Q::onSolveDialog),
    // Town attacks and events
    field::real("TownAttackChance", &Q::townAttackChance),
    field::integer("TownAttackMinLevel", &Q::townAttackMinLevel),
    field::real("EndChance", &Q::endChance),
    field::flag("EndOnSuccess", &Q::endOnSuccess),
    field::integer("MinEventLevelDiff", &Q::minEventLevelDiff),
    field::integer("MaxEventLevelDiff", &Q::maxEventLevelDiff),
    field::integer("LevelChange", &Q::levelChange),
    // Texts
    field::text("AnnounceText", &Q::announceText),
    field::text("TitleText", &Q::titleText),
    field::text("Text", &Q::text),
    field::text("ThanksText", &Q::thanksText),
    field::text("EventText", &Q::eventText),
    field::text("LateText", &Q::lateText),
    field::text("SolveText", &Q::solveText),
    field::text("TalkToText", &Q::talkToText),
    field::text("KilledText", &Q::killedText),
    field::text("SolvedByNpcText", &Q::solvedByNpcText),
    field::text("NpcDiedText", &Q::npcDiedText),
    field::text("EndText", &Q::endText),
    field::list("TextList", &Q::textList),
    field::list("TitleList", &Q::titleList),
    field::list("MalePronoun", &Q::malePronoun),
    field::list("FemalePronoun", &Q::femalePronoun),
    // Success and requirements
    field::integer("StartSuccess", &Q::startSuccess),
    field::real("SuccessMult", &Q::successMult),
    field::integer("MinSuccess", &Q::minSuccess),
    field::integer("SuccessForParent", &Q::successForParent),
    field::integer("MinLevelChange", &Q::minLevelChange),
    field::integer("MaxLevelChange", &Q::maxLevelChange),
    field::integer("MinLevel", &Q::minLevel),
    field::integer("MinReputationLevel", &Q::minReputationLevel),
    field::real("MinGameTime", &Q::minGameTime),
    field::custom<Q>("RequiredDifficulty", readRequiredDifficulty),
    field::custom<Q>("MinPlanetType", readMinPlanetType),
    field::custom<Q>("RequiredPlanetType", readRequiredPlanetType),
    field::real("ReputationMult", &Q::reputationMult),
    // Givers and NPCs
    field::flag("ReturnForReward", &Q::returnForReward),
    field::flag("ReturnToMonster", &Q::returnToMonster),
    field::flag("ReturnToSpecificNpc", &Q::returnToSpecificNpc),
    field::custom<Q>("ReturnNpcType", readReturnNpcType),
    field::custom<Q>("NeedNpcType", readNeedNpcType),
    field::flag("PickRandomNpc", &Q::pickRandomNpc),
    field::flag("PickRandomCovenantPlanet", &Q::pickRandomCovenantPlanet),
    field::flag("PickRandomCovenantPlanetInSystem", &Q::pickRandomCovenantPlanetInSystem),
    field::real("CrossRaceChance", &Q::crossRaceChance),
    field::entry("SpecificCovenant", &Q::specificCovenant, DbTypeCovenant, true),
    field::custom<Q>("ExcludeCovenant", readExcludedCovenants),
    // Reputation multipliers
    field::real("ReputationChange", &Q::reputationChange),
    field::real("StartMult", &Q::startMult),
    field::real("MultChange", &Q::multChange),
    field::real("MaxMult", &Q::maxMult),
    // Status effects
    field::entry("StatusEffect", &Q::statusEffect),
    field::flag("ApplyStatusEffectOnPickup", &Q::applyStatusEffectOnPickup),
    field::text("PlanetStatusEffect", &Q::planetStatusEffect),
    field::text("SystemStatusEffect", &Q::systemStatusEffect),
    // Duplicates
    field::flag("DuplicatesAllowed", &Q::duplicatesAllowed),
    field::flag("NoDuplicatesOfSameType", &Q::noDuplicatesOfSameType),
    field::flag("NoDuplicatesOfSameQuestType", &Q::noDuplicatesOfSameQuestType),
    field::flag("NoDuplicatesOfSameCovenant", &Q::noDuplicatesOfSameCovenant),
    field::flag("NoDuplicateRewards", &Q::noDuplicateRewards),
    // Placement and monsters
    field::real("AttackTownCenterChance", &Q::attackTownCenterChance),
    field::real("MaxDistance", &Q::maxDistance),
    field::integer("MaxSystemDistanceFromSource", &Q::maxSystemDistanceFromSource),
    field::integer("MaxMonsters", &Q::maxMonsters),
    field::text("EffectModelName", &Q::effectModelName),
    field::real("MonsterRarityMultiplier", &Q::monsterRarityMultiplier),
    field::flag("CanRemoveFromAge", &Q::canRemoveFromAge),
    field::flag("UseDifficultyTimeMult", &Q::useDifficultyTimeMult),
    field::flag("UseWorldSizeTimeMult", &Q::useWorldSizeTimeMult),
    field::flag("HasUniqueMonster", &Q::hasUniqueMonster),
    field::flag("Important", &Q::important),
    field::real("MinHealth", &Q::minHealth),
    field::real("MaxHealth", &Q::maxHealth),
    field::flag("NeedsMonsterType", &Q::needsMonsterType),
    field::integer("ForceLevel", &Q::forceLevel),
    field::text("NextQuest", &Q::nextQuest),
    field::flag("SkipIfSolved", &Q::skipIfSolved),
    field::flag("CanSolveFromClient", &Q::canSolveFromClient),
    field::integer("LevelBonus", &Q::levelBonus),
    field::flag("AlwaysHigherLevel", &Q::alwaysHigherLevel),
    field::flag("HasWorldLevel", &Q::hasWorldLevel),
    field::flag("HasDestWorldLevel", &Q::hasDestWorldLevel),
    field::flag("AboveGroundOnly", &Q::aboveGroundOnly),
    field::flag("RequiresUnexploredLevel", &Q::requiresUnexploredLevel),
    field::flag("InTown", &Q::inTown),
    field::flag("NotInTown", &Q::notInTown),
    field::flag("NoPlayerInTown", &Q::noPlayerInTown),
    field::flag("TutorialEnd", &Q::tutorialEnd),
    field::integer("MinItemsStolen", &Q::minItemsStolen),
    field::integer("MaxItemsStolen", &Q::maxItemsStolen),
    field::text("MonsterType", &Q::monsterType),
    field::real("DamageMult", &Q::damageMult),
    field::real("SafeRange", &Q::safeRange),
    field::real("PlayerNearDistance", &Q::playerNearDistance),
    field::flag("NoEventsNearPlayer", &Q::noEventsNearPlayer),
    field::real("MonsterSpawnChanceMult", &Q::monsterSpawnChanceMult),
    field::flag("RequiresMonstersThatMove", &Q::requiresMonstersThatMove),
    field::text("DefaultMonster", &Q::defaultMonster),
    field::text("DefaultMonsterArchetype", &Q::defaultMonsterArchetype),
    field::entry("DefaultItem", &Q::defaultItem),
    field::real("DefaultItemChance", &Q::defaultItemChance),
    field::integer("DefaultLevel", &Q::defaultLevel),
    field::entry("DefaultArea", &Q::defaultArea),
    field::flag("AlwaysAdd", &Q::alwaysAdd),
    // Links with the parent quest
    field::flag("SyncSeedWithParent", &Q::syncSeedWithParent),
    field::flag("SyncNpcName", &Q::syncNpcName),
    field::flag("SyncNpcName2", &Q::syncNpcName2),
    field::flag("SyncNpc", &Q::syncNpc),
    field::flag("SyncVictim", &Q::syncVictim),
    field::integer("MaxSyncTries", &Q::maxSyncTries),
    // Sounds
    field::text("AnnounceSound", &Q::announceSound),
    field::text("SolveSound", &Q::solveSound),
    field::text("StartQuestSound", &Q::startQuestSound),
    // Behaviour
    field::flag("ActiveQuest", &Q::activeQuest),
    field::flag("DontEndNearPlayer", &Q::dontEndNearPlayer),
    field::flag("CanPickupExtra", &Q::canPickupExtra),
    field::integer("QuestSolvedBit", &Q::questSolvedBit),
    field::integer("QuestSolvedBitExact", &Q::questSolvedBitExact),
    field::real("Alpha", &Q::alpha),
    field::real("RandomQuestChance", &Q::randomQuestChance),
    field::real("RandomEventChance", &Q::randomEventChance),
    field::real("VariantChance", &Q::variantChance),
    field::flag("AutoGiveToPlayer", &Q::autoGiveToPlayer),
    field::flag("AutoGiveToPlayerWhenCompleted", &Q::autoGiveToPlayerWhenCompleted),
    field::flag("AutoShowQuest", &Q::autoShowQuest),
    field::flag("AutoSolveQuest", &Q::autoSolveQuest),
    field::flag("AutoSolveQuestByPlayer", &Q::autoSolveQuestByPlayer),
    field::flag("UnlockClass", &Q::unlockClass),
    field::flag("EntitiesAlreadySpawned", &Q::entitiesAlreadySpawned),
    // Triggers
    field::text("TriggerName", &Q::triggerName),
    field::entry("TriggerFocus", &Q::triggerFocus),
    field::flag("TriggerFocusStar", &Q::triggerFocusStar),
    field::entry("TriggerObject", &Q::triggerObject),
    field::flag("TriggerObjectFade", &Q::triggerObjectFade),
    field::entry("TriggerSpawn", &Q::triggerSpawn),
    field::entry("TriggerSpawnFail", &Q::triggerSpawnFail),
    field::real("TriggerSpawnedStartTime", &Q::triggerSpawnedStartTime),
    field::real("TriggerSpawnedNextTime", &Q::triggerSpawnedNextTime),
    // Presentation
    field::flag("Optional", &Q::optional),
    field::flag("HideLevel", &Q::hideLevel),
    // Rewards
    field::integer("ScoreBase", &Q::scoreBase),
    field::integer("ScorePerCount", &Q::scorePerCount),
    // Presentation
    field::flag("NeedRandomNpcName", &Q::needRandomNpcName),
    field::flag("NeedRandomNpcGender", &Q::needRandomNpcGender),
    field::text("NpcTypeName", &Q::npcTypeName),
    // Victims, questions and failure
    field::flag("NeedVictim", &Q::needVictim),
    field::flag("UseNpcAsVictim", &Q::useNpcAsVictim),
    field::flag("RemoveNpc1", &Q::removeNpc1),
    field::flag("RemoveNpc2", &Q::removeNpc2),
    field::flag("RemoveNpc3", &Q::removeNpc3),
    field::flag("GoalMonsterQuestion", &Q::goalMonsterQuestion),
    field::flag("QuestGiverQuestion", &Q::questGiverQuestion),
    field::text("QuestionFormat", &Q::questionFormat),
    field::list("AnswerFormat", &Q::answerFormat),
    field::real("HateMult", &Q::hateMult),
    field::flag("FailIfNoVictims", &Q::failIfNoVictims),
    field::flag("FailIfDeclined", &Q::failIfDeclined),
    field::integer("ReputationChangeSuccess", &Q::reputationChangeSuccess),
    field::integer("ReputationChangeFail", &Q::reputationChangeFail),
    field::flag("AddNpcToTown", &Q::addNpcToTown),
    field::text("WorldModifier", &Q::worldModifier),
    field::flag("OwnKind", &Q::ownKind),
    field::flag("SpecificLevel", &Q::specificLevel),
    field::flag("NeedsGuard", &Q::needsGuard),
    field::flag("BetNoDeath", &Q::betNoDeath),
    field::flag("PlayerMustHaveToProgress", &Q::playerMustHaveToProgress),
    field::flag("OnlyOnePlayerAtATime", &Q::onlyOnePlayerAtATime),
    field::flag("PlayerCanOnlyDoOneAtATime", &Q::playerCanOnlyDoOneAtATime),
    field::flag("FailIfPlayerDiesWithQuest", &Q::failIfPlayerDiesWithQuest),
    field::flag("FailIfItemBreaks", &Q::failIfItemBreaks),
    field::flag("FailIfItemMoves", &Q::failIfItemMoves),
    field::text("ExtraEnhancement", &Q::extraEnhancement),
    field::flag("AggressiveNpc", &Q::aggressiveNpc),
    field::flag("PersonalChest", &Q::personalChest),
    field::flag("Epic", &Q::epic),
    field::flag("SpawnEventsWhenCompleted", &Q::spawnEventsWhenCompleted),
    field::flag("SolveConditionFood", &Q::solveConditionFood),
    field::entry("Crime", &Q::crime, DbTypeCrime, true),
    field::flag("Hidden", &Q::hidden),
    field::flag("StayHidden", &Q::stayHidden),
    field::flag("NoPortal", &Q::noPortal),
    field::flag("EdgeOfTown", &Q::edgeOfTown),
    // Waves
    field::integer("NumWaves", &Q::numWaves),
    field::real("TimeBetweenWaves", &Q::timeBetweenWaves),
    field::real("TimeBetweenWavesChange", &Q::timeBetweenWavesChange),
    field::real("TimeBetweenWavesMin", &Q::timeBetweenWavesMin),
    field::real("ExtraMonstersPerWave", &Q::extraMonstersPerWave),
    // Other switches
    field::flag("Quiet", &Q::quiet),
    field::real("SpecificHappinessChange", &Q::specificHappinessChange),
    field::flag("BlocksGate", &Q::blocksGate),
    field::flag("AlwaysMaxLevel", &Q::alwaysMaxLevel),
    field::flag("FallenHero", &Q::fallenHero),
    field::text("SpecialRoom", &Q::specialRoom),
    field::flag("HighStress", &Q::highStress),
    field::flag("ThirdPartyQuestGiver", &Q::thirdPartyQuestGiver),
    field::custom<Q>("RequiredCovenantAttribute", readCovenantAttribute),
    // Covenants
    field::real("RelationReward", &Q::relationReward),
    field::real("RelationChangeSolvedForEnemy", &Q::relationChangeSolvedForEnemy),
    field::real("RelationChangeSolvedForFriend", &Q::relationChangeSolvedForFriend),
    field::real("RelationChange2ndNpcOf1stNpc", &Q::relationChange2ndNpcOf1stNpc),
    field::real("RelationChange1stNpcOf2ndNpc", &Q::relationChange1stNpcOf2ndNpc),
    field::real("FearReward", &Q::fearReward),
    field::real("LegendReward", &Q::legendReward),
    field::integer("MaxLevelsAway", &Q::maxLevelsAway),
    field::flag("CanPickPlayerCovenant", &Q::canPickPlayerCovenant),
    field::flag("CanOnlyAcceptInPerson", &Q::canOnlyAcceptInPerson),
    field::custom<Q>("RequiresEmptySlotType", readSlotType),
    field::real("MinRelation", &Q::minRelation),
    field::real("MaxRelation", &Q::maxRelation),
    field::flag("OnlyDuringWar", &Q::onlyDuringWar),
    field::flag("NotDuringWarWithPlayer", &Q::notDuringWarWithPlayer),
    field::flag("KeepWithinCovenant", &Q::keepWithinCovenant),
    field::flag("ShowRaceInTitle", &Q::showRaceInTitle),
    field::flag("EasyToFind", &Q::easyToFind),
    field::flag("HideProgress", &Q::hideProgress),
    field::flag("CanCovenantSolve", &Q::canCovenantSolve),
    field::flag("BestQuestBonus", &Q::bestQuestBonus),
    field::flag("MineralsForShip", &Q::mineralsForShip),
    field::flag("CanSearchForEnemy", &Q::canSearchForEnemy),
    field::real("MaxSearchEstimateDistance", &Q::maxSearchEstimateDistance),
    field::flag("WantLatestData", &Q::wantLatestData),
    field::flag("OnlyEnemies", &Q::onlyEnemies),
    field::flag("CanTransferToAnotherPlanet", &Q::canTransferToAnotherPlanet),
    field::flag("CanTransferToAnotherPlanet2", &Q::canTransferToAnotherPlanet2),
    field::flag("WeightByWeakness", &Q::weightByWeakness),
    field::flag("WeightByPower", &Q::weightByPower),
    field::flag("WeightByPersistentUnrest", &Q::weightByPersistentUnrest),
    field::flag("RescuedFreighter", &Q::rescuedFreighter),
    field::real("EscalateOtherQuestTryChance", &Q::escalateOtherQuestTryChance),
    field::real("EscalateOtherQuestChance", &Q::escalateOtherQuestChance),
    field::integer("EscalateOtherQuestTypeIndex", &Q::escalateOtherQuestTypeIndex),
    field::real("EscalateOtherQuestAmount", &Q::escalateOtherQuestAmount),
    field::flag("OnlyCovenantLeader", &Q::onlyCovenantLeader),
    field::flag("NotCovenantLeader", &Q::notCovenantLeader),
    field::flag("StartsAtHomePlanet", &Q::startsAtHomePlanet),
    field::flag("FollowPlayer", &Q::followPlayer),
    field::flag("UseDestCovenantFromPreviousQuest", &Q::useDestCovenantFromPreviousQuest),
    field::flag("UseNpcFromPreviousQuest", &Q::useNpcFromPreviousQuest),
    field::flag("UseEnemyOfNpcFromPreviousQuest", &Q::useEnemyOfNpcFromPreviousQuest),
    field::flag("Ancient", &Q::ancient),
    field::flag("Starbase", &Q::starbase),
    field::flag("StarbaseBuilding", &Q::starbaseBuilding),
    field::flag("Leadership", &Q::leadership),
    field::flag("CompleteOnTimeOut", &Q::completeOnTimeOut),
    field::flag("CompleteOnGameWin", &Q::completeOnGameWin),
    field::flag("PreventsWin", &Q::preventsWin),
    field::flag("PreventsWinDiplomatic", &Q::preventsWinDiplomatic),
    field::flag("PreventsWinMilitary", &Q::preventsWinMilitary),
    field::flag("PreventsWinEconomic", &Q::preventsWinEconomic),
    field::flag("PreventsWinFear", &Q::preventsWinFear),
    field::flag("PreventsWinLegend", &Q::preventsWinLegend),
};

} // namespace

// Reads one entry into this quest in a single pass over questFields. To add a tuned value, give
// the class a member and the table a row; write a reader function only when the text has to be
// converted or looked up. A member that has neither a row nor a reader keeps its value whatever
// the entry says.
void QuestDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    // A null entry leaves the quest exactly as it was. The readers do not run at all in that case,
    // so their markers for absent values, such as 17 and 159, are not written, and the answer
    // tables are not given their rows by this call.
    if (!entry)
        return;
    // The row type is tied to QuestDefinition, so each row can write directly into this object.
    // Reading it again with another entry reuses the same object, which is why the list readers
    // above start by discarding their old contents.
    readEntryFields(entry, *this, questFields);
}
