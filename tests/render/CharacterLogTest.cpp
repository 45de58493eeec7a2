// The event log of the on-screen messages travels in the character file:
// the player saves it through the client object's hooks, which the program
// points at the renderer's messages, and loading the character brings it back.
#include <gtest/gtest.h>

#include "app/client/AppTextMessages.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextMessages.h"
#include "render/TextOrientation.h"

#include "../support/RulesTestSystems.h"

namespace characterlogtest {

// Uses the global client and graphics system rather than local ones, because saving and loading a
// character reach the messages through gClient's hooks.
class CharacterLogTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::FileSystem |
                                     TestSystem::Commands | TestSystem::Log,
                                 shippedPack()));
        // The order matters: the renderer is built on the graphics system and then handed to it,
        // and the client's hooks exist only after createClient.
        setGraphicsSystem(new NullGraphicsSystem);
        gGraphicsSystem->registerCommands();
        renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->registerCommands();
        createClient();
        gClient->getHooks().textMessages = &appMessages;
    }
    void TearDown() override
    {
        // The client goes first, while the messages its hook points at and the renderer still
        // exist.
        destroyClient();
        destroyGraphicsSystem();
    }
    // Copies the texts of all kinds in list order, so a message that should not have come back
    // would show up too.
    std::vector<String> texts()
    {
        std::vector<String> out;
        for (const auto& message : renderer->textMessages().getMessages())
            out.push_back(message->text);
        return out;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    AppTextMessages appMessages;
};

TEST_F(CharacterLogTest, LogRoundTripsThroughTheCharacterFile)
{
    ClientHooks& hooks = gClient->getHooks();
    hooks.addTextMessage("$$Arrived$$ Kepler", 10, 400, 30.0f, TextMessages::LogKind, false);
    // Kind 2 is not the log kind, so it is shown but not counted: three messages, a log total of
    // 2.
    hooks.addTextMessage("Refused", 320, 100, 5.0f, 2, true);
    hooks.addTextMessage("$$Saved$$", 10, 400, 30.0f, TextMessages::LogKind, false);
    ASSERT_EQ(renderer->textMessages().getLogTotal(), 2);

    // Declared before the player that points at it, so it is destroyed after it.
    EntityClient ship;
    PlayerClient saved;
    saved.worldEntity = &ship;
    saved.setEntityName("Chronicler");
    saved.saveCharacter(nullptr);

    // Empties the messages, so whatever is found after loading must have come from the file.
    hooks.clearTextMessages();
    EntityClient otherShip;
    PlayerClient loaded;
    loaded.worldEntity = &otherShip;
    // A second player and ship are used, so nothing can carry over from the saved objects.
    ASSERT_EQ(loaded.loadCharacter("Chronicler", nullptr, true), CharacterLoad::Loaded);
    // Both log entries return in their order with the $$ marks unchanged, and the refused message
    // stays away.
    EXPECT_EQ(texts(), (std::vector<String>{"$$Arrived$$ Kepler", "$$Saved$$"}));
    EXPECT_EQ(renderer->textMessages().getLogTotal(), 2);
}

} // namespace characterlogtest
