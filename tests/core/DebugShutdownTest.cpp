// The debug system at shutdown, when "console.his" cannot be written: the
// warning is printed through the debug system's variable references, which
// must not reach variables that were already destroyed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"

#include "../support/ConfigFolders.h"

namespace {

class DebugShutdownTest : public ::testing::Test, protected ConfigFolders {
  protected:
    void SetUp() override
    {
        create();
        createCommandSystem();
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createDebugSystem();
        gDebugSystem->init();
        gDebugSystem->initConsole();
        gDebugSystem->addHistory("say hi\n");
        // A folder where the save's temporary file must go: the save fails.
        std::filesystem::create_directories(root + "/player/console.his.tmp");
    }
    void TearDown() override
    {
        destroyDebugSystem();
        destroyUserVarSystem();
        destroyCommandSystem();
        remove();
    }

    std::string logText() const
    {
        std::ifstream in(root + "/player/log.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool scrollBackHas(const String& needle) const
    {
        for (const String& line : gDebugSystem->getLines())
            if (line.find(needle) != String::npos)
                return true;
        return false;
    }
};

const char* const failedSave = "Could not save console.his";

// The engine's order: the console's step runs before the variables go, so
// the warning reaches "log.txt" as every other line does.
TEST_F(DebugShutdownTest, FailedHistorySaveBeforeTheVariablesGoIsLogged)
{
    gDebugSystem->shutdownConsole();
    destroyUserVarSystem();
    gDebugSystem->shutdown(); // nothing left to save
    EXPECT_TRUE(scrollBackHas(failedSave));
    EXPECT_NE(logText().find(failedSave), std::string::npos) << logText();
}

// Shutdown without the console's step, after the variables are gone: the
// warning still reaches the scroll-back, and the references read as unbound
// (under AddressSanitizer a read of a freed variable fails this test).
TEST_F(DebugShutdownTest, FailedHistorySaveAfterTheVariablesAreGoneReadsNoFreedVariable)
{
    UserVarRef developer;
    developer.setup("developer", "1");
    ASSERT_TRUE(developer.isValid(false));
    destroyUserVarSystem();
    EXPECT_FALSE(developer.isValid(false));
    EXPECT_EQ(developer.get(), nullptr);

    gDebugSystem->shutdown();
    EXPECT_TRUE(scrollBackHas(failedSave));

    // A new store does not revive references bound in the old one.
    UserVarSystemBase::setInstance(new UserVarSystemBase);
    gUserVarSystem->setVar("developer", "0");
    EXPECT_FALSE(developer.isValid(false));
    EXPECT_EQ(developer.getInt(), 0);
}

} // namespace
