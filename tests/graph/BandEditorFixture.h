#pragma once

#include "graph/EQBandComponent.h"
#include "graph/editing/BandEditingFixture.h"

#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

#include <vector>

namespace dorven::test
{
// A band editor with its dynamic section laid out, and the owner's requests recorded.
class BandEditorFixture : public BandEditingFixture
{
protected:
    EQBandComponent editor { *processor, actions };
    std::vector<int> requests;

    void SetUp() override
    {
        i18n::setLanguage("en", false);
        theme::setSkin("classic", false);
        editor.setBounds(0, 0, 720, 220);
        editor.getDynamicPanel()->setBounds(0, 0, 400, 260);
        editor.onBandChange = [this](int b) { requests.push_back(b); };
    }

    // Shows a band the way the editor does after a selection change.
    void show(int b)
    {
        actions.selection.selectOnly(b);
        editor.setBand(b);
    }
    BandMonitor& monitor(int b) { return processor->engine.getBandMonitor(b); }
    // Feeds a running learn with steps of 32 samples at one level.
    void feed(int b, double levelDb, double seconds)
    {
        const int steps = (int) std::lround(seconds * monitor(b).learnSampleRate() / 32.0);
        for (int i = 0; i < steps; ++i)
            monitor(b).addLearnedLevel(levelDb, 32);
    }
};
} // namespace dorven::test
