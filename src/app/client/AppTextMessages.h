#pragma once
// The client object's on-screen texts answered by the renderer's messages.
// Kind 4, the event log, is the one kind that stacks; a centred text is
// centred on its point.
#include "client/ClientHooks.h"

class AppTextMessages : public ClientTextMessages {
  public:
    void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred,
                        bool stacked) override;
    void clearTextMessages() override;
    void saveTextEvents(PackedData& data) override;
    void loadTextEvents(PackedData& data) override;
};
