// The tooltip of the entity under the mouse when no menu answers: its text,
// and for a stash a small box above it; nothing for a secret entity.
#include <gtest/gtest.h>

#include <memory>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace uitooltiptest {

// The two indices differ so that getEntity can tell the entities apart, and any other index, such
// as -1, gives null.
const int playerIndex = 40;
const int hoveredIndex = 41;

// The client's table as the mirrors and the client object read it.
class Table : public ClientGameLink, public EntityClientHost {
  public:
    // The table registers itself as the entity host for its own lifetime, and the destructor
    // clears that pointer so it can't outlast the object.
    Table() { setEntityClientHost(this); }
    ~Table() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index == playerIndex ? &player : index == hoveredIndex ? &hovered : nullptr;
    }
    int getPlayerEntityIndex() override { return playerIndex; }

    EntityClient player;
    EntityClient hovered;
};

class UIToolTipTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Commands | TestSystem::Log,
                                 shippedPack()));
        client.setGameLink(&table);
        table.player.setEntityNumber(playerIndex);
        // Both entities share the first Position value 2 and stand 20 units apart, which the first
        // half of the test counts as near.
        table.player.setPosition(Position(2, Vector2(500.0f, 500.0f)));
        table.hovered.setEntityNumber(hoveredIndex);
        table.hovered.setPosition(Position(2, Vector2(520.0f, 500.0f)));
        table.hovered.setDatabaseEntry(gDatabase->findEntry("ObjectPlayerStash"));
        table.hovered.stopFadeIn();
        client.highlightedEntity = hoveredIndex;
        ui = std::make_unique<UISystem>();
        // The global only borrows the object that ui owns, so TearDown clears it before destroying
        // the system.
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
    }
    struct ToolTip {
        String text;
        Vector2 position;
        Vector2 size;
    };
    ToolTip ask()
    {
        ToolTip tip;
        String second;
        // Starting from -1 makes a returned zero meaningful: the position and size can only read 0
        // if getToolTip wrote them.
        tip.position = Vector2(-1.0f, -1.0f);
        tip.size = Vector2(-1.0f, -1.0f);
        float alpha = 0.0f, wrap = 0.0f;
        ui->getToolTip(tip.text, second, tip.position, tip.size, alpha, wrap);
        return tip;
    }

    TestEngine engine;
    Table table;
    Client client;
    ScopedValue<Client*> current{gClient, &client};
    std::unique_ptr<UISystem> ui;
};

TEST_F(UIToolTipTest, AStashsBoxStandsAboveItAndOtherEntitiesHaveNone)
{
    table.hovered.isStash = true;
    const ToolTip stash = ask();
    EXPECT_EQ(stash.text, table.hovered.getTooltipText(false, true, true, true)) << "near the player";
    const Vector2 point = client.worldToScreen(table.hovered.getPosition(), true, false);
    // The box is 32 high and starts 64 above the entity's screen point, so its lower edge is 32
    // above it. With the point at y 240 it covers 176 to 208.
    EXPECT_EQ(stash.position, Vector2(point.x, point.y - 64.0f));
    EXPECT_EQ(stash.size, Vector2(32.0f, 32.0f));

    table.hovered.isStash = false;
    // At x 900 the entity is 400 units from the player, and the last argument of the expected
    // getTooltipText call changes from true to false.
    table.hovered.setPosition(Position(2, Vector2(900.0f, 500.0f)));
    const ToolTip far = ask();
    EXPECT_EQ(far.text, table.hovered.getTooltipText(false, true, true, false)) << "far from the player";
    EXPECT_EQ(far.position, Vector2(0.0f, 0.0f));
    EXPECT_EQ(far.size, Vector2(0.0f, 0.0f));

    // The entity is still highlighted here, so the secret flag alone has to empty the text. The -1
    // that follows matches neither index in the table.
    table.hovered.isSecret = true;
    EXPECT_EQ(ask().text, "");
    client.highlightedEntity = -1;
    EXPECT_EQ(ask().text, "");
}

} // namespace uitooltiptest
