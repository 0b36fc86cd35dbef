#pragma once

#include "services/appstate.h"
#include "settings/options.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace Dravik::Gui {

class CommandTable;
class RunState;
class SettingsStore;

// The Options menu: the 21 check-mark options with what switching each one
// does at once (its effect in the options table), the save coding and the
// file code page.
class OptionsController : public QObject
{
    Q_OBJECT

public:
    // What the options' effects do to the window and the program.
    struct Effects
    {
        std::function<void(bool on)> topMost;
        std::function<void()> refreshInterface;
        std::function<void()> sizeWindow;
        // Installs (true) or removes the global key observer; false when the install failed.
        std::function<bool(bool on)> keyboardHook;
        // The code page the text boxes read and write files without a byte order mark in.
        std::function<void(int codePage)> setFileCodePage;
        // Writes (true) or removes the autostart entry.
        std::function<void(bool on)> autostart;
        // Makes the program the SRT files' default (true) or gives that up.
        std::function<void(bool on)> srtAssociation;
    };

    OptionsController(const RunState &run, SettingsStore &settings, Document &document, Effects effects,
        QObject *parent = nullptr);

    void addCommands(CommandTable &commands);

    bool option(Settings::Option k) const;
    // Sets option k and carries out its effect.
    void setOption(Settings::Option k, bool on);
    void codingCommand(int k);
    void codePageCommand(int k);

    // Option 0 needs another program that opens SRT files; without one it is
    // disabled and unchecked.
    void followAssociation();

private:
    const RunState &m_run;
    SettingsStore &m_settings;
    Document &m_document;
    Effects m_effects;
    QString m_owner;
    // When each file the owner was read from last changed.
    QList<QDateTime> m_ownerStamps;
    bool m_ownerRead = false;
};

} // namespace Dravik::Gui
