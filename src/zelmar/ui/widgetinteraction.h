#pragma once

#include "engine/interaction.h"

#include <QString>

class QMessageBox;
class QWidget;

namespace Dravik::Zelmar {

class ZelmarTranslator;

// The component's questions and dialogs shown with Qt widgets: message boxes
// with the Windows style numbers and answers, file and folder dialogs that
// start in the folder given, the clipboard, window captions and the
// component's own dialogs.
class WidgetInteraction : public Interaction
{
public:
    explicit WidgetInteraction(ZelmarTranslator *component, QString title);

    // The window that owns message boxes (the active window when none).
    void setDefaultOwner(QWidget *owner) { m_owner = owner; }

    // The message box a style describes, not yet shown.
    QMessageBox *createMessageBox(const QString &prompt, int style, QWidget *parent) const;
    // The Windows answer for the button a shown box was closed with.
    static int answerOf(const QMessageBox &box);

    int UniMsgBox(const QString &prompt, int style) override;
    QString ShowOpen(QObject *owner, const QStringList &filters, const QString &title, const QString &folder,
        const QString &fileName) override;
    QString ShowSave(QObject *owner, const QStringList &filters, const QString &title, const QString &folder,
        const QString &fileName) override;
    QString BrowseFolder(QObject *owner, const QString &title, const QString &folder) override;
    int ShowColor(QObject *owner, int initialColor) override;
    ColorAnswer ChooseColor(QObject *owner, const ColorRequest &request) override;
    QString GetClipboardText() override;
    void SetClipboardText(const QString &text) override;
    void SetCaption(QObject *window, const QString &text) override;
    void ShowTranslationSettings(QObject *owner) override;
    void ShowStatistics(QObject *owner) override;
    void ShowDonate(QObject *owner) override;

private:
    QWidget *ownerWidget(QObject *owner) const;

    ZelmarTranslator *m_component = nullptr;
    QString m_title;
    QWidget *m_owner = nullptr;
};

} // namespace Dravik::Zelmar
