/*
 * Synthesizes short cat sounds from text recipes and packs each one as a mono 16-bit WAV in
 * memory. A recipe line gives a name, a voice and key=value settings; makeSounds picks the voice
 * function, which returns raw samples as doubles at an arbitrary level. wavBytes then evens out
 * the loudness through levelled and writes header and samples. The noise generator is seeded from
 * the name and passed by reference through the voice, so the order of draws is part of the result:
 * an extra draw changes all the noise after it in that sound.
 */
#include "Sounds.h"
#include "Grid.h"
#include "Sources.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

namespace {

// Samples per second, shared by the voices, the filters, the loudness windows and the WAV header.
// Half of it, 11025 Hz, is the highest frequency that can be represented.
constexpr int kRate = 22050;

// A small deterministic noise source, seeded by the sound's name.
struct Noise {
    std::uint32_t s;
    explicit Noise(const QString& name) : s(2166136261u) {
        for (QChar c : name)
            s = (s ^ c.unicode()) * 16777619u;
        // A zero state would stay zero through the shifts and xors in next(), making every draw
        // -1.
        if (!s)
            s = 1;
    }
    // One xorshift step, then the 32-bit state is mapped linearly onto -1 to 1.
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return double(s) / 4294967295.0 * 2.0 - 1.0;
    }
};

using Curve = std::vector<std::pair<double, double>>;

// Reads the curve at t, holding the first and last values outside its range; an empty curve gives
// 0. The points must be in ascending order of time, as nothing sorts them.
double at(const Curve& c, double t) {
    if (c.empty())
        return 0;
    if (t <= c.front().first)
        return c.front().second;
    for (size_t i = 1; i < c.size(); ++i)
        if (t <= c[i].first) {
            const double u = (t - c[i - 1].first) / std::max(1e-9, c[i].first - c[i - 1].first);
            // For "0:600,1:500" at t = 0.25, u is 0.25 and e about 0.146, so the value is about
            // 585 where a straight line would give 575.
            const double e = 0.5 - 0.5 * std::cos(kPi * u); // smooth glides
            return c[i - 1].second + (c[i].second - c[i - 1].second) * e;
        }
    return c.back().second;
}

// Parses "time:value" pairs, with time as a fraction of the sound's length. A pair without exactly
// one colon is dropped, and a number that can't be read becomes 0.
Curve parseCurve(const QString& text) {
    Curve c;
    for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = pair.split(u':');
        if (p.size() == 2)
            c.emplace_back(p[0].toDouble(), p[1].toDouble());
    }
    return c;
}

// Mouth shapes as two formants (Hz) and an opening (loudness).
struct Vowel {
    double f1, f2, open;
};
// Letters without a case of their own get a neutral shape instead of an error.
Vowel vowel(QChar c) {
    switch (c.unicode()) {
    case 'm': return {350, 1300, 0.25};
    case 'i': return {450, 2700, 0.8};
    case 'e': return {650, 2300, 0.9};
    case 'a': return {1000, 1800, 1.0};
    case 'o': return {650, 1200, 0.85};
    case 'u': return {450, 950, 0.55};
    case 'r': return {550, 1500, 0.7};
    default: return {700, 1700, 0.8};
    }
}

struct Vowels {
    std::vector<std::pair<double, Vowel>> points;
    // Blends neighbouring shapes linearly, unlike the eased pitch curve, and likewise needs its
    // points in ascending time. Without points the mouth stays at 'a'.
    Vowel at(double t) const {
        if (points.empty())
            return vowel(u'a');
        if (t <= points.front().first)
            return points.front().second;
        for (size_t i = 1; i < points.size(); ++i)
            if (t <= points[i].first) {
                const double u = (t - points[i - 1].first) / std::max(1e-9, points[i].first - points[i - 1].first);
                const Vowel& a = points[i - 1].second;
                const Vowel& b = points[i].second;
                return {a.f1 + (b.f1 - a.f1) * u, a.f2 + (b.f2 - a.f2) * u, a.open + (b.open - a.open) * u};
            }
        return points.back().second;
    }
};

// The order is "letter:time", the reverse of parseCurve, and just the first character before the
// colon counts.
Vowels parseVowels(const QString& text) {
    Vowels v;
    for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = pair.split(u':');
        if (p.size() == 2 && !p[0].isEmpty())
            v.points.emplace_back(p[1].toDouble(), vowel(p[0][0]));
    }
    return v;
}

// A bell-shaped gain: 1 at the centre, 0.5 at one width to either side, 0.2 at two.
double resonance(double f, double centre, double width) {
    const double d = (f - centre) / width;
    return 1.0 / (1.0 + d * d);
}

