// Texts about the local player that the interface, the character lists and
// the log show: the challenge modes, the title, the area announcements, the
// quest slots and the character sheet written at the end of a game.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/game/CharacterExport.h"
#include "client/game/QuestQueries.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "client/quests/QuestClient.h"
#include "client/skills/SkillClient.h"
#include "core/Money.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/Hull.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// One challenge mode: its flag and its texts, in the order the lists give
// them.
struct ChallengeModeRow {
    int flag;
    // The full text ends in a line break and the brief one begins with a space, so either kind can
    // be joined without a separator. appendChallengeModeText relies on both when it trims and
    // frames the list.
    const char* full;
    const char* brief;
};

const ChallengeModeRow challengeModes[] = {
    {PlayerFlagHardcore, "$$HardcoreMode$$\n", " $$HardcoreModeAbbrev$$"},
    {PlayerFlagSemiHardcore, "$$SemiHardcoreMode$$\n", " $$SemiHardcoreModeAbbrev$$"},
    {PlayerFlagLoner, "$$LonerChallengeMode$$\n", " $$LonerChallengeModeAbbrev$$"},
    {PlayerFlagCursed, "$$CursedMode$$\n", " $$CursedModeAbbrev$$"},
    {PlayerFlagEgo, "$$EgoMode$$\n", " $$EgoModeAbbrev$$"},
    {PlayerFlagUnlucky, "$$UnluckyMode$$\n", " $$UnluckyModeAbbrev$$"},
    {PlayerFlagPoverty, "$$PovertyMode$$\n", " $$PovertyModeAbbrev$$"},
    {PlayerFlagBareBones, "$$BareBonesMode$$\n", " $$BareBonesModeAbbrev$$"},
    {PlayerFlagNoLife, "$$NoLifeMode$$\n", " $$NoLifeModeAbbrev$$"},
    {PlayerFlagHonorableDeath, "$$HonorableDeathMode$$\n", " $$HonorableDeathModeAbbrev$$"},
    {PlayerFlagFragile, "$$FragileMode$$\n", " $$FragileModeAbbrev$$"},
    {PlayerFlagClumsy, "$$ClumsyMode$$\n", " $$ClumsyModeAbbrev$$"},
    {PlayerFlagLost, "$$LostMode$$\n", " $$LostModeAbbrev$$"},
    {PlayerFlagPrimaDonna, "$$PrimaDonnaMode$$\n", " $$PrimaDonnaModeAbbrev$$"},
    {PlayerFlagOnlyHope, "$$OnlyHopeMode$$\n", " $$OnlyHopeModeAbbrev$$"},
    {PlayerFlagHunger, "$$HungerMode$$\n", " $$HungerModeAbbrev$$"},
};

// Rank words by level, highest first.
const struct {
    // Lowest level that earns the word. The rows must stay in descending order, because
    // getTitleText takes the first one the level reaches.
    int fromLevel;
    const char* word;
} ranks[] = {
    {100, "$$Grandmaster$$"}, {50, "$$Master$$"},    {25, "$$Expert$$"},
    {10, "$$Amateur$$"},      {0, "$$Apprentice$$"},
};

// Status suffixes, tested from the highest status down; only the first set
// flag is considered.
const struct {
    int flag;
    // Kept without the $$ marks, since hasTranslation is asked with the bare key and the marks are
    // added only when the suffix is written.
    const char* key;
} statuses[] = {
    {PlayerFlagStatusLegend, "OrlStatusLegend"},
    {PlayerFlagStatusElite, "OrlStatusElite"},
    {PlayerFlagStatusChampion, "OrlStatusChampion"},
    {PlayerFlagStatusFree, "OrlStatusFree"},
};

const int questSlotCount = PlayerClient::questSlotCount;

// A data name that is a text key shown as one; a text that already carries
// keys stays as it is.
String keyText(const String& name)
{
    // An empty name stays empty instead of turning into four dollar signs. "Fire" becomes
    // "$$Fire$$", while "$$Fire$$ +1" is returned unchanged because the marks may stand anywhere
    // in it.
    return name.empty() || name.find("$$") != String::npos ? name : String("$$" + name + "$$");
}

// The class title: the class's name, or its chosen trees' names.
String classTitleText(const CharacterClass& characterClass, const Stats& stats)
{
    const String title = characterClass.getNameWithSkillTrees(&stats, -1, -1);
    const String separator = " / ";
    String text;
    size_t from = 0;
    // Each part between separators gets its own marks, as one key around the whole title would not
    // name any single tree. "A / B" becomes "$$A$$ / $$B$$"; a title without a separator is
    // finished in the first pass.
    for (;;) {
        const size_t at = title.find(separator, from);
        text += keyText(title.substr(from, at == String::npos ? String::npos : at - from));
        if (at == String::npos)
            return text;
        text += separator;
        from = at + separator.size();
    }
}

