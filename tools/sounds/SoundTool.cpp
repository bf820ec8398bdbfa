// tiptoe-sounds: synthesises the game's sound effects (treasure pickups, a guard's sighting, the
// catch, the clear, the failure, a button tap) into <assets>/Sounds as 16-bit mono WAV.
//
//   tiptoe-sounds assets          (from the source tree; rewrites every effect)
//
// Every sample comes from this file alone: oscillators, envelopes and a seeded noise generator,
// computed with additions and multiplications only (no libm call, whose last bit may differ
// between processors), so running it again anywhere gives the same bytes. To add an effect, add
// one entry to the table in main.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;  // plenty for short effects, and half the size of 44.1 kHz
constexpr double kPi = 3.14159265358979323846;

/// sin(2π·turns) from a polynomial: the argument is folded into a quarter turn first.
double Sine(double turns) {
    double t = turns - static_cast<double>(static_cast<int64_t>(turns));
    if (t < 0) t += 1.0;
    double sign = 1.0;
    if (t >= 0.5) {
        t -= 0.5;
        sign = -1.0;
    }
    if (t > 0.25) t = 0.5 - t;
    const double x = t * 2.0 * kPi;  // 0..π/2
    const double x2 = x * x;
    // Taylor series to x^13: below 1e-9 of error on the quarter turn.
    double s = 1.0 / 6227020800.0;
    s = s * -x2 + 1.0 / 39916800.0;
    s = s * -x2 + 1.0 / 362880.0;
    s = s * -x2 + 1.0 / 5040.0;
    s = s * -x2 + 1.0 / 120.0;
    s = s * -x2 + 1.0 / 6.0;
    s = s * -x2 + 1.0;
    return sign * x * s;
}

/// 2^(semitones/12) without pow: whole octaves by doubling, the rest from a table.
double Semitones(int semitones) {
    static const double kRatio[12] = {1.0,
                                      1.0594630943592953,
                                      1.122462048309373,
                                      1.189207115002721,
                                      1.2599210498948732,
                                      1.3348398541700344,
                                      1.4142135623730951,
                                      1.4983070768766815,
                                      1.5874010519682994,
                                      1.681792830507429,
                                      1.7817974362806785,
                                      1.8877486253633868};
    double octave = 1.0;
    while (semitones < 0) {
        semitones += 12;
        octave *= 0.5;
    }
    while (semitones >= 12) {
        semitones -= 12;
        octave *= 2.0;
    }
    return octave * kRatio[semitones];
}

/// The frequency of a note counted in semitones from A4 (440 Hz).
double Note(int fromA4) {
    return 440.0 * Semitones(fromA4);
}

/// Seeded white noise in -1..1 (xorshift32): the same sequence for the same seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t m_state;
};

/// A mono track of samples in -1..1 that voices are mixed into.
class Track {
public:
    explicit Track(double seconds) : m_samples(static_cast<size_t>(seconds * kRate), 0.0) {}

    /// A tone from `start` for `length` seconds, gliding from `from` to `to` Hz, with a short
    /// attack and a decay to silence. `shape` 0 is a pure sine; towards 1 it adds odd harmonics
    /// (a softened square), which reads as a brighter, more "game" tone on a phone speaker.
    void Tone(double start, double length, double from, double to, double gain, double shape,
              double attack = 0.005) {
        double phase = 0.0;
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double progress = static_cast<double>(i) / count;
            const double freq = from + (to - from) * progress;
            phase += freq / kRate;
            double v = Sine(phase);
            if (shape > 0) v += shape * (Sine(phase * 3) / 3 + Sine(phase * 5) / 5);
            m_samples[first + i] += gain * v * Envelope(t, length, attack);
        }
    }

    /// A burst of noise through a one-pole low-pass (`smooth` 0..1: higher is duller).
    void Hiss(double start, double length, double gain, double smooth, uint32_t seed) {
        Noise noise(seed);
        double state = 0.0;
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            state = state * smooth + noise.Next() * (1.0 - smooth);
            m_samples[first + i] += gain * state * Envelope(i / double(kRate), length, 0.002);
        }
    }

    /// A tone with vibrato: its pitch swings by `depth` (a fraction) `rate` times a second.
    void Wobble(double start, double length, double freq, double depth, double rate, double gain) {
        double phase = 0.0, lfo = 0.0;
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            lfo += rate / kRate;
            phase += freq * (1.0 + depth * Sine(lfo)) / kRate;
            m_samples[first + i] += gain * (Sine(phase) + 0.25 * Sine(phase * 2)) *
                                    Envelope(i / double(kRate), length, 0.01);
        }
    }

    /// 16-bit little-endian PCM in a RIFF/WAVE file; false with a message on stderr.
    bool SaveWav(const std::string& path) const {
        std::vector<uint8_t> bytes;
        auto u32 = [&bytes](uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&bytes](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        auto tag = [&bytes](const char* t) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i]));
        };
        const uint32_t dataSize = static_cast<uint32_t>(m_samples.size() * 2);
        tag("RIFF");
        u32(36 + dataSize);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(kRate);
        u32(kRate * 2);
        u16(2);
        u16(16);
        tag("data");
        u32(dataSize);
        for (double s : m_samples) {
            // A soft knee instead of a hard clip where voices pile up.
            if (s > 0.9) s = 0.9 + (s - 0.9) / (1.0 + (s - 0.9) * 10.0);
            if (s < -0.9) s = -0.9 + (s + 0.9) / (1.0 - (s + 0.9) * 10.0);
            const double scaled = s * 32767.0;
            const long rounded = static_cast<long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
            u16(static_cast<uint16_t>(static_cast<int16_t>(
                rounded > 32767 ? 32767 : (rounded < -32767 ? -32767 : rounded))));
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "tiptoe-sounds: cannot write %s\n", path.c_str());
            return false;
        }
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !ok) {
            std::fprintf(stderr, "tiptoe-sounds: writing %s failed\n", path.c_str());
            return false;
        }
        return true;
    }

