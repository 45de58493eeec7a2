#pragma once
// RecruitClient: a crew member of the player's covenant as the client knows
// it, filled from the covenant's own record in every snapshot, with the
// display text the covenant screens list it by.
#include "shared/covenants/RecruitBase.h"

class RecruitClient : public RecruitBase {
  public:
    RecruitClient();
    ~RecruitClient() override = default;

    // The snapshot form of the server's recruit. The record is outside
    // input: false, with the stream marked failed and the recruit
    // unchanged, when it is short, names an entity outside the server's
    // table or carries a list longer than the data.
    bool readPackedData(PackedData& data);
    // The join form for the server: the snapshot's order without the
    // entity.
    void writePackedData(PackedData& data) const;
    // The text follows the entity's level; without an entity it stays.
    void updateText();
    // Takes the record's values of another recruit (its inventory too);
    // what only the client keeps stays.
    void takeRecord(RecruitClient& other);

    // The recruit's entity in the client game; -1 when it has none.
    int entityIndex = -1;
    // Marked by the covenant's snapshot reader; recruits still marked after
    // a snapshot are gone.
    bool stale = false;
    String text;
    int textLevel = -1;

  protected:
    InventoryBase* makeInventory() const override;
};

// The recruit mirroring the local player's current target in the running
// client game; null without a client game or such a recruit.
RecruitClient* findTargetRecruit();
