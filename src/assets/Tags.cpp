/*
 * Reads attachment tags from text, ties them to skeleton bones and writes them back as text. parse
 * leaves the parent index of each new tag at -1; resolveParents fills it in from the bone name, at
 * the latest on the first findTag. buildTagsText looks the bone up by that index, so resolve the
 * tags before writing them.
 */
#include "assets/Tags.h"

#include "assets/Skeleton.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"

void TagsResource::parse(const unsigned char* bytes, int length)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(bytes, length, false);
    String name;
    while (tokenizer.readToken(name, true)) {
        ModelTag tag;
        tag.name = name;
        tag.parentBoneName = tokenizer.readString(false);
        float values[7];
        for (float& value : values)
            value = tokenizer.readFloat(false);
        tag.position = Vector3(values[0], values[1], values[2]);
        // The file puts w first, the constructor takes it last: "0 0 5 1 0 0 0" gives position (0,
        // 0, 5) and rotation (0, 0, 0, 1).
        tag.rotation = Quaternion(values[4], values[5], values[6], values[3]);
        tag.parentBone = -1;
        tags.push_back(tag);
        // Anything further on the line is not part of the record.
        String rest;
        // Without this an eighth number on the line would be taken as the name of the next tag.
        while (tokenizer.readToken(rest, false)) {
        }
    }
}

void TagsResource::resolveParents(const SkeletonResource* skeleton)
{
    for (ModelTag& tag : tags)
        tag.parentBone = skeleton ? skeleton->findBone(tag.parentBoneName) : -1;
    // Set for a null skeleton too: findTag will not try again, so call resolveParents directly
    // once a skeleton is there or when it changes.
    resolved = true;
}

int TagsResource::findTag(const String& name, const SkeletonResource* skeleton)
{
    if (!resolved)
        resolveParents(skeleton);
    for (int i = 0; i < getNumTags(); ++i)
        if (tags[i].name.size() == name.size() && tags[i].name.compareNoCase(name) == 0)
            return i;
    return -1;
}

void TagsResource::printInfo()
{
    logPrint(formatString("NumTags - %d\n", getNumTags()));
}

namespace {

// A name that would not read back as one token (empty, with blanks,
// quotes, backslashes or a comment mark) is written quoted, with its
// quotes and backslashes escaped.
String quoteIfBlank(const String& text)
{
    bool plain = !text.empty() && text.find("//") == String::npos && text.find("/*") == String::npos;
    for (unsigned char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\\' || c == 147 || c == 148 || c == 255)
            plain = false;
    return plain ? text : Tokenizer::quote(text);
}

} // namespace

String buildTagsText(const Array<ModelTag>& tags, const SkeletonResource* skeleton)
{
    String text;
    for (const ModelTag& tag : tags) {
        // Without a skeleton the bone is written as an empty quoted name, which keeps the seven
        // numbers in their places when read back.
        String bone = skeleton ? skeleton->getBoneName(tag.parentBone) : String();
        text += quoteIfBlank(tag.name) + " " + quoteIfBlank(bone) + " ";
        text += formatString("%f %f %f ", tag.position.x, tag.position.y, tag.position.z);
        text += formatString("%f %f %f %f\n", tag.rotation.w, tag.rotation.x, tag.rotation.y, tag.rotation.z);
    }
    return text;
}

Resource* loadTagsResource(const String&, unsigned char* data, int length, int)
{
    TagsResource* tags = new TagsResource;
    tags->parse(data, length);
    tags->setKeepsFileData(false);
    return tags;
}
