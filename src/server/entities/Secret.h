#pragma once
// Secret: an invisible marker that opens the way to the world's treasure
// level, once per world for each player who finds the right conditions: at
// night, with only mostly red torches burning within 100 (and at least
// one). A player's found secrets are bits of his SpecificSecrets statistic,
// one per world number; a world number outside 0..31 has no bit, so such a
// secret never opens (logged once). Its entry: type Object, "ObjectType
// Secret", "SecretIndex" 1 for one that opens (other values never do).
#include "server/Systems.h"
#include "server/entities/Entity.h"

class Secret : public Entity {
  public:
    Secret();
    ~Secret() override;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    void setupForLevel(int levelIndex) override;
    void activate(Entity* user) override;

    int getSecretIndex() const { return secretIndex; }
    int getMarkBit() const { return markBit; }
    // True when every condition but the player's mark holds.
    bool canOpenNow() const;

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotSecret];

  private:
    bool hasOnlyRedTorchesNear() const;

    int secretIndex = 0;
    int markStat = -1;
    int markBit = -1;
    bool badBitLogged = false;
};
