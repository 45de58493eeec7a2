/*
 * Connects the model editor's menu with the viewer, which holds the model, and with the tags. The
 * menu and the editor talk through user variables: update reads the chosen model and attachment
 * each frame, passes them to the viewer and starts animation and tags afresh when the model
 * changed. Stepping and tag methods do their work in the viewer or the tags and then write the
 * result back to the variables. init has to come first, as it sets up the folder variables and
 * looks up the menu and its widgets.
 */
#include "tools/editors/ModelEditor.h"

#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "client/entities/EntityDrawSwitches.h"
#include "core/DebugSystem.h"
#include "core/String.h"
#include "core/Systems.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UITextureList.h"

void ModelEditor::create()
{
    // A second call keeps the editor that exists. destroy sets the pointer back to null, so create
    // can make a new one afterwards.
    if (!gModelEditor)
        gModelEditor = new ModelEditor;
}

void ModelEditor::destroy()
{
    delete gModelEditor;
    gModelEditor = nullptr;
}

void ModelEditor::init()
{
    registerModelEditorCommands(*this);
    modelDirUserVar.setup("ModelEditorModelDir", "/Ship");
    attachmentDirUserVar.setup("ModelEditorAttachmentDir", "/Parts");
    viewer.init();
    onMenusLoaded();
}

void ModelEditor::onMenusLoaded()
{
    menu = gUISystem ? gUISystem->findMenu("ModelEditor") : nullptr;
    auto widget = [](const char* name) { return gUISystem ? gUISystem->findWidget(name) : nullptr; };
    // A widget that is missing or of another type gives null, which the methods using these
    // pointers test for. The menu system owns the widgets; the pointers must be looked up again
    // after the menus are loaded anew.
    modelList = dynamic_cast<UITextureList*>(widget("ModelEditor::ModelList"));
    attachmentModelList = dynamic_cast<UITextureList*>(widget("ModelEditor::AttachmentModelList"));
    boneNameDropDown = dynamic_cast<UIDropDownBox*>(widget("ModelEditor::BoneNameDropDownBox"));
}

// ---- Opening, closing and the menus ----

void ModelEditor::run(int value)
{
    // Without its menu the editor could be opened but never closed.
    if (!menu || !gUISystem)
        return;
    // Only a change of state acts, so opening twice does not push the menu twice and closing a
    // closed editor pops nothing.
    if (value != 0 && !active) {
        gUISystem->pushMenu(menu);
        active = true;
    } else if (value == 0 && active) {
        gUISystem->popMenu(menu);
        active = false;
    }
}

void ModelEditor::pushMenuNamed(const char* name)
{
    if (gUISystem && gUISystem->findMenu(name))
        gUISystem->pushMenuByName(name);
}

void ModelEditor::setModelMode(int mode)
{
    if (!modelList || !attachmentModelList)
        return;
    modelList->setShown(mode != 0);
    attachmentModelList->setShown(mode == 0);
}

// ---- View and animation ----

void ModelEditor::scaleAttachment(float step)
{
    // The text shows the scale the viewer reports back, not the step asked for; 1.5 appears as
    // 1.50.
    const float scale = viewer.scaleAttachment(step);
    attachmentScaleUserVar.setString(formatString("%.2f", scale));
}

void ModelEditor::stepAnimation(int step)
{
    if (!viewer.stepAnimation(step))
        return;
    animUserVar.setString(viewer.selectAnimation());
}

void ModelEditor::stepFrame(int step)
{
    // Only the sign counts: a step of 5 goes on by one call of nextFrame, and zero goes back like
    // a negative step.
    if (step > 0)
        viewer.nextFrame();
    else
        viewer.previousFrame();
    refreshFrame();
}

void ModelEditor::refreshFrame()
{
    frameUserVar.setString(formatString("%d", viewer.getFrame()));
}

// ---- Tags ----

void ModelEditor::refreshTagVars()
{
    tags.refreshTagVars(loadedModel(), tagNameUserVar, boneNameUserVar);
}

void ModelEditor::previousTag()
{
    if (!loadedModel())
        return;
    tags.previous();
    // The variables must take the new tag's texts at once. update passes them to syncTagFromVars
    // for the current tag, so the old tag's texts left there would be taken as an edit of the new
    // one.
    refreshTagVars();
}

