// The statistic widgets over a client game with a player of a small test
// class: the name rows, the values and their texts, the tool-tip pages, the
// bar's fill and tool-tip, the marker's place, and the status-effect row.
// Every key a text holds must be in the shipped English texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <optional>
#include <set>
#include <string>

#include "../support/LogCapture.h"
#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "ClientGameTestSupport.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/game/SavedPlayerStats.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "ui/Systems.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/WidgetKinds.h"
#include "ui/widgets/StatKinds.h"
#include "ui/widgets/UIStatBar.h"
#include "ui/widgets/UIStatValue.h"
#include "ui/widgets/UIStatWidget.h"
#include "ui/widgets/UIStatusEffectIcons.h"

namespace statwidgetstest {

// A class with round numbers per point; a second whose defense and attack
// per point floor to nothing at ten points.
const char* const testEntries = R"(
StClassRound   { Base ClassPlayer  Name ClassFighterPilotName  DamageMultPerStr 1  CrushingBlowPerStr 0
                 DefensePerDex 1  AttackPerDex 2  ResistancePerSpr 0.5  PowerPerSpr 0  PowerRegenPerSpr 0
                 AttackPerSpr 0 }
StClassWeak    { Base ClassPlayer  Name ClassFighterPilotName  DefensePerDex 0.05  AttackPerDex 0.05
                 DeepWoundsPerDex 0  MagicCrushingBlowPerDex 0 }
)";

// A timer system whose time stands still until a test moves it. set() stores the new time before
// calling update(), so the update already sees the new value through now().
class Clock : public TimerSystem {
  public:
    uint32_t now() override { return milliseconds; }
    void set(uint32_t value)
    {
        milliseconds = value;
        update();
    }
    uint32_t milliseconds = 0;
};

// Gives each test a client game with one player of class StClassRound at level 10 and a second
// entity as the player's target. Tests set statistics on the player, build a widget from keyword
// text with read() or value(), and compare what it answers. No window is opened, so texts,
// positions and counts are checked instead of pixels.
class StatWidgetsTest : public ::testing::Test, protected clientgametest::LocalPlayerGame {
  protected:
    void SetUp() override
    {
        // The overlay pack has to exist before the engine starts on it, because the lookup of
        // StClassRound further down depends on the entries it adds.
        const String pack = packWithDatabaseFile("statwidgets", "StatWidgetsTest.gdb", "Class", testEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Commands |
                                     TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Resources |
                                     TestSystem::Log,
                                 pack));
        createPalette();
        // Installed before the game is made and removed after it ends, so the hooks are in place
        // for the whole life of the game.
        installGameRulesHooks();
        rulesHooks = true;
        makeClientGame();
        player->setCharacterClass(gGameRules->getCharacterClassIndex("StClassRound"));
        player->stats.set(StatLevel, 10);
        player->stats.set(StatMovement, 100);
        // An output argument of the call below; the tests have no use for the answer.
        bool isNew = false;
        target = game->entityTable.getOrCreateMirror(60, isNew);
        player->target = target;
    }

    // Also runs when an ASSERT in SetUp stopped it halfway, which is why the flag decides whether
    // there are hooks to remove.
    void TearDown() override
    {
        endClientGame();
        if (rulesHooks)
            removeGameRulesHooks();
    }

    // A widget of the kind read from a keyword block.
    template <class T> std::unique_ptr<T> read(const char* type, const std::string& block)
    {
        // Built through the kind table by its keyword name, so the test gets the widget that this
        // name creates and not one it constructs itself.
        std::unique_ptr<UIWidget> made(findWidgetKind(type)->create());
        texts.push_back(block);
        Tokenizer tokens;
        // The pointer is taken after push_back, since growing the vector may move the strings it
        // holds.
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        made->parseBlock(tokens);
        T* typed = dynamic_cast<T*>(made.get());
        EXPECT_NE(typed, nullptr) << type;
        // Ownership moves to the returned pointer only when the cast succeeds. For a wrong type,
        // made keeps the widget and frees it, and the caller gets null along with a failed
        // expectation.
        if (typed)
            made.release();
        return std::unique_ptr<T>(typed);
    }
    std::unique_ptr<UIStatValue> value(const std::string& block) { return read<UIStatValue>("StatValue", block); }

    // Returns the tool-tip for the point (0, 0) and records it in seen. The success flag and the
    // second text are dropped, so a test that expects no page has to call getHighlightInfo itself.
    String tip(UIWidget& widget)
    {
        String text, second;
        widget.getHighlightInfo(0, 0, text, second);
        seen.insert(text);
        return text;
    }
    // The defaults ask for the short form with the maxed mark allowed; a test passes full to get
    // the long form.
    String display(UIStatValue& widget, bool full = false, bool markMaxed = true)
    {
        const String text = widget.getDisplayText(full, markMaxed);
        seen.insert(text);
        return text;
    }

    // Assigns the class pointer directly and leaves the statistics alone, so a test can switch
    // classes and compare pages for the same points.
    void useClass(const char* name) { player->characterClass = gGameRules->findCharacterClass(name); }

    TestEngine engine;
    bool rulesHooks = false;
    // Entity 60 from the game's entity table; the fixture only borrows it. Widgets with entityType
    // Selected reach it through player->target.
    EntityClient* target = nullptr;
    std::vector<std::string> texts;
    // Lives as long as the fixture object, which googletest creates anew for each test, so texts
    // do not carry over from one test to the next.
    std::set<String> seen;
};

