// The game's three music pieces. Each is written as a chord per bar, a melody
// line per section and drum rows; the helpers below turn chords into pads,
// bass lines and arpeggios. Every piece ends on the chord that leads back to
// its first bar, since the game plays it again from the top when it ends.
#include "pieces.h"

#include <sstream>

namespace {

using midi::Drums;
using midi::Line;
using midi::Part;

// General MIDI programs (0-based) and drum keys used here.
enum Program {
    kElectricPiano = 4,
    kVibraphone = 11,
    kOverdrivenGuitar = 29,
    kDistortionGuitar = 30,
    kPickedBass = 34,
    kSynthBass = 38,
    kContrabass = 43,
    kHarp = 46,
    kTimpani = 47,
    kStrings = 48,
    kSlowStrings = 49,
    kFrenchHorn = 60,
    kBrass = 61,
    kSynthBrass = 62,
    kSquareLead = 80,
    kSawLead = 81,
};
enum DrumKey {
    kKick = 36,
    kSnare = 38,
    kLowTom = 45,
    kHighTom = 50,
    kMidTom = 47,
    kClosedHat = 42,
    kOpenHat = 46,
    kCrash = 49,
    kRide = 51,
};

// A chord as its notes from the root up: "D3 F3 A3".
std::vector<int> Notes(const std::string& chord) {
    std::vector<int> keys;
    std::istringstream words(chord);
    std::string word;
    while (words >> word) keys.push_back(midi::Key(word));
    return keys;
}

// Holds each bar's chord for the whole bar, moved by `shift` semitones.
void Pad(Part& part, const std::vector<std::string>& chords, int firstBar, int shift, int velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (int key : Notes(chords[bar]))
            part.notes.push_back({4.0 * double(firstBar + int(bar)), 3.9, key + shift, velocity});
}

// One pattern character per step of `step` beats: '1' '3' '5' '7' a chord note
// (root, third, fifth, seventh or octave when there is none), '8' the root an
// octave up, '.' a rest. Upper case plays louder.
void Pattern(Part& part, const std::vector<std::string>& chords, int firstBar, int shift, double step,
             const std::string& pattern, int velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        std::vector<int> keys = Notes(chords[bar]);
        for (std::size_t i = 0; i < pattern.size() && double(i) * step < 4.0; ++i) {
            char c = pattern[i];
            int key;
            switch (c) {
            case '1':
                key = keys[0];
                break;
            case '3':
                key = keys[1];
                break;
            case '5':
                key = keys[2];
                break;
            case '7':
                key = keys.size() > 3 ? keys[3] : keys[0] + 12;
                break;
            case '8':
                key = keys[0] + 12;
                break;
            default:
                continue;
            }
            double beat = 4.0 * double(firstBar + int(bar)) + double(i) * step;
            part.notes.push_back({beat, step * 0.9, key + shift, velocity});
        }
    }
}

// Repeats a one-bar drum row over `bars` bars from `firstBar`.
void DrumBars(Part& part, int firstBar, int bars, int key, const std::string& steps) {
    for (int bar = firstBar; bar < firstBar + bars; ++bar) Drums(part, 4.0 * bar, key, steps);
}

