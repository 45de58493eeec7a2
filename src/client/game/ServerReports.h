#pragma once
// ServerReports: what the server answers the client's questions with and
// the client keeps until it asks again: the status of the selected planet,
// the ten causes of the relation toward the selected covenant, the chat
// text of the NPC the player talks to and the text shown when the game is
// won. Part of the client game object; the server lines store into it and
// the screens read it.
#include "core/String.h"

struct PlanetStatus {
    int storageFood = 0, storageMinerals = 0;
    float rateFood = 0, rateFoodNeeded = 0, rateMinerals = 0, rateTechnology = 0, rateMoney = 0,
          ratePopulation = 0, ninth = 0, shipTime = 0;
};

class ServerReports {
  public:
    static constexpr int relationCauseCount = 10;

    const PlanetStatus& getPlanetStatus() const { return planetStatus; }
    void setPlanetStatus(const PlanetStatus& value) { planetStatus = value; }
    void clearPlanetStatus() { planetStatus = PlanetStatus(); }

    // 0 outside 0..9.
    float getRelationCause(int index) const;
    // Nothing outside 0..9.
    void setRelationCause(int index, float value);
    void clearRelationCauses();

    const String& getNpcChatText() const { return npcChatText; }
    void setNpcChatText(const String& text) { npcChatText = text; }
    const String& getWonGameText() const { return wonGameText; }
    void setWonGameText(const String& text) { wonGameText = text; }

    // Everything back to nothing reported (a new game).
    void clear();

  private:
    PlanetStatus planetStatus;
    float relationCauses[relationCauseCount] = {};
    String npcChatText;
    String wonGameText;
};
