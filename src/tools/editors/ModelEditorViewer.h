#pragma once
// The model editor's scene: the entity that shows the model and the one
// that shows the attachment, the camera with its zoom and shift, the
// model's turning, the attachment's scale and the animation controls. The
// entities belong to no world: they stand at level -1 near (1000, 1000, 0)
// and are seen by a forced orthographic camera.
#include "assets/Resource.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/String.h"

class EntityClient;
class ModelResource;

class ModelEditorViewer {
  public:
    static constexpr float minZoom = 0.1f;
    static constexpr float maxZoom = 2.0f;
    // Animations the editor starts outrank every game animation.
    static constexpr int animationPriority = 15;

    ModelEditorViewer();
    ~ModelEditorViewer();
    ModelEditorViewer(const ModelEditorViewer&) = delete;
    ModelEditorViewer& operator=(const ModelEditorViewer&) = delete;

    // The camera at (1000, 1000, 0) and the two entities placed and turned.
    void init();

    // The model resource once loaded; null without one.
    ModelResource* getModelResource() const;
    bool hasAttachmentModel() const { return !attachmentHandle.isEmpty(); }

    // ---- Following the variables' texts; true when the text changed ----
    bool followModel(const String& text);
    void followAttachment(const String& text);

    // ---- View ----
    void zoomBy(float step);
    void shift(float height);
    // Turns the model by degrees of yaw about the vertical.
    void turn(float degrees);
    // The new scale, which has no limit.
    float scaleAttachment(float step);

    // ---- Animation ----
    // The selected animation's name ("" without one); starts it looping.
    String selectAnimation();
    // A new model starts from its first animation.
    void resetAnimation() { animationIndex = 0; }
    // Steps the selection, wrapping; false without a model.
    bool stepAnimation(int step);
    void play();
    void playOnceNow();
    void stop();
    void nextFrame();
    void previousFrame();
    // The model's animation time truncated.
    int getFrame() const;
    // The first two rows of the camera's rotation: forward and left.
    void getCameraRows(Vector3& forward, Vector3& left) const;

    void think(float dt);
    // The scene with the tag's wire cube and the attachment on it (tag -1
    // shows neither).
    void draw(int tag, bool showTags, bool showAttachment);

    EntityClient* getModel() const { return model; }
    EntityClient* getAttachment() const { return attachment; }
    float getZoom() const { return zoom; }
    const Position3& getCameraTarget() const { return cameraTarget; }
    const Position3& getCameraEye() const { return cameraEye; }
    const Matrix3x3& getOrientation() const { return orientation; }
    int getAnimationIndex() const { return animationIndex; }
    int getFrameCount() const { return frameCount; }
    float getAttachmentScale() const { return attachmentModelScale; }

  private:
    void startSelected(int endMode);

    Position3 cameraTarget{-1, Vector3()};
    Position3 cameraEye{-1, Vector3()};
    Matrix3x3 orientation;
    String modelName;
    ResourceHandle modelHandle;
    String attachmentName;
    ResourceHandle attachmentHandle;
    float attachmentModelScale = 1.0f;
    float zoom = 1.0f;
    int animationIndex = 0;
    int frameCount = 0;
    bool playOnce = false;
    EntityClient* model = nullptr;      // owned
    EntityClient* attachment = nullptr; // owned
};
