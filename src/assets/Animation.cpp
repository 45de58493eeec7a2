/*
 * Reads animation files in place and answers questions about the animations that play them. read()
 * checks the counts and section offsets once and stores them; the frame getters then compute a
 * position in the kept bytes and need only check their indices. Animation reaches its file through
 * the resource system at each question, and combines the frame count with its own fps and command
 * lists to give durations, speeds and the commands due at a frame.
 */
#include "assets/Animation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "assets/ModelBinary.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"

namespace {

bool refuse(const String& fileName, const char* what)
{
    logError(formatString("Animation file %s %s\n", fileName.c_str(), what));
    return false;
}

} // namespace

bool AnimationResource::read(const unsigned char* fileBytes, int fileLength, const String& fileName)
{
    // Emptied before any check, so after a refusal numFrames is 0 and the frame getters return
    // false or their defaults.
    bytes = nullptr;
    length = 0;
    numFrames = numBones = 0;
    boundsOffset = -1;
    ModelFileView file(fileBytes, fileLength);
    // Version 1 files end their header before the bounds offset.
    if (!file.holds(0, 1, 24))
        return refuse(fileName, "is too short");
    int fileVersion = file.int32At(4);
    if (fileVersion >= 2 && !file.holds(0, 1, headerSize))
        return refuse(fileName, "is too short");
    int frames = file.int32At(8);
    int bonesPerFrame = file.int32At(12);
    int transforms = file.int32At(16);
    int movement = file.int32At(20);
    if (frames < 0 || bonesPerFrame < 0)
        return refuse(fileName, "has a negative count");
    // Multiplied in 64 bits, because two large counts from the file could overflow an int. For 10
    // frames of 20 bones, 200 transforms of 28 bytes must fit, 5600 bytes in all.
    if (!file.holds(transforms, static_cast<int64_t>(frames) * bonesPerFrame, transformSize))
        return refuse(fileName, "has bone transforms outside the file");
    if (!file.holds(movement, frames, movementSize))
        return refuse(fileName, "has movement outside the file");
    int bounds = -1;
    if (fileVersion >= 2) {
        bounds = file.int32At(24);
        if (!file.holds(bounds, frames, boundsSize))
            return refuse(fileName, "has bounds outside the file");
    }
    // Nothing is stored until every section has passed, as the getters trust these offsets without
    // checking them against the length.
    bytes = fileBytes;
    length = fileLength;
    version = fileVersion;
    numFrames = frames;
    numBones = bonesPerFrame;
    transformsOffset = transforms;
    movementOffset = movement;
    boundsOffset = bounds;
    return true;
}

bool AnimationResource::getBoneTransform(int frame, int bone, Quaternion& rotation, Vector3& position) const
{
    if (frame < 0 || frame >= numFrames || bone < 0 || bone >= numBones)
        return false;
    ModelFileView file(bytes, length);
    // Transforms lie frame by frame: with 20 bones, bone 3 of frame 2 is entry 43, 1204 bytes into
    // the section. Its rotation fills the first 16 bytes and its position the other 12.
    int64_t at = transformsOffset + (static_cast<int64_t>(frame) * numBones + bone) * transformSize;
    rotation = file.quaternionAt(at);
    position = file.vector3At(at + 16);
    return true;
}

Vector3 AnimationResource::getMovement(int frame) const
{
    if (frame < 0 || frame >= numFrames)
        return Vector3();
    return ModelFileView(bytes, length)
        .vector3At(movementOffset + static_cast<int64_t>(frame) * movementSize);
}

Vector3 AnimationResource::getFrameBoundsMin(int frame) const
{
    if (boundsOffset < 0 || frame < 0 || frame >= numFrames)
        return Vector3(-20.0f, -20.0f, 0.0f);
    return ModelFileView(bytes, length).vector3At(boundsOffset + static_cast<int64_t>(frame) * boundsSize);
}

Vector3 AnimationResource::getFrameBoundsMax(int frame) const
{
    if (boundsOffset < 0 || frame < 0 || frame >= numFrames)
        return Vector3(20.0f, 20.0f, 60.0f);
    // A bounds record of 28 bytes holds the minimum at 0, the maximum at 12 and the radius at 24.
    return ModelFileView(bytes, length)
        .vector3At(boundsOffset + static_cast<int64_t>(frame) * boundsSize + 12);
}

float AnimationResource::getFrameRadius(int frame) const
{
    if (boundsOffset < 0 || frame < 0 || frame >= numFrames)
        return 30.0f;
    return ModelFileView(bytes, length).floatAt(boundsOffset + static_cast<int64_t>(frame) * boundsSize + 24);
}

void AnimationResource::printInfo()
{
    logPrint(formatString("  NumFrames - %d\n", numFrames));
}

Resource* loadAnimationResource(const String& name, unsigned char* data, int length, int)
{
    AnimationResource* animation = new AnimationResource;
    animation->setFileData(data, length);
    if (!animation->read(animation->getData(), animation->getSize(), name)) {
        // A refused file's buffer goes back to the loader, which frees it.
        animation->setKeepsFileData(false);
        delete animation;
        return nullptr;
    }
    return animation;
}

