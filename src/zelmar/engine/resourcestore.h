#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Dravik::Zelmar {

// One language record as the resource texts 1..107 hold it.
struct LanguageRecord
{
    QString englishName;
    QString code;
    bool rightToLeft = false;
    int flagPictureId = 0;
    int hidden = 0; // -1: not offered
    QString altName;
};

// The component's own resources: texts by id, pictures (PNG bytes) by id or
// name, and sounds (WAV bytes) by name. Texts and pictures are compiled in;
// the sounds are short tones made on first use.
class ResourceStore
{
public:
    static const ResourceStore &instance();

    // The text with that id, "" when there is none. Ids 1..107 are the
    // language records "EnglishName;Code;RightToLeft;FlagPictureId;Hidden;AltName".
    QString text(int id) const;
    // PNG bytes of the picture with that id ("101") or name ("SKIN"); empty when unknown.
    QByteArray picture(const QString &idOrName) const;
    // WAV bytes of a sound ("BUSY", "DONEOK", "DONEERR", "SHUTDOWN1", "SHUTDOWN2")
    // when type is "WAV"; empty for anything else.
    QByteArray bytes(const QString &name, const QString &type) const;

    // The 107 records in table order.
    QList<LanguageRecord> languages() const;
    static LanguageRecord parseLanguageRecord(const QString &text);
    static int languageCount() { return 107; }

private:
    ResourceStore();
    QHash<int, QString> m_texts;
};

// A 16-bit mono WAV of tones played one after another: (frequency in Hz, length in ms).
QByteArray makeToneWav(const QList<QPair<int, int>> &tones);

} // namespace Dravik::Zelmar
