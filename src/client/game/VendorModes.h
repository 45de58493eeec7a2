#pragma once
// VendorModes: the seven vendor service modes of the interface. While a
// mode is on, a click on an item slot asks the server for that service on
// the item instead of the slot's own action; the slot takes the first mode
// that is on, in the table's order (gambling only changes what the
// interface and the item texts show). One row per mode: its command, its
// flag, and the line the slot sends ("" for gambling). Part of the client
// game object.
#include "core/String.h"

class VendorModes {
  public:
    enum Mode : int {
        RepairItem = 0,
        PayCrew,
        ReduceItemPowerLoad,
        EnhanceItem,
        IncreaseItemDurability,
        CustomOrder,
        Gambling,
        ModeCount
    };
    struct Row {
        const char* command;
        Mode mode;
        // printf pattern of the request, with the slot's group and index;
        // null for a mode the slot does not act on.
        const char* request;
    };
    static const Row rows[ModeCount];

    // The command's argument: any number but 0 turns the mode on (text that
    // is no number reads 0).
    void set(Mode mode, bool on) { flags[mode] = on; }
    bool isOn(Mode mode) const { return flags[mode]; }
    void clear();
    // The line a click on that slot sends, by the first mode that is on;
    // "" when none is.
    String getSlotRequest(int group, int slot) const;

  private:
    bool flags[ModeCount] = {};
};

// The running client game's vendor modes; null without a client game.
const VendorModes* findVendorModes();
