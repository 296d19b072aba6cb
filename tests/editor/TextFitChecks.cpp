#include "TextFitChecks.h"

#include "editor/theme/SegmentedControl.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"
#include "support/DrawnText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dorven::test
{
namespace
{
// The component's area that shows on screen, in the editor's coordinates.
juce::Rectangle<float> visibleArea(const juce::Component& c, const juce::Component& editor)
{
    auto area = editor.getLocalArea(&c, c.getLocalBounds()).toFloat();
    for (auto* p = c.getParentComponent(); p != nullptr && p != &editor; p = p->getParentComponent())
        area = area.getIntersection(editor.getLocalArea(p, p->getLocalBounds()).toFloat());
    return area;
}

juce::String className(const juce::Component& c)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name != nullptr ? juce::String(name.get()) : juce::String(typeid(c).name());
}

// The component's name (or class) and those of its parents, for the failure message.
juce::String pathOf(const juce::Component* c)
{
    juce::StringArray names;
    for (; c != nullptr; c = c->getParentComponent())
        names.insert(0, c->getName().isNotEmpty() ? "\"" + c->getName() + "\"" : className(*c));
    return names.joinIntoString(" / ");
}

// The texts a JUCE widget was given to show.
juce::StringArray ownTexts(const juce::Component& c)
{
    juce::StringArray texts;
    if (auto* button = dynamic_cast<const juce::Button*>(&c))
        texts.add(button->getButtonText());
    if (auto* label = dynamic_cast<const juce::Label*>(&c))
        texts.add(label->getText());
    if (auto* editor = dynamic_cast<const juce::TextEditor*>(&c))
        texts.add(editor->getTextToShowWhenEmpty());
    if (auto* segments = dynamic_cast<const theme::SegmentedControl*>(&c))
        texts.addArray(segments->getItems());
    return texts;
}

// Dots that belong to the text ("Save as...", "Genre...: "): the drawn line is part of one of the
// tables' texts in English or in the language shown, or of a text the component was given (a line
// of it, or a piece of it wrapped onto a line).
bool isWholeText(const juce::String& text, const juce::Component& c)
{
    const auto drawn = text.removeCharacters(" ");
    const auto holds = [&](const juce::String& known) { return known.removeCharacters(" ").contains(drawn); };
    for (const auto& own : ownTexts(c))
        if (holds(own))
            return true;
    for (const auto& [english, translated] : i18n::getTables()[1])
        if (holds(english))
            return true;
    for (const auto& [english, translated] : i18n::getCurrentTable())
        if (holds(translated))
            return true;
    return false;
}

bool sameLetters(const juce::String& a, const juce::String& b)
{
    return a.removeCharacters(" ") == b.removeCharacters(" ");
}

// A line the component paints itself (not a widget's caption, which must show whole) and that
// hovering shows whole: a line of the tooltip starts with what was drawn.
bool tooltipHoldsWhole(juce::Component& editor, const DrawnRun& run)
{
    auto* c = const_cast<juce::Component*>(run.component);
    if (! ownTexts(*c).isEmpty() || dynamic_cast<juce::ComboBox*>(c->getParentComponent()) != nullptr)
        return false;
    const auto centre = c->getLocalPoint(&editor, run.ink.getCentre()).roundToInt();
    mouseMove(*c, centre);
    auto* client = dynamic_cast<juce::TooltipClient*>(c);
    if (client == nullptr)
        return false;
    // What stands before the dots starts a line of the tooltip, what follows them (a middle ellipsis) ends it.
    const auto shown = run.text.trim().removeCharacters(" ").replace(juce::CharPointer_UTF8("\xe2\x80\xa6"), "...");
    const auto head = shown.upToFirstOccurrenceOf("..", false, false);
    const auto tail = shown.fromLastOccurrenceOf("..", false, false).trimCharactersAtStart(".");
    for (auto line : juce::StringArray::fromLines(client->getTooltip()))
        if (line = line.removeCharacters(" "); head.isNotEmpty() && line.startsWith(head) && line.endsWith(tail)
                                               && line.length() > head.length() + tail.length())
            return true;
    return false;
}

// The widgets a text must not run into, with their areas on screen.
std::vector<std::pair<const juce::Component*, juce::Rectangle<float>>> controlsOf(juce::Component& editor)
{
    std::vector<std::pair<const juce::Component*, juce::Rectangle<float>>> controls;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
                continue;
            if (dynamic_cast<juce::Button*>(child) != nullptr || dynamic_cast<juce::ComboBox*>(child) != nullptr
                || dynamic_cast<juce::Slider*>(child) != nullptr || dynamic_cast<juce::TextEditor*>(child) != nullptr
                || dynamic_cast<theme::SegmentedControl*>(child) != nullptr)
                controls.emplace_back(child, visibleArea(*child, editor));
            walk(*child);
        }
    };
    walk(editor);
    return controls;
}

