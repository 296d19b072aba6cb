/*
 * Appends ready-made equalizer presets to a list owned by the caller, in a fixed order and grouped
 * by use. Each row joins an id, a display name, a category, a description and a list of bands.
 * Small helper calls build the bands: an inner call sets the filter shape, and wrappers such as
 * side(), dynamic() or sidechain() change how that filter acts. Nothing is processed here; the
 * rows are plain data. Many descriptions quote the frequencies and slopes of their bands, so text
 * and numbers have to change together.
 */
#include "state/FactoryPresets.h"

// Factory rows 67 to 125: Mix Bus, Mastering, Cleaning, Creative, TV & Film and the drum stems.

namespace dorven::factory::detail
{
// Rows go in with push_back only, so earlier entries of the vector stay in front and keep their
// order. Nothing checks for duplicates: a second call on the same vector adds every row again.
// Growth may move the storage, so references or iterators into the vector must not be held across
// this call. The braced fields are matched by position, which means swapping two of the strings
// would still compile.
void addRowsMixing(std::vector<FactoryPreset>& rows)
{
    // Mix Bus
    rows.push_back({ "mixbus.tilt", "Mix Bus Tilt", "Mix Bus",
                     "Tilt around 800 Hz: about 3 dB brighter on top and 3 dB leaner below.",
                     { tiltShelf(800.0f, 6.0f) } });
    // The second value of a cut is its slope in dB per octave. With 24 at 25 Hz, content at 12.5
    // Hz, one octave lower, ends up about 24 dB down, while the audible bass stays nearly
    // untouched.
    rows.push_back({ "mixbus.cleanup", "Mix Bus Cleanup", "Mix Bus",
                     "Gentle cleanup for a mix: subsonic cut, a little less mud, no ultrasonic content.",
                     { lowCut(25.0f, 24, butterworthQ),
                       bell(300.0f, -1.5f, 0.8f),
                       highCut(19000.0f, 12, butterworthQ) } });
    rows.push_back({ "mixbus.smile", "Mix Bus Smile", "Mix Bus",
                     "The classic smile curve: more lows and highs, slightly fewer mids.",
                     { lowShelf(100.0f, 2.0f, 12, butterworthQ),
                       bell(1000.0f, -1.5f, 0.7f),
                       highShelf(10000.0f, 2.5f, 12, butterworthQ) } });
    rows.push_back({ "mixbus.mud-cut", "Mix Bus Mud Cut", "Mix Bus",
                     "Broad cuts at 250 and 500 Hz that clear mud from a full mix.",
                     { bell(250.0f, -2.5f, 0.9f),
                       bell(500.0f, -1.5f, 1.2f) } });
    // The gain is spread over ten octaves, roughly 20 Hz to 20 kHz: 8.0 / 10 = 0.8 dB per octave.
    // From the 1 kHz pivot that gives about +0.8 dB at 2 kHz, +1.6 dB at 4 kHz and -0.8 dB at 500
    // Hz. A new gain value needs a new figure in the description.
    rows.push_back({ "mixbus.flat-tilt", "Mix Bus Flat Tilt", "Mix Bus",
                     "Even tilt of 0.8 dB per octave around 1 kHz: brighter and lighter without a shelf corner anywhere.",
                     { flatTilt(1000.0f, 8.0f) } });
    // Left is Mid plus Side and right is Mid minus Side, so where Side vanishes both carry the
    // same signal. At 18 dB per octave, Side is about 18 dB down at 60 Hz, which makes the bass
    // mono gradually below 120 Hz and not at a hard edge. The side() wrapper is essential: without
    // it the cut would remove the bass itself.
    rows.push_back({ "mixbus.mono-bass", "Mix Bus Mono Bass", "Mix Bus",
                     "Steep Side-channel low cut at 120 Hz: the bass of the mix becomes mono.",
                     { side(lowCut(120.0f, 18, butterworthQ)) } });
    // Only the Side channel is lifted, so sources panned to the centre keep their level, and a
    // mono sum, where Side cancels, does not change. The bell and the shelf overlap between 3 and
    // 5 kHz, so their gains partly add up there.
    rows.push_back({ "mixbus.width", "Mix Bus Width", "Mix Bus",
                     "Lifts the Side channel in the upper mids and highs.",
                     { side(bell(3000.0f, 3.0f, 0.7f)),
                       side(highShelf(5000.0f, 4.5f, 12, butterworthQ)) } });
    // Meant for a bus that does not carry the vocal; on a full mix the same cuts would also lower
    // the voice they make room for. The 3 kHz cut is the deeper one.
    rows.push_back({ "mixbus.vocal-pocket", "Instrument Bus Vocal Pocket", "Mix Bus",
                     "Carves a gentle pocket for the lead vocal around 1 and 3 kHz in an instrument bus.",
                     { bell(1000.0f, -1.5f, 1.0f),
                       bell(3000.0f, -2.5f, 1.2f) } });
    // Both bells have a gain of 0 dB, so they are flat at rest and the whole cut comes from
    // dynamic(). Its negative third value makes the movement a cut and bounds its depth, here 4
    // and 3 dB. The last two values set the timing: 30 and 200 are slow next to the 1 and 80 of
    // the plosive row. A static gain on the bell would cut or boost in quiet passages too.
    rows.push_back({ "mixbus.dynamic-low-end", "Mix Bus Dynamic Low End", "Mix Bus",
                     "Slow dynamic cuts at 80 and 250 Hz that hold back the low end only when it swells.",
                     { dynamic(bell(80.0f, 0.0f, 0.8f), -24.0f, -4.0f, 30.0f, 200.0f),
                       dynamic(bell(250.0f, 0.0f, 1.0f), -28.0f, -3.0f, 15.0f, 200.0f) } });
    rows.push_back({ "mixbus.harshness-control", "Mix Bus Harshness Control", "Mix Bus",
                     "Dynamic cut at 3.5 kHz that softens a harsh mix only in its loud passages.",
                     { dynamic(bell(3500.0f, 0.0f, 1.2f), -26.0f, -4.0f, 5.0f, 150.0f) } });
    // Mastering
    rows.push_back({ "mastering.gentle-tilt", "Mastering Gentle Tilt", "Mastering",
                     "Gentle tilt around 1 kHz: about 1 dB brighter on top and 1 dB leaner below.",
                     { tiltShelf(1000.0f, 2.0f) } });
    // The same ten-octave rule as in the Mix Bus flat tilt, with the sign turned: -4.0 / 10 = -0.4
    // dB per octave. That is about -0.8 dB at 4 kHz and +0.8 dB at 250 Hz.
    rows.push_back({ "mastering.flat-tilt-warm", "Mastering Flat Tilt Warm", "Mastering",
                     "Even tilt of 0.4 dB per octave towards the lows: warmer and softer, with no shelf corner.",
                     { flatTilt(1000.0f, -4.0f) } });
    // The slope of 6 is half that of the other shelves in this table, so the lift begins well
    // below 14 kHz and rises gradually. Raising it to 12 would gather the boost closer to the
    // corner.
    rows.push_back({ "mastering.air", "Mastering Air", "Mastering",
                     "Subtle air shelf at 14 kHz for a master that needs to open up.",
                     { highShelf(14000.0f, 2.0f, 6, butterworthQ) } });
    // The first cut acts on the whole signal, the last only on Side. Below 80 Hz the stereo
    // difference therefore fades at 12 dB per octave, about 12 dB down at 40 Hz, while the 60 Hz
    // lift keeps the centre firm.
    rows.push_back({ "mastering.low-end-tighten", "Mastering Low-End Tighten", "Mastering",
                     "Tightens the low end of a master: steep subsonic cut, a firm 60 Hz, less boom and mono lows.",
                     { lowCut(25.0f, 36, butterworthQ),
                       bell(60.0f, 1.0f, 1.0f),
                       bell(200.0f, -1.5f, 0.8f),
                       side(lowCut(80.0f, 12, butterworthQ)) } });
    // Bands without a wrapper reach the whole signal, so the 30 Hz cut also applies to Side, on
    // top of its own cut at 120 Hz. The 300 Hz dip touches Mid alone and leaves the width of the
    // low mids alone. Moving a band out of its wrapper would change the tone of the mix instead of
    // its width.
    rows.push_back({ "mastering.ms-width", "Mastering M/S Width", "Mastering",
                     "Mid/Side widening: mono lows, a cleaner Mid low end and a lifted Side channel in the mids and highs.",
                     { lowCut(30.0f, 24, butterworthQ),
                       side(lowCut(120.0f, 12, butterworthQ)),
                       mid(bell(300.0f, -1.0f, 0.8f)),
                       side(bell(3000.0f, 1.0f, 0.7f)),
                       side(highShelf(10000.0f, 1.5f, 12, butterworthQ)) } });
    rows.push_back({ "mastering.warmth", "Mastering Warmth", "Mastering",
                     "Warmth for a master: a soft low shelf and a slightly darker top.",
                     { lowShelf(120.0f, 1.5f, 12, butterworthQ),
                       highShelf(12000.0f, -1.0f, 12, butterworthQ) } });
    rows.push_back({ "mastering.brighten", "Mastering Brighten", "Mastering",
                     "Brightens a dull master with a broad presence lift and a high shelf.",
                     { bell(3000.0f, 0.8f, 0.7f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // The upper band is narrower and a little faster than the lower one. Both bells rest at 0 dB,
    // so quiet passages keep their full brightness.
    rows.push_back({ "mastering.dynamic-harshness", "Mastering Dynamic Harshness", "Mastering",
                     "Two gentle dynamic cuts at 3 and 6 kHz that tame harshness only in the loud parts.",
                     { dynamic(bell(3000.0f, 0.0f, 1.0f), -24.0f, -3.0f, 5.0f, 150.0f),
                       dynamic(bell(6000.0f, 0.0f, 1.5f), -26.0f, -3.0f, 3.0f, 120.0f) } });
    rows.push_back({ "mastering.dynamic-low-end", "Mastering Dynamic Low End", "Mastering",
                     "Slow dynamic low shelf and low-mid cut that even out a low end that swells.",
                     { dynamic(lowShelf(90.0f, 0.0f, 12, butterworthQ), -22.0f, -3.0f, 20.0f, 250.0f),
                       dynamic(bell(250.0f, 0.0f, 1.0f), -26.0f, -2.0f, 20.0f, 200.0f) } });
    // On a record, Side content moves the stylus vertically, and strong bass there can make it
    // leave the groove. That is why the Side cut sits at 150 Hz, higher than in the other
    // mastering rows. The 7 kHz dip is static, so it lowers sibilance and everything else in that
    // range alike.
    rows.push_back({ "mastering.vinyl-safety", "Vinyl Pre-Master Safety", "Mastering",
                     "Safety for a vinyl cut: no subsonics, mono lows, softened sibilance and a gentle top limit.",
                     { lowCut(18.0f, 24, butterworthQ),
                       side(lowCut(150.0f, 12, butterworthQ)),
                       bell(7000.0f, -1.5f, 2.0f),
                       highCut(16000.0f, 24, butterworthQ) } });
    // Every move is 1 dB, which keeps the tonal change small before limiting. The row holds only
    // filter bands; the limiting itself has to happen elsewhere.
    rows.push_back({ "mastering.loudness-prep", "Loudness Prep", "Mastering",
                     "Prepares a master for loud limiting: less mud, softer upper mids and a little air.",
                     { bell(250.0f, -1.0f, 0.8f),
                       bell(3000.0f, -1.0f, 1.5f),
                       highShelf(12000.0f, 1.0f, 12, butterworthQ) } });
    // Cleaning
    rows.push_back({ "cleaning.rumble-remover", "Rumble Remover", "Cleaning",
                     "Steep 36 dB/oct low cut at 60 Hz against stage, traffic and handling rumble.",
                     { lowCut(60.0f, 36, butterworthQ) } });
    // The notches cover the fundamental and harmonics two to five. A notch is about its frequency
    // divided by Q wide: 50 / 15 is roughly 3.3 Hz, and 250 / 15 roughly 16.7 Hz. They widen in
    // hertz as they rise but stay equally narrow to the ear.
    rows.push_back({ "cleaning.hum-50", "Hum Remover 50 Hz", "Cleaning",
                     "Narrow notches at 50 Hz and its harmonics (European mains).",
                     { notch(50.0f, 15.0f),
                       notch(100.0f, 15.0f),
                       notch(150.0f, 15.0f),
                       notch(200.0f, 15.0f),
                       notch(250.0f, 15.0f) } });
    // Shares no frequency with the 50 Hz row, and its lowest notch is only 60 / 15 = 4 Hz wide.
    // Picking the row for the wrong mains frequency therefore leaves the hum in place.
    rows.push_back({ "cleaning.hum-60", "Hum Remover 60 Hz", "Cleaning",
                     "Narrow notches at 60 Hz and its harmonics (North American mains).",
                     { notch(60.0f, 15.0f),
                       notch(120.0f, 15.0f),
                       notch(180.0f, 15.0f),
                       notch(240.0f, 15.0f),
                       notch(300.0f, 15.0f) } });
    rows.push_back({ "cleaning.low-end-cleanup", "Low End Cleanup", "Cleaning",
                     "Cleans up a cluttered low end: subsonic cut and softer 120 and 250 Hz.",
                     { lowCut(40.0f, 24, butterworthQ),
                       bell(120.0f, -2.0f, 1.0f),
                       bell(250.0f, -1.5f, 1.2f) } });
    rows.push_back({ "cleaning.harshness-reduction", "Harshness Reduction", "Cleaning",
                     "Static cuts at 2.5 and 4.5 kHz and a softer top for harsh recordings.",
                     { bell(2500.0f, -2.0f, 2.0f),
                       bell(4500.0f, -3.0f, 2.5f),
                       highShelf(9000.0f, -1.5f, 12, butterworthQ) } });
    // Both bands are static, so wanted treble is softened by the same amount as the hiss. The
    // shelf takes up to 3 dB from about 8 kHz, then the cut removes the rest above 14 kHz.
    rows.push_back({ "cleaning.hiss-reduction", "Hiss Softener", "Cleaning",
                     "Softens tape and preamp hiss with a high shelf and a high cut.",
                     { highShelf(8000.0f, -3.0f, 12, butterworthQ),
                       highCut(14000.0f, 24, butterworthQ) } });
    // The highest threshold in this table, -14, keeps ordinary speech below the trigger, and the
    // deepest range, -10, then acts on the pops that pass it. The quick 1 and 80 timing catches
    // the burst and lets go before the next syllable. The 80 Hz cut is static and works all the
    // time.
    rows.push_back({ "cleaning.plosive-control", "Plosive Pop Control", "Cleaning",
                     "Fast dynamic cut around 100 Hz that catches P and B pops without thinning the voice.",
                     { lowCut(80.0f, 18, butterworthQ),
                       dynamic(bell(100.0f, 0.0f, 0.7f), -14.0f, -10.0f, 1.0f, 80.0f) } });
    // The 2500 Hz is only a starting point. At Q 20 the notch is about 125 Hz wide, so it does
    // little until it is swept onto the ringing frequency.
    rows.push_back({ "cleaning.whistle-notch", "Feedback Whistle Notch", "Cleaning",
                     "Very narrow notch to start a ring-out; sweep it to the ringing frequency.",
                     { notch(2500.0f, 20.0f) } });
    rows.push_back({ "cleaning.boxiness", "Boxiness Remover", "Cleaning",
                     "Removes the boxy sound of small rooms around 400 and 800 Hz.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(400.0f, -4.0f, 1.5f),
                       bell(800.0f, -2.0f, 2.0f) } });
    rows.push_back({ "cleaning.wind-noise", "Wind Noise Cut", "Cleaning",
                     "Very steep low cut at 120 Hz against wind and handling noise.",
                     { lowCut(120.0f, 48, butterworthQ),
                       bell(250.0f, -2.0f, 1.0f) } });
    // Creative
    rows.push_back({ "creative.telephone", "Telephone", "Creative",
                     "Classic telephone sound: only 400 Hz to 3.4 kHz with a nasal midrange.",
                     { lowCut(400.0f, 48, butterworthQ),
                       highCut(3400.0f, 48, butterworthQ),
                       bell(1500.0f, 4.0f, 1.0f) } });
    rows.push_back({ "creative.lo-fi", "Lo-Fi Tone", "Creative",
                     "Narrow, dusty lo-fi tone: rolled-off lows and highs and a boxy midrange.",
                     { lowCut(150.0f, 24, butterworthQ),
                       highCut(5000.0f, 24, butterworthQ),
                       bell(1000.0f, 3.0f, 0.7f) } });
    rows.push_back({ "creative.am-radio", "AM Radio", "Creative",
                     "Old AM radio: 200 Hz to 4.5 kHz with a forward midrange.",
                     { lowCut(200.0f, 36, butterworthQ),
                       highCut(4500.0f, 36, butterworthQ),
                       bell(2000.0f, 3.0f, 1.2f) } });
    rows.push_back({ "creative.megaphone", "Megaphone", "Creative",
                     "Megaphone and bullhorn: a very narrow band with a strong honk at 1.8 kHz.",
                     { lowCut(600.0f, 48, butterworthQ),
                       highCut(4000.0f, 24, butterworthQ),
                       bell(1800.0f, 9.0f, 1.5f) } });
    rows.push_back({ "creative.underwater", "Underwater", "Creative",
                     "Muffled underwater sound: everything above 600 Hz rolled off, with a low-mid bloom.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(300.0f, 4.0f, 1.0f),
                       highCut(600.0f, 24, butterworthQ) } });
    rows.push_back({ "creative.band-pass-focus", "Band-Pass Focus", "Creative",
                     "Isolates one region with a band pass; automate FREQ for sweeps.",
                     { bandPass(1000.0f, 1.2f) } });
    rows.push_back({ "creative.resonant-low-pass", "Resonant Low Pass", "Creative",
                     "Resonant 24 dB/oct low pass; automate FREQ for filter sweeps.",
                     { highCut(2000.0f, 24, 4.0f) } });
    rows.push_back({ "creative.resonant-high-pass", "Resonant High Pass", "Creative",
                     "Resonant 24 dB/oct high pass; automate FREQ for build-ups.",
                     { lowCut(500.0f, 24, 4.0f) } });
    rows.push_back({ "creative.cassette", "Cassette Tone", "Creative",
                     "Cassette tape colour: soft highs, a little head bump and fewer upper mids.",
                     { lowCut(40.0f, 12, butterworthQ),
                       bell(100.0f, 2.0f, 1.0f),
                       bell(3000.0f, -1.5f, 1.0f),
                       highCut(12000.0f, 18, butterworthQ) } });
    rows.push_back({ "creative.sidechain-bass-duck", "Sidechain Bass Duck", "Creative",
                     "Bass dips around 70 Hz when the kick on the sidechain input hits. Route the kick to DORVEN's sidechain.",
                     { sidechain(dynamic(bell(70.0f, 0.0f, 1.0f), -30.0f, -8.0f, 1.0f, 120.0f)) } });
    rows.push_back({ "creative.sidechain-vocal-carve", "Sidechain Vocal Carve", "Creative",
                     "Dips the instrument around 2.5 kHz while the vocal on the sidechain input sings. Route the vocal to DORVEN's sidechain.",
                     { lowCut(80.0f, 12, butterworthQ),
                       sidechain(dynamic(bell(2500.0f, 0.0f, 0.8f), -32.0f, -6.0f, 5.0f, 150.0f)) } });
    // TV & Film
    rows.push_back({ "film.dialogue-clarity", "Dialogue Clarity", "TV & Film",
                     "Clear dialogue: rumble cut, less mud, more presence, a dynamic de-esser and a touch of air.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(250.0f, -2.5f, 1.0f),
                       bell(3000.0f, 3.0f, 1.0f),
                       dynamic(bell(6500.0f, 0.0f, 3.0f), -28.0f, -5.0f, 1.0f, 70.0f),
                       highShelf(10000.0f, 1.0f, 12, butterworthQ) } });
    rows.push_back({ "film.dialogue-warmth", "Dialogue Warmth", "TV & Film",
                     "Warmer dialogue with more chest, softer upper mids and no hiss.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(200.0f, 2.0f, 1.0f),
                       bell(3500.0f, -1.0f, 1.5f),
                       highCut(15000.0f, 12, butterworthQ) } });
    rows.push_back({ "film.lav-brighten", "Lavalier Brighten", "TV & Film",
                     "Brightens a lavalier buried under clothing: less muffle, more presence and air, with the sibilance kept in check.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(700.0f, -2.0f, 1.5f),
                       bell(4000.0f, 3.0f, 1.0f),
                       bell(6500.0f, -1.5f, 3.0f),
                       highShelf(9000.0f, 3.0f, 12, butterworthQ) } });
    rows.push_back({ "film.boom-cleanup", "Boom Mic Cleanup", "TV & Film",
                     "Cleans a boom microphone track: rumble, room boom and hiss reduced.",
                     { lowCut(90.0f, 24, butterworthQ),
                       bell(250.0f, -2.0f, 1.0f),
                       bell(1000.0f, -1.5f, 2.0f),
                       highCut(14000.0f, 12, butterworthQ) } });
    rows.push_back({ "film.phone-call", "On-Screen Phone Call", "TV & Film",
                     "The other side of an on-screen phone call: 300 Hz to 3.4 kHz.",
                     { lowCut(300.0f, 36, butterworthQ),
                       highCut(3400.0f, 36, butterworthQ),
                       bell(1500.0f, 3.0f, 1.0f) } });
    rows.push_back({ "film.walkie-talkie", "Walkie-Talkie", "TV & Film",
                     "Walkie-talkie and radio chatter: a very narrow band with a hard midrange.",
                     { lowCut(500.0f, 24, butterworthQ),
                       highCut(3000.0f, 36, butterworthQ),
                       bell(1800.0f, 5.0f, 1.5f) } });
    rows.push_back({ "film.through-the-wall", "Through the Wall", "TV & Film",
                     "Sound from the next room: only the low end comes through the wall.",
                     { bell(150.0f, 2.0f, 1.0f),
                       highCut(400.0f, 24, butterworthQ) } });
    rows.push_back({ "film.broadcast-limit", "Broadcast Band Limit", "TV & Film",
                     "Brickwall cuts at 30 Hz and 15 kHz, the band of FM radio and many broadcast chains.",
                     { lowCut(30.0f, 1000, butterworthQ),
                       highCut(15000.0f, 1000, butterworthQ) } });
    rows.push_back({ "film.tv-speaker", "TV Speaker", "TV & Film",
                     "Small television speaker: no real bass, a limited top and a forward midrange.",
                     { lowCut(180.0f, 12, butterworthQ),
                       bell(2500.0f, 2.0f, 1.0f),
                       highCut(9000.0f, 18, butterworthQ) } });
    rows.push_back({ "film.ambience-bed", "Ambience Bed", "TV & Film",
                     "Pushes an ambience bed out of the dialogue range and softens its top.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(2500.0f, -2.0f, 1.0f),
                       highShelf(8000.0f, -1.5f, 12, butterworthQ) } });
    rows.push_back({ "film.music-under-dialogue", "Music Under Dialogue", "TV & Film",
                     "Music dips in the speech range while the dialogue on the sidechain input speaks. Route the dialogue to DORVEN's sidechain.",
                     { lowCut(40.0f, 24, butterworthQ),
                       sidechain(dynamic(bell(2500.0f, 0.0f, 0.7f), -30.0f, -6.0f, 10.0f, 200.0f)) } });
    // Drums
    rows.push_back({ "drums.stem-punch", "Drum Stem Punch", "Drums",
                     "Punch for a full drum stem: weight, clean low mids, attack and a bit of air.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(80.0f, 2.5f, 1.0f),
                       bell(400.0f, -2.5f, 1.0f),
                       bell(4000.0f, 2.0f, 1.2f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    rows.push_back({ "drums.stem-tight", "Drum Stem Tight & Modern", "Drums",
                     "Tight, modern drum stem: firm lows, lean low mids and a crisp top.",
                     { lowCut(40.0f, 24, butterworthQ),
                       lowShelf(60.0f, 2.0f, 12, butterworthQ),
                       bell(250.0f, -3.0f, 1.2f),
                       bell(600.0f, -2.0f, 1.5f),
                       bell(5000.0f, 2.5f, 1.0f),
                       highShelf(12000.0f, 2.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.stem-crisp", "Drum Stem Crisp & Bright", "Drums",
                     "Crisp, bright drum stem with a strong top end.",
                     { lowCut(40.0f, 18, butterworthQ),
                       bell(350.0f, -2.0f, 1.0f),
                       bell(6000.0f, 3.0f, 1.0f),
                       highShelf(12000.0f, 3.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.stem-warm", "Drum Stem Warm Vintage", "Drums",
                     "Warm vintage drum stem: round lows and a darker, softer top.",
                     { lowCut(30.0f, 18, butterworthQ),
                       bell(120.0f, 2.0f, 1.0f),
                       highShelf(7000.0f, -2.5f, 12, butterworthQ),
                       highCut(14000.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.stem-big-room", "Drum Stem Big Room", "Drums",
                     "Big drum stem: a deep low shelf, less box and an open top.",
                     { lowCut(30.0f, 24, butterworthQ),
                       lowShelf(80.0f, 3.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       highShelf(9000.0f, 2.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.stem-scooped", "Drum Stem Scooped", "Drums",
                     "Scooped drum stem: more kick and cymbals, much less midrange.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(70.0f, 3.0f, 1.0f),
                       bell(500.0f, -5.0f, 0.8f),
                       bell(5000.0f, 3.0f, 1.0f) } });
}
} // namespace dorven::factory::detail
