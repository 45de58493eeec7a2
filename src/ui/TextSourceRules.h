/*
 * Declares the rules through one macro, so that they share a signature and the table can hold them
 * as plain function pointers. Control comes in through getTextSourceText, which finds the row of a
 * source and calls its rule with the widget, a number and a string; a rule takes what it needs and
 * may ignore the rest, as hardcoreTop10 ignores all three. A new rule needs a declaration here, a
 * definition in the same namespace and a row in the table. Without the definition the row does not
 * link, and without the row getTextSourceText cannot reach the rule.
 */
#pragma once
// The rules of the text sources, one function per source, named after it.
// Each reads the game state afresh and builds its text piece by piece; a
// missing object ends the text where it is (mostly at ""). The table in
// TextSources.cpp binds them to their numbers and names.
//
// The rules live in one file per family: general and network
// (TextSourcesGeneral.cpp), player and character (TextSourcesPlayer.cpp),
// covenant and diplomacy (TextSourcesCovenant.cpp), spy, vendor and price
// (TextSourcesPrice.cpp), victory, defeat and game time
// (TextSourcesVictory.cpp), quest, level and world (TextSourcesQuests.cpp),
// user profile, trophy and unlock (TextSourcesProfile.cpp).
#include "core/String.h"

// A forward declaration is enough here, since the rules take the widget by reference; a source
// file that looks into the widget includes ui/UIWidget.h itself.
class UIWidget;

