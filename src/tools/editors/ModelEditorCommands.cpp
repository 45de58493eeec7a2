// The model editor's tools as rows: its console commands, its user
// variables and its tag moves and turns. Every command may run from a menu
// line; only modelEditor is offered by the console.
#include <cstdlib>

#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "tools/editors/ModelEditor.h"

namespace {

using Handler = void (*)(ModelEditor& editor, const CommandArgs& args);

// A row for a command whose handler takes the editor and the arguments. The lambdas in the table
// capture nothing, which is what lets them convert to the plain Handler pointer; a lambda that
// captured something would not compile here.
struct CommandRow {
    const char* name;
    const char* letters;
    const char* argNames;
    const char* help;
    bool hidden;
    Handler run;
};

// The variable is named by a pointer to member, so the table can be constant and needs no editor.
// The editor is joined to it at registration.
struct VariableRow {
    const char* name;
    const char* defaultText;
    UserVarRef ModelEditor::*ref;
};

// A move along a screen-relative axis (0 up, 1 forward, 2 left) or a turn
// of 5 degrees about one of the tag's own axes (0 yaw, 1 pitch, 2 roll).
struct TagStepRow {
    const char* name;
    const char* help;
    // Decides how axis is read: false takes it as a move direction, true as a position in the yaw,
    // pitch, roll list. The same number means different things in the two cases.
    bool turn;
    int axis;
    float sign;
};

// A missing argument counts as 0, and so does text that does not start with a number, since atoi
// returns 0 for it. With the single argument "1", index 0 gives 1 and index 1 gives 0, so
// "modelEditor" without an argument runs with 0.
int argInt(const CommandArgs& args, size_t i)
{
    return i < args.size() ? std::atoi(args[i].c_str()) : 0;
}

// The signs follow what the viewer changes, not what the command says. Shifting up passes -10
// because the viewer moves the point the camera looks at: when that point sinks, the model stands
// higher in the picture.
const CommandRow commandRows[] = {
    {"modelEditor", "d", "run", "Go into editor mode", false,
     [](ModelEditor& e, const CommandArgs& a) { e.run(argInt(a, 0)); }},
    {"ModelEditorChangeDir", "", "", "Change to a different model directory", true,
     [](ModelEditor& e, const CommandArgs&) { e.pushMenuNamed("ModelEditorPickDir"); }},
    {"ModelEditorChangeAttachmentDir", "", "", "Change to a different attachment model directory", true,
     [](ModelEditor& e, const CommandArgs&) { e.pushMenuNamed("ModelEditorPickAttachmentDir"); }},
    {"ModelEditorZoomIn", "", "", "Zooms in on the model", true,
     [](ModelEditor& e, const CommandArgs&) { e.zoomIn(); }},
    {"ModelEditorZoomOut", "", "", "Zooms out away from the model", true,
     [](ModelEditor& e, const CommandArgs&) { e.zoomOut(); }},
    {"ModelEditorShiftUp", "", "", "Shifts the model up", true,
     [](ModelEditor& e, const CommandArgs&) { e.shift(-10.0f); }},
    {"ModelEditorShiftDown", "", "", "Shifts the model down", true,
     [](ModelEditor& e, const CommandArgs&) { e.shift(10.0f); }},
    {"ModelEditorRotateLeft", "", "", "Rotates the model left", true,
     [](ModelEditor& e, const CommandArgs&) { e.turn(-10.0f); }},
    {"ModelEditorRotateRight", "", "", "Rotates the model right", true,
     [](ModelEditor& e, const CommandArgs&) { e.turn(10.0f); }},
    {"ModelEditorScaleUp", "", "", "Scales the attachment model up", true,
     [](ModelEditor& e, const CommandArgs&) { e.scaleAttachment(0.05f); }},
    {"ModelEditorScaleDown", "", "", "Scaless the attachment model down", true,
     [](ModelEditor& e, const CommandArgs&) { e.scaleAttachment(-0.05f); }},
    {"ModelEditorPrevAnim", "", "", "Goes to the previous anim", true,
     [](ModelEditor& e, const CommandArgs&) { e.stepAnimation(-1); }},
    {"ModelEditorNextAnim", "", "", "Goes to the next anim", true,
     [](ModelEditor& e, const CommandArgs&) { e.stepAnimation(1); }},
    {"ModelEditorPlay", "", "", "Starts the animation", true,
     [](ModelEditor& e, const CommandArgs&) { e.play(); }},
    {"ModelEditorPlayOnce", "", "", "Starts the animation and plays it once", true,
     [](ModelEditor& e, const CommandArgs&) { e.playOnce(); }},
    {"ModelEditorStop", "", "", "Stops the animation", true,
     [](ModelEditor& e, const CommandArgs&) { e.stop(); }},
    {"ModelEditorPrevFrame", "", "", "Goes to the previous frame", true,
     [](ModelEditor& e, const CommandArgs&) { e.stepFrame(-1); }},
    {"ModelEditorNextFrame", "", "", "Goes to the next frame", true,
     [](ModelEditor& e, const CommandArgs&) { e.stepFrame(1); }},
    {"ModelEditorSaveTags", "", "", "Saves out all of the tags", true,
     [](ModelEditor& e, const CommandArgs&) { e.saveTags(); }},
    {"ModelEditorPrevTag", "", "", "Go to the previous tag", true,
     [](ModelEditor& e, const CommandArgs&) { e.previousTag(); }},
    {"ModelEditorNextTag", "", "", "Go to the next tag", true,
     [](ModelEditor& e, const CommandArgs&) { e.nextTag(); }},
    {"ModelEditorAddTag", "", "", "Adds a new tag", true,
     [](ModelEditor& e, const CommandArgs&) { e.addTag(); }},
    {"ModelEditorDeleteTag", "", "", "Deletes the current tag", true,
     [](ModelEditor& e, const CommandArgs&) { e.deleteTag(); }},
    {"ModelEditorModelMode", "i", "mode", "Goes into specified model mode", true,
     [](ModelEditor& e, const CommandArgs& a) { e.setModelMode(argInt(a, 0)); }},
};

// The registered commands keep pointers to these rows, so the table must keep its static storage.
// A new move or turn needs no more than a row here, with axis from 0 to 2.
const TagStepRow tagStepRows[] = {
    {"ModelEditorTagUp", "Moves the current tag up", false, 0, 1.0f},
    {"ModelEditorTagDown", "Moves the current tag down", false, 0, -1.0f},
    {"ModelEditorTagLeft", "Moves the current tag left", false, 2, 1.0f},
    {"ModelEditorTagRight", "Moves the current tag right", false, 2, -1.0f},
    {"ModelEditorTagForward", "Moves the current tag forward", false, 1, 1.0f},
    {"ModelEditorTagBackwards", "Moves the current tag backwards", false, 1, -1.0f},
    {"ModelEditorYawLeft", "Rotates the current tag", true, 0, 1.0f},
    {"ModelEditorYawRight", "Rotates the current tag", true, 0, -1.0f},
    {"ModelEditorPitchUp", "Rotates the current tag", true, 1, -1.0f},
    {"ModelEditorPitchDown", "Rotates the current tag", true, 1, 1.0f},
    {"ModelEditorRollUp", "Rotates the current tag", true, 2, 1.0f},
    {"ModelEditorRollDown", "Rotates the current tag", true, 2, -1.0f},
};

// The scale's default "1.0" agrees with the viewer's starting attachment scale of 1; change the
// two together.
const VariableRow variableRows[] = {
    {"ModelEditorModel", "", &ModelEditor::modelUserVar},
    {"ModelEditorAttachmentModel", "", &ModelEditor::attachmentModelUserVar},
    {"ModelEditorAttachmentScale", "1.0", &ModelEditor::attachmentScaleUserVar},
    {"modelEditorAnim", "", &ModelEditor::animUserVar},
    {"modelEditorFrame", "", &ModelEditor::frameUserVar},
    {"ModelEditorTagName", "", &ModelEditor::tagNameUserVar},
    {"ModelEditorBoneName", "", &ModelEditor::boneNameUserVar},
    {"ModelEditorShowAttachment", "", &ModelEditor::showAttachmentUserVar},
};

// The size of one turn command. The sign of the row gives the direction, so 72 commands of the
// same sign add up to a full circle.
constexpr float tagTurnDegrees = 5.0f;

// Moves hand axis and sign on as they are, and the editor works out the distance. Turns are made
// into three angles here, with two of them zero, so that one command turns about one axis.
void runTagStep(ModelEditor& editor, const TagStepRow& row)
{
    if (!row.turn) {
        editor.moveTag(row.axis, row.sign);
        return;
    }
    float angles[3] = {0.0f, 0.0f, 0.0f};
    // ModelEditorPitchUp has axis 1 and sign -1, so the angles become 0, -5, 0. The axis is used
    // as an index without a check and must stay within 0 to 2.
    angles[row.axis] = row.sign * tagTurnDegrees;
    editor.turnTag(angles[0], angles[1], angles[2]);
}

} // namespace

