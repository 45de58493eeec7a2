// Difficulty, class and challenge: the character screens' variables, the
// player's flags and statistics.
#include <cstdlib>

#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// This is the highest flag valueTextFlag hands out. The text itself may say one more, 83, because
// an offset of 1 still brings that down to 82.
constexpr int highestPlayerFlag = 82;
// readyChallenge scans from this flag to lastChallengeFlag, both ends included.
constexpr int firstChallengeFlag = 1;
constexpr int lastChallengeFlag = 18;
constexpr int challengeLevel = 25;

// Without game rules every difficulty starts at 0, so a level of 0 or more reaches each of them.
int difficultyStart(int difficulty)
{
    return gGameRules ? gGameRules->getDifficultyMonsterLevelStart(difficulty) : 0;
}

// The variable holds the difficulty's name; turning it into a number here lets the range tests
// also ask for the next difficulty by adding 1.
int chosenDifficulty()
{
    return worldDifficultyLevelNameToNum(userText("WorldDifficultyLevel"));
}

// The level the widget's text names; 0 counts as 1.
int textLevel(const UIWidget& widget)
{
    // atoi reads leading digits and stops, so "12 x" gives 12, while a text that starts with a
    // word gives 0 and so counts as level 1.
    const int level = std::atoi(widget.settings.text.c_str());
    return level == 0 ? 1 : level;
}

// The class the new-character screens chose, compared with the name as it
// stands: the shipped classes have other names, so nothing is looked up.
bool chosenClassIs(const char* name)
{
    return userText("PlayerClass") == name;
}

// The flag the widget's value text names, less offset; -1 outside 0..82.
int valueTextFlag(const UIWidget& widget, int offset)
{
    const String& text = widget.settings.userVarInitialValue;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12a" leaves end on the "a" and is refused. Empty text
    // needs its own check, since it would otherwise parse as flag 0. The upper limit is tested on
    // the long, before the cast to int can cut it.
    if (text.empty() || *end != '\0' || number < 0 || number > highestPlayerFlag + 1)
        return -1;
    const int flag = static_cast<int>(number) - offset;
    // The range is checked again after the offset: "83" is refused with offset 0 but gives 82 with
    // offset 1, and "0" with offset 1 gives -1.
    return flag >= 0 && flag <= highestPlayerFlag ? flag : -1;
}

} // namespace

// Difficulty must be 1 to 4, because it indexes the four names below after 1 is taken off.
template <int Difficulty> bool canPlayDifficulty(const ConditionInput&)
{
    static const char* const beaten[] = {"ParsedCharacterBeatNormal", "ParsedCharacterBeatChampion",
                                         "ParsedCharacterBeatElite", "ParsedCharacterBeatLegendary"};
    // Either way in is enough: a character at the starting level passes without the beaten flag,
    // and the flag passes a character below that level.
    return std::atoi(userText("ParsedCharacterLevel").c_str()) >= difficultyStart(Difficulty) ||
           userFlag(beaten[Difficulty - 1]);
}

bool belowDifficultyMinLevel(const ConditionInput& in)
{
    return textLevel(in.widget) < difficultyStart(chosenDifficulty());
}

bool outOfDifficultyRange(const ConditionInput& in)
{
    const int difficulty = chosenDifficulty();
    const int level = textLevel(in.widget);
    if (level < difficultyStart(difficulty))
        return true;
    // The upper bound is the next difficulty's start and still counts as in range: if that start
    // were 20, level 20 would fit and 21 would not. The last difficulty has no next one, so it is
    // tested first and has no upper bound.
    return difficulty != WorldDifficultyLevelUltimate4 && level > difficultyStart(difficulty + 1);
}

bool ultimateDifficulty(const ConditionInput&)
{
    return chosenDifficulty() == WorldDifficultyLevelUltimate;
}

bool playerWarrior(const ConditionInput&)
{
    return chosenClassIs("Warrior");
}

bool playerRogue(const ConditionInput&)
{
    return chosenClassIs("Rogue");
}

bool playerPriest(const ConditionInput&)
{
    return chosenClassIs("Priest");
}

bool playerMage(const ConditionInput&)
{
    return chosenClassIs("Mage");
}

bool hardcore(const ConditionInput& in)
{
    return in.player->isHardcore();
}

bool semiHardcore(const ConditionInput& in)
{
    return in.player->isSemiHardcore();
}

bool canResurrect(const ConditionInput& in)
{
    // Hardcore rules it out whatever the vitality. A semi-hardcore player needs at least 1 base
    // vitality left, so 0 answers false; other players pass without the stat being read.
    return !in.player->isHardcore() && (!in.player->isSemiHardcore() || in.player->getStat(StatBaseVitality) >= 1);
}

bool canPlayChallenge(const ConditionInput&)
{
    return GameClient::findBestSavedPlayerLevel() >= challengeLevel;
}

bool cursed(const ConditionInput& in)
{
    return in.player->isCursed();
}

bool lonerChallenge(const ConditionInput& in)
{
    return in.player->hasPlayerFlag(PlayerFlagLoner);
}

bool hasTeleportStone(const ConditionInput& in)
{
    return in.player->hasPlayerFlag(PlayerFlagTeleportStone);
}

bool livesLeft(const ConditionInput&)
{
    // Without a limit the answer is true even when there is no local player; the player matters
    // only once lives are counted.
    if (!gGameRules || !gGameRules->limitedLives)
        return true;
    const PlayerClient* player = localPlayer();
    return player && player->getStat(StatLives) > 0;
}

bool canSave(const ConditionInput& in)
{
    return !in.player->hasPlayerFlag(PlayerFlagInEscapePod);
}

bool isSpecifiedClass(const ConditionInput& in)
{
    const CharacterClass* characterClass = in.player->getCharacterClass();
    return characterClass && characterClass->getName() == in.widget.settings.conditionText;
}

bool playerFlagSet(const ConditionInput& in)
{
    const int flag = valueTextFlag(in.widget, 0);
    // The -1 check keeps a text that names no flag from reaching the flag look-up.
    return flag != -1 && playerFlag(flag);
}

// The text names a flag and the one before it is asked for: "5" tests flag 4, and "0" has none
// before it, so it answers false.
bool previousPlayerFlagSet(const ConditionInput& in)
{
    const int flag = valueTextFlag(in.widget, 1);
    return flag != -1 && playerFlag(flag);
}

bool readyChallenge(const ConditionInput&)
{
    const int level = std::atoi(userText("MonsterStartingLevel").c_str());
    int highest = 0;
    // There is no early exit, so the highest set flag wins and gaps below it do not matter: flags
    // 2 and 7 give 7.
    for (int flag = firstChallengeFlag; flag <= lastChallengeFlag; ++flag)
        if (playerFlag(flag))
            highest = flag;
    if (highest == lastChallengeFlag)
        return false;
    // With flag 17 as the highest, the required level is a fixed 100 instead of the 108 the
    // formula below would give.
    if (highest == lastChallengeFlag - 1)
        return level >= 100;
    // Each step asks for six more levels: no flag set needs 6, flag 3 needs 24.
    return level >= 6 * highest + 6;
}

// The header only declares the template, so other source files can link only to the instantiations
// listed here. A further difficulty needs a line here and a name in the beaten table.
template bool canPlayDifficulty<1>(const ConditionInput&);
template bool canPlayDifficulty<2>(const ConditionInput&);
template bool canPlayDifficulty<3>(const ConditionInput&);
template bool canPlayDifficulty<4>(const ConditionInput&);

} // namespace conditions