namespace text_sources {

// Gives every rule the signature that the table's function column needs. With version as its
// argument it yields String version(UIWidget& widget, int number, const String& text). A
// definition that differs in a parameter type would be another overload, leaving the declared one
// undefined when the table is linked. The macro is undefined again at the end of the header, so
// the files that include it do not see it.
#define VOIDWAKE_TEXT_SOURCE(name) String name(UIWidget& widget, int number, const String& text)

// ---- General and network ----
VOIDWAKE_TEXT_SOURCE(version);
// The order here is by family and carries no meaning: the table joins a rule to its number by the
// function's name, so shelfName stands second here but in row 32 there.
VOIDWAKE_TEXT_SOURCE(shelfName);
VOIDWAKE_TEXT_SOURCE(submenuName);
VOIDWAKE_TEXT_SOURCE(helpTopic);
VOIDWAKE_TEXT_SOURCE(helpTopicTitle);
// This rule and the three after it stand in the table as TextSourceParam::Text; the others of this
// family are marked Number.
VOIDWAKE_TEXT_SOURCE(virtualKeyRealKeyName);
VOIDWAKE_TEXT_SOURCE(virtualKeyJoystickButtonName);
VOIDWAKE_TEXT_SOURCE(hotKey);
VOIDWAKE_TEXT_SOURCE(namedHotKey);
VOIDWAKE_TEXT_SOURCE(clockTime);
VOIDWAKE_TEXT_SOURCE(gameBlurb);
VOIDWAKE_TEXT_SOURCE(clientName);
VOIDWAKE_TEXT_SOURCE(clientInfo);
VOIDWAKE_TEXT_SOURCE(networkInfo);
VOIDWAKE_TEXT_SOURCE(masterServerZoneName);
VOIDWAKE_TEXT_SOURCE(playerNamesAndLocations);

// ---- Player and character ----
VOIDWAKE_TEXT_SOURCE(playerName);
VOIDWAKE_TEXT_SOURCE(playerNameAndTitle);
VOIDWAKE_TEXT_SOURCE(playerTitle);
VOIDWAKE_TEXT_SOURCE(playerOptions);
VOIDWAKE_TEXT_SOURCE(playerOptionsFull);
VOIDWAKE_TEXT_SOURCE(playerClassName);
VOIDWAKE_TEXT_SOURCE(playerLevel);
VOIDWAKE_TEXT_SOURCE(skillName);
VOIDWAKE_TEXT_SOURCE(skillTreeName);
// Marked Text in the table, alone among the player and character rules.
VOIDWAKE_TEXT_SOURCE(playerStat);
VOIDWAKE_TEXT_SOURCE(numPets);
VOIDWAKE_TEXT_SOURCE(characterClassBonus);
VOIDWAKE_TEXT_SOURCE(powerName);
VOIDWAKE_TEXT_SOURCE(powerSources);
VOIDWAKE_TEXT_SOURCE(selectedFullName);
VOIDWAKE_TEXT_SOURCE(selectedName);
VOIDWAKE_TEXT_SOURCE(selectedTitle);
VOIDWAKE_TEXT_SOURCE(entityName);
VOIDWAKE_TEXT_SOURCE(entityNameSimple);
VOIDWAKE_TEXT_SOURCE(entityLevel);
VOIDWAKE_TEXT_SOURCE(timedEventType);
VOIDWAKE_TEXT_SOURCE(selectedCharacterClassDescription);
VOIDWAKE_TEXT_SOURCE(selectedCharacterClassBonus);
VOIDWAKE_TEXT_SOURCE(selectedHybridTreeDescription);
VOIDWAKE_TEXT_SOURCE(createWorldInfo);
VOIDWAKE_TEXT_SOURCE(startChallengeInfo);
VOIDWAKE_TEXT_SOURCE(createCharacterInfo);
VOIDWAKE_TEXT_SOURCE(recruitSkills);
VOIDWAKE_TEXT_SOURCE(bagCapacity);
VOIDWAKE_TEXT_SOURCE(tomesOnBookshelf);
VOIDWAKE_TEXT_SOURCE(brokenItemList);
VOIDWAKE_TEXT_SOURCE(unhappyCrewList);

// ---- Covenant and diplomacy ----
VOIDWAKE_TEXT_SOURCE(covenantName);
VOIDWAKE_TEXT_SOURCE(covenantShortName);
VOIDWAKE_TEXT_SOURCE(coloredCovenantName);
VOIDWAKE_TEXT_SOURCE(coloredCovenantShortName);
VOIDWAKE_TEXT_SOURCE(covenantDesc);
VOIDWAKE_TEXT_SOURCE(raidingCovenant);
VOIDWAKE_TEXT_SOURCE(eliminatedBy);
VOIDWAKE_TEXT_SOURCE(covenantInfluenceRank);
VOIDWAKE_TEXT_SOURCE(covenantPowerRank);
VOIDWAKE_TEXT_SOURCE(covenantTaxesSimple);
VOIDWAKE_TEXT_SOURCE(covenantTaxes);
VOIDWAKE_TEXT_SOURCE(covenantTaxesVerbose);
VOIDWAKE_TEXT_SOURCE(relationWithPlayerCovenant);
VOIDWAKE_TEXT_SOURCE(covenantRelationCause);
VOIDWAKE_TEXT_SOURCE(diplomacyResponse);
VOIDWAKE_TEXT_SOURCE(covenantStatement);
VOIDWAKE_TEXT_SOURCE(covenantHas);
VOIDWAKE_TEXT_SOURCE(covenantOffers);
VOIDWAKE_TEXT_SOURCE(weOffer);
VOIDWAKE_TEXT_SOURCE(playerOffers);
VOIDWAKE_TEXT_SOURCE(tradeRequest);
VOIDWAKE_TEXT_SOURCE(extraCovenantInfo);
VOIDWAKE_TEXT_SOURCE(ceasefireInfo);

// ---- Spy, vendor and price ----
VOIDWAKE_TEXT_SOURCE(identifyAll);
VOIDWAKE_TEXT_SOURCE(repairAll);
VOIDWAKE_TEXT_SOURCE(repairStructure);
VOIDWAKE_TEXT_SOURCE(repairDiscount);
VOIDWAKE_TEXT_SOURCE(orderNewItem);
VOIDWAKE_TEXT_SOURCE(orderNewGoodsItem);
VOIDWAKE_TEXT_SOURCE(orderNewCrew);
VOIDWAKE_TEXT_SOURCE(orderBomb);
VOIDWAKE_TEXT_SOURCE(positiveRumorText);
VOIDWAKE_TEXT_SOURCE(negativeRumorText);
VOIDWAKE_TEXT_SOURCE(propagandaText);
VOIDWAKE_TEXT_SOURCE(espionageText);
VOIDWAKE_TEXT_SOURCE(sabotageText);
// The five Race rules fill rows 113 to 117, right after the five with the same name stems in rows
// 108 to 112.
VOIDWAKE_TEXT_SOURCE(positiveRumorTextRace);
VOIDWAKE_TEXT_SOURCE(negativeRumorTextRace);
VOIDWAKE_TEXT_SOURCE(propagandaTextRace);
VOIDWAKE_TEXT_SOURCE(espionageTextRace);
VOIDWAKE_TEXT_SOURCE(sabotageTextRace);
VOIDWAKE_TEXT_SOURCE(hireSpyPropagandaText);
VOIDWAKE_TEXT_SOURCE(hireSpyEspionageText);
VOIDWAKE_TEXT_SOURCE(hireSpySabotageText);
VOIDWAKE_TEXT_SOURCE(hireSpyPositiveRumorText);
VOIDWAKE_TEXT_SOURCE(hireSpyNegativeRumorText);
VOIDWAKE_TEXT_SOURCE(npcHappiness);
VOIDWAKE_TEXT_SOURCE(npcMoney);
VOIDWAKE_TEXT_SOURCE(npcDonation);
VOIDWAKE_TEXT_SOURCE(foodSupplyPrice);
VOIDWAKE_TEXT_SOURCE(drinkSupplyPrice);
VOIDWAKE_TEXT_SOURCE(itemSupplyPrice);
VOIDWAKE_TEXT_SOURCE(bindJumpGateInfo);
VOIDWAKE_TEXT_SOURCE(searchForItemInfo);
VOIDWAKE_TEXT_SOURCE(searchForEnemyInfo);

// ---- Victory, defeat and game time ----
VOIDWAKE_TEXT_SOURCE(militaryWinProgress);
VOIDWAKE_TEXT_SOURCE(militaryWinRemaining);
VOIDWAKE_TEXT_SOURCE(diplomaticWinProgress);
VOIDWAKE_TEXT_SOURCE(diplomaticWinRemaining);
VOIDWAKE_TEXT_SOURCE(allianceWinProgress);
VOIDWAKE_TEXT_SOURCE(allianceWinRemaining);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressMilitary);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressDiplomatic);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressEconomic);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressFear);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressLegend);
VOIDWAKE_TEXT_SOURCE(zarvoWinProgressLegendDesc);
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressMilitary);
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressDiplomatic);
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressEconomic);
// Bound in row 100 under the name "ZarvoLoseProgressVorthani", so a search for the function's name
// does not turn up the name used in the table, nor the other way round.
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressAncients);
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressBountyHunters);
VOIDWAKE_TEXT_SOURCE(zarvoLoseProgressLeadershipQuests);
VOIDWAKE_TEXT_SOURCE(zarvoWinBonusKeepAlive);
VOIDWAKE_TEXT_SOURCE(zarvoWinBonusDestroy);
VOIDWAKE_TEXT_SOURCE(zarvoBonusBuildAlliance);
VOIDWAKE_TEXT_SOURCE(zarvoBonusStartWar);
// Bound in row 68 as "GameTime", without the ending of the function's name.
VOIDWAKE_TEXT_SOURCE(gameTimeText);
VOIDWAKE_TEXT_SOURCE(loseTime);
VOIDWAKE_TEXT_SOURCE(coloredGameTime);
VOIDWAKE_TEXT_SOURCE(worldTimes);
VOIDWAKE_TEXT_SOURCE(wonGameText);
VOIDWAKE_TEXT_SOURCE(lostGameText);
VOIDWAKE_TEXT_SOURCE(adventureEpilog);
VOIDWAKE_TEXT_SOURCE(timeScoreBonus);
VOIDWAKE_TEXT_SOURCE(deathsScoreBonus);
VOIDWAKE_TEXT_SOURCE(killAllMonstersScoreBonus);
VOIDWAKE_TEXT_SOURCE(foundAllSecretsScoreBonus);

