#pragma once
// A number in an effect file that is either fixed or drawn anew at every
// use: "rand f" draws in [0, f), "crand f" in [-f, f), "randRange a b"
// between a and b, anything else is the constant itself. Draws come from
// random stream 0.
class Tokenizer;

struct RandomValue {
    enum Kind { Constant = 0, Range = 1 };

    RandomValue() = default;
    explicit RandomValue(float value) : min(value), max(value) {}

    // Reads one value from the key's line; nothing there reads as 0.
    void parse(Tokenizer& tokenizer);
    float evaluate() const;

    int kind = Constant;
    float min = 0.0f;
    float max = 0.0f;
};
