/*
 * Builds the ranking text of the user's hardcore and semi-hardcore characters and keeps it between
 * calls. buildText compares file stamps to decide whether the kept text still holds, and otherwise
 * calls buildFreshText, which loads each character, has entryText write its lines and appendScore
 * work out its score, then sorts and numbers the best. The loading runs under a KeptFilters guard
 * that restores the user's message filters. The helpers use gGameRules unchecked, relying on the
 * test in buildFreshText.
 */
#include "client/game/HallOfHeroes.h"

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/game/CharacterFiles.h"
#include "client/game/FileCharacter.h"
#include "client/game/SavedMonsterText.h"
#include "core/Stats.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"

namespace {

// One ranked entry; entries compare by score only.
struct PlayerTextSort {
    String text;
    float score = 0.0f;
};

struct PlayerTextSortCompare {
    // The greater-than puts the highest score first. It must stay strict: equal scores then count
    // as equivalent, and stable_sort leaves them in the order the files were listed.
    bool operator()(const PlayerTextSort& a, const PlayerTextSort& b) const { return a.score > b.score; }
};

// Status titles, highest first; only the first set flag is looked at.
const struct {
    int flag;
    const char* key;
} statusTitles[] = {
    {PlayerFlagStatusLegend, "OrlStatusLegend"},
    {PlayerFlagStatusElite, "OrlStatusElite"},
    {PlayerFlagStatusChampion, "OrlStatusChampion"},
    {PlayerFlagStatusFree, "OrlStatusFree"},
};

// The challenge modes that weigh the score, in the order of the score line;
// a factor of 0 is the rules' cursed-mode factor.
const struct {
    // A pointer to a member function, so that appendScore can ask the same player about each mode
    // in one loop.
    bool (PlayerClient::*plays)() const;
    const char* key;
    bool cursed;
} scoreModes[] = {
    {&PlayerClient::isCursed, "CursedMode", true},
    {&PlayerClient::isEgoMode, "EgoMode", false},
    {&PlayerClient::isUnluckyMode, "UnluckyMode", false},
    {&PlayerClient::isPovertyMode, "PovertyMode", false},
    {&PlayerClient::isBareBonesMode, "BareBonesMode", false},
    {&PlayerClient::isNoLifeMode, "NoLifeMode", false},
    {&PlayerClient::isHonorableDeathMode, "HonorableDeathMode", false},
    {&PlayerClient::isFragileMode, "FragileMode", false},
    {&PlayerClient::isClumsyMode, "ClumsyMode", false},
    {&PlayerClient::isLostMode, "LostMode", false},
    {&PlayerClient::isPrimaDonnaMode, "PrimaDonnaMode", false},
    {&PlayerClient::isHungerMode, "HungerMode", false},
};

// The message filters a whole read of a character file sets: put back
// after the ranking, which reads other characters than the one in play.
const int filterCovenantCount = 32;
// The number is the covenant, 0 to 31, so the two patterns name 64 variables.
const char* const filterVariables[2] = {"ui_textImportantRace%d", "ui_textIgnoreRace%d"};

// Copies the filter variables when made and writes them back when destroyed, however the scope is
// left. It has to exist before the first character is loaded and outlive the last.
class KeptFilters {
  public:
    KeptFilters()
    {
        if (gUserVarSystem)
            for (const char* pattern : filterVariables)
                for (int covenant = 0; covenant < filterCovenantCount; ++covenant)
                    values.push_back(gUserVarSystem->getStringVar(formatString(pattern, covenant)));
    }
    ~KeptFilters()
    {
        // The list is empty if there was no variable system at construction; there is then nothing
        // to put back.
        if (!gUserVarSystem || values.empty())
            return;
        // The values lie in one flat list, so these loops must nest as in the constructor.
        // Covenant 5 of the second pattern, for example, is at 32 + 5 = 37.
        size_t at = 0;
        for (const char* pattern : filterVariables)
            for (int covenant = 0; covenant < filterCovenantCount; ++covenant)
                gUserVarSystem->setVar(formatString(pattern, covenant), values[at++]);
    }
    // A copy would write the same old values back a second time, perhaps over newer ones.
    KeptFilters(const KeptFilters&) = delete;
    KeptFilters& operator=(const KeptFilters&) = delete;

