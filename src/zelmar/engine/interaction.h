#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QObject;

namespace Dravik::Zelmar {

// Message box styles and answers, with the numbers of the Windows message box
// that callers combine and compare.
namespace MsgBox {
enum Style {
    Ok = 0,
    OkCancel = 1,
    YesNoCancel = 3,
    YesNo = 4,
    Stop = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    SystemModal = 4096,
};
enum Answer {
    IdOk = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
};
} // namespace MsgBox

// The colour dialog with its 16 custom colours and a caption; colours as
// 0xBBGGRR (red in the low byte).
struct ColorRequest
{
    int initialColor = 0;
    std::array<int, 16> customColors {};
    QString title;
};

struct ColorAnswer
{
    bool accepted = false;
    int color = 0;
    // The custom colours as the user left them.
    std::array<int, 16> customColors {};
};

// Everything the component asks of a person or of the desktop: message
// boxes, file and folder dialogs, the clipboard, window captions and the
// component's own dialogs. The widget layer implements it; tests install a
// scripted one that records what was asked and gives set answers. Windows
// are passed as QObject so that this layer needs no widgets.
class Interaction
{
public:
    virtual ~Interaction() = default;

    // Returns one of MsgBox::Answer.
    virtual int UniMsgBox(const QString &prompt, int style) = 0;
    // filters: Qt's name filters, one a line ("Text files (*.txt)"), the first chosen.
    // Return the chosen path, "" on cancel.
    virtual QString ShowOpen(QObject *owner, const QStringList &filters, const QString &title,
        const QString &folder, const QString &fileName)
        = 0;
    virtual QString ShowSave(QObject *owner, const QStringList &filters, const QString &title,
        const QString &folder, const QString &fileName)
        = 0;
    virtual QString BrowseFolder(QObject *owner, const QString &title, const QString &folder) = 0;
    // The colour chosen as 0xBBGGRR, -1 on cancel.
    virtual int ShowColor(QObject *owner, int initialColor) = 0;
    // The colour dialog with custom colours and a caption. The plain dialog
    // stands in for it where it is not given.
    virtual ColorAnswer ChooseColor(QObject *owner, const ColorRequest &request)
    {
        const int color = ShowColor(owner, request.initialColor);
        return ColorAnswer { color >= 0, color, request.customColors };
    }

    virtual QString GetClipboardText() = 0;
    virtual void SetClipboardText(const QString &text) = 0;
    virtual void SetCaption(QObject *window, const QString &text) = 0;

    // The component's own dialogs.
    virtual void ShowTranslationSettings(QObject *owner) = 0;
    virtual void ShowStatistics(QObject *owner) = 0;
    virtual void ShowDonate(QObject *owner) = 0;
};

} // namespace Dravik::Zelmar
