/*
 * Turns a word from an effect file into a kind and a range, and draws from that range on request.
 * parse() looks the word up in a table of forms and falls back to a constant; evaluate() then
 * depends only on the stored kind, min and max.
 */
#include "render/effects/RandomValue.h"

#include <cstdlib>

#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"

namespace {

// The forms a random value takes: the word that starts it, how many
// numbers follow, and how they make the range.
struct RandomForm {
    const char* word;
    int numbers;
    void (*make)(RandomValue& value, float a, float b);
};

// "crand 5" stores -5 to 5, and "randRange 2 3" stores 2 to 3. A form with one number ignores b.
const RandomForm forms[] = {
    {"rand", 1, [](RandomValue& v, float a, float) { v.kind = RandomValue::Range, v.min = 0.0f, v.max = a; }},
    {"crand", 1, [](RandomValue& v, float a, float) { v.kind = RandomValue::Range, v.min = -a, v.max = a; }},
    {"randRange", 2,
     [](RandomValue& v, float a, float b) { v.kind = RandomValue::Range, v.min = a, v.max = b; }},
};

} // namespace

void RandomValue::parse(Tokenizer& tokenizer)
{
    const String word = tokenizer.readString(false);
    for (const RandomForm& form : forms) {
        if (word.compareNoCase(form.word) != 0)
            continue;
        const float a = tokenizer.readFloat(false);
        const float b = form.numbers > 1 ? tokenizer.readFloat(false) : 0.0f;
        form.make(*this, a, b);
        return;
    }
    // The word itself is the number: "2.5" sets min and max to 2.5, and a word that atof cannot
    // read gives 0.
    kind = Constant;
    min = max = static_cast<float>(std::atof(word.c_str()));
}

float RandomValue::evaluate() const
{
    switch (kind) {
    case Constant:
        return min;
    case Range:
        return randomRange(min, max, 0);
    default:
        return 0.0f;
    }
}
