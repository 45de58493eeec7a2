// The model editor driven as its menu drives it, by command lines and user
// variables: opening and closing, the view, the animation controls, and the
// tag editing on a small rig (three bones, two tags) and on the shipped
// ship, whose tags are saved into the user's asset folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "assets/Model.h"
#include "assets/Tags.h"
#include "client/entities/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Matrix3x3.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/RenderSettings.h"
#include "support/AssetTestSystems.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"
#include "tools/ModelGenerator.h"
#include "tools/editors/ModelEditor.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/UISystem.h"

namespace modeleditortest {

// Runs the model editor without a window on a generated rig and on a copy of the shipped ship. The
// fixture first builds the systems and writes the model files; start() then reads the menu and
// initialises the editor, and openOn() opens it on a model. Commands act at once, while a changed
// user variable takes effect in the next update(), so tests run a frame after setting one. Results
// are read from the variables, the viewer or the model resource. Tag numbers count the bones
// first: the rig's bones are 0 to 2 and its tags 3 and 4.
const Quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);

// A quaternion holds half the angle, hence 360 and not 180 in the conversion. For 90 degrees half
// is about 0.785, which gives z and w of about 0.707 each.
Quaternion turnZ(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// Gives an empty string when the file cannot be opened, so a caller that expects content has to
// check for that.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture builds only the systems; the editor does not exist until a test calls start() or
// openOn(), and the helpers that use it need that first.
class ModelEditorTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                 TestSystem::FileSystem | TestSystem::Resources | TestSystem::Models |
                                 TestSystem::Random));
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->renderSettings().registerUserVars();
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        LightingSystem::create();
        gLightingSystem->setMaxLights(8);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        // The model files go into the engine's data folder, so they can be written only after the
        // engine has started.
        writeRig();
        copyShip();
        // Counts the beeps, so a test can tell a refused action from a silent one.
        gDebugSystem->setBeepProc([this] { ++beeps; });
    }

    void TearDown() override
    {
        // Taken down in the reverse order of their creation: the editor goes before the interface,
        // and both before the lighting and graphics systems.
        editor.reset();
        gUISystem = nullptr;
        ui.reset();
        LightingSystem::destroy();
        setGraphicsSystem(nullptr);
    }

    // Creates the folders on the way, as the data folder does not yet hold one for the model.
    void writeFile(const String& name, const std::vector<unsigned char>& bytes)
    {
        std::filesystem::path path = (engine.dataFolder() + "/" + name).c_str();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Passes the characters on as bytes, without a terminating zero, so the text lands in the file
    // exactly as given.
    void writeFile(const String& name, const String& text)
    {
        writeFile(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    // Three bones in a chain and two tags; "turn" turns the root a quarter
    // in frame 1, "wave" has four frames.
    void writeRig()
    {
        // Each bone gives its name, its parent's index and its offset from that parent, so the
        // hand lies 2 units from the root.
        Array<modelgen::Bone> bones = {{"root", -1, Vector3()},
                                       {"arm", 0, Vector3(1.0f, 0.0f, 0.0f)},
                                       {"hand", 1, Vector3(1.0f, 0.0f, 0.0f)}};
        writeFile("Models/Rig/rig.mds", modelgen::writeSkeletonFile(bones));
        // The first tag sits 0.5 beyond the hand, which puts it 1 + 1 + 0.5 = 2.5 units from the
        // root; the pose test relies on that distance.
        writeFile("Models/Rig/rig.tag", String("grip hand 0.5 0 0 1 0 0 0\nsight arm 0 0 1 1 0 0 0\n"));
        // Makes one frame per angle. Only the root turns; the arm and the hand keep their local
        // pose and are carried round by the chain.
        auto frames = [](const std::vector<float>& angles) {
            Array<modelgen::Frame> out;
            for (float angle : angles) {
                modelgen::Frame frame;
                frame.rotations = {turnZ(angle), identity, identity};
                frame.positions = {Vector3(), Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)};
                frame.boundsMin = Vector3(-3.0f, -3.0f, -3.0f);
                frame.boundsMax = Vector3(3.0f, 3.0f, 3.0f);
                frame.radius = 4.0f;
                out.push_back(frame);
            }
            return out;
        };
        writeFile("Models/Rig/turn.mda", modelgen::writeAnimationFile(frames({0, 90}), 3, 2));
        writeFile("Models/Rig/wave.mda", modelgen::writeAnimationFile(frames({0, 10, 20, 30}), 3, 2));
        // The first animation is called "idle" although its file is turn.mda. At 10 frames a
        // second, an update of 0.1 seconds moves on by exactly one frame.
        writeFile("Models/Rig/rig.mdl", String("dir Models/Rig\nskeleton rig.mds\ntags rig.tag\n"
                                               "animations {\n idle turn fps 10\n {\n }\n"
                                               " wave wave fps 10\n {\n }\n}\n"));
        // The same skeleton with neither tags nor animations, for the case where a tag cannot be
        // added.
        writeFile("Models/Bare/bare.mds", modelgen::writeSkeletonFile(bones));
        writeFile("Models/Bare/bare.mdl", String("dir Models/Bare\nskeleton bare.mds\n"));
    }

    void copyShip()
    {
        // The tests work on a copy in the data folder, so nothing they do can reach the shipped
        // files.
        const std::filesystem::path from = std::filesystem::path(shippedPack().c_str()) / "Models" / "Ship";
        const std::filesystem::path to = std::filesystem::path(engine.dataFolder().c_str()) / "Models" / "Ship";
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // The menu and its widgets as the menu file has them; without is the
    // one the test leaves out.
    void readMenu(const std::string& without = "")
    {
        // The text is built anew on each call, with one block for each widget that is not left
        // out.
        text = "name ModelEditor\n";
        const std::pair<const char*, const char*> widgets[] = {
            {"TextureList", "ModelList"}, {"TextureList", "AttachmentModelList"}, {"DropDownBox", "BoneNameDropDownBox"}};
        for (const auto& [type, name] : widgets)
            if (without != name)
                text += std::string(type) + " {\n internalName " + name + "\n useModels 1\n}\n";
        // Leaves before a menu is created, so neither the menu nor its widgets can be found
        // afterwards.
        if (without == "menu")
            return;
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        menu->fileName = "UI/ModelEditor.mnu";
        Tokenizer tokens;
        tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
        menu->parse(tokens);
    }

    // Reads the menu first and initialises the editor after it, so the widgets are in place by
    // then. An empty name leaves nothing out.
    ModelEditor& start(const std::string& without = "")
    {
        readMenu(without);
        editor = std::make_unique<ModelEditor>();
        editor->init();
        return *editor;
    }

    // Passes true so that hidden commands run too; without it only modelEditor itself could be
    // used. A line that is not accepted fails the test and is printed.
    void run(const String& line) { EXPECT_TRUE(gCommandSystem->execute(line, true, CommandOrigin::Interface)) << line; }
    String var(const String& name) { return gUserVarSystem->getStringVar(name); }

    // The editor open on a model, one frame run.
    ModelEditor& openOn(const String& model)
    {
        ModelEditor& e = start();
        run("modelEditor 1");
        gUserVarSystem->setVar("ModelEditorModel", model);
        // This frame makes the editor take up the model named in the variable; a step of 0 keeps
        // the animation at its start.
        e.update(0.0f);
        return e;
    }

    // Needs a started editor with a model in its viewer, as neither pointer is checked.
    EntityClient& shown() { return *editor->getViewer().getModel(); }
    ModelResource& resource() { return *shown().getModel(); }

    // Where the tag stands in the world, with the model's turn and the current pose worked in.
    // Bone numbers work as well: 0 is the root.
    Position3 tagPosition(int tag)
    {
        Position3 at(-1, Vector3());
        Matrix3x3 orientation;
        shown().getTagTransform(tag, at, orientation);
        return at;
    }
    Matrix3x3 tagOrientation(int tag)
    {
        Position3 at(-1, Vector3());
        Matrix3x3 orientation;
        shown().getTagTransform(tag, at, orientation);
        return orientation;
    }
    // The offset as the resource keeps it, relative to the parent bone. Unlike tagPosition() it
    // does not change when the model turns or the animation moves on.
    Vector3 storedOffset(int tag)
    {
        int bone = -1;
        Vector3 offset;
        Quaternion rotation;
        resource().getTagInfo(tag, 1.0f, bone, offset, rotation);
        return offset;
    }

    // The player's asset folder, where the program puts it (the test
    // engine leaves it unset).
    String userAssetFolder()
    {
        // Sets the folder only while there is none, so repeated calls give the same path.
        if (gFileSystem->getDirectory(DirAssetUserWritable).empty())
            gFileSystem->setDirectory(DirAssetUserWritable, engine.userFolder() + "/assets");
        return gFileSystem->getDirectory(DirAssetUserWritable);
    }

    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<ModelEditor> editor;
    std::string text;
    int beeps = 0;
};

TEST_F(ModelEditorTest, OnlyModelEditorIsOfferedByTheConsoleAndEveryCommandRunsFromMenus)
{
    start();
    std::vector<String> interfaceCommands;
    gCommandSystem->listCommands(CommandInterface, interfaceCommands);
    int editorCommands = 0;
    for (const String& name : interfaceCommands) {
        // Picks out the opening command in any letter case, and the others by their exact prefix.
        if (name.compareNoCase("modelEditor") != 0 && name.compare(0, 11, "ModelEditor") != 0)
            continue;
        ++editorCommands;
        const CommandInfo* info = gCommandSystem->findCommand(name);
        ASSERT_NE(info, nullptr);
        // Just the one command that opens the editor is visible; the console does not offer the
        // rest.
        EXPECT_EQ(info->hidden, name != "modelEditor") << name;
        EXPECT_FALSE(info->help.empty()) << name;
    }
    // The opening command is part of this count, so adding or removing an editor command means
    // changing the number.
    EXPECT_EQ(editorCommands, 36);
    EXPECT_EQ(gCommandSystem->findCommand("modelEditor")->help, "Go into editor mode");
    EXPECT_EQ(gCommandSystem->findCommand("ModelEditorScaleDown")->help, "Scaless the attachment model down");
    EXPECT_EQ(gCommandSystem->findCommand("ModelEditorRollDown")->help, "Rotates the current tag");
    EXPECT_EQ(gCommandSystem->findCommand("ModelEditorModelMode")->argTypes, "i");
    EXPECT_EQ(var("ModelEditorAttachmentScale"), "1.0");
}

TEST_F(ModelEditorTest, OpeningTwicePushesOnceAndClosingWhileClosedDoesNothing)
{
    ModelEditor& e = start();
    // Closing an editor that was never opened must not touch the menu stack.
    run("modelEditor 0");
    EXPECT_FALSE(e.isActive());
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());
    run("modelEditor 1");
    // If this pushed a second menu, the single close below would leave one on the stack.
    run("modelEditor 1");
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(ui->stacks.getMenuStack().size(), 1u);
    run("modelEditor 0");
    EXPECT_FALSE(e.isActive());
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());

    // Model mode shows one list and hides the other.
    run("ModelEditorModelMode 0");
    EXPECT_FALSE(ui->findWidget("ModelEditor::ModelList")->shown);
    EXPECT_TRUE(ui->findWidget("ModelEditor::AttachmentModelList")->shown);
    run("ModelEditorModelMode 1");
    EXPECT_TRUE(ui->findWidget("ModelEditor::ModelList")->shown);
}