// The registered callbacks keep a bare pointer to the editor, so it must stay at the same address
// for as long as one of them can be called.
void registerModelEditorCommands(ModelEditor& editor)
{
    // The variables come before the test for the command system, so they are set up even when
    // there is none to register commands with.
    for (const VariableRow& row : variableRows)
        (editor.*row.ref).setup(row.name, row.defaultText);
    if (!gCommandSystem)
        return;
    ModelEditor* target = &editor;
    for (const CommandRow& row : commandRows) {
        // The handler is copied into the callback, which then needs just this pointer and the
        // editor.
        const Handler run = row.run;
        gCommandSystem->registerCommand(
            row.name, [target, run](const CommandArgs& args) { run(*target, args); }, row.letters,
            row.argNames, row.help, row.hidden, CommandInterface);
    }
    for (const TagStepRow& row : tagStepRows) {
        // The address of the table's own row, not of a copy made by the loop, so it stays valid
        // after this function returns.
        const TagStepRow* step = &row;
        // Tag steps take no arguments and are hidden from the console, so these columns are fixed
        // here and left out of the table.
        gCommandSystem->registerCommand(
            row.name, [target, step](const CommandArgs&) { runTagStep(*target, *step); }, "", "", row.help,
            true, CommandInterface);
    }
    // What is registered is a callback, not a finished list: the bone names are collected when it
    // is called, so they can follow a change of model.
    gCommandSystem->registerInfoProc("ModelEditorGetBoneNames",
                                     [target](std::vector<Info>& out) { target->listBoneNames(out); });
}