  private:
    std::vector<String> values;
};

// A file name joins the text plain: no markup, no text keys of its own.
String plainFileName(const String& name)
{
    String plain = name;
    stripTextCodes(plain);
    return LocalizationSystem::removeKeyMarkers(plain);
}

int funStat(const PlayerClient& player, int stat)
{
    return player.funStats.get(stat);
}

void appendStatus(const PlayerClient& player, String& text)
{
    for (const auto& status : statusTitles) {
        if (!player.hasPlayerFlag(status.flag))
            continue;
        // A title without a translation is left out, yet the search still ends here: a player with
        // both the legend and the free flag never falls back to the lower title.
        if (gLocalizationSystem && gLocalizationSystem->hasTranslation(String(status.key)))
            text += formatString(" ($$%s$$)", status.key);
        return;
    }
}

// The equipped item of the highest value; the first of equal values.
const ItemBase* mostValuableEquipped(const PlayerClient& player)
{
    const ItemBase* best = nullptr;
    int bestValue = 0;
    for (int slot = 0; slot <= EquipSlotNone; ++slot) {
        const ItemBase* item = player.getItem(InventoryGroupIndexEquipment, slot);
        if (!item)
            continue;
        const int value = item->getValue(true);
        // The test on best lets the first item in even if its value is 0. After that only a
        // strictly higher value replaces it, so of 50, 80 and 80 the second item wins.
        if (!best || value > bestValue) {
            best = item;
            bestValue = value;
        }
    }
    return best;
}

// The score and the lines that show how it was reached.
float appendScore(const PlayerClient& player, String& text)
{
    const int level = player.stats.get(StatLevel);
    const int xpNeeded = player.stats.get(StatXpNeeded);
    float score = static_cast<float>(level);
    // StatXp counts as a fraction of a level: level 10 with 500 of 1000 gives 10.5, and 9.5 after
    // the 1 is taken off below. The guard avoids a division by zero, leaving the plain level.
    if (xpNeeded > 0)
        score = static_cast<float>(level) + static_cast<float>(player.stats.get(StatXp)) / static_cast<float>(xpNeeded);
    score = score - 1.0f;
    text += "$$HardcoreHeroScore$$:";
    text += formatString(" $$HardcoreHeroScoreLevel$$ - 1 (%.1f)", score);
    // The factors multiply, so each further mode weighs on the product so far: 9.5 with two modes
    // of 1.2 becomes 11.4, then 13.68.
    for (const auto& mode : scoreModes) {
        if (!(player.*mode.plays)())
            continue;
        const float factor = mode.cursed ? gGameRules->scoreMultCursedMode : HallOfHeroes::modeScoreFactor;
        text += formatString(" * $$%s$$ (%.1f)", mode.key, factor);
        score *= factor;
    }
    // A character that counts as hardcore too keeps the full score. Otherwise 9.5 becomes 2.375,
    // shown as 2.4; the factor gets two decimals because one could not show 0.25.
    if (player.isSemiHardcore() && !player.isHardcore()) {
        text += formatString(" * $$SemiHardcoreMode$$ (%.2f)", HallOfHeroes::semiHardcoreScoreFactor);
        score *= HallOfHeroes::semiHardcoreScoreFactor;
    }
    text += formatString(" = ^c061^f003^v102%.1f^v000^f001^c145\n", score);
    // The unrounded score is returned, so two entries that print the same number may still be
    // ranked apart.
    return score;
}

// Writes one entry as localization keys with their arguments, and passes the score out separately
// so that the caller can sort without parsing the text.
String entryText(const String& name, const PlayerClient& player, const CharacterClass& characterClass,
                 float& score)
{
    const int level = player.stats.get(StatLevel);
    const String rankEnding = gLocalizationSystem ? gLocalizationSystem->getRankEnding(level) : String();
    String text = LocalizationSystem::makeKey(
        "HardcoreHeroNameTitle", "%s %d%s %s", plainFileName(name).c_str(), level, rankEnding.c_str(),
        PlayerClient::getClassTitleText(characterClass, player.stats).c_str());
    appendStatus(player, text);
    text += "\n";
    text += LocalizationSystem::makeKey("HardcoreHeroTowns", "%d %d %d", funStat(player, CharacterFunStatGamesWon),
                                        funStat(player, CharacterFunStatGamesLost),
                                        funStat(player, CharacterFunStatGamesAbandoned));
    text += "\n";
    const int bestKill = funStat(player, CharacterFunStatStrongestMonsterDefeated);
    // A value of -1 means no kill is recorded, and the line is left out. For the killer below, -1
    // still gives a line, the plain one without a name.
    if (bestKill != -1) {
        const String monster =
            savedMonsterRecordText(bestKill, funStat(player, CharacterFunStatStrongestMonsterDefeatedInfo), false);
        text += LocalizationSystem::makeKey("HardcoreHeroBestKill", "%s", monster.c_str()) + "\n";
    }
    if (const ItemBase* item = mostValuableEquipped(player)) {
        const char* key = item->isWeapon() ? "HardcoreHeroWeapon" : "HardcoreHeroArmor";
        text += LocalizationSystem::makeKey(key, "%s", item->getDisplayName(true, true).c_str()) + "\n";
    }
    // The qualified name calls EntityBase's own isDead, bypassing any override in a derived class.
    if (player.EntityBase::isDead()) {
        const int killer = funStat(player, CharacterFunStatStrongestMonsterKilledBy);
        if (killer == -1) {
            text += "$$HardcoreHeroDead$$\n";
        } else {
            const String monster =
                savedMonsterRecordText(killer, funStat(player, CharacterFunStatStrongestMonsterKilledByInfo), false);
            text += LocalizationSystem::makeKey("HardcoreHeroKilledBy", "%s", monster.c_str()) + "\n";
        }
    } else {
        text += "$$HardcoreHeroAlive$$\n";
    }
    score = appendScore(player, text);
    return text;
}

} // namespace

