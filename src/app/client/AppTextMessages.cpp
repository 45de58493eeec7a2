/*
 * Passes the client's on-screen texts to the renderer's messages, looking the renderer up afresh
 * on each call. Without a renderer, adding and clearing do nothing, while saving and loading still
 * write and read the data.
 */
#include "app/client/AppTextMessages.h"

#include "render/GraphicsRenderer.h"
#include "render/TextMessages.h"
#include "render/TextOrientation.h"

void AppTextMessages::addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred,
                                     bool stacked)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textMessages().addTextMessage(text, static_cast<float>(x), static_cast<float>(y), seconds, kind,
                                                centred ? TextCenter : TextBottomLeft,
                                                stacked || kind == TextMessages::LogKind);
}

void AppTextMessages::clearTextMessages()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textMessages().clearTextMessages();
}

void AppTextMessages::saveTextEvents(PackedData& data)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textMessages().saveTextEvents(data);
    else
        data.writeInt(0, 32);
}

void AppTextMessages::loadTextEvents(PackedData& data)
{
    if (GraphicsRenderer* renderer = graphicsRenderer()) {
        renderer->textMessages().loadTextEvents(data);
        return;
    }
    // With no renderer the texts are read and dropped, which moves the data past them for whatever
    // is read next. The count of 0 that saveTextEvents writes without a renderer reads no strings.
    const int count = data.readInt(32);
    for (int i = 0; i < count && !data.hasFailed(); ++i)
        data.readString();
}