bool isWithin(const juce::Component* inner, const juce::Component* outer)
{
    return inner == outer || (outer != nullptr && outer->isParentOf(inner));
}

// Every item of every visible box drawn as the box shows it when chosen, and every segment of a
// segmented control drawn chosen.
std::vector<DrawnRun> boxItems(juce::Component& editor)
{
    std::vector<DrawnRun> runs;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            {
                juce::Label* label = nullptr;
                for (auto* part : box->getChildren())
                    if (auto* l = dynamic_cast<juce::Label*>(part))
                        label = l;
                const int chosen = box->getSelectedId();
                for (int i = 0; label != nullptr && i < box->getNumItems(); ++i)
                {
                    box->setSelectedId(box->getItemId(i), juce::dontSendNotification);
                    auto drawn = drawnText(*label, &editor);
                    for (auto& run : drawn)
                        if (! run.text.trim().isEmpty())
                            runs.push_back(run);
                }
                box->setSelectedId(chosen, juce::dontSendNotification);
                continue;
            }
            // A segment's caption is bold while it is the chosen one.
            if (auto* segments = dynamic_cast<theme::SegmentedControl*>(child))
            {
                const int chosen = segments->getSelectedIndex();
                for (int i = 0; i < segments->getItems().size(); ++i)
                {
                    segments->setSelectedIndex(i, juce::dontSendNotification);
                    auto drawn = drawnText(*segments, &editor);
                    runs.insert(runs.end(), drawn.begin(), drawn.end());
                }
                segments->setSelectedIndex(chosen, juce::dontSendNotification);
                continue;
            }
            walk(*child);
        }
    };
    walk(editor);
    return runs;
}

} // namespace

juce::StringArray textFitFaults(juce::Component& editor)
{
    const auto runs = drawnTextOfTree(editor);
    const auto controls = controlsOf(editor);
    juce::StringArray faults;
    const auto describe = [&](const DrawnRun& run, const juce::String& what) {
        faults.add("\"" + run.text + "\" " + what + "  [" + pathOf(run.component) + " at "
                   + run.ink.toNearestInt().toString() + "]");
    };

    std::vector<const DrawnRun*> shown;
    for (const auto& run : runs)
        if (run.ink.intersects(visibleArea(*run.component, editor)))
            shown.push_back(&run);

    for (const auto* run : shown)
    {
        if (run->horizontalScale < 0.79f)
            describe(*run, "squeezed to " + juce::String(juce::roundToInt(100.0f * run->horizontalScale)) + " %");
        if (hasEllipsis(run->text) && ! isWholeText(run->text, *run->component) && ! tooltipHoldsWhole(editor, *run))
            describe(*run, "cut short");
        if (run->clipped)
            describe(*run, "clipped by its component");
        // Ink that reaches into another control (or touches it) runs into it.
        const auto reach = run->ink.expanded(2.0f, 0.0f);
        for (const auto& [control, area] : controls)
        {
            const auto common = reach.getIntersection(area);
            if (! isWithin(run->component, control) && ! isWithin(control, run->component) && common.getWidth() > 1.0f
                && common.getHeight() > 1.0f)
                describe(*run, "runs into " + pathOf(control));
        }
    }
    for (const auto& item : boxItems(editor))
    {
        if (hasEllipsis(item.text) && ! isWholeText(item.text, *item.component))
            describe(item, "cut short when chosen");
        if (item.horizontalScale < 0.79f)
            describe(item, "squeezed when chosen");
    }

    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
        {
            const auto& a = *shown[i];
            const auto& b = *shown[j];
            const auto common = a.ink.expanded(2.0f, 0.0f).getIntersection(b.ink);
            // The same text drawn again a pixel off is a glow or shadow pass.
            if (common.getWidth() > 1.0f && common.getHeight() > 1.0f && ! sameLetters(a.text, b.text))
                describe(a, "overlaps or touches \"" + b.text + "\"");
        }
    return faults;
}
} // namespace dorven::test
