// What the shipped races say when they react to trades and kills: every
// race has a line for every reaction in every mood (its own, a mood variant
// or the race base's), and each line is translated.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/DiplomacyTexts.h"
#include "rules/GameRules.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

const char* const reactions[] = {"DiplomacyTextTradeWithEnemy", "DiplomacyTextKillingEnemy",
                                 "DiplomacyTextKillingFriend", "DiplomacyTextKillingUs",
                                 "DiplomacyTextProtectingPlanet"};

class ShippedStatementsTest : public RulesPackFixture {
  protected:
    void SetUp() override
    {
        RulesPackFixture::SetUp();
        loadDatabase(VOIDWAKE_SOURCE_DATA);
        GameRules::create();
        ASSERT_NE(gGameRules, nullptr);
    }
};

TEST_F(ShippedStatementsTest, EveryRaceHasATranslatedLineForEveryReactionInEveryMood)
{
    ASSERT_TRUE(engine.start(TestSystem::Localization));
    int races = 0;
    for (int index = 0; index < gGameRules->getNumCovenantDefinitions(); ++index) {
        const CovenantDefinition* race = gGameRules->getCovenantDefinition(index);
        if (!race || !race->canStart)
            continue;
        ++races;
        for (const String& mood : race->moodName)
            for (const char* reaction : reactions) {
                const String line = getDiplomacyStatementText(index, reaction, mood);
                SCOPED_TRACE(race->getName() + " " + reaction + " " + mood);
                ASSERT_FALSE(line.empty());
                EXPECT_TRUE(gLocalizationSystem->hasTranslation(LocalizationSystem::removeKeyMarkers(line)))
                    << line;
            }
    }
    EXPECT_GE(races, 6);
}

} // namespace
