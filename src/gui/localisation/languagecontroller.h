#pragma once

#include "localisation/interfacelanguage.h"
#include "localisation/languagefile.h"
#include "translation/languagetable.h"
#include "translation/translatetext.h"

#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace Dravik::Gui {

class MenuPresenter;

// What the interface-language controller needs of the program around it.
// Members left empty do nothing or read as false / "".
struct LanguageHost
{
    QString title; // the program's title
    QString version;
    QString languageFolder; // ends in "/"
    QString programFolder; // ends in "/"; may hold User.bmp
    QLocale locale = QLocale::system();
    QString mailAddress; // where language files are sent

    // The component's message box: MsgBox styles in, MsgBox answers out.
    std::function<int(const QString &prompt, int style)> messageBox;
    // The component's Translate, as TranslateText calls it.
    Translation::TranslateFunction translate;
    // The component's own interface texts and the speech object's texts, in English.
    std::function<QStringList()> uiTexts;
    std::function<QStringList()> speechTexts;
    std::function<void(const QStringList &uiTexts, const QStringList &languageNames, const QString &code)>
        setUiTexts;
    // The speech object's texts in the language in use (English: speechTexts()).
    std::function<void(const QStringList &speechTexts)> setSpeechTexts;
    std::function<QString(int id)> resourceText;
    // The desktop's message catalogs for a language code; null: the system's.
    std::function<Localisation::CaptionCatalog(const QString &code)> captionCatalog;
    // The home page (ending in "/"), from which the download page is made.
    std::function<QString()> homePage;
    // Opens a file in the desktop's program for it (an editor for .lng).
    std::function<void(const QString &path)> openFile;
    // Opens a web page or a mailto: address.
    std::function<void(const QUrl &url)> openUrl;
    // The program's mail composer: a mail to target with the body and the
    // attachment's path (the subject names the program and the language).
    std::function<void(const QString &target, const QString &body, const QString &attachment)> contact;
    // Reads a text aloud in a language; it may do nothing when no voice is there.
    std::function<void(const QString &text, const QString &code)> speak;
    // The status line; line2 null leaves the second line as it is.
    std::function<void(const QString &line1, const QString &line2)> setStatus;
    // A failure shown as a failed document translation shows it (red, line 1).
    std::function<void(const QString &error)> showError;
    // Why the current engine cannot translate English into the language at a
    // position, naming the engine that would; "" when it can.
    std::function<QString(int position)> unreachableReason;
    // Menus in their busy state while a language file is machine-translated.
    std::function<void(bool busy)> setBusy;
    // "Use unicode menus" (option 7).
    std::function<bool()> unicodeMenus;
    std::function<void(bool on)> setUnicodeMenus;
    // Everything but the menus after a language change: the box labels, the
    // toolbar tips, the menus' enabled states, the splash hand-over.
    std::function<void()> refreshWindow;
    // Checks one language of "Translate to".
    std::function<void(int position)> selectTarget;
    // First start in the locale's language: automatic source detection on
    // and English as target.
    std::function<void()> firstStartChoices;
    std::function<void()> showMainWindow;
    std::function<void()> sizeMainWindow;
    std::function<void()> showTranslationSettings;
};

// The interface language: the English reference file, choosing and loading
// a language file into the interface texts, falling back to English, the
// machine translation of a missing language file, and the commands of the
// "User interface" and "Current language file" menus. The texts and the
// language table are the program's values; this controller writes them.
class LanguageController : public QObject
{
    Q_OBJECT

public:
    LanguageController(LanguageHost host, Localisation::InterfaceTexts &texts,
        Translation::LanguageTable &languages, QObject *parent = nullptr);

    // The menus that show the texts; refreshInterface applies them.
    void setMenuPresenter(MenuPresenter *presenter) { m_presenter = presenter; }

    // Start-up: the English reference file on the first start, the user
    // language item, the locale's language on the first start, then the
    // chosen language. storedLanguage is the "LngP" setting; firstRun says no
    // settings file existed.
    void initLanguage(int storedLanguage, bool firstRun, bool featuresRestricted, bool developerMode);
    // Start-up has finished: refreshes reach the menus from now on.
    void setStarted(bool started) { m_started = started; }
    void setDeveloperMode(bool on) { m_developerMode = on; }

    // Loads and applies the language at a display position (-1: the checked
    // item of "User interface"). Every failure ends in English.
    void loadLanguage(int position);
    void revertToEnglish();
    void refreshInterface(bool forceUnicode = false);

    // "User interface" item p (and Shift+click on a flag).
    void chooseLanguage(int position);
    // "Current language file" item i (F4: 1, F5: 2).
    void languageFileCommand(int item);
    // Reads the [Info] of the loaded file; with quiet false it is also shown.
    Localisation::LanguageFileInfoText languageFileInfo(bool quiet);
    // Opens path, or the current language file for "", in the desktop's editor.
    void openLanguageFile(const QString &path = QString());

    // The language-file mode of the settings access, on the loaded file.
    QString fileValue(const QString &section, const QString &key) const { return m_file.value(section, key); }
    // Changes a value of the current language file and saves it in UTF-8
    // without signature; the old file stays when the save fails. The text
    // saved is always the current file's own, never that of another language
    // loaded before.
    Status setFileValue(const QString &section, const QString &key, const QString &value);
    // The message kept for the next start ([Info] StartUpMsg).
    QString startUpMessage() const;
    Status setStartUpMessage(const QString &message);

    int currentLanguage() const { return m_currentLanguage; }
    int chosenLanguage() const { return m_chosenLanguage; }
    // The checked item of "User interface", stored as "LngP".
    int checkedLanguage() const { return m_checkedLanguage; }
    QString currentLanguageFile() const { return m_currentFile; }
    QString englishLanguageFile() const { return m_englishFile; }
    const Localisation::LanguageFile &loadedFile() const { return m_file; }
    bool translating() const { return m_translating; }
    bool firstRun() const { return m_firstRun; }
    bool userLanguageAvailable() const { return m_userLanguageAvailable; }
    QString userLanguageCaption() const { return m_userCaption; }
    QString languageFilePath(int position) const;
    QString displayName(int position) const;

signals:
    // The interface texts changed and the window shows them.
    void interfaceRefreshed();

private:
    QString messageText(int n) const { return m_texts.message(n); }
    Localisation::LanguageTexts englishTexts(bool withComponentTexts) const;
    QString englishName(int position) const;
    QString code(int position) const;
    bool validPosition(int position) const;
    QString unreachableReason(int position) const;
    int ask(const QString &prompt, int style) const;
    bool writeFile(const QString &path, const QString &text);
    void applyTexts(const Localisation::LanguageTexts &texts);
    void machineTranslate(int position);
    void setTranslating(bool on);
    void checkLanguage(int position);
    Localisation::LanguageFile currentFile() const;

    LanguageHost m_host;
    Localisation::InterfaceTexts &m_texts;
    Translation::LanguageTable &m_languages;
    QPointer<MenuPresenter> m_presenter;
    Localisation::LanguageFile m_file;
    QString m_filePath; // where m_file was read from or written to
    QString m_currentFile;
    QString m_englishFile;
    QString m_welcome;
    QString m_userCaption;
    QPixmap m_userPicture;
    int m_currentLanguage = Localisation::EnglishPosition;
    int m_chosenLanguage = Localisation::EnglishPosition;
    int m_checkedLanguage = Localisation::EnglishPosition;
    bool m_userLanguageAvailable = false;
    bool m_translating = false;
    bool m_started = false;
    bool m_firstRun = false;
    bool m_developerMode = false;
};

} // namespace Dravik::Gui
