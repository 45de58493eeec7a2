#pragma once
// ScreenShake: how hard the screen shakes and how fast that fades, as the
// server's "shake" line sets it. Part of the client game object; the game
// frame moves the camera by it and lets it fade.
class ScreenShake {
  public:
    // A time of 0 or less stops the shake at once. False, with nothing
    // changed, for a value that is no finite number (a server line is
    // outside input).
    bool start(float strength, float seconds);
    void clear()
    {
        strength = 0.0f;
        decay = 0.0f;
    }

    float strength = 0.0f;
    // Strength lost per second.
    float decay = 0.0f;
};
