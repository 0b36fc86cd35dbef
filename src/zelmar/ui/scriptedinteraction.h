#pragma once

#include "engine/interaction.h"
#include "ui/msgboxstyle.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Zelmar {

// An Interaction for tests: it records every question and answers from queues
// set in advance. A message box with no queued answer gets its default
// button's answer; a dialog with no queued path is cancelled ("").
class ScriptedInteraction : public Interaction
{
public:
    struct Message
    {
        QString prompt;
        int style = 0;
        int answer = 0;
    };

    // Answers for the next message boxes, in order.
    void queueAnswers(const QList<int> &answers) { m_answers.append(answers); }
    // Paths for the next ShowOpen/ShowSave/BrowseFolder, in order.
    void queuePaths(const QStringList &paths) { m_paths.append(paths); }
    // Colours for the next colour dialogs (0xBBGGRR), in order; -1 cancels.
    // The custom colours come back as they were offered unless customAnswer
    // is set.
    void queueColors(const QList<int> &colors) { m_colors.append(colors); }
    std::function<void(std::array<int, 16> &custom)> customAnswer;
    const QList<ColorRequest> &colorRequests() const { return m_colorRequests; }
    // Called while a message box is "shown", before it is answered.
    std::function<void(const Message &)> onMessage;

    const QList<Message> &messages() const { return m_messages; }
    QStringList prompts() const
    {
        QStringList result;
        for (const Message &m : m_messages)
            result << m.prompt;
        return result;
    }
    const QStringList &dialogs() const { return m_dialogs; }
    const QStringList &dialogFolders() const { return m_dialogFolders; }
    const QStringList &dialogTitles() const { return m_dialogTitles; }
    const QStringList &captions() const { return m_captions; }
    QString clipboard() const { return m_clipboard; }
    void setClipboard(const QString &text) { m_clipboard = text; }
    void clear()
    {
        m_messages.clear();
        m_dialogs.clear();
        m_dialogFolders.clear();
        m_dialogTitles.clear();
        m_captions.clear();
    }

    int UniMsgBox(const QString &prompt, int style) override
    {
        Message message { prompt, style, 0 };
        if (onMessage)
            onMessage(message);
        message.answer = m_answers.isEmpty() ? msgBoxLayout(style).defaultAnswer : m_answers.dequeue();
        m_messages.append(message);
        return message.answer;
    }
    QString ShowOpen(
        QObject *, const QStringList &, const QString &title, const QString &folder, const QString &) override
    {
        return dialog(QStringLiteral("open"), title, folder);
    }
    QString ShowSave(
        QObject *, const QStringList &, const QString &title, const QString &folder, const QString &) override
    {
        return dialog(QStringLiteral("save"), title, folder);
    }
    QString BrowseFolder(QObject *, const QString &title, const QString &folder) override
    {
        return dialog(QStringLiteral("folder"), title, folder);
    }
    int ShowColor(QObject *, int initialColor) override
    {
        return ChooseColor(nullptr, ColorRequest { initialColor, {}, QString() }).color;
    }
    ColorAnswer ChooseColor(QObject *, const ColorRequest &request) override
    {
        m_dialogs << QStringLiteral("color");
        m_colorRequests << request;
        const int color = m_colors.isEmpty() ? -1 : m_colors.dequeue();
        ColorAnswer answer { color >= 0, color >= 0 ? color : -1, request.customColors };
        if (customAnswer)
            customAnswer(answer.customColors);
        return answer;
    }
    QString GetClipboardText() override { return m_clipboard; }
    void SetClipboardText(const QString &text) override { m_clipboard = text; }
    void SetCaption(QObject *, const QString &text) override { m_captions << text; }
    void ShowTranslationSettings(QObject *) override { m_dialogs << QStringLiteral("translation settings"); }
    void ShowStatistics(QObject *) override { m_dialogs << QStringLiteral("statistics"); }
    void ShowDonate(QObject *) override { m_dialogs << QStringLiteral("donate"); }

private:
    QString dialog(const QString &kind, const QString &title, const QString &folder)
    {
        m_dialogs << kind;
        m_dialogTitles << title;
        m_dialogFolders << folder;
        return m_paths.isEmpty() ? QString() : m_paths.dequeue();
    }

    QQueue<int> m_answers;
    QQueue<QString> m_paths;
    QQueue<int> m_colors;
    QList<ColorRequest> m_colorRequests;
    QList<Message> m_messages;
    QStringList m_dialogs;
    QStringList m_dialogFolders;
    QStringList m_dialogTitles;
    QStringList m_captions;
    QString m_clipboard;
};

} // namespace Dravik::Zelmar
