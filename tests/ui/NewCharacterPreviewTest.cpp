// The class preview of the new-character screen on the shipped pack: every
// playable class in every variant names a preview model and skin that
// load, and the shipped preview panel shows them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "assets/Database.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "client/game/NewCharacterScreen.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "support/AssetTestSystems.h"
#include "support/TestEngine.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIModelWidget.h"

namespace newcharacterpreviewtest {

// Checks the ship preview of the new-character screen against the shipped data, first the data and
// then the panel. The fixture starts a test engine on the pack and publishes its own UISystem
// through gUISystem. One test asks a NewCharacterScreen for each playable class and variant and
// loads what it names; the other parses the shipped menu and lets its Preview widget show one
// choice. Screen and widget are never handed to each other: the choice travels through the user
// variables NewCharacterModel and NewCharacterSkin, so a class must be set before they are read.
class NewCharacterPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Random | TestSystem::Localization |
                                     TestSystem::Commands | TestSystem::UserVars | TestSystem::FileSystem |
                                     TestSystem::Log | TestSystem::Resources | TestSystem::Models,
                                 shippedPack()));
        createPalette();
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        // The global is cleared first, so it never points at a destroyed UISystem.
        gUISystem = nullptr;
        ui.reset();
    }

    // Each request gets a new handle kept in the fixture, and the result is null both when nothing
    // was loaded and when the resource is of another type than T.
    template <class T> T* load(const String& name)
    {
        handles.emplace_back();
        gResourceSystem->requestResource(name, handles.back());
        return dynamic_cast<T*>(gResourceSystem->getResource(handles.back()));
    }

    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    std::vector<ResourceHandle> handles;
};

TEST_F(NewCharacterPreviewTest, EveryPlayableClassAndVariantShowsAShipThatLoads)
{
    NewCharacterScreen screen;
    int previews = 0;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        if (!entry->getBool("PlayerClass"))
            continue;
        for (const char* variant : {"Male", "Female", "OphiranMale", "OphiranFemale"}) {
            const String classBase = entry->getName();
            // A refused pair is skipped before the variables are read; otherwise the names left by
            // the previous pair would be tested again under the wrong class.
            if (!screen.setNewCharacterClass(classBase, variant))
                continue;
            SCOPED_TRACE(classBase + variant);
            ++previews;
            const String model = gUserVarSystem->getStringVar("NewCharacterModel");
            const String skin = gUserVarSystem->getStringVar("NewCharacterSkin");
            ModelResource* ship = load<ModelResource>(model);
            // Fatal, because the next line dereferences the ship; a missing skin only records a
            // failure and the walk goes on.
            ASSERT_NE(ship, nullptr) << model;
            EXPECT_NE(ship->getSkeleton(), nullptr);
            EXPECT_NE(load<Skin>(skin), nullptr) << skin;
        }
    }
    // Without a lower bound the test would pass with no class checked, for instance if no entry
    // had PlayerClass set.
    EXPECT_GE(previews, 8);
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
}

TEST_F(NewCharacterPreviewTest, TheShippedPanelShowsTheChosenShipInItsSkin)
{
    std::ifstream file(std::string(shippedPack().c_str()) + "/UI/NewCharacterPreview.mnu", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    UIMenu* menu = ui->createMenu("Menu");
    ui->registry.add(menu);
    Tokenizer tokens;
    tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
    menu->parse(tokens);
    auto* preview = dynamic_cast<UIModelWidget*>(menu->findWidget("Preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->hasOwnLights());

    NewCharacterScreen screen;
    ASSERT_TRUE(screen.setNewCharacterClass("ClassEngineer", "Female"));
    // The widget is updated once after the class is set, and the model, skin and animation are
    // read only then.
    preview->update(0.1f);
    ASSERT_NE(preview->getEntity()->getModel(), nullptr);
    EXPECT_EQ(preview->getEntity()->getModelName(), gUserVarSystem->getStringVar("NewCharacterModel"));
    ASSERT_NE(preview->getEntity()->getActiveSkin(), nullptr);
    EXPECT_EQ(preview->getEntity()->getCurrentAnimationName(), "idle");
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
    EXPECT_EQ(engine.log().countContaining("Unknown widget parm"), 0);
}

} // namespace newcharacterpreviewtest