// ---- Quest, level and world ----
VOIDWAKE_TEXT_SOURCE(areaName);
VOIDWAKE_TEXT_SOURCE(areaNameNoKey);
VOIDWAKE_TEXT_SOURCE(worldMapAreaName);
VOIDWAKE_TEXT_SOURCE(worldMapAreaNameNoKey);
VOIDWAKE_TEXT_SOURCE(worldName);
VOIDWAKE_TEXT_SOURCE(persistentWorldName);
VOIDWAKE_TEXT_SOURCE(worldModifierNames);
VOIDWAKE_TEXT_SOURCE(worldModifierDescs);
VOIDWAKE_TEXT_SOURCE(planetStatus);
VOIDWAKE_TEXT_SOURCE(availableQuestsOnLevel);
VOIDWAKE_TEXT_SOURCE(availableQuestsOnMapLevel);
VOIDWAKE_TEXT_SOURCE(questText);
VOIDWAKE_TEXT_SOURCE(questTitle);
VOIDWAKE_TEXT_SOURCE(potentialQuestText);
VOIDWAKE_TEXT_SOURCE(potentialLeadershipQuestText);
VOIDWAKE_TEXT_SOURCE(solvedQuestText);
VOIDWAKE_TEXT_SOURCE(solvedQuestTitle);
VOIDWAKE_TEXT_SOURCE(npcChatText);
VOIDWAKE_TEXT_SOURCE(questQuestion);
VOIDWAKE_TEXT_SOURCE(questAnswer);
VOIDWAKE_TEXT_SOURCE(shortestTimeQuestTitle);
VOIDWAKE_TEXT_SOURCE(shortestTimeQuestTime);
VOIDWAKE_TEXT_SOURCE(shortestTimeLeadershipQuestTime);