String HallOfHeroes::buildFreshText(int maxEntries)
{
    std::vector<PlayerTextSort> entries;
    if (gGameRules) {
        // Outside the loop, so the filters are saved once before the first load and restored after
        // the last.
        KeptFilters filters;
        for (const String& name : CharacterFiles::listBaseNames("chr")) {
            // Declared before the player that is loaded with it, so it is destroyed after the
            // player.
            std::unique_ptr<PlayerCovenantClient> covenant = makeFileCovenant();
            FileCharacter player;
            // This first load, with the last argument false, only serves to test class and mode.
            // Characters that pass are loaded again with true before their entry is written.
            player.loadCharacter(name, covenant.get(), false, false);
            const CharacterClass* characterClass = gGameRules->getCharacterClass(player.stats.get(StatClass));
            if (!characterClass || !(player.isHardcore() || player.isSemiHardcore()))
                continue;
            player.loadCharacter(name, covenant.get(), false, true);
            PlayerTextSort entry;
            entry.text = entryText(name, player, *characterClass, entry.score);
            entries.push_back(entry);
        }
    }
    if (entries.empty())
        return "$$HardcoreHeroNone$$";
    std::stable_sort(entries.begin(), entries.end(), PlayerTextSortCompare());
    // With fewer entries than asked for, all are shown; a maxEntries of 0 gives an empty text, not
    // the "none" key.
    const int shown = std::min(static_cast<int>(entries.size()), maxEntries);
    String text;
    for (int i = 0; i < shown; ++i) {
        text += LocalizationSystem::makeKey("HardcoreHero", "%d", i + 1) + "\n";
        text += "$$HardcoreHeroSeparator$$\n";
        text += entries[static_cast<size_t>(i)].text + "\n";
    }
    return text;
}

std::vector<HallOfHeroes::StampedFile> HallOfHeroes::stampFiles()
{
    std::vector<StampedFile> stamped;
    if (!gFileSystem)
        return stamped;
    std::vector<String> names;
    gFileSystem->findFiles("chars", "chr", names, DirWritableUser);
    for (const String& name : names) {
        StampedFile file;
        file.name = name;
        gFileSystem->getFileStamp("chars/" + name, DirWritableUser, file.stamp);
        stamped.push_back(file);
    }
    return stamped;
}

String HallOfHeroes::buildText(int maxEntries)
{
    // The text also depends on maxEntries, so asking for another number rebuilds it even if no
    // file has changed.
    bool rebuild = !built || maxEntries != builtFor;
    FileStamp folder;
    if (gFileSystem)
        gFileSystem->getFileStamp("chars", DirWritableUser, folder);
    // A changed folder stamp skips the increment, which does no harm as the counter is reset
    // anyway. With an unchanged folder, the 30th call after a check looks at the files again.
    if (folder != folderStamp || ++callsSinceFileCheck >= fileCheckInterval) {
        folderStamp = folder;
        callsSinceFileCheck = 0;
        std::vector<StampedFile> now = stampFiles();
        // A changed folder alone is no reason to rebuild: a file of another kind written there
        // changes the folder's stamp but leaves this list equal.
        if (!(now == files)) {
            // These stamps were taken before the characters are read, so a file that changes
            // during the rebuild differs at a later check and is read again.
            files = std::move(now);
            rebuild = true;
        }
    }
    if (rebuild) {
        text = buildFreshText(maxEntries);
        built = true;
        builtFor = maxEntries;
        ++builds;
    }
    return text;
}