// One-pole filters over a block of samples.
void lowPass(std::vector<double>& x, double cutoff) {
    const double a = std::exp(-2 * kPi * cutoff / kRate);
    // Starting from silence makes the output rise gradually; the weights (1 - a) and a add up to
    // 1, so a steady input passes at its own level.
    double y = 0;
    for (double& v : x) {
        y = (1 - a) * v + a * y;
        v = y;
    }
}
void highPass(std::vector<double>& x, double cutoff) {
    // What the low pass removes is the high part. It filters in place, hence the copy.
    std::vector<double> low = x;
    lowPass(low, cutoff);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] -= low[i];
}

// Builds the voice by adding harmonics of a gliding pitch, each weighted by its closeness to the
// two formants of the current mouth shape. Breath noise, trill and envelope are applied to that
// sum.
std::vector<double> mew(const QHash<QString, QString>& k, double dur, Noise& noise) {
    const Curve pitch = parseCurve(k.value(QStringLiteral("pitch"), QStringLiteral("0:600,1:500")));
    const Vowels mouth = parseVowels(k.value(QStringLiteral("vowels"), QStringLiteral("a:0")));
    const double trill = k.value(QStringLiteral("trill")).toDouble();
    const double trillDepth = k.value(QStringLiteral("trilld"), QStringLiteral("0.6")).toDouble();
    const double rough = k.value(QStringLiteral("rough")).toDouble();
    const double breath = k.value(QStringLiteral("breath")).toDouble();
    const double vib = k.value(QStringLiteral("vib")).toDouble();
    const QStringList gap = k.value(QStringLiteral("gap")).split(u':');
    // t stays below 1, so the default of 2 means no gap.
    const double gapFrom = gap.size() == 2 ? gap[0].toDouble() : 2, gapTo = gap.size() == 2 ? gap[1].toDouble() : 2;
    const int n = int(dur * kRate);
    std::vector<double> out(n);
    double phase = 0, jitter = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const double sec = double(i) / kRate;
        double f = at(pitch, t) + vib * std::sin(2 * kPi * 5.5 * sec);
        if (rough > 0) {
            // A leaky random walk: the pitch wanders slowly instead of jumping at each sample.
            // Noise is drawn here just for rough sounds, so switching roughness on also changes
            // the breath noise.
            jitter = 0.995 * jitter + 0.05 * noise.next();
            f *= 1 + rough * 0.08 * jitter;
        }
        // Phase is accumulated in cycles, so the wave stays continuous while f changes.
        phase += f / kRate;
        const Vowel v = mouth.at(t);
        double s = 0;
        // Harmonics stop at about 6000 Hz, well under half the sample rate: 10 of them at 600 Hz,
        // and the cap of 40 at 100 Hz. The floor of 60 keeps a zero or negative pitch out of the
        // division.
        const int harmonics = std::min(40, int(6000 / std::max(60.0, f)));
        for (int h = 1; h <= harmonics; ++h) {
            const double fh = f * h;
            // For 'a' the first formant sits at 1000 * 1.15 = 1150 Hz, so the second harmonic of
            // 600 Hz, at 1200, gets about 0.91 from it. The 0.15 / h term keeps harmonics far from
            // both formants faintly present.
            const double g = resonance(fh, v.f1 * 1.15, 160) + 0.7 * resonance(fh, v.f2 * 1.15, 260) + 0.15 / h;
            s += g * std::sin(2 * kPi * h * phase) / std::sqrt(double(h));
        }
        s *= v.open;
        if (breath > 0)
            s += breath * 0.35 * noise.next() * v.open;
        if (trill > 0)
            s *= 1 - trillDepth * 0.5 * (1 + std::sin(2 * kPi * trill * sec));
        // the envelope: a soft start, a fade at the end, and the gap of a double meow
        double env = std::min(1.0, sec / 0.03) * std::min(1.0, (dur - sec) / 0.08);
        // The gain dips to silence over the middle half of the gap. With 0.4:0.6 it is 0.8 at t =
        // 0.41, 0 from 0.45 to 0.55, then climbs back.
        if (t > gapFrom && t < gapTo)
            env *= std::max(0.0, std::abs(t - (gapFrom + gapTo) / 2) / ((gapTo - gapFrom) / 2) * 2 - 1);
        out[i] = s * env;
    }
    return out;
}

