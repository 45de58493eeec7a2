#pragma once
// Animations of models, at two levels.
//
// AnimationResource is one "mda" file: for each frame a transform of every
// bone (rotation and position relative to the parent bone), a movement
// vector, and from version 2 a bounding box and radius. The file bytes are
// the data; every section is checked against the file's length when it is
// loaded, and a file that points outside itself is refused.
//
// Animation is one named entry of a model description: a 3D animation plays
// an AnimationResource, a 2D animation flips through sprite textures; both
// carry the commands that fire on the client and on the server as frames
// pass.
#include "assets/ResourceManager.h"
#include "core/Containers.h"
#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector3.h"

class AnimationResource : public Resource {
  public:
    static constexpr int headerSize = 28;
    static constexpr int transformSize = 28;
    static constexpr int movementSize = 12;
    static constexpr int boundsSize = 28;

    AnimationResource() = default;

    // Checks the header and sections of a file; false (with a log line
    // naming the file) when one of them does not lie inside it. The bytes
    // must stay alive as long as the resource.
    bool read(const unsigned char* bytes, int length, const String& fileName);

    int getVersion() const { return version; }
    int getNumFrames() const { return numFrames; }
    int getNumBones() const { return numBones; }
    bool hasBounds() const { return boundsOffset >= 0; }

    // False for a frame or bone outside the file.
    bool getBoneTransform(int frame, int bone, Quaternion& rotation, Vector3& position) const;
    // Zero outside the file.
    Vector3 getMovement(int frame) const;
    // Without bounds in the file (or for a frame outside it) the defaults
    // (-20, -20, 0), (20, 20, 60) and 30.
    Vector3 getFrameBoundsMin(int frame) const;
    Vector3 getFrameBoundsMax(int frame) const;
    float getFrameRadius(int frame) const;

    void printInfo() override;

  private:
    const unsigned char* bytes = nullptr;
    int length = 0;
    int version = 0;
    int numFrames = 0;
    int numBones = 0;
    int transformsOffset = 0;
    int movementOffset = 0;
    int boundsOffset = -1;
};

// The "mda" processor and its stand-in for a missing file (a header of
// zeros: no frames, no bones, no bounds).
Resource* loadAnimationResource(const String& name, unsigned char* data, int length, int userValue);
Resource* createEmptyAnimationResource(const String& name);

// When an AnimationCommand fires.
enum AnimationTrigger {
    TriggerFrame = 0,
    TriggerEntry = 1,
    TriggerExit = 2,
    TriggerFirst = 3,
    TriggerLast = 4,
    TriggerEvery = 5
};

// What findNextCommand asks for.
enum AnimationQuery { QueryFrame = 0, QueryEntry = 1, QueryExit = 2 };

struct AnimationCommand {
    int trigger = TriggerFrame;
    int frame = 0; // for TriggerFrame
    String name;
    Array<String> arguments;
};

class Animation {
  public:
    Animation() = default;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // 2D: the frame count read; 3D: the frames of the animation file (waits
    // for it), 0 when it is missing.
    int getNumFrames() const;
    float getFps() const { return fps; }
    const ResourceHandle& getResourceHandle() const { return animationFile; }
    // The loaded file, or null.
    AnimationResource* getAnimationResource() const;
    float getDuration() const;
    float getFpsForDuration(float seconds) const;
    float getMoveSpeed() const;

    AnimationCommand* getCommand(int index, bool client) const;
    int getNumCommands(bool client) const;
    int findNextCommand(int query, int frame, int after, bool client) const;
    int findFirstCommand(int query, int frame, bool client) const
    {
        return findNextCommand(query, frame, -1, client);
    }
    // The frame of the first server command of that name: 0 for "first",
    // the frame count for "last", its frame for a frame trigger, and 0 for
    // entry, exit and every commands (they have no frame) or when none.
    int getCommandFrame(const String& commandName) const;
    float getCommandTime(const String& commandName, float fps) const;

    int type = 1; // 0 2D sprite animation, 1 3D skeletal animation
    String name;
    ResourceHandle animationFile;
    int frames = 0;
    float fps = 20.0f;
    bool additive = false;
    bool matchMoveSpeed = false;
    bool matchAttackSpeed = false;
    bool matchSkillSpeed = false;
    String baseTexture;
    int directions = 8;
    Array<ResourceHandle> textures;
    Array<AnimationCommand*> clientCommands;
    Array<AnimationCommand*> serverCommands;
};