bool contains(const String& text, const String& part)
{
    return text.find(part) != String::npos;
}

// ---- The rows ----

TEST_F(StatWidgetsTest, EveryKindAndConversionNameReadsBackItsRowIgnoringCase)
{
    // Captures from before the loops, so a known name that logged a complaint in either letter
    // case would show up in the count below.
    LogCapture log;
    for (int kind = 0; kind < stat_kinds::getStatKindCount(); ++kind) {
        String name = stat_kinds::getStatKind(kind)->name;
        EXPECT_EQ(stat_kinds::statTypeNameToNum(name), kind) << name;
        name.toUpper();
        EXPECT_EQ(stat_kinds::statTypeNameToNum(name), kind) << name;
    }
    for (int conversion = 0; conversion < stat_kinds::getConversionCount(); ++conversion) {
        String name = stat_kinds::getConversion(conversion)->name;
        name.toLower();
        EXPECT_EQ(stat_kinds::statConversionTypeNameToNum(name), conversion) << name;
    }
    // Has to come before the two unknown names, as each of those adds a line. An unknown name
    // falls back to the Normal kind or to no conversion.
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(stat_kinds::statTypeNameToNum("Sideways"), StatTypeNormal);
    EXPECT_EQ(stat_kinds::statConversionTypeNameToNum("Roman"), StatConversionNone);
    EXPECT_EQ(log.countContaining("Unknown StatType name Sideways"), 1);
    EXPECT_EQ(log.countContaining("Unknown StatConversionType name Roman"), 1);
    // noKind is not a row of the table, so asking for it gives null and not some row's data.
    EXPECT_EQ(stat_kinds::getStatKind(UIStatValue::noKind), nullptr);
}

// Every statistic a shipped menu names reads without a log line: its kind,
// its name and its conversion are known.
TEST_F(StatWidgetsTest, EveryStatisticOfTheShippedMenusIsKnown)
{
    namespace fs = std::filesystem;
    LogCapture log;
    // Counts the lines really checked. Without it the test would pass when the folder held no menu
    // or no line matched.
    int statLines = 0;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(shippedPack().c_str()) / "UI")) {
        if (file.path().extension() != ".mnu")
            continue;
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string keyword, kind, stat, maximum;
            words >> keyword >> kind >> stat >> maximum;
            // Takes lines whose first word is stat in any letter case, and passes over those whose
            // fourth word starts a comment. A missing maximum leaves that word empty, which is
            // accepted.
            if (String(keyword.c_str()).compareNoCase("stat") != 0 || maximum.rfind("//", 0) == 0)
                continue;
            ++statLines;
            // Rebuilds the statistic as a block of its own, so one line can be parsed without the
            // rest of its menu. The newline ends the statistic's line as it does in the file.
            auto widget = value("{ stat " + kind + " " + stat + " " + maximum + "\n}");
            // What counts as not found depends on the kind: StatNone for Normal and TotalNormal,
            // -1 for the rest.
            EXPECT_NE(widget->statIndex, kind == "Normal" || kind == "TotalNormal" ? StatNone : -1) << line;
        }
    }
    EXPECT_GT(statLines, 0);
    EXPECT_EQ(log.countContaining("Unknown"), 0);
}

// ---- Values and texts ----

TEST_F(StatWidgetsTest, ValuesComeFromTheSourceTheEntityTypeSelects)
{
    player->stats.set(StatStrength, 17);
    player->stats.set(StatPower, 40);
    player->stats.set(StatMaxPower, 120);
    EXPECT_EQ(display(*value("{ }")), "0");
    EXPECT_EQ(display(*value("{ stat Normal Strength\nentityType PlayerClient }")), "17");
    // The same statistic as the line before, but with no entity type there is no player to read
    // from, so the 17 does not show.
    EXPECT_EQ(display(*value("{ stat Normal Strength\n}")), "0");
    EXPECT_EQ(display(*value("{ stat Normal Power MaxPower\n entityType PlayerClient divider / }")), "40 / 120");
    // Larger numbers show that the thousands separators go into both the value and the maximum.
    player->stats.set(StatPower, 1234);
    player->stats.set(StatMaxPower, 1234567);
    EXPECT_EQ(display(*value("{ stat Normal Power MaxPower\n entityType PlayerClient divider / }")),
              "1,234 / 1,234,567");
    target->maxShields = 80;
    target->shields = 30;
    EXPECT_EQ(display(*value("{ stat Other Shields MaxShields\n entityType Selected divider of }")), "30 of 80");
    // A player slot outside the list reads 0.
    client->slotHealth = {55};
    EXPECT_EQ(display(*value("{ stat Other Health\nentityType Client entityIndex 0 }")), "55");
    EXPECT_EQ(display(*value("{ stat Other Health\nentityType Client entityIndex 4 }")), "0");
}

