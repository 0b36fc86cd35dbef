#pragma once

#include "localisation/interfacelanguage.h"
#include "localisation/languagefile.h"
#include "localisation/languagewindow.h"
#include "translation/languagetable.h"
#include "translation/translatetext.h"

#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace Dravik::Gui {

class MenuPresenter;

// The interface language: the English reference file, choosing and loading
// a language file into the interface texts, falling back to English, the
// machine translation of a missing language file, and the commands of the
// "User interface" and "Current language file" menus. The texts and the
// language table are the program's values; this controller writes them.
class LanguageController : public QObject
{
    Q_OBJECT

public:
    LanguageController(LanguageSetup setup, const LanguageServices &services,
        Localisation::InterfaceTexts &texts, Translation::LanguageTable &languages,
        QObject *parent = nullptr);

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
    // The component's texts are in the language of this code now.
    void componentTextsSet(const QString &code);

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

    LanguageSetup m_setup;
    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    SettingsStore &m_settings;
    Desktop &m_desktop;
    ProgramShell &m_shell;
    LanguageWindow &m_window;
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