void ModelEditor::nextTag()
{
    if (!loadedModel())
        return;
    tags.next();
    refreshTagVars();
}

void ModelEditor::addTag()
{
    ModelResource* model = loadedModel();
    if (!model)
        return;
    if (!tags.add(*model)) {
        if (gDebugSystem) {
            gDebugSystem->printWarning("Couldn't add tag\n");
            gDebugSystem->playBeep();
        }
        return;
    }
    refreshTagVars();
}

void ModelEditor::deleteTag()
{
    ModelResource* model = loadedModel();
    if (!model)
        return;
    tags.remove(*model);
    refreshTagVars();
}

void ModelEditor::saveTags()
{
    if (ModelResource* model = loadedModel())
        model->saveTags();
}

void ModelEditor::moveTag(int axis, float sign)
{
    ModelResource* model = loadedModel();
    EntityClient* entity = viewer.getModel();
    if (!model || !entity || tags.currentTag == -1)
        return;
    Vector3 by(0.0f, 0.0f, sign);
    if (axis != 0) {
        Vector3 forward, left;
        viewer.getCameraRows(forward, left);
        if (axis == 1) {
            // The move stays level, and dividing by the length keeps the camera's tilt from
            // shortening it. Forward (0.6, 0, -0.8) flattens to length 0.6 and becomes (1, 0, 0)
            // for sign 1. Looking straight down leaves no direction, and the tag does not move.
            forward.z = 0.0f;
            const float length = forward.length();
            by = length > 0.0f ? forward * (sign / length) : Vector3();
        } else {
            by = left * sign;
        }
    }
    tags.move(*model, *entity, by);
}

void ModelEditor::turnTag(float yaw, float pitch, float roll)
{
    ModelResource* model = loadedModel();
    EntityClient* entity = viewer.getModel();
    if (!model || !entity || tags.currentTag == -1)
        return;
    tags.turn(*model, *entity, yaw, pitch, roll);
}

void ModelEditor::listBoneNames(std::vector<Info>& out) const
{
    const ModelResource* model = loadedModel();
    if (!model)
        return;
    // Names are added behind whatever the list already holds; it is not emptied here.
    for (int i = 0; i < model->getNumBones(); ++i) {
        Info entry;
        entry.text = model->getBoneName(i);
        entry.value = entry.text;
        out.push_back(entry);
    }
}

// ---- Per frame ----

// A folder picker writes its folder relative to "Models"; a model list
// lists "Models" followed by its text, which therefore starts with "/".
void ModelEditor::followPickedFolders()
{
    // Text that already starts with a slash is left alone, so running this each frame adds only
    // one: "Ship/Big" becomes "/Ship/Big" and stays so.
    for (UserVarRef* folder : {&modelDirUserVar, &attachmentDirUserVar}) {
        const String text = folder->isValid(false) ? folder->getString() : String();
        if (!text.empty() && text[0] != '/')
            folder->setString("/" + text);
    }
}

void ModelEditor::onModelChanged()
{
    viewer.resetAnimation();
    animUserVar.setString(viewer.selectAnimation());
    refreshFrame();
    // The old model's tags go even if no new model is loaded, and before the new model's range is
    // worked out.
    tags.clear();
    if (boneNameDropDown)
        boneNameDropDown->refreshContents();
    if (ModelResource* model = loadedModel()) {
        tags.computeTagRange(model);
        refreshTagVars();
    }
}

void ModelEditor::update(float elapsedSeconds)
{
    if (!active)
        return;
    followPickedFolders();
    // The model is followed before the attachment and before think, so a new model has its
    // animation reset before time moves it on.
    if (viewer.followModel(modelUserVar.getString()))
        onModelChanged();
    viewer.followAttachment(attachmentModelUserVar.getString());
    viewer.think(elapsedSeconds);
    // think may have moved the animation, so the frame number is written again after it.
    refreshFrame();
    if (tags.currentTag != -1)
        if (ModelResource* model = loadedModel())
            tags.syncTagFromVars(*model, tagNameUserVar, boneNameUserVar);
}

void ModelEditor::draw()
{
    if (!active)
        return;
    viewer.draw(tags.currentTag, entityDrawSwitches().showTags.isOn(), showAttachmentUserVar.getInt() != 0);
}