TEST_F(StatWidgetsTest, ConversionsWriteTheirFormats)
{
    struct Case {
        const char* conversion;
        int value;
        int maximum;
        const char* text;
    };
    // Percent divides by the maximum, so 1 of 3 gives 33%, while a zero or negative maximum gives
    // 0% instead of a division. The float forms treat the value as hundredths: 1234 is 12.34, or
    // 12.3 with one decimal, and 123456 is 1,234.56, which rounds to 1,234.6. SimplePlusAndPercent
    // adds a plus sign only to the positive value.
    const Case cases[] = {
        {"Percent", 0, 0, "0%"},
        {"Percent", 1, 3, "33%"},
        {"Percent", 5, -2, "0%"},
        {"FloatPercent", 1234, 0, "12.34%"},
        {"SimplePlusAndPercent", 5, 0, "+5%"},
        {"SimplePlusAndPercent", -5, 0, "-5%"},
        {"Float", 1234, 0, "12.3"},
        {"Float2", 1234, 0, "12.34"},
        {"LargeFloat", 123456, 0, "1,234.6"},
        {"CovenantMoney", 12, 0, "12 $$Crystals$$"},
        {"Level", 7, 0, "$$LevelAbrev$$ 7"},
        {"LargeNumber", 1234567, 0, "1,234,567"},
    };
    for (const Case& c : cases) {
        // Experience serves as a plain carrier here: one statistic holds the value and the other
        // the maximum for each row of the table.
        player->stats.set(StatXp, c.value);
        player->stats.set(StatXpNeeded, c.maximum);
        auto widget = value(std::string("{ stat Normal Xp XpNeeded\n entityType PlayerClient conversionType ") +
                            c.conversion + " }");
        EXPECT_EQ(display(*widget), c.text) << c.conversion << " " << c.value;
    }
}

TEST_F(StatWidgetsTest, ShowNameColoursAndTheMaxedMark)
{
    player->stats.set(StatStrength, 12);
    auto named = value("{ stat Normal Strength\nentityType PlayerClient showName 1 }");
    // showName puts the name in place of the number in the short form. The full form and the
    // tool-tip still give the number 12.
    EXPECT_EQ(display(*named), "$$Strength$$");
    EXPECT_EQ(display(*named, true, false), "12");
    EXPECT_TRUE(contains(tip(*named), "$$CurrentAmount$$: 12\n"));

    const int cap = gGameRules->getMaxBaseAttribute(0);
    // Both the base and the current value are put at the cap, so the number is maxed and not
    // merely raised by something else.
    player->stats.set(StatBaseStrength, cap);
    player->stats.set(StatStrength, cap);
    auto maxed = value("{ stat Normal Strength\nentityType PlayerClient maxedColor Green }");
    const String green = getColorCode(colorTypeNameToNum("Green"));
    // The colour code goes in front and code 145 closes it. The word "(maxed)" is left out here,
    // because it needs the full form as well as markMaxed.
    EXPECT_EQ(display(*maxed), green + formatString("%d", cap) + getColorCode(145));
    EXPECT_EQ(display(*maxed, true, true), green + formatString("%d (maxed)", cap) + getColorCode(145));
    // The current line of the attribute page is not coloured.
    EXPECT_TRUE(contains(tip(*maxed), formatString("$$CurrentAmount$$: %d\n", cap))) << tip(*maxed);

    // Above the base (and no passive bonus) the value counts as increased.
    player->stats.set(StatBaseStrength, 10);
    player->stats.set(StatStrength, 14);
    auto raised = value("{ stat Normal Strength\nentityType PlayerClient increasedColor Yellow }");
    // The current 14 is above the base 10, and the base is well below the cap, so the increased
    // colour applies and not the maxed one.
    EXPECT_TRUE(raised->isIncreased());
    EXPECT_EQ(display(*raised), getColorCode(colorTypeNameToNum("Yellow")) + "14" + getColorCode(145));
}

TEST_F(StatWidgetsTest, RecordTotalsStopAtTheLargestIntAndBestRecordsNameTheirHolder)
{
    SavedPlayerStatsList list;
    // Declared after the list, so it leaves scope first and the list is still alive when it does.
    ScopedValue<SavedPlayerStatsList*> bound(gSavedPlayerStats, &list);
    const int kills = characterFunStatNameToNum("Kills");
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_unique<SavedPlayerStats>();
        record->name = i == 1 ? "Vesna" : "Orrin";
        // The three records add up to 3,000,000,003, which is more than an int can hold, so the
        // total must stop at 2,147,483,647. The best single record is the last one, 1,000,000,002,
        // and its name is Orrin. The one named Vesna comes second.
        record->funStats.set(kills, 1000000000 + i);
        list.records.push_back(std::move(record));
    }
    EXPECT_EQ(display(*value("{ stat TotalFun Kills\nentityType PlayerClient }")), "2,147,483,647");
    EXPECT_EQ(display(*value("{ stat GlobalFun Kills\nentityType PlayerClient showStringValue 1 }")).find("Orrin"),
              0u);
}

TEST_F(StatWidgetsTest, SpeedIsDecreasedWheneverThePlayerMovesBelowItsFullSpeed)
{
    for (UIEntity type : {UIEntity::PlayerClient, UIEntity::PlayerServer, UIEntity::Selected}) {
        auto speed = value("{ stat Other MaxSpeed\n}");
        // Set directly on the parsed widget, so one block serves all three entity types. Each of
        // them must answer from the player's movement, even Selected, whose target is another
        // entity.
        speed->settings.entityType = type;
        player->stats.set(StatMovement, 100);
        EXPECT_FALSE(speed->isDecreased());
        player->stats.set(StatMovement, 60);
        EXPECT_TRUE(speed->isDecreased());
    }
}

