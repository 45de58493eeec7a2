// The texts widgets build from the game state, source by source: over a
// client game with a player (class, statistics, inventory), four covenants
// (the player's own last) with treaties, routes and relations, a vendor the
// player targets and an NPC. The texts are compared token by token; every
// key they hold must be in the shipped English texts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "ClientGameTestSupport.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/PlainName.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/ClientOrders.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/Position.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "core/VirtualKeys.h"
#include "net/ProtocolMessages.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/entities/PlayerFlag.h"
#include "ui/TextSources.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"

namespace textsourcestest {

// A class whose player picks two trees, and the two trees.
const char* const testEntries = R"(
TsTreeFirst    { Type SkillTree  Name TsTreeFirstName }
TsTreeSecond   { Type SkillTree  Name TsTreeSecondName }
TsClassHybrid  { Base ClassPlayer  Name TsClassHybridName  Desc TsClassHybridDesc  OfficialClass 0
                 PlayerChosenSkillTrees 2 }
)";

// Entity numbers for the mirrors made in makeVendorAndNpc. They differ from 60, which two tests
// use for an extra entity, and from 70 and 71, which stand for other players in the slot list.
constexpr int vendorNumber = 50;
constexpr int npcNumber = 51;
// Index of the player's own covenant, the last of the four that makeCovenants sets up. The
// treaties, relations and the trade route given to the others are keyed by this number, so it has
// to stay below the count of four.
constexpr int ownCovenant = 3;

// Fixture behind the tests in this namespace. SetUp builds one small world with known numbers,
// textOf and textFor evaluate a textSource line against it, and each test changes just what it
// needs. GoogleTest creates a new fixture object per test, so changes to the covenants, vendor or
// player do not reach the next one.
class TextSourcesTest : public ::testing::Test, protected clientgametest::LocalPlayerGame {
  protected:
    // Builds the world from the bottom up: data pack, engine systems, rules hooks, client game,
    // then the player, covenants and entities that live in that game. A failed ASSERT returns from
    // here early, and TearDown still runs afterwards.
    void SetUp() override
    {
        // The two skill trees and the hybrid class are added through a pack of their own, because
        // the test of the new character line needs a class with exactly two chosen trees and known
        // name tokens.
        const String pack = packWithDatabaseFile("textsources", "TextSourceTest.gdb", "Class",
                                                              testEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Commands |
                                     TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Resources |
                                     TestSystem::Log,
                                 pack));
        createPalette();
        installGameRulesHooks();
        // Recorded right after the hooks are installed, so that TearDown removes them only if
        // SetUp got this far and not when an ASSERT above ended it.
        rulesHooks = true;
        makeClientGame();
        player->setEntityName("Nova");
        // Level 10 is the reference for the level colours: the cases in the entity level test are
        // distances from this value.
        player->stats.set(StatLevel, 10);
        // Tests rely on this amount: it is too little for the covert action priced at 1,200, and
        // it appears as the player's money in the NPC donation text.
        player->stats.set(StatMoney, 1000);
        own = makeOwnCovenant(ownCovenant);
        // Plain text, unlike the names of the computer covenants, which are localization tokens.
        // The relation texts therefore show it as it stands, without $$ around it.
        own->name = "Free Wing";
        makeCovenants();
        makeVendorAndNpc();
    }

    // The game is ended here and not left to the destructors. The engine is a member of this class
    // while the client game comes from the base class, and members are destroyed before bases, so
    // the engine would go first. The hooks are removed after the game has ended.
    void TearDown() override
    {
        endClientGame();
        if (rulesHooks)
            removeGameRulesHooks();
    }

    // 0 and 2 live, 1 is destroyed, 3 is the mirror of the player's own.
    void makeCovenants()
    {
        // Listed by covenant index. RacePlayer must stay at index 3, which is ownCovenant.
        const char* const definitions[] = {"RaceMeravin", "RaceHraskeld", "RaceOphiran", "RacePlayer"};
        for (int i = 0; i < 4; ++i) {
            CovenantClient* covenant = game->getCovenant(i, true);
            covenant->setDefinition(definitions[i]);
            // Gives levels 12, 11, 10 and 9 for the indices 0 to 3. The details test expects the
            // 10 of covenant 2 as a literal.
            covenant->level = 12 - i;
        }
        game->covenantCount = 4;
        CovenantClient* first = mirror(0);
        CovenantClient* fallen = mirror(1);
        CovenantClient* third = mirror(2);
        // The fallen covenant keeps its definition and below even gets a peace treaty with the
        // player. When a list leaves it out, the reason is this flag and not a missing treaty.
        fallen->destroyed = true;
        // Each living one has met the player's covenant.
        first->setTreaty(ownCovenant, CovenantTreatyWar);
        // Relations are stored on the side that holds them. The 70 here and the 40 of the third
        // covenant are what those two feel towards the player, and they appear as 70.0 and 40.0 in
        // the relation lists.
        first->setRelation(ownCovenant, 70.0f);
        fallen->setTreaty(ownCovenant, CovenantTreatyPeace);
        third->setTreaty(ownCovenant, CovenantTreatyCeasefire);
        third->setTradeRoute(ownCovenant, 1);
        third->setRelation(ownCovenant, 40.0f);
        // Between the two computer covenants: a ceasefire.
        third->setTreaty(0, CovenantTreatyCeasefire);
        // The two directions differ on purpose: covenant 2 holds 55 towards 0, while 0 holds 30
        // towards 2. A text or price that reads the wrong side therefore gives a different number.
        third->setRelation(0, 55.0f);
        first->setTreaty(2, CovenantTreatyCeasefire);
        first->setRelation(2, 30.0f);
    }

    // Needs the covenants in place, since the vendor is put into covenant 0. Prices at the vendor
    // follow from its level 12 and from that covenant's relations.
    void makeVendorAndNpc()
    {
        // Output argument the entity table asks for. Its value is not used, here or in the tests
        // that add entity 60.
        bool isNew = false;
        vendor = game->entityTable.getOrCreateMirror(vendorNumber, isNew);
        vendor->isVendor = true;
        vendor->level = 12;
        vendor->setCovenantIndex(0);
        npc = game->entityTable.getOrCreateMirror(npcNumber, isNew);
        npc->isNpc = true;
        // The level sets the expected donation, while happiness and money are shown directly as 65
        // and 250.
        npc->level = 4;
        npc->happiness = 65;
        npc->money = 250;
        // With this, UIEntity::Selected means the vendor unless a test changes the target. Tests
        // of NPC texts or of a missing target have to set it themselves.
        player->target = vendor;
    }

    // Looks up a covenant by index, passing false where makeCovenants passes true. Tests use it
    // for the indices 0 to 3 that makeCovenants has set up.
    CovenantClient* mirror(int index) { return game->getCovenant(index, false); }

    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    // The text of a textSource line's entries for the widget.
    String textOf(UIWidget& widget, const std::string& line)
    {
        const String out = clientgametest::evaluateLine(widget, line);
        shown.insert(out);
        return out;
    }
    String textOf(const std::string& line)
    {
        // A fresh widget with default settings and no bound variable, for sources that depend on
        // the game state and not on what the widget is attached to.
        UIWidget widget;
        return textOf(widget, line);
    }
    // Evaluates a line for a widget attached to something. The index is a covenant index for
    // EnemyCovenant and a position in the slot list for PlayerServer; the tests pass -1 for
    // Selected and PlayerCovenant, where the type alone says what is meant.
    String textFor(UIEntity type, int index, const std::string& line)
    {
        UIWidget widget;
        widget.settings.entityType = type;
        widget.settings.entityIndex = index;
        return textOf(widget, line);
    }

    // Places a new item built from a database entry and returns it, so that the test can set
    // durability, crew flags or happiness afterwards. Texts are built anew at each evaluation, so
    // such later changes show at the next textOf.
    ItemClient* putItem(int group, int slot, const char* entry = "WeaponSword30")
    {
        InventoryClient& inventory = *player->getClientInventory();
        // The group grows only when the slot lies beyond it; a group a test has already sized
        // keeps its size. For example, slot 0 in an empty group gives size 1, and a later slot 7
        // gives size 8.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        auto* item = new ItemClient();
        item->processDatabaseEntry(gDatabase->findEntry(entry));
        inventory.setItem(group, slot, item, false, true);
        return item;
    }

    TestEngine engine;
    // True once the rules hooks are installed; read by TearDown.
    bool rulesHooks = false;
    // The player's own covenant object, which is separate from mirror(ownCovenant). The name Free
    // Wing is set on this one, while colours and short names are read from the mirror.
    PlayerCovenantClient* own = nullptr;
    // Both this and npc point at mirrors obtained from the game's entity table, so they are usable
    // only while the client game exists.
    EntityClient* vendor = nullptr;
    EntityClient* npc = nullptr;
    // Every text a test saw, for the localization check.
    std::set<String> shown;
};

