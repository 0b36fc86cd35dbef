#pragma once

#include "services/appstate.h"
#include "settings/options.h"

#include <QDateTime>
#include <QObject>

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
    class Effects
    {
    public:
        virtual ~Effects() = default;
        virtual void setTopMost(bool on) = 0;
        virtual void refreshInterface() = 0;
        virtual void sizeWindow() = 0;
        // Installs (true) or removes the global key observer; false when the install failed.
        virtual bool setKeyboardHook(bool on) = 0;
        // The code page the text boxes read and write files without a byte order mark in.
        virtual void setFileCodePage(int codePage) = 0;
        // Writes (true) or removes the autostart entry.
        virtual void setAutostart(bool on) = 0;
        // Makes the program the SRT files' default (true) or gives that up.
        virtual void setSrtAssociation(bool on) = 0;
    };

    OptionsController(const RunState &run, SettingsStore &settings, Document &document, Effects &effects,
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
    Effects &m_effects;
    QString m_owner;
    // When each file the owner was read from last changed.
    QList<QDateTime> m_ownerStamps;
    bool m_ownerRead = false;
};

} // namespace Dravik::Gui
