#pragma once
// The interface's headless test bed: commands, user variables and a log, a
// window-less graphics system with the renderer (so widescreen questions
// have a screen size), and the UI system as the global one. Menu files are
// written into the engine's temporary pack; single menus and widgets can be
// read straight from text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "support/AssetTestSystems.h"
#include "support/TestEngine.h"
#include "ui/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace uitest {

// Conditions and game state a test sets.
class SettableUIHooks : public UIHooks {
  public:
    SettableUIHooks() { setUIHooks(this); }
    ~SettableUIHooks() override { setUIHooks(nullptr); }
    bool isGameStarted() override { return gameStarted; }
    bool isGamePaused() override { return gamePaused; }
    int getPlayerEntityIndex() override { return 7; }
    bool gameStarted = false;
    bool gamePaused = false;
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                 TestSystem::FileSystem | TestSystem::Resources));
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->renderSettings().registerUserVars();
        setScreen(640, 480);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        // What menu lines ran, in order: "record" takes any arguments.
        gCommandSystem->registerCommand(
            "record",
            [this](const CommandArgs& args) {
                String line;
                for (const String& arg : args)
                    line += (line.empty() ? "" : " ") + arg;
                ran.push_back(line);
            },
            "", "", "", true, CommandUncheckedArgs | CommandInterface);
    }

    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
        setGraphicsSystem(nullptr);
    }

    void setScreen(int width, int height)
    {
        gGraphicsSystem->width = width;
        gGraphicsSystem->height = height;
    }

    // The menu file "UI/<name>.mnu" of the temporary pack.
    void writeMenuFile(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path =
            std::filesystem::path(engine.dataFolder().c_str()) / "UI" / (name + ".mnu");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A menu read from text, added to the UI system's list.
    UIMenu* readMenu(const std::string& text, const String& fileName = "UI/test.mnu")
    {
        texts.push_back(text);
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        menu->fileName = fileName;
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        menu->parse(tokens);
        menu->collectTabs();
        return menu;
    }

    // A widget read from a keyword block ("{ ... }"), without a menu.
    std::unique_ptr<UIWidget> readWidget(const std::string& block)
    {
        auto widget = std::make_unique<UIWidget>();
        Tokenizer tokens;
        tokens.setBuffer(block.data(), static_cast<int>(block.size()), false);
        widget->parseBlock(tokens);
        return widget;
    }

    std::vector<std::string> texts;
    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    std::vector<String> ran;
    SettableUIHooks hooks;
};

} // namespace uitest