// ---- The evaluator and the general sources ----

TEST_F(TextSourcesTest, ListsConcatenateTheirEntriesAndStopWhatIsMissing)
{
    // Each line is evaluated twice, first with a player and then with none, so both columns have
    // to be filled in even where they agree.
    struct Case {
        const char* line;
        const char* withPlayer;
        const char* withoutPlayer;
    };
    // Text takes the token after it as its argument, and the following token is a source again:
    // "Text Hello PlayerName" gives Hello and then Nova. A source with nothing to show adds an
    // empty string and does not stop the line. ShelfName counts from one, so 2 shows 3, and
    // without a number it shows 0.
    const Case cases[] = {
        {"Text Hello PlayerName", "HelloNova", "Hello"},
        {"Text \"Level: \" PlayerLevel", "Level: 10", "Level: "},
        {"PlayerLevel Text of", "10of", "of"},
        {"None PlayerName", "Nova", ""},
        {"ShelfName", "$$Shelf$$ 0", "$$Shelf$$ 0"},
        {"ShelfName 2", "$$Shelf$$ 3", "$$Shelf$$ 3"},
        {"GameBlurb", "$$ZarvoBlurb$$$$ZarvoBlurb2$$", "$$ZarvoBlurb$$$$ZarvoBlurb2$$"},
        {"SpecifiedUserVar NoSuchVariable", "", ""},
        {"NetworkInfo", "", ""},
        {"MasterServerZoneName", "$$Zone_None$$", "$$Zone_None$$"},
        {"TextFile TextFileUserVar DecreaseAttributeMoney", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.line), c.withPlayer) << c.line;
    // The player is gone from here to the end of the test, so this has to come after the first
    // pass over the cases.
    client->player.reset();
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.line), c.withoutPlayer) << c.line;
}

TEST_F(TextSourcesTest, ASourceOutsideTheTableGivesNothing)
{
    UIWidget widget;
    // One number below the table and two beyond it. The cast produces values that match no
    // enumerator, and the lookup has to reject them by range before it uses them as an index.
    for (int source : {-1, 190, 1000})
        EXPECT_EQ(getTextSourceText(widget, static_cast<UITextSource>(source), 2, "x"), "") << source;
}

TEST_F(TextSourcesTest, KeyNamesComeFromTheBindingsAndAnUnknownKeyGivesNothing)
{
    // The key table is declared before the scoped value that points the global at it. Locals are
    // destroyed in reverse order, so the global stops pointing here before the table goes away.
    VirtualKeys keys;
    ScopedValue<VirtualKeys*> bound(gVirtualKeys, &keys);
    // The key text is set by hand, so the expected C does not depend on a real keyboard layout or
    // a bindings file.
    keys.findOrCreate("OpenCargo", true)->keyText = "C";
    EXPECT_EQ(textOf("VirtualKeyRealKeyName OpenCargo"), "C");
    EXPECT_EQ(textOf("VirtualKeyRealKeyName NoSuchKey"), "");
    EXPECT_EQ(textOf("NamedHotKey OpenCargo"), "C");
    EXPECT_EQ(textOf("VirtualKeyJoystickButtonName NoSuchKey"), "");
}

TEST_F(TextSourcesTest, UserVariablesShowTheirTextButNeverASecretOne)
{
    setVar("CargoNote", "hold full");
    setVar("ServerPassword", "hunter2");
    // The flag belongs to the variable and not to the place that reads it. Both ways to its value
    // are tried: by name through SpecifiedUserVar, and through a widget bound to it.
    gUserVarSystem->setSecret("ServerPassword", true);
    EXPECT_EQ(textOf("SpecifiedUserVar CargoNote"), "hold full");
    EXPECT_EQ(textOf("SpecifiedUserVar ServerPassword"), "");

    UIWidget bound;
    bound.setUserVar("CargoNote", "");
    EXPECT_EQ(textOf(bound, "UserVar"), "hold full");
    UIWidget secret;
    secret.setUserVar("ServerPassword", "");
    EXPECT_EQ(textOf(secret, "UserVar"), "");
    // A widget bound to no variable shows nothing, which is a different path from a variable whose
    // text is withheld.
    UIWidget unbound;
    EXPECT_EQ(textOf(unbound, "UserVar"), "");
}