TEST_F(StatWidgetsTest, TheDecreasePriceNamesOnlyAnAttribute)
{
    // Three points above the class's starting strength leave something to take back. With no
    // money, the price begins with colour code 1.
    player->stats.set(StatBaseStrength, player->getCharacterClass()->getBaseStat(0) + 3);
    player->stats.set(StatMoney, 0);
    auto strength = value("{ stat Normal Strength\nentityType PlayerClient }");
    const String price = strength->getText(static_cast<UITextSource>(170), -1, "");
    seen.insert(price);
    EXPECT_EQ(price.find("$$CostToDecrease$$:" + getColorCode(1)), 0u) << price;
    EXPECT_TRUE(contains(price, "$$Money$$"));
    // The old index arithmetic would price statistic 86 - 6 here.
    auto level = value("{ stat Normal Level\nentityType PlayerClient }");
    // Level is not an attribute, so there is no price and the text is empty.
    EXPECT_EQ(level->getText(static_cast<UITextSource>(170), -1, ""), "");
}

// ---- Tool-tip pages ----

TEST_F(StatWidgetsTest, AttributePagesGiveThisPointAndTheNext)
{
    player->stats.set(StatStrength, 10);
    const String strength = tip(*value("{ stat Normal Strength\nentityType PlayerClient }"));
    EXPECT_TRUE(contains(strength, "$$Strength$$\n$$StrengthDesc$$\n\n")) << strength;
    // StClassRound gives 1 percent damage per point, so 10 points make +10.0% and the next point
    // makes +11.0%. Its crushing blow per point is 0, and a gain of zero gets no line.
    EXPECT_TRUE(contains(strength, "  +10.0% $$Damage$$\n\n$$StatAt$$ 11 $$Strength$$:\n  +11.0% $$Damage$$\n"))
        << strength;
    EXPECT_FALSE(contains(strength, "CrushingBlowChance"));

    // At 0.05 per point, 10 points give 0.5 and 11 give 0.55. Both floor to 0, so neither line may
    // appear in this page, for this point or the next.
    useClass("StClassWeak");
    player->stats.set(StatDexterity, 10);
    const String weak = tip(*value("{ stat Normal Dexterity\nentityType PlayerClient }"));
    EXPECT_FALSE(contains(weak, "$$Defense$$")) << weak;
    EXPECT_FALSE(contains(weak, "$$Attack$$")) << weak;
    useClass("StClassRound");
    const String round = tip(*value("{ stat Normal Dexterity\nentityType PlayerClient }"));
    // The same 10 points under the other class: 1 and 2 per point give 10 and 20, then 11 and 22
    // for the next point.
    EXPECT_TRUE(contains(round, "  +10 $$Defense$$\n  +20 $$Attack$$\n")) << round;
    EXPECT_TRUE(contains(round, "  +11 $$Defense$$\n  +22 $$Attack$$\n")) << round;

    // The weakest of the four elemental gains, not their sum.
    player->stats.set(StatSpirit, 10);
    const String spirit = tip(*value("{ stat Normal Spirit\nentityType PlayerClient }"));
    // Ten points at 0.5 each give 5.00.
    EXPECT_TRUE(contains(spirit, "  +5.00 $$ToElementalResistances$$\n")) << spirit;

    // A highlight text replaces the heading and closes the page once more.
    const String own = tip(*value("{ stat Normal Strength\nentityType PlayerClient highlightText Own }"));
    EXPECT_EQ(own.find("Own\n\n$$BaseAmount$$"), 0u) << own;
    EXPECT_EQ(own.substr(own.size() - 3), "Own");

    // A kind Normal page needs the entity's class.
    player->characterClass = nullptr;
    // Asked for directly, because tip() would hide the result flag that this check is about.
    String text, second;
    EXPECT_FALSE(value("{ stat Normal Strength\nentityType PlayerClient }")->getHighlightInfo(0, 0, text, second));
}

TEST_F(StatWidgetsTest, TheCaptainPageWithoutAHullPrintsZerosAndNoNextHull)
{
    player->hull = nullptr;
    const String captain = tip(*value("{ stat Normal Captain\nentityType PlayerClient }"));
    // The expected key is built with the same makeKey function and format, so the test does not
    // spell out how a key carries its arguments.
    EXPECT_TRUE(contains(captain, LocalizationSystem::makeKey("HullSlotsPrint", "%d %d %d", 0, 0, 0))) << captain;
    EXPECT_TRUE(contains(captain, "  $$BaseStructure$$: 0\n  $$HullWeight$$: 0\n  $$HullDefense$$: 0\n"));
    EXPECT_TRUE(contains(captain, "$$NoNextHull$$"));
    EXPECT_FALSE(contains(captain, "$$StatAt$$"));
}

