#pragma once
// The on-screen messages: short centred notices, debug read-outs and the
// event log (kind 4, the server's "msg" lines), which fades like the rest
// but stays in the list for browsing back and is saved with the character.
//
// A message of a kind other than 0 replaces the one of its kind unless it
// is stacked; stacked messages pile upwards. Kind 6 moves aside while a
// full-screen menu is open; kind 8 gets a background box.
#include <functional>
#include <map>
#include <memory>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"

class InterfaceSpace;
class RenderSettings;
class StandardResources;
class TextDrawing;

struct TextMessage {
    String text;     // as passed: tokens and codes untranslated
    UCString wideText; // translated, with line breaks: what is drawn
    float x = 0.0f;
    float y = 0.0f;
    Time showUntil;
    Time fadeEnd; // showUntil + 1 s; the message expires after it
    int kind = 0;
    bool stacked = false;
    int orientation = 0;
    bool visible = true;
};

class TextMessages {
  public:
    static constexpr int LogKind = 4;

    TextMessages(TextDrawing& text, StandardResources& resources, RenderSettings& settings,
                 const InterfaceSpace& space);
    ~TextMessages();

    // The variables the messages read; the settings' registration binds them.
    void bindUserVars();

    void addTextMessage(const String& text, float x, float y, float duration, int kind, int orientation,
                        bool stacked);
    // Kind 8 at the interface's centre-text position for 1.5 s, centred.
    void addCenterTextMessage(const String& text);
    // The first message of the kind; null for kind 0 or when there is none.
    TextMessage* findTextMessage(int kind);
    bool isBrowsingTextEvents() const { return browseOffset > 0; }
    void clearTextMessages();

    // The log in the character file: its count as a 32-bit int, then each
    // text. Loading replaces every message, stops at the first failed read
    // and keeps at most ui_maxTextEventsSaved entries, the newest.
    void saveTextEvents(PackedData& data) const;
    void loadTextEvents(PackedData& data);

    // Once per frame: faded messages go (log messages only turn
    // invisible), and the log is trimmed to ui_maxTextEventsSaved.
    void expireTextMessages();
    // Twice per frame: before the menus (true) and after them.
    void drawTextMessages(bool beforeInterface);

    // The browsing commands.
    void nextTextEvent();
    void prevTextEvent();
    void resetTextEvent() { browseOffset = 0; }
    void hideTextEvents();

    int getLogTotal() const { return logTotal; }
    int getLogVisible() const { return logVisible; }
    int getBrowseOffset() const { return browseOffset; }
    const LinkedList<std::unique_ptr<TextMessage>>& getMessages() const { return messages; }

    // The time messages are measured against; the timer system's by
    // default (tests give their own clock).
    void setClock(std::function<Time()> clock);

  private:
    Time now() const;
    // Line breaks that some later non-blank character follows.
    static int countInnerBreaks(const UCString& text);
    float textEventsTime() const;
    // x adjusted for a widescreen-centred interface.
    float widescreenX(float x) const;
    void drawLogBox(int shown, float smallLine);

    TextDrawing& text;
    StandardResources& resources;
    RenderSettings& settings;
    const InterfaceSpace& space;
    std::function<Time()> clock;

    LinkedList<std::unique_ptr<TextMessage>> messages;
    int logTotal = 0;
    int logVisible = 0;
    int browseOffset = 0;
    Time browseDeadline;

    UserVarRef maxTextEventsSaved;
    UserVarRef textEventsTimeVar;
    UserVarRef fullUseSlots;
};
