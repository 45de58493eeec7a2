#pragma once
// How a weapon swipe or a trail looks, as its "swp" file describes it:
// texture and blending, colour, the alpha of a new segment, how fast a
// segment fades and how often one is recorded.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/String.h"

class Tokenizer;

class SwipeDefinition : public Resource {
  public:
    SwipeDefinition() = default;
    ~SwipeDefinition() override = default;

    static SwipeDefinition* load(const String& name, const unsigned char* data, int length);
    void parse(Tokenizer& tokenizer, const String& name);

    ResourceHandle shader;
    String texture;
    bool additive = false;
    float maxAge = 1.0f;
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f};
    float updateTime = 0.05f;
};
