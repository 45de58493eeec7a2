#pragma once
// ServerReports: what the server last reported on request: the status of
// the planet the player asked about and the ten causes of a covenant's
// relation toward the player. Part of the client game object.
struct PlanetStatus {
    int storageFood = 0, storageMinerals = 0;
    float rateFood = 0, rateFoodNeeded = 0, rateMinerals = 0, rateTechnology = 0, rateMoney = 0,
          ratePopulation = 0, ninth = 0, shipTime = 0;
};

class ServerReports {
  public:
    static constexpr int relationCauseCount = 10;

    const PlanetStatus& getPlanetStatus() const { return planetStatus; }
    void setPlanetStatus(const PlanetStatus& status) { planetStatus = status; }
    void clearPlanetStatus() { planetStatus = PlanetStatus(); }
    // 0 outside 0..9.
    float getRelationCause(int index) const;
    // Nothing outside 0..9.
    void setRelationCause(int index, float value);
    void clearRelationCauses();

  private:
    PlanetStatus planetStatus;
    float relationCauses[relationCauseCount] = {};
};
