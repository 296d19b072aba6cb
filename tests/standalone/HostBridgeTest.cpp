/*
 * Checks the standalone functions that report on the audio device and input, and the calls that
 * unmute the input or show the settings. A test either clears the holder access or builds a
 * FakeHolder, and from then on the functions answer from that holder's device, mute value and
 * settings counter. The holder access and the language are shared by the whole process, so each
 * test sets up the state it needs.
 */
#include <gtest/gtest.h>

#include "FakeHolder.h"
#include "state/Translations.h"

using namespace dorven;

TEST(HostBridge, WithoutAHolderNothingIsThereAndNothingHappens)
{
    // With no holder the input reads as muted and inactive, and the two calls at the end only have
    // to return without crashing.
    standalone::setHolderAccess(nullptr);
    EXPECT_FALSE(standalone::isStandalone());
    EXPECT_TRUE(standalone::isInputMuted());
    EXPECT_FALSE(standalone::hasActiveInput());
    EXPECT_EQ(standalone::deviceStatusText(), "");
    standalone::unmuteInput();
    standalone::showAudioSettings();
}

TEST(HostBridge, DeviceStatusTexts)
{
    test::FakeHolder holder;
    EXPECT_TRUE(standalone::isStandalone());
    EXPECT_EQ(standalone::deviceStatusText(), "No audio device - open Audio Settings");
    EXPECT_FALSE(standalone::hasActiveInput());

    const struct
    {
        const char* name;
        double rate;
        int buffer;
        const char* text;
    } cases[] = {
        { "Speakers", 48000.0, 480, "Speakers  -  48.0 kHz  -  480 samples" },
        { "system", 44100.0, 512, "system  -  44.1 kHz  -  512 samples" },
        { "hw:0,0", 96000.0, 64, "hw:0,0  -  96.0 kHz  -  64 samples" },
    };
    for (const auto& c : cases)
    {
        // The rate is shown in kHz with one decimal, so 44100 gives "44.1 kHz" and 48000 gives
        // "48.0 kHz".
        holder.device = std::make_unique<test::FakeDevice>(c.name, c.rate, c.buffer);
        EXPECT_EQ(standalone::deviceStatusText(), c.text);
    }

    // A JACK device whose server went away is closed but still current: no device to speak of.
    holder.device->close();
    EXPECT_EQ(standalone::deviceStatusText(), "No audio device - open Audio Settings");
    EXPECT_FALSE(standalone::hasActiveInput());

    // Translated words, never the device name.
    holder.device = std::make_unique<test::FakeDevice>("Speakers", 48000.0, 480);
    // The language outlives this test, so English is set again at the end for tests that compare
    // English texts.
    i18n::setLanguage("es", false);
    EXPECT_EQ(standalone::deviceStatusText(), "Speakers  -  48.0 kHz  -  480 muestras");
    holder.device.reset();
    EXPECT_EQ(standalone::deviceStatusText(), "Sin dispositivo de audio - abra los ajustes de audio");
    i18n::setLanguage("en", false);
}

TEST(HostBridge, MuteActiveInputAndSettings)
{
    test::FakeHolder holder;
    EXPECT_TRUE(standalone::isInputMuted());
    standalone::unmuteInput();
    EXPECT_FALSE(standalone::isInputMuted());
    EXPECT_FALSE((bool) holder.mute.getValue());

    holder.device = std::make_unique<test::FakeDevice>("Card", 48000.0, 256);
    EXPECT_TRUE(standalone::hasActiveInput());
    // A device without input channels has no active input, even while it is open.
    holder.device->inputs = 0;
    EXPECT_FALSE(standalone::hasActiveInput());

    standalone::showAudioSettings();
    EXPECT_EQ(holder.settingsShown, 1);
}
