#pragma once
// Attachment tags ("tag" files): named points that hang from a skeleton bone
// at a fixed offset and rotation, where effects, weapons, lights and other
// models are attached. One record per tag: name, parent bone name, then
// position x y z and rotation w x y z on the same line.
//
// The parent bone is known by name in the file; its index is resolved
// against the model's skeleton on first use and kept from then on.
#include "assets/ResourceManager.h"
#include "core/Containers.h"
#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector3.h"

class SkeletonResource;

struct ModelTag {
    String name;
    String parentBoneName;
    int parentBone = -1;
    Vector3 position;                // offset from the parent bone
    Quaternion rotation{0, 0, 0, 1}; // relative to the parent bone
};

class TagsResource : public Resource {
  public:
    TagsResource() = default;

    // Appends the records of a tags file; missing values read as empty or 0.
    void parse(const unsigned char* bytes, int length);

    int getNumTags() const { return static_cast<int>(tags.size()); }
    bool isResolved() const { return resolved; }
    // Gives every tag the first bone whose name equals its parent bone name
    // ignoring case (-1 when none) and marks the tags resolved. A null
    // skeleton leaves every index -1.
    void resolveParents(const SkeletonResource* skeleton);
    // The first tag of that name ignoring case, -1 when none; resolves the
    // parents first when they are not yet.
    int findTag(const String& name, const SkeletonResource* skeleton);

    void printInfo() override;

    Array<ModelTag> tags;

  private:
    bool resolved = false;
};

// The text of a tags file: one line per tag, the parent bone named by its
// index in skeleton. Names that hold a blank are quoted so they read back.
String buildTagsText(const Array<ModelTag>& tags, const SkeletonResource* skeleton);

Resource* loadTagsResource(const String& name, unsigned char* data, int length, int userValue);
