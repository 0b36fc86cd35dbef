#pragma once

#include "localisation/commandcatalog.h"

#include <QString>

#include <functional>

namespace Dravik::Localisation {
class InterfaceTexts;
}

namespace Dravik::Gui {

// The message texts the window shows, named by what they say. Their entry
// numbers in the interface text table are written here only.
enum class Message {
    PathTooLong = 2,
    Cancelled = 3,
    DetectAutomatically = 4,
    SourceFileLabel = 5,
    NoSourceFile = 6,
    ServiceUnreachable = 10,
    PleaseWait = 11,
    Into = 13,
    Translating = 14,
    CheckingVersion = 15,
    LanguageFileBy = 16,
    OfferToImproveFile = 17,
    Slogan = 22,
    StopRemainingLanguages = 23,
    Languages = 25,
    File = 26,
    Files = 27,
    Folder = 30,
    Subfolders = 31,
    Characters = 33,
    ErrorOccurred = 37,
    TranslatedWord = 39,
    ToTranslateInto = 41,
    Size = 42,
    Close = 45,
    TextTooLong = 46,
    Done = 49,
    ShutdownAnnounced = 52,
    ShuttingDownIn = 53,
    Seconds = 54,
    ShuttingDown = 55,
    ShutDownAfterJob = 56,
    FolderUnreadable = 57,
    NoFilesOfType = 58,
    TranslateThese = 60,
    AndSaveInLanguage = 61,
    StartNow = 62,
    SourceText = 63,
    TranslatedText = 64,
    SourceEdited = 65,
    TranslateEdited = 66,
    CheckConnection = 74,
    UnsavedChangesIn = 75,
    SaveChanges = 76,
    KeepsRunningInTray = 77,
    ReleasedOn = 80,
    CouldNotSave = 82,
    CouldNotRead = 83,
    ReplaceWith = 84,
    ReplaceAll = 85,
    CouldNotFind = 86,
    OccurrencesOf = 87,
    SearchAgain = 88,
    ReplacedBy = 89,
    TagsRemoved = 90,
    FileExists = 91,
    FromWord = 93,
    SavedUnderNewName = 99,
    SubtitleAndTextFiles = 100,
    SubtitleFiles = 101,
    TextFiles = 102,
    AllFiles = 103,
    DetectingLanguage = 105,
    Drop = 106,
    LookingForAll = 107,
};

// The interface texts of the current language as the window reads them: the
// program's title, the message texts by name and the captions of commands.
class Texts
{
public:
    Texts(const Localisation::InterfaceTexts &texts, QString title);

    const QString &title() const { return m_title; }
    QString message(Message text) const;
    // The caption of menu text entry n ("" past the table's end).
    QString menuText(int entry) const;
    // The caption of a command's menu text entry.
    QString menuText(Localisation::CommandId command) const;
    // A command's caption as its item shows it, without its shortcut text, its
    // access key and the "..." that a dialog title adds itself when it wants one.
    QString caption(Localisation::CommandId command) const;
    // The name of text box 1 (source) or 2 (translated).
    QString boxName(int box) const;
    // "An error occurred, could not save the file 'path'".
    QString saveFailed(const QString &path) const;
    // The message texts by entry number, for the shared jobs that read them so.
    std::function<QString(int)> byNumber() const;

private:
    const Localisation::InterfaceTexts &m_texts;
    QString m_title;
};

} // namespace Dravik::Gui
