/*
 * Appends the first part of the factory list, one literal row after another, to the vector that
 * getFactoryPresets hands in. In a row the band builders run from the inside out: a shape is made
 * first, then modifiers such as dynamic, side or spectral mark the copy. The order of the pushes
 * is the order of the list, and the order inside the braces is the order of the bands. The rows
 * end at their bands, so output gain stays at 0 dB and auto gain off. The category is plain text
 * that nothing here checks, so it must be spelled exactly as in getPresetCategories.
 */
#include "state/FactoryPresets.h"

// Factory rows 1 to 66: Init, Vocals, Drums, Bass, Guitar, Piano & Keys, Synths.

namespace dorven::factory::detail
{
// Fills seven categories, not just Init, and must run before the other two row functions for these
// rows to lead the list. It only appends, so calling it twice on one vector would double the rows.
// A row inserted in the middle shifts the position of those after it, while their ids stay the
// same.
void addRowsInit(std::vector<FactoryPreset>& rows)
{
    // Init
    rows.push_back({ "init.flat", "Init", "Init",
                     "Empty starting point: no bands, unity gain.",
                     {} });
    // Both cuts take frequency, slope and Q in that order: 24 dB per octave at 20 Hz, but a softer
    // 12 at 20 kHz.
    rows.push_back({ "init.clean-start", "Clean Start", "Init",
                     "Subsonic low cut at 20 Hz and a gentle 20 kHz high cut, otherwise flat.",
                     { lowCut(20.0f, 24, butterworthQ),
                       highCut(20000.0f, 12, butterworthQ) } });
    // The two bells have 0 dB gain and so change nothing until the user moves them. The Side low
    // cut is the one band that acts from the start, and the Mid keeps its full low end.
    rows.push_back({ "init.mid-side-start", "Mid/Side Start", "Init",
                     "Neutral Mid and Side bells ready to shape, plus a Side low cut at 100 Hz.",
                     { side(lowCut(100.0f, 12, butterworthQ)),
                       mid(bell(1000.0f, 0.0f, 1.0f)),
                       side(bell(6000.0f, 0.0f, 1.0f)) } });
    // Vocals
    rows.push_back({ "vocals.clarity", "Vocal Clarity", "Vocals",
                     "Clears rumble and low-mid fog, then adds a little presence and top so every word reads clearly.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(300.0f, -3.0f, 1.2f),
                       bell(3000.0f, 2.5f, 1.0f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // A shelf takes gain before slope: here 1.5 dB, then 12 dB per octave. Both are numbers that
    // convert into each other, so swapped arguments would still compile and give a 12 dB lift.
    rows.push_back({ "vocals.presence", "Vocal Presence", "Vocals",
                     "Broad presence lift around 4 kHz that brings a voice to the front of the mix.",
                     { lowCut(90.0f, 12, butterworthQ),
                       bell(4000.0f, 3.5f, 0.9f),
                       highShelf(12000.0f, 1.5f, 12, butterworthQ) } });
    rows.push_back({ "vocals.air", "Vocal Air", "Vocals",
                     "Smooth high shelf from 12 kHz for breathy air on top of a voice.",
                     { lowCut(100.0f, 12, butterworthQ),
                       highShelf(12000.0f, 4.0f, 12, butterworthQ) } });
    rows.push_back({ "vocals.warmth", "Vocal Warmth", "Vocals",
                     "Adds body around 220 Hz and softens the upper mids for a warmer, closer voice.",
                     { lowCut(70.0f, 12, butterworthQ),
                       bell(220.0f, 2.5f, 0.9f),
                       bell(2800.0f, -1.5f, 1.2f) } });
    // The bell's own gain is 0, so the band is flat at rest and its effect comes from the
    // dynamics: threshold -34 dB, range -9 dB, attack 1 ms, release 60 ms. The threshold is an
    // absolute level, which is why the description asks the user to adjust it to the recording.
    rows.push_back({ "vocals.de-esser", "Vocal De-Esser", "Vocals",
                     "Dynamic cut at 6.5 kHz that reacts only to loud sibilants. Adjust THRESH to your level.",
                     { lowCut(80.0f, 12, butterworthQ),
                       dynamic(bell(6500.0f, 0.0f, 3.0f), -34.0f, -9.0f, 1.0f, 60.0f) } });
    rows.push_back({ "vocals.rap-presence", "Rap Vocal Presence", "Vocals",
                     "Punchy spoken or rapped vocal: tight low end, less box and strong presence for every syllable.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(300.0f, -2.5f, 1.0f),
                       bell(3500.0f, 4.0f, 0.9f),
                       highShelf(10000.0f, 2.5f, 12, butterworthQ) } });
    // Two overlapping bells cover the range in the description, with the deeper cut of 4 dB at the
    // lower end and 2 dB at 500 Hz.
    rows.push_back({ "vocals.mud-cut", "Vocal Mud Cut", "Vocals",
                     "Removes the muddy build-up between 200 and 500 Hz that makes a vocal sound dull.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(250.0f, -4.0f, 1.2f),
                       bell(500.0f, -2.0f, 1.5f) } });
    // Gentler than the de-esser above: a range of -6 instead of -9 dB, a lower Q, and 3 and 100 ms
    // instead of 1 and 60.
    rows.push_back({ "vocals.harshness-tamer", "Vocal Harshness Tamer", "Vocals",
                     "Dynamic cut around 3.2 kHz that acts only when the voice turns harsh and loud.",
                     { lowCut(80.0f, 12, butterworthQ),
                       dynamic(bell(3200.0f, 0.0f, 2.0f), -30.0f, -6.0f, 3.0f, 100.0f) } });
    // The 1 to 6 kHz of the description follows from the bell. By the usual definition of Q the
    // band is 2500 / 0.5 = 5000 Hz wide, from about 1036 to 6036 Hz. A change of frequency or Q
    // therefore needs new text. Spectral is set on top of dynamic, whose threshold, range and
    // times the band keeps.
    rows.push_back({ "vocals.spectral-resonance", "Vocal Resonance Tamer (Spectral)", "Vocals",
                     "Spectral dynamics from 1 to 6 kHz: only the single ringing frequencies that stick out are turned down.",
                     { lowCut(80.0f, 12, butterworthQ),
                       spectral(dynamic(bell(2500.0f, 0.0f, 0.5f), -38.0f, -8.0f, 3.0f, 80.0f)) } });
    // The presence bell is negative here, against the lifts at 3 to 4 kHz in the lead vocal rows,
    // so the backing voices give way in that range.
    rows.push_back({ "vocals.backing-tuck", "Backing Vocals Tuck", "Vocals",
                     "Thins backing vocals and tucks them behind the lead: less low end and presence, a touch of air.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(3000.0f, -2.0f, 1.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // The fullest row in this function, with six bands, the most that FactoryPreset allows for.
    // Another band would need one of these to go.
    rows.push_back({ "vocals.podcast", "Podcast Voice", "Vocals",
                     "Broadcast-style speech: rumble cut, warmth, less boxiness, clear presence, a gentle dynamic de-esser and a touch of air.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(200.0f, 1.5f, 0.9f),
                       bell(350.0f, -2.5f, 1.2f),
                       bell(3000.0f, 2.5f, 1.0f),
                       dynamic(bell(6500.0f, 0.0f, 3.0f), -30.0f, -6.0f, 1.0f, 80.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    rows.push_back({ "vocals.female-sheen", "Female Vocal Sheen", "Vocals",
                     "Sheen and air for female vocals with a slightly cleaner midrange and no extra harshness.",
                     { lowCut(120.0f, 12, butterworthQ),
                       bell(800.0f, -1.5f, 1.2f),
                       bell(5000.0f, 2.0f, 1.2f),
                       highShelf(12000.0f, 3.0f, 12, butterworthQ) } });
    rows.push_back({ "vocals.male-weight", "Male Vocal Weight", "Vocals",
                     "Chest and weight for male vocals around 150 Hz with a cleaner low-mid range.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(150.0f, 2.5f, 0.8f),
                       bell(400.0f, -2.0f, 1.2f),
                       bell(3500.0f, 1.5f, 1.0f) } });
    // Modifiers nest around the shelf, and since each sets different fields their order makes no
    // difference to the result. The free trigger of 5000 to 9000 Hz lies below the shelf's own 10
    // kHz, so the shelf answers to the sibilants named in the description and not to its own
    // range. Without it the band would keep the default trigger.
    rows.push_back({ "vocals.dynamic-air", "Vocal Dynamic Air", "Vocals",
                     "Bright air shelf that steps back only while S and T sounds (5-9 kHz) are loud: air without harsh sibilance.",
                     { lowCut(90.0f, 12, butterworthQ),
                       freeTrigger(autoTiming(dynamic(highShelf(10000.0f, 4.5f, 12, butterworthQ), -32.0f, -6.0f, 1.0f, 80.0f)), 5000.0f, 9000.0f) } });
    // The times are longer than in the de-esser because the band is low. One cycle at 180 Hz lasts
    // about 5.6 ms, so an attack of 1 ms would follow the waveform itself, while 10 ms spans
    // nearly two cycles.
    rows.push_back({ "vocals.proximity-control", "Proximity Effect Control", "Vocals",
                     "Dynamic low-mid cut that steps in only when the singer comes close to the microphone and the bass builds up.",
                     { lowCut(70.0f, 12, butterworthQ),
                       dynamic(bell(180.0f, 0.0f, 0.8f), -26.0f, -6.0f, 10.0f, 150.0f),
                       bell(300.0f, -1.5f, 1.0f) } });
    // Drums
    rows.push_back({ "drums.kick-punch", "Kick Punch", "Drums",
                     "Kick with weight at 60 Hz, less cardboard at 350 Hz and a clear attack at 4 kHz.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(60.0f, 3.0f, 1.0f),
                       bell(350.0f, -4.0f, 1.2f),
                       bell(4000.0f, 3.0f, 1.2f) } });
    // The low cut at 25 Hz belongs to the shelf: a low shelf lifts everything beneath its corner,
    // so without the cut inaudible rumble would gain 4 dB too.
    rows.push_back({ "drums.kick-sub", "Kick Sub Boost", "Drums",
                     "Deep low shelf below 60 Hz for a kick that is felt, with a cleaner low mid.",
                     { lowCut(25.0f, 24, butterworthQ),
                       lowShelf(60.0f, 4.0f, 12, butterworthQ),
                       bell(250.0f, -2.0f, 1.0f) } });
    rows.push_back({ "drums.kick-click", "Kick Beater Click", "Drums",
                     "Brings out the beater click around 3.5 kHz and clears the boxy low mids.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(400.0f, -3.0f, 1.2f),
                       bell(3500.0f, 4.0f, 1.5f) } });
    rows.push_back({ "drums.snare-snap", "Snare Snap", "Drums",
                     "Snare with body at 200 Hz and a crisp snap from 5 kHz up.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(200.0f, 2.0f, 1.2f),
                       bell(5000.0f, 3.5f, 1.0f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // Q 8 is the highest in this function and keeps the 8 dB cut from thinning the drum around it.
    // The frequency is only a starting point, since the ring differs from drum to drum. The 250 Hz
    // bell gives some body back.
    rows.push_back({ "drums.snare-ring", "Snare Ring Control", "Drums",
                     "Deep, narrow cut for the snare ring around 450 Hz; sweep FREQ to the ringing tone.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(250.0f, 1.5f, 1.0f),
                       bell(450.0f, -8.0f, 8.0f) } });
    rows.push_back({ "drums.snare-body", "Snare Body", "Drums",
                     "Fuller snare body and fatness around 180 Hz.",
                     { lowCut(70.0f, 12, butterworthQ),
                       bell(180.0f, 3.0f, 1.0f) } });
    // The static lift at 2.5 kHz and the dynamic cut at 6 kHz are separate bands, so the bite
    // stays when the cut acts. A release of 50 ms, the shortest in this function, lets the cut
    // recover before the next hit.
    rows.push_back({ "drums.rimshot-bite", "Rimshot Bite", "Drums",
                     "Bite for rimshots at 2.5 kHz, with a dynamic cut that softens only the sharpest hits.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.5f),
                       bell(2500.0f, 3.5f, 1.5f),
                       dynamic(bell(6000.0f, 0.0f, 3.0f), -24.0f, -4.0f, 1.0f, 50.0f) } });
    // The highest low cut in this function. At 24 dB per octave, spill at 150 Hz, one octave below
    // the corner, is down by roughly 24 dB. A slope of 12 would leave about 12 dB more of it.
    rows.push_back({ "drums.hihat-clean", "Hi-Hat Clean", "Drums",
                     "Removes kick and snare spill below 300 Hz from the hi-hat and adds sheen.",
                     { lowCut(300.0f, 24, butterworthQ),
                       bell(1000.0f, -2.0f, 1.0f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.overheads-shine", "Overheads Shine", "Drums",
                     "Overheads with less low-mid clutter and a bright, open top.",
                     { lowCut(100.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       highShelf(10000.0f, 3.0f, 12, butterworthQ) } });
    // The low cut at 60 Hz sits under the 100 Hz lift, so the boost adds roundness without rumble.
    // The shelf from 8 kHz is negative to hold back cymbals, and the attack lift at 4 kHz stays
    // below it.
    rows.push_back({ "drums.tom-focus", "Tom Focus", "Drums",
                     "Tom focus: round low end, less boxiness at 500 Hz and more stick attack, with less cymbal spill.",
                     { lowCut(60.0f, 18, butterworthQ),
                       bell(100.0f, 2.5f, 1.2f),
                       bell(500.0f, -4.0f, 1.5f),
                       bell(4000.0f, 2.5f, 1.5f),
                       highShelf(8000.0f, -2.0f, 12, butterworthQ) } });
    // The darkening is a shelf and not a high cut: it levels off at 4 dB down, so the room keeps
    // some top.
    rows.push_back({ "drums.room-darken", "Drum Room Darken", "Drums",
                     "Darkens a drum room microphone: softer top end and less low-mid clutter.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       highShelf(6000.0f, -4.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.bus-punch", "Drum Bus Punch", "Drums",
                     "Punch for the whole drum bus: low-end weight, clean low mids, attack and snap on top.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(80.0f, 2.0f, 1.0f),
                       bell(400.0f, -2.5f, 1.0f),
                       bell(4000.0f, 1.5f, 1.2f),
                       highShelf(8000.0f, 2.0f, 12, butterworthQ) } });
    // The two treble bands work differently: the shelf takes off 2 dB all the time, while the bell
    // at 4 kHz has no static gain and leaves quiet playing alone.
    rows.push_back({ "drums.cymbal-tamer", "Cymbal Tamer", "Drums",
                     "Dynamic cut for harsh cymbal crashes around 4 kHz and a slightly softer top.",
                     { lowCut(200.0f, 12, butterworthQ),
                       dynamic(bell(4000.0f, 0.0f, 1.5f), -28.0f, -5.0f, 3.0f, 120.0f),
                       highShelf(10000.0f, -2.0f, 12, butterworthQ) } });
    rows.push_back({ "drums.percussion-sparkle", "Percussion Sparkle", "Drums",
                     "Sparkle and definition for shakers, tambourines and hand percussion.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(2500.0f, 1.5f, 1.0f),
                       highShelf(10000.0f, 3.5f, 12, butterworthQ) } });
    // Bass
    rows.push_back({ "bass.tight", "Tight Bass", "Bass",
                     "Tight bass: subsonic cut, a focused fundamental and less boom around 250 Hz.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(80.0f, 2.0f, 1.0f),
                       bell(250.0f, -3.0f, 1.2f) } });
    // At 100 Hz one cycle lasts 10 ms, the same as the attack, so the band follows the level of a
    // note and not its waveform. The cut at 300 Hz is static and holds for soft notes too.
    rows.push_back({ "bass.control", "Bass Control", "Bass",
                     "Holds the bass back around 100 Hz only on its loudest notes, for an even low end.",
                     { lowCut(30.0f, 24, butterworthQ),
                       dynamic(bell(100.0f, 0.0f, 1.0f), -24.0f, -5.0f, 10.0f, 150.0f),
                       bell(300.0f, -2.0f, 1.2f) } });
    rows.push_back({ "bass.growl", "Bass Growl", "Bass",
                     "Growl and grind from 800 Hz to 2 kHz so the bass reads on small speakers.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(200.0f, -1.5f, 1.0f),
                       bell(800.0f, 3.0f, 1.2f),
                       bell(2000.0f, 2.0f, 1.5f) } });
    // The steepest slope in this function, 36 dB per octave, is needed because the shelf lifts
    // everything below 60 Hz: the steep cut keeps that lift from reaching far under 25 Hz. The
    // high cut is a gentle 12, which leaves some definition above 5 kHz.
    rows.push_back({ "bass.sub-focus", "Sub Focus", "Bass",
                     "Focuses the sub: clean lows, a sub lift below 60 Hz and less top end.",
                     { lowCut(25.0f, 36, butterworthQ),
                       lowShelf(60.0f, 3.0f, 12, butterworthQ),
                       bell(200.0f, -2.0f, 1.0f),
                       highCut(5000.0f, 12, butterworthQ) } });
    // A small speaker hardly reproduces 55 Hz, so the lift there is not heard on it. The bell at
    // 1200 Hz raises the harmonics by which the ear still follows the note.
    rows.push_back({ "bass.808-weight", "808 Weight", "Bass",
                     "Weight at 55 Hz for 808s plus upper harmonics so they are heard on small speakers.",
                     { lowCut(28.0f, 24, butterworthQ),
                       bell(55.0f, 3.0f, 1.0f),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(1200.0f, 1.5f, 1.5f) } });
    rows.push_back({ "bass.di-definition", "DI Bass Definition", "Bass",
                     "Definition for DI bass: a fuller low end, less mud, more midrange growl and string attack.",
                     { lowCut(40.0f, 24, butterworthQ),
                       lowShelf(80.0f, 1.5f, 12, butterworthQ),
                       bell(250.0f, -2.0f, 1.0f),
                       bell(1000.0f, 2.0f, 1.2f),
                       bell(3000.0f, 2.5f, 1.5f) } });
    // With 24 dB per octave the high cut is down by about 24 dB at 16 kHz, one octave above its
    // corner. A slope of 12 would leave more of the fizz.
    rows.push_back({ "bass.synth-clean", "Synth Bass Clean", "Bass",
                     "Cleans a synth bass: less low-mid mud and no fizz above 8 kHz.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(150.0f, -1.5f, 1.0f),
                       bell(400.0f, -2.0f, 1.2f),
                       highCut(8000.0f, 24, butterworthQ) } });
    rows.push_back({ "bass.upright-wood", "Upright Bass Wood", "Bass",
                     "Wood and finger noise for upright bass around 1.5 kHz, with less boom.",
                     { lowCut(40.0f, 18, butterworthQ),
                       bell(100.0f, 1.5f, 1.0f),
                       bell(250.0f, -2.0f, 1.2f),
                       bell(1500.0f, 2.0f, 1.2f) } });
    // Two low cuts with different reach: the first keeps the default Stereo placement and cleans
    // below 30 Hz, the second is marked Side. Without side() the cut at 150 Hz would thin the bass
    // in the Mid as well.
    rows.push_back({ "bass.mono-low-end", "Bass Mono Low End", "Bass",
                     "Removes everything below 150 Hz from the Side channel, so the low end stays mono and centred.",
                     { lowCut(30.0f, 24, butterworthQ),
                       side(lowCut(150.0f, 12, butterworthQ)) } });
    // Guitar
    rows.push_back({ "guitar.acoustic-shine", "Acoustic Guitar Shine", "Guitar",
                     "Shine for acoustic guitar: less boom, clearer strings and airy highs.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(200.0f, -2.0f, 1.0f),
                       bell(5000.0f, 2.0f, 1.0f),
                       highShelf(12000.0f, 3.0f, 12, butterworthQ) } });
    rows.push_back({ "guitar.acoustic-body", "Acoustic Guitar Body", "Guitar",
                     "Fuller body for a thin acoustic guitar around 150 Hz, with a less boxy midrange.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(150.0f, 2.5f, 1.0f),
                       bell(800.0f, -1.5f, 1.5f) } });
    rows.push_back({ "guitar.strum-in-mix", "Strummed Guitar in Mix", "Guitar",
                     "Strummed guitar that sits in a full mix: thinned low end, less mud, brighter strum.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(300.0f, -3.0f, 1.0f),
                       bell(3000.0f, 2.0f, 1.0f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // The shelf lowers the fizz by 2 dB and then stays level, unlike the high cut of the crunch
    // row below, which keeps falling. That suits a sound that needs its top.
    rows.push_back({ "guitar.electric-clarity", "Electric Guitar Clarity", "Guitar",
                     "Clarity for electric guitar: less low-mid mud, more pick definition and softer fizz.",
                     { lowCut(90.0f, 18, butterworthQ),
                       bell(350.0f, -2.5f, 1.0f),
                       bell(2500.0f, 2.5f, 1.2f),
                       highShelf(10000.0f, -2.0f, 12, butterworthQ) } });
    rows.push_back({ "guitar.crunch-bite", "Crunch Guitar Bite", "Guitar",
                     "Midrange bite at 1.8 kHz for crunchy rhythm guitars.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(1800.0f, 3.0f, 1.2f),
                       highCut(10000.0f, 12, butterworthQ) } });
    // The low cut is static at 24 dB per octave, while the bell at 200 Hz has 0 dB of its own and
    // ducks only when palm mutes pass the threshold. At -22 dB that threshold is the highest in
    // this function, so lighter playing keeps its body.
    rows.push_back({ "guitar.heavy-tighten", "Heavy Guitar Tighten", "Guitar",
                     "Tightens high-gain guitars: a low end that ducks on palm mutes, less mud and softer fizz.",
                     { lowCut(100.0f, 24, butterworthQ),
                       dynamic(bell(200.0f, 0.0f, 1.0f), -22.0f, -5.0f, 5.0f, 100.0f),
                       bell(500.0f, -2.0f, 1.2f),
                       bell(3500.0f, -2.0f, 2.0f),
                       highCut(9000.0f, 24, butterworthQ) } });
    // One of the few rows without a low cut. It treats only the top, so the low end passes as it
    // came.
    rows.push_back({ "guitar.fizz-removal", "Guitar Fizz Removal", "Guitar",
                     "Removes the fizz of distorted guitars above 5 kHz.",
                     { bell(5000.0f, -3.0f, 2.0f),
                       highCut(8000.0f, 24, butterworthQ) } });
    rows.push_back({ "guitar.clean-sparkle", "Clean Guitar Sparkle", "Guitar",
                     "Sparkle for clean electric guitar with a lighter low mid.",
                     { lowCut(100.0f, 12, butterworthQ),
                       bell(300.0f, -1.5f, 1.0f),
                       highShelf(8000.0f, 3.0f, 12, butterworthQ) } });
    // Both lifts are marked Side, so the centre keeps its level there. A mono recording has no
    // Side signal, and on it only the low cut is heard.
    rows.push_back({ "guitar.stereo-wide", "Stereo Guitars Wide", "Guitar",
                     "Widens a stereo guitar pair by lifting the Side channel in the presence and top.",
                     { lowCut(100.0f, 12, butterworthQ),
                       side(bell(2500.0f, 2.0f, 0.8f)),
                       side(highShelf(8000.0f, 2.5f, 12, butterworthQ)) } });
    // Piano & Keys
    rows.push_back({ "keys.piano-clarity", "Piano Clarity", "Piano & Keys",
                     "Clearer piano: less low-mid fog, more presence and a touch of air.",
                     { lowCut(50.0f, 12, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(3000.0f, 2.0f, 1.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // Each bell has its own threshold and times, so a booming chord does not pull down the upper
    // mids. The lower band is the slower one, with 10 and 200 ms against 5 and 150 ms. That
    // release of 200 ms is the longest in this function and lets the level return smoothly under
    // held notes.
    rows.push_back({ "keys.piano-resonance", "Piano Resonance Control", "Piano & Keys",
                     "Two dynamic cuts that tame booming low mids and ringing upper mids only when they build up.",
                     { lowCut(40.0f, 12, butterworthQ),
                       dynamic(bell(300.0f, 0.0f, 1.5f), -28.0f, -4.0f, 10.0f, 200.0f),
                       dynamic(bell(2500.0f, 0.0f, 2.0f), -30.0f, -4.0f, 5.0f, 150.0f) } });
    // The category is "Piano & Keys", although the ids in this group begin with "keys.". The two
    // are separate strings and must be typed in full in each row.
    rows.push_back({ "keys.felt-piano", "Warm Felt Piano", "Piano & Keys",
                     "Soft, warm felt piano: more body and a darker top.",
                     { lowCut(50.0f, 12, butterworthQ),
                       bell(250.0f, 2.0f, 0.9f),
                       highShelf(6000.0f, -3.0f, 12, butterworthQ) } });
    rows.push_back({ "keys.bright-pop-piano", "Bright Pop Piano", "Piano & Keys",
                     "Bright pop piano that cuts through: less mud and a strong high shelf.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(250.0f, -2.5f, 1.0f),
                       bell(2500.0f, 2.0f, 1.0f),
                       highShelf(9000.0f, 3.5f, 12, butterworthQ) } });
    rows.push_back({ "keys.upright-open", "Upright Piano Open", "Piano & Keys",
                     "Opens up a boxy upright piano: less 400 Hz, more presence and air.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(400.0f, -3.0f, 1.2f),
                       bell(3000.0f, 2.0f, 1.0f),
                       highShelf(10000.0f, 2.5f, 12, butterworthQ) } });
    // Without a low cut, the lows of the instrument are shaped only by the shallow bell at 200 Hz.
    rows.push_back({ "keys.e-piano-bark", "Electric Piano Bark", "Piano & Keys",
                     "Bark and growl for electric piano around 1 kHz.",
                     { bell(200.0f, -1.5f, 1.0f),
                       bell(1000.0f, 3.0f, 1.0f),
                       bell(3000.0f, 1.5f, 1.5f) } });
    rows.push_back({ "keys.organ-tame", "Organ Tame", "Piano & Keys",
                     "Tames a loud organ: less low-mid weight, softer upper mids and a darker top.",
                     { lowCut(50.0f, 12, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(2500.0f, -2.5f, 1.5f),
                       highShelf(8000.0f, -2.5f, 12, butterworthQ) } });
    // Cuts at both ends of the vocal's range make the room: the low cut at 150 Hz leaves space for
    // the bass and the dip at 3 kHz for the words. The lift from 8 kHz keeps the keys audible
    // after that.
    rows.push_back({ "keys.busy-mix", "Keys in a Busy Mix", "Piano & Keys",
                     "Thins keys for a busy arrangement and leaves room for vocal and bass.",
                     { lowCut(150.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(3000.0f, -1.5f, 1.5f),
                       highShelf(8000.0f, 1.5f, 12, butterworthQ) } });
    // Synths
    rows.push_back({ "synths.lead-cut-through", "Synth Lead Cut-Through", "Synths",
                     "Lead synth that cuts through: lean low end and a strong 2.5 kHz lift.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(2500.0f, 3.0f, 1.0f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // The dip at 3 kHz is static, so the space is there whether or not a voice is singing. It is
    // the opposite of the lead row above, which lifts at 2.5 kHz.
    rows.push_back({ "synths.pad-space", "Pad Space Maker", "Synths",
                     "Makes room: the pad is thinned below 200 Hz and dipped where the vocal sits, with a little air on top.",
                     { lowCut(200.0f, 18, butterworthQ),
                       bell(500.0f, -2.0f, 0.8f),
                       bell(3000.0f, -3.0f, 1.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // Width comes from changing the balance between the channels: the Mid loses 1.5 dB around 500
    // Hz while the Side gains 3.5 dB in the highs. With both bands left in Stereo, the row would
    // alter tone but not width.
    rows.push_back({ "synths.pad-wide-shimmer", "Pad Wide Shimmer", "Synths",
                     "Shimmer and width for pads: a lighter Mid and a Side-channel lift in the highs.",
                     { lowCut(150.0f, 12, butterworthQ),
                       mid(bell(500.0f, -1.5f, 1.0f)),
                       side(highShelf(10000.0f, 3.5f, 12, butterworthQ)) } });
    rows.push_back({ "synths.pluck-definition", "Pluck Definition", "Synths",
                     "Definition for plucks: a clean low mid and a sharp attack around 3.5 kHz.",
                     { lowCut(120.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 1.2f),
                       bell(3500.0f, 3.0f, 1.5f) } });
    // The dynamic bell at 3 kHz acts on loud chords, while the bell at 6 kHz, one octave higher,
    // is static and always takes off 2.5 dB. The high cut waits until 14 kHz and falls slowly, so
    // the sound turns softer without turning dull.
    rows.push_back({ "synths.supersaw-tamer", "Supersaw Harshness Tamer", "Synths",
                     "Tames harsh supersaws with a dynamic cut at 3 kHz and a softer top.",
                     { lowCut(100.0f, 18, butterworthQ),
                       dynamic(bell(3000.0f, 0.0f, 1.5f), -26.0f, -5.0f, 3.0f, 100.0f),
                       bell(6000.0f, -2.5f, 2.0f),
                       highCut(14000.0f, 12, butterworthQ) } });
    rows.push_back({ "synths.arp-sparkle", "Arp Sparkle", "Synths",
                     "Sparkle for arpeggios: thin low end and a bright high shelf.",
                     { lowCut(200.0f, 12, butterworthQ),
                       bell(800.0f, -1.5f, 1.0f),
                       highShelf(8000.0f, 3.0f, 12, butterworthQ) } });
    // The missing low cut matters here, since this is a bass sound and its sub range should pass
    // unchanged. The cut at 300 Hz is the only band in the lows.
    rows.push_back({ "synths.reese-focus", "Reese Bass Focus", "Synths",
                     "Focuses a Reese bass: less low-mid smear, more growl and no fizz.",
                     { bell(300.0f, -2.5f, 1.0f),
                       bell(1200.0f, 2.0f, 1.5f),
                       highCut(9000.0f, 24, butterworthQ) } });
    // The last row of this part, so the first row that addRowsMixing appends comes right after it.
    rows.push_back({ "synths.brass-body", "Synth Brass Body", "Synths",
                     "Body and bite for synth brass, with softened highs.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(300.0f, 2.0f, 1.0f),
                       bell(1500.0f, 1.5f, 1.2f),
                       highShelf(7000.0f, -2.0f, 12, butterworthQ) } });
}
} // namespace dorven::factory::detail
