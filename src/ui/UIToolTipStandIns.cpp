// Stand-ins for the UI system's tool-tip look-ups until they are written:
// no pop-up text and no icons. The show-items state is the bottom help
// panel's.
#include "ui/UISystem.h"
#include "ui/widgets/UIHelp.h"

void UISystem::getToolTip(String& text, String& secondText, Vector2& boxPosition, Vector2& boxSize,
                          float& backgroundAlpha, float& wrapWidth)
{
    (void)boxPosition, (void)boxSize, (void)backgroundAlpha, (void)wrapWidth;
    text.clear();
    secondText.clear();
}

void UISystem::getToolTipImages(ResourceHandle& first, ResourceHandle& second)
{
    first.clear();
    second.clear();
}

bool UISystem::isShowingItems() const
{
    auto* help = dynamic_cast<UIHelp*>(helpBottomWidget);
    return help && help->showingItemLabels();
}