TEST_F(TextSourcesTest, NamesOtherPlayersChoseShowWithoutMarkup)
{
    PlayerList list;
    list.slots.resize(2);
    // The entity index is what ties a slot to the trade fields below: tradePartner 70 finds this
    // slot and its name. No entity 70 is created, so the name can only come from the slot list.
    list.slots[0].entityIndex = 70;
    // Holds both kinds of markup, a colour code and a localization token. Shown as it is, it would
    // recolour the text after it and be replaced by a translation; stripped of both it reads
    // EvilQuit.
    list.slots[0].name = "^c001Evil$$Quit$$";
    list.slots[0].level = 7;
    list.slots[1].entityIndex = 71;
    list.slots[1].name = "Wren";
    client->setPlayerSlots(list);
    EXPECT_EQ(plainName("^c001Evil$$Quit$$"), "EvilQuit");

    EXPECT_EQ(textFor(UIEntity::PlayerServer, 0, "ClientName"), "EvilQuit");
    EXPECT_EQ(textFor(UIEntity::PlayerServer, 1, "ClientName"), "Wren");
    // Slot 5 lies past the two that exist and gives an empty text.
    EXPECT_EQ(textFor(UIEntity::PlayerServer, 5, "ClientName"), "");
    EXPECT_EQ(textFor(UIEntity::PlayerServer, 0, "ClientInfo"), "EvilQuit - $$LevelAbrev$$ 7 \n$$Location$$: ");
    EXPECT_EQ(textOf("PlayerNamesAndLocations"), "\n\n$$ServerPlayers$$:\n  EvilQuit\n  Wren\n");

    player->tradePartner = 70;
    player->tradeRequestFrom = 70;
    EXPECT_EQ(textOf("PlayerOffers"), "$$XPlayerOffers~<EvilQuit@@>~$$");
    EXPECT_EQ(textOf("TradeRequest"), "$$TradeRequestInfo~<EvilQuit@@>~$$");

    // A covenant another human player named the same way.
    CovenantClient* rival = mirror(0);
    // Switches covenant 0 to the player race, so that its name is text somebody typed and no
    // longer a token from the shipped definitions.
    rival->setDefinition("RacePlayer");
    rival->name = "^c001Evil$$Quit$$";
    const String colored = textFor(UIEntity::EnemyCovenant, 0, "ColoredCovenantName");
    // Only the markup inside the name is removed. The covenant's own colour code in front and the
    // closing ^c145 are added around the cleaned name and must remain.
    EXPECT_EQ(colored, getColorCode(rival->getColor()) + "EvilQuit^c145");
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 0, "CovenantName"), "EvilQuit");
    for (const char* line : {"CovenantShortName", "ColoredCovenantShortName"}) {
        // How the name is shortened is not fixed here, so the test looks for remains of the markup
        // instead of comparing the whole text.
        const String text = textFor(UIEntity::EnemyCovenant, 0, line);
        EXPECT_EQ(text.find("^c001"), std::string::npos) << line;
        EXPECT_EQ(text.find("Quit$$"), std::string::npos) << line;
    }
}

// ---- The player, entities and characters ----

TEST_F(TextSourcesTest, AnEntityLevelTakesTheColourOfItsDistanceFromThePlayer)
{
    bool isNew = false;
    EntityClient* other = game->entityTable.getOrCreateMirror(60, isNew);
    player->target = other;
    struct Case {
        int level;
        // The colour code has three digits and the level follows directly. "^c00512" is code 005
        // and level 12, not a longer code.
        const char* expected;
    };
    // The player is at level 10.
    const Case cases[] = {
        {1, "^c0041"},   {5, "^c0045"},   {6, "^c0026"},   {8, "^c0028"},   {9, "^c0059"},
        {12, "^c00512"}, {13, "^c00613"}, {14, "^c00614"}, {15, "^c00115"}, {16, "^c00716"},
        {40, "^c00740"},
    };
    // Measured from the player's level 10, the cases mark the edges of the bands: five or more
    // below gives 004, four to two below 002, one below to two above 005, three and four above
    // 006, five above 001, and from six above on 007.
    for (const Case& c : cases) {
        other->level = c.level;
        EXPECT_EQ(textFor(UIEntity::Selected, -1, "EntityLevel"), c.expected) << c.level;
    }
    // Selected with no target gives an empty text, not a level of zero.
    player->target = nullptr;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "EntityLevel"), "");
}

TEST_F(TextSourcesTest, PowerSourcesListOnlyThePositiveGains)
{
    // A bare class object whose gains are set one at a time. The name alone is not enough:
    // PowerSources stays empty until a gain is above zero.
    CharacterClass shipClass;
    shipClass.powerName = "PowerNameEnergy";
    vendor->characterClass = &shipClass;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "PowerName"), "PowerNameEnergy");
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "PowerSources"), "");
    shipClass.powerGainOnKill = 2.0f;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "PowerSources"), "$$PowerSourceOnKill~<PowerNameEnergy@@2.0@@>~$$");
    // Set after the gain on kill but listed before it, so the order is that of the text source and
    // not of the assignments. The negative gain on damage is left out altogether.
    shipClass.powerGainOnHit = 0.5f;
    shipClass.powerGainOnDamage = -1.0f;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "PowerSources"),
              "$$PowerSourceOnHit~<PowerNameEnergy@@0.5@@>~$$$$PowerSourceOnKill~<PowerNameEnergy@@2.0@@>~$$");
    vendor->characterClass = nullptr;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "PowerSources"), "");
}

TEST_F(TextSourcesTest, CargoSpaceTurnsYellowAboveNineTenthsAndRedWhenFull)
{
    InventoryClient& inventory = *player->getClientInventory();
    // Groups 2 to 5 are the ones whose slots count as cargo space. With all four at size 0 the
    // text is a plain 0/0, so the share of used space must not be worked out by dividing by zero.
    for (int group = 2; group <= 5; ++group)
        inventory.setInventorySize(group, 0);
    EXPECT_EQ(textOf("BagCapacity"), "0/0");
    for (int group = 2; group <= 5; ++group)
        inventory.setInventorySize(group, 5);
    struct Case {
        int used;
        const char* expected;
    };
    // Four groups of five make 20 slots. 18 of 20 is exactly nine tenths and stays uncoloured, 19
    // is above it and takes 005, and 20 is full and takes 001. "^c00519/20" reads as code 005
    // followed by 19/20.
    for (const Case& c : {Case{18, "18/20"}, Case{19, "^c00519/20"}, Case{20, "^c00120/20"}}) {
        for (int i = 0; i < c.used; ++i)
            if (!inventory.getItem(2 + i / 5, i % 5))
                putItem(2 + i / 5, i % 5);
        EXPECT_EQ(textOf("BagCapacity"), c.expected) << c.used;
    }
}