TEST_F(StatWidgetsTest, DefenseListsOnlyTheAvoidancesAboveZero)
{
    player->stats.set(StatDefense, 30);
    player->stats.set(StatParry, 4);
    player->stats.set(StatDodge, 2);
    const String defense = tip(*value("{ stat Normal Defense\nentityType PlayerClient }"));
    EXPECT_TRUE(contains(defense, "\n$$Parry$$: 4\n$$Dodge$$: 2")) << defense;
    EXPECT_FALSE(contains(defense, "$$Block$$"));
    // The blank line before the list goes with the block entry. With block at 0, parry follows
    // after a single newline; once block is 3, the blank line and the block entry come first.
    EXPECT_FALSE(contains(defense, "\n\n$$Parry$$"));
    player->stats.set(StatBlock, 3);
    EXPECT_TRUE(contains(tip(*value("{ stat Normal Defense\nentityType PlayerClient }")),
                         "\n\n$$Block$$: 3\n$$Parry$$: 4"));
}

TEST_F(StatWidgetsTest, PagesWithoutTheirOwnTextAndRedirects)
{
    player->stats.set(StatXpNeeded, 500);
    // A statistic with no description gets just its name and its current value.
    EXPECT_EQ(tip(*value("{ stat Normal XpNeeded\nentityType PlayerClient }")), "$$XpNeeded$$\n500");
    // The chance pages print their percent sign.
    player->stats.set(StatPerception, 10);
    const String perception = tip(*value("{ stat Normal Perception\nentityType PlayerClient }"));
    // The rules return a fraction, so it is multiplied by 100 to match the whole percent that the
    // page prints.
    const float chance = gGameRules->getPerceptionChance(10, 10) * 100.0f;
    EXPECT_TRUE(contains(perception, LocalizationSystem::makeKey("PerceptionTrapText", "%.0f%% %d", chance, 10)))
        << perception;
    EXPECT_TRUE(contains(perception, "%"));

    // A redirect that answers stands for the whole page.
    auto ui = std::make_unique<UISystem>();
    ScopedValue<UISystem*> system(gUISystem, ui.get());
    UIMenu* menu = ui->createMenu("Menu");
    menu->name = "Sheet";
    UIWidget* other = new UIWidget;
    other->settings.internalName = "Other";
    other->settings.highlightText = "From the other";
    menu->addWidget(other);
    ui->registry.add(menu);
    // The path gives the menu name, then the widget's internal name. The answer must be the other
    // widget's text alone, with nothing of the strength page around it.
    auto redirected = value("{ stat Normal Strength\nentityType PlayerClient highlightRedirect Sheet::Other }");
    EXPECT_EQ(tip(*redirected), "From the other");
}

// ---- The bar ----

TEST_F(StatWidgetsTest, TheBarFillsInProportionAndFromItsFarEndWhenReversed)
{
    struct Case {
        const char* keys;
        int value;
        int maximum;
        Vector2 from;
        Vector2 to;
    };
    // The bar covers (10, 20) to (110, 30). Half of 100 ends at x 60, and 250 of 100 stops at the
    // full width, 110. A value of 0 gives a fill of no width, yet there still is one. The vertical
    // bar fills to y 25; reversed, it starts at the far corner (110, 30) and runs back to the same
    // y.
    const Case cases[] = {
        {"", 50, 100, {10, 20}, {60, 30}},
        {"", 250, 100, {10, 20}, {110, 30}},
        {"", 0, 100, {10, 20}, {10, 30}},
        {"vertical 1 reversed 1", 50, 100, {110, 30}, {10, 25}},
        {"vertical 1", 50, 100, {10, 20}, {110, 25}},
    };
    for (const Case& c : cases) {
        player->stats.set(StatPower, c.value);
        player->stats.set(StatMaxPower, c.maximum);
        auto bar = read<UIStatBar>("StatBar", std::string("{ position 10 20 size 100 10 stat Normal Power MaxPower\n "
                                                          "entityType PlayerClient ") +
                                                  c.keys + " }");
        UIStatBar::Fill fill;
        ASSERT_TRUE(bar->getFill(fill)) << c.keys;
        EXPECT_EQ(fill.from.x, c.from.x) << c.keys << " " << c.value;
        EXPECT_EQ(fill.from.y, c.from.y) << c.keys << " " << c.value;
        EXPECT_EQ(fill.to.x, c.to.x) << c.keys << " " << c.value;
        EXPECT_EQ(fill.to.y, c.to.y) << c.keys << " " << c.value;
    }
    // A maximum of zero leaves no proportion to work out, so getFill answers false, unlike a value
    // of zero, which gives an empty fill.
    player->stats.set(StatMaxPower, 0);
    UIStatBar::Fill fill;
    EXPECT_FALSE(read<UIStatBar>("StatBar", "{ size 100 10 stat Normal Power MaxPower\n entityType PlayerClient }")
                     ->getFill(fill));
}