// ---------------------------------------------------------------------------
// Opening1: the title. A slow, proud march in D minor: a horn call over held
// strings, the brass theme twice, and a bridge that rises to A major and back.
midi::Piece Opening() {
    const std::vector<std::string> chords = {
        "D3 F3 A3",  "Bb2 D3 F3", "G2 Bb2 D3", "A2 C#3 E3",  // call
        "D3 F3 A3",  "Bb2 D3 F3", "F2 A2 C3",  "C3 E3 G3",   // theme
        "D3 F3 A3",  "Bb2 D3 F3", "G2 Bb2 D3", "A2 C#3 E3",  // theme again
        "Bb2 D3 F3", "C3 E3 G3",  "D3 F3 A3",  "A2 C#3 E3",  // bridge, back to the top
    };
    midi::Piece piece{"Opening1.mid", 96, 16, {}};

    Part horn{"Horn", 0, kFrenchHorn, 70, 50, {}};
    Line(horn, 0, "D4:1.5 A4:0.5 A4:2  Bb4:1.5 A4:0.5 F4:2  G4:1.5 Bb4:0.5 D5:2  C#5:2 A4:2", 92);
    Line(horn, 48, "D4:2 F4:2  E4:2 G4:2  F4:2 A4:2  E4:4", 70);

    Part brass{"Brass", 1, kBrass, 74, 70, {}};
    double beat = Line(brass, 16, "A4:1.5 D5:0.5 F5 E5  D5:1.5 C5:0.5 Bb4 F4  A4:1.5 C5:0.5 F5 G5  E5:3 C5", 100);
    beat = Line(brass, beat, "A4:1.5 D5:0.5 F5 A5  G5:1.5 F5:0.5 D5 Bb4  D5 G5 F5 E5  E5:2 C#5 A4", 104);
    Line(brass, beat, "F5:2 D5 Bb4  G5:2 E5 C5  A5:1.5 F5:0.5 D5:2  C#5:2 E5 A4", 110);

    Part strings{"Strings", 2, kStrings, 63, 40, {}};
    Pad(strings, chords, 0, 12, 70);

    Part harp{"Harp", 3, kHarp, 56, 90, {}};
    Pattern(harp, {chords.begin() + 4, chords.end()}, 4, 12, 0.5, "13581358", 72);

    Part bass{"Contrabass", 4, kContrabass, 66, 60, {}};
    Pattern(bass, chords, 0, -12, 1.0, "1.5.", 90);

    Part timpani{"Timpani", 5, kTimpani, 70, 64, {}};
    Pattern(timpani, chords, 0, -12, 0.5, "1.....5.", 100);
    Line(timpani, 62, "A2:0.25 A2:0.25 A2:0.25 A2:0.25 A2:0.25 A2:0.25 A2:0.25 A2:0.25", 110);

    Part drums{"Drums", 9, 0, 70, 64, {}};
    for (int bar : {0, 4, 8, 12}) Drums(drums, 4.0 * bar, kCrash, "X...............");
    DrumBars(drums, 4, 11, kKick, "x.......x.......");
    DrumBars(drums, 4, 11, kSnare, "....o.......o..o");
    Drums(drums, 4.0 * 3, kSnare, "........oooxxxXX");
    Drums(drums, 4.0 * 15, kSnare, "xoxoxoxoxxxxXXXX");
    Drums(drums, 4.0 * 15, kKick, "X.......X.......");

    piece.parts = {horn, brass, strings, harp, bass, timpani, drums};
    return piece;
}

