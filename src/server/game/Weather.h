#pragma once
// The world's weather.
//
// Seam until the weather issue: it owns no fronts yet, so a reset empties
// nothing, effects are dropped and every place is calm.
#include "core/Position.h"

class Weather {
  public:
    virtual ~Weather() = default;
    virtual void reset() {}
    virtual void update(float) {}
    // Changes when the weather changes: the number of active fronts.
    virtual int getStateIndex() const { return 0; }
    virtual void addEffect(const Position&, float, float) {}
    // Strength and wind at a place.
    virtual void getWeatherAt(const Position&, float& strength, float& wind) const
    {
        strength = 0.0f;
        wind = 0.0f;
    }
};
