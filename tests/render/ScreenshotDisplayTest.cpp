// The screenshot key on a real window (Xvfb): the key press goes through
// SDL's queue, the program's event pump and its input system into the
// frame, which writes the finished picture upright into the user folder and
// says where.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <png.h>

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/VirtualKeys.h"
#include "platform/EventLoop.h"
#include "platform/InputSystem.h"
#include "render/GraphicsRenderer.h"

#include "../support/DisplayTestSystems.h"

namespace screenshotdisplaytest {

// The raw code of F12, the key the test binds to the screenshot.
const int screenshotKeyCode = 88;

// The frame's interface pass paints the top half red and the bottom half blue.
class PaintingHooks : public RenderHooks {
  public:
    void drawInterface(float) override
    {
        const int w = gGraphicsSystem->width;
        const int h = gGraphicsSystem->height;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, h / 2, w, h - h / 2);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, w, h / 2);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
};

class ScreenshotDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The binding exists before the renderer looks its key up.
        createVirtualKeys();
        gVirtualKeys->findOrCreate("VirtualTakeScreenshot", true)->keyCode = screenshotKeyCode;
        displaytest::request() = {320, 240};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::FileSystem | TestSystem::Log));
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->setHooks(&hooks);
        // The key's own command line has nothing to do here.
        gCommandSystem->registerCommand("keyPress", [](const CommandArgs&) {}, "", "", "", true,
                                        CommandUncheckedArgs);
        // The program's input backend, fed by its event pump.
        backends = sdlBackends(true);
        setInputSystem(backends.input());
        setEventPump(backends.eventPump);
        gUserVarSystem->setVar("r_screenshotType", "1");
    }
    void TearDown() override
    {
        if (renderer)
            renderer->setHooks(nullptr);
        setEventPump(EventPump());
        if (backends.releaseInput)
            backends.releaseInput();
        destroyInputSystem();
        engine.stop();
        destroyVirtualKeys();
    }

    // A press of the bound key, as the event loop hands it on, then a frame.
    void pressKeyAndDraw()
    {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.scancode = SDL_SCANCODE_F12;
        ASSERT_EQ(SDL_PushEvent(&press), 1);
        pumpEvents();
        renderer->frame().drawFrame(0.02f);
        gInputSystem->update();
    }
    String user(const String& name) const { return engine.userFolder() + "/" + name; }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    PaintingHooks hooks;
    Backends backends;
};

TEST_F(ScreenshotDisplayTest, KeyWritesTheFrameUprightAndSaysWhere)
{
    // A frame without the key writes nothing.
    renderer->frame().drawFrame(0.02f);
    EXPECT_FALSE(std::filesystem::exists(user("Screenshots").c_str()));

    pressKeyAndDraw();
    const String name = user("Screenshots/ss0000.png");

    ASSERT_TRUE(std::filesystem::is_regular_file(name.c_str()));
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, name.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // A framed window loses two pixels each way.
    EXPECT_EQ(image.width, 318u);
    EXPECT_EQ(image.height, 238u);
    const unsigned char* top = pixels.data();
    const unsigned char* bottom = pixels.data() + (pixels.size() - 3);
    EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::vector<int>(bottom, bottom + 3), (std::vector<int>{0, 0, 255}));

    const String text = "Screenshot saved at " + name;
    const TextMessage* shown = renderer->textMessages().findTextMessage(8);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, text);
    EXPECT_EQ(engine.log().countContaining(text), 1);

    // The next press takes the next number.
    pressKeyAndDraw();
    EXPECT_TRUE(std::filesystem::is_regular_file(user("Screenshots/ss0001.png").c_str()));
}

TEST_F(ScreenshotDisplayTest, FullFolderOverwritesNothing)
{
    std::filesystem::create_directories(user("Screenshots").c_str());
    for (int i = 0; i < 10000; ++i)
        std::ofstream(user(formatString("Screenshots/ss%04d.png", i)).c_str()) << "mine";
    pressKeyAndDraw();
    std::ifstream last(user("Screenshots/ss9999.png").c_str());
    std::string kept((std::istreambuf_iterator<char>(last)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "mine");
    EXPECT_EQ(engine.log().countContaining("Screenshot saved at"), 0);
    const TextMessage* shown = renderer->textMessages().findTextMessage(8);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->text.find("not saved"), String::npos);
}

} // namespace screenshotdisplaytest
