// The pieces quest texts are made of, and quest titles: keys and their
// "From" variants, monster and target names, generated names, levels,
// covenants, kill lines, and the title's marks and state words.
#include "QuestTextTestWorld.h"

#include "assets/NameGeneratorSystem.h"

#include "../support/ScopedValue.h"

namespace {

using QuestTextPiecesTest = QuestTextFixture;
using QuestTitleTest = QuestTextFixture;

TEST_F(QuestTextPiecesTest, TitleKeyComesFromTheListOnlyInsideIt)
{
    TextTestQuest q(&game);
    start(q, "QxListed");
    // The list holds two titles, so -1 and 2 lie just outside it on either side and must give an
    // empty key instead of reading beyond the list.
    const struct {
        int textIndex;
        const char* expected;
    } cases[] = {{-1, ""}, {0, "QxListedTitleA"}, {1, "QxListedTitleB"}, {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textIndex);
        q.textIndex = c.textIndex;
        EXPECT_EQ(q.getTitleKey(), c.expected);
    }
    q.textIndex = 0;
    // The same index picks the text key, so title and text of a listed quest stay a matching pair.
    EXPECT_EQ(q.getTextKey(), "QxListedTextA");
}

// The entry-name form wins over the type-name form; without either the
// base key stays.
TEST_F(QuestTextPiecesTest, FromVariantsOfTextAndAnnouncementKeys)
{
    TextTestQuest parent(&game);
    start(parent, "QxParent");
    TextTestQuest q(&game);
    start(q, "QxFollow");
    // getTextKey() finds the parent through this field, while getAnnounceKey() is handed the
    // parent quest. With nullptr it stays on the base key even though the field is set.
    q.parentDefinition = parent.definition;

    EXPECT_EQ(q.getTextKey(), "QxFollowText");
    EXPECT_EQ(q.getAnnounceKey(&parent), "QxFollowAnnounce");
    EXPECT_EQ(q.getAnnounceKey(nullptr), "QxFollowAnnounce");

    // A "From" key counts once a translation for it exists. The type form is added first and stays
    // in place when the entry form is added below, so the later checks show a real preference and
    // not just the one key available.
    addTranslation("QxFollowTextFromRenegade", "by type");
    addTranslation("QxFollowAnnounceFromRenegade", "by type");
    EXPECT_EQ(q.getTextKey(), "QxFollowTextFromRenegade");
    EXPECT_EQ(q.getAnnounceKey(&parent), "QxFollowAnnounceFromRenegade");

    addTranslation("QxFollowTextFromQxParent", "by entry");
    addTranslation("QxFollowAnnounceFromQxParent", "by entry");
    EXPECT_EQ(q.getTextKey(), "QxFollowTextFromQxParent");
    EXPECT_EQ(q.getAnnounceKey(&parent), "QxFollowAnnounceFromQxParent");
}

TEST_F(QuestTextPiecesTest, MonsterTypeText)
{
    TextTestQuest kill(&game);
    start(kill, "QxKill", &grub);
    TextTestQuest boss(&game);
    start(boss, "QuestBoss", &bigGrub);
    const String unique = monsterColor(MonsterRarityUnique);
    const String legend = monsterColor(MonsterRarityLegend);
    const String bossColor = monsterColor(MonsterRarityBoss);
    // The addition is a token of its own, holding the article, the name of the ordinary kind and
    // an empty last value. It is appended behind the closing colour code.
    const String addition = "$$MonsterTypeAddition~<a@@Grub@@>~$$";
    // The rows vary one switch at a time. A plural request with count 1 stays singular, and a kind
    // without a plural name gets an "s". An ordinary kind ignores both colour and addition. In a
    // boss quest the unique kind takes the boss colour and loses the addition, although it was
    // asked for.
    const struct {
        const char* name;
        TextTestQuest* quest;
        MonsterType* type;
        QuestType kind;
        bool color, addition, plural;
        int count;
        String expected;
    } cases[] = {
        {"no type", &kill, nullptr, QuestTypeKillMonsters, true, true, true, 3, ""},
        {"plural of one", &kill, &grub, QuestTypeKillMonsters, false, false, true, 1, "Grub"},
        {"plural name", &kill, &grub, QuestTypeKillMonsters, false, false, true, 3, "Grubs"},
        {"plural ending without plural name", &kill, &bigGrub, QuestTypeKillMonsters, false, false, true, 2,
         "Grubmothers"},
        {"normal type takes no colour", &kill, &grub, QuestTypeKillMonsters, true, true, false, 1, "Grub"},
        {"unique with colour and addition", &kill, &bigGrub, QuestTypeKillMonsters, true, true, false, 1,
         unique + "Grubmother^c145" + addition},
        {"legend with colour", &kill, &oldGrub, QuestTypeKillMonsters, true, false, false, 1,
         legend + "Elder Grub^c145"},
        {"addition without colour", &kill, &bigGrub, QuestTypeKillMonsters, false, true, false, 1,
         "Grubmother" + addition},
        {"unique in a boss quest", &boss, &bigGrub, QuestTypeBoss, true, true, false, 1,
         bossColor + "Grubmother^c145"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The quest type is passed in beside the quest itself, so a row that changes one has to
        // change the other too, as the boss row does.
        EXPECT_EQ(c.quest->getMonsterTypeText(c.type, c.kind, c.color, c.addition, c.plural, c.count),
                  c.expected);
    }
}

// The shipped kinds travel as tokens, so a quest names each of them in the
// reader's language, singular, plural and as a version of its ordinary kind.
TEST_F(QuestTextPiecesTest, ShippedMonsterKindsReadInEnglish)
{
    TextTestQuest kill(&game);
    start(kill, "QxKill", &grub);
    int shipped = 0;
    for (const MonsterType* type : gGameRules->monsterTypes) {
        SCOPED_TRACE(type->getEntryName().c_str());
        ++shipped;
        // One and three reach the singular and the plural name. The addition is requested as well,
        // so the ordinary kind's name is expanded for those kinds that have one.
        for (int count : {1, 3}) {
            const String english =
                expand(kill.getMonsterTypeText(type, QuestTypeKillMonsters, false, true, true, count));
            EXPECT_FALSE(english.empty());
            EXPECT_EQ(english.find("$$"), String::npos) << english;
            // A missing translation could leave the bare key behind without its "$$", which the
            // check above would miss. So the markers are stripped from each source name and the
            // rest must not appear in the English. Empty names are skipped because an empty search
            // matches everywhere.
            for (const String* name : {&type->name, &type->pluralName, &type->ordinaryName}) {
                if (!name->empty()) {
                    EXPECT_EQ(english.find(LocalizationSystem::removeKeyMarkers(*name)), String::npos)
                        << "untranslated: " << english;
                }
            }
        }
    }
    // Keeps the test from passing on an empty or nearly empty list, where the loop would check
    // next to nothing.
    EXPECT_GT(shipped, 20);
}

TEST_F(QuestTextPiecesTest, TargetNameFollowsTheQuestType)
{
    TextTestQuest scout(&game);
    start(scout, "QuestMonsterScout", &grub);
    // Scout and hunter quests append their role as a token behind the monster's name. The name
    // still follows the plural switch and the count, so the hunter with count 2 reads "Grubs".
    EXPECT_EQ(scout.getTargetName(false, false, 0, false, 1), "Grub $$MonsterScout$$");
    TextTestQuest hunter(&game);
    start(hunter, "QuestMonsterHunter", &grub);
    EXPECT_EQ(hunter.getTargetName(false, false, 0, true, 2), "Grubs $$MonsterHunter$$");
    TextTestQuest renegade(&game);
    start(renegade, "QuestRenegade", &grub);
    // A renegade goes by the generated name in slot 1, so the monster kind is left out even with
    // colour and addition requested.
    EXPECT_EQ(renegade.getTargetName(true, true, 0, false, 1), renegade.getNameText(1));
    // Two empty strings would also satisfy the comparison above, so the name must be shown to
    // exist.
    EXPECT_FALSE(renegade.getNameText(1).empty());
}

TEST_F(QuestTextPiecesTest, GeneratedNamesComeFromTheSeedFileOfTheSlot)
{
    TextTestQuest colonize(&game);
    start(colonize, "QuestColonize");
    // The choice between the male and female lists below rests on this flag of the definition.
    ASSERT_TRUE(colonize.definition->needRandomNpcGender);
    colonize.setNameSeed(41u, 0);
    colonize.setNameSeed(42u, 1);
    colonize.nameIsMale[0] = true;
    // For this quest slot 1 holds a planet and slot 0 a person. Different seeds per slot show that
    // each name uses its own seed as well as its own list.
    EXPECT_EQ(colonize.generateName(1), gNameGeneratorSystem->generateName("planets", 42u));
    EXPECT_EQ(colonize.generateName(0), gNameGeneratorSystem->generateName("npcsMale", 41u));
    colonize.nameIsMale[0] = false;
    // The seed is still 41 and only the gender changed. generateName() works afresh on each call,
    // unlike getNameText(), so no cache has to be cleared first.
    EXPECT_EQ(colonize.generateName(0), gNameGeneratorSystem->generateName("npcsFemale", 41u));

    TextTestQuest incoming(&game);
    start(incoming, "QuestIncomingObject");
    incoming.setNameSeed(43u, 0);
    EXPECT_EQ(incoming.generateName(0), gNameGeneratorSystem->generateName("ships", 43u));
    TextTestQuest delivery(&game);
    start(delivery, "QuestDelivery");
    delivery.setNameSeed(44u, 0);
    EXPECT_EQ(delivery.generateName(0), gNameGeneratorSystem->generateName("planets", 44u));
    EXPECT_EQ(delivery.generateName(3), "");
}

TEST_F(QuestTextPiecesTest, NameTextAddsTheNpcTypeAndTheCovenantAndIsCached)
{
    TextTestQuest kidnapping(&game);
    start(kidnapping, "QuestKidnapping", &grub);
    kidnapping.subjectIndex = 1; // a Normal citizen: no suffix
    EXPECT_EQ(kidnapping.getNameText(0), "Bram Oko");
    // Changing subjectIndex does not drop the stored name. Clearing the slot makes the next call
    // build it again, now for the NPC at index 0, whose type is added in brackets.
    kidnapping.names[0].clear();
    kidnapping.subjectIndex = 0;
    EXPECT_EQ(kidnapping.getNameText(0), "Ava Rell ($$NpcTypeApothecary$$)");
    kidnapping.subjectIndex = 9; // no such NPC
    kidnapping.names[0].clear();
    // An index without an NPC gives an empty text, with no brackets around a missing type.
    EXPECT_EQ(kidnapping.getNameText(0), "");

    TextTestQuest delivery(&game);
    start(delivery, "QuestDelivery");
    delivery.giverCovenant = 0;
    delivery.setNameSeed(44u, 0);
    const String planet = gNameGeneratorSystem->generateName("planets", 44u);
    // For a delivery the addition is the giver's covenant, not an NPC type, and it brings its own
    // colour codes.
    EXPECT_EQ(delivery.getNameText(0), planet + " (^c010Meravin^c145)");
    // Cached until the slot's seed changes.
    game.covenants[0] = "renamed";
    // The covenant has a new name by now, yet the stored text still shows the old one.
    EXPECT_EQ(delivery.getNameText(0), planet + " (^c010Meravin^c145)");
    // A new seed drops the stored text. The next call then picks up both the new planet and the
    // renamed covenant, which shows that the whole text was cached and not just the generated
    // part.
    delivery.setNameSeed(45u, 0);
    EXPECT_EQ(delivery.getNameText(0), gNameGeneratorSystem->generateName("planets", 45u) + " (renamed)");
    // Slot numbers below and beyond the valid ones give an empty text.
    EXPECT_EQ(delivery.getNameText(-1), "");
    EXPECT_EQ(delivery.getNameText(3), "");
}

TEST_F(QuestTextPiecesTest, CovenantNamesByIndex)
{
    TextTestQuest q(&game);
    start(q, "QuestStartWar");
    q.giverCovenant = 0;
    q.targetCovenant = 1;
    // Index 0 is the giver's covenant and index 1 the target's. Any other index, such as 2, has no
    // name.
    EXPECT_EQ(q.getCovenantName(0), "^c010Meravin^c145");
    EXPECT_EQ(q.getCovenantName(1), "^c011Hraskeld^c145");
    EXPECT_EQ(q.getCovenantName(2), "");
    // A covenant of -1 means none is set, so the name is empty instead of being looked up.
    q.targetCovenant = -1;
    EXPECT_EQ(q.getCovenantName(1), "");
    TextTestQuest noGame(nullptr);
    start(noGame, "QuestStartWar");
    // The covenant is valid here, so the empty name below can come only from the missing game.
    noGame.giverCovenant = 0;
    EXPECT_EQ(noGame.getCovenantName(0), "");
}

TEST_F(QuestTextPiecesTest, LevelTextNamesDungeonsUnderTheirTopLevel)
{
    // A dungeon with no level above it. The test hands the pointer to the world and does not
    // delete it; the last row of the table reaches it as level 3.
    Level* orphan = new Level;
    orphan->name = "Pit";
    orphan->isDungeon = true;
    ASSERT_TRUE(gWorld->appendLevel(orphan));
    TextTestQuest q(&game);
    start(q, "QuestEscort");
    const struct {
        const char* name;
        int level;
        bool plain, second, source;
        const char* expected;
    } cases[] = {
        {"main level", 1, false, false, false, "^c002Driftfield^c145"},
        {"source level", 1, false, false, true, "^c002Haven^c145"},
        {"dungeon under its top level", 1, false, true, false,
         "^c002$$LevelUnderLevel~<Undervault@@Driftfield@@>~$$^c145"},
        {"plain dungeon", 1, true, true, false, "^c002Undervault^c145"},
        {"dungeon without a top level", 3, false, false, false, "^c002^c145"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one quest, and this is the single field that changes between them. The
        // second level is the dungeon Undervault: by default it is named under Driftfield, and the
        // plain form drops the upper name. The orphan yields just the two colour codes, without
        // its own name "Pit".
        q.levelIndex = c.level;
        EXPECT_EQ(q.getLevelText(c.plain, c.second, c.source), c.expected);
    }
}

TEST_F(QuestTextPiecesTest, ParentTextIsCachedOnlyWhenFound)
{
    TextTestQuest parentBoss(&game);
    start(parentBoss, "QuestBoss", &grub);
    TextTestQuest q(&game);
    start(q, "QxFollow");
    q.parentDefinition = parentBoss.definition;
    // Knowing the parent's definition is not enough for a boss parent, since its text is the name
    // of its target.
    EXPECT_EQ(q.getParentText(), ""); // the parent's target is not known
    EXPECT_EQ(q.parentText, "");
    MonsterType* shipped = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(shipped, nullptr);
    // Because the empty result was not stored, supplying the target now is enough for the next
    // call to find the text. Had it been cached, the quest would stay without a parent text.
    q.parentTargetEntry = shipped->getDatabaseEntry();
    EXPECT_EQ(q.getParentText(), monsterColor(MonsterRarityBoss) + shipped->name + "^c145");

    TextTestQuest parentRenegade(&game);
    start(parentRenegade, "QxParent");
    TextTestQuest follow(&game);
    start(follow, "QxFollow");
    follow.parentDefinition = parentRenegade.definition;
    // A renegade parent is named by a seed instead of a target, so the same seed and the ship list
    // reproduce its name.
    follow.parentNameSeed = 77u;
    EXPECT_EQ(follow.getParentText(), gNameGeneratorSystem->generateName("ships", 77u));
    follow.parentNameSeed = 78u; // the cache holds until the quest is cleared
    EXPECT_EQ(follow.getParentText(), gNameGeneratorSystem->generateName("ships", 77u));
}

TEST_F(QuestTextPiecesTest, GoalKillLines)
{
    TextTestQuest q(&game);
    start(q, "QuestKillMonsterGroup", &grub);
    const String unique = monsterColor(MonsterRarityUnique);
    const struct {
        const char* name;
        QuestGoal goal;
        String expected;
    } cases[] = {
        {"one, none killed", {0, 1, &grub, 0}, "$$Kill$$ Grub\n"},
        {"several, some killed", {1, 3, &grub, 0}, "$$Kill$$ 3 Grubs(1 $$killed$$)\n"},
        {"several, all killed", {3, 3, &grub, 0}, "$$Kill$$ 3 Grubs$$QuestTextPartCompleted$$\n"},
        {"unique", {0, 1, &bigGrub, 0}, "$$Kill$$ " + unique + "Grubmother^c145 (Grub)\n"},
        {"no monster", {0, 1, nullptr, 0}, "$$Kill$$ \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q.getGoalKillLine(c.goal), c.expected);
    }
}

TEST_F(QuestTextPiecesTest, ItemNamesAndMissingItems)
{
    TextTestQuest q(&game);
    start(q, "QuestLevelQuestItem");
    // Neither item entry is set yet, so the three getters must each cope with a null pointer and
    // return an empty text.
    EXPECT_EQ(q.getItemName(2), "");
    EXPECT_EQ(q.getRewardItemText(), "");
    EXPECT_EQ(q.getItemDisplayName(), "");
    // One item spells out its plural, the other takes the language's ending.
    q.itemEntry = gDatabase->findEntry("WeaponAxe1", String(), DbTypeItem);
    ASSERT_NE(q.itemEntry, nullptr);
    EXPECT_EQ(q.getItemName(3), "Hull Axes");
    q.itemEntry = gDatabase->findEntry("GoodMedicalSupplies", String(), DbTypeItem);
    ASSERT_NE(q.itemEntry, nullptr);
    const String name = q.itemEntry->getString("Name");
    // A count of one gives the entry's Name field unchanged, whereas three gives the plural.
    EXPECT_EQ(q.getItemName(1), name);
    EXPECT_EQ(q.getItemName(3), "Medical Supplies");
    q.rewardItemEntry = q.itemEntry;
    // The reward text reads its own entry, not itemEntry, and wraps the name in the rarity colour
    // and the closing code.
    EXPECT_EQ(q.getRewardItemText(), gGameRules->getItemRarityColorCode(ItemRarityNormal) + name + "^c145");
    // This quest type has no pronouns. The debt quest below has a pair of keys, picked by the
    // second argument, for slot 0 but not for slot 1.
    EXPECT_EQ(q.getPronoun(0, true), "");
    TextTestQuest debt(&game);
    start(debt, "QuestDebt");
    EXPECT_EQ(debt.getPronoun(0, true), "QuestDebtPronounMale");
    EXPECT_EQ(debt.getPronoun(0, false), "QuestDebtPronounFemale");
    EXPECT_EQ(debt.getPronoun(1, false), "");
}

// ---- Titles ----

TEST_F(QuestTitleTest, EmptySlot)
{
    const Position nobody;
    TextTestQuest unset(&game);
    // The third argument decides whether an empty slot is announced with a placeholder or left
    // blank.
    EXPECT_EQ(unset.getTitleText(false, nobody, true, false), "$$QuestSlotEmpty$$");
    EXPECT_EQ(unset.getTitleText(false, nobody, false, false), "");
    TextTestQuest noTarget(&game);
    start(noTarget, "QxKill");
    // A started quest that lacks its required target counts as an empty slot too, even in the
    // simple form.
    EXPECT_EQ(noTarget.getTitleText(true, nobody, true, true), "$$QuestSlotEmpty$$");
}

TEST_F(QuestTitleTest, MarksStateWordsAndLevelIndex)
{
    const Position nobody;
    // Level 1 is the level the quest is in, so this viewer triggers the "player in quest level"
    // mark that nobody does not.
    const Position inField(1, Vector2());
    TextTestQuest q(&game);
    start(q, "QxKill", &grub);
    q.required = 5;
    const String token = "$$QxKillTitle~<5@@Grubs@@>~$$";
    // The first argument asks for the simple title, which leaves out the mark although the viewer
    // stands in the level.
    EXPECT_EQ(q.getTitleText(true, inField, true, false), token);
    EXPECT_EQ(q.getTitleText(false, inField, true, false), "$$QuestTitlePlayerInQuestLevel$$" + token);
    EXPECT_EQ(q.getTitleText(false, nobody, true, true), token + "$$QuestLevelInTitle~<1@@>~$$");
    q.levelIndex = 0; // level index 0 is never shown
    EXPECT_EQ(q.getTitleText(false, nobody, true, true), token);
    {
        ScopedValue<bool> hidden(gGameRules->showQuestLevelIndex, false);
        // The index goes back to 1, a value that would be shown, so the setting alone can be what
        // hides it.
        q.levelIndex = 1;
        EXPECT_EQ(q.getTitleText(false, nobody, true, true), token);
    }
    q.complete();
    // Once the quest is completed the viewer's mark in front disappears and the state word follows
    // behind.
    EXPECT_EQ(q.getTitleText(false, inField, true, false), token + " $$QuestCompleted$$");
    EXPECT_EQ(q.getTitleText(true, inField, true, false), token);
    q.fail(false);
    EXPECT_EQ(q.getTitleText(false, inField, true, false), token + " $$QuestFailed$$");
    // The flag separates a quest that became obsolete from one that failed. The state word
    // replaces the former one and is not added to it.
    q.fail(true);
    EXPECT_EQ(q.getTitleText(false, inField, true, false), token + " $$QuestObsolete$$");
}

TEST_F(QuestTitleTest, UniqueTargetShowsNoCount)
{
    TextTestQuest q(&game);
    start(q, "QxKill", &bigGrub);
    q.required = 5;
    // The count of 5 is dropped for a unique target, so the name moves up to become the first
    // value of the token.
    EXPECT_EQ(q.getTitleText(true, Position(), true, false),
              "$$QxKillTitle~<" + monsterColor(MonsterRarityUnique) + "Grubmother^c145@@>~$$");
}

TEST_F(QuestTitleTest, RecruitAndKidnappingUseTheirOwnKeys)
{
    const Position nobody;
    TextTestQuest recruit(&game);
    start(recruit, "QuestRecruit");
    EXPECT_EQ(recruit.getTitleText(true, nobody, true, false), "$$QuestTitleRecruitSimple$$");
    EXPECT_EQ(recruit.getTitleText(false, nobody, true, false), "$$QuestRecruitTitle$$");
    recruit.fail(false);
    // Failing leaves the simple recruit title alone and adds the state word to the full one. A
    // failed kidnapping differs: its key changes in both forms.
    EXPECT_EQ(recruit.getTitleText(true, nobody, true, false), "$$QuestTitleRecruitSimple$$");
    EXPECT_EQ(recruit.getTitleText(false, nobody, true, false), "$$QuestRecruitTitle$$ $$QuestFailed$$");

    TextTestQuest kidnapping(&game);
    start(kidnapping, "QuestKidnapping", &grub);
    kidnapping.fail(false);
    EXPECT_EQ(kidnapping.getTitleText(true, nobody, true, false), "$$QuestTitleKindappingFailed$$");
    EXPECT_EQ(kidnapping.getTitleText(false, nobody, true, false),
              "$$QuestTitleKindappingFailed$$ $$QuestFailed$$");
    kidnapping.fail(true);
    EXPECT_EQ(kidnapping.getTitleText(false, nobody, true, false),
              "$$QuestTitleKindappingFailed$$ $$QuestObsolete$$");
}

TEST_F(QuestTitleTest, TypeValues)
{
    const Position nobody;
    TextTestQuest clear(&game);
    start(clear, "QuestClearLevel");
    // The count comes from the quest because set-up chose it. The level name appears without
    // colour codes, unlike in the descriptions.
    EXPECT_EQ(clear.getTitleText(true, nobody, true, false),
              formatString("$$QuestClearLevelTitle~<%d@@Driftfield@@>~$$", clear.required));
    TextTestQuest colonize(&game);
    start(colonize, "QuestColonize");
    colonize.setNameSeed(42u, 1);
    EXPECT_EQ(colonize.getTitleText(true, nobody, true, false),
              "$$QuestColonizeTitle~<" + gNameGeneratorSystem->generateName("planets", 42u) + "@@>~$$");
    TextTestQuest gates(&game);
    start(gates, "QuestActivateAllGates");
    // A key with an empty value keeps its "~<@@>~" part, while the thief's title, which takes no
    // values, is a plain key.
    EXPECT_EQ(gates.getTitleText(true, nobody, true, false), "$$QuestActivateAllGatesTitle~<@@>~$$");
    TextTestQuest thief(&game);
    start(thief, "QuestThief");
    EXPECT_EQ(thief.getTitleText(true, nobody, true, false), "$$QuestThiefTitle$$");
    TextTestQuest poison(&game);
    start(poison, "QuestPoisonedSupply");
    // For this quest type the subject index picks the kind of supply, whose own token is nested as
    // the value of the title.
    poison.subjectIndex = 1;
    EXPECT_EQ(poison.getTitleText(true, nobody, true, false),
              "$$QuestPoisonedSupplyTitle~<$$QuestPoisonedSupplyFood$$@@>~$$");
}

// A kind that reads its target directly, without a target its definition
// does not ask for: empty values, no crash.
TEST_F(QuestTitleTest, MissingTargetThatIsNotRequiredGivesEmptyValues)
{
    TextTestQuest q(&game);
    start(q, "QxScout");
    EXPECT_EQ(q.getTitleText(true, Position(), true, false), "$$QxScoutTitle~<@@>~$$");
    // With no monster the name part is empty, but the space and the role token are still written.
    EXPECT_EQ(q.getTargetName(true, true, 0, true, 2), " $$MonsterScout$$");
}

} // namespace
