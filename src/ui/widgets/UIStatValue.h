#pragma once
// A number of the game state shown as text: an attribute of the player, the
// health of the target, a covenant's influence, a record of past
// characters. The binding (which statistic of which object, through the
// widget's entity type) is read from the menu file; the value, its
// conversion and its colour are read anew at every draw and tool-tip. The
// kinds of statistic and the conversions are the rows of StatKinds.cpp.
// The base of the statistic bar and the statistic marker.
#include "core/String.h"
#include "ui/UIWidget.h"

class CharacterClass;
class PlayerClient;

class UIStatValue : public UIWidget {
  public:
    // "No kind": one past the kinds, every source gives 0.
    static constexpr int noKind = 12;

    UIStatValue() = default;
    ~UIStatValue() override = default;

    void draw() override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    bool isStatMaxed() override;
    bool isBaseStatAtMin() override;
    String getText(UITextSource source, int intParam, const String& stringParam) override;

    // Kind by name, the statistic and the maximum in the kind's table (an
    // empty maximum name leaves none).
    void setStat(const String& kindName, const String& statName, const String& maxName);
    // The statistic at its index + offset, from the entity type's source.
    int getValue(int offset) const;
    int getMaxValue() const;
    String getDisplayText(bool full, bool markMaxed);
    String getStringValue() const;
    // The conversion's text of the value ("" for None).
    String getConvertedText() const;
    bool isBaseAttributeAtCap() const;
    int getBaseAttribute() const;
    int getPassiveSkillBonus() const;
    bool isIncreased() const;
    bool isDecreased() const;
    // The price of lowering the shown attribute by one point.
    String getDecreaseAttributeMoneyText() const;
    // The base attribute with " (maxed)" at the cap, coloured with the
    // maxed colour there when one is set.
    String getBaseAttributeText() const;
    // The statistic is one of the six attributes (statistics 6 to 11).
    bool showsAttribute() const;
    void copyStatValueFrom(const UIStatValue& other);

    String statName;
    String divider;
    bool showName = false;
    bool showStringValue = false;
    int statKind = noKind;
    int statIndex = -1;
    int maxIndex = -1;
    int conversion = 0;
    bool showStat = true;
    int maxedColor = 0;
    int increasedColor = 0;
    int decreasedColor = 0;

  protected:
    // The text the tool-tip pages start from and close with.
    void appendClosingLines(String& text);
};

// The local player; null outside a game.
PlayerClient* statLocalPlayer();
