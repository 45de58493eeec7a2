// Every shipped quest definition set up from a fixed level, seed and start
// time, with the facts the server would pick set here, and all of its texts
// compared with a stored table, as tokens and in English. A placeholder in
// the wrong place, a value in the wrong order or a missing text shows here.
// After an intended change, regenerate (tests/support/GoldenText.h) and
// review the difference.
#include "QuestTextTestWorld.h"

#include <set>
#include <string>

#include "../support/GoldenText.h"

namespace {

using QuestTextGoldenTest = QuestTextFixture;

std::string oneLine(const String& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

TEST_F(QuestTextGoldenTest, EveryShippedDefinitionWritesItsTexts)
{
    DatabaseEntry* item = gDatabase->findEntry("GoodMedicalSupplies", String(), DbTypeItem);
    ASSERT_NE(item, nullptr);
    Time now = startTime;
    now.addSeconds(75.0f);
    const Position viewer(1, Vector2());

    std::string table;
    std::set<std::string> keys;
    int definitions = 0;
    for (const QuestDefinition* definition : gGameRules->questDefinitions) {
        DatabaseEntry* entry = definition->getDatabaseEntry();
        if (entry->getName().find("Qx") == 0)
            continue;
        ++definitions;
        TextTestQuest q(&game);
        q.setUpTarget = definition->hasUniqueMonster ? &bigGrub : &grub;
        q.start(5, 7u, entry, startTime, 0, nullptr);
        ASSERT_TRUE(q.isValid()) << entry->getName();
        place(q, 1);
        for (int slot = 0; slot < QuestBase::kNameSlots; ++slot)
            q.setNameSeed(1001u + slot, slot);
        q.nameIsMale[0] = true;
        q.giverCovenant = 0;
        q.targetCovenant = 1;
        q.itemEntry = item;
        q.rewardItemEntry = item;
        q.recruitLevel = 2;

        const std::pair<const char*, String> texts[] = {
            {"simple title", q.getTitleText(true, viewer, true, false)},
            {"full title", q.getTitleText(false, viewer, true, true)},
            {"description", q.getText(5, now)},
            {"solved", q.getSolvedText(5)},
            {"progress long", q.getProgressText(true)},
            {"progress short", q.getProgressText(false)},
            {"reward",
             [&] {
                 String line;
                 q.appendRewardText(5, line);
                 return line;
             }()},
        };
        table += "== " + std::string(entry->getName().c_str()) + "\n";
        for (const auto& [what, text] : texts) {
            const String english = expand(text);
            table += std::string(what) + ": " + oneLine(text) + "\n";
            table += "  en: " + oneLine(english) + "\n";
            EXPECT_EQ(english.find("##"), String::npos) << entry->getName() << " " << what << ": " << english;
            goldentext::collectKeys(text, keys);
        }
    }
    EXPECT_GT(definitions, 50);
    for (const std::string& key : keys) {
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key.c_str())))
            << "no English text for " << key;
    }
    goldentext::expectMatches("quests", "QuestTexts", table);
}

} // namespace