TEST_F(StatWidgetsTest, ThePowerLoadBarColoursWhatIsLeft)
{
    struct Case {
        int load;
        const char* part;
    };
    // The digits run together: ^c005 is the colour code and the next 5 is the amount left, 100 -
    // 95. In the same way 80 leaves 20 after ^c002, and 110 is 10 over after ^c001. Code 145 then
    // ends the colour.
    const Case cases[] = {
        {95, " (^c0055 $$PowerLoadAvailable$$^c145)"},
        {80, " (^c00220 $$PowerLoadAvailable$$^c145)"},
        {110, " (^c00110 $$PowerLoadOver$$^c145)"},
    };
    for (const Case& c : cases) {
        player->stats.set(StatPowerLoad, c.load);
        player->stats.set(StatMaxPowerLoad, 100);
        auto bar = read<UIStatBar>("StatBar", "{ stat Normal PowerLoad MaxPowerLoad\n entityType PlayerClient }");
        const String text = tip(*bar);
        EXPECT_EQ(text.find(formatString("%d / 100", c.load)), 0u) << text;
        EXPECT_TRUE(contains(text, c.part)) << text;
        // With no load left over, the regeneration from unused load must read 0.00. Of the three
        // rows, this applies to 110.
        if (c.load >= 100) {
            EXPECT_TRUE(contains(text, LocalizationSystem::makeKey("PowerRegenFromUnusedPowerLoad", "%.2f", 0.0f)))
                << text;
        }
    }
    // Regeneration is held in hundredths, so 250 prints as 2.50 per second.
    player->stats.set(StatTempShieldsRegen, 250);
    auto shields = read<UIStatBar>("StatBar", "{ stat Other Shields MaxShields\n }");
    EXPECT_TRUE(
        contains(tip(*shields), "\n\n" + LocalizationSystem::makeKey("RegeneratesShieldsPerSecond", "%.2f", 2.5f)));
}

// ---- The marker ----

TEST_F(StatWidgetsTest, TheMarkerMovesWithItsStatistic)
{
    struct Case {
        const char* keys;
        int value;
        float x;
    };
    // From (100, 50) to (300, 50); the marker is 20 wide, so 10 left of the point.
    const Case cases[] = {
        {"statMultiplier 100", 250, 290},
        {"statMultiplier 100 statWraps 1", 250, 190},
        {"statMultiplier 100", 25, 140},
        {"statMultiplier 0", 250, 90},
    };
    for (const Case& c : cases) {
        player->stats.set(StatXp, c.value);
        auto marker = read<UIStatWidget>(
            "StatWidget", std::string("{ size 20 8 startPosition 100 50 endPosition 300 50 statControlsPosition 1 "
                                      "stat Normal Xp\nentityType PlayerClient ") +
                              c.keys + " }");
        // The position is worked out in update(), so the widget needs one step before its settings
        // hold the result.
        marker->update(0.1f);
        EXPECT_EQ(marker->settings.position.x, c.x) << c.keys;
        EXPECT_EQ(marker->settings.position.y, 50.0f) << c.keys;
    }
    // Two markers but one log line: a marker placed by its statistic has to be given a
    // statMultiplier, and the second one has it.
    LogCapture log;
    read<UIStatWidget>("StatWidget", "{ statControlsPosition 1 stat Normal Xp\n}")->addedToMenu();
    read<UIStatWidget>("StatWidget", "{ statControlsPosition 1 statMultiplier 5 stat Normal Xp\n}")->addedToMenu();
    EXPECT_EQ(log.countContaining("statMultiplier"), 1);
}

TEST_F(StatWidgetsTest, TheExperienceMarkerCountsTheDebtAndZeroCanHideAMarker)
{
    player->stats.set(StatXp, 50);
    player->stats.set(StatXpNeeded, 200);
    auto debt = read<UIStatWidget>("StatWidget", "{ startPosition 0 0 endPosition 200 0 stat Normal XpDebt\n}");
    // Without debt the marker rests at the start, although there is experience.
    EXPECT_EQ(debt->getMarkerPosition().x, 0.0f);
    player->stats.set(StatXpDebt, 50);
    // Experience and debt are added: (50 + 50) / 200 is half of the 200 units. The marker has no
    // size here, so no half width is taken off.
    EXPECT_EQ(debt->getMarkerPosition().x, 100.0f);

    auto hidden = read<UIStatWidget>("StatWidget", "{ dontDrawValue 0 stat Normal Score\nentityType PlayerClient }");
    // A separate flag records that the key was given, since a value of 0 alone could not be told
    // from a marker without the key.
    EXPECT_TRUE(hidden->hasDontDrawValue);
    EXPECT_EQ(hidden->dontDrawValue, 0);
    EXPECT_EQ(hidden->getValue(0), 0);
}

// ---- Status-effect icons ----

class StatusEffectIconsTest : public StatWidgetsTest {
  protected:
    // Effect i of the list: one definition at levels 1, 2, ...
    StatusEffectClient* addEffect(const char* entry, int secondsLeft)
    {
        const int id = gDatabase->getEntryId(gDatabase->findEntry(entry));
        // The level goes up with each call for the same entry, starting at 1, so a repeated call
        // adds a further effect to the list. The new effect is then the last one, which is what
        // gets returned.
        target->updateStatusEffect(id, ++levels[entry], secondsLeft);
        return target->getStatusEffects().back();
    }
    std::unique_ptr<UIStatusEffectIcons> icons(const std::string& keys = "")
    {
        auto widget = read<UIStatusEffectIcons>("StatusEffectIcons",
                                                "{ position 100 200 size 16 16 entityType Selected " + keys + " }");
        // Called by hand because the widget is not put into a menu here; the layout test shows
        // that icon size and spacing are settled in this call.
        widget->addedToMenu();
        return widget;
    }
    std::map<std::string, int> levels;
};

