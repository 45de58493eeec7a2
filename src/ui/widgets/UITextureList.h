#pragma once
// A scrolling column of the textures (or models) of one asset folder, drawn
// as pictures: a left click writes the picture's resource name into one
// variable, a right click into another, and hovering into a third. The
// widget's own user variable names the sub-folder; a change of it rebuilds
// the list on the next frame.
#include "core/Containers.h"
#include "core/Direction.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

class UIScrollBar;

struct TextureListElement {
    ResourceHandle handle;
    // The file name without its folder.
    String name;
};

class UITextureList : public UIWidget {
  public:
    static constexpr float gap = 4.0f;

    UITextureList();

    void draw() override;
    void update(float elapsedSeconds) override;
    void setShown(bool value) override;
    void activate(int button, bool pressed, int x, int y) override;
    void onShow(bool firstTime) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    void reload();
    void setModelDirection(const Direction& direction) { modelDirection = direction; }
    // The turn the models are drawn at, in degrees.
    float getModelYaw() const;
    // 1, or smaller so that a model's first frame fits autoScaleModelSize.
    float getModelScale(const TextureListElement& element) const;
    int visibleRowCount() const;
    int firstVisible() const;
    int lastVisible() const;
    // The element under a screen point; -1 when none (x is not tested).
    int elementAt(int x, int y) const;
    // The settings are copied and the pictures' handles take their own
    // references; the scroll bar is not: the copy makes its own.
    void copyTextureListFrom(const UITextureList& other);

    String directory;
    String subDirectory;
    Array<TextureListElement> elements;
    Vector2 elementSize;
    UserVarRef textureUserVar;
    UserVarRef textureUserVarAlt;
    UserVarRef highlightUserVar;
    // Owned by the menu, like any of its widgets.
    UIScrollBar* scrollBar = nullptr;
    bool useModels = false;
    Direction modelDirection = Direction(South);
    ResourceHandle selectionOutline;
    float autoScaleModelSize = 0.0f;

  private:
    String elementResourceName(int index) const;
};
