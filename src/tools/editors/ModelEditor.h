#pragma once
// The in-game model editor: one model in an empty scene, turned, shifted,
// zoomed and animated, with a second model hung on the selected attachment
// point, and the model's tags added, renamed, re-parented, moved, turned,
// deleted and saved. Its menu "ModelEditor" binds its user variables and
// runs its commands; only "modelEditor" is meant for the console.
//
// A façade over its two parts: the viewer (scene, camera, animation) and
// the tag editor (selection and edits). The commands, variables and tag
// moves are table rows (ModelEditorCommands.cpp). Made with the other
// systems (gModelEditor); init runs in the editors' start-up step.
#include <memory>

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "tools/editors/ModelEditorTagEditor.h"
#include "tools/editors/ModelEditorViewer.h"
#include "tools/editors/Systems.h"

class UIDropDownBox;
class UIMenu;
class UITextureList;

class ModelEditor {
  public:
    static void create();
    static void destroy();

    // Registers the variables, commands and the bone-name list, places the
    // camera and makes the two entities.
    void init();
    // The menu and its widgets looked up again (after every menu load).
    void onMenusLoaded();
    bool isActive() const { return active; }
    void update(float elapsedSeconds);
    void draw();

    // ---- The commands' work (each null-safe) ----
    void run(int value);
    void setModelMode(int mode);
    // The folder pickers' menus.
    void pushMenuNamed(const char* name);
    void zoomIn() { viewer.zoomBy(-0.05f); }
    void zoomOut() { viewer.zoomBy(0.05f); }
    void shift(float height) { viewer.shift(height); }
    void turn(float degrees) { viewer.turn(degrees); }
    void scaleAttachment(float step);
    void stepAnimation(int step);
    void play() { viewer.play(); }
    void playOnce() { viewer.playOnceNow(); }
    void stop() { viewer.stop(); }
    void stepFrame(int step);
    void previousTag();
    void nextTag();
    void addTag();
    void deleteTag();
    void saveTags();
    // Moves the tag by a screen-relative direction (0 up, 1 forward, 2 left)
    // and sign.
    void moveTag(int axis, float sign);
    void turnTag(float yaw, float pitch, float roll);
    void listBoneNames(std::vector<Info>& out) const;

    const ModelEditorViewer& getViewer() const { return viewer; }
    const ModelEditorTagEditor& getTags() const { return tags; }
    UIMenu* getMenu() const { return menu; }

    // The eight variables (ModelEditorCommands.cpp names them).
    UserVarRef modelUserVar;
    UserVarRef attachmentModelUserVar;
    UserVarRef attachmentScaleUserVar;
    UserVarRef animUserVar;
    UserVarRef frameUserVar;
    UserVarRef tagNameUserVar;
    UserVarRef boneNameUserVar;
    UserVarRef showAttachmentUserVar;

  private:
    // The model resource once loaded, else null: commands on the model
    // need it.
    ModelResource* loadedModel() const { return viewer.getModelResource(); }
    void onModelChanged();
    void refreshFrame();
    void refreshTagVars();
    void followPickedFolders();

    bool active = false;
    UIMenu* menu = nullptr;
    UITextureList* modelList = nullptr;
    UITextureList* attachmentModelList = nullptr;
    UIDropDownBox* boneNameDropDown = nullptr;
    // The folders the two lists show, as the folder pickers write them.
    UserVarRef modelDirUserVar;
    UserVarRef attachmentDirUserVar;
    ModelEditorViewer viewer;
    ModelEditorTagEditor tags;
};

// Registers the rows of ModelEditorCommands.cpp for editor.
void registerModelEditorCommands(ModelEditor& editor);