TEST_F(TextSourcesTest, BrokenAndWornItemsAreListedInSlotOrder)
{
    player->getClientInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    // Slot 7 is filled before slot 3, so a list in order of insertion would put the crew first.
    // The expected text starts with the weapon from slot 3.
    ItemClient* crew = putItem(InventoryGroupIndexEquipment, 7);
    crew->crew = true;
    crew->unbreakable = false;
    crew->maxDurability = 100;
    crew->durability = 10;
    ItemClient* weapon = putItem(InventoryGroupIndexEquipment, 3);
    weapon->unbreakable = false;
    // The flag alone makes the weapon count as broken, without any change to its durability.
    weapon->brokenFlag = true;
    ItemClient* sound = putItem(InventoryGroupIndexEquipment, 5);
    sound->unbreakable = false;
    sound->maxDurability = 100;
    sound->durability = 90;
    // Checks the starting point: 10 of 100 has to count as low and 90 of 100 as neither low nor
    // broken. If the thresholds moved, the test would stop here and not fail with a misleading
    // text.
    ASSERT_TRUE(crew->isDurabilityLow());
    ASSERT_FALSE(sound->isBroken() || sound->isDurabilityLow());
    EXPECT_EQ(textOf("BrokenItemList"), "^c001" + weapon->getDisplayName(true, true) + " ($$ItemBroken$$)^c145\n^c005" +
                                            crew->getDisplayName(true, true) + " ($$CrewCritical$$)^c145");
    // At zero the crew member counts as dead: the wording changes and the colour goes from 005 to
    // 001. Entries are separated by a line break, with none after the last one.
    crew->durability = 0;
    EXPECT_EQ(textOf("BrokenItemList"), "^c001" + weapon->getDisplayName(true, true) + " ($$ItemBroken$$)^c145\n^c001" +
                                            crew->getDisplayName(true, true) + " ($$CrewDead$$)^c145");
}

TEST_F(TextSourcesTest, UnhappyCrewIsListedByHowCloseItIsToLeaving)
{
    player->getClientInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    ItemClient* crew = putItem(InventoryGroupIndexEquipment, 2);
    crew->crew = true;
    const String name = crew->getDisplayName(true, true);
    // Exactly on the limit already counts as having left, so the comparison includes the limit
    // itself.
    crew->crewHappiness = gGameRules->crewLeavesLevel;
    EXPECT_EQ(textOf("UnhappyCrewList"), "^c001$$CrewLeft~<" + name + "@@>~$$\n^c145");
    crew->crewHappiness = gGameRules->crewUnhappinessLevel;
    // The limits come from the game rules. If both were equal, the text for leaving would win at
    // this value and the milder one could not appear, so it is checked only when there is a gap
    // between them.
    if (gGameRules->crewUnhappinessLevel > gGameRules->crewLeavesLevel) {
        EXPECT_EQ(textOf("UnhappyCrewList"), "^c005$$CrewUnhappy~<" + name + "@@>~$$\n^c145");
    }
    // Far enough above the limit that the crew member counts as content and is not listed.
    crew->crewHappiness = gGameRules->crewUnhappinessLevel + 100.0f;
    EXPECT_EQ(textOf("UnhappyCrewList"), "");
}

TEST_F(TextSourcesTest, TheNewCharacterLineNamesTheChosenTreesAndTheChallengeModes)
{
    setVar("PlayerName", "Nova");
    // The hybrid class from testEntries lets its player pick two trees, so the class part of the
    // line is built from HybridTree1 and HybridTree2 and not from the name of the class.
    setVar("PlayerClass", "TsClassHybrid");
    setVar("PlayerGender", "Female");
    struct Case {
        const char* first;
        const char* second;
        const char* classText;
    };
    // An empty first tree leaves no separator in front of the second. A second tree that is set
    // but unknown adds no name, yet the separator after the first one stays. Unknown trees are
    // otherwise skipped without an error.
    const Case cases[] = {
        {"TsTreeFirst", "TsTreeSecond", "TsTreeFirstName \\ TsTreeSecondName"},
        {"", "TsTreeSecond", "TsTreeSecondName"},
        {"TsTreeFirst", "NoSuchTree", "TsTreeFirstName \\ "},
        {"NoSuchTree", "", ""},
    };
    for (const Case& c : cases) {
        setVar("HybridTree1", c.first);
        setVar("HybridTree2", c.second);
        EXPECT_EQ(textOf("CreateCharacterInfo"),
                  String("$$CreateCharacterInfo~<Nova@@") + c.classText + "@@Female@@>~$$")
            << c.first << " " << c.second;
    }
    setVar("PlayerHardcore", "1");
    setVar("PlayerHunger", "1");
    // The loop ended with the trees set to NoSuchTree and an empty string, so the class part
    // between the separators is empty here. Each mode adds a line of its own with its own colour
    // code and closing code.
    EXPECT_EQ(textOf("CreateCharacterInfo"),
              "$$CreateCharacterInfo~<Nova@@@@Female@@>~$$^c005\n$$HardcoreMode$$^c145^c005\n$$HungerMode$$^c145");
    // The class choice screens name the class through the widget's variable.
    UIWidget choice;
    choice.setUserVar("PlayerClass", "");
    EXPECT_EQ(textOf(choice, "SelectedCharacterClassDescription"), "TsClassHybridDesc");
    setVar("PlayerClass", "NoSuchClass");
    // Two sources in one line, and both have to give nothing for a class that is not in the
    // database.
    EXPECT_EQ(textOf(choice, "SelectedCharacterClassDescription SelectedCharacterClassBonus"), "");
    // The text "0" has to count as off; a check for a variable that is merely not empty would
    // still list both modes.
    setVar("PlayerHardcore", "0");
    setVar("PlayerHunger", "0");
    EXPECT_EQ(textOf("CreateCharacterInfo"), "$$CreateCharacterInfo~<Nova@@@@Female@@>~$$");
}

TEST_F(TextSourcesTest, TheShownEntitysActionAndTheBookshelf)
{
    vendor->timerType = TimedActionOpeningChest;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "TimedEventType"), "$$OpeningChest$$");
    vendor->timerType = TimedActionNone;
    EXPECT_EQ(textFor(UIEntity::Selected, -1, "TimedEventType"), "");

    const int shelf = gGameRules->bookshelfSize;
    // With a shelf of one slot or none, the two items below could not tell the shelf apart from
    // what lies beyond it.
    ASSERT_GT(shelf, 1);
    putItem(25, 0);
    // The shelf covers the slots 0 to shelf - 1, so this item sits one past its end. It is in the
    // group but must not be counted, which is why the text says 1.
    putItem(25, shelf);
    EXPECT_EQ(textOf("TomesOnBookshelf"), formatString("$$TomesXOfY~<1@@%d@@>~$$", shelf));
    client->player.reset();
    EXPECT_EQ(textOf("TomesOnBookshelf"), formatString("$$TomesXOfY~<0@@%d@@>~$$", shelf));
}

TEST_F(TextSourcesTest, PlayerStatisticsShowWithSeparators)
{
    // Seven digits, so that two separators are needed: 1,234,567.
    player->stats.set(StatMoney, 1234567);
    EXPECT_EQ(textOf("PlayerStat Money"), "1,234,567");
    EXPECT_EQ(textOf("PlayerLevel"), "10");
    EXPECT_EQ(textOf("PlayerName Text \" \" PlayerLevel"), "Nova 10");
}

// ---- Covenants and diplomacy ----

