#pragma once
// What the form controls share: their pictures' usage, the select sound,
// the mouse position, and the texts and quads they draw.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/String.h"

class UIWidget;

namespace formcontrols {

// The interface texture usage.
constexpr int UsageInterface = 6;

void loadPicture(const String& name, ResourceHandle& handle);
// The rules' "SoundNameUISelect", or empty without rules.
void loadSelectSound(ResourceHandle& handle);
// For the local player's entity.
void playSound(const ResourceHandle& sound);
// (0, 0) without an input system.
void getMouse(int& x, int& y);
void drawQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2, const Color& color);
Color white();

} // namespace formcontrols