TEST_F(StatusEffectIconsTest, TenOfTwelveShowAndAHiddenIconClosesUp)
{
    for (int i = 0; i < 12; ++i)
        addEffect("StatusEffectBasicFire", 100);
    auto row = icons();
    row->refreshEffects();
    // The row holds ten icons at most, so the last two of the twelve effects are left out.
    EXPECT_EQ(row->iconCount, 10);
    EXPECT_EQ(row->placeIcons().size(), 10u);

    auto it = target->getStatusEffects().begin();
    ++it;
    (*it)->settings.hideIcon = true;
    // No refresh comes between hiding the icon and this call, so placeIcons has to look at
    // hideIcon itself. Record 1 drops out, and record 2 moves up to place 1 but keeps its record
    // number.
    const Array<UIStatusEffectIcons::Placed> placed = row->placeIcons();
    ASSERT_EQ(placed.size(), 9u);
    EXPECT_EQ(placed[1].record, 2);
    EXPECT_EQ(placed[1].place, 1);
}

TEST_F(StatusEffectIconsTest, OnlyLongEffectsBlinkInTheirLastSeconds)
{
    Clock clock;
    // Bound before the effects are added, so the game timer already answers from the test's clock
    // when they arrive.
    ScopedValue<TimerSystem*> bound(gTimerSystem, &clock);
    // Four effects that differ in one condition each. 60 seconds long with 4 left blinks; 20
    // seconds long does not, nor does one that lasts forever, nor one with 40 seconds left.
    StatusEffectClient* sixty = addEffect("StatusEffectBasicFire", 4);
    sixty->totalTime = 60.0f;
    sixty->forever = false;
    StatusEffectClient* twenty = addEffect("StatusEffectBasicFire", 4);
    twenty->totalTime = 20.0f;
    twenty->forever = false;
    StatusEffectClient* forever = addEffect("StatusEffectBasicFire", 4);
    forever->totalTime = 60.0f;
    forever->forever = true;
    StatusEffectClient* early = addEffect("StatusEffectBasicFire", 40);
    early->totalTime = 60.0f;
    early->forever = false;
    auto row = icons();
    row->refreshEffects();
    // One moment when the blinking icon is drawn, 100 ms, and one when it is not, 700 ms. The
    // other three must be drawn at both.
    for (uint32_t ms : {100u, 700u}) {
        clock.set(ms);
        const bool on = ms == 100u;
        const Array<UIStatusEffectIcons::Placed> placed = row->placeIcons();
        ASSERT_EQ(placed.size(), 4u);
        EXPECT_EQ(placed[0].drawn, on) << ms;
        EXPECT_TRUE(placed[1].drawn) << ms;
        EXPECT_TRUE(placed[2].drawn) << ms;
        EXPECT_TRUE(placed[3].drawn) << ms;
        // An icon that is blinked off keeps its place, so the ones after it do not jump. This
        // differs from a hidden icon, whose gap closes.
        EXPECT_EQ(placed[3].place, 3);
    }
}

TEST_F(StatusEffectIconsTest, EnhancementsArePackedInListOrderFromTheFirstTen)
{
    // The list becomes fire, Tough, seven fires, Swift, Sharp, with indexes 0 to 10. Swift at 9 is
    // the tenth effect and still counts; Sharp at 10 is past the first ten and is left out,
    // although the row has room for it.
    addEffect("StatusEffectBasicFire", 100);
    StatusEffectClient* first = addEffect("EnhancementMinorTough", 100);
    for (int i = 0; i < 7; ++i)
        addEffect("StatusEffectBasicFire", 100);
    StatusEffectClient* second = addEffect("EnhancementMinorSwift", 100);
    addEffect("EnhancementMinorSharp", 100);
    auto row = icons("enhancementsOnly 1");
    row->refreshEffects();
    ASSERT_EQ(row->iconCount, 2);
    // The records are filled without gaps: list indexes 1 and 9 become records 0 and 1.
    EXPECT_EQ(row->records[0].effect, first);
    EXPECT_EQ(row->records[1].effect, second);
}

TEST_F(StatusEffectIconsTest, TheLayoutFollowsTheHeightAndTheRightBoundHits)
{
    addEffect("StatusEffectBasicFire", 100);
    addEffect("StatusEffectBasicCold", 100);
    auto row = read<UIStatusEffectIcons>(
        "StatusEffectIcons", "{ position 100 200 size 24 24 iconSize 10 10 iconOffset 40 0 entityType Selected }");
    row->addedToMenu();
    // The iconSize and iconOffset of the block are replaced when the widget joins a menu. The icon
    // takes the widget's height, 24, and the step to the next icon is 2 more, 26.
    EXPECT_EQ(row->iconSize.x, 24.0f);
    EXPECT_EQ(row->iconSize.y, 24.0f);
    EXPECT_EQ(row->iconOffset.x, 26.0f);
    EXPECT_EQ(row->iconOffset.y, 0.0f);
    row->refreshEffects();
    EXPECT_EQ(row->getIconCorner(1).x, 126.0f);

    String text, second;
    // The first icon spans x 100 to 124 and the second 126 to 150, both from y 200 to 224. The
    // right and bottom edges count as hits, so 124, 150 and 224 answer, while 151 and 225 are just
    // outside.
    EXPECT_TRUE(row->getHighlightInfo(124, 210, text, second));
    EXPECT_TRUE(contains(text, "StatusEffectBasicFireName")) << text;
    EXPECT_TRUE(row->getHighlightInfo(150, 224, text, second));
    EXPECT_TRUE(contains(text, "StatusEffectBasicColdName")) << text;
    EXPECT_FALSE(row->getHighlightInfo(151, 210, text, second));
    EXPECT_FALSE(row->getHighlightInfo(130, 225, text, second));
    seen.insert(text);
}