TEST_F(TextSourcesTest, TheOwnCovenantListsHowEveryLivingCovenantItMetFeelsTowardsIt)
{
    const String war = gGameRules->getTreatyText(CovenantTreatyWar);
    const String ceasefire = gGameRules->getTreatyText(CovenantTreatyCeasefire);
    const String route = gGameRules->getTradeRouteText(1);
    // Two lines are expected from four covenants: 0 and 2. Covenant 1 is destroyed, and 3 is the
    // player's own. Only covenant 2 has a route, so its treaty is followed by a second pair of
    // brackets.
    EXPECT_EQ(textFor(UIEntity::PlayerCovenant, -1, "RelationWithPlayerCovenant"),
              "$$RelationTowards$$ Free Wing ($$MaxRelationX~<100.0@@>~$$)\n"
              "  $$ShortRelationFrom$$ " +
                  game->getCovenantName(0) + " 70.0 (" + war + ")\n  $$ShortRelationFrom$$ " +
                  game->getCovenantName(2) + " 40.0 (" + ceasefire + ") (" + route + ")\n");
}

TEST_F(TextSourcesTest, AnotherCovenantShowsItsCeasefireWithThePlayerButNotWithOthers)
{
    CovenantClient* third = mirror(2);
    const String ceasefire = gGameRules->getTreatyText(CovenantTreatyCeasefire);
    const String route = gGameRules->getTradeRouteText(1);
    // The first part is about the player's covenant, with relation 40.0, the ceasefire and the
    // route. The line for covenant 0 shows the 55.0 that covenant 2 holds and no treaty, although
    // the two have a ceasefire.
    const String expected = "$$RelationWith$$ Free Wing 40.0 (" +
                            LocalizationSystem::makeKey("MaxRelationX", "%0.1f", third->getMaxRelation(own)) +
                            ")\n (" + ceasefire + ") (" + route + ")\n  $$ShortRelationWith$$ " +
                            game->getCovenantName(0) + " 55.0\n";
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "RelationWithPlayerCovenant"), expected);
    // A war between the two is listed.
    third->setTreaty(0, CovenantTreatyWar);
    EXPECT_NE(textFor(UIEntity::EnemyCovenant, 2, "RelationWithPlayerCovenant")
                  .find(" 55.0 (" + gGameRules->getTreatyText(CovenantTreatyWar) + ")\n"),
              std::string::npos);
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 1, "RelationWithPlayerCovenant"), "") << "destroyed";
    // Without an own covenant there is nothing to relate to, so the text is empty even for a
    // living covenant. This comes last because own is read further up.
    client->playerCovenant.reset();
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "RelationWithPlayerCovenant"), "");
}

TEST_F(TextSourcesTest, ARelationCauseShowsItsSignAndTheFewestPlacesThatShowIt)
{
    struct Case {
        float value;
        const char* expected;
    };
    // One decimal place is used where it is enough, as for 1.5; 0.05 takes two and -0.005 takes
    // three. 0.0005 goes back to one place and shows +0.0, but keeps the colour of a gain, whereas
    // an exact zero has no colour.
    const Case cases[] = {
        {-2.5f, "^c001-2.5^c145"}, {0.0f, "+0.0"},           {0.05f, "^c002+0.05^c145"},
        {1.5f, "^c002+1.5^c145"},  {0.5f, "^c002+0.5^c145"}, {-0.005f, "^c001-0.005^c145"},
        {0.0005f, "^c002+0.0^c145"},
    };
    for (const Case& c : cases) {
        // Overwrites cause 0 in each round, so the cases do not add up.
        game->serverReports().setRelationCause(0, c.value);
        EXPECT_EQ(textOf("CovenantRelationCause 0"), c.expected) << c.value;
    }
    // No value was set for this number, and it reads like a zero.
    EXPECT_EQ(textOf("CovenantRelationCause 40"), "+0.0");
}

TEST_F(TextSourcesTest, TaxesListTheTradeRoutesOrSayThereAreNone)
{
    CovenantClient* first = mirror(0);
    // Read from the covenant and not written as a number, since the test is about the layout of
    // the list and not about how base taxes are worked out.
    const int base = first->getTaxes();
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 0, "CovenantTaxesVerbose"),
              formatString("$$BaseTaxes$$: %d\n$$NoTradeRoutes$$\n$$GuardCosts$$: 0\n", base));
    // The cost is stored as a positive number and shown as a deduction: 30 becomes -30. A cost of
    // zero is shown as 0, without a minus sign.
    first->setStat(CovenantStatGuardCosts, 30);
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 0, "CovenantTaxesVerbose"),
              formatString("$$BaseTaxes$$: %d\n$$NoTradeRoutes$$\n$$GuardCosts$$: -30\n", base));
    // Covenant 2 has the route to the player's covenant from makeCovenants, so the line naming
    // that partner takes the place of the one saying there are none.
    const String withRoute = textFor(UIEntity::EnemyCovenant, 2, "CovenantTaxesVerbose");
    EXPECT_NE(withRoute.find("$$TradeWith$$ " + game->getCovenantName(ownCovenant) + ": "), std::string::npos);
    EXPECT_EQ(withRoute.find("$$NoTradeRoutes$$"), std::string::npos);
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 9, "CovenantTaxesVerbose"), "");
}

TEST_F(TextSourcesTest, CovenantNamesAndTheLastCovenant)
{
    const String lastShort = game->getCovenantShortDisplayName(ownCovenant);
    // Guards the comparisons below: if the short name were empty, two empty texts would match and
    // prove nothing.
    ASSERT_FALSE(lastShort.empty());
    EXPECT_EQ(lastShort, getColorCode(mirror(ownCovenant)->getColor()) + mirror(ownCovenant)->getShortName() + "^c145");
    EXPECT_EQ(textFor(UIEntity::PlayerCovenant, -1, "ColoredCovenantShortName"), lastShort);
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "ColoredCovenantShortName"), game->getCovenantShortDisplayName(2));
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "ColoredCovenantName"), game->getCovenantName(2));
    // The shipped names are tokens already; a name a player chose is text.
    EXPECT_EQ(mirror(2)->getName(), "$$RaceOphiranName$$");
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "CovenantName"), "$$RaceOphiranName$$");
    EXPECT_EQ(textFor(UIEntity::PlayerCovenant, -1, "CovenantName"), "Free Wing");
    // There is no covenant 7. The text source and the game's own lookup both answer with an empty
    // text.
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 7, "ColoredCovenantShortName"), "");
    EXPECT_EQ(game->getCovenantShortDisplayName(7), "");
}

