#pragma once
// The world's weather.
//
// Seam until the weather issue: it owns no fronts yet, so a reset empties
// nothing, effects are dropped and every place is calm.
#include "core/PackedData.h"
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
    // What a client hears of the weather where its player stands: the
    // intensity and the wind as a vector; calm here.
    virtual void writePlayerWeather(PackedData& data, const Position&) const
    {
        data.writeFloat(0.0f);
        data.writeFloat(0.0f);
        data.writeFloat(0.0f);
    }
};
