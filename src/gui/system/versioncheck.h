#pragma once

#include "system/versionfile.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

class Desktop;
class RunState;
class SettingsStore;
class Texts;

// Asks the home page whether another version exists (ver3.txt), tells the
// user and, when asked to, downloads the installer. A downloaded installer
// is handed to the desktop only when the version file gives its SHA-256 and
// the download matches it; Dravik never runs it.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    // What the check reads and changes of the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual QString statusLine() const = 0;
        virtual void setStatusLine(const QString &text) = 0;
        // Ends the program through the exit sequence.
        virtual void endProgram() = 0;
    };

    struct Services
    {
        // The network, the download and the message boxes.
        Zelmar::ZelmarTranslator &component;
        // The shared error text of the last translation.
        RunState &run;
        // The settings file, which may name another home page.
        const SettingsStore &settings;
        const Texts &texts;
        // Opens an address or a file with the desktop's handler.
        Desktop &desktop;
        QString appVersion;
        // Where the version file is put while it is read.
        QString dataFolder;
    };

    VersionCheck(const Services &services, Window &window, QObject *parent = nullptr);

    // The whole check: quiet at start, loud from the Help menu (F7).
    void checkVersion(bool loud);
    // The version file of the last check (empty fields when none was read).
    const System::VersionFile &lastFile() const { return m_file; }
    // The information text while a check runs ("" between checks).
    QString information() const { return m_information; }
    // How long a fetch may take.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    // An installer download has ended: offered to the desktop or not.
    void downloadHandled(const QString &path, bool offered);

private:
    // Reads the version file into m_file; why not when it cannot.
    Status fetchVersionFile();
    // Opens the version file's download page when it is a web address, else
    // tells the user why not.
    void openDownloadPage();
    void onDownloadComplete(const QString &path);

    Zelmar::ZelmarTranslator &m_component;
    RunState &m_run;
    const SettingsStore &m_settings;
    const Texts &m_texts;
    Desktop &m_desktop;
    Window &m_window;
    QString m_appVersion;
    QString m_dataFolder;
    System::VersionFile m_file;
    QString m_information;
    QString m_expectedSha256;
    int m_timeoutMs = 15000;
    bool m_downloading = false;
    bool m_checking = false;
};

} // namespace Dravik::Gui
