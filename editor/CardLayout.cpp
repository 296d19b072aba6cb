/*
 * Works out widths, positions, collapsing, drag order and the saved text of a card row from plain
 * values, with no state kept between calls. fitRow and reopenSqueezed edit the caller's cards and
 * lists in place, both measuring with rowWidth, and computeCardBounds turns the resulting flags
 * into rectangles. Cards are known by index, so openOrder and squeezed must match the current
 * order of cards.
 */
#include "editor/CardLayout.h"

#include <algorithm>
#include <numeric>

namespace dorven::cards
{
int rowWidth(const std::vector<CardState>& cards)
{
    int total = 0;
    for (const auto& card : cards)
        total += card.collapsed ? collapsedWidth : card.preferredWidth;
    // jmax keeps an empty row at 0 instead of minus one gap.
    return total + cardGap * juce::jmax(0, (int) cards.size() - 1);
}

std::vector<juce::Rectangle<int>> computeCardBounds(const std::vector<CardState>& cards, int rackWidth,
                                                    int rackHeight)
{
    int openWidth = 0;
    int collapsedCount = 0;
    int lastOpen = -1;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        if (cards[i].collapsed)
            ++collapsedCount;
        else
        {
            openWidth += cards[i].preferredWidth;
            lastOpen = (int) i;
        }
    }

    // One gap is added because n cards have only n - 1 gaps. With a rack of 1000, one collapsed
    // card and open ones preferring 300 and 400, 1012 - 44 - 36 = 932 remains; the open cards get
    // 399 and 532 + 1 = 533, and the row ends exactly at 1000.
    const int available = rackWidth + cardGap - collapsedWidth * collapsedCount - cardGap * (int) cards.size();
    const float factor = openWidth > 0 ? (float) available / (float) openWidth : 1.0f;

    std::vector<juce::Rectangle<int>> bounds;
    bounds.reserve(cards.size());
    int x = 0;
    int given = 0;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        int width = collapsedWidth;
        if (! cards[i].collapsed)
        {
            width = (int) i == lastOpen ? available - given
                                        : juce::roundToInt((float) cards[i].preferredWidth * factor);
            given += width;
        }
        width = juce::jmax(0, width); // a row too narrow for one open card leaves it no width
        bounds.emplace_back(x, 0, width, rackHeight);
        x += width + cardGap;
    }
    return bounds;
}

std::vector<int> fitRow(std::vector<CardState>& cards, std::vector<int>& openOrder, int rackWidth)
{
    std::vector<int> changed;
    if (cards.empty())
        return changed;

    // An empty openOrder counts as no open card whatever the flags say; card 0 is reported only if
    // its flag changes.
    if (openOrder.empty())
    {
        if (cards.front().collapsed)
            changed.push_back(0);
        cards.front().collapsed = false;
        openOrder.push_back(0);
    }

    // One card stays open even if the row is still too wide; computeCardBounds then shrinks it.
    // Three open cards of 400 need 1224, so a rack of 1000 collapses one and the row becomes 868.
    while (openOrder.size() >= 2 && rowWidth(cards) > rackWidth)
    {
        const int oldest = openOrder.front();
        openOrder.erase(openOrder.begin());
        if (! cards[(size_t) oldest].collapsed)
            changed.push_back(oldest);
        cards[(size_t) oldest].collapsed = true;
    }
    return changed;
}

std::vector<int> reopenSqueezed(std::vector<CardState>& cards, std::vector<int>& openOrder, std::vector<int>& squeezed,
                                int rackWidth)
{
    std::vector<int> opened;
    while (! squeezed.empty())
    {
        const int last = squeezed.back();
        auto& card = cards[(size_t) last];
        if (card.collapsed)
        {
            card.collapsed = false;
            // The card is opened on trial so that rowWidth can measure it. If it does not fit, it
            // stays last in squeezed and the loop ends, so no card collapsed earlier overtakes it.
            if (rowWidth(cards) > rackWidth)
            {
                card.collapsed = true;
                break;
            }
            // Going backwards and inserting at the front restores the old order: squeezed {0, 2}
            // with openOrder {1} gives {2, 1}, then {0, 2, 1}.
            openOrder.insert(openOrder.begin(), last);
            opened.push_back(last);
        }
        squeezed.pop_back();
    }
    return opened;
}

std::vector<int> dragOrder(const std::vector<int>& centres, int index, int centre)
{
    std::vector<int> order((size_t) centres.size());
    std::iota(order.begin(), order.end(), 0);
    if (index < 0 || index >= (int) centres.size())
        return order;

    // With centres {100, 300, 500}, dragging card 0 to 350 passes only 300 and gives {1, 0, 2}.
    // Equal centres do not swap, and at most one of the two loops moves the card.
    int i = index;
    while (i + 1 < (int) order.size() && centres[(size_t) order[(size_t) i + 1]] < centre)
    {
        std::swap(order[(size_t) i], order[(size_t) i + 1]);
        ++i;
    }
    while (i > 0 && centres[(size_t) order[(size_t) i - 1]] > centre)
    {
        std::swap(order[(size_t) i], order[(size_t) i - 1]);
        --i;
    }
    return order;
}

juce::String layoutText(const juce::StringArray& ids, const std::vector<bool>& collapsed)
{
    juce::StringArray tokens;
    // A card without an entry in collapsed is written as open.
    for (int i = 0; i < ids.size(); ++i)
        tokens.add(ids[i] + ((size_t) i < collapsed.size() && collapsed[(size_t) i] ? ":0" : ":1"));
    return tokens.joinIntoString(",");
}

ParsedLayout parseLayoutText(const juce::StringArray& ids, const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, ",", "");

    ParsedLayout out;
    std::vector<bool> placed((size_t) ids.size(), false);
    for (const auto& token : tokens)
    {
        const int colon = token.indexOfChar(':');
        const auto id = colon >= 0 ? token.substring(0, colon) : token;
        const int card = ids.indexOf(id);
        // The first mention of an id wins, so "a:0,a:1" leaves a out of openList.
        if (card < 0 || placed[(size_t) card])
            continue;
        placed[(size_t) card] = true;
        out.order.push_back(card);
        if (token.endsWith(":1"))
            out.openList.push_back(card);
    }

    if (out.order.empty())
        return {};
    for (int i = 0; i < ids.size(); ++i)
        if (! placed[(size_t) i])
            out.order.push_back(i);
    return out;
}
} // namespace dorven::cards