TEST_F(TextSourcesTest, TheTradeScreenMarksAFinalizedOfferUntilItChanges)
{
    player->tradeId = 4;
    // The mark depends on the two numbers being equal. When the offer changes to 5 while this
    // stays at 4, the mark is gone without anything having to clear it.
    player->finalizedTradeId = 4;
    EXPECT_EQ(textOf("WeOffer"), "$$WeOffer$$$$TradeFinalized$$");
    player->tradeId = 5;
    EXPECT_EQ(textOf("WeOffer"), "$$WeOffer$$");
    // The other side's finalization is compared with the same current trade number, 5. The name in
    // the text is empty because no trade partner is set in this test.
    player->otherFinalizedRevision = 5;
    EXPECT_EQ(textOf("PlayerOffers"), "$$XPlayerOffers~<@@>~$$$$TradeFinalized$$");
    client->player.reset();
    EXPECT_EQ(textOf("WeOffer"), "");
    // The covenant's last answer, as the trade screen's evaluation set it.
    game->diplomacyResponse = "We accept.";
    EXPECT_EQ(textOf("DiplomacyResponse"), "We accept.");
}

TEST_F(TextSourcesTest, TheSelectedCovenantsTextsAndTheCeasefirePrice)
{
    // Before a covenant is selected these texts are empty, and do not show a token with an empty
    // name.
    EXPECT_EQ(textOf("CovenantHas"), "");
    EXPECT_EQ(textOf("CeasefireInfo"), "");
    game->setSelectedCovenant(0);
    const String name = game->getCovenantName(0);
    EXPECT_EQ(textOf("CovenantHas"), "$$XCovenantHas~<" + name + "@@>~$$");
    EXPECT_EQ(textOf("CovenantOffers"), "$$XCovenantOffers~<" + name + "@@>~$$");
    // Taken from covenant 0's side, with its level 12 and its relation of 70 towards the player's
    // covenant.
    const int price = gGameRules->getCeasefireCost(mirror(0)->getLevel(), mirror(0)->getRelation(ownCovenant));
    EXPECT_EQ(textOf("CeasefireInfo"),
              "$$CeasefireInfo~<" + name + "@@" + LocalizationSystem::formatNumber(price) + "@@>~$$");
}

TEST_F(TextSourcesTest, RanksAndDetailsOfAComputerCovenant)
{
    // Ranks are read from orders that have to be worked out first; both updates must come before
    // the first rank text. The ranks count from zero, hence the + 1 in the expected texts.
    game->updatePowerOrder();
    game->updateInfluenceOrder();
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "CovenantPowerRank"),
              formatString("$$PowerAbrev$$: #%d", game->getPowerRank(2) + 1));
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "CovenantInfluenceRank"),
              formatString("$$InfluenceAbrev$$: #%d", game->getInfluenceRank(2) + 1));
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, -1, "CovenantPowerRank"), "");
    mirror(2)->numPlanets = 3;
    mirror(2)->numOtherMembers = 8;
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "ExtraCovenantInfo"),
              "\n$$ExtraCovenantInfoNumPlanets~<3@@>~$$\n$$ExtraCovenantInfoNumShips~<8@@>~$$\n"
              "$$ExtraCovenantInfoLevel~<10@@>~$$\n");
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 1, "ExtraCovenantInfo"), "") << "destroyed";
    EXPECT_EQ(textFor(UIEntity::PlayerCovenant, -1, "ExtraCovenantInfo"), "") << "the player's own";
    // Covenant 1 is destroyed but has no destroyer recorded yet, which is shown as having fallen
    // to monsters. The next lines record covenant 0 as the destroyer.
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 1, "EliminatedBy"), "$$EliminatedByMonsters$$");
    mirror(1)->setDestroyedBy(mirror(0));
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 1, "EliminatedBy"),
              "$$EliminatedByX~<" + mirror(0)->getDefinitionEntry()->getString("ColorName") + "@@>~$$");
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "RaidingCovenant"), "");
    // The target is stored on the raider, covenant 0, but the text is asked for on the victim,
    // covenant 2. The source therefore has to look through the other covenants to find who is
    // raiding it.
    mirror(0)->raidTargetIndex = 2;
    EXPECT_EQ(textFor(UIEntity::EnemyCovenant, 2, "RaidingCovenant"),
              "$$RaidingCovenant~<" + game->getCovenantName(0) + "@@>~$$");
}

// ---- Spies, vendors and prices ----

TEST_F(TextSourcesTest, ACovertActionShowsItsPlanningPriceAndChance)
{
    ScopedValue<float> noIncrease(gGameRules->intervalForPriceIncrease, 0.0f);
    // Fixes the price so that it can be written out: 100 per level at level 12 gives 1,200, which
    // the ASSERT below confirms before the texts are compared.
    ScopedValue<float> perLevel(gGameRules->propagandaCostPerLevel[1], 100.0f);
    ASSERT_EQ(gGameRules->getPropagandaCost(1, 12, true), 1200);
    const String chance = formatString("%.0f%%", 100.0f * gGameRules->getPropagandaChance(1, true));
    // The player has 1,000 and needs 1,200, so 001 is put in front of the whole price token. The
    // token name counts from one: action 1 shows PropagandaText2.
    EXPECT_EQ(textOf("PropagandaText 1"),
              "$$PropagandaText2$$^c001$$PropagandaCost~<1,200@@>~$$\n$$PropagandaChance~<" + chance + "@@>~$$");
    // Having exactly the price is enough, and the colour goes away.
    player->stats.set(StatMoney, 1200);
    EXPECT_EQ(textOf("PropagandaText 1"),
              "$$PropagandaText2$$$$PropagandaCost~<1,200@@>~$$\n$$PropagandaChance~<" + chance + "@@>~$$");

    // Rumours colour the price inside their token.
    const int rumor = gGameRules->getRumorCost(0, 12, true);
    player->stats.set(StatMoney, rumor - 1);
    const String rumorChance = formatString("%.0f%%", 100.0f * gGameRules->getRumorChance(0, true));
    EXPECT_EQ(textOf("NegativeRumorText 0"), "$$NegativeRumorText1$$$$RumorCost~<^c001" +
                                                 LocalizationSystem::formatNumber(rumor) +
                                                 "@@>~$$\n$$RumorChance~<" + rumorChance + "@@>~$$");

    // The race forms price the selected covenant away from its planets.
    game->setSelectedCovenant(2);
    // The price for covenant 2 at its own level 10, with false where the vendor prices above pass
    // true. Only the amount is searched for, not the whole text.
    const int away = gGameRules->getSabotageCost(2, mirror(2)->getLevel(), false);
    EXPECT_NE(textOf("SabotageTextRace 2").find(LocalizationSystem::formatNumber(away)), std::string::npos);
    // A number past the last action, a missing number and a negative one. None of them may be used
    // as an index into the price tables.
    for (const char* line : {"PositiveRumorTextRace 3", "PositiveRumorTextRace", "EspionageText -1"})
        EXPECT_EQ(textOf(line), "") << line;
    player->target = nullptr;
    EXPECT_EQ(textOf("PropagandaText 1"), "");
}