// ---- The character sheet ----

String statLine(const PlayerClient& player, int stat)
{
    return formatString("%s: %d", characterStatNumToName(stat, true).c_str(),
                        player.getStat(static_cast<CharacterStat>(stat))) +
           "\n";
}

int funStat(const PlayerClient& player, int stat)
{
    return player.funStats.get(stat);
}

String funStatName(int stat)
{
    return characterFunStatNumToName(stat, true);
}

String funStatLine(const PlayerClient& player, int stat)
{
    return formatString("%s: %d", funStatName(stat).c_str(), funStat(player, stat)) + "\n";
}

String moneyText(int amount)
{
    return formatMoney(amount, true);
}

// A saved monster: its entry's name and the level kept beside it.
String monsterLine(const PlayerClient& player, int stat, int infoStat)
{
    const int id = funStat(player, stat);
    // The entry stays null without a database or with an id of zero or less. The line is then
    // still written, with nothing after the colon, so the sheet keeps its layout.
    const DatabaseEntry* entry = gDatabase && id > 0 ? gDatabase->getEntry(id) : nullptr;
    String text;
    if (entry) {
        const String name = entry->getString("ArchetypeName");
        // The archetype name is preferred and treated as a text key; the entry's own name is the
        // fallback and is shown as it is. A key Wolf with a saved level of 12 gives "$$Wolf$$
        // (12)".
        text = formatString("%s (%d)", (name.empty() ? String(entry->getName()) : keyText(name)).c_str(),
                            funStat(player, infoStat));
    }
    return formatString("%s: %s", funStatName(stat).c_str(), text.c_str());
}

} // namespace

// ---- Challenge modes ----

void PlayerClient::appendChallengeModeText(bool full, bool withParentheses, String& text) const
{
    // Collected apart from the caller's text, so that with no mode set neither the heading nor the
    // parentheses are appended.
    String list;
    for (const ChallengeModeRow& row : challengeModes)
        if (hasPlayerFlag(row.flag))
            list += full ? row.full : row.brief;
    if (list.empty())
        return;
    // Only the brief form starts with a space. It is dropped here because the " - " written after
    // the heading already ends in one.
    if (list[0] == ' ')
        list.erase(0, 1);
    // With the hardcore and cursed flags, the brief form in parentheses appends "
    // ($$CharacterOptions$$ - $$HardcoreModeAbbrev$$ $$CursedModeAbbrev$$)". In the full form
    // every mode ends its own line, so the closing parenthesis lands on a line by itself.
    if (withParentheses)
        text += " (";
    text += "$$CharacterOptions$$";
    text += full ? ":\n" : " - ";
    text += list;
    if (withParentheses)
        text += ")";
}

// Returns an empty string when no mode is set, so callers can test the result to decide whether to
// show anything.
String PlayerClient::getChallengeModeText(bool full) const
{
    String text;
    appendChallengeModeText(full, false, text);
    return text;
}

// ---- Title ----

String PlayerClient::getTitleText() const
{
    const int playerLevel = stats.get(StatLevel);
    const char* rank = ranks[0].word;
    // Level 30 fails the rows for 100 and 50 and stops at 25, which gives the expert word. Without
    // the break the last row, from level 0, would overwrite every higher rank.
    for (const auto& row : ranks)
        if (playerLevel >= row.fromLevel) {
            rank = row.word;
            break;
        }
    // A player without a class or hull passes empty strings, so the four placeholders of the title
    // pattern always have their arguments.
    const String classTitle = characterClass ? classTitleText(*characterClass, stats) : String();
    const String hullName = hull ? keyText(hull->name) : String();
    String text = LocalizationSystem::makeKey("PlayerTitle", "%d %s %s %s", playerLevel, rank,
                                              classTitle.c_str(), hullName.c_str());
    for (const auto& status : statuses) {
        if (!hasPlayerFlag(status.flag))
            continue;
        if (gLocalizationSystem && gLocalizationSystem->hasTranslation(String(status.key)))
            text += formatString(" ($$%s$$)", status.key);
        // The search ends at the first set flag even if its key had no translation. A player with
        // both the legend and the elite flag therefore gets no suffix when the legend text is
        // missing, rather than the elite one.
        break;
    }
    return text;
}

String PlayerClient::getNameAndTitle() const
{
    return formatString("%s %s", getEntityName().c_str(), getTitleText().c_str());
}

String PlayerClient::getClassTitleText(const CharacterClass& characterClass, const Stats& statistics)
{
    return classTitleText(characterClass, statistics);
}

String PlayerClient::asTextKey(const String& name)
{
    return keyText(name);
}

// ---- Areas ----