// The parameter names the part left out of the menu text, or is "menu" for no menu at all.
class MissingPartTest : public ModelEditorTest, public ::testing::WithParamInterface<const char*> {};

// Without its menu the editor does not open (it could not be closed);
// without a list or the drop-down the rest goes on without them.
TEST_P(MissingPartTest, CommandsThatNeedItDoNothing)
{
    const std::string without = GetParam();
    ModelEditor& e = start(without);
    run("modelEditor 1");
    EXPECT_EQ(e.isActive(), without != "menu");
    run("ModelEditorModelMode 1");
    // Without the menu there is no list to find, so the check is skipped in that case.
    if (UIWidget* list = ui->findWidget("ModelEditor::AttachmentModelList")) {
        // Model mode normally hides this list. With the model list missing the switch does
        // nothing, so this one stays shown.
        EXPECT_EQ(list->shown, without == "ModelList");
    }
    gUserVarSystem->setVar("ModelEditorModel", "Rig/rig.mdl");
    e.update(0.1f);
    // An editor that did not open ignores the model variable, so no animation name is ever
    // written.
    EXPECT_EQ(var("modelEditorAnim"), without == "menu" ? "" : "idle");
}

INSTANTIATE_TEST_SUITE_P(ModelEditorTest, MissingPartTest,
                         ::testing::Values("menu", "ModelList", "BoneNameDropDownBox"));