TEST_F(StatusEffectIconsTest, APlanetShowsNothingAndAStableRowLoadsNoIconAgain)
{
    addEffect("StatusEffectBasicFire", 100);
    auto row = icons();
    row->refreshEffects();
    ASSERT_EQ(row->iconCount, 1);
    // The load count is read after the first refresh, so the two refreshes that follow must find
    // the same effect and leave its icon alone.
    const int loads = row->records[0].iconLoads;
    row->refreshEffects();
    row->refreshEffects();
    EXPECT_EQ(row->records[0].iconLoads, loads);

    // Bit 11 is added to the flags already set. The effect is still on the entity, so the empty
    // row must come from the flag.
    target->setFlags(target->getFlags() | (1u << 11));
    row->refreshEffects();
    EXPECT_EQ(row->iconCount, 0);
    // The record lets go of its effect as well, so the point (105, 205), where the icon used to
    // be, has nothing left to describe.
    EXPECT_EQ(row->records[0].effect, nullptr);
    String text, second;
    EXPECT_FALSE(row->getHighlightInfo(105, 205, text, second));
}

// ---- Localization ----

TEST_F(StatWidgetsTest, EveryKeyThePagesWriteIsTranslated)
{
    // Nonzero everywhere, because pages leave out lines whose value is zero, and the keys in such
    // lines would then go unchecked.
    for (int stat = 0; stat < StatNum; ++stat)
        player->stats.set(stat, 5);
    std::set<String> texts;
    for (int stat : {StatStrength, StatDexterity, StatVitality, StatIntelligence, StatSpirit, StatCaptain, StatPower,
                     StatAttack, StatDefense, StatArmor, StatMinDamage, StatMoney, StatResistanceFire, StatPerception,
                     StatDisarmTrap, StatLockPicking, StatArmorPiercing, StatLightIntensity, StatTempCriticalHit,
                     StatTempCrushingBlow, StatMagicChance, StatTempHealthRegen, StatTempPowerRegen,
                     StatTempArmorPlatingRegen, StatTempShieldsRegen, StatRadar, StatECM, StatItemDps, StatBlock}) {
        // The keyword name is looked up from the number, so the list above can use the enum
        // constants.
        const std::string name = characterStatNumToName(stat, false).c_str();
        texts.insert(tip(*value("{ stat Normal " + name + " MaxDamage\nentityType PlayerClient divider - }")));
    }
    for (const char* other : {"Health", "Dps", "MaxSpeed", "ArmorPlating", "Shields"})
        texts.insert(tip(*value(std::string("{ stat Other ") + other + "\n}")));
    // The bar writes tool-tip parts of its own, such as the power load left over, so its two pages
    // are collected as well.
    for (const char* bar : {"Power MaxPower\nentityType PlayerClient", "PowerLoad MaxPowerLoad\nentityType PlayerClient"})
        texts.insert(tip(*read<UIStatBar>("StatBar", std::string("{ stat Normal ") + bar + " }")));
    texts.insert(seen.begin(), seen.end());
    clientgametest::KeysSeen keys;
    for (const String& text : texts)
        keys.add(text);
    // The keys of all the pages are gathered first and checked together at the end.
    keys.expectAllTranslated();
}

TEST_F(StatWidgetsTest, EveryShippedStatusEffectHasAnIconOnDisk)
{
    int effects = 0;
    for (int id = 0; id < gDatabase->getEntryCount(); ++id) {
        DatabaseEntry* entry = gDatabase->getEntryAt(id);
        // Entries that serve only as a base for others are passed over, as are empty places in the
        // database.
        if (!entry || entry->isBaseOnly())
            continue;
        const int type = gDatabase->getEntryType(entry);
        // Monster enhancements are included because the icon row shows them as well as the plain
        // status effects.
        if (type != DbTypeStatusEffect && type != DbTypeMonsterEnhancement)
            continue;
        ++effects;
        const String name = entry->getString("TextureName");
        const std::string file = std::string(shippedPack().c_str()) + "/" + name.c_str() + ".tga";
        // The name is tested first; an empty one would otherwise ask for a file called just
        // ".tga". The failure message gives the entry's name and its texture.
        EXPECT_TRUE(!name.empty() && std::filesystem::exists(file)) << entry->getString("Name") << " " << name;
    }
    // Keeps the test from passing on a database where the loop found few effects or none.
    EXPECT_GT(effects, 20);
}

TEST_F(StatWidgetsTest, TheShippedPackHasTheGenericMonsterClass)
{
    // One index has to work in three places: the character class list, the monster class names and
    // the monster base information.
    const CharacterClass* generic = gGameRules->getCharacterClass(gGameRules->getGenericMonsterClassIndex());
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(gGameRules->getMonsterClassName(generic->index), "MonsterGeneric");
    EXPECT_GT(gGameRules->getMonsterBaseInfo(generic->index)->getAttribute(1, 10), 0);
}

} // namespace statwidgetstest
