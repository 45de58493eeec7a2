#pragma once
// One slot of the hot bar. The player drags an item slot, a skill slot or
// another use slot onto it; it then holds a compact copy of that slot, draws it with
// its own hot key, and uses it on the hot key or the right button (again
// every frame while the key is held, when the contents allow). What it holds
// lives only in the local player's hot-bar records (setUseSlot), which the
// character file saves: every change is stored there, and every change of
// the player rebuilds the copy from the record.
#include <memory>

#include "client/player/PlayerRecords.h"
#include "ui/UIWidget.h"

class UIItemSlot;
class UISlotBase;

class UIUseSlot : public UIWidget {
  public:
    UIUseSlot();
    ~UIUseSlot() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    void clicked() override { use(false); }
    void activate(int button, bool pressed, int x, int y) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    void playerChanged(bool force) override;
    void addedToMenu() override { playerChanged(true); }
    void dropHeldObject() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    bool droppedOnWidget(UIWidget* target) override;
    int getKeyNameMaxDisplayLength() override { return 2; }

    bool use(bool isRepeat);
    // The copy's reference (or the empty record) into the player's record.
    void storeInPlayer();
    void deleteContents();
    void rebuild(int kind, int first, int second, int databaseIndex, bool addedNow, bool flag);
    // Emptied and stored (the console command clearSlot).
    void clear();

    UISlotBase* getContents() const { return contents.get(); }
    // The copy when it is an item slot whose kind has no item left: drawn
    // dimmed with the kind's icon.
    UIItemSlot* getUsedUpItem() const;
    // The record the slot would store now.
    UseSlotInfo getRecord() const;

    std::unique_ptr<UISlotBase> contents;
    int index = -1;
    bool repeating = false;
};