private:
    /// A linear attack, then a quadratic fall to zero at the end: no click at either edge.
    static double Envelope(double t, double length, double attack) {
        if (t < attack) return t / attack;
        const double rest = 1.0 - (t - attack) / (length - attack);
        return rest > 0 ? rest * rest : 0.0;
    }

    std::vector<double> m_samples;
};

struct Effect {
    const char* name;
    double seconds;
    std::function<void(Track&)> draw;
};

// Notes in semitones from A4: C5 = 3, E5 = 7, G5 = 10, C6 = 15.

void TreasureCoin(Track& t) {
    // The classic two-step chime: a short B5, then a held E6.
    t.Tone(0.0, 0.07, Note(14), Note(14), 0.45, 0.6);
    t.Tone(0.06, 0.24, Note(19), Note(19), 0.45, 0.6);
}

void TreasureAcademicHat(Track& t) {
    // A quick rising major arpeggio, warmer (less square) than the coin.
    const int notes[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) t.Tone(i * 0.055, 0.2, Note(notes[i]), Note(notes[i]), 0.35, 0.3);
}

void TreasureComputer(Track& t) {
    // Electronic blips climbing in fifths, then a bright held top.
    const int notes[] = {10, 17, 22};
    for (int i = 0; i < 3; ++i)
        t.Tone(i * 0.06, 0.06, Note(notes[i]), Note(notes[i]), 0.3, 1.0, 0.002);
    t.Tone(0.18, 0.22, Note(27), Note(27), 0.3, 0.8);
}

void Sighting(Track& t) {
    // "!": a sharp upward sweep with a second voice a fifth above, and a little hiss on top.
    t.Tone(0.0, 0.28, Note(3), Note(22), 0.4, 0.7, 0.003);
    t.Tone(0.02, 0.26, Note(10), Note(29), 0.2, 0.4, 0.003);
    t.Hiss(0.0, 0.08, 0.12, 0.2, 0x51A7u);
}

void Catch(Track& t) {
    // A thump (low sine falling away) under a dull noise burst, then a falling "wah".
    t.Tone(0.0, 0.22, 150.0, 55.0, 0.7, 0.0, 0.002);
    t.Hiss(0.0, 0.16, 0.45, 0.85, 0xCA7C4u);
    t.Tone(0.12, 0.38, Note(-2), Note(-14), 0.3, 0.5, 0.01);
}

void StageClear(Track& t) {
    // A short fanfare: C E G, a held C over its fifth and a sparkle of high blips.
    const int notes[] = {3, 7, 10};
    for (int i = 0; i < 3; ++i) t.Tone(i * 0.11, 0.16, Note(notes[i]), Note(notes[i]), 0.35, 0.5);
    t.Tone(0.33, 0.75, Note(15), Note(15), 0.35, 0.5, 0.01);
    t.Tone(0.33, 0.75, Note(10), Note(10), 0.2, 0.2, 0.01);
    t.Tone(0.33, 0.75, Note(3), Note(3), 0.15, 0.0, 0.01);
    for (int i = 0; i < 4; ++i)
        t.Tone(0.45 + i * 0.07, 0.08, Note(34 - i * 2), Note(34), 0.08, 0.0);
}

void StageFailure(Track& t) {
    // A sad descending trio, the last note wobbling down.
    t.Tone(0.0, 0.22, Note(2), Note(2), 0.35, 0.3);
    t.Tone(0.2, 0.22, Note(-1), Note(-1), 0.35, 0.3);
    t.Tone(0.4, 0.22, Note(-4), Note(-4), 0.35, 0.3);
    t.Wobble(0.6, 0.65, Note(-7), 0.02, 6.0, 0.35);
}

void ButtonTap(Track& t) {
    // A short, soft pop: a falling sine blip and a tick of noise.
    t.Tone(0.0, 0.05, 1400.0, 700.0, 0.4, 0.0, 0.001);
    t.Hiss(0.0, 0.012, 0.15, 0.3, 0x7A9u);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tiptoe-sounds ASSET_DIR   (writes ASSET_DIR/Sounds/*.wav)\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/Sounds/";
    // The names are the clips game/sound/MainGameSound.h plays.
    const std::vector<Effect> effects = {
        {"TreasureCoin", 0.32, TreasureCoin},
        {"TreasureAcademicHat", 0.4, TreasureAcademicHat},
        {"TreasureComputer", 0.42, TreasureComputer},
        {"Sighting", 0.3, Sighting},
        {"Catch", 0.52, Catch},
        {"StageClear", 1.1, StageClear},
        {"StageFailure", 1.3, StageFailure},
        {"ButtonTap", 0.06, ButtonTap},
    };
    std::error_code error;
    std::filesystem::create_directories(out, error);  // SaveWav names a failure
    int failures = 0;
    for (const Effect& e : effects) {
        Track track(e.seconds);
        e.draw(track);
        if (!track.SaveWav(out + e.name + ".wav")) ++failures;
    }
    if (failures) {
        std::fprintf(stderr, "tiptoe-sounds: %d effect(s) failed\n", failures);
        return 1;
    }
    std::printf("tiptoe-sounds: wrote %zu effects to %s\n", effects.size(), out.c_str());
    return 0;
}