// ---- User profile, trophies and unlocks ----
VOIDWAKE_TEXT_SOURCE(userName);
VOIDWAKE_TEXT_SOURCE(userDifficulty);
VOIDWAKE_TEXT_SOURCE(userTotalScore);
// The eight rules from here to adventureLowestFunStat are marked Text in the table;
// adventureNumSecrets after them is marked Number.
VOIDWAKE_TEXT_SOURCE(userTotalStat);
VOIDWAKE_TEXT_SOURCE(userTotalFunStat);
VOIDWAKE_TEXT_SOURCE(userBestStat);
VOIDWAKE_TEXT_SOURCE(userBestFunStat);
VOIDWAKE_TEXT_SOURCE(adventureHighestStat);
VOIDWAKE_TEXT_SOURCE(adventureLowestStat);
VOIDWAKE_TEXT_SOURCE(adventureHighestFunStat);
VOIDWAKE_TEXT_SOURCE(adventureLowestFunStat);
VOIDWAKE_TEXT_SOURCE(adventureNumSecrets);
VOIDWAKE_TEXT_SOURCE(trophyScores);
// Marked Text, whereas numAdventuresClassWon below is marked Number.
VOIDWAKE_TEXT_SOURCE(numTrophies);
VOIDWAKE_TEXT_SOURCE(numAdventuresClassWon);
VOIDWAKE_TEXT_SOURCE(unlockText);
VOIDWAKE_TEXT_SOURCE(unlockTextSimple);
VOIDWAKE_TEXT_SOURCE(newUnlocks);
// The four monster rules from here on are marked Text and stand together in rows 151 to 154.
VOIDWAKE_TEXT_SOURCE(userMonsterStatKills);
VOIDWAKE_TEXT_SOURCE(userMonsterStatDeaths);
VOIDWAKE_TEXT_SOURCE(playerMonsterStatKills);
VOIDWAKE_TEXT_SOURCE(playerMonsterStatDeaths);

// ---- The hall of heroes (HallOfHeroesText.cpp) ----
VOIDWAKE_TEXT_SOURCE(hardcoreTop10);

#undef VOIDWAKE_TEXT_SOURCE

} // namespace text_sources
