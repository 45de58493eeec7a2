// The rows of the widget kinds and the menu types. The widget rows stand in
// the order in which a clone tests a source's class (the first class the
// source is decides); the kinds cloned as a plain widget come last.
#include "ui/WidgetKinds.h"

#include <map>

#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIArrow.h"
#include "ui/widgets/UIBagMenu.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UICheckBox.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UIDropDownMenu.h"
#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"
#include "ui/widgets/UIModelWidget.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIRelationsMenu.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UISkillSlot.h"
#include "ui/widgets/UISkillSlotButtons.h"
#include "ui/widgets/UISkillSlotRecruit.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UIText.h"
#include "ui/widgets/UITextInput.h"
#include "ui/widgets/UITextureList.h"
#include "ui/widgets/UIUseSlot.h"
#include "ui/widgets/UIVirtualKeyInput.h"
// The statistic widgets.
#include "ui/widgets/UIStatBar.h"
#include "ui/widgets/UIStatWidget.h"
#include "ui/widgets/UIStatusEffectIcons.h"

namespace {

template <class T> UIWidget* make()
{
    return new T;
}

// A copy when source is a T; Copy fills the copy from it.
template <class T, void (T::*Copy)(const T&)> UIWidget* cloneAs(const UIWidget& source)
{
    const T* typed = dynamic_cast<const T*>(&source);
    if (!typed)
        return nullptr;
    T* copy = new T;
    (copy->*Copy)(*typed);
    return copy;
}

template <class T> UIMenu* makeMenu()
{
    return new T;
}

const WidgetKind widgetKinds[] = {
    {"UseSlot", make<UIUseSlot>, nullptr},
    {"ItemSlot", make<UIItemSlot>, cloneAs<UIItemSlot, &UIItemSlot::copyItemSlotFrom>},
    {"Help", make<UIHelp>, cloneAs<UIHelp, &UIHelp::copyHelpFrom>},
    // Before "StatValue": a bar and a marker are statistic values too.
    {"StatBar", make<UIStatBar>, cloneAs<UIStatBar, &UIStatBar::copyStatBarFrom>},
    {"StatusEffectIcons", make<UIStatusEffectIcons>,
     cloneAs<UIStatusEffectIcons, &UIStatusEffectIcons::copyStatusEffectIconsFrom>},
    {"StatWidget", make<UIStatWidget>, cloneAs<UIStatWidget, &UIStatWidget::copyStatWidgetFrom>},
    {"StatValue", make<UIStatValue>, cloneAs<UIStatValue, &UIStatValue::copyStatValueFrom>},
    {"TextInput", make<UITextInput>, cloneAs<UITextInput, &UITextInput::copyTextInputFrom>},
    {"List", make<UIList>, cloneAs<UIList, &UIList::copyListFrom>},
    // Before "Button": a list button is a button too.
    {"ListButton", make<UIListButton>, cloneAs<UIListButton, &UIListButton::copyListButtonFrom>},
    {"SkillSlot", make<UISkillSlot>, nullptr},
    {"SkillSlotRecruit", make<UISkillSlotRecruit>, nullptr},
    {"SkillSlotIncrease", make<UISkillSlotIncrease>, nullptr},
    {"DropDownMenu", make<UIDropDownMenu>, cloneAs<UIDropDownMenu, &UIDropDownMenu::copyDropDownMenuFrom>},
    {"DropDownBox", make<UIDropDownBox>, cloneAs<UIDropDownBox, &UIDropDownBox::copyDropDownBoxFrom>},
    {"TextureList", make<UITextureList>, cloneAs<UITextureList, &UITextureList::copyTextureListFrom>},
    {"FilePicker", make<UIFilePicker>, cloneAs<UIFilePicker, &UIFilePicker::copyFilePickerFrom>},
    {"ScrollBar", make<UIScrollBar>, cloneAs<UIScrollBar, &UIScrollBar::copyScrollBarFrom>},
    {"Text", make<UIText>, cloneAs<UIText, &UIText::copyTextFrom>},
    {"CheckBox", make<UICheckBox>, cloneAs<UICheckBox, &UICheckBox::copyCheckBoxFrom>},
    {"Slider", make<UISlider>, cloneAs<UISlider, &UISlider::copySliderFrom>},
    {"VirtualKeyInput", make<UIVirtualKeyInput>,
     cloneAs<UIVirtualKeyInput, &UIVirtualKeyInput::copyVirtualKeyInputFrom>},
    {"Outline", make<UIOutline>, cloneAs<UIOutline, &UIOutline::copyOutlineFrom>},
    // A button or an arrow copied as a plain widget would lose its look and
    // its input: each copies as its own kind.
    {"Button", make<UIButton>, cloneAs<UIButton, &UIButton::copyButtonFrom>},
    {"Arrow", make<UIArrow>, cloneAs<UIArrow, &UIArrow::copyArrowFrom>},
    // Cloned as a plain widget with the base copied.
    {"Widget", make<UIWidget>, nullptr},
    {"SkillSlotDecrease", make<UISkillSlotDecrease>, nullptr},
    {"ModelWidget", make<UIModelWidget>, nullptr},
};

const MenuKind menuKinds[] = {
    {"Menu", makeMenu<UIMenu>},
    {"RelationsMenu", makeMenu<UIRelationsMenu>},
    {"BagMenu", makeMenu<UIBagMenu>},
};

// Menu files name a kind for every widget block: a map keeps the look-up
// off the load time.
template <class Row, size_t N> const Row* findRow(const Row (&rows)[N], const String& typeName)
{
    static const std::map<String, const Row*, NonCaseStringCompare> byName = [&rows] {
        std::map<String, const Row*, NonCaseStringCompare> made;
        for (const Row& row : rows)
            made.emplace(row.typeName, &row);
        return made;
    }();
    auto found = byName.find(typeName);
    return found == byName.end() ? nullptr : found->second;
}

} // namespace

const WidgetKind* findWidgetKind(const String& typeName)
{
    return findRow(widgetKinds, typeName);
}

const MenuKind* findMenuKind(const String& typeName)
{
    return findRow(menuKinds, typeName);
}

UIWidget* cloneWidgetByKind(const UIWidget* source)
{
    if (!source)
        return nullptr;
    // A list-like widget's own bar: the owner's copy makes its own.
    if (const auto* bar = dynamic_cast<const UIScrollBar*>(source); bar && bar->ownedByWidget)
        return nullptr;
    // Likewise the buttons and the name box a file picker made.
    if (const auto* picker = dynamic_cast<const UIFilePicker*>(source->settings.parentWidget);
        picker && picker->madeChild(source))
        return nullptr;
    for (const WidgetKind& kind : widgetKinds)
        if (kind.clone)
            if (UIWidget* copy = kind.clone(*source))
                return copy;
    UIWidget* copy = new UIWidget;
    copy->copyBaseFrom(*source);
    return copy;
}