// The folder pickers write a folder below "Models"; the lists take it as
// the "/"-led sub-folder they list.
TEST_F(ModelEditorTest, APickedFolderBecomesTheListsSubFolder)
{
    ModelEditor& e = start();
    run("modelEditor 1");
    EXPECT_EQ(var("ModelEditorModelDir"), "/Ship");
    // One folder is given without its leading slash and one with it: the first gains a slash, the
    // second must not get another.
    gUserVarSystem->setVar("ModelEditorModelDir", "Parts");
    gUserVarSystem->setVar("ModelEditorAttachmentDir", "/Chest");
    e.update(0.0f);
    EXPECT_EQ(var("ModelEditorModelDir"), "/Parts");
    EXPECT_EQ(var("ModelEditorAttachmentDir"), "/Chest");
}

TEST_F(ModelEditorTest, TheViewZoomsWithinItsLimitsAndTheAttachmentScaleHasNone)
{
    ModelEditor& e = start();
    // More steps than the range needs, so the zoom comes to rest on its limit; the 60 steps back
    // do the same at the other end.
    for (int i = 0; i < 30; ++i)
        run("ModelEditorZoomIn");
    EXPECT_NEAR(e.getViewer().getZoom(), 0.1f, 1e-6f);
    for (int i = 0; i < 60; ++i)
        run("ModelEditorZoomOut");
    EXPECT_NEAR(e.getViewer().getZoom(), 2.0f, 1e-6f);

    // Each step takes off 0.05, so 21 steps lead from 1.0 through 0 to 1.0 - 1.05 = -0.05. A lower
    // limit at zero would show up here.
    for (int i = 0; i < 21; ++i)
        run("ModelEditorScaleDown");
    EXPECT_NEAR(e.getViewer().getAttachmentScale(), -0.05f, 1e-4f);
    EXPECT_EQ(var("ModelEditorAttachmentScale"), "-0.05");
    EXPECT_NEAR(e.getViewer().getAttachment()->getScale(), -0.05f, 1e-4f);

    // Turning keeps the model upright and adds to its heading.
    run("ModelEditorRotateRight");
    // One step to the right must give a heading of 16 degrees with the other two angles at 0;
    // comparing the whole matrix also catches a tilt.
    Matrix3x3 expected;
    expected.setFromAngles(16.0f, 0.0f, 0.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(e.getViewer().getOrientation().get(r, c), expected.get(r, c), 1e-4f);
    run("ModelEditorShiftUp");
    // The camera's target moves down, which makes the model appear higher on the screen.
    EXPECT_FLOAT_EQ(e.getViewer().getCameraTarget().z, -10.0f);
}

TEST_F(ModelEditorTest, AnimationsAndFramesWrapAndPlayOnceThenPlayLoopsFromTheStart)
{
    ModelEditor& e = openOn("Rig/rig.mdl");
    EXPECT_EQ(var("modelEditorAnim"), "idle");
    EXPECT_EQ(e.getViewer().getFrameCount(), 2);
    // Going back from the first animation lands on the last one, whose four frames confirm that
    // the model really changed over.
    run("ModelEditorPrevAnim");
    EXPECT_EQ(var("modelEditorAnim"), "wave");
    EXPECT_EQ(e.getViewer().getFrameCount(), 4);
    run("ModelEditorNextAnim");
    EXPECT_EQ(var("modelEditorAnim"), "idle");
    run("ModelEditorNextAnim");
    EXPECT_EQ(shown().getCurrentAnimationName(), "wave");
    EXPECT_EQ(shown().getAnimationEndMode(), AnimationEndLoop);

    // Frames: from the last to 0, from 0 to the last.
    shown().setAnimationTime(3.0f);
    // Animation time counts in frames, so 3.0 is the last of the four frames and the next one is
    // 0.
    run("ModelEditorNextFrame");
    EXPECT_EQ(var("modelEditorFrame"), "0");
    run("ModelEditorPrevFrame");
    EXPECT_EQ(var("modelEditorFrame"), "3");

    // Stop keeps the frame; play goes on from it.
    shown().setAnimationTime(1.0f);
    run("ModelEditorStop");
    // Half a second would be five frames at this speed, so a clock still running could not go
    // unnoticed.
    e.update(0.5f);
    EXPECT_FLOAT_EQ(shown().getAnimationTime(), 1.0f);
    run("ModelEditorPlay");
    e.update(0.1f);
    // 0.1 seconds at 10 frames a second is one frame, from 1 to 2.
    EXPECT_NEAR(shown().getAnimationTime(), 2.0f, 1e-4f);

    // Play once holds the last frame; play then loops from frame 0.
    run("ModelEditorPlayOnce");
    EXPECT_EQ(shown().getAnimationEndMode(), AnimationEndHold);
    e.update(0.1f);
    run("ModelEditorPlay");
    EXPECT_EQ(shown().getAnimationEndMode(), AnimationEndLoop);
    // After a stop, play carries on from the frame held; after play once it starts over, even if
    // the end was not reached.
    EXPECT_FLOAT_EQ(shown().getAnimationTime(), 0.0f);
}

TEST_F(ModelEditorTest, ANewModelSelectsItsFirstAnimationAndFirstTag)
{
    ModelEditor& e = openOn("Rig/rig.mdl");
    // Moves off the first animation and the first tag, so that the return to both with the new
    // model can be seen.
    run("ModelEditorNextAnim");
    run("ModelEditorNextTag");
    ASSERT_EQ(e.getTags().currentTag, 4);
    gUserVarSystem->setVar("ModelEditorModel", "Ship/ship.mdl");
    e.update(0.0f);
    EXPECT_EQ(e.getViewer().getAnimationIndex(), 0);
    EXPECT_EQ(var("modelEditorAnim"), resource().getAnimation(0)->name);
    // The first tag number depends on the skeleton, so it is taken from the new model and not kept
    // from the rig.
    EXPECT_EQ(e.getTags().firstTag, resource().getFirstTagIndex());
    EXPECT_EQ(e.getTags().currentTag, e.getTags().firstTag);
    EXPECT_EQ(var("ModelEditorTagName"), "muzzle");
    EXPECT_EQ(var("ModelEditorBoneName"), "turret");

    std::vector<Info> bones;
    gCommandSystem->getInfoList("ModelEditorGetBoneNames", bones);
    // The list holds the skeleton's bones in their order and leaves out the tags, although both
    // share one numbering.
    ASSERT_EQ(bones.size(), 5u);
    EXPECT_EQ(bones[0].text, "root");
    EXPECT_EQ(bones[2].text, "turret");
}

TEST_F(ModelEditorTest, TheTagRangeWrapsBothWaysAndAddsAndDeletesKeepItWhole)
{
    ModelEditor& e = openOn("Rig/rig.mdl");
    // Three bones take the numbers 0 to 2, so the two tags are 3 and 4.
    EXPECT_EQ(e.getTags().firstTag, 3);
    EXPECT_EQ(e.getTags().lastTag, 4);
    EXPECT_EQ(e.getTags().currentTag, 3);
    EXPECT_EQ(var("ModelEditorTagName"), "grip");
    EXPECT_EQ(var("ModelEditorBoneName"), "hand");
    run("ModelEditorPrevTag");
    EXPECT_EQ(e.getTags().currentTag, 4);
    EXPECT_EQ(var("ModelEditorTagName"), "sight");
    run("ModelEditorNextTag");
    EXPECT_EQ(e.getTags().currentTag, 3);

    // Deleting both tags empties the range; adding starts it at B.
    run("ModelEditorDeleteTag");
    // Deleting tag 3 moves the next one down into its number, so the selection stays at 3 but now
    // means "sight".
    EXPECT_EQ(e.getTags().currentTag, 3);
    EXPECT_EQ(var("ModelEditorTagName"), "sight");
    run("ModelEditorDeleteTag");
    EXPECT_EQ(e.getTags().currentTag, -1);
    EXPECT_EQ(e.getTags().firstTag, -1);
    EXPECT_EQ(e.getTags().lastTag, -1);
    EXPECT_EQ(var("ModelEditorTagName"), "");
    // With no tags there is nothing to wrap to, and the selection has to stay at -1.
    run("ModelEditorNextTag");
    EXPECT_EQ(e.getTags().currentTag, -1);
    run("ModelEditorAddTag");
    EXPECT_EQ(e.getTags().firstTag, 3);
    EXPECT_EQ(e.getTags().lastTag, 3);
    EXPECT_EQ(e.getTags().currentTag, 3);
    // A new tag becomes the selected one at once, with a default name and the root as its parent.
    EXPECT_EQ(var("ModelEditorTagName"), "NewTag");
    EXPECT_EQ(var("ModelEditorBoneName"), "root");
    EXPECT_EQ(beeps, 0);

    // A model without a tag list adds none, with the warning and the beep.
    gUserVarSystem->setVar("ModelEditorModel", "Bare/bare.mdl");
    e.update(0.0f);
    EXPECT_EQ(e.getTags().firstTag, -1);
    // The last number is 2, that of the last bone, and not -1 as after deleting the tags. Whether
    // there are tags is told by firstTag.
    EXPECT_EQ(e.getTags().lastTag, 2);
    run("ModelEditorAddTag");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(engine.log().countContaining("Couldn't add tag"), 1);
    // The count includes the bones, so 3 means that no tag was added.
    EXPECT_EQ(resource().getNumTags(), 3);
}

TEST_F(ModelEditorTest, RenamesAndReparentsFollowTheVariablesButNoUnknownBone)
{
    ModelEditor& e = openOn("Rig/rig.mdl");
    // The quotes belong to the name and must reach the tag unchanged.
    gUserVarSystem->setVar("ModelEditorTagName", "front \"grip\"");
    gUserVarSystem->setVar("ModelEditorBoneName", "arm");
    e.update(0.0f);
    EXPECT_EQ(resource().getTagName(3), "front \"grip\"");
    int bone = -1;
    Vector3 offset;
    Quaternion rotation;
    resource().getTagInfo(3, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);

    gUserVarSystem->setVar("ModelEditorBoneName", "nosuchbone");
    // Two frames but one warning: the first refuses the name and puts the old one back into the
    // variable, so the second finds nothing to change.
    e.update(0.0f);
    e.update(0.0f);
    resource().getTagInfo(3, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(var("ModelEditorBoneName"), "arm");
    EXPECT_EQ(engine.log().countContaining("nosuchbone"), 1);
}

// The tag is posed at the frame shown (blended from the frame before, as
// every pose is): late in frame 1 of "turn" the whole chain is a quarter
// turned about the root.
TEST_F(ModelEditorTest, TheSelectedTagIsPosedAtTheFrameShown)
{
    openOn("Rig/rig.mdl");
    run("ModelEditorStop");
    shown().setAnimationTime(0.0f);
    const Position3 first = tagPosition(3);
    shown().setAnimationTime(1.999f);
    const Position3 turned = tagPosition(3);
    // Number 0 is the root bone, the point the chain turns about.
    const Position3 root = tagPosition(0);
    const float reach = std::hypot(first.x - root.x, first.y - root.y);
    // The distance from the root is 1 + 1 + 0.5, and turning the root must not change it.
    EXPECT_NEAR(reach, 2.5f, 1e-3f);
    EXPECT_NEAR(std::hypot(turned.x - root.x, turned.y - root.y), reach, 0.01f);
    // A quarter turn: the two arms are at right angles.
    const float dot = (first.x - root.x) * (turned.x - root.x) + (first.y - root.y) * (turned.y - root.y);
    // The product is 2.5 * 2.5 * cos(angle). At time 1.999 the turn is just short of 90 degrees,
    // about 89.9, which gives roughly 0.01 and stays within the tolerance.
    EXPECT_NEAR(dot, 0.0f, 0.05f);
}

TEST_F(ModelEditorTest, MovesAreUndoneByTheirOppositeAlsoOnATurnedParent)
{
    ModelEditor& e = openOn("Rig/rig.mdl");
    // Frame 1 of "turn": the root, and so every bone, a quarter turned; the
    // model turned too.
    shown().setAnimationTime(1.0f);
    run("ModelEditorStop");
    run("ModelEditorRotateLeft");
    e.update(0.0f);
    // Both are kept: the stored offset shows whether a move is undone, the world position which
    // way it went.
    const Vector3 before = storedOffset(3);
    const Position3 world = tagPosition(3);
    run("ModelEditorTagUp");
    const Position3 raised = tagPosition(3);
    // Up is the world's up, whatever way the parent is turned, so the step has to be converted
    // into the bone's space before it is added to the offset.
    EXPECT_NEAR(raised.z - world.z, 1.0f, 1e-4f);
    EXPECT_NEAR(raised.x, world.x, 1e-4f);
    run("ModelEditorTagDown");
    const Vector3 after = storedOffset(3);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);

    // Forward runs along the ground; left and right cross the screen.
    run("ModelEditorTagForward");
    const Position3 forward = tagPosition(3);
    EXPECT_NEAR(forward.z, world.z, 1e-4f);
    // The direction on the ground depends on the view, so only the length of the step is checked:
    // 1 unit.
    EXPECT_NEAR(std::hypot(forward.x - world.x, forward.y - world.y), 1.0f, 1e-4f);
    run("ModelEditorTagBackwards");
    run("ModelEditorTagLeft");
    run("ModelEditorTagRight");
    // Backwards has cancelled the step forward, and right the step left, so the offset is back
    // where it began.
    const Vector3 back = storedOffset(3);
    EXPECT_NEAR(back.x, before.x, 1e-4f);
    EXPECT_NEAR(back.y, before.y, 1e-4f);
}

TEST_F(ModelEditorTest, FourYawsEqualOneTurnOfTwentyDegreesAboutTheTagsOwnUpAxis)
{
    openOn("Rig/rig.mdl");
    shown().setAnimationTime(1.0f);
    run("ModelEditorStop");
    const Matrix3x3 start = tagOrientation(3);
    Matrix3x3 turn;
    // Four steps of 5 degrees make the 20.
    turn.setFromAngles(20.0f, 0.0f, 0.0f);
    // The rows of the matrix are the tag's own axes, so the turn goes on the left; on the right it
    // would be about the world's axes.
    const Matrix3x3 expected = turn * start;
    for (int i = 0; i < 4; ++i)
        run("ModelEditorYawLeft");
    const Matrix3x3 turned = tagOrientation(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(turned.get(r, c), expected.get(r, c), 1e-4f) << r << " " << c;
    // The third row, the tag's up axis, is what it turned about.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(turned.get(2, c), start.get(2, c), 1e-4f);
}

TEST_F(ModelEditorTest, TheShipsTagsSaveIntoTheUserAssetFolderAndReadBackTheSame)
{
    // Makes sure the folder is set before the save needs it.
    userAssetFolder();
    const std::string shipped = engine.dataFolder() + "/Models/Ship/ship.tag";
    const std::string original = readBytes(shipped);
    openOn("Ship/ship.mdl");
    // One turn and one move, so that both the rotation and the position in the file differ from
    // the original.
    run("ModelEditorYawLeft");
    run("ModelEditorTagUp");
    run("ModelEditorSaveTags");

    const std::string saved = readBytes(userAssetFolder() + "/Models/Ship/ship.tag");
    // A missing file reads as empty, so this stops the test before it compares nothing with
    // nothing.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(readBytes(shipped), original);
    // The next load of the model's tags finds the saved file first.
    String found;
    ASSERT_TRUE(gFileSystem->readWholeFile("Models/Ship/ship.tag", found, DirAsset));
    EXPECT_EQ(std::string(found.c_str(), found.size()), saved);
    TagsResource reloaded;
    reloaded.parse(reinterpret_cast<const unsigned char*>(saved.data()), static_cast<int>(saved.size()));
    // Parsing alone does not settle the parent bones; they are looked up in the skeleton here,
    // before parentBone is compared.
    reloaded.resolveParents(resource().getSkeleton());
    const Array<ModelTag>& edited = resource().getTagsResource()->tags;
    // Has to hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(reloaded.getNumTags(), static_cast<int>(edited.size()));
    for (size_t i = 0; i < edited.size(); ++i) {
        SCOPED_TRACE(edited[i].name);
        EXPECT_EQ(reloaded.tags[i].name, edited[i].name);
        EXPECT_EQ(reloaded.tags[i].parentBone, edited[i].parentBone);
        // The numbers went through the file's text, so they are compared with a small tolerance
        // and not bit for bit.
        EXPECT_NEAR(reloaded.tags[i].position.x, edited[i].position.x, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].position.y, edited[i].position.y, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].position.z, edited[i].position.z, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].rotation.w, edited[i].rotation.w, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].rotation.x, edited[i].rotation.x, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].rotation.y, edited[i].rotation.y, 1e-6f);
        EXPECT_NEAR(reloaded.tags[i].rotation.z, edited[i].rotation.z, 1e-6f);
    }
}

} // namespace modeleditortest