TEST_F(TextSourcesTest, EachHiredSpyShowsThePriceOfItsOwnKind)
{
    // Covenant 2 is in the first and third variables and 3 is only in the second. The first name
    // in the rumour texts is that of covenant 3, so it can only come from spyCovenant2.
    setVar("spyCovenant1", "2");
    setVar("spyCovenant2", "3");
    setVar("spyCovenant3", "2");
    CovenantClient* seller = mirror(0);
    CovenantClient* subject = mirror(2);
    // The relation the seller holds towards covenant 2, which is 30, and not the 55 held in the
    // other direction.
    const float relation = seller->getRelation(2);
    struct Case {
        const char* line;
        const char* key;
        int price;
        // Rumour texts name two covenants before the price and the other kinds only one, so this
        // selects the form of the expected token.
        bool rumor;
    };
    const Case cases[] = {
        {"HireSpyPropagandaText", "HireSpyPropagandaForX",
         gGameRules->getHireSpyPropagandaCost(subject->getLevel(), relation), false},
        {"HireSpyEspionageText", "HireSpyEspionageForX",
         gGameRules->getHireSpyEspionageCost(subject->getLevel(), relation), false},
        {"HireSpySabotageText", "HireSpySabotageForX",
         gGameRules->getHireSpySabotageCost(subject->getLevel(), relation), false},
        {"HireSpyPositiveRumorText", "HireSpyPositiveRumorForX",
         gGameRules->getHireSpyPositiveRumorCost(subject->getLevel(), relation), true},
        {"HireSpyNegativeRumorText", "HireSpyNegativeRumorForX",
         gGameRules->getHireSpyNegativeRumorCost(subject->getLevel(), relation), true},
    };
    for (const Case& c : cases) {
        const String price = LocalizationSystem::formatNumber(c.price);
        const String expected = c.rumor ? "$$" + String(c.key) + "~<" + game->getCovenantName(3) + "@@" +
                                              game->getCovenantName(2) + "@@" + price + "@@>~$$"
                                        : "$$" + String(c.key) + "~<" + game->getCovenantName(2) + "@@" + price +
                                              "@@>~$$";
        EXPECT_EQ(textOf(c.line), expected) << c.line;
    }
    // One index past the covenants that exist and one below zero. Both count as nothing chosen, so
    // the text asks for a choice and shows no price.
    setVar("spyCovenant1", "9");
    setVar("spyCovenant3", "-1");
    EXPECT_EQ(textOf("HireSpySabotageText"), "$$HireSpySabotageNoRaceSelected$$");
    EXPECT_EQ(textOf("HireSpyNegativeRumorText"), "$$HireSpyNegativeRumorNoRaceSelected$$");
    // The target and its level stay as they were; without the vendor flag not even the text about
    // a missing choice appears.
    vendor->isVendor = false;
    EXPECT_EQ(textOf("HireSpySabotageText"), "");
}

// The repair texts show what the repair orders check and the server takes:
// a hardcore character's broken items left out, the vendor's factor
// applied and rounded up.
TEST_F(TextSourcesTest, RepairingLeavesOutBrokenItemsOfAHardcoreCharacter)
{
    // The lookup returns the definition as const, but the test needs a known repair factor. The
    // scoped value below holds the changed factor only for the length of this test.
    auto* definition = const_cast<CovenantDefinition*>(mirror(0)->getDefinition());
    ASSERT_NE(definition, nullptr);
    ScopedValue<float> factor(definition->repairCostMult, 1.5f);
    player->setMaxHealth(100);
    // A little damage gives a structure price above zero, which the ASSERT below checks. Without
    // it, a hardcore character with one broken item would have nothing to pay.
    player->setHealth(97);
    player->getClientInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    ItemClient* broken = putItem(InventoryGroupIndexEquipment, 4);
    broken->unbreakable = false;
    broken->maxDurability = 100;
    broken->durability = 0;
    ASSERT_TRUE(broken->isBroken());
    // The normal and the hardcore cases differ by exactly this amount, so it must not be zero.
    ASSERT_GT(broken->getRepairCost(), 0);
    const int structure = gGameRules->getStructureRepairCost(player->getMaxHealth(), player->getHealth());
    ASSERT_GT(structure, 0);
    // The factor is applied to the whole sum, which is then rounded up once. With parts of 3 and 5
    // that gives 8 * 1.5 = 12, while rounding each part on its own would give 5 + 8 = 13.
    auto atVendor = [](long long price) { return static_cast<int>(std::ceil(static_cast<double>(price) * 1.5)); };
    struct Case {
        bool hardcore;
        bool atVendor;
        int price;
    } cases[] = {
        {false, true, atVendor(structure + broken->getRepairCost())},
        {true, true, atVendor(structure)},
        {false, false, structure + broken->getRepairCost()},
        {true, false, structure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hardcore ? "hardcore" : "normal") << (c.atVendor ? " at a vendor" : ""));
        player->playerFlags[PlayerFlagHardcore] = c.hardcore;
        // With no vendor targeted, the price is the plain sum without the factor.
        player->target = c.atVendor ? vendor : nullptr;
        EXPECT_EQ(textOf("RepairAll"), "$$RepairAllYourItemsFor$$ " + formatMoney(c.price));
        // The repair order checks the money against exactly that much.
        long long checked = -1;
        // The first entry of vendorOrders is the order behind the RepairAll text. Comparing both
        // in each case keeps the shown price and the checked price from drifting apart; -1 is a
        // starting value no price here can equal.
        EXPECT_TRUE(game->orders.priceVendorOrder(ClientOrders::vendorOrders[0], checked));
        EXPECT_EQ(checked, c.price);
    }
    // The ship's own entity, at a vendor.
    bool isNew = false;
    EntityClient* ship = game->entityTable.getOrCreateMirror(60, isNew);
    ship->setMaxHealth(100);
    ship->setHealth(97);
    // Ties the player to entity 60, which has the same damage as the player above, so the same
    // structure price with the vendor's factor is expected.
    player->setEntityIndex(60);
    player->target = vendor;
    EXPECT_EQ(textOf("RepairStructure"), "$$RepairStructureFor$$ " + formatMoney(atVendor(structure)));
}

TEST_F(TextSourcesTest, VendorOrdersNeedAVendorAndABombNeedsAChosenCovenant)
{
    const int item = gGameRules->getOrderNewItemCost(12);
    EXPECT_EQ(textOf("OrderNewItem"), "$$OrderNewItemForX~<" + LocalizationSystem::formatNumber(item) + "@@>~$$");
    // No covenant has index 8, so the text asks for a choice. With 2 the price depends on the
    // vendor's level 12 and on the relation of 30 that its covenant holds towards covenant 2.
    setVar("bombCovenant", "8");
    EXPECT_EQ(textOf("OrderBomb"), "$$OrderBombNoRaceSelected$$");
    setVar("bombCovenant", "2");
    const int bomb = gGameRules->getOrderBombCost(12, mirror(0)->getRelation(2));
    EXPECT_EQ(textOf("OrderBomb"), "$$OrderBombForX~<" + game->getCovenantName(2) + "@@" +
                                       LocalizationSystem::formatNumber(bomb) + "@@>~$$");
    // A target that exists but is no vendor is a different case from having no target, which
    // follows below.
    player->target = npc;
    for (const char* line : {"OrderBomb", "OrderNewItem", "OrderNewCrew", "RepairDiscount"})
        EXPECT_EQ(textOf(line), "") << line << " at a non-vendor";
    player->target = nullptr;
    EXPECT_EQ(textOf("OrderBomb"), "") << "no target";
}