// ---------------------------------------------------------------------------
// Select1: the selection screen. A cool, bouncing groove in A minor: electric
// piano offbeats, a synth bass and a square lead, turning to the relative major
// in the second half and ending on E7 to fall back into A minor.
midi::Piece Select() {
    const std::vector<std::string> chords = {
        "A2 C3 E3 G3", "F2 A2 C3 E3",  "G2 B2 D3",    "E2 G2 B2 D3",  "A2 C3 E3 G3", "F2 A2 C3 E3",
        "G2 B2 D3",    "E2 G#2 B2 D3", "D3 F3 A3 C4", "G2 B2 D3 F3",  "C3 E3 G3 B3", "F2 A2 C3 E3",
        "D3 F3 A3 C4", "G2 B2 D3 F3",  "E2 A2 B2",    "E2 G#2 B2 D3",
    };
    midi::Piece piece{"Select1.mid", 120, 16, {}};

    Part lead{"Lead", 0, kSquareLead, 59, 64, {}};
    double beat = Line(lead, 0, "A4:0.5 C5:0.5 E5:0.5 G5 E5:0.5 D5  C5:0.5 A4:0.5 r:0.5 C5:0.5 E5 F5", 90);
    beat = Line(lead, beat, "G5:1.5 F5:0.5 E5:0.5 D5:1.5  E5:3 r", 90);
    beat = Line(lead, beat, "A4:0.5 C5:0.5 E5:0.5 A5 G5:0.5 E5  F5 E5:0.5 C5:1.5 A4", 94);
    beat = Line(lead, beat, "B4 D5 G5 F5  G#5:2 E5 B4", 98);
    beat = Line(lead, beat, "F5 A5:0.5 G5:0.5 F5 D5  B4 D5:0.5 F5:1.5 G5  E5:2 G5 B5  A5:2 G5 E5", 96);
    Line(lead, beat, "D5 F5 A5 C6  B5:1.5 A5:0.5 G5 F5  A5:2 E5:2  G#5:2 B5 E5", 100);

    Part vibes{"Vibes", 1, kVibraphone, 52, 96, {}};
    Pattern(vibes, {chords.begin() + 8, chords.end()}, 8, 12, 0.5, "1357.753", 60);

    Part piano{"Piano", 2, kElectricPiano, 56, 40, {}};
    Pattern(piano, chords, 0, 12, 0.5, ".1.1..1.", 70);
    Pattern(piano, chords, 0, 12, 0.5, ".3.3..3.", 66);
    Pattern(piano, chords, 0, 12, 0.5, ".5.5..5.", 66);
    Pattern(piano, chords, 0, 12, 0.5, ".7.7..7.", 62);

    Part bass{"Bass", 3, kSynthBass, 70, 64, {}};
    Pattern(bass, chords, 0, -12, 0.5, "1.18.157", 100);

    Part drums{"Drums", 9, 0, 70, 64, {}};
    DrumBars(drums, 0, 15, kKick, "X.....x.x.....x.");
    DrumBars(drums, 0, 15, kSnare, "....X.......X...");
    DrumBars(drums, 0, 15, kClosedHat, "x.o.x.o.x.o.x...");
    DrumBars(drums, 0, 15, kOpenHat, "..............o.");
    Drums(drums, 0, kCrash, "X...............");
    Drums(drums, 32, kCrash, "X...............");
    Drums(drums, 60, kKick, "X.....x.x.......");
    Drums(drums, 60, kSnare, "....X.......xxXX");
    Drums(drums, 60, kHighTom, "........x.......");
    Drums(drums, 60, kMidTom, "..........x.....");
    Drums(drums, 60, kClosedHat, "x.o.x.o.........");

    piece.parts = {lead, vibes, piano, bass, drums};
    return piece;
}

