#pragma once
// A 3D model shown inside a menu ("ModelWidget"): a model named by a user
// variable, with an optional skin, up to ten models hung on its attachment
// points, its own lights, an idle animation with occasional action and
// change animations, and optionally the live particle effects.
//
// The widget keeps a private scene far from any level: its entities belong
// to no world, stand at level -1 near (1000, 1000, 0) and are seen by a
// fixed orthographic camera from the game's standard direction over the
// whole screen. Where the model shows is set by offset and zoom (an offset
// from the screen's centre that follows the interface, stretched across a
// wide window or centred in it); the widget's position and size still serve
// visibility, mouse tests and tool-tips. The model, skin, scale, heading and attachments follow their
// variables as texts every frame, so the rest of the program changes the
// preview by setting those variables.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/Timer.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "ui/UIWidget.h"

class EntityClient;

// One light of a preview's own scene.
struct MWLight {
    Vector2 lightPosition{0.0f, 0.0f};
    Color lightColor{0.0f, 0.0f, 0.0f};
    float lightRadius = 0.0f;
};

class UIModelWidget : public UIWidget {
  public:
    static constexpr int attachmentCount = 10;
    // Entity index of a preview without entnum: no live entity has it.
    static constexpr int noEntityIndex = -1;

    UIModelWidget();
    ~UIModelWidget() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    void onShow(bool firstTime) override;
    void onHide() override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    bool usingEffects() override;

    void addLight(const Vector2& position, const Color& color, float radius);
    // The heading from its variable, as the model's explicit orientation.
    void updateOrientation();

    // ---- Read by tests and the drawing ----
    EntityClient* getEntity() const { return entity; }
    EntityClient* getAttachment(int slot) const;
    int getAttachmentTagIndex(int slot) const;
    const Array<MWLight>& getLights() const { return lights; }
    bool hasOwnLights() const { return hasLights; }
    const Position3& getModelPosition() const { return modelPosition; }
    float getZoom() const { return zoom; }
    float getScale() const { return scale; }
    int getEntityIndex() const { return entityIndex; }

  private:
    void applyModel();
    void applySkin();
    void applyScale();
    void applyAttachments();
    void runActionAnimation();
    void runChangeAnimation();
    // The widget's scene drawn into the render queue and out.
    void drawScene();

    EntityClient* entity = nullptr; // owned
    UserVarRef modelUserVar;
    String modelName;
    ResourceHandle modelHandle;
    UserVarRef skinUserVar;
    String skinName;
    ResourceHandle skinHandle;
    UserVarRef scaleUserVar;
    float scale = 1.0f;
    UserVarRef angleUserVar;
    float yaw = 45.0f, pitch = 0.0f, roll = 0.0f;
    Position3 modelPosition{-1, Vector3(1000.0f, 1000.0f, 0.0f)};
    Position3 cameraTarget{-1, Vector3(1000.0f, 1000.0f, 0.0f)};
    Position3 cameraEye{-1, Vector3(1000.0f, 1000.0f, 0.0f)};
    float zoom = 1.0f;
    EntityClient* attachments[attachmentCount] = {}; // owned
    UserVarRef attachmentUserVars[attachmentCount];
    String attachmentNames[attachmentCount];
    String attachmentTags[attachmentCount];
    int attachmentTagIndexes[attachmentCount];
    float attachmentScales[attachmentCount];
    bool clearBackground = false;
    bool clearDepth = false;
    bool drawEffects = false;
    bool hasLights = false;
    Array<MWLight> lights;
    float actionAnimMinTime = 0.0f, actionAnimMaxTime = 0.0f;
    UserVarRef actionAnimUserVar;
    Timer actionAnimTimer;
    float changeAnimMinTime = 0.0f, changeAnimMaxTime = 0.0f;
    Timer changeAnimTimer;
    Array<String> changeAnimNames;
    Array<bool> changeAnimLoops;
    int entityIndex = noEntityIndex;
};