TEST_F(TextSourcesTest, SupplyPricesShowTheChangeTheWorldMakes)
{
    struct Case {
        float scale;
        const char* expected;
    };
    // The scale is shown as a change in percent: 1.25 becomes 25, 0.9 becomes -10 and an unchanged
    // 1.0 is shown as 0, not left out.
    for (const Case& c : {Case{1.25f, "$$FoodSupplyPriceDesc~<25@@>~$$"}, Case{0.9f, "$$FoodSupplyPriceDesc~<-10@@>~$$"},
                          Case{1.0f, "$$FoodSupplyPriceDesc~<0@@>~$$"}}) {
        game->worldScale1 = c.scale;
        EXPECT_EQ(textOf("FoodSupplyPrice"), c.expected) << c.scale;
    }
    // Each kind of supply reads its own scale: the first is food, the second drink and the third
    // items. The two different values here would show a mix-up.
    game->worldScale2 = 2.0f;
    game->worldScale3 = 0.5f;
    EXPECT_EQ(textOf("DrinkSupplyPrice ItemSupplyPrice"),
              "$$DrinkSupplyPriceDesc~<100@@>~$$$$ItemSupplyPriceDesc~<-50@@>~$$");
}

TEST_F(TextSourcesTest, BindingAJumpGateShowsTheChargedPriceRedOnlyWhenUnaffordable)
{
    // Before the game has started and a position is set, the price must not appear in red.
    EXPECT_EQ(textOf("BindJumpGateInfo").find("^c001"), std::string::npos);
    client->gameStarted = true;
    player->setPosition(Position(0, Vector2(10.0f, 10.0f)));
    // Makes covenant 0 the owner of system 0, where the player has just been placed.
    game->levelOwners = {0};
    ScopedValue<float> emptySystem(gGameRules->relationForJumpGateEmptySystem, 20.0f);
    ScopedValue<float> bindMult(gGameRules->jumpGateBindPriceMult, 2.5f);
    // The factor of 2.5 can leave a fraction, which is rounded up. The expected amount is worked
    // out in float as well, so that both sides round alike.
    const int price = static_cast<int>(std::ceil(static_cast<float>(game->getJumpGatePrice(0)) * 2.5f));
    ASSERT_GT(price, 0);
    const String amount = LocalizationSystem::formatNumber(price);
    player->stats.set(StatMoney, price);
    EXPECT_EQ(textOf("BindJumpGateInfo"), "$$JumpGateBindToXForY~<@@" + amount + "@@>~$$");
    // One credit short is enough for red. The colour is opened and closed inside the token's
    // argument, so the rest of the sentence keeps its own colour.
    player->stats.set(StatMoney, price - 1);
    EXPECT_EQ(textOf("BindJumpGateInfo"), "$$JumpGateBindToXForY~<@@^c001" + amount + "^c145@@>~$$");
    client->player.reset();
    EXPECT_EQ(textOf("BindJumpGateInfo"), "");
}

TEST_F(TextSourcesTest, NpcTextsNeedTheCurrentTargetToBeAnNpc)
{
    // The target set by the fixture is a vendor and not an NPC, so the text is empty although
    // there is a target.
    EXPECT_EQ(textOf("NpcHappiness"), "") << "a vendor";
    player->target = npc;
    EXPECT_EQ(textOf("NpcHappiness"), "65");
    EXPECT_EQ(textOf("NpcMoney"), formatMoney(250));
    // Worked out for the NPC's level 4. The second amount in the text is the 1,000 the player
    // owns.
    const int donation = gGameRules->getDonationAmount(4);
    EXPECT_EQ(textOf("NpcDonation"),
              "$$NpcDonationDesc~<" + formatMoney(donation) + "@@" + formatMoney(1000) + "@@>~$$");
}

// ---- The shipped texts ----

TEST_F(TextSourcesTest, EveryKeyTheTextsHoldIsInTheShippedEnglishTexts)
{
    ASSERT_NE(gLocalizationSystem, nullptr);
    // A world where every family has something to say.
    setVar("HelpTopic", "Welcome");
    setVar("WorldDifficultyLevel", "Normal");
    setVar("PlayerClass", "TsClassHybrid");
    setVar("HybridTree1", "TsTreeFirst");
    setVar("HybridTree2", "TsTreeSecond");
    setVar("PlayerHardcore", "1");
    setVar("spyCovenant1", "2");
    setVar("spyCovenant2", "3");
    setVar("spyCovenant3", "2");
    setVar("bombCovenant", "2");
    game->setSelectedCovenant(2);
    player->tradeId = 1;
    player->finalizedTradeId = 1;
    player->otherFinalizedRevision = 1;
    vendor->timerType = TimedActionMiningRock;
    CharacterClass shipClass;
    shipClass.powerName = "PowerNameEnergy";
    shipClass.powerGainOnHit = 1.0f;
    shipClass.powerGainOnKill = 1.0f;
    vendor->characterClass = &shipClass;
    mirror(0)->raidTargetIndex = 2;
    game->serverReports().setRelationCause(1, 0.5f);

    // Gathers the keys from the texts added to it, and the check at the end covers them together.
    // A missing translation therefore does not stop the loops before the other sources have been
    // tried.
    clientgametest::KeysSeen keys;
    for (const String& text : shown)
        keys.add(text);
    // Runs up to the size of the source table, so a source added there later is checked without a
    // change here. Most combinations of type and number mean nothing to a given source, and it has
    // to cope with them.
    for (int source = 1; source < getTextSourceKindCount(); ++source) {
        for (UIEntity type : {UIEntity::Selected, UIEntity::PlayerCovenant, UIEntity::EnemyCovenant}) {
            UIWidget widget;
            widget.settings.entityType = type;
            // Covenant 2 is alive and has a treaty, a route and a raider, so the covenant texts
            // have something to show.
            widget.settings.entityIndex = 2;
            // -1 stands for a line without a number; 0 to 2 reach the variants of the sources that
            // choose a text by number.
            for (int number : {-1, 0, 1, 2})
                keys.add(getTextSourceText(widget, static_cast<UITextSource>(source), number, ""));
        }
    }
    keys.expectAllTranslated();
}

} // namespace textsourcestest