void PlayerClient::updateAreaName()
{
    // A negative level index stands for no area and gives the empty name, so getLevelName is not
    // asked about it.
    const int levelIndex = getPosition().level;
    const String name = levelIndex >= 0 ? getLevelName(levelIndex) : String();
    // The frame calls this each time, and the comparison keeps the announcement to one per change.
    // Moving between two levels that share a name announces nothing.
    if (name == currentAreaName)
        return;
    // Stored before the empty test, so that leaving an area for a nameless place and coming back
    // announces the area again.
    currentAreaName = name;
    if (name.empty())
        return;
    // Level 0 is never announced as discovered, and neither is an index beyond the end of
    // levelsVisited. The index cannot be negative here, since that case has an empty name and has
    // already returned. The visited mark is only read, not set.
    const bool firstVisit =
        levelIndex != 0 && levelIndex < static_cast<int>(levelsVisited.size()) && !levelsVisited[levelIndex];
    showScreenText(formatString(firstVisit ? "$$Discovered$$ %s" : "$$Entering$$ %s", name.c_str()));
}

// ---- Quest slots ----

String PlayerClient::getQuestSlotTitle(int slot, bool flag) const
{
    // The slot is checked before the lookup, so an index out of range gives the same empty title
    // as a vacant slot or an invalid quest.
    QuestClient* quest = slot >= 0 && slot < questSlotCount ? getQuestInSlot(slot) : nullptr;
    if (!quest || !quest->isValid())
        return String();
    return quest->getTitleText(flag, getPosition(), false, false);
}

String PlayerClient::getQuestSlotText(int slot) const
{
    QuestClient* quest = slot >= 0 && slot < questSlotCount ? getQuestInSlot(slot) : nullptr;
    if (!quest || !quest->isValid())
        return String();
    // The description comes from the quest queries by quest index, not from the held quest itself;
    // without queries the text is empty.
    const QuestQueries* queries = findQuestQueries();
    return queries ? queries->getQuestDescriptionText(quest->questIndex) : String();
}

bool PlayerClient::hasSolvedQuestBefore(int questIndex) const
{
    // A held quest that is complete at this moment answers false, even if its solved flag is
    // already set. A held but incomplete quest goes on to the flag test.
    const QuestClient* held = findQuest(questIndex);
    if (held && held->isComplete(false))
        return false;
    // Looked up through the host rather than the player's slots, because a quest solved earlier
    // need not be held any more.
    const QuestClient* quest = getEntityClientHost().getQuest(questIndex);
    if (!quest)
        return false;
    // The solved flag is chosen by difficulty, so a quest solved on one difficulty need not count
    // on another. Without a world, difficulty 0 is used.
    const int bit = quest->getQuestSolvedBit(gWorld ? gWorld->getDifficulty() : 0);
    return hasPlayerFlag(bit);
}

// ---- The character sheet ----

