#pragma once
#include <string>
#include <vector>

// A piece as a list of parts, each a General MIDI instrument on one channel,
// and a writer for Standard MIDI Files (format 1, one track per part).
namespace midi {

struct Note {
    double beat;    // start, in beats from the start of the piece
    double length;  // in beats
    int key;        // MIDI key, 60 = middle C
    int velocity;
};

struct Part {
    std::string name;
    int channel;  // 0-based: 9 is the drum channel
    int program;  // General MIDI program, 0-based; ignored on the drum channel
    int volume;
    int pan;
    std::vector<Note> notes;
};

struct Piece {
    std::string file;
    int tempo;  // beats a minute
    int bars;   // of four beats; the piece ends exactly at the last bar line
    std::vector<Part> parts;
};

// "C4" = 60, "F#3", "Bb5"; "r" is a rest (-1).
int Key(const std::string& name);

// Appends a line of notes written as "NAME:BEATS NAME:BEATS ...", starting at
// `beat`; returns the beat after the last note. "A4" alone lasts one beat.
// Chords are joined with '+': "E4+G4+B4:2".
double Line(Part& part, double beat, const std::string& text, int velocity);

// A drum row of sixteenth steps starting at `beat`: 'X' accent, 'x' normal,
// 'o' soft, anything else silent.
void Drums(Part& part, double beat, int key, const std::string& steps);

void Write(const std::string& path, const Piece& piece);

}  // namespace midi
