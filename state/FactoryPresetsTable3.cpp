/*
 * Appends a block of ready-made equaliser settings, grouped by music genre, to a list that the
 * caller owns. Each entry joins an id, a readable name, a category and a description with a short
 * list of filter bands, which helpers such as lowCut and bell build from plain numbers. Wrapping a
 * band in side, mid or dynamic changes which part of the signal it works on or makes it react to
 * level. The entries don't depend on one another, but their positions follow from what the list
 * already holds and from the order of the statements here.
 */
#include "state/FactoryPresets.h"

// Factory rows 126 to 185: the ten genre categories, six rows each, the last for the whole mix.

namespace dorven::factory::detail
{
// Rows go to the end of the vector, which is neither cleared nor searched first. A second call
// would therefore add the same ids again, and the numbering above holds only if the earlier rows
// are already in place. push_back can reallocate, so references and iterators into rows taken
// before the call must not be used after it. Inserting a row in the middle shifts the index of
// each later one, while the id, which starts with a genre prefix, doesn't depend on position.
void addRowsGenres(std::vector<FactoryPreset>& rows)
{
    // Rap
    rows.push_back({ "rap.vocal-upfront", "Rap Vocal Upfront", "Rap",
                     "Lead rap vocal right in front: no boom, strong presence, air, and sharp S sounds held back dynamically.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(250.0f, -4.0f, 1.0f),
                       bell(3000.0f, 5.0f, 0.8f),
                       highShelf(10000.0f, 4.0f, 12, butterworthQ),
                       dynamic(bell(6500.0f, 0.0f, 4.0f), -28.0f, -5.0f, 1.0f, 60.0f) } });
    // The cutoff is 250 Hz, against 100 Hz in the lead vocal row above, so the body between those
    // two frequencies is left to the lead. Lowering it brings the two voices back into the same
    // range.
    rows.push_back({ "rap.adlibs", "Rap Ad-libs Thin & Bright", "Rap",
                     "Thin, bright ad-libs that stay out of the lead vocal's way.",
                     { lowCut(250.0f, 24, butterworthQ),
                       bell(500.0f, -2.0f, 1.0f),
                       bell(4000.0f, 3.0f, 1.0f),
                       highShelf(10000.0f, 3.0f, 12, butterworthQ) } });
    // The low cut sits at 30 Hz, one octave under the 60 Hz boost. It holds back rumble that the
    // lower skirt of the boost would otherwise lift, without taking away the thump itself. If the
    // boost moves, the cutoff should keep a similar distance.
    rows.push_back({ "rap.drums-knock", "Rap Drums Knock", "Rap",
                     "Knocking rap drums: heavy 60 Hz, less cardboard, more snap and a crisp top.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(60.0f, 3.0f, 1.2f),
                       bell(300.0f, -3.0f, 1.0f),
                       bell(3000.0f, 2.0f, 1.5f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // The mono lows come from cutting the Side signal, not from a mono switch. With left = Mid +
    // Side and right = Mid - Side, removing Side below 120 Hz leaves both channels equal to Mid
    // there. The first cut at 25 Hz is not wrapped and serves only to clear the bottom.
    rows.push_back({ "rap.bass-weight", "Rap Bass Weight", "Rap",
                     "Weight for rap bass at 50 Hz, less mud and mono lows.",
                     { lowCut(25.0f, 24, butterworthQ),
                       bell(50.0f, 3.0f, 1.0f),
                       bell(250.0f, -2.0f, 1.0f),
                       side(lowCut(120.0f, 12, butterworthQ)) } });
    // Meant for the instrumental, not the voice, so it has no low cut and the bass of the beat
    // stays. The two shallow dips are an octave apart and wide enough to overlap, giving one broad
    // dip instead of two notches.
    rows.push_back({ "rap.beat-pocket", "Rap Beat Vocal Pocket", "Rap",
                     "Carves a pocket in the beat where the rap vocal sits.",
                     { bell(2000.0f, -2.0f, 0.8f),
                       bell(4000.0f, -1.5f, 1.0f) } });
    // A shelf lifts everything below its corner, so the sub rises as a whole, where a bell would
    // pick out one bass note. The bands touch every instrument at once, which is why a change of
    // even 1 dB is easy to hear here.
    rows.push_back({ "rap.mix-bus", "Rap Mix Bus", "Rap",
                     "Whole rap mix: a firm sub, clean low mids and a clear top.",
                     { lowShelf(60.0f, 2.0f, 12, butterworthQ),
                       bell(300.0f, -1.5f, 0.8f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // Hip Hop
    rows.push_back({ "hiphop.vocal-warm", "Hip Hop Vocal Warm", "Hip Hop",
                     "Warm hip hop vocal: body at 200 Hz, gentle presence and air.",
                     { lowCut(90.0f, 18, butterworthQ),
                       bell(200.0f, 1.5f, 1.0f),
                       bell(3000.0f, 2.0f, 1.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // A high cut keeps falling above 12 kHz, while a negative shelf would level off. That gives
    // the worn top of an old sampler, with the 2 kHz snare boost far enough below to keep its
    // crack.
    rows.push_back({ "hiphop.boom-bap-drums", "Boom Bap Drums", "Hip Hop",
                     "Dusty boom bap drums: fat kick, less box, cracking snare and a softened top.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(80.0f, 3.0f, 1.0f),
                       bell(350.0f, -2.5f, 1.2f),
                       bell(2000.0f, 2.0f, 1.2f),
                       highCut(12000.0f, 12, butterworthQ) } });
    // The cuts at 80 Hz and 8 kHz leave a band of about 6.6 octaves, since 8000 / 80 = 100. The 1
    // kHz boost has a Q of 0.7, so it is about 1430 Hz wide and colours the whole midrange instead
    // of one tone.
    rows.push_back({ "hiphop.sample-dust", "Hip Hop Sample Dust", "Hip Hop",
                     "Sampled-record feel: narrower band, warm mids and less low mud.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(300.0f, -1.5f, 1.0f),
                       bell(1000.0f, 2.0f, 0.7f),
                       highCut(8000.0f, 18, butterworthQ) } });
    // There is no high cut, so finger and pick detail stays. The roundness comes from the contrast
    // between 2.5 dB more at 80 Hz and 2 dB less at 700 Hz.
    rows.push_back({ "hiphop.bass-round", "Hip Hop Round Bass", "Hip Hop",
                     "Round, full hip hop bass with less honk at 700 Hz.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(80.0f, 2.5f, 1.0f),
                       bell(700.0f, -2.0f, 1.2f) } });
    // The dip at 2500 Hz faces the boost at 3000 Hz in the warm vocal row of this genre. Used
    // together, they open a gap of roughly 3 dB where the words are understood, so changing one
    // side alters how well the pair fits.
    rows.push_back({ "hiphop.keys-loops", "Hip Hop Keys & Loops", "Hip Hop",
                     "Sits keys and loops behind the vocal: thinner, softer mids and highs.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(2500.0f, -1.5f, 1.2f),
                       highShelf(8000.0f, -2.0f, 12, butterworthQ) } });
    rows.push_back({ "hiphop.mix-bus-warm", "Hip Hop Mix Bus Warm", "Hip Hop",
                     "Warm hip hop mix: a low shelf, softer upper mids and a slightly darker top.",
                     { lowShelf(90.0f, 2.0f, 12, butterworthQ),
                       bell(3000.0f, -1.0f, 1.0f),
                       highShelf(10000.0f, -1.0f, 12, butterworthQ) } });
    // Trap
    rows.push_back({ "trap.808-boom", "Trap 808 Boom", "Trap",
                     "Booming 808: strong 50 Hz, less mud, audible harmonics and a clean top.",
                     { lowCut(25.0f, 24, butterworthQ),
                       bell(50.0f, 4.0f, 1.0f),
                       bell(200.0f, -2.0f, 1.0f),
                       bell(900.0f, 2.0f, 1.5f),
                       highCut(5000.0f, 12, butterworthQ) } });
    // The dip at 2 kHz removes the clanging part below the shelf. Without it, the brighter top
    // would come with a harder sounding midrange.
    rows.push_back({ "trap.hats-crisp", "Trap Hi-Hats Crisp", "Trap",
                     "Crisp trap hi-hats: no low end and a bright high shelf.",
                     { lowCut(400.0f, 24, butterworthQ),
                       bell(2000.0f, -2.0f, 1.0f),
                       highShelf(10000.0f, 4.0f, 12, butterworthQ) } });
    // The bell inside dynamic has a static gain of 0 dB, so it does nothing by itself and the
    // movement comes from the wrapper. A Q of 3 at 7 kHz covers about 7000 / 3 = 2333 Hz, enough
    // for S sounds without dulling the whole top. It belongs with the 5 dB shelf, which also makes
    // those sounds louder; raising the shelf calls for another look at this band.
    rows.push_back({ "trap.vocal-air", "Trap Vocal Air", "Trap",
                     "Airy trap vocal: lots of high shelf, less mud and a dynamic de-esser.",
                     { lowCut(120.0f, 18, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       highShelf(12000.0f, 5.0f, 12, butterworthQ),
                       dynamic(bell(7000.0f, 0.0f, 3.0f), -30.0f, -5.0f, 1.0f, 60.0f) } });
    // A Q of 1.5 keeps the 1500 Hz dip about 1000 Hz wide, so it takes out the honk without
    // reaching far into the 250 Hz body or the shelf above.
    rows.push_back({ "trap.snare-clap", "Trap Snare & Clap", "Trap",
                     "Snare and clap with body, less honk and a bright crack.",
                     { lowCut(120.0f, 18, butterworthQ),
                       bell(250.0f, 2.0f, 1.2f),
                       bell(1500.0f, -2.0f, 1.5f),
                       highShelf(8000.0f, 3.0f, 12, butterworthQ) } });
    // The cutoff lies more than two octaves above the 50 Hz boost of the 808 row, so the melody
    // hardly competes with it. The second gap, at 3 kHz, is the one for the voice.
    rows.push_back({ "trap.melody-room", "Trap Melody Make Room", "Trap",
                     "Makes room in the melody for the 808 and the vocal.",
                     { lowCut(250.0f, 24, butterworthQ),
                       bell(600.0f, -1.5f, 1.0f),
                       bell(3000.0f, -2.5f, 1.2f) } });
    // The lift below 50 Hz is below what small speakers reproduce, so judge changes to it on a
    // system with real low end. The 400 Hz cut keeps the added sub from making the mix sound
    // thick.
    rows.push_back({ "trap.mix-bus", "Trap Mix Bus Sub & Air", "Trap",
                     "Whole trap mix: deep sub, clean low mids and lots of air.",
                     { lowShelf(50.0f, 3.0f, 12, butterworthQ),
                       bell(400.0f, -2.0f, 0.8f),
                       highShelf(12000.0f, 3.0f, 12, butterworthQ) } });
    // R&B
    rows.push_back({ "rnb.vocal-silk", "R&B Vocal Silk", "R&B",
                     "Silky R&B vocal: smooth mids, gentle presence, air and a dynamic de-esser.",
                     { lowCut(90.0f, 18, butterworthQ),
                       bell(250.0f, -1.5f, 1.0f),
                       bell(2500.0f, 1.5f, 1.0f),
                       highShelf(12000.0f, 3.0f, 12, butterworthQ),
                       dynamic(bell(6500.0f, 0.0f, 3.0f), -30.0f, -5.0f, 1.0f, 70.0f) } });
    // The cutoff is 180 Hz, twice the 90 Hz of the lead vocal row, so the stack starts an octave
    // higher. The dip at 3 kHz also works against the lead's boost at 2.5 kHz: less presence
    // places the stack further back.
    rows.push_back({ "rnb.backing-stack", "R&B Backing Stack", "R&B",
                     "Light, airy stack of backing vocals behind the lead.",
                     { lowCut(180.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(3000.0f, -1.5f, 1.0f),
                       highShelf(12000.0f, 2.0f, 12, butterworthQ) } });
    // The top is lowered with a shelf, so cymbals lose level evenly but keep their full range,
    // unlike the high cuts in the boom bap and lo-fi drum rows.
    rows.push_back({ "rnb.drums-soft", "R&B Drums Soft Punch", "R&B",
                     "Soft punch for R&B drums with a rounder top.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(70.0f, 2.0f, 1.0f),
                       bell(400.0f, -2.0f, 1.0f),
                       highShelf(8000.0f, -1.5f, 12, butterworthQ) } });
    // String noise sits mostly above the notes, so the high cut can start at 4 kHz. Its slope of
    // 12 is the gentlest used in this table and lets some attack through.
    rows.push_back({ "rnb.bass-smooth", "R&B Bass Smooth", "R&B",
                     "Smooth R&B bass: round lows, less honk and no string noise.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(80.0f, 2.0f, 1.0f),
                       bell(800.0f, -2.0f, 1.0f),
                       highCut(4000.0f, 12, butterworthQ) } });
    // No low cut here, because it would work against the shelf at 120 Hz that supplies the warmth.
    rows.push_back({ "rnb.keys-warm", "R&B Keys Warm", "R&B",
                     "Warm keys: a soft low shelf, a cleaner low mid and a soft top.",
                     { lowShelf(120.0f, 1.5f, 12, butterworthQ),
                       bell(400.0f, -1.0f, 1.0f),
                       highShelf(7000.0f, -2.0f, 12, butterworthQ) } });
    // The small dip at 3.5 kHz lies between the two lifts. It keeps the air from turning harsh, as
    // the 12 kHz shelf begins to act well below its corner frequency.
    rows.push_back({ "rnb.mix-bus", "R&B Mix Bus Smooth", "R&B",
                     "Smooth R&B mix: warm lows, softer upper mids and silky air.",
                     { lowShelf(80.0f, 1.5f, 12, butterworthQ),
                       bell(3500.0f, -1.0f, 1.0f),
                       highShelf(12000.0f, 1.5f, 12, butterworthQ) } });
    // Lo-fi
    rows.push_back({ "lofi.dusty-drums", "Lo-fi Dusty Drums", "Lo-fi",
                     "Dusty lo-fi drums: rolled-off highs, a warm thump and softer mids.",
                     { lowCut(60.0f, 18, butterworthQ),
                       bell(200.0f, 2.0f, 1.0f),
                       bell(2000.0f, -2.0f, 1.0f),
                       highCut(6000.0f, 18, butterworthQ) } });
    // The 300 Hz bell has a Q of 0.8, which makes it about 375 Hz wide, so it warms whole chords
    // and not single notes.
    rows.push_back({ "lofi.mellow-keys", "Lo-fi Mellow Keys", "Lo-fi",
                     "Mellow lo-fi keys: warm low mids and a dark top.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(300.0f, 2.0f, 0.8f),
                       highCut(5000.0f, 18, butterworthQ) } });
    // Close to the hip hop sample row, with the same 80 Hz cutoff. The top reaches 9 kHz instead
    // of 8 kHz and the bump sits a little higher, at 1.2 kHz.
    rows.push_back({ "lofi.vinyl-tone", "Lo-fi Vinyl Tone", "Lo-fi",
                     "Old record tone: a narrower band and a warm midrange bump.",
                     { lowCut(80.0f, 18, butterworthQ),
                       bell(250.0f, -1.5f, 1.0f),
                       bell(1200.0f, 2.0f, 0.8f),
                       highCut(9000.0f, 18, butterworthQ) } });
    // The upper harmonics that help a bass to be heard on small speakers are largely cut above 2.5
    // kHz, so the 100 Hz boost has to carry the part.
    rows.push_back({ "lofi.warm-bass", "Lo-fi Warm Bass", "Lo-fi",
                     "Warm, soft lo-fi bass with no bright edges.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(100.0f, 2.5f, 1.0f),
                       highCut(2500.0f, 18, butterworthQ) } });
    // Steep cuts at 300 Hz and 7 kHz leave about 4.5 octaves. The boost at 1.5 kHz is close to
    // their geometric middle, the root of 300 x 7000, or about 1450 Hz, so the band sounds
    // centred. Move it along if either cut moves.
    rows.push_back({ "lofi.vocal-chop", "Lo-fi Vocal Chop", "Lo-fi",
                     "Band-limited vocal chop that sits in the beat like a sample.",
                     { lowCut(300.0f, 24, butterworthQ),
                       bell(1500.0f, 3.0f, 1.0f),
                       highCut(7000.0f, 24, butterworthQ) } });
    // The only mix row in this table that uses cuts. The one at 30 Hz limits the low shelf, which
    // would otherwise also raise inaudible rumble and use up headroom.
    rows.push_back({ "lofi.bedroom-bus", "Lo-fi Bedroom Mix Bus", "Lo-fi",
                     "Cosy bedroom mix: warm lows, softer upper mids and a gentle top limit.",
                     { lowCut(30.0f, 18, butterworthQ),
                       lowShelf(120.0f, 1.5f, 12, butterworthQ),
                       bell(3000.0f, -1.5f, 1.0f),
                       highCut(12000.0f, 12, butterworthQ) } });
    // Ambient
    rows.push_back({ "ambient.pad-air", "Ambient Pad Air", "Ambient",
                     "Airy ambient pad: thin low end, a lighter midrange and a big high shelf.",
                     { lowCut(150.0f, 12, butterworthQ),
                       bell(500.0f, -1.5f, 0.8f),
                       highShelf(12000.0f, 4.0f, 12, butterworthQ) } });
    // There is no low cut because a drone's fundamental can lie very deep. The dip at 500 Hz
    // offsets the build-up that long held notes cause there.
    rows.push_back({ "ambient.drone-warmth", "Ambient Drone Warmth", "Ambient",
                     "Warm drone: a low shelf lift, a lighter low mid and a softer top.",
                     { lowShelf(120.0f, 2.0f, 12, butterworthQ),
                       bell(500.0f, -1.0f, 0.8f),
                       highShelf(6000.0f, -2.0f, 12, butterworthQ) } });
    // Only Side is raised, by 2 dB or a factor of about 1.26, so existing stereo differences grow
    // while the centre keeps its level. A mono source has no Side signal, and for it only the 80
    // Hz cut does anything. The gain disappears again when the mix is played in mono.
    rows.push_back({ "ambient.texture-wide", "Ambient Texture Wide", "Ambient",
                     "Wide textures through a Side-channel lift in the mids and highs.",
                     { lowCut(80.0f, 12, butterworthQ),
                       side(bell(2000.0f, 2.0f, 0.7f)),
                       side(highShelf(8000.0f, 2.0f, 12, butterworthQ)) } });
    // The shelf settles at 3 dB down instead of falling further, so the hammers move back but stay
    // audible.
    rows.push_back({ "ambient.piano-soft", "Ambient Piano Soft", "Ambient",
                     "Soft, distant piano for ambient music: a dark and gentle top.",
                     { lowCut(60.0f, 12, butterworthQ),
                       bell(300.0f, 1.0f, 1.0f),
                       highShelf(5000.0f, -3.0f, 12, butterworthQ) } });
    // Belongs on a return that carries only the effect. On a channel that also holds the dry
    // sound, the steep cut at 300 Hz would thin out the source itself.
    rows.push_back({ "ambient.reverb-return", "Ambient Reverb Return", "Ambient",
                     "Cleans a reverb return: no low-end wash, less mud, no hiss.",
                     { lowCut(300.0f, 24, butterworthQ),
                       bell(600.0f, -2.0f, 1.0f),
                       highCut(8000.0f, 18, butterworthQ) } });
    // The tilt turns around 1 kHz, trading lows for highs across the whole range with one band.
    // The shelf at 14 kHz comes on top of that, so the highest octave gets both lifts; keep the
    // sum in mind when changing either.
    rows.push_back({ "ambient.mix-bus-open", "Ambient Mix Bus Open", "Ambient",
                     "Open ambient mix: an even upward tilt, less mud and a little air.",
                     { bell(250.0f, -1.0f, 0.8f),
                       flatTilt(1000.0f, 3.0f),
                       highShelf(14000.0f, 1.5f, 12, butterworthQ) } });
    // Jazz
    rows.push_back({ "jazz.upright-bass", "Jazz Upright Bass", "Jazz",
                     "Natural jazz upright bass: round lows, less boom, clear plucks.",
                     { lowCut(35.0f, 18, butterworthQ),
                       bell(80.0f, 1.5f, 1.0f),
                       bell(250.0f, -2.0f, 1.0f),
                       bell(1000.0f, 1.5f, 1.2f) } });
    // The low cut is an octave below the shelf corner and uses the gentle slope of 12, so the kick
    // keeps its natural decay while the 1 dB shelf doesn't lift stage rumble in full.
    rows.push_back({ "jazz.drums-natural", "Jazz Drums Natural", "Jazz",
                     "Natural jazz kit: a little low-end warmth, less low-mid clutter and silky cymbals.",
                     { lowCut(40.0f, 12, butterworthQ),
                       lowShelf(80.0f, 1.0f, 12, butterworthQ),
                       bell(400.0f, -1.5f, 1.0f),
                       highShelf(10000.0f, 1.5f, 12, butterworthQ) } });
    // The honk is taken out at 2.5 kHz, well above the 250 Hz body boost, so the two don't cancel
    // each other.
    rows.push_back({ "jazz.sax-warm", "Jazz Sax Warm", "Jazz",
                     "Warm saxophone with more body and a softer, less honky top.",
                     { lowCut(80.0f, 12, butterworthQ),
                       bell(250.0f, 1.5f, 1.0f),
                       bell(2500.0f, -1.5f, 1.2f),
                       highShelf(9000.0f, -1.0f, 12, butterworthQ) } });
    // The boosts at 250 Hz and 800 Hz work as a pair: the first gives body, the second the wooden
    // knock. Both stay at 1.5 dB or less, because more would soon sound boxy.
    rows.push_back({ "jazz.piano-woody", "Jazz Piano Woody", "Jazz",
                     "Woody jazz piano with body and a gentle top.",
                     { lowCut(50.0f, 12, butterworthQ),
                       bell(250.0f, 1.5f, 1.0f),
                       bell(800.0f, 1.0f, 1.2f),
                       highShelf(8000.0f, -1.5f, 12, butterworthQ) } });
    // The 70 Hz cutoff is the lowest of the vocal rows here. It keeps the chest tone that close
    // singing brings, which the 180 Hz boost then supports.
    rows.push_back({ "jazz.vocal-intimate", "Jazz Vocal Intimate", "Jazz",
                     "Close, intimate jazz vocal: warmth, a little presence and soft air.",
                     { lowCut(70.0f, 12, butterworthQ),
                       bell(180.0f, 1.5f, 1.0f),
                       bell(3000.0f, 1.0f, 1.2f),
                       highShelf(10000.0f, 1.0f, 12, butterworthQ) } });
    // Two opposite shelves of 1 dB make the bottom about 2 dB louder relative to the top, while
    // the range between 120 Hz and 10 kHz stays nearly as it was.
    rows.push_back({ "jazz.mix-bus-warm", "Jazz Mix Bus Warm", "Jazz",
                     "Warm jazz mix: a gentle low shelf and a slightly darker top.",
                     { lowShelf(120.0f, 1.0f, 12, butterworthQ),
                       highShelf(10000.0f, -1.0f, 12, butterworthQ) } });
    // Rock
    rows.push_back({ "rock.guitars-wall", "Rock Guitars Wall", "Rock",
                     "Wall of rock guitars: tight lows, less mud, mid bite and no fizz.",
                     { lowCut(100.0f, 24, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(2000.0f, 2.0f, 1.0f),
                       highCut(10000.0f, 18, butterworthQ) } });
    // Shell resonance is cut at 450 Hz, far enough from the 80 Hz boost to leave the weight of the
    // kick alone.
    rows.push_back({ "rock.drums-big", "Rock Drums Big", "Rock",
                     "Big rock drums: heavy lows, less box, attack and bright cymbals.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(80.0f, 3.0f, 1.0f),
                       bell(450.0f, -3.0f, 1.2f),
                       bell(4000.0f, 2.0f, 1.0f),
                       highShelf(10000.0f, 2.5f, 12, butterworthQ) } });
    // The dip at 250 Hz separates the boosts at 100 Hz and 700 Hz. Without it their skirts would
    // fill the space between, and the grind would sink into mud.
    rows.push_back({ "rock.bass-grind", "Rock Bass Grind", "Rock",
                     "Gritty rock bass: firm lows, less mud and grind at 700 Hz.",
                     { lowCut(40.0f, 24, butterworthQ),
                       bell(100.0f, 2.0f, 1.0f),
                       bell(250.0f, -2.0f, 1.2f),
                       bell(700.0f, 2.5f, 1.2f) } });
    // The peak is at 3 kHz, a little above the 2 kHz bite of the guitar wall row and 1.5 dB
    // stronger, so the voice finds its own place. There is no air shelf, since cymbals already
    // fill that range.
    rows.push_back({ "rock.vocal-cut", "Rock Vocal Cut", "Rock",
                     "Rock vocal that cuts through loud guitars: lean low mids and a strong 3 kHz.",
                     { lowCut(120.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(3000.0f, 3.5f, 1.0f) } });
    // The steep cut at 9 kHz removes amplifier fizz that the forward level of a solo would expose.
    // The 1.5 kHz peak lies below the 2 kHz of the wall row, so lead and rhythm guitars don't push
    // the same spot.
    rows.push_back({ "rock.lead-solo", "Rock Lead Guitar Solo", "Rock",
                     "Lead guitar solo that jumps forward: lean lows and a strong 1.5 kHz.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(400.0f, -2.0f, 1.0f),
                       bell(1500.0f, 3.0f, 1.0f),
                       highCut(9000.0f, 24, butterworthQ) } });
    // The low boost is a bell, which returns to zero below 100 Hz. The punch rises while the deep
    // sub stays nearly level, unlike the mix rows that begin with a low shelf.
    rows.push_back({ "rock.mix-bus", "Rock Mix Bus Energy", "Rock",
                     "Energy for a rock mix: punchy lows, clean low mids and a bright top.",
                     { bell(100.0f, 1.5f, 1.0f),
                       bell(400.0f, -1.5f, 0.8f),
                       highShelf(10000.0f, 2.0f, 12, butterworthQ) } });
    // Pop
    rows.push_back({ "pop.vocal-shine", "Pop Vocal Shine", "Pop",
                     "Shiny pop vocal: clean low mids, presence and lots of air.",
                     { lowCut(100.0f, 18, butterworthQ),
                       bell(300.0f, -2.0f, 1.0f),
                       bell(4000.0f, 2.5f, 1.0f),
                       highShelf(12000.0f, 4.0f, 12, butterworthQ) } });
    // The 5 kHz bell brings out the stick attack and the 12 kHz shelf the shimmer. They overlap in
    // between, so raising both adds up around 8 kHz.
    rows.push_back({ "pop.drums-clean", "Pop Drums Clean", "Pop",
                     "Clean, polished pop drums: firm lows, less box and crisp highs.",
                     { lowCut(40.0f, 24, butterworthQ),
                       bell(100.0f, 1.5f, 1.0f),
                       bell(400.0f, -2.5f, 1.0f),
                       bell(5000.0f, 2.0f, 1.0f),
                       highShelf(12000.0f, 2.0f, 12, butterworthQ) } });
    // The high cut is at 6 kHz, higher than the 4 kHz of the R&B bass row, which leaves more
    // attack for the tight sound.
    rows.push_back({ "pop.bass-tight", "Pop Bass Tight", "Pop",
                     "Tight pop bass: a focused 90 Hz, less mud and no string noise.",
                     { lowCut(35.0f, 24, butterworthQ),
                       bell(90.0f, 2.0f, 1.0f),
                       bell(300.0f, -2.5f, 1.0f),
                       highCut(6000.0f, 12, butterworthQ) } });
    // The shelf raises everything from around 8 kHz up, including noise in the source. The 150 Hz
    // cut leaves the bottom to kick and bass.
    rows.push_back({ "pop.synths-bright", "Pop Synths Bright", "Pop",
                     "Bright pop synths with a lighter low mid.",
                     { lowCut(150.0f, 18, butterworthQ),
                       bell(500.0f, -1.5f, 1.0f),
                       highShelf(8000.0f, 3.5f, 12, butterworthQ) } });
    // Boom from the guitar body is handled by the 250 Hz dip, so the low cut can stay at 90 Hz and
    // keep most of the lowest string's harmonics.
    rows.push_back({ "pop.acoustic", "Pop Acoustic Guitar", "Pop",
                     "Polished acoustic guitar for pop: less boom and a glossy top.",
                     { lowCut(90.0f, 18, butterworthQ),
                       bell(250.0f, -2.0f, 1.0f),
                       bell(3000.0f, 1.5f, 1.0f),
                       highShelf(11000.0f, 3.0f, 12, butterworthQ) } });
    // Four gentle bands of at most 2 dB share the work. The 3 kHz lift is the smallest boost
    // because the ear is most sensitive near that range.
    rows.push_back({ "pop.mix-bus", "Pop Mix Bus Polish", "Pop",
                     "Polish for a pop mix: firm lows, clean low mids, presence and air.",
                     { lowShelf(80.0f, 1.5f, 12, butterworthQ),
                       bell(300.0f, -1.0f, 0.8f),
                       bell(3000.0f, 1.0f, 1.0f),
                       highShelf(12000.0f, 2.0f, 12, butterworthQ) } });
    // EDM
    rows.push_back({ "edm.kick-club", "EDM Kick Club", "EDM",
                     "Club kick: a huge 55 Hz, no cardboard and a sharp click.",
                     { lowCut(30.0f, 24, butterworthQ),
                       bell(55.0f, 4.0f, 1.0f),
                       bell(300.0f, -4.0f, 1.2f),
                       bell(5000.0f, 3.0f, 1.5f) } });
    // Everything below 200 Hz is cut steeply, which leaves the 55 Hz boost of the club kick row
    // room. The 500 Hz dip stops the lead from sounding nasal once the 3 kHz boost is in.
    rows.push_back({ "edm.lead-cut", "EDM Lead Cut-Through", "EDM",
                     "EDM lead that cuts through the drop: lean lows, strong presence and air.",
                     { lowCut(200.0f, 24, butterworthQ),
                       bell(500.0f, -2.0f, 1.0f),
                       bell(3000.0f, 3.5f, 1.0f),
                       highShelf(10000.0f, 2.5f, 12, butterworthQ) } });
    // Two low cuts with different jobs: the first clears the whole signal below 150 Hz, the second
    // clears only Side below 300 Hz. Between 150 and 300 Hz the sound is therefore still there but
    // mostly mono. Lowering Mid by 1 dB at 1 kHz while raising Side above 8 kHz shifts the balance
    // outwards; too much of either weakens the sound in mono.
    rows.push_back({ "edm.supersaw-wide", "EDM Supersaw Wide", "EDM",
                     "Wide supersaw: mono lows, a lighter Mid and a bright Side channel.",
                     { lowCut(150.0f, 18, butterworthQ),
                       side(lowCut(300.0f, 12, butterworthQ)),
                       mid(bell(1000.0f, -1.0f, 1.0f)),
                       side(highShelf(8000.0f, 3.0f, 12, butterworthQ)) } });
    // The 200 Hz dip is two octaves above the 50 Hz boost, so it trims the second layer of
    // harmonics and not the fundamental. The steep 2 kHz cut keeps clicks and noise out of the
    // other parts.
    rows.push_back({ "edm.sub-bass", "EDM Sub Bass Clean", "EDM",
                     "Clean sub bass: a strong 50 Hz, no mud and nothing above 2 kHz.",
                     { lowCut(25.0f, 24, butterworthQ),
                       bell(50.0f, 3.0f, 1.0f),
                       bell(200.0f, -3.0f, 1.0f),
                       highCut(2000.0f, 24, butterworthQ) } });
    // The de-esser band at 6.5 kHz lies between the presence boost and the air shelf, both of
    // which bring up S sounds. Its Q of 3 gives a width of about 2167 Hz. Its own gain stays at 0
    // dB, so quiet passages keep their brightness.
    rows.push_back({ "edm.vocal-topline", "EDM Vocal Topline", "EDM",
                     "Topline vocal for EDM: clean, present, very airy, with a dynamic de-esser.",
                     { lowCut(150.0f, 24, butterworthQ),
                       bell(350.0f, -2.5f, 1.0f),
                       bell(3500.0f, 3.0f, 1.0f),
                       highShelf(12000.0f, 4.5f, 12, butterworthQ),
                       dynamic(bell(6500.0f, 0.0f, 3.0f), -28.0f, -6.0f, 1.0f, 60.0f) } });
    // The strongest curve among the mix rows: the ends rise by 4 and 4.5 dB while 350 Hz falls by
    // 3 dB, a spread of up to 7.5 dB. A boost of 4 dB multiplies the amplitude by about 1.58 and
    // the row contains no level trim, so the mix needs headroom before it is applied.
    rows.push_back({ "edm.mix-bus", "EDM Mix Bus Loud & Bright", "EDM",
                     "Whole EDM mix: heavy sub, clean low mids, bright top.",
                     { lowShelf(60.0f, 4.0f, 12, butterworthQ),
                       bell(350.0f, -3.0f, 0.8f),
                       highShelf(10000.0f, 4.5f, 12, butterworthQ) } });
}
} // namespace dorven::factory::detail
