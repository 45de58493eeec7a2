/*
 * Each override builds the end of its line from the tags and, where there is one, the scale, slot
 * or attachment, then passes it to add, which puts the operation, entity number and name in front
 * and appends the line to calls. All operations share that one list, so their order across kinds
 * is kept. Objects that overlap in time must end in the reverse order of their making, because
 * each puts back the hooks it found.
 */
#pragma once
// Effect hooks that write down each call as one line, "operation entity
// name tag [tag2] [slot|scale]", installed for their lifetime.
#include <cstdio>
#include <vector>

#include "client/ClientEffectHooks.h"
#include "client/entities/EntityClient.h"
#include "core/String.h"

class RecordingEffectHooks : public ClientEffectHooks {
  public:
    // previous is read before the body installs this object, so it can't end up pointing at the
    // object itself.
    RecordingEffectHooks() : previous(&getClientEffectHooks()) { setClientEffectHooks(this); }
    ~RecordingEffectHooks() override { setClientEffectHooks(previous); }
    // A copy's destructor would put the previous hooks back while the original is still recording.
    RecordingEffectHooks(const RecordingEffectHooks&) = delete;
    RecordingEffectHooks& operator=(const RecordingEffectHooks&) = delete;

    void startEffect(EntityClient& e, const String& effect, const String& tag, float scale) override
    {
        // The scale stands last: entity 12, effect "fire", tag "hand", scale 1.5 gives
        // "startEffect 12 fire hand 1.5".
        add("startEffect", e, effect, tag + " " + number(scale));
    }
    void stopEffect(EntityClient& e, const String& effect, const String& tag) override
    {
        add("stopEffect", e, effect, tag);
    }
    void spawnEffect(EntityClient& e, const String& effect, const String& tag, float scale) override
    {
        add("spawnEffect", e, effect, tag + " " + number(scale));
    }
    void startBeam(EntityClient& e, const String& beam, const String& tag) override
    {
        add("startBeam", e, beam, tag);
    }
    void stopBeam(EntityClient& e, const String& beam, const String& tag) override { add("stopBeam", e, beam, tag); }
    void startSwipe(EntityClient& e, const String& s, const String& t1, const String& t2, int slot) override
    {
        add("startSwipe", e, s, swipeTail(t1, t2, slot));
    }
    void stopSwipe(EntityClient& e, const String& s, const String& t1, const String& t2, int slot) override
    {
        add("stopSwipe", e, s, swipeTail(t1, t2, slot));
    }
    void startAttachedSwipe(EntityClient& e, const String& s, const String& t1, const String& t2,
                            const String& attachment) override
    {
        add("startAttachedSwipe", e, s, t1 + " " + t2 + " " + attachment);
    }
    void stopAttachedSwipe(EntityClient& e, const String& s, const String& t1, const String& t2,
                           const String& attachment) override
    {
        add("stopAttachedSwipe", e, s, t1 + " " + t2 + " " + attachment);
    }

    void attachEmitter(EntityClient& e, const String& effect) override
    {
        // With no tag the line still gets the space before it, so an expected text must end in
        // one: "attachEmitter 12 smoke ".
        add("attachEmitter", e, effect, "");
    }

    std::vector<String> calls;

  private:
    static String number(float value)
    {
        char text[32];
        // %g writes 1.0 as "1" and 0.25 as "0.25". It keeps six significant digits, so a whole
        // number of seven digits or more, such as 1234567, comes out as 1.23457e+06.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    static String swipeTail(const String& t1, const String& t2, int slot)
    {
        return t1 + " " + t2 + " " + number(static_cast<float>(slot));
    }
    void add(const char* operation, EntityClient& e, const String& name, const String& tail)
    {
        // Starting from a String makes each + a String concatenation; two plain character pointers
        // can't be added.
        calls.push_back(String(operation) + " " + number(static_cast<float>(e.getEntityNumber())) + " " + name +
                        " " + tail);
    }

    // Not owned; it has to outlive this object, whose destructor installs it again.
    ClientEffectHooks* previous;
};