// Here the pitch is the number of rumble bursts a second, 26 by default; the tone inside them is
// fixed at 80 Hz.
std::vector<double> purr(const QHash<QString, QString>& k, double dur, Noise& noise) {
    const Curve pitch = parseCurve(k.value(QStringLiteral("pitch"), QStringLiteral("0:26")));
    const double breath = k.value(QStringLiteral("breath"), QStringLiteral("0.5")).toDouble();
    const int n = int(dur * kRate);
    std::vector<double> out(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        phase += at(pitch, double(i) / n) / kRate;
        // each cycle a short burst of rumble; breathing in and out over 0.8 s
        const double cycle = phase - std::floor(phase);
        // Falls from 1 to about 0.0001 within a cycle, so each burst has died away before the next
        // begins.
        const double burst = std::exp(-cycle * 9);
        const double inhale = 0.6 + 0.4 * std::sin(2 * kPi * sec / 0.8);
        out[i] = burst * (noise.next() * breath + std::sin(2 * kPi * 80 * sec) * 0.8) * inhale;
    }
    lowPass(out, 420);
    // The fades come after the filter, so its lag can't blur them. The factor 3 does not set the
    // final loudness, as levelled rescales the whole sound.
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        out[i] *= std::min(1.0, sec / 0.15) * std::min(1.0, (dur - sec) / 0.25) * 3.0;
    }
    return out;
}

std::vector<double> hiss(double dur, Noise& noise) {
    const int n = int(dur * kRate);
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = noise.next();
    highPass(out, 2500);
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        // The power of 0.6 holds the hiss up longer than a straight fade: about 0.66 at the
        // halfway point. The max keeps a negative base out of pow, which would yield NaN.
        out[i] *= std::min(1.0, sec / 0.05) * std::pow(std::max(0.0, 1 - sec / dur), 0.6) * 1.6;
    }
    return out;
}

std::vector<double> chatter(const QHash<QString, QString>& k, double dur, Noise& noise) {
    // quick clicks of the jaw with a tiny voiced chirp in each
    const int n = int(dur * kRate);
    std::vector<double> out(n, 0.0);
    const double step = 0.085;
    int index = 0;
    // A click starts every 85 ms as long as 60 ms remain for it: a 0.5 s sound gets five, and a
    // very short one stays silent.
    for (double start = 0.02; start + 0.06 < dur; start += step, ++index) {
        // The copy lets the recipe's vowels, breath and other settings reach every chirp; its
        // pitch alone is replaced.
        QHash<QString, QString> chirp = k;
        // Multiplying by 7 modulo 5 shuffles the steps: 850, 1090, 1330, 970, 1210 Hz, then over
        // again.
        const double f = 850 + 120 * ((index * 7) % 5);
        chirp[QStringLiteral("pitch")] = QStringLiteral("0:%1,1:%2").arg(f).arg(f * 1.25);
        const std::vector<double> c = mew(chirp, 0.05, noise);
        const int s0 = int(start * kRate);
        for (size_t j = 0; j < c.size() && s0 + int(j) < n; ++j)
            out[s0 + j] += c[j] * 0.8;
        // The click itself: under 2 ms of noise, losing about two thirds of its strength every 8
        // samples.
        for (int j = 0; j < 40 && s0 + j < n; ++j)
            out[s0 + j] += noise.next() * std::exp(-j / 8.0) * 0.6;
    }
    return out;
}

std::vector<double> sneeze(double dur, Noise& noise) {
    // a short breath in, then the burst
    const int n = int(dur * kRate);
    std::vector<double> in(n), burst(n);
    for (int i = 0; i < n; ++i) {
        in[i] = noise.next();
        burst[i] = noise.next();
    }
    lowPass(in, 1800);
    highPass(burst, 1200);
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        const double t = sec / dur;
        // The breath swells and fades as half a sine up to 0.55 of the length, leaving a short
        // silence before the burst at 0.6.
        const double a = t < 0.55 ? 0.35 * std::sin(kPi * t / 0.55) : 0;
        // The burst reaches full strength within 1/80 of the length, then decays to under 1% by
        // the end, so no separate fade is needed.
        const double b = t >= 0.6 ? std::exp(-(t - 0.6) * 14) * std::min(1.0, (t - 0.6) * 80) : 0;
        out[i] = in[i] * a + burst[i] * b * 1.6 + (t >= 0.6 ? 0.4 * b * std::sin(2 * kPi * 700 * sec) : 0);
    }
    return out;
}

std::vector<double> pop(double dur) {
    const int n = int(dur * kRate);
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        const double f = 900 - 500 * sec / dur;
        // The 2 ms rise avoids a hard edge at the start, and the decay leaves about 1% after 0.1
        // s.
        out[i] = std::sin(2 * kPi * f * sec) * std::exp(-sec * 45) * std::min(1.0, sec / 0.002);
    }
    return out;
}

// The loudness of a sound: the root mean square of its 20 ms windows that hold
// at least a hundredth of the loudest window's energy, so that the pauses
// between clicks or syllables do not count.
double activeRms(const std::vector<double>& s) {
    const size_t w = kRate / 50;
    std::vector<double> energy;
    for (size_t i = 0; i < s.size(); i += w) {
        const size_t end = std::min(s.size(), i + w);
        double e = 0;
        for (size_t j = i; j < end; ++j)
            e += s[j] * s[j];
        // The last window may be shorter, so the energy is divided by its real length.
        energy.push_back(e / double(end - i));
    }
    double most = 0;
    for (double e : energy)
        most = std::max(most, e);
    double sum = 0;
    int count = 0;
    // A hundredth of the energy is a tenth of the amplitude, 20 dB down. In a silent sound every
    // window passes, and the result is still 0.
    for (double e : energy)
        if (e >= 0.01 * most) {
            sum += e;
            ++count;
        }
    return count ? std::sqrt(sum / count) : 0;
}

