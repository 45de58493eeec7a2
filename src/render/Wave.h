#pragma once
// A periodic value of shader scripts: base + amplitude * sin(2 pi (t + x +
// phase)), where t counts the frequency's cycles per minute of the running
// clock's seconds.
class Tokenizer;

class Wave {
  public:
    // Base, amplitude and frequency from the current line (0 for a missing
    // one), then the phase when a fourth number follows on the line.
    void read(Tokenizer& tokenizer);
    float evaluate(float x) const;

    float base = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
};
