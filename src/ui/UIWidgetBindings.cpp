// Stand-ins until the bindings land: the colour source changes nothing and
// a parent-linked widget follows its parent; moving towards the level
// centre comes with the bindings.
#include "ui/UIWidget.h"

void UIWidget::applyColorSource() {}

void UIWidget::updatePosition()
{
    if (settings.parentLinked && settings.parentWidget)
        settings.position = settings.parentWidget->settings.position + settings.parentLinkOffset;
}
