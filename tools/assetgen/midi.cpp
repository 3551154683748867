/*
 * Turns a Piece into a format 1 Standard MIDI File: a conductor track with name, time signature
 * and tempo, then one track per part. Key, Line and Drums parse text into a part's notes. Write
 * turns each note into a note-on and a note-off event, and Track sorts a track's events, writes
 * delta times and closes the track at the last bar line. Write throws on a note that starts at or
 * after the end, or on a failed write.
 */
#include "midi.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace midi {
namespace {

constexpr int kDivision = 480;  // ticks per beat

struct Event {
    long tick;
    int order;  // at the same tick: set-up first, then note-offs, then note-ons
    std::vector<unsigned char> bytes;
};

// Rounds to the nearest tick: 1.5 beats gives 720.
long Ticks(double beats) { return std::lround(beats * kDivision); }

// Seven bits per byte, the highest group first, with the top bit set on every byte but the last:
// 480 = 3·128 + 96 gives 0x83 0x60. The buffer holds four groups, so values below 2^28.
void PutVarLen(std::string& out, unsigned long value) {
    unsigned char buffer[4];
    int n = 0;
    do {
        buffer[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--) out += char(buffer[n] | (n ? 0x80 : 0));
}

// Big-endian: the lowest `bytes` bytes of value, the highest first.
void PutBig(std::string& out, unsigned long value, int bytes) {
    while (bytes--) out += char((value >> (8 * bytes)) & 0xFF);
}

std::vector<unsigned char> Meta(unsigned char type, const std::string& data) {
    std::vector<unsigned char> bytes = {0xFF, type};
    std::string length;
    PutVarLen(length, data.size());
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::string Track(std::vector<Event> events, long end) {
    // Stable, so events with equal tick and order keep the order they were pushed in.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    std::string body;
    long now = 0;
    for (const Event& e : events) {
        // Delta times are relative to the previous event, so the sort must come first.
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.append(e.bytes.begin(), e.bytes.end());
    }
    PutVarLen(body, end - now);
    // The end-of-track meta event; its zero length byte is appended apart, because a literal would
    // stop at the embedded null.
    body += "\xFF\x2F";
    body += '\0';
    std::string chunk = "MTrk";
    PutBig(chunk, body.size(), 4);
    return chunk + body;
}

}  // namespace

// Notes are a letter, any number of sharps or flats, then an octave: "C4" gives 0 + 12·5 = 60,
// "Bb3" gives 11 − 1 + 48 = 58. "r" is a rest, -1.
int Key(const std::string& name) {
    if (name == "r") return -1;
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
    int key = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) key += name[i] == '#' ? 1 : -1;
    return key + 12 * (std::stoi(name.substr(i)) + 1);
}

// Words such as "C4+E4:2" sound every note of the chord for the length in beats (default 1), held
// 95% of it so repeats are parted. Rests only advance the beat, which is returned.
double Line(Part& part, double beat, const std::string& text, int velocity) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::size_t colon = word.find(':');
        double length = colon == std::string::npos ? 1.0 : std::stod(word.substr(colon + 1));
        std::istringstream chord(word.substr(0, colon));
        std::string name;
        while (std::getline(chord, name, '+')) {
            int key = Key(name);
            if (key >= 0) part.notes.push_back({beat, length * 0.95, key, velocity});
        }
        beat += length;
    }
    return beat;
}

// Each character is a sixteenth (0.25 beat); X, x and o set the velocity, any other character is
// silent.
void Drums(Part& part, double beat, int key, const std::string& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        int velocity = steps[i] == 'X' ? 120 : steps[i] == 'x' ? 96 : steps[i] == 'o' ? 64 : 0;
        if (velocity) part.notes.push_back({beat + 0.25 * double(i), 0.2, key, velocity});
    }
}

void Write(const std::string& path, const Piece& piece) {
    const long end = Ticks(4.0 * piece.bars);
    std::string file = "MThd";
    PutBig(file, 6, 4);
    PutBig(file, 1, 2);  // format 1: a tempo track, then one track per part
    PutBig(file, piece.parts.size() + 1, 2);
    PutBig(file, kDivision, 2);

    // 120 beats a minute gives 500000 microseconds per beat. The time signature bytes mean 4/4, 24
    // clocks per click, 8 thirty-seconds per quarter.
    const unsigned long microsPerBeat = 60000000ul / unsigned(piece.tempo);
    std::vector<Event> conductor = {
        {0, 0, Meta(0x03, piece.file)},
        {0, 0, Meta(0x58, std::string{4, 2, 24, 8})},
        {0, 0,
         Meta(0x51,
              std::string{char(microsPerBeat >> 16), char((microsPerBeat >> 8) & 0xFF), char(microsPerBeat & 0xFF)})},
    };
    file += Track(conductor, end);

    for (const Part& part : piece.parts) {
        const unsigned char ch = (unsigned char)part.channel;
        std::vector<Event> events = {
            {0, 0, Meta(0x03, part.name)},
            {0, 0, {(unsigned char)(0xB0 | ch), 7, (unsigned char)part.volume}},
            {0, 0, {(unsigned char)(0xB0 | ch), 10, (unsigned char)part.pan}},
            {0, 0, {(unsigned char)(0xB0 | ch), 91, 40}},
        };
        // Channel 9 is the General MIDI drum channel, which takes no program change.
        if (part.channel != 9) events.push_back({0, 0, {(unsigned char)(0xC0 | ch), (unsigned char)part.program}});
        for (const Note& note : part.notes) {
            long on = Ticks(note.beat);
            // Order 1 puts a note-off before a note-on at the same tick, so a repeated key is
            // struck again rather than cut.
            long off = std::min(end, Ticks(note.beat + note.length));
            if (on >= end) throw std::runtime_error(piece.file + ": a note of " + part.name + " starts after the end");
            events.push_back(
                {on, 2, {(unsigned char)(0x90 | ch), (unsigned char)note.key, (unsigned char)note.velocity}});
            events.push_back({off, 1, {(unsigned char)(0x80 | ch), (unsigned char)note.key, 0}});
        }
        // Silence every release tail at the last bar line: the piece ends there
        // and the game starts it again at once, without waiting for the tails.
        events.push_back({end, 3, {(unsigned char)(0xB0 | ch), 120, 0}});
        file += Track(std::move(events), end);
    }

    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace midi
