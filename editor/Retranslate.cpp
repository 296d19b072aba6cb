/*
 * Walks a component tree and replaces the visible texts by their translation, starting from the
 * language they are in now. Each component is handled by its type, then its tooltip, then its
 * children, and last its own languageChanged(). The desktop version does this for each top-level
 * window and is registered as the hook for language changes.
 */
#include "editor/Retranslate.h"

#include "editor/theme/SegmentedControl.h"
#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"

namespace dorven::i18n
{
void retranslateComponent(juce::Component& component, int sourceLanguageIndex)
{
    // The mark shuts out the whole subtree, including its tooltips and languageChanged() calls.
    if (component.getProperties().contains("noTranslate"))
        return;

    const auto again = [sourceLanguageIndex](const juce::String& text) {
        return retranslateText(text, sourceLanguageIndex);
    };

    if (auto* label = dynamic_cast<juce::Label*>(&component))
    {
        // A label open for typing is left alone so that the user's input is not overwritten.
        if (! label->isBeingEdited())
            label->setText(again(label->getText()), juce::dontSendNotification);
    }
    else if (auto* button = dynamic_cast<juce::Button*>(&component))
    {
        button->setButtonText(again(button->getButtonText()));
    }
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(&component))
    {
        // Texts are changed in place under their item ids, so the selection survives.
        for (int i = 0; i < combo->getNumItems(); ++i)
            combo->changeItemText(combo->getItemId(i), again(combo->getItemText(i)));
        combo->setTextWhenNothingSelected(again(combo->getTextWhenNothingSelected()));
    }
    else if (auto* segments = dynamic_cast<theme::SegmentedControl*>(&component))
    {
        juce::StringArray captions;
        for (const auto& caption : segments->getItems())
            captions.add(again(caption));
        segments->setItems(captions);
        segments->repaint();
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*>(&component))
    {
        theme::setPlaceholder(*editor, again(editor->getTextToShowWhenEmpty()));
    }

    // Not part of the chain above, because a button or combo box can carry a tooltip too.
    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*>(&component))
        tooltipClient->setTooltip(again(tooltipClient->getTooltip()));

    // A slider's children are its value box and buttons, which show numbers and not captions.
    if (dynamic_cast<juce::Slider*>(&component) == nullptr)
        for (auto* child : component.getChildren())
            if (child != nullptr)
                retranslateComponent(*child, sourceLanguageIndex);

    // Comes after the children, so that a component measuring their texts, as the editor does for
    // its cards, sees the new ones.
    if (auto* translatable = dynamic_cast<Translatable*>(&component))
        translatable->languageChanged();

    component.repaint();
}

void retranslate(juce::Component& component)
{
    // Keeps the index within 0 to 2, so a stored 5 would be read as 2.
    retranslateComponent(component, juce::jlimit(0, 2, currentLanguageIndex.load(std::memory_order_relaxed)));
}

void retranslateDesktop(int sourceLanguageIndex)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent(i))
            retranslateComponent(*component, sourceLanguageIndex);
}

void installScreenRetranslation()
{
    setScreenRetranslation(&retranslateDesktop);
}
} // namespace dorven::i18n
