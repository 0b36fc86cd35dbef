#include "ui/widgetinteraction.h"

#include "engine/zelmartranslator.h"
#include "text/wrapping.h"
#include "ui/msgboxstyle.h"
#include "ui/statisticsdialog.h"
#include "ui/translationsettingsdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Dravik::Zelmar {

namespace {

const char *const kAnswerProperty = "windowsAnswer";

// The most of a prompt the box shows in its text; a longer one shows its
// beginning there and the whole text in the box's scrolling details, so the
// box never grows taller than the screen.
constexpr qsizetype kShownPromptCharacters = 1200;
constexpr qsizetype kShownPromptLines = 20;

// The component's own texts of the buttons it translates with the interface
// (their places in UiTexts and their English texts).
struct ButtonText
{
    int answer;
    int uiText;
    const char *english;
};
constexpr ButtonText kButtonTexts[] = {
    { MsgBox::IdOk, 10, "OK" },
    { MsgBox::IdCancel, 11, "Cancel" },
    { MsgBox::IdYes, 12, "Yes" },
    { MsgBox::IdNo, 13, "No" },
};

// The prompt as the box's text shows it: cut at a line or character limit.
QString shownPrompt(const QString &prompt)
{
    qsizetype cut = qMin(prompt.size(), kShownPromptCharacters);
    qsizetype line = -1;
    for (qsizetype k = 0; k < kShownPromptLines; ++k) {
        line = prompt.indexOf(u'\n', line + 1);
        if (line < 0)
            break;
    }
    if (line >= 0)
        cut = qMin(cut, line);
    return cut < prompt.size() ? prompt.left(cut) + QStringLiteral(" \u2026") : prompt;
}

QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case 2:
        return QMessageBox::Cancel;
    case 3:
        return QMessageBox::Abort;
    case 4:
        return QMessageBox::Retry;
    case 5:
        return QMessageBox::Ignore;
    case 6:
        return QMessageBox::Yes;
    case 7:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon boxIcon(MsgBoxLayout::Icon icon)
{
    switch (icon) {
    case MsgBoxLayout::Stop:
        return QMessageBox::Critical;
    case MsgBoxLayout::Question:
        return QMessageBox::Question;
    case MsgBoxLayout::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxLayout::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The folder and name a file dialog starts with.
QString startPath(const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty())
        return folder;
    if (QDir::isAbsolutePath(fileName) || folder.isEmpty())
        return fileName;
    return QDir(folder).filePath(fileName);
}

} // namespace

WidgetInteraction::WidgetInteraction(ZelmarTranslator *component, QString title)
    : m_component(component)
    , m_title(std::move(title))
{
}

QWidget *WidgetInteraction::ownerWidget(QObject *owner) const
{
    if (auto *widget = qobject_cast<QWidget *>(owner))
        return widget;
    if (m_owner && m_owner->isVisible())
        return m_owner;
    return QApplication::activeWindow();
}

QMessageBox *WidgetInteraction::createMessageBox(const QString &prompt, int style, QWidget *parent) const
{
    const MsgBoxLayout layout = msgBoxLayout(style);
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(m_title);
    // Texts from files (language files, errors naming paths) are shown as
    // they are: never as markup.
    box->setTextFormat(Qt::PlainText);
    // Long names and words wrap inside themselves rather than widen the box off the screen.
    const QString shown = shownPrompt(prompt);
    box->setText(Text::breakableRuns(shown, 60));
    if (shown.size() != prompt.size())
        box->setDetailedText(prompt);
    box->setIcon(boxIcon(layout.icon));
    box->setProperty(kAnswerProperty, layout.escapeAnswer != 0 ? layout.escapeAnswer : layout.defaultAnswer);
    for (const int answer : layout.answers) {
        QPushButton *button = box->addButton(standardButton(answer));
        button->setProperty(kAnswerProperty, answer);
        // The interface language's own caption where it has one; otherwise
        // Qt's (translated by the Qt catalog installed for the language).
        if (m_component) {
            const QStringList ui = m_component->UiTexts();
            for (const ButtonText &text : kButtonTexts) {
                const QString caption = ui.value(text.uiText);
                if (text.answer == answer && !caption.isEmpty() && caption != QLatin1String(text.english))
                    button->setText(caption);
            }
        }
        if (answer == layout.defaultAnswer)
            box->setDefaultButton(button);
        if (answer == layout.escapeAnswer)
            box->setEscapeButton(button);
    }
    if (layout.systemModal) {
        box->setWindowModality(Qt::ApplicationModal);
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    return box;
}

int WidgetInteraction::answerOf(const QMessageBox &box)
{
    if (const QAbstractButton *clicked = box.clickedButton())
        return clicked->property(kAnswerProperty).toInt();
    return box.property(kAnswerProperty).toInt();
}

int WidgetInteraction::UniMsgBox(const QString &prompt, int style)
{
    std::unique_ptr<QMessageBox> box(createMessageBox(prompt, style, ownerWidget(nullptr)));
    box->exec();
    return answerOf(*box);
}

QString WidgetInteraction::ShowOpen(QObject *owner, const QStringList &filters, const QString &title,
    const QString &folder, const QString &fileName)
{
    return QFileDialog::getOpenFileName(
        ownerWidget(owner), title, startPath(folder, fileName), filters.join(QLatin1String(";;")));
}

QString WidgetInteraction::ShowSave(QObject *owner, const QStringList &filters, const QString &title,
    const QString &folder, const QString &fileName)
{
    // Asking before an existing file is replaced is the caller's business.
    return QFileDialog::getSaveFileName(ownerWidget(owner), title, startPath(folder, fileName),
        filters.join(QLatin1String(";;")), nullptr, QFileDialog::DontConfirmOverwrite);
}

QString WidgetInteraction::BrowseFolder(QObject *owner, const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(ownerWidget(owner), title, folder);
}

int WidgetInteraction::ShowColor(QObject *owner, int initialColor)
{
    // Colours travel as 0xBBGGRR, the Windows order.
    const QColor initial(initialColor & 0xFF, (initialColor >> 8) & 0xFF, (initialColor >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, ownerWidget(owner), m_title);
    if (!chosen.isValid())
        return -1;
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

ColorAnswer WidgetInteraction::ChooseColor(QObject *owner, const ColorRequest &request)
{
    const auto toQColor = [](int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); };
    const auto fromQColor = [](const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); };
    // The dialog's custom colours are shared by every QColorDialog of the
    // program, so they are set just before it opens and read back after.
    for (int k = 0; k < 16; ++k)
        QColorDialog::setCustomColor(k, toQColor(request.customColors[std::size_t(k)]));
    QColorDialog dialog(toQColor(request.initialColor), ownerWidget(owner));
    dialog.setWindowTitle(request.title);
    ColorAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    for (int k = 0; k < 16; ++k)
        answer.customColors[std::size_t(k)] = fromQColor(QColorDialog::customColor(k));
    if (answer.accepted)
        answer.color = fromQColor(dialog.selectedColor());
    return answer;
}

QString WidgetInteraction::GetClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void WidgetInteraction::SetClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void WidgetInteraction::SetCaption(QObject *window, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(window))
        widget->setWindowTitle(text);
}

void WidgetInteraction::ShowTranslationSettings(QObject *owner)
{
    if (!m_component)
        return;
    TranslationSettingsDialog dialog(m_component->translationOptions(), ownerWidget(owner));
    dialog.exec();
}

void WidgetInteraction::ShowStatistics(QObject *owner)
{
    if (!m_component)
        return;
    StatisticsDialog dialog(m_component->statistics(), ownerWidget(owner));
    dialog.exec();
}

void WidgetInteraction::ShowDonate(QObject *owner)
{
    QMessageBox::information(ownerWidget(owner), m_title,
        QObject::tr("%1 is free. If it is useful to you, tell others about it, or help by "
                    "improving its translations and language files.")
            .arg(m_title));
}

} // namespace Dravik::Zelmar
