/*
 * Serves the component's compiled-in resources. The constructor registers the resource bundle and
 * loads two tab-separated text tables into one hash keyed by id. Pictures are read from the bundle
 * on each call, and sounds are synthesised as WAV bytes from fixed tone lists. The single instance
 * is built on the first call to instance() and only read afterwards. Language records are parsed
 * from the texts with ids 1 to languageCount().
 */
#include "engine/resourcestore.h"

#include <QFile>
#include <QPair>
#include <QtEndian>

#include <cmath>

// Resources of a static library are registered by name from code that is linked in.
static void initZelmarResources()
{
    // Called from the global namespace. The constructor runs it before reading any :/zelmar path.
    Q_INIT_RESOURCE(zelmar_resources);
}

namespace Dravik::Zelmar {

namespace {

// Adds each "id<TAB>text" line to texts. Lines starting with '#', lines without a tab, and lines
// whose id is not a number are skipped. An unreadable file adds nothing. A later line with the
// same id overwrites an earlier one.
void readTexts(const QString &path, QHash<int, QString> &texts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        // chopped(1) drops the last character, the newline, so "12\tHello\n" gives id 12 and text
        // "Hello".
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        // tab > 0 rejects both a line with no tab (tab is -1) and a line that starts with a tab
        // (empty id).
        if (tab > 0 && ok)
            texts.insert(id, line.mid(tab + 1));
    }
}

// Appends the lowest `bytes` bytes of value, least significant first, as WAV headers and samples
// store them. For example, 0x1234 with 2 bytes gives 0x34 then 0x12.
void appendLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

const ResourceStore &ResourceStore::instance()
{
    // A function-local static: the language guarantees it is constructed exactly once, on the
    // first call, even if several threads call at the same time.
    static const ResourceStore store;
    return store;
}

ResourceStore::ResourceStore()
{
    initZelmarResources();
    readTexts(QStringLiteral(":/zelmar/texts.txt"), m_texts);
    // languages.txt is read second, so its entries replace texts.txt entries with the same id.
    readTexts(QStringLiteral(":/zelmar/languages.txt"), m_texts);
}

QString ResourceStore::text(int id) const
{
    return m_texts.value(id);
}

QByteArray ResourceStore::picture(const QString &idOrName) const
{
    const QString key = idOrName.trimmed();
    // A blank name, or one holding '/', gives empty bytes, so the key can only name a file
    // directly inside the pictures folder.
    if (key.isEmpty() || key.contains(QLatin1Char('/')))
        return {};
    QFile file(QStringLiteral(":/zelmar/pictures/") + key + QStringLiteral(".png"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray ResourceStore::bytes(const QString &name, const QString &type) const
{
    // Only the type "WAV" is served, in any case. The tone is built from the table below on every
    // call.
    if (type.compare(QLatin1String("WAV"), Qt::CaseInsensitive) != 0)
        return {};
    // Each sound is a list of (frequency in Hz, length in ms); frequency 0 is silence, as in the
    // gap of BUSY.
    static const QHash<QString, QList<QPair<int, int>>> sounds = {
        { QStringLiteral("BUSY"), { { 440, 90 }, { 0, 60 }, { 440, 90 } } },
        { QStringLiteral("DONEOK"), { { 660, 110 }, { 880, 160 } } },
        { QStringLiteral("DONEERR"), { { 440, 140 }, { 330, 220 } } },
        { QStringLiteral("SHUTDOWN1"), { { 1000, 60 } } },
        { QStringLiteral("SHUTDOWN2"), { { 1400, 120 } } },
    };
    // The name matches in any case: "doneok" finds DONEOK.
    const auto it = sounds.constFind(name.toUpper());
    return it == sounds.constEnd() ? QByteArray() : makeToneWav(*it);
}

LanguageRecord ResourceStore::parseLanguageRecord(const QString &text)
{
    // Missing fields come out empty or zero. For example, "German;de" gives rightToLeft false,
    // flagPictureId 0, hidden 0 and an empty altName.
    const QStringList fields = text.split(QLatin1Char(';'));
    LanguageRecord record;
    record.englishName = fields.value(0);
    record.code = fields.value(1);
    record.rightToLeft = fields.value(2).toInt() != 0;
    record.flagPictureId = fields.value(3).toInt();
    record.hidden = fields.value(4).toInt();
    record.altName = fields.value(5);
    return record;
}

QList<LanguageRecord> ResourceStore::languages() const
{
    QList<LanguageRecord> records;
    // Ids 1 to 107 in order. An id with no text gives a record whose fields are all empty or zero.
    for (int id = 1; id <= languageCount(); ++id)
        records.append(parseLanguageRecord(text(id)));
    return records;
}

QByteArray makeToneWav(const QList<QPair<int, int>> &tones)
{
    constexpr int rate = 22050;
    constexpr double pi = 3.14159265358979323846;
    QByteArray samples;
    for (const auto &[frequency, lengthMs] : tones) {
        // Samples per tone, with integer division: 22050 * 90 / 1000 = 1984 for a 90 ms beep.
        const int count = rate * lengthMs / 1000;
        // 22050 / 200 = 110 samples. For tones shorter than 440 samples (about 20 ms), the ramp
        // shrinks to a quarter of the tone.
        const int fade = std::min(count / 4, rate / 200); // 5 ms ramps, so the tone does not click
        for (int i = 0; i < count; ++i) {
            double gain = 0.35;
            // Linear fade-in over the first `fade` samples and fade-out over the last, at 0.35 of
            // full scale in between. With fade 0 (tones under 4 samples) neither branch runs, so
            // there is no division by zero.
            if (i < fade)
                gain *= double(i) / fade;
            else if (i > count - fade)
                gain *= double(count - i) / fade;
            const double value = frequency > 0 ? gain * std::sin(2 * pi * frequency * i / rate) : 0.0;
            // Scaled to signed 16-bit, then cast through unsigned so appendLe writes the
            // two's-complement bytes. For example, -0.35 gives -11468, written as 0x34 0xD3.
            appendLe(samples, quint32(quint16(qint16(std::lround(value * 32767)))), 2);
        }
    }
    // A 44-byte header: the RIFF size is 36 plus the data, then a 16-byte fmt chunk (PCM, mono,
    // 22050 Hz, byte rate 44100, block align 2, 16 bits per sample), then the data chunk.
    QByteArray wav("RIFF");
    appendLe(wav, quint32(36 + samples.size()), 4);
    wav.append("WAVEfmt ");
    appendLe(wav, 16, 4);
    appendLe(wav, 1, 2); // PCM
    appendLe(wav, 1, 2); // mono
    appendLe(wav, rate, 4);
    appendLe(wav, rate * 2, 4);
    appendLe(wav, 2, 2);
    appendLe(wav, 16, 2);
    wav.append("data");
    appendLe(wav, quint32(samples.size()), 4);
    return wav + samples;
}

} // namespace Dravik::Zelmar
