#pragma once
// The area editor's test bed: the shipped rules, area files and shaders,
// the interface with the editor's shipped menus read in, a window-less
// renderer, an input system that takes fed keys, and the editor itself as
// the global one, initialised as the start-up step does. The screen maps
// straight onto the ground: screen point (x, y) is world point (x, y).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "platform/null/NullInputSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "support/AssetTestSystems.h"
#include "support/LogCapture.h"
#include "support/ShaderTestSystems.h"
#include "support/TestEngine.h"
#include "support/WorldTestSystems.h"
#include "tools/editors/Editor.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace editortest {

inline const char* const editorMenuFiles[] = {"Editor",
                                              "EditorExitConfirm",
                                              "EditorNewConfirm",
                                              "EditorOpenConfirm",
                                              "EditorPickArea",
                                              "EditorPickBlock",
                                              "EditorTextures",
                                              "EditorPickObjectDir",
                                              "EditorNewConnection",
                                              "EditorDeleteConnection",
                                              "EditorSaveAs"};

// Ground shaders and a model the shipped pack has.
inline const char* const groundA = "Shaders/Ground/spaceDeep";
inline const char* const groundB = "Shaders/Ground/spaceDust";
inline const char* const stationModel = "Models/Station/station.mdl";

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::Random | TestSystem::Models | TestSystem::Rules |
                                     TestSystem::AreaFiles,
                                 shippedPack()));
        startEditor(true);
    }

    void TearDown() override
    {
        stopEditor();
        engine.stop();
        shaders.stop();
    }

    // The editor of a start, with or without its menus.
    void startEditor(bool withMenus)
    {
        userAssets = engine.userFolder() + "/assets";
        gFileSystem->setDirectory(DirAssetUserWritable, userAssets);
        shaders.start();
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->renderSettings().registerUserVars();
        setInputSystem(new NullInputSystem);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        if (withMenus)
            for (const char* name : editorMenuFiles)
                readMenu(name);
        editor = std::make_unique<Editor>();
        gEditor = editor.get();
        editor->init();
        editor->view.setScreenToWorld([](int x, int y, const Position& base) {
            return Position(base.level, Vector2(static_cast<float>(x), static_cast<float>(y)));
        });
    }

    void stopEditor()
    {
        gEditor = nullptr;
        editor.reset();
        gUISystem = nullptr;
        ui.reset();
        menuTexts.clear();
        setInputSystem(nullptr);
        setGraphicsSystem(nullptr);
    }

    void readMenu(const char* name)
    {
        std::ifstream file(std::string(shippedPack().c_str()) + "/UI/" + name + ".mnu", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        menuTexts.push_back(text.str());
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        menu->fileName = String("UI/") + name + ".mnu";
        Tokenizer tokens;
        tokens.setBuffer(menuTexts.back().data(), static_cast<int>(menuTexts.back().size()), false);
        menu->parse(tokens);
        menu->collectTabs();
    }

    // A line as a menu runs it (hidden commands too), or as the console does.
    bool run(const String& line) { return gCommandSystem->execute(line, true, CommandOrigin::Interface); }
    bool type(const String& line) { return gCommandSystem->execute(line, false, CommandOrigin::Local); }

    String var(const char* name) const { return gUserVarSystem->getStringVar(name); }
    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    std::vector<String> infoTexts(const char* proc, bool values = false) const
    {
        std::vector<Info> list;
        gCommandSystem->getInfoList(proc, list);
        std::vector<String> out;
        for (const Info& info : list)
            out.push_back(values ? info.value : info.text);
        return out;
    }

    bool menuShown(const char* name) const { return ui->isMenuVisible(name); }

    AreaResource& area() { return *editor->getArea(); }
    AreaBlock& block() { return *editor->getCurrentBlock(); }
    float tile() const { return gGameRules->tileSize; }
    // The screen point at the centre of a tile.
    int at(int tileCoordinate) const { return static_cast<int>((tileCoordinate + 0.5f) * tile()); }

    // The shader of a tile of a block by its name without extension ("" without one).
    String shaderName(int blockIndex, int x, int y)
    {
        ResourceHandle shader = area().getTileShader(blockIndex, x, y);
        return shader.isEmpty() ? String()
                                : FileSystem::removeExtension(gResourceSystem->getResourceName(shader));
    }
    String objectName(int blockIndex, int x, int y, int* direction = nullptr)
    {
        ResourceHandle model;
        int facing = -1;
        if (area().getTileObject(blockIndex, x, y, model, facing) < 0)
            return String();
        if (direction)
            *direction = facing;
        return gResourceSystem->getResourceName(model);
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<Editor> editor;
    std::vector<std::string> menuTexts;
    String userAssets;
};

} // namespace editortest
