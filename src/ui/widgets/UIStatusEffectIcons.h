#pragma once
// A row of icons, one for each status effect on the entity the widget
// shows (up to ten), each effect's icon from its entry's "TextureName";
// icons of running-out effects blink in their last five seconds, and the
// tool-tip names the effect under the mouse. It can be limited to monster
// enhancements (the target's row of enhancement icons).
#include "assets/Resource.h"
#include "core/SimpleData.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

class StatusEffectClient;

// One icon place: the effect shown there and its icon, loaded once per
// change of the effect's definition.
class StatusEffectData : public SimpleData {
  public:
    StatusEffectData() = default;
    ~StatusEffectData() override;
    StatusEffectData(const StatusEffectData&) = delete;
    StatusEffectData& operator=(const StatusEffectData&) = delete;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    // Null clears the place.
    void setEffect(StatusEffectClient* value);
    void clear();

    // Not owned; rewritten before every use.
    StatusEffectClient* effect = nullptr;
    ResourceHandle icon;
    // How many times an icon was asked for (a stable row asks for none).
    int iconLoads = 0;
};

class UIStatusEffectIcons : public UIWidget {
  public:
    static constexpr int maxIcons = 10;
    // The shader usage of an icon.
    static constexpr int iconUsage = 5;

    UIStatusEffectIcons() = default;
    ~UIStatusEffectIcons() override = default;

    void draw() override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // Fills the records from the widget's entity.
    void refreshEffects();
    // The place of every record in use whose effect takes one (-1 for a
    // record whose effect hides its icon), and whether it is drawn now.
    struct Placed {
        int record = 0;
        int place = 0;
        bool drawn = false;
    };
    Array<Placed> placeIcons();
    // The icon's screen rectangle at a place.
    Vector2 getIconCorner(int place) const;
    void copyStatusEffectIconsFrom(const UIStatusEffectIcons& other);

    StatusEffectData records[maxIcons];
    int iconCount = 0;
    Vector2 iconOffset = Vector2(18.0f, 0.0f);
    Vector2 iconSize = Vector2(16.0f, 16.0f);
    bool enhancementsOnly = false;
};