// ---------------------------------------------------------------------------
// Battle1: the fight. Fast and driving in E minor: chugging guitar power
// chords, synth brass stabs and a saw lead, three eight-bar sections, the
// last ending on B major to throw the fight back to its start.
midi::Piece Battle() {
    const std::vector<std::string> chords = {
        "E2 G2 B2", "E2 G2 B2",  "C2 E2 G2",  "D2 F#2 A2", "E2 G2 B2", "E2 G2 B2",  "C2 E2 G2",   "B1 D#2 F#2",
        "C2 E2 G2", "D2 F#2 A2", "E2 G2 B2",  "E2 G2 B2",  "C2 E2 G2", "D2 F#2 A2", "B1 D#2 F#2", "B1 D#2 F#2",
        "A1 C2 E2", "C2 E2 G2",  "D2 F#2 A2", "E2 G2 B2",  "A1 C2 E2", "C2 E2 G2",  "D2 F#2 A2",  "B1 D#2 F#2",
    };
    midi::Piece piece{"Battle1.mid", 152, 24, {}};

    Part lead{"Lead", 0, kSawLead, 62, 64, {}};
    double beat = Line(lead, 0, "E5:0.5 E5:0.5 G5:0.5 A5:0.5 B5:1.5 A5:0.5  G5 F#5 E5 D5", 96);
    beat = Line(lead, beat, "E5:1.5 G5:0.5 C6 B5  A5:1.5 F#5:0.5 D5:2", 96);
    beat = Line(lead, beat, "E5:0.5 E5:0.5 G5:0.5 A5:0.5 B5:1.5 D6:0.5  E6:2 D6 B5", 100);
    beat = Line(lead, beat, "C6 B5 A5 G5  F#5:2 D#5 B4", 100);
    beat = Line(lead, beat, "G5 E5 C5 E5  F#5 A5 D6:2  B5:1.5 A5:0.5 G5 F#5  E5:3 r", 98);
    beat = Line(lead, beat, "G5 C6 E6 D6  C6 A5 F#5 D5  D#5 F#5 B5 A5  F#5:2 D#5:2", 102);
    beat = Line(lead, beat, "A5:0.5 C6:0.5 E6 D6:0.5 C6:0.5 B5  C6 G5 E5:2", 104);
    beat = Line(lead, beat, "F#5:0.5 A5:0.5 D6 C6:0.5 A5:0.5 F#5  G5 B5 E6:2", 104);
    Line(lead, beat, "E6 D6 C6 A5  G5 A5 C6 E6  D6:1.5 C6:0.5 A5 F#5  B5:2 A5 F#5", 108);

    Part guitar{"Guitar", 1, kDistortionGuitar, 63, 30, {}};
    Pattern(guitar, chords, 0, 0, 0.5, "11111111", 88);
    Pattern(guitar, chords, 0, 7, 0.5, "1..1..1.", 84);  // the fifth above the root: power chords
    Pattern(guitar, chords, 0, 12, 0.5, "1..1..1.", 80);

    Part rhythm{"Rhythm", 2, kOverdrivenGuitar, 49, 100, {}};
    Pattern(rhythm, {chords.begin() + 8, chords.end()}, 8, 12, 0.25, "1.5.8.5.1.5.8.5.", 70);

    Part brass{"Brass", 3, kSynthBrass, 59, 80, {}};
    Pattern(brass, {chords.begin(), chords.begin() + 8}, 0, 24, 0.5, "1..1....", 90);
    Pattern(brass, {chords.begin(), chords.begin() + 8}, 0, 24, 0.5, "3..3....", 86);
    Pattern(brass, {chords.begin(), chords.begin() + 8}, 0, 24, 0.5, "5..5....", 86);

    Part strings{"Strings", 4, kSlowStrings, 49, 50, {}};
    Pad(strings, {chords.begin() + 8, chords.end()}, 8, 24, 60);

    Part bass{"Bass", 5, kPickedBass, 70, 64, {}};
    Pattern(bass, chords, 0, -12, 0.5, "11181118", 100);

    Part drums{"Drums", 9, 0, 77, 64, {}};
    DrumBars(drums, 0, 24, kKick, "X.x...x.X.x...x.");
    DrumBars(drums, 0, 24, kSnare, "....X.......X...");
    DrumBars(drums, 0, 8, kClosedHat, "x.x.x.x.x.x.x.x.");
    DrumBars(drums, 8, 16, kRide, "x.x.x.x.x.x.x.x.");
    for (int bar : {0, 8, 16}) Drums(drums, 4.0 * bar, kCrash, "X...............");
    for (int bar : {7, 15, 23}) {
        Drums(drums, 4.0 * bar + 2, kSnare, "xxxx....");
        Drums(drums, 4.0 * bar + 2, kHighTom, "....xx..");
        Drums(drums, 4.0 * bar + 2, kLowTom, "......XX");
    }

    piece.parts = {lead, guitar, rhythm, brass, strings, bass, drums};
    return piece;
}

}  // namespace

std::vector<midi::Piece> Pieces() { return {Opening(), Select(), Battle()}; }
