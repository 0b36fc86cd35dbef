#pragma once

#include "system/versionfile.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Gui {

// Asks the home page whether another version exists (ver3.txt), tells the
// user and, when asked to, downloads the installer. A downloaded installer
// is handed to the desktop only when the version file gives its SHA-256 and
// the download matches it; Dravik never runs it.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    // What the check needs from the window.
    struct Host
    {
        QString appTitle;
        QString appVersion;
        // The home page address, ending in "/".
        std::function<QString()> homePage;
        // Where the version file is put while it is read.
        QString dataFolder;
        std::function<QString(int)> messageText;
        std::function<int(const QString &prompt, int style)> msgBox;
        std::function<QString()> statusLine;
        std::function<void(const QString &)> setStatusLine;
        // The shared error text of the last translation.
        std::function<QString()> shareText;
        std::function<void(const QString &)> setShareText;
        std::function<void(bool busy)> busyCursor;
        // Opens an address or a file with the desktop's handler.
        std::function<bool(const QUrl &)> openUrl;
        // Ends the program through the exit sequence.
        std::function<void()> endProgram;
    };

    VersionCheck(Host host, Zelmar::ZelmarTranslator *component, QObject *parent = nullptr);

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

    Host m_host;
    QPointer<Zelmar::ZelmarTranslator> m_component;
    System::VersionFile m_file;
    QString m_information;
    QString m_expectedSha256;
    int m_timeoutMs = 15000;
    bool m_downloading = false;
    bool m_checking = false;
};

} // namespace Dravik::Gui
