#pragma once
// How a beam looks, as its "bem" file describes it: texture and blending,
// widths at the start, middle and end, colour, how long it fades, how many
// segments it has and how far and how often its inner points jitter, and
// where its ends come from. Live beams look it up through their handle.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/String.h"

class Tokenizer;

class BeamDefinition : public Resource {
  public:
    BeamDefinition() = default;
    ~BeamDefinition() override = default;

    // The "bem" processor's load: a fresh definition read from the bytes.
    static BeamDefinition* load(const String& name, const unsigned char* data, int length);

    // Reads every key, then settles the end widths and loads the texture.
    // name is for messages.
    void parse(Tokenizer& tokenizer, const String& name);

    ResourceHandle shader;
    String texture;
    bool linked = false;
    bool additive = false;
    bool fade = false;
    float size = 1.0f;
    float maxAge = 1.0f;
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f};
    float length = 100.0f;
    int numSegments = 0;
    float segmentLength = 0.0f;
    float minOffset = 0.0f;
    float maxOffset = 0.0f;
    // -1 after the whole file means size.
    float startSize = -1.0f;
    float endSize = -1.0f;
    float changeTime = 0.1f;
    bool endPointsFromEntity = false;
    float randomEndPoint = 0.0f;
};

// The closing step both beam and swipe files share: a texture name gets its
// folder and is loaded as an additive or a transparent effect shader.
void loadEffectTexture(String& texture, bool additive, ResourceHandle& shader);