void PlayerClient::writeCharacterSheetToLog()
{
    // Health is read from the world entity and the power name from the class, so without either of
    // them no sheet is written at all.
    const EntityClient* own = worldEntity.get();
    if (!own || !characterClass)
        return;
    const PlayerClient& player = *this;
    String text = "$$CharacterExport$$\n\n" + getEntityName() + "\n\n" + getTitleText() + "\n\n$$Stats$$\n\n";
    text += formatString("$$Health$$: %d / %d", own->getHealth(), own->getMaxHealth()) + "\n";
    text += formatString("%s: %d / %d", keyText(characterClass->powerName).c_str(), getStat(StatPower),
                         getStat(StatMaxPower)) +
            "\n\n";
    for (int stat : {StatAttack, StatDefense, StatArmor})
        text += statLine(player, stat);
    text += "\n";
    text += formatString("$$Damage$$: %d - %d", getStat(StatMinDamage), getStat(StatMaxDamage)) + "\n";
    text += formatString("$$Dps$$: %.1f", getDamagePerSecond()) + "\n\n";
    text += formatString("$$ReputationLevel$$: %d", getStat(StatReputationLevel)) + "\n\n";
    text += formatString("$$Money$$: %s", moneyText(getStat(StatMoney)).c_str()) + "\n\n";
    text += "$$Attributes$$\n\n";
    // Walks six consecutive enum values from StatStrength. The attributes must stay adjacent in
    // CharacterStat, or other statistics would appear under this heading; the five resistances
    // below depend on the same layout.
    for (int stat = StatStrength; stat <= StatStrength + 5; ++stat)
        text += statLine(player, stat);
    text += "\n";
    text += formatString("$$AttributePointsLeft$$: %d", getStat(StatAttributePointsLeft)) + "\n\n";
    text += "$$Resistances$$\n\n";
    for (int stat = StatResistanceFire; stat <= StatResistanceFire + 4; ++stat)
        text += statLine(player, stat);
    text += "\n$$Skills$$\n\n";
    for (int tree = 0; tree < 3; ++tree)
        for (int index = 0; index < 20; ++index) {
            const SkillClient* skill = hasSkill(tree, index) ? getSkill(tree, index) : nullptr;
            const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
            // A definition is only fetched from an existing skill, so once it is known to be set
            // the skill pointer can be used too. Basic skills and skills without a level are left
            // out of the list.
            if (!definition || definition->basicSkill || skill->getSkillLevel() <= 0)
                continue;
            text += formatString("%s lvl %d", keyText(definition->baseName).c_str(), skill->getSkillLevel()) +
                    "\n";
        }
    text += "\n" + formatString("$$SkillPointsLeft$$: %d", getStat(StatSkillPointsLeft)) + "\n\n";
    text += "$$Equipment$$\n\n";
    // The viewer keeps a reference to this player and supplies the tooltips with the statistics
    // and modes they compare against. It must not outlive the call.
    PlayerTooltipViewer viewer(*this);
    TooltipFlags listing;
    listing.plain = true;
    for (int slot = 0; slot <= EquipSlotNone; ++slot)
        if (const ItemBase* item = getItem(InventoryGroupIndexEquipment, slot)) {
            String tooltip;
            item->buildTooltip(&viewer, nullptr, listing, tooltip);
            text += tooltip + "\n\n";
        }
    text += "$$FunStats$$\n\n";
    for (int stat : {CharacterFunStatKills, CharacterFunStatDeaths, CharacterFunStatKillsPerDeath})
        text += funStatLine(player, stat);
    text += "\n";
    text += formatString("%s: %s", funStatName(CharacterFunStatGoldFound).c_str(),
                         moneyText(funStat(player, CharacterFunStatGoldFound)).c_str());
    text += "\n";
    // Play time is held in two counters, days and milliseconds, which are formatted together.
    // Milliseconds alone would overflow a 32-bit int after about 24.8 days.
    text += formatString("%s: %s", funStatName(CharacterFunStatTimePlayedMilliSeconds).c_str(),
                         formatDuration(funStat(player, CharacterFunStatTimePlayedDays),
                                        funStat(player, CharacterFunStatTimePlayedMilliSeconds), true)
                             .c_str());
    text += "\n";
    for (int stat : {CharacterFunStatMaxDamageDealt, CharacterFunStatMaxDamageTaken,
                     CharacterFunStatMaxDamageDealtAtOnce, CharacterFunStatMaxHealthHealed})
        text += funStatLine(player, stat);
    text += "\n";
    text += formatString("%s: lvl %d", funStatName(CharacterFunStatBestTrapDisarmed).c_str(),
                         funStat(player, CharacterFunStatBestTrapDisarmed)) +
            "\n\n";
    // Each monster record is a pair of statistics: the first holds the database id and the
    // matching Info one the level. Mixing pairs would show a level that belongs to another
    // monster.
    text += monsterLine(player, CharacterFunStatStrongestMonsterDefeated,
                        CharacterFunStatStrongestMonsterDefeatedInfo) +
            "\n";
    text +=
        monsterLine(player, CharacterFunStatToughestBattleWon, CharacterFunStatToughestBattleWonInfo) + "\n";
    text += monsterLine(player, CharacterFunStatStrongestMonsterKilledBy,
                        CharacterFunStatStrongestMonsterKilledByInfo) +
            "\n";
    text += monsterLine(player, CharacterFunStatWeakestMonsterKilledBy,
                        CharacterFunStatWeakestMonsterKilledByInfo) +
            "\n\n";
    text += funStatLine(player, CharacterFunStatQuestsSolved);
    text += "\n";
    text += formatString("$$EquipmentWorth$$: %s", moneyText(getEquipmentWorth()).c_str()) + "\n";
    text += formatString("$$InventoryWorth$$: %s", moneyText(getInventoryWorth()).c_str()) + "\n\n";
    text += statLine(player, StatSecretsFound);
    text += "\n";
    for (int stat : {CharacterFunStatGamesWon, CharacterFunStatGamesAbandoned, CharacterFunStatGamesLost})
        text += funStatLine(player, stat);
    // The whole sheet is handed over as one log entry with its text keys still in it, so nothing
    // reaches the log before the sheet is complete.
    addLogLine(text);
}

void PlayerClient::exportCharacter()
{
    // This may return early without writing anything, yet the HTML export that follows is called
    // in either case.
    writeCharacterSheetToLog();
    CharacterExport::exportCharacterHtml();
}

String PlayerClient::getLevelName(int level) const
{
    // Without a world the name is empty, which updateAreaName takes as being in no area.
    return gWorld ? gWorld->getLevelName(level) : String();
}