Resource* createEmptyAnimationResource(const String& name)
{
    AnimationResource* animation = new AnimationResource;
    auto* header =
        static_cast<unsigned char*>(gMemoryStats.allocate(AnimationResource::headerSize, MemoryGraphics));
    if (header) {
        std::memset(header, 0, AnimationResource::headerSize);
        animation->setFileData(header, AnimationResource::headerSize);
    }
    // The result can be ignored: accepted or refused, the resource ends up with no frames and no
    // bounds.
    animation->read(animation->getData(), animation->getSize(), name);
    return animation;
}

// ---- Animation ----

Animation::~Animation()
{
    // The animation owns its commands, which is why it cannot be copied: two copies would delete
    // them twice.
    for (AnimationCommand* command : clientCommands)
        delete command;
    for (AnimationCommand* command : serverCommands)
        delete command;
}

AnimationResource* Animation::getAnimationResource() const
{
    if (animationFile.isEmpty() || !gResourceSystem)
        return nullptr;
    // A resource of another type gives null here, just like a missing one.
    return dynamic_cast<AnimationResource*>(gResourceSystem->getResource(animationFile));
}

int Animation::getNumFrames() const
{
    if (type == 0)
        return frames;
    AnimationResource* resource = getAnimationResource();
    return resource ? resource->getNumFrames() : 0;
}

float Animation::getDuration() const
{
    if (fps <= 0.0f)
        return 0.0f;
    return static_cast<float>(getNumFrames()) / fps;
}

// The rate at which the frames fill the given time: 40 frames in 2 seconds need 20 fps. A time of
// zero or less keeps the animation's own rate.
float Animation::getFpsForDuration(float seconds) const
{
    if (seconds <= 0.0f)
        return fps;
    return static_cast<float>(getNumFrames()) / seconds;
}

float Animation::getMoveSpeed() const
{
    AnimationResource* resource = getAnimationResource();
    if (!resource || resource->getNumFrames() <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int f = 0; f < resource->getNumFrames(); ++f)
        sum += resource->getMovement(f).x;
    // The mean x movement per frame times the frame rate; y and z do not count. If x adds up to 6
    // over 30 frames at 20 fps, the speed is 4 per second.
    return fps * sum / static_cast<float>(resource->getNumFrames());
}

AnimationCommand* Animation::getCommand(int index, bool client) const
{
    const Array<AnimationCommand*>& list = client ? clientCommands : serverCommands;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[index];
}

int Animation::getNumCommands(bool client) const
{
    return static_cast<int>((client ? clientCommands : serverCommands).size());
}

int Animation::findNextCommand(int query, int frame, int after, bool client) const
{
    const Array<AnimationCommand*>& list = client ? clientCommands : serverCommands;
    // Pass the last index returned as "after" to go on from there, until -1 comes back; -1 starts
    // at the first command.
    int start = after < -1 ? 0 : after + 1;
    // Only frame queries need the frame count, so entry and exit queries do not touch the
    // animation file.
    int lastFrame = query == QueryFrame ? getNumFrames() - 1 : 0;
    for (int i = start; i < static_cast<int>(list.size()); ++i) {
        const AnimationCommand& command = *list[i];
        // Entry and exit queries have the same values as their triggers, 1 and 2, so they compare
        // directly. A TriggerEvery command answers frame queries only.
        if (query != QueryFrame) {
            if (command.trigger == query)
                return i;
            continue;
        }
        switch (command.trigger) {
        case TriggerEvery:
            return i;
        case TriggerFirst:
            if (frame == 0)
                return i;
            break;
        case TriggerLast:
            // In an animation of one frame, frame 0 meets both the first and the last trigger.
            if (frame == lastFrame)
                return i;
            break;
        case TriggerFrame:
            if (frame == command.frame)
                return i;
            break;
        default:
            break;
        }
    }
    return -1;
}

int Animation::getCommandFrame(const String& commandName) const
{
    for (const AnimationCommand* command : serverCommands) {
        if (command->name.size() != commandName.size() || command->name.compareNoCase(commandName) != 0)
            continue;
        switch (command->trigger) {
        case TriggerLast:
            // One past the last index, so the command's time equals the full duration: 30 frames
            // at 20 fps give 1.5 seconds, although findNextCommand matches it at frame 29.
            return getNumFrames();
        case TriggerFrame:
            return command->frame;
        default:
            return 0;
        }
    }
    return 0;
}

float Animation::getCommandTime(const String& commandName, float givenFps) const
{
    // A given rate above zero replaces the animation's own: a command at frame 12 comes after 0.5
    // seconds at 24 fps.
    float rate = givenFps > 0.0f ? givenFps : fps;
    if (rate <= 0.0f)
        return 0.0f;
    return static_cast<float>(getCommandFrame(commandName)) / rate;
}