// Peaks above `knee` are bent down smoothly so that nothing passes 1.
double softLimit(double v) {
    constexpr double knee = 0.7;
    const double a = std::abs(v);
    if (a <= knee)
        return v;
    // The slope is 1 at the knee, so the curve joins without a corner; an input of 1.0 comes out
    // as about 0.93.
    return std::copysign(knee + (1 - knee) * std::tanh((a - knee) / (1 - knee)), v);
}

// Every sound is brought to the same loudness, -12 dB of full scale for a gain
// of 0.8 (a gain of 0.6 is 2.5 dB quieter), its peaks limited: a sound of short
// clicks is as loud as a long meow.
std::vector<double> levelled(const std::vector<double>& samples, double gain) {
    const double target = std::pow(10.0, -12.0 / 20) * gain / 0.8;
    const double rms = activeRms(samples);
    std::vector<double> out(samples.size());
    // Silence can't be scaled to a target; returning zeros also avoids dividing by 0.
    if (rms <= 0)
        return out;
    double scale = target / rms;
    // Limiting peaks lowers the loudness, so the scale is corrected by the shortfall and tried
    // again. Each pass starts from the original samples, so the limiting does not pile up.
    for (int pass = 0; pass < 4; ++pass) {
        for (size_t i = 0; i < samples.size(); ++i)
            out[i] = softLimit(samples[i] * scale);
        const double got = activeRms(out);
        // A gain of 0 lands here, and stopping avoids 0 / 0.
        if (got <= 0)
            break;
        scale *= target / got;
    }
    return out;
}

QByteArray wavBytes(const std::vector<double>& samples, double gain) {
    QByteArray pcm;
    pcm.reserve(int(samples.size() * 2));
    for (double s : levelled(samples, gain)) {
        // Full scale is 32000, a little inside the 16-bit range, so rounding can't overflow.
        const auto v = std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32000));
        // Low byte first, as WAV requires, whatever the byte order of the machine.
        pcm.append(char(v & 0xff));
        pcm.append(char((v >> 8) & 0xff));
    }
    QByteArray out;
    const auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&out](std::uint16_t v) {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    };
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + std::uint32_t(pcm.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, followed by bytes per sample and bits per sample; all three must agree
    // with the 16-bit mono data.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(std::uint32_t(pcm.size()));
    out.append(pcm);
    return out;
}

} // namespace

// Appends one name and WAV per recipe line, in order. On failure it stops at that line with a
// message in error, and sounds already appended stay in out.
bool makeSounds(const QString& recipes, QList<std::pair<QString, QByteArray>>& out, QString& error) {
    QList<QStringList> lines;
    if (!readSourceLines(recipes, lines, error))
        return false;
    for (const QStringList& w : std::as_const(lines)) {
        if (w.size() < 2) {
            error = QStringLiteral("recipes: bad line: %1").arg(w.join(u' '));
            return false;
        }
        QHash<QString, QString> k;
        for (int i = 2; i < w.size(); ++i) {
            const int eq = w[i].indexOf(u'=');
            // Words without '=' or with nothing before it are ignored; when a key is repeated, the
            // last value wins.
            if (eq > 0)
                k.insert(w[i].left(eq), w[i].mid(eq + 1));
        }
        const double dur = k.value(QStringLiteral("dur"), QStringLiteral("0.5")).toDouble();
        const double gain = k.value(QStringLiteral("gain"), QStringLiteral("0.8")).toDouble();
        // A fresh generator for each line means that adding or reordering recipes leaves the other
        // sounds unchanged, while renaming one changes its noise.
        Noise noise(w[0]);
        std::vector<double> s;
        const QString& voice = w[1];
        if (voice == QLatin1String("mew"))
            s = mew(k, dur, noise);
        else if (voice == QLatin1String("purr"))
            s = purr(k, dur, noise);
        else if (voice == QLatin1String("hiss"))
            s = hiss(dur, noise);
        else if (voice == QLatin1String("chatter"))
            s = chatter(k, dur, noise);
        else if (voice == QLatin1String("sneeze"))
            s = sneeze(dur, noise);
        else if (voice == QLatin1String("pop"))
            s = pop(dur);
        else {
            error = QStringLiteral("recipes: unknown voice %1").arg(voice);
            return false;
        }
        out.emplace_back(w[0], wavBytes(s, gain));
    }
    return true;
}

} // namespace assetgen
